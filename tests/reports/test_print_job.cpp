// The printer job: page ranges, the status box's texts, Cancel, the output
// file and a document that cannot start; pages read back from the PDF.

#include "platform/ui/scriptedprompts.h"
#include "reports/page.h"
#include "reports/printerjob.h"
#include "reports/printstatus.h"
#include "test_print_support.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The printer dialog as a script: the range the user typed, OK or Cancel.
class RangeDialog : public IPrintDialog
{
public:
    // Plays the printer dialog: it writes the typed range into info and returns whether OK was
    // pressed.
    RangeDialog(unsigned from, unsigned to, bool accept) : m_from(from), m_to(to), m_accept(accept) {}
    bool DoModal(QPrinter&, CPrintInfo& info) override
    {
        info.SetFromPage(m_from);
        info.SetToPage(m_to);
        return m_accept;
    }

private:
    unsigned m_from, m_to;
    bool m_accept;
};

class PageJob : public CPrinterJob
{
public:
    unsigned maxPage = CPrintInfo::kUnknownPage;
    // Zero leaves the last page as PreparePrinting set it. Any other value is set in
    // BeginPrinting, the way hooks that count their pages late report them.
    unsigned maxPageAtBegin = 0;
    unsigned from = 1, to = CPrintInfo::kUnknownPage;
    bool accept = true;
    QList<unsigned> printed;
    bool began = false;
    bool ended = false;
    qint64 clock = 0;
    // Runs after the page number has been drawn. Tests use it to read the status box, click
    // Cancel, set m_bAbort or move the clock on.
    std::function<void(PageJob&, CPrintInfo*)> onPage;

    bool PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog) override
    {
        // The last page and the scripted dialog are placed in info before the base PreparePrinting
        // runs, so it sees both.
        pInfo->SetMaxPage(maxPage);
        pInfo->m_pPD = std::make_unique<RangeDialog>(from, to, accept);
        return CPrinterJob::PreparePrinting(pInfo, bSkipDialog);
    }
    void BeginPrinting(CDC*, CPrintInfo* pInfo) override
    {
        began = true;
        if (maxPageAtBegin)
            pInfo->SetMaxPage(maxPageAtBegin);
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        printed.append(pInfo->m_nCurPage);
        CPage page(pInfo->m_rectDraw, pDC);
        // Each page shows its own number, so reading the PDF back shows which page ended up at
        // each position.
        page.PrintLine(1.0, 1.0, kPrintLeft, 12, "Page %u", {pInfo->m_nCurPage});
        if (onPage)
            onPage(*this, pInfo);
    }
    void EndPrinting(CDC*, CPrintInfo*) override { ended = true; }

protected:
    // The job's elapsed time is this field, which tests move forward by hand. This makes the
    // percent and time-left texts repeatable.
    qint64 ElapsedMilliseconds() const override { return clock; }
};

class PrinterJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any prompt that no answer was scripted for becomes a test failure.
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        m_path = m_dir.filePath(QStringLiteral("job.pdf"));
    }
    void TearDown() override { EXPECT_EQ(m_prompts.PendingAnswers(), 0); }

    // A job that prints to the test's PDF file (the output file is asked for).
    void Run(PageJob& job)
    {
        job.m_strTitle = QStringLiteral("Report");
        job.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
        // The file answer is queued before Print, because Print asks for the output file while it
        // runs.
        m_prompts.AnswerSaveFile(m_path);
        job.Print();
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
};

} // namespace

