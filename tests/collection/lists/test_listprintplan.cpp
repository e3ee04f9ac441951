// A printed list's page arithmetic, driven without a list or a printer: the
// rows of each page in the three layouts, the totals' page or slot, and the
// table columns that fit across the page.
#include "collection/columns/columninfo.h"
#include "collection/lists/listprintplan.h"
#include "res/stringids.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// At 96 dots to the inch a table row is 20 dots: 20/96 inch.
constexpr double kRow = 20.0 / 96.0;
// 12.5 rows under the 0.3 inch the page keeps: 11 rows and one heading line
// a page, 7 rows on page 1 under the title.
constexpr double kTablePageHeight = 0.3 + 12.5 * kRow;
// A record block is 15 rows and 0.08 inch; 1.05 inch is kept: two blocks.
constexpr double kRecordPageHeight = 1.05 + 2.5 * (15 * kRow + 0.08);

QList<int> RowsUpTo(int n)
{
    QList<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// Columns of titles and widths in screen pixels (96 to the inch).
class Columns
{
public:
    explicit Columns(const std::vector<std::pair<int, int>>& titleAndWidth)
    {
        int code = 1;
        for (const auto& [title, width] : titleAndWidth) {
            m_owned.push_back(std::make_unique<CColumnInfo>(quint16(title), quint16(width), quint16(code++),
                                                            QString(), QString(), false));
            all.append(m_owned.back().get());
            printed.append(m_owned.back().get());
        }
    }
    QList<CColumnInfo*> all;
    QList<const CColumnInfo*> printed;

private:
    std::vector<std::unique_ptr<CColumnInfo>> m_owned;
};

struct PageCase
{
    const char* layout; // "table", "catalog" or "record"
    int rows;
    bool totals;
    int pages;
    int perPage;
    int firstPage;
    int lastPage;
    // The rows of the last page: the first's index and the count.
    int lastFirst;
    int lastCount;
};

TEST(ListPrintPlan, TheRowsAndTheTotalsMakeThePages)
{
    const PageCase cases[] = {
        // A table: 7 rows on page 1, 11 on each after, the totals a page of their own.
        {"table", 0, true, 2, 11, 7, 0, 7, 0},
        {"table", 7, false, 1, 11, 7, 7, 0, 7},
        {"table", 8, false, 2, 11, 7, 1, 7, 1},
        {"table", 18, true, 3, 11, 7, 11, 18, 0},
        {"table", 19, false, 3, 11, 7, 1, 18, 1},
        // Catalogue records: four a page, the totals in the slot after the last.
        {"catalog", 8, true, 3, 4, 4, 1, 8, 0},
        {"catalog", 8, false, 2, 4, 4, 4, 4, 4},
        {"catalog", 0, false, 1, 4, 4, 0, 0, 0},
        // Record blocks: as many as fit, here two.
        {"record", 5, true, 3, 2, 2, 2, 4, 1},
        {"record", 4, false, 2, 2, 2, 2, 2, 2},
    };
    // Short titles on wide columns: one heading line.
    const Columns columns({{str::kTitleType, 200}, {str::kTitleGrade, 200}});
    for (const PageCase& c : cases) {
        const QString layout = QString::fromLatin1(c.layout);
        SCOPED_TRACE(
            (layout + QStringLiteral(" %1 rows, totals %2").arg(c.rows).arg(c.totals)).toStdString());
        CListPrintPlan plan;
        plan.Choose({QStringLiteral("My Notes"), c.totals, false, layout == QLatin1String("catalog"),
                     layout == QLatin1String("record")});
        ListPrintPage page;
        page.height = layout == QLatin1String("table") ? kTablePageHeight : kRecordPageHeight;
        page.contentWidth = 7.5;
        page.dpi = 96;
        plan.Lay(RowsUpTo(c.rows), &columns.all, columns.printed, page);

        EXPECT_EQ(plan.Pages(), c.pages);
        EXPECT_EQ(plan.RowsPerPage(), c.perPage);
        EXPECT_EQ(plan.RowsFirstPage(), c.firstPage);
        EXPECT_EQ(plan.RowsLastPage(), c.lastPage);
        int first = -1, count = -1;
        plan.PageRows(c.pages, first, count);
        EXPECT_EQ(first, c.lastFirst);
        EXPECT_EQ(count, c.lastCount);
        plan.PageRows(1, first, count);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(count, std::min(c.rows, c.firstPage));
        const listprint::PageFrame frame = plan.Frame(QStringLiteral("Page %1 of %2"));
        EXPECT_EQ(frame.title, QStringLiteral("My Notes"));
        EXPECT_EQ(frame.pages, c.pages);
    }
}

struct ColumnCase
{
    const char* name;
    std::vector<std::pair<int, int>> columns;
    double contentWidth;
    QList<int> fittingCodes;
    QList<double> widths; // inches
    QList<int> leftOutTitles;
    int headerLines;
    int rowsPerPage;
};

TEST(ListPrintPlan, AColumnPrintsWholeOrIsNamedAndAWideCaptionTakesTwoLines)
{
    const ColumnCase cases[] = {
        {"two of three fit",
         {{str::kTitleType, 96}, {str::kTitleGrade, 96}, {str::kTitleSeries, 96}},
         2.5,
         {1, 2},
         {1.0, 1.0},
         {str::kTitleSeries},
         1,
         11},
        {"all fit to the edge",
         {{str::kTitleType, 96}, {str::kTitleGrade, 96}, {str::kTitleSeries, 96}},
         3.0,
         {1, 2, 3},
         {1.0, 1.0, 1.0},
         {},
         1,
         11},
        {"the first alone is wider",
         {{str::kTitleType, 480}, {str::kTitleGrade, 96}},
         2.5,
         {1},
         {5.0},
         {str::kTitleGrade},
         1,
         11},
        // A caption wider than its column takes a second heading line,
        // which takes a row of each page.
        {"a narrow column's caption",
         {{str::kTitleType, 96}, {str::kTitleNumberPrinted, 20}},
         7.5,
         {1, 2},
         {1.0, 20 / 96.0},
         {},
         2,
         10},
        // A column left out does not count.
        {"a narrow column left out",
         {{str::kTitleType, 200}, {str::kTitleNumberPrinted, 20}},
         2.0,
         {1},
         {200 / 96.0},
         {str::kTitleNumberPrinted},
         1,
         11},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Columns columns(c.columns);
        CListPrintPlan plan;
        ListPrintPage page;
        page.height = kTablePageHeight;
        page.contentWidth = c.contentWidth;
        page.dpi = 96;
        plan.Lay(RowsUpTo(30), &columns.all, columns.printed, page);

        EXPECT_EQ(plan.FittingCodes(columns.printed), c.fittingCodes);
        QStringList leftOut;
        for (const int title : c.leftOutTitles)
            leftOut << CColumnInfo(quint16(title), 1, 0, QString(), QString(), false).GetTitle();
        EXPECT_EQ(plan.LeftOut(), leftOut);
        EXPECT_EQ(plan.RowsPerPage(), c.rowsPerPage);
        const listprint::TableLayout table = plan.Table(QStringLiteral("Page %1 of %2"), columns.printed);
        EXPECT_EQ(table.headerLines, c.headerLines);
        ASSERT_EQ(table.widths.size(), c.widths.size());
        for (int i = 0; i < c.widths.size(); ++i)
            EXPECT_DOUBLE_EQ(table.widths[i], c.widths[i]) << i;
        EXPECT_EQ(table.titles.size(), c.fittingCodes.size());
    }
}

} // namespace
