// Print tables on a page.

#include "reports/printtable.h"

#include "reports/page.h"

#include <algorithm>

// The clamp keeps m_nColumns between 1 and kMaxColumns, so m_Columns[m_nColumns - 1] is always in
// range, and a count of zero or less still draws one column. m_pContext is the page's own context,
// which every drawing call overwrites.
CPrintTable::CPrintTable(CPage* pPage, PrintTableDef* pDef)
    : m_pPage(pPage), m_pDef(pDef), m_pContext(&pPage->GetContext()),
      m_nColumns(std::clamp(pDef->m_nColumns, 1, PrintTableDef::kMaxColumns))
{
}

// ------------------------------------------------------------------ metrics

int CPrintTable::GetRowHeight() const
{
    const int size = m_pDef->m_nFontSize;
    // Under MM_ANISOTROPIC the font size is used directly as page units; otherwise points become
    // device units by size / 72 * logical pixels per inch. Each line gets 1.5 times the font.
    // Example: 10 pt at 300 pixels per inch gives int(62.5) = 62, so 2 lines per row give 124.
    if (m_pPage->m_nMapMode == MM_ANISOTROPIC)
        return m_pDef->m_nLinesPerRow * int(size * 1.5);
    return m_pDef->m_nLinesPerRow * int(size / 72.0 * m_pPage->GetLogPixelsY() * 1.5);
}

int CPrintTable::GetHeaderLineHeight() const
{
    const int size = m_pDef->m_nFontSize;
    // One header line gets 1.5 line spacing; several header lines are packed at 1.0.
    const double factor = m_pDef->m_nHeaderLines == 1 ? 1.5 : 1.0;
    if (m_pPage->m_nMapMode == MM_ANISOTROPIC)
        return int(size * factor);
    return int(size / 72.0 * m_pPage->GetLogPixelsY() * factor);
}

int CPrintTable::GetHeaderHeight() const
{
    return m_pDef->m_nHeaderLines * GetHeaderLineHeight();
}

int CPrintTable::GetBodyTop() const
{
    // m_dTop is the top of the header band; the body starts under the band unless the table has no
    // header.
    return int(m_pDef->m_dTop) + (m_pDef->m_bNoHeader ? 0 : GetHeaderHeight());
}

int CPrintTable::GetColumnLeft(int column) const
{
    int x = int(m_pDef->m_dLeft);
    // Widths past the fitted count are not added, so a column beyond the count answers the right
    // edge of the last drawn column.
    for (int i = 0; i < column && i < m_nColumns; ++i)
        x += int(m_pDef->m_Columns[i].m_dWidth);
    return x;
}

int CPrintTable::GetColumnRight(int column) const
{
    // Unlike GetColumnLeft, this indexes m_Columns[column] unchecked, so the caller keeps column
    // in range.
    return GetColumnLeft(column) + int(m_pDef->m_Columns[column].m_dWidth);
}

void CPrintTable::FitColumns()
{
    PrintTableDef& d = *m_pDef;
    const int left = int(d.m_dLeft);
    const int right = int(d.m_dRight);
    if (d.m_bEqualWidths) {
        // Example: left 100, right 1000 and 4 columns give 225 each. The remainder of the integer
        // division goes to the last column through the fit below.
        const int width = int(d.m_dRight - d.m_dLeft) / m_nColumns;
        for (int i = 0; i < m_nColumns; ++i)
            d.m_Columns[i].m_dWidth = width;
    }
    // Columns that would start at or past the right edge are not drawn; the
    // last one drawn ends at the edge, grown or cut, never negative.
    int x = left;
    // Column 0 is always kept. Trace: right edge 500 and widths of 200 from 0: x runs 0, 200, 400,
    // 600; at i=3 x is past the edge, so 3 columns are kept.
    for (int i = 0; i < m_nColumns; ++i) {
        if (i > 0 && x >= right) {
            m_nColumns = i;
            break;
        }
        x += int(d.m_Columns[i].m_dWidth);
    }
    const int lastLeft = GetColumnLeft(m_nColumns - 1);
    // Continuing the trace, the last column starts at 400 and shrinks to 100. A shorter total
    // instead grows the last column to the edge, and a left margin past the right edge gives width
    // 0.
    d.m_Columns[m_nColumns - 1].m_dWidth = std::max(0, right - lastLeft);
}