TEST_F(PrinterJobTest, PageRanges)
{
    struct Case
    {
        unsigned from, to, max, maxAtBegin;
        QList<unsigned> pages;
    };
    // A reversed range prints pages in falling order, a last page past the maximum stops at 4, a
    // first page of 0 starts at 1, an unknown maximum prints only page 1, and a maximum set at
    // begin extends the run to 3.
    const Case cases[] = {
        {1, 3, 5, 0, {1, 2, 3}},
        {3, 1, 5, 0, {3, 2, 1}},
        {2, 9, 4, 0, {2, 3, 4}},                                               // held to the last page
        {0, 2, 5, 0, {1, 2}},                                                  // held to the first page
        {1, CPrintInfo::kUnknownPage, CPrintInfo::kUnknownPage, 0, {1}},       // last page unknown
        {1, CPrintInfo::kUnknownPage, CPrintInfo::kUnknownPage, 3, {1, 2, 3}}, // the hooks tell it
    };
    for (const Case& c : cases) {
        PageJob job;
        job.from = c.from;
        job.to = c.to;
        job.maxPage = c.max;
        job.maxPageAtBegin = c.maxAtBegin;
        Run(job);
        EXPECT_EQ(job.printed, c.pages) << c.from << "-" << c.to;
        EXPECT_TRUE(job.ended);
        // The PDF holds one page per printed page, and the i-th PDF page shows the i-th page
        // number printed.
        ASSERT_EQ(printtest::PdfPageCount(m_path), int(c.pages.size()));
        for (int i = 0; i < c.pages.size(); ++i)
            EXPECT_TRUE(
                printtest::PdfText(m_path, i + 1).contains(QStringLiteral("Page %1").arg(c.pages[i])));
    }
}

TEST_F(PrinterJobTest, StatusTextsWhilePrinting)
{
    PageJob job;
    job.from = 1;
    job.to = 3;
    job.maxPage = 3;
    QStringList percents, pages;
    QString caption, printing;
    job.onPage = [&](PageJob& j, CPrintInfo*) {
        CPrintStatus* status = j.GetStatusDialog();
        ASSERT_NE(status, nullptr);
        percents << status->m_pPercent->text();
        pages << status->m_pPage->text();
        caption = status->windowTitle();
        printing = status->m_pPrinting->text();
        j.clock += 40000; // forty seconds a page
    };
    Run(job);
    EXPECT_EQ(percents, (QStringList{"33 %", "66 %", "100 %"}));
    EXPECT_EQ(pages, (QStringList{"Page 1 of 3, ?? left to end ..",
                                  "Page 2 of 3, 1 minuti, 20 secondi left to end ..",
                                  "Page 3 of 3, 40 secondi left to end .."}));
    EXPECT_EQ(caption, QStringLiteral("Stampa di Report in corso .."));
    EXPECT_EQ(printing, QStringLiteral("Printing Report on PDF on to %1  ..").arg(m_path));
    // Once the job is over, no status box is left.
    EXPECT_EQ(job.GetStatusDialog(), nullptr);
}

// A long job tells its page in the status box a few times a second, not
// for every page: the first page, then once 100 ms have passed since the
// box was last told, and the last page.
TEST_F(PrinterJobTest, StatusBoxIsToldAFewTimesASecond)
{
    PageJob job;
    job.from = 1;
    job.to = 25;
    job.maxPage = 25;
    QList<int> told;
    job.onPage = [&](PageJob& j, CPrintInfo*) {
        const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("^Page (\\d+) of 25"))
                                                 .match(j.GetStatusDialog()->m_pPage->text());
        told << (page.hasMatch() ? page.captured(1).toInt() : -1);
        // At 20 ms a page, 100 ms pass every five pages, so pages 1–5 show page 1, pages 6–10 show
        // page 6, and so on. For example, page 7 gives (7−1)/5*5+1 = 6. The last page, 25, is
        // always told.
        j.clock += 20; // twenty milliseconds a page
    };
    Run(job);
    ASSERT_EQ(told.size(), 25);
    QList<int> expected;
    for (int page = 1; page <= 24; ++page)
        expected << (page - 1) / 5 * 5 + 1;
    expected << 25;
    EXPECT_EQ(told, expected);
}

TEST(PrinterJobTime, TimeLeftTexts)
{
    struct Case
    {
        unsigned total, count, average;
        const char* text;
    };
    const Case cases[] = {
        {5, 1, 40000, "3 minuti, 20 secondi"}, // five pages left at forty seconds
        {3, 2, 30000, "60 secondi"},           // exactly a minute: seconds
        {3, 1, 0, "??"},
        {3, 3, 999, "??"},
        {1, 1, 5000, ""}, // one page: no time
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrinterJob::TimeLeftText(c.total, c.count, c.average), QString::fromUtf8(c.text));
}

