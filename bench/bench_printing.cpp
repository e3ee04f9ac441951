// bench_printing [--notes N] [--rows R] [--dpi D]
//
// The notes list of a generated collection file (100,000 notes by default)
// printed to PDF in the table layout: one print table per page with the
// default print columns, every cell from the notes record set, the footer
// rule and page text. Prints
//   - pages per second through the page engine (PrintTableDef, CPage), its
//     cells from the program's notes set, and through a bare QPainter loop
//     drawing the same boxes and rules and the columns' values read through
//     SQLite's C API (one statement of the columns' expressions, stepped
//     page by page; its texts are the stored values, not formatted), with
//     their ratio; the two print page by page in turn, so that a busy
//     machine slows both alike;
//   - the peak memory of a process that prints 10,000 rows and of one that
//     prints all the rows, with their ratio, and the heap the engine's job
//     holds at its end.
// Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "data/records/collectionitemsset.h"
#include "platform/jetsql/jetsql.h"
#include "reports/page.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using bench::Clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

using bench::HeapBytesInUse;

struct Column
{
    quint16 code;
    QString caption;
    double inches;      // pixel width at 96 per inch
    QString expression; // its Jet expression; empty for none
};

// The pages of the table layout: the first page starts lower (under the
// title) and holds four rows less.
struct Layout
{
    int rowsPerPage = 0;
    int rowsFirstPage = 0;
    int pages = 0;

    Layout(int rows, double pageHeight, double rowHeight)
    {
        rowsPerPage = int((pageHeight - 0.3) / rowHeight) - 1;
        rowsFirstPage = rowsPerPage - 4;
        pages = rows <= rowsFirstPage ? 1 : 1 + (rows - rowsFirstPage + rowsPerPage - 1) / rowsPerPage;
    }
    int First(int page) const { return page == 1 ? 0 : rowsFirstPage + (page - 2) * rowsPerPage; }
    int Count(int page, int rows) const
    {
        return std::min(page == 1 ? rowsFirstPage : rowsPerPage, rows - First(page));
    }
};

// One PDF job: the writer, its painter and the row reader.
class Job
{
public:
    Job(const QString& path, int dpi) : m_writer(path)
    {
        m_writer.setResolution(dpi);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                           QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        m_painter.begin(&m_writer);
    }
    ~Job() { m_painter.end(); }
    QPdfWriter& Writer() { return m_writer; }
    QPainter& Painter() { return m_painter; }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
};

// Reads the cell texts of a page's rows (the same reads for both loops).
QList<QStringList> ReadRows(CCollectionItemsSet& set, const std::vector<Column>& columns, int first,
                            int count)
{
    QList<QStringList> rows;
    set.SetAbsolutePosition(first);
    for (int r = 0; r < count && !set.IsEOF(); ++r) {
        QStringList cells;
        for (const Column& c : columns)
            cells.append(set.GetFieldText(c.code));
        rows.append(cells);
        set.MoveNext();
    }
    return rows;
}

// The bare reads: the columns' values of the same rows in the same order,
// a page's rows at a time.
class BareRows
{
public:
    BareRows(const bench::BareDb& db, CCollectionItemsSet& set, const std::vector<Column>& columns)
        : m_columns(int(columns.size())), m_cursor(db, Statement(set, columns))
    {
    }
    bool IsOpen() const { return m_cursor.IsOpen(); }
    QList<QStringList> Read(int count)
    {
        QList<QStringList> rows;
        for (int r = 0; r < count && m_cursor.Next(); ++r) {
            QStringList cells;
            for (int c = 0; c < m_columns; ++c)
                cells.append(m_cursor.Text(c));
            rows.append(cells);
        }
        return rows;
    }

private:
    static QString Statement(CCollectionItemsSet& set, const std::vector<Column>& columns)
    {
        const jet::SelectParts parts =
            jet::translate(set.GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID]")).select;
        jet::TranslateOptions options;
        options.tables = parts.tables;
        QStringList values;
        for (const Column& c : columns)
            values << (c.expression.isEmpty() ? QStringLiteral("NULL")
                                              : jet::translateExpression(c.expression, options));
        QString sql = QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + parts.from;
        if (!parts.where.isEmpty())
            sql += QStringLiteral(" WHERE ") + parts.where;
        return sql + QStringLiteral(" ORDER BY ") + parts.orderBy;
    }

    int m_columns;
    bench::BareDb::Cursor m_cursor;
};

const QString kFooterDate = QStringLiteral("Tuesday, March 03, 2026");