// ------------------------------------------------------------------- layout

void CPrintTable::PrintAll()
{
    // The page's context is saved and restored around the whole table, so font, fill and flag
    // changes do not leak into later page drawing. FitColumns must run first, because all geometry
    // reads the fitted widths and count. DrawOuterBorder sets m_dBottom, which DrawColumnLines
    // reads.
    m_pPage->SaveContext();
    FitColumns();
    PrintHeader();
    DrawOuterBorder();
    DrawRowLines();
    DrawColumnLines();
    for (int column = 0; column < m_nColumns; ++column)
        for (int row = 0; row < m_pDef->m_nRows; ++row)
            DrawCellBox(row, column);
    m_pPage->RestoreContext();
}

void CPrintTable::PrintHeader()
{
    const PrintTableDef& d = *m_pDef;
    if (d.m_bNoHeader)
        return;
    // One point size is set for all captions.
    m_pContext->m_nPointSize = d.m_nFontSize;
    const int top = int(d.m_dTop);
    const int bottom = top + GetHeaderHeight();
    m_pPage->DrawBox(top, int(d.m_dLeft), bottom, int(d.m_dRight), d.m_nLineWidth, kFillNone, kLineSolid);

    CDC* pDC = m_pPage->GetDC();
    for (int column = 0; column < m_nColumns; ++column) {
        const QString& caption = d.m_Columns[column].m_strCaption;
        m_pContext->m_strText =
            caption.isEmpty() ? PrintFormat(QStringLiteral("Col %d"), {column + 1}) : caption;
        m_pContext->m_rect = {GetColumnLeft(column), top, GetColumnRight(column), bottom};
        m_pContext->m_nTextFlags = kPrintBold | kPrintFillBackground | kPrintCenter | kPrintVCenter;
        m_pContext->m_nFill = d.m_nHeaderFill;
        // The device context's background mode and text colour are saved and restored around
        // WriteText. A header fill makes the background transparent so the fill shows, and fills
        // above kFillLightGrey get white text.
        int bkMode = OPAQUE;
        QColor textColor;
        if (pDC) {
            bkMode = pDC->GetBkMode();
            textColor = pDC->GetTextColor();
            if (d.m_nHeaderFill != kFillNone)
                pDC->SetBkMode(TRANSPARENT);
            if (d.m_nHeaderFill > kFillLightGrey)
                pDC->SetTextColor(Qt::white);
        }
        m_pPage->GetPrinter()->WriteText(*m_pContext, m_pPage->m_dLineSpacing);
        if (pDC) {
            pDC->SetBkMode(bkMode);
            pDC->SetTextColor(textColor);
        }
        // The page's m_nLastRight follows the last caption written.
        m_pPage->m_nLastRight = m_pContext->m_nLastRight;
    }
}

void CPrintTable::DrawOuterBorder()
{
    PrintTableDef& d = *m_pDef;
    // The bottom is set even when no border is drawn, because DrawColumnLines reads it. Example:
    // top 100, header 30, 5 rows of 40 give 330.
    d.m_dBottom = GetBodyTop() + d.m_nRows * GetRowHeight();
    if (d.m_bBorder && !d.m_bPlain)
        m_pPage->DrawBox(int(d.m_dTop), int(d.m_dLeft), int(d.m_dBottom), int(d.m_dRight), d.m_nLineWidth,
                         kFillNone, kLineSolid);
}

void CPrintTable::DrawRowLines()
{
    const PrintTableDef& d = *m_pDef;
    if (!d.m_bRowRules || d.m_bPlain)
        return;
    const int height = GetRowHeight();
    // With a header the first rule is the header's lower edge; without one
    // the rules run under each row.
    const int first = GetBodyTop() + (d.m_bNoHeader ? height : 0);
    for (int k = 1; k <= d.m_nRows; ++k) {
        if (d.m_nRulePeriod > 0 && k % d.m_nRulePeriod != 0)
            continue;
        const int y = first + (k - 1) * height;
        m_pPage->DrawLine(y, int(d.m_dLeft), y, int(d.m_dRight), d.m_nLineWidth, kLineSolid);
    }
}

