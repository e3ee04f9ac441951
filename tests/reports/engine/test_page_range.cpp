// A page range chosen in the printing options: the rows stop once its last
// page is done, its pages are those of the whole run, and a page count the
// report shows is only the least there are.
#include "report_fixture.h"
#include "reports/engine/reportproject.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// Enough rows to fill many pages; SetUp checks the whole run reaches at least 8, so a range ending
// at page 4 always has a page after it.
constexpr int kRows = 400;

// One serial number a line and "Page x of y" at the foot of each page.
CReportProject SerialList()
{
    CReportProject p;
    p.kind = ProjectKind::List;
    p.hasContainer = true;
    p.container.frame = QRect(10000, 20000, 190000, 250000);
    ReportTable notes;
    notes.tableId = notes.sourceTablePath = QStringLiteral("BankNote");
    TableCell cell;
    // Each data line prints "Serial " plus the note's number, which is how Pages tells serial
    // lines from the footer.
    cell.contents = QStringLiteral("'Serial ' + BankNote.SerialNumber1");
    cell.width = 120000;
    TableLine line;
    line.name = QStringLiteral("Data");
    line.cells = {cell};
    notes.dataLines = {line};
    p.container.tables = {notes};
    ReportObject page;
    page.type = ReportObject::Type::Text;
    page.frame = QRect(10000, 280000, 190000, 6000);
    Paragraph para;
    // The footer prints the current page and TotalPages(); in a range job the tests expect it to
    // read "of at least N" instead.
    para.contents = QStringLiteral("'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())");
    page.paragraphs = {para};
    p.objects = {page};
    return p;
}

// The pages of a PDF's text: its serial lines and its page line apart.
struct PageText
{
    QStringList serials;
    QString pageLine;
};

// Splits the PDF text at form feeds into one PageText per page, in order, so index i is page i +
// 1.
QList<PageText> Pages(const QString& pdf)
{
    QList<PageText> pages;
    QStringList chunks = PdfText(pdf).split(QChar(u'\f'));
    // pdftotext ends the last page with a form feed too.
    if (!chunks.isEmpty() && chunks.last().trimmed().isEmpty())
        chunks.removeLast();
    for (const QString& chunk : chunks) {
        PageText page;
        for (const QString& raw : chunk.split(u'\n')) {
            const QString line = raw.trimmed();
            // Only lines starting with "Serial " or "Page " are kept; any other text is dropped,
            // and if a page had two page lines the later one would win.
            if (line.startsWith(QLatin1String("Serial ")))
                page.serials.append(line);
            else if (line.startsWith(QLatin1String("Page ")))
                page.pageLine = line;
        }
        pages.append(page);
    }
    return pages;
}

class PageRange : public ::testing::Test
{
protected:
    // Builds the project once per test and prints every row to all.pdf, giving the reference pages
    // that each range job is compared with.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("serials.lst"));
        QString error;
        ASSERT_TRUE(SerialList().Save(m_path, &error)) << error.toStdString();
        // The whole run, the pages a range must match.
        const QString pdf = m_dir.filePath(QStringLiteral("all.pdf"));
        CReportJob job;
        StartJob(job, m_path, kTypeList, QLatin1String(kTargetPdf), pdf);
        ASSERT_FALSE(HasFatalFailure());
        // The callback hands every table the same kRows note rows; stats.rows counts how many the
        // job took before it answered stop.
        const PushStats stats = PushTables(job, [](const QString&, const Row*) { return NoteRows(kRows); });
        ASSERT_EQ(stats.rows, kRows);
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        // A job that read every row knows its exact page count.
        EXPECT_FALSE(job.PageCountIsAtLeast());
        m_all = Pages(pdf);
        ASSERT_GE(m_all.size(), 8) << "the rows must span many pages";
        ASSERT_EQ(m_all.size(), job.PageCount());
        // The first footer proves the full run's count is exact, e.g. "Page 1 of 9" for 9 pages.
        ASSERT_EQ(m_all.first().pageLine, QStringLiteral("Page 1 of %1").arg(m_all.size()));
    }

    QTemporaryDir m_dir;
    QString m_path;
    // The reference pages of the whole run, in page order.
    QList<PageText> m_all;
};

// A 1-based, inclusive page range passed to StartRangeJob.
struct RangeCase
{
    int first;
    int last;
};

