// The printer job's pages painted beside the window: the pages the job's
// painter takes are painted on a worker, in order among those the view's
// hooks paint on the window's thread; a Cancel stops after the page being
// painted and leaves no file, without a word; a failure is reported once on
// the window's thread and leaves no file.

#include "platform/ui/scriptedprompts.h"
#include "reports/page.h"
#include "reports/printerjob.h"
#include "reports/printstatus.h"
#include "test_print_support.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Paints "Beside N" on the pages it takes and notes the thread of each.
class TextPages : public IPagesBeside
{
public:
    explicit TextPages(QSet<unsigned> pages) : m_pages(std::move(pages)) {}

    // The painter takes only the pages in this set. Every other page in the range is left to the
    // job's PrintPage hook, which prints "Hook N" on the window's thread.
    bool Paints(unsigned page) const override { return m_pages.contains(page); }
    void Paint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // onPage runs before anything is drawn or recorded. If the hook throws on page 3, page 3
        // never reaches painted, which stays {1, 2}. If the hook waits, the worker is held on that
        // page.
        if (onPage)
            onPage(pInfo->m_nCurPage);
        CPage page(pInfo->m_rectDraw, pDC);
        page.PrintLine(1.0, 1.0, kPrintLeft, 12, "Beside %u", {pInfo->m_nCurPage});
        // Paint appends from the worker while the test reads these lists after Print returns, so
        // the appends are serialized under m_mutex.
        const std::lock_guard<std::mutex> lock(m_mutex);
        painted.append(pInfo->m_nCurPage);
        threads.append(QThread::currentThread());
    }
    void Report(std::exception_ptr failure) override
    {
        reportThreads.append(QThread::currentThread());
        // The failure arrives as an exception_ptr. Rethrowing it recovers the message, and only
        // failures derived from std::exception get recorded.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported.append(QString::fromUtf8(e.what()));
        }
    }

    std::function<void(unsigned)> onPage;
    QList<unsigned> painted;
    QList<QThread*> threads;
    QStringList reported;
    QList<QThread*> reportThreads;

private:
    QSet<unsigned> m_pages;
    std::mutex m_mutex;
};

// Answers the print dialog at once with a fixed range. A range given backwards, such as 3 to 1,
// makes the job print the pages in descending order, as the fourth case expects.
class RangeDialog : public IPrintDialog
{
public:
    RangeDialog(unsigned from, unsigned to) : m_from(from), m_to(to) {}
    bool DoModal(QPrinter&, CPrintInfo& info) override
    {
        info.SetFromPage(m_from);
        info.SetToPage(m_to);
        return true;
    }

private:
    unsigned m_from, m_to;
};

// A job of maxPage pages whose BeginPrinting hands the loop the painter;
// the pages the painter leaves print "Hook N" through PrintPage.
class BesideJob : public CPrinterJob
{
public:
    BesideJob(std::shared_ptr<TextPages> pages, unsigned maxPage, unsigned from, unsigned to)
        : m_pages(std::move(pages)), m_maxPage(maxPage), m_from(from), m_to(to)
    {
    }
    // The page count and this dialog are set before the base call so that the base PreparePrinting
    // sees both.
    bool PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog) override
    {
        pInfo->SetMaxPage(m_maxPage);
        pInfo->m_pPD = std::make_unique<RangeDialog>(m_from, m_to);
        return CPrinterJob::PreparePrinting(pInfo, bSkipDialog);
    }
    // Handing over the shared pointer lets the test keep its own reference, so it can read
    // painted, threads and reported after the job is gone.
    void BeginPrinting(CDC*, CPrintInfo* pInfo) override { pInfo->m_pBeside = m_pages; }
    // Reached only for pages whose Paints returns false. The thread is recorded to check that
    // hooks run on the window's thread.
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        hooked.append(pInfo->m_nCurPage);
        hookThreads.append(QThread::currentThread());
        CPage page(pInfo->m_rectDraw, pDC);
        page.PrintLine(1.0, 1.0, kPrintLeft, 12, "Hook %u", {pInfo->m_nCurPage});
    }
    void EndPrinting(CDC*, CPrintInfo* pInfo) override
    {
        ended = true;
        // m_bAbort is copied here because the tests expect true after a failure and false after a
        // completed run.
        aborted = pInfo->m_bAbort;
    }

    QList<unsigned> hooked;
    QList<QThread*> hookThreads;
    bool ended = false;
    bool aborted = false;

private:
    std::shared_ptr<TextPages> m_pages;
    unsigned m_maxPage, m_from, m_to;
};

class PrintBesideTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any prompt without a scripted answer fails the test. The cancel test relies on this to
        // show that nothing was said.
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        m_path = m_dir.filePath(QStringLiteral("beside.pdf"));
    }
    // Every scripted answer must be used. Run scripts exactly one: the output file.
    void TearDown() override { EXPECT_EQ(m_prompts.PendingAnswers(), 0); }

    void Run(BesideJob& job)
    {
        job.m_strTitle = QStringLiteral("List");
        // PDF output makes Print ask for a file, which is answered with m_path inside the
        // temporary directory.
        job.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
        m_prompts.AnswerSaveFile(m_path);
        job.Print();
    }

    QTemporaryDir m_dir;
    QString m_path;
    ScopedScriptedPrompts m_prompts;
};

} // namespace