// The engine: a page, a print table and its cells, the footer.
void EnginePage(CDC& dc, const QRect& rect, const std::vector<Column>& columns,
                const QList<QStringList>& rows, int pageNumber, int pageCount)
{
    CPage page(rect, &dc);
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_bEqualWidths = 0;
    def.m_dTop = pageNumber == 1 ? 0.75 : 0.0;
    def.m_dRight = 8.0;
    def.m_nRows = int(rows.size());
    def.m_nColumns = int(columns.size());
    for (int c = 0; c < def.m_nColumns; ++c)
        def.m_Columns[c].Set(columns[size_t(c)].inches, columns[size_t(c)].caption, 0);
    page.PrintTable(&def);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < def.m_nColumns; ++c)
            page.PrintTableCell(&def, r, c, 12, kPrintLeft, "%s", {rows[r][c]});
    const double h = page.GetPageHeight();
    page.DrawLine(h - 0.3, 0.0, h - 0.3, page.GetPageWidth(), 2, kLineSolid);
    page.PrintLine(h - 0.25, 0.0, kPrintLeft, 14, "%s", {kFooterDate});
    page.PrintText(h - 0.25, 0.0, h, 8.0, kPrintRight | kPrintSingleLine, 14,
                   PrintFormat(QStringLiteral("Page %u of %u"), {pageNumber, pageCount}));
}

// The bare loop: the same geometry, texts, boxes and rules drawn directly.
void BarePage(QPainter& p, int dpi, const std::vector<Column>& columns, const QList<QStringList>& rows,
              int pageNumber, int pageCount, double pageHeight)
{
    const int rowHeight = int(10 / 72.0 * dpi * 1.5);
    const int left = 0, right = 8 * dpi;
    const int top = pageNumber == 1 ? int(0.75 * dpi) : 0;
    const int body = top + rowHeight;
    const int bottom = body + int(rows.size()) * rowHeight;
    std::vector<int> x{left};
    for (const Column& c : columns)
        x.push_back(x.back() + int(c.inches * dpi));
    x.back() = right;

    QFont bold(QStringLiteral("Times New Roman"));
    bold.setPixelSize(10 * dpi / 72);
    bold.setBold(true);
    QFont plain(QStringLiteral("Times New Roman"));
    plain.setPixelSize(10 * dpi / 72);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(left, top, right - left, rowHeight));
    p.setFont(bold);
    for (size_t c = 0; c < columns.size(); ++c) {
        const QRect cell(x[c], top, x[c + 1] - x[c], rowHeight);
        p.drawRect(cell);
        p.drawText(cell, Qt::AlignCenter, columns[c].caption);
    }
    p.drawRect(QRect(left, top, right - left, bottom - top));
    for (int r = 0; r < rows.size(); ++r)
        p.drawLine(left, body + r * rowHeight, right, body + r * rowHeight);
    for (size_t c = 1; c < columns.size(); ++c)
        p.drawLine(x[c], body, x[c], bottom);
    p.setFont(plain);
    for (int r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const QRect cell(x[c], body + r * rowHeight, x[c + 1] - x[c], rowHeight);
            p.drawRect(cell);
            p.drawText(cell.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       rows[r][int(c)]);
        }
    }
    const int footer = int((pageHeight - 0.3) * dpi);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(0, footer, right, footer);
    QFont big(QStringLiteral("Times New Roman"));
    big.setPixelSize(14 * dpi / 72);
    p.setFont(big);
    const QRect band(0, int((pageHeight - 0.25) * dpi), right, int(0.25 * dpi));
    p.drawText(band, Qt::AlignLeft | Qt::TextWordWrap, kFooterDate);
    p.drawText(band, Qt::AlignRight | Qt::TextSingleLine,
               QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount));
}

// Pages of both loops in turn, each timed with its own reads; the engine's
// job's heap is sampled after each of its pages.
struct Timing
{
    double engineSeconds = 0;
    double bareSeconds = 0;
    int pages = 0;
    qint64 engineHeapAtEnd = 0;
};

Timing PrintBoth(CCollectionItemsSet& set, const bench::BareDb& bare, const std::vector<Column>& columns,
                 int rows, int dpi, const QString& enginePath, const QString& barePath)
{
    Timing t;
    BareRows bareRows(bare, set, columns);
    if (!bareRows.IsOpen())
        return t;
    Job engineJob(enginePath, dpi);
    Job bareJob(barePath, dpi);
    CDC dc(&engineJob.Painter(), true);
    const QRect rect(0, 0, engineJob.Writer().width(), engineJob.Writer().height());
    const double pageHeight = double(rect.height()) / dpi;
    const Layout layout(rows, pageHeight, int(10 / 72.0 * dpi * 1.5) / double(dpi));
    for (int page = 1; page <= layout.pages; ++page) {
        const int first = layout.First(page), count = layout.Count(page, rows);
        auto t0 = Clock::now();
        if (page > 1)
            engineJob.Writer().newPage();
        EnginePage(dc, rect, columns, ReadRows(set, columns, first, count), page, layout.pages);
        t.engineSeconds += Seconds(Clock::now() - t0);
        t0 = Clock::now();
        if (page > 1)
            bareJob.Writer().newPage();
        BarePage(bareJob.Painter(), dpi, columns, bareRows.Read(count), page, layout.pages, pageHeight);
        t.bareSeconds += Seconds(Clock::now() - t0);
    }
    t.pages = layout.pages;
    return t;
}

