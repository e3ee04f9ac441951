// The layout of a print table on its page: header band, outer border, row
// rules, column lines and cell boxes, and the cells' text. The page makes
// one for each definition it prints (CPage::PrintTable) and owns it.
#pragma once

#include "display/printing.h"

#include <QString>

class CPage;
struct PrintContext;

class CPrintTable
{
public:
    CPrintTable(CPage* pPage, PrintTableDef* pDef);
    virtual ~CPrintTable() = default;
    CPrintTable(const CPrintTable&) = delete;
    CPrintTable& operator=(const CPrintTable&) = delete;

    const PrintTableDef* GetDefinition() const { return m_pDef; }
    // Draws the grid and sets the definition's bottom.
    virtual void PrintAll();
    // Text into a cell of a ruled table: inset 2 units, the size cut to the
    // table's font size where rows are ruled, one centred line per row when
    // rows are one line high.
    virtual void PrintCell(const QString& text, int row, int column, int size, int flags);
    // Text into a cell of a plain table: inset 1 unit, flags and size as given.
    virtual void PrintPlainCell(const QString& text, int row, int column, int size, int flags);
    virtual void PrintHeader();
    virtual void DrawOuterBorder();
    virtual void DrawRowLines();
    virtual void DrawColumnLines();
    virtual void DrawCellBox(int row, int column);
    // Height of a body row, in page units.
    virtual int GetRowHeight() const;
    // Height of one header line and of the header band.
    int GetHeaderLineHeight() const;
    int GetHeaderHeight() const;

    // The columns drawn (columns starting past the right edge are dropped).
    int GetColumnCount() const { return m_nColumns; }
    int GetColumnLeft(int column) const;
    int GetColumnRight(int column) const;
    int GetBodyTop() const;

private:
    // Shares or fits the widths so that the columns end at the right edge.
    void FitColumns();
    bool IsCell(int row, int column) const;
    void WriteCell(const QString& text, int row, int column, int size, int flags, int inset);

    CPage* m_pPage;
    PrintTableDef* m_pDef;
    PrintContext* m_pContext;
    int m_nColumns;
};
