// The lists' own drawing of their cells while thumbnails are shown: the row's
// picture at the top-left of the cell, the text wrapped in the cell (money
// right-aligned), white on the highlight colour in a selected row and black
// on the window colour otherwise. A list may draw a cell of its own first.
#pragma once

#include "collection/lists/celltextcache.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class CMDListView;
class QPainter;

// How one cell's text is drawn.
struct CListCellLook
{
    QRect textRect; // the cell less 1 pixel each side
    QString text;   // drawn as it stands ("&" is no mnemonic here)
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int flags = Qt::TextWordWrap;
    QColor textColor;
    QColor background;
};

class CListPaintDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CListPaintDelegate(CMDListView* pList);

    // The look of a cell of the given text: money right-aligned on one line,
    // other text word-wrapped from the top-left.
    static CListCellLook LayoutCell(const QRect& cell, const QString& text, bool money, bool selected,
                                    const QColor& highlight, const QColor& window);
    // The text a cell of the look shows in font: whole, or, where it does not
    // fit, cut at its end with "…" (wrapped text: whole lines, the last one
    // cut) - never a number with digits missing unseen. Lines end in "\n".
    static QString ShownText(const CListCellLook& look, const QFont& font);
    // Draws the look's text as ShownText gives it, in the look's colour.
    static void DrawText(QPainter& painter, const CListCellLook& look, const QFont& font);
    // Draws shown, the look's text as ShownText gave it, in the look's colour.
    static void DrawShown(QPainter& painter, const CListCellLook& look, const QFont& font,
                          const QString& shown);
    // The colours of a row: the highlight of the active group while the list
    // has the focus, of the inactive one otherwise.
    static QPalette::ColorGroup SelectionGroup(bool listFocused)
    {
        return listFocused ? QPalette::Active : QPalette::Inactive;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The cells' shown texts kept between paints.
    const CCellTextCache& ShownTexts() const { return m_texts; }

private:
    CMDListView* m_pList;
    // A repaint of cells that did not change lays out no text again.
    mutable CCellTextCache m_texts;
};