TEST_F(PrinterJobTest, CancelStopsAfterTheCurrentPage)
{
    PageJob job;
    job.from = 1;
    job.to = 5;
    job.maxPage = 5;
    job.onPage = [](PageJob& j, CPrintInfo* pInfo) {
        // Cancel is clicked during page 2, so page 3 never starts. EndPrinting still runs,
        // IsAborted reports the cancel, and no file is left.
        if (pInfo->m_nCurPage == 2)
            j.GetStatusDialog()->m_pCancel->click();
    };
    Run(job);
    EXPECT_EQ(job.printed, (QList<unsigned>{1, 2}));
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(CPrintStatus::IsAborted());
    EXPECT_FALSE(QFile::exists(m_path)); // a cancelled job leaves no file
}

TEST_F(PrinterJobTest, HookFailureAbortsTheJob)
{
    PageJob job;
    job.from = 1;
    job.to = 4;
    job.maxPage = 4;
    // Only page 2 sets m_bAbort, and that stops the job after that page with the same cleanup as
    // Cancel.
    job.onPage = [](PageJob&, CPrintInfo* pInfo) { pInfo->m_bAbort = pInfo->m_nCurPage == 2; };
    Run(job);
    EXPECT_EQ(job.printed, (QList<unsigned>{1, 2}));
    EXPECT_TRUE(job.ended);
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(PrinterJobTest, DocumentThatCannotStart)
{
    PageJob job;
    job.maxPage = 2;
    job.to = 2;
    job.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    // A file in a folder that does not exist cannot be opened. BeginPrinting has already run, the
    // error message is answered, and EndPrinting still runs with no page printed.
    m_prompts.AnswerSaveFile(m_dir.filePath(QStringLiteral("missing/folder/job.pdf")));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Could not start print job."));
    job.Print();
    EXPECT_TRUE(job.began);
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(job.printed.isEmpty());
}

TEST_F(PrinterJobTest, OutputFileIsAskedForFirst)
{
    PageJob job;
    job.maxPage = 1;
    job.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    // Cancelling the file question ends the job before BeginPrinting. The one recorded request
    // shows the default name, the title and a filter in |-separated form.
    m_prompts.Cancel(PromptKind::SaveFile);
    job.Print();
    EXPECT_FALSE(job.began);
    EXPECT_FALSE(job.ended);
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    const FileDialogRequest& request = m_prompts.Questions().first().file;
    EXPECT_EQ(request.fileName, QStringLiteral("Output.pdf"));
    EXPECT_EQ(request.title, QStringLiteral("Print to File"));
    EXPECT_EQ(request.filter, QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||"));
}

TEST_F(PrinterJobTest, CancelledPrinterDialogPrintsNothing)
{
    PageJob job;
    job.accept = false;
    // The printer dialog comes before the file question: when it is rejected, nothing is asked and
    // nothing begins.
    job.Print();
    EXPECT_FALSE(job.began);
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST(PrinterJobPrepare, ContinuePrintingAndTheRange)
{
    CPrinterJob job;
    CPrintInfo info;
    struct Case
    {
        unsigned max, page;
        bool go;
    };
    // With an unknown last page, printing continues only for page 1. With a known last page of 4,
    // page 3 continues.
    for (const Case& c : {Case{CPrintInfo::kUnknownPage, 1, true}, Case{CPrintInfo::kUnknownPage, 2, false},
                          Case{4, 3, true}}) {
        info.SetMaxPage(c.max);
        info.m_nCurPage = c.page;
        job.ContinuePrinting(nullptr, &info);
        EXPECT_EQ(info.m_bContinuePrinting, c.go);
    }
    // A last page below the first is raised to it; the dialog gets the
    // whole range.
    info.SetMinPage(2);
    info.SetMaxPage(1);
    // A minimum of 2 with a maximum of 1 makes DoPreparePrinting raise the maximum to 2. PDF
    // output sets m_bPrintToFile.
    info.m_pPD = std::make_unique<RangeDialog>(2, 2, true);
    job.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    EXPECT_TRUE(job.DoPreparePrinting(&info));
    EXPECT_EQ(info.GetMaxPage(), 2u);
    EXPECT_TRUE(info.m_bPrintToFile);
    EXPECT_EQ(info.m_strPageDesc, QStringLiteral("Page %u\nPages %u-%u\n"));
}