void CPrintTable::DrawColumnLines()
{
    const PrintTableDef& d = *m_pDef;
    if (!d.m_bColumnLines || d.m_bPlain)
        return;
    const PageRect kept = m_pContext->m_rect;
    // Lines go only between columns, at the right edge of each column but the last. The context
    // rect is borrowed for StrokeLine and then put back.
    for (int column = 0; column + 1 < m_nColumns; ++column) {
        const int x = GetColumnRight(column);
        m_pContext->m_rect = {x, GetBodyTop(), x, int(d.m_dBottom)};
        m_pPage->GetPrinter()->StrokeLine(*m_pContext, d.m_nLineWidth);
    }
    m_pContext->m_rect = kept;
}

void CPrintTable::DrawCellBox(int row, int column)
{
    const PrintTableDef& d = *m_pDef;
    // Boxes are skipped whenever a rule period is set, the table is plain, or the cell is outside
    // the fitted grid. Each box is stroked 1 unit wide over its column's fill.
    if (d.m_nRulePeriod != 0 || d.m_bPlain || !IsCell(row, column))
        return;
    m_pPage->SaveContext();
    const int top = GetBodyTop() + row * GetRowHeight();
    m_pContext->m_rect = {GetColumnLeft(column), top, GetColumnRight(column), top + GetRowHeight()};
    m_pContext->m_nFill = d.m_Columns[column].m_nFill;
    m_pPage->GetPrinter()->StrokeBox(*m_pContext, 1);
    m_pPage->RestoreContext();
}

// -------------------------------------------------------------------- cells

bool CPrintTable::IsCell(int row, int column) const
{
    // Tests against the fitted count, so text aimed at a dropped column is ignored.
    return row >= 0 && row < m_pDef->m_nRows && column >= 0 && column < m_nColumns;
}

void CPrintTable::WriteCell(const QString& text, int row, int column, int size, int flags, int inset)
{
    const PrintTableDef& d = *m_pDef;
    const int top = GetBodyTop() + row * GetRowHeight();
    // The inset shrinks all four sides of the cell.
    m_pContext->m_rect = {GetColumnLeft(column) + inset, top + inset, GetColumnRight(column) - inset,
                          top + GetRowHeight() - inset};
    m_pContext->m_strText = text;
    m_pContext->m_nPointSize = size;
    m_pContext->m_nTextFlags = flags;
    const int fill = d.m_Columns[column].m_nFill;
    m_pContext->m_nFill = fill;

    CDC* pDC = m_pPage->GetDC();
    int bkMode = OPAQUE;
    QColor textColor;
    if (pDC) {
        bkMode = pDC->GetBkMode();
        textColor = pDC->GetTextColor();
        if (fill != kFillNone)
            pDC->SetBkMode(TRANSPARENT);
        // Here fills of 3 and above get white text.
        if (fill >= 3)
            pDC->SetTextColor(Qt::white);
    }
    m_pPage->GetPrinter()->WriteText(*m_pContext, m_pPage->m_dLineSpacing);
    if (pDC) {
        pDC->SetBkMode(bkMode);
        pDC->SetTextColor(textColor);
    }
    // An empty text leaves m_nLastRight alone, so a blank cell keeps the right edge of the last
    // text written.
    if (!text.isEmpty())
        m_pPage->m_nLastRight = m_pContext->m_nLastRight;
}

void CPrintTable::PrintCell(const QString& text, int row, int column, int size, int flags)
{
    const PrintTableDef& d = *m_pDef;
    if (!IsCell(row, column))
        return;
    // A size below 1 means the table's font size. In ruled, non-plain tables a larger size is cut
    // back: a table at 10 asked for 14 writes at 10.
    if (size < 1)
        size = d.m_nFontSize;
    if (d.m_bRowRules && !d.m_bPlain && size > d.m_nFontSize)
        size = d.m_nFontSize;
    // One-line rows force a single, vertically centred line.
    if (d.m_nLinesPerRow == 1)
        flags |= kPrintSingleLine | kPrintVCenter;
    WriteCell(text, row, column, size, flags, 2);
}

void CPrintTable::PrintPlainCell(const QString& text, int row, int column, int size, int flags)
{
    if (!IsCell(row, column))
        return;
    if (size < 1)
        size = m_pDef->m_nFontSize;
    // No size cap and no added flags; the inset is 1 unit.
    WriteCell(text, row, column, size, flags, 1);
}