// The engine's job alone (the memory runs).
void PrintEngineRows(CCollectionItemsSet& set, const std::vector<Column>& columns, int rows, int dpi,
                     const QString& path)
{
    Job job(path, dpi);
    CDC dc(&job.Painter(), true);
    const QRect rect(0, 0, job.Writer().width(), job.Writer().height());
    const Layout layout(rows, double(rect.height()) / dpi, int(10 / 72.0 * dpi * 1.5) / double(dpi));
    for (int page = 1; page <= layout.pages; ++page) {
        if (page > 1)
            job.Writer().newPage();
        EnginePage(dc, rect, columns, ReadRows(set, columns, layout.First(page), layout.Count(page, rows)),
                   page, layout.pages);
    }
}

// Runs this program on the prepared file printing rows through the engine;
// answers the child's peak resident size in kB.
qint64 ChildPeak(int rows, int dpi, const QString& pdf)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child-rows"), QString::number(rows), QStringLiteral("--dpi"),
                 QString::number(dpi), QStringLiteral("--child-pdf"), pdf});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLongLong();
}

std::vector<Column> PrintColumns()
{
    CHeaderMgr headers;
    headers.ResetToDefaults();
    std::vector<Column> columns;
    for (const CColumnInfo* c : *headers.GetColumnArray(11))
        if (c && columns.size() < size_t(PrintTableDef::kMaxColumns))
            columns.push_back({c->GetCode(), c->GetTitle(), c->GetWidth() / 96.0, c->GetSqlExpression()});
    return columns;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    tools::GenOptions o;
    int rows = -1;
    int dpi = 300;
    int childRows = 0;
    QString childPdf;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a = argv[i];
        if (a == "--notes")
            o.notes = std::atoi(argv[i + 1]);
        else if (a == "--rows")
            rows = std::atoi(argv[i + 1]);
        else if (a == "--dpi")
            dpi = std::max(72, std::atoi(argv[i + 1]));
        else if (a == "--child-rows")
            childRows = std::atoi(argv[i + 1]);
        else if (a == "--child-pdf")
            childPdf = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: bench_printing [--notes N] [--rows R] [--dpi D]\n");
            return 2;
        }
    }

    // A child prints on the file its parent made (the home is inherited).
    if (childRows > 0) {
        return bench::ReportDatabaseErrors([&] {
            if (!theApp().File().OpenDatabase(true))
                return 1;
            CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
            set.Open(dbOpenDynaset, set.GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID]"));
            PrintEngineRows(set, PrintColumns(), std::min(childRows, int(set.GetRecordCount())), dpi,
                            childPdf);
            std::printf("%lld\n", static_cast<long long>(bench::ProcessStatusKb("VmHWM")));
            return 0;
        });
    }

    bench::Fixture fixture;
    if (!fixture.Generate(o))
        return 1;
    const std::vector<Column> columns = PrintColumns();

    return bench::ReportDatabaseErrors([&] {
        if (!fixture.Open())
            return 1;
        CCollectionItemsSet set(theApp().Context(), theApp().File().GetDatabase());
        set.Open(dbOpenDynaset, set.GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID]"));
        const int count = set.GetRecordCount();
        if (count <= 0) {
            std::fprintf(stderr, "the file has no notes\n");
            return 1;
        }
        rows = rows > 0 ? std::min(rows, count) : count;
        const int small = std::min(10000, rows);

        const bench::BareDb bare(fixture.DatabasePath());
        // Warm the fonts once.
        PrintBoth(set, bare, columns, std::min(rows, 200), dpi,
                  fixture.FilePath(QStringLiteral("warm-engine.pdf")),
                  fixture.FilePath(QStringLiteral("warm-bare.pdf")));
        const qint64 heapBefore = HeapBytesInUse();
        const Timing t =
            PrintBoth(set, bare, columns, rows, dpi, fixture.FilePath(QStringLiteral("engine.pdf")),
                      fixture.FilePath(QStringLiteral("bare.pdf")));
        const qint64 heapAfter = HeapBytesInUse();
        set.Close();
        theApp().File().CloseDatabase(false);

        const qint64 peakSmall = ChildPeak(small, dpi, fixture.FilePath(QStringLiteral("small.pdf")));
        const qint64 peakAll = ChildPeak(rows, dpi, fixture.FilePath(QStringLiteral("all.pdf")));

        std::printf("%d notes, %d rows, %zu columns, %d dpi, %d pages\n", count, rows, columns.size(), dpi,
                    t.pages);
        std::printf("%-44s %14s %14s %8s\n", "measure", "page engine", "bare QPainter", "ratio");
        std::printf("%-44s %10.1f p/s %10.1f p/s %7.2fx\n", "pages per second (table layout to PDF)",
                    t.pages / t.engineSeconds, t.pages / t.bareSeconds, t.engineSeconds / t.bareSeconds);
        std::printf("%-44s %11.1f MB %11.1f MB %7.2fx\n",
                    qPrintable(QStringLiteral("peak memory, %1 rows against %2 rows").arg(rows).arg(small)),
                    peakAll / 1024.0, peakSmall / 1024.0,
                    peakSmall > 0 ? double(peakAll) / double(peakSmall) : 0.0);
        std::printf("%-44s %11.2f MB\n", "heap held after both jobs ended",
                    (heapAfter - heapBefore) / 1048576.0);
        return 0;
    });
}