class PageRangeCases : public PageRange, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(PageRangeCases, RowsStopAfterTheLastPageAndItsPagesAreThoseOfTheWholeRun)
{
    const RangeCase c = GetParam();
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    CReportJob job;
    StartRangeJob(job, m_path, QLatin1String(kTargetPdf), pdf, c.first, c.last);
    ASSERT_FALSE(HasFatalFailure());
    const PushStats stats = PushTables(job, [](const QString&, const Row*) { return NoteRows(kRows); });
    // The rows of pages 1 to last and at most one page more.
    int upToLast = 0;
    for (int i = 0; i < c.last; ++i)
        upToLast += static_cast<int>(m_all[i].serials.size());
    const int onePage = static_cast<int>(m_all[c.last].serials.size());
    // Written as greater than upToLast - 1, so it means at least every row of pages 1 to last.
    EXPECT_GT(stats.rows, upToLast - 1);
    EXPECT_LE(stats.rows, upToLast + onePage);
    // Stopping early shows up as the push loop's last answer being a user abort, yet EndPrinting
    // still succeeds.
    EXPECT_EQ(stats.lastAnswer, kJobUserAbort) << "the loop is told to stop";
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    EXPECT_EQ(job.OutputFiles(), QStringList{pdf});

    const QList<PageText> pages = Pages(pdf);
    // Only the pages in the range are written: {2, 2} gives one page and {1, 2} gives two.
    ASSERT_EQ(pages.size(), c.last - c.first + 1);
    EXPECT_TRUE(job.PageCountIsAtLeast());
    // The count must lie past the range's last page but within the whole run, because the job
    // stopped before reading every row.
    EXPECT_GT(job.PageCount(), c.last);
    EXPECT_LE(job.PageCount(), m_all.size());
    for (int i = 0; i < pages.size(); ++i) {
        const int page = c.first + i;
        // page - 1 turns the 1-based page number into an index into m_all, so each range page must
        // match the same page of the full run.
        EXPECT_EQ(pages[i].serials, m_all[page - 1].serials) << "page " << page;
        EXPECT_EQ(pages[i].pageLine, QStringLiteral("Page %1 of at least %2").arg(page).arg(job.PageCount()))
            << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, PageRangeCases,
                         ::testing::Values(RangeCase{1, 2}, RangeCase{3, 4}, RangeCase{2, 2}));

TEST_F(PageRange, ARangeBeyondTheLastPageReadsEveryRowAndKnowsTheCount)
{
    const QString pdf = m_dir.filePath(QStringLiteral("tail.pdf"));
    const int count = static_cast<int>(m_all.size());
    CReportJob job;
    // The range starts at the second-to-last page and ends five pages past the end, so the stop
    // point is never reached.
    StartRangeJob(job, m_path, QLatin1String(kTargetPdf), pdf, count - 1, count + 5);
    ASSERT_FALSE(HasFatalFailure());
    const PushStats stats = PushTables(job, [](const QString&, const Row*) { return NoteRows(kRows); });
    // With no stop, every row is read and the loop ends with kJobOk.
    EXPECT_EQ(stats.rows, kRows);
    EXPECT_EQ(stats.lastAnswer, kJobOk);
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    EXPECT_FALSE(job.PageCountIsAtLeast());
    const QList<PageText> pages = Pages(pdf);
    // Only pages count - 1 and count exist within the range, so exactly two pages are written.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].serials, m_all.last().serials);
    // The count is exact here, so the footer reads e.g. "Page 9 of 9" with no "at least".
    EXPECT_EQ(pages[1].pageLine, QStringLiteral("Page %1 of %1").arg(count));
}

// Every output stops the rows at the range and keeps its pages.
TEST_F(PageRange, EveryOutputStopsAtTheRange)
{
    struct Target
    {
        const char* id;
        const char* file;
    };
    // HTML, XLSX and PNG targets, each writing pages 1 to 2.
    const Target targets[] = {
        {kTargetHtml, "range.html"}, {kTargetXlsx, "range.xlsx"}, {kTargetPng, "range.png"}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.id);
        const QString out = m_dir.filePath(QLatin1String(t.file));
        CReportJob job;
        StartRangeJob(job, m_path, QLatin1String(t.id), out, 1, 2);
        ASSERT_FALSE(HasFatalFailure());
        const PushStats stats = PushTables(job, [](const QString&, const Row*) { return NoteRows(kRows); });
        // Rows of pages 1 to 3: pages 1 and 2 plus at most one page more, the same bound the PDF
        // cases check.
        const int threePages =
            static_cast<int>(m_all[0].serials.size() + m_all[1].serials.size() + m_all[2].serials.size());
        EXPECT_LE(stats.rows, threePages);
        ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        EXPECT_FALSE(job.OutputFiles().isEmpty());
        for (const QString& f : job.OutputFiles())
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
        if (QLatin1String(t.id) == QLatin1String(kTargetPng)) {
            // The PNG target writes one file per page, so a two-page range gives two files.
            EXPECT_EQ(job.OutputFiles().size(), 2) << "one picture a page";
        }
        if (QLatin1String(t.id) == QLatin1String(kTargetHtml)) {
            QFile html(out);
            ASSERT_TRUE(html.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(html.readAll());
            // The last serial of page 2 must be in the HTML, and the last serial of page 3 must
            // not, which shows the output is cut at the range's end.
            EXPECT_TRUE(text.contains(m_all[1].serials.last()));
            EXPECT_FALSE(text.contains(m_all[2].serials.last())) << "page 3 is not asked for";
        }
    }
}

} // namespace
