// What a list's cells show of their texts, kept per cell: wrapping a text
// at its words lays it out, and a list repaints every cell in view whenever
// the window changes its look (a progress window disables it and enables it
// again). A cell's shown text is made again only when the cell's text, its
// box, its way of fitting or its font changed; a row that changes changes
// its texts, a column made wider or narrower its box.
#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>

struct CListCellLook;

class CCellTextCache
{
public:
    // Cells kept at most; past that the kept texts start anew.
    static constexpr int kMostCells = 4096;

    // The text the cell at row and column shows of look in font, as
    // CListPaintDelegate::ShownText makes it.
    QString Shown(int row, int column, const CListCellLook& look, const QFont& font);
    void Clear() { m_cells.clear(); }
    // The shown texts made (not found kept) so far.
    int Made() const { return m_made; }

private:
    struct Kept
    {
        QString text;
        QSize size;
        int flags = 0;
        QFont font;
        QString shown;
    };
    QHash<quint64, Kept> m_cells;
    int m_made = 0;
};
