// The header of the owner-data lists: the sort column is drawn by the
// application's sort-header painter (the direction's icon, then the title);
// the other columns as the style draws them.
#pragma once

#include <QHeaderView>
#include <QIcon>
#include <functional>

class CSortHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    // The list kind the painter is given; -1 lets the style draw the column.
    using KindSource = std::function<qint32()>;

    explicit CSortHeaderView(QWidget* parent = nullptr);
    void SetKindSource(KindSource source) { m_kind = std::move(source); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // Sections not highlighted show nothing of the list's selection: a
    // change of it (a Ctrl+click) paints no part of the header again.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    KindSource m_kind;
    // Made once: each paint of a new icon would read its picture again.
    QIcon m_ascending;
    QIcon m_descending;
};
