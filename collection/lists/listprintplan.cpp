#include "collection/lists/listprintplan.h"

#include "collection/columns/columninfo.h"
#include "display/printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <utility>

namespace {

// Column widths are screen pixels at this many to the inch.
constexpr double kPixelsPerInch = 96.0;
// Catalogue records to a page.
constexpr int kCatalogRecords = 4;
// The font size of the print tables.
constexpr int kTableFontSize = 10;

} // namespace

void CListPrintPlan::Choose(ListPrintChoice choice)
{
    m_choice = std::move(choice);
}

void CListPrintPlan::Lay(QList<int> rows, const QList<CColumnInfo*>* columns,
                         const QList<const CColumnInfo*>& printed, const ListPrintPage& page)
{
    m_rows = std::move(rows);
    const int dpi = std::max(1, page.dpi);
    const double rowHeight = int(kTableFontSize / 72.0 * dpi * 1.5) / double(dpi);
    const int n = int(m_rows.size());
    const int totals = m_choice.totals ? 1 : 0;

    m_widths.fill(0);
    if (columns) {
        for (int i = 0; i < columns->size() && i < int(m_widths.size()); ++i)
            if (const CColumnInfo* column = columns->at(i))
                m_widths[size_t(i)] = column->GetWidth();
    }
    if (IsTableLayout())
        FitColumns(printed, page.contentWidth);

    if (IsTableLayout()) {
        // Two heading lines take a third of a row more than one.
        m_rowsPerPage = std::max(1, int((page.height - 0.3) / rowHeight) - (m_twoLineHeadings ? 2 : 1));
        // Page 1 holds four rows less, under the title.
        m_rowsFirstPage = std::max(1, m_rowsPerPage - 4);
        const int rowPages =
            n <= m_rowsFirstPage ? 1 : 1 + (n - m_rowsFirstPage + m_rowsPerPage - 1) / m_rowsPerPage;
        m_pages = rowPages + totals;
        m_rowsLastPage = n <= m_rowsFirstPage ? n : n - m_rowsFirstPage - (rowPages - 2) * m_rowsPerPage;
    } else {
        int perPage = kCatalogRecords;
        if (m_choice.record) {
            // A record block is a title band and seven tables of a caption
            // and a row: as many as fit, at most four.
            const double block = 15 * rowHeight + 8 * 0.01;
            perPage = std::clamp(int((page.height - 1.05) / block), 1, kCatalogRecords);
        }
        m_rowsPerPage = m_rowsFirstPage = perPage;
        // The totals take the slot after the last record.
        const int slotCount = n + totals;
        m_pages = std::max(1, (slotCount + perPage - 1) / perPage);
        m_rowsLastPage = slotCount - (m_pages - 1) * perPage;
    }
}

void CListPrintPlan::FitColumns(const QList<const CColumnInfo*>& printed, double contentWidth)
{
    m_leftOut.clear();
    m_twoLineHeadings = false;
    // A column prints whole or not at all; the first always prints, cut to
    // the page when it alone is wider.
    double x = 0;
    m_fittingColumns = 0;
    for (int c = 0; c < printed.size(); ++c) {
        const double width = m_widths[size_t(c)] / kPixelsPerInch;
        if (c > 0 && x + width > contentWidth + 1e-6) {
            for (int j = c; j < printed.size(); ++j)
                m_leftOut.append(printed[j]->GetTitle());
            break;
        }
        x += width;
        ++m_fittingColumns;
    }
    // A heading wider than its column takes a second line.
    QFont font(m_fontFace.isEmpty() ? QStringLiteral("Liberation Sans") : m_fontFace);
    font.setPointSizeF(kTableFontSize);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const double pointsPerPixel = 72.0 / metrics.fontDpi();
    for (int c = 0; c < m_fittingColumns; ++c) {
        const double inches = metrics.horizontalAdvance(printed[c]->GetTitle()) * pointsPerPixel / 72.0;
        if (inches + 0.05 > m_widths[size_t(c)] / kPixelsPerInch)
            m_twoLineHeadings = true;
    }
}

void CListPrintPlan::PageRows(int page, int& first, int& count) const
{
    const int n = int(m_rows.size());
    if (IsTableLayout()) {
        listprint::TableLayout layout;
        layout.rowsFirstPage = m_rowsFirstPage;
        layout.rowsPerPage = m_rowsPerPage;
        listprint::RowsOfPage(layout, n, unsigned(std::max(1, page)), first, count);
        return;
    }
    first = (page - 1) * m_rowsPerPage;
    count = std::max(0, std::min(m_rowsPerPage, n - first));
}

QList<const CColumnInfo*> CListPrintPlan::Fitting(QList<const CColumnInfo*> printed) const
{
    if (m_fittingColumns > 0 && m_fittingColumns < printed.size())
        printed = printed.mid(0, m_fittingColumns);
    return printed;
}

QList<int> CListPrintPlan::FittingCodes(const QList<const CColumnInfo*>& printed) const
{
    QList<int> codes;
    for (const CColumnInfo* column : Fitting(printed))
        codes.append(column->GetCode());
    return codes;
}

listprint::PageFrame CListPrintPlan::Frame(const QString& pageFormat) const
{
    listprint::PageFrame frame;
    frame.title = m_choice.title;
    frame.fontFace = m_fontFace;
    frame.pageFormat = pageFormat;
    frame.pages = m_pages;
    return frame;
}

listprint::TableLayout CListPrintPlan::Table(const QString& pageFormat,
                                             const QList<const CColumnInfo*>& printed) const
{
    listprint::TableLayout layout;
    layout.frame = Frame(pageFormat);
    layout.rowsFirstPage = m_rowsFirstPage;
    layout.rowsPerPage = m_rowsPerPage;
    layout.headerLines = m_twoLineHeadings ? 2 : 1;
    const QList<const CColumnInfo*> fitting = Fitting(printed);
    for (int c = 0; c < fitting.size(); ++c) {
        layout.titles.append(fitting[c]->GetTitle());
        layout.widths.append(m_widths[size_t(c)] / kPixelsPerInch);
    }
    return layout;
}

listprint::RecordLayout CListPrintPlan::Records(const QString& pageFormat) const
{
    listprint::RecordLayout layout;
    layout.frame = Frame(pageFormat);
    layout.catalog = m_choice.catalog;
    layout.perPage = m_rowsPerPage;
    return layout;
}
