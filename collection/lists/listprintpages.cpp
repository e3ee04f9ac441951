// The table layout of a printed list painted from plain values.

#include "collection/lists/listprintpages.h"

#include "platform/values/oledatetime.h"

#include <algorithm>

namespace listprint {

namespace {

// The font size of the table, and of its cells.
constexpr int kTableFontSize = 10;
constexpr int kCellSize = 12;
// The table's top on page 1, under the title; the other pages start at 0.
constexpr double kFirstPageTop = 0.75;

} // namespace

// The title rule and caption print only on page 1. The footer (rule, date on the left, page text
// on the right) prints only when the formatted page text is non-empty.
void PaintFrame(IPrintPage* pPage, const PageFrame& frame, unsigned page)
{
    if (!frame.fontFace.isEmpty())
        pPage->SetFontName(frame.fontFace);
    const double width = pPage->GetContentWidth();
    const double height = pPage->GetPageHeight();
    if (page == 1) {
        pPage->DrawLine(0.1, 0.0, 0.1, width, 3, kLineSolid);
        const double below = pPage->PrintLine(0.2, 0.0, kPrintCenter, 24, "%s", {frame.title});
        pPage->DrawLine(below, 0.0, below, width, 3, kLineSolid);
    }
    // The format receives the page number, then the page count.
    const QString pageText = PrintFormat(frame.pageFormat, {page, unsigned(frame.pages)});
    if (pageText.isEmpty())
        return;
    pPage->DrawLine(height - 0.3, 0.0, height - 0.3, width, 2, kLineSolid);
    const QString date = COleDateTime::GetCurrentTime().Format(QStringLiteral("%A, %B %d, %Y"));
    pPage->PrintLine(height - 0.25, 0.0, kPrintLeft, 14, "%s", {date});
    pPage->PrintLine(height - 0.25, 0.0, kPrintRight, 14, "%s", {pageText});
}

void RowsOfPage(const TableLayout& layout, int rowCount, unsigned page, int& first, int& count)
{
    // Page 0 counts as page 1. With 40 rows on page 1, 45 on later pages and 100 rows in all, page
    // 2 gives 40 and 45, page 3 gives 85 and 15, and page 4 gives 130 and 0.
    first = page <= 1 ? 0 : layout.rowsFirstPage + int(page - 2) * layout.rowsPerPage;
    count = std::min(page <= 1 ? layout.rowsFirstPage : layout.rowsPerPage, rowCount - first);
    count = std::max(0, count);
}

void PaintTable(IPrintPage* pPage, const TableLayout& layout, unsigned page,
                const std::vector<QStringList>& rows)
{
    // Without column titles there is no table, so nothing is drawn beyond the frame.
    if (layout.titles.isEmpty())
        return;
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_bEqualWidths = 0;
    def.m_nFontSize = kTableFontSize;
    def.m_dTop = page == 1 ? kFirstPageTop : 0.0;
    def.m_dLeft = 0.0;
    def.m_dRight = pPage->GetContentWidth();
    def.m_nRows = int(rows.size());
    def.m_nHeaderLines = layout.headerLines;
    def.m_nColumns = int(layout.titles.size());
    for (int c = 0; c < layout.titles.size(); ++c)
        def.m_Columns[c].Set(layout.widths.value(c), layout.titles[c], kFillNone);
    pPage->PrintTable(&def);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < layout.titles.size() && c < rows[size_t(r)].size(); ++c)
            pPage->PrintTableCell(&def, r, c, kCellSize, kPrintLeft, "%s", {rows[size_t(r)][c]});
}

CTablePagesBeside::CTablePagesBeside(IPrintEngine& engine, TableLayout layout, int rowCount, bool totalsPage,
                                     std::unique_ptr<IRowTexts> rows,
                                     std::function<void(std::exception_ptr)> report)
    : m_engine(engine), m_layout(std::move(layout)), m_rowCount(rowCount), m_totalsPage(totalsPage),
      m_rows(std::move(rows)), m_report(std::move(report))
{
}

bool CTablePagesBeside::Paints(unsigned page) const
{
    const unsigned pages = unsigned(m_layout.frame.pages);
    // When a totals page is printed, the last page is left to the view.
    return page >= 1 && page <= pages && !(m_totalsPage && page == pages);
}

void CTablePagesBeside::Paint(CDC* pDC, CPrintInfo* pInfo)
{
    const unsigned page = pInfo->m_nCurPage;
    // The rows are read before anything is drawn: a failed read leaves the
    // page blank and the job is dropped.
    int first = 0, count = 0;
    RowsOfPage(m_layout, m_rowCount, page, first, count);
    // Reading before the page exists means a throwing reader draws nothing; count 0 skips the read
    // entirely.
    const std::vector<QStringList> rows = count > 0 ? m_rows->Read(first, count) : std::vector<QStringList>{};
    const std::unique_ptr<IPrintPage> pPage = m_engine.CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
    PaintFrame(pPage.get(), m_layout.frame, page);
    PaintTable(pPage.get(), m_layout, page, rows);
}

void CTablePagesBeside::Report(std::exception_ptr failure)
{
    if (m_report)
        m_report(failure);
}

} // namespace listprint
