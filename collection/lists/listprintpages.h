// The table layout of a printed list as plain values: the page frame (title
// on page 1, footer with the date and the page text), the rows of each page
// and the table of a page's cell texts. Painting from these values touches
// no view, so pages can be painted beside the window.
#pragma once

#include "display/printing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace listprint {

// What every page of a job shares, fixed when the job is laid out.
struct PageFrame
{
    QString title;
    // Empty: the page engine's own face.
    QString fontFace;
    // The footer's page text, with the page number and the page count.
    QString pageFormat;
    int pages = 0;
};

struct TableLayout
{
    PageFrame frame;
    int rowsFirstPage = 1;
    int rowsPerPage = 1;
    int headerLines = 1;
    QStringList titles;
    QList<double> widths; // inches
};

// The header on page 1 and the footer on every page.
void PaintFrame(IPrintPage* pPage, const PageFrame& frame, unsigned page);

// The printed rows of page: the first's index among the rowCount printed
// rows and their count (0 past the last).
void RowsOfPage(const TableLayout& layout, int rowCount, unsigned page, int& first, int& count);

// The table of page with the cell texts of its rows, a list of texts per
// row in the order of the layout's columns.
void PaintTable(IPrintPage* pPage, const TableLayout& layout, unsigned page,
                const std::vector<QStringList>& rows);

// The cell texts of printed rows, read through a connection of its own:
// Read may run on a worker thread.
class IRowTexts
{
public:
    virtual ~IRowTexts() = default;
    // The texts of the printed rows first to first + count - 1, in order.
    virtual std::vector<QStringList> Read(int first, int count) = 0;
};

// The table pages of a job painted beside the window from a reader of
// their rows; a totals page is left to the view.
class CTablePagesBeside : public IPagesBeside
{
public:
    CTablePagesBeside(IPrintEngine& engine, TableLayout layout, int rowCount, bool totalsPage,
                      std::unique_ptr<IRowTexts> rows, std::function<void(std::exception_ptr)> report);

    bool Paints(unsigned page) const override;
    void Paint(CDC* pDC, CPrintInfo* pInfo) override;
    void Report(std::exception_ptr failure) override;

private:
    IPrintEngine& m_engine;
    const TableLayout m_layout;
    const int m_rowCount;
    const bool m_totalsPage;
    std::unique_ptr<IRowTexts> m_rows;
    std::function<void(std::exception_ptr)> m_report;
};

} // namespace listprint