TEST_F(PrintBesideTest, ThePainterPaintsItsPagesOnAWorkerInPageOrderAmongTheHooks)
{
    struct Case
    {
        QSet<unsigned> beside;
        unsigned from, to;
        // The PDF's pages in order: "Beside N" or "Hook N".
        QStringList pages;
    };
    // Each case gives the painter's pages, the dialog's range and the expected PDF pages. With {1,
    // 2, 4} over 1 to 5, hooks 3 and 5 fall between painter pages. With 2 to 4, only three pages
    // print even though the painter takes all five.
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, 5, {"Beside 1", "Beside 2", "Beside 3", "Beside 4", "Hook 5"}},
        {{1, 2, 4}, 1, 5, {"Beside 1", "Beside 2", "Hook 3", "Beside 4", "Hook 5"}},
        {{2, 3}, 1, 3, {"Hook 1", "Beside 2", "Beside 3"}},
        {{1, 2, 3}, 3, 1, {"Beside 3", "Beside 2", "Beside 1"}},
        {{1, 2, 3, 4, 5}, 2, 4, {"Beside 2", "Beside 3", "Beside 4"}},
    };
    for (const Case& c : cases) {
        auto pages = std::make_shared<TextPages>(c.beside);
        BesideJob job(pages, 5, c.from, c.to);
        Run(job);
        EXPECT_TRUE(job.ended);
        EXPECT_FALSE(job.aborted);
        ASSERT_EQ(printtest::PdfPageCount(m_path), int(c.pages.size())) << c.pages.join(',').toStdString();
        QList<unsigned> besidePages, hookPages;
        for (int i = 0; i < c.pages.size(); ++i) {
            const QString text = printtest::PdfText(m_path, i + 1);
            EXPECT_TRUE(text.contains(c.pages[i])) << i + 1 << ": " << text.toStdString();
            // The number after the space sorts each expected page into the painter's list or the
            // hooks' list. For example, "Hook 3" appends 3 to hookPages. Both lists keep PDF
            // order, so the checks below also prove the order of the calls.
            const unsigned page = c.pages[i].section(' ', 1).toUInt();
            (c.pages[i].startsWith(QStringLiteral("Beside")) ? besidePages : hookPages).append(page);
        }
        EXPECT_EQ(pages->painted, besidePages);
        EXPECT_EQ(job.hooked, hookPages);
        for (QThread* thread : pages->threads)
            EXPECT_NE(thread, QCoreApplication::instance()->thread());
        for (QThread* thread : job.hookThreads)
            EXPECT_EQ(thread, QCoreApplication::instance()->thread());
        // The status window is gone once Print returns.
        EXPECT_EQ(job.GetStatusDialog(), nullptr);
    }
}

TEST_F(PrintBesideTest, ACancelStopsAfterThePageBeingPaintedAndLeavesNoFileUnsaid)
{
    auto pages = std::make_shared<TextPages>(QSet<unsigned>{1, 2, 3, 4, 5, 6});
    // The flag is set on the worker and read by the timer on the window's thread, so it is atomic.
    std::atomic<bool> onPageTwo{false};
    // Page 2 waits for the Cancel, pressed on the window's thread while the
    // job turns its events.
    pages->onPage = [&](unsigned page) {
        if (page != 2)
            return;
        onPageTwo = true;
        // The 20-second limit keeps a Cancel that never comes from hanging the test. Page 3 would
        // then be painted, and the painted check would fail.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!CPrintStatus::IsAborted() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    QTimer cancel;
    bool clicked = false;
    // Fires every 5 ms, but only while Print turns events on the window's thread. It clicks the
    // Cancel of the top-level CPrintStatus once, after page 2 has started.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (!onPageTwo || clicked)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<CPrintStatus*>(w)) {
                status->m_pCancel->click();
                clicked = true;
            }
    });
    cancel.start(5);
    BesideJob job(pages, 6, 1, 6);
    Run(job);
    cancel.stop();
    EXPECT_TRUE(clicked);
    // Page 2 finishes after the Cancel, and pages 3 to 6 never start.
    EXPECT_EQ(pages->painted, (QList<unsigned>{1, 2}));
    EXPECT_TRUE(job.hooked.isEmpty());
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(pages->reported.isEmpty());
    EXPECT_FALSE(QFile::exists(m_path));
    // Nothing was said: the prompts fail the test on any message.
    EXPECT_TRUE(m_prompts.Questions().size() == 1); // the output file only
}

TEST_F(PrintBesideTest, AFailureIsReportedOnceOnTheWindowsThreadAndLeavesNoFile)
{
    auto pages = std::make_shared<TextPages>(QSet<unsigned>{1, 2, 3, 4});
    // The throw comes before page 3 is drawn or recorded. Pages 4 and 5 are never painted or
    // hooked.
    pages->onPage = [](unsigned page) {
        if (page == 3)
            throw std::runtime_error("row gone");
    };
    BesideJob job(pages, 5, 1, 5);
    Run(job);
    EXPECT_EQ(pages->painted, (QList<unsigned>{1, 2}));
    EXPECT_EQ(pages->reported, QStringList{QStringLiteral("row gone")});
    // Report is called exactly once, on the window's thread, not on the worker.
    ASSERT_EQ(pages->reportThreads.size(), 1);
    EXPECT_EQ(pages->reportThreads[0], QCoreApplication::instance()->thread());
    EXPECT_TRUE(job.hooked.isEmpty());
    EXPECT_TRUE(job.ended);
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(QFile::exists(m_path));
}
