// A Cancel while a report's rows are gathered off the window's thread closes
// the job without output, silently, as a cancel while printing does.
#include "gathering_fixture.h"
#include "platform/ui/progressdlg.h"
#include "report_fixture.h"
#include "reports/drivers/reportreader.h"
#include "tests/support/cancelwhenheld.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace reports;
using namespace reporttest;

namespace {

// Presses Cancel on the progress window once it shows and, when ready is
// given, once it says so.
std::unique_ptr<QTimer> CancelWhenShown(std::atomic<bool>& pressed, const std::atomic<bool>* ready = nullptr)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [&pressed, ready] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CProgressDlg*>(w);
            if (!pressed && (!ready || *ready) && dlg && dlg->isVisible() && dlg->GetCancelButton()) {
                dlg->GetCancelButton()->click();
                pressed = true;
            }
        }
    });
    timer->start();
    return timer;
}

// Holds the work's thread until the user has pressed Cancel (a minute at
// most, should the window never show).
void UntilPressed(const std::atomic<bool>& pressed)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!pressed && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(pressed) << "Cancel was never pressed";
}

// The rows take long to come: the work waits until the user has pressed
// Cancel.
void WaitForCancel(std::atomic<bool>& pressed)
{
    CReportReader::SetWorkStartsForTests([&pressed] { UntilPressed(pressed); });
}

TEST_F(ReportGathering, ACancelWhileTheRowsAreGatheredClosesTheJobWithoutOutput)
{
    const QString path =
        Save(Project(QStringLiteral("BankNote"), {QStringLiteral("BankNote.SerialNumber1")}));
    const struct
    {
        const char* name;
        std::function<bool(CReportDrivers&, rpt::CReportJob&)> print; // true: ended as aborted
    } kCases[] = {
        {"tables", [](CReportDrivers& d,
                      rpt::CReportJob& job) { return d.PrintTables(job, nullptr) == rpt::kJobUserAbort; }},
        {"node notes",
         [](CReportDrivers& d, rpt::CReportJob& job) {
             return d.PrintNodeNotes(job, nullptr) == LoopEnd::Aborted;
         }},
        {"node cards",
         [](CReportDrivers& d, rpt::CReportJob& job) {
             return d.PrintNodeCards(job, nullptr) == LoopEnd::Aborted;
         }},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        std::atomic<bool> pressed{false};
        WaitForCancel(pressed);
        const std::unique_ptr<QTimer> canceller = CancelWhenShown(pressed);
        EXPECT_TRUE(c.print(drivers, job));
        CReportReader::SetWorkStartsForTests({});
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        // Ending the job as the skeleton does writes nothing either.
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
    }
    // A cancel is the user's own: nothing is said.
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

// The step past a folder's last row ends its sorted statement, which frees
// the sort: it runs off the window's thread too, and a Cancel there ends the
// job without output.
TEST_F(ReportGathering, TheStepPastTheLastRowRunsOnTheWorkerAndCancels)
{
    const QString path =
        Save(Project(QStringLiteral("BankNote"), {QStringLiteral("BankNote.SerialNumber1")}));
    const struct
    {
        const char* name;
        std::function<bool(CReportDrivers&, rpt::CReportJob&)> print; // true: ended as aborted
    } kCases[] = {
        {"tables", [](CReportDrivers& d,
                      rpt::CReportJob& job) { return d.PrintTables(job, nullptr) == rpt::kJobUserAbort; }},
        {"node notes",
         [](CReportDrivers& d, rpt::CReportJob& job) {
             return d.PrintNodeNotes(job, nullptr) == LoopEnd::Aborted;
         }},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        std::atomic<bool> pressed{false};
        std::atomic<bool> lastStep{false};
        std::atomic<int> works{0};
        std::atomic<bool> onWindowThread{false};
        const std::thread::id windowThread = std::this_thread::get_id();
        // The rows come at once; the last step waits for the Cancel, which
        // is pressed only once the work has reached that step.
        CReportReader::SetWorkStartsForTests([&] {
            onWindowThread = onWindowThread || std::this_thread::get_id() == windowThread;
            if (++works < 2)
                return;
            lastStep = true;
            UntilPressed(pressed);
        });
        const std::unique_ptr<QTimer> canceller = CancelWhenShown(pressed, &lastStep);
        EXPECT_TRUE(c.print(drivers, job));
        CReportReader::SetWorkStartsForTests({});
        EXPECT_EQ(works, 2);
        EXPECT_FALSE(onWindowThread);
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

// Cancel is pressed while the gathering statement runs on the report's own
// connection, and it fails there as interrupted: the job closes without
// output, nothing is said, and the next report prints.
TEST_F(ReportGathering, ACancelInsideTheGatheringStatementClosesTheJobAndTheNextReportPrints)
{
    const QString path =
        Save(Project(QStringLiteral("BankNote"), {QStringLiteral("BankNote.SerialNumber1")}));
    CReportDrivers drivers(m_host);
    for (const bool cancel : {true, true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run through");
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        if (!cancel) {
            EXPECT_EQ(drivers.PrintNodeNotes(job, nullptr), LoopEnd::Done);
            EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
            job.CloseJob();
            EXPECT_TRUE(rtest::PdfText(m_host.output).contains(QStringLiteral("Rows ")));
            continue;
        }
        testsupport::HoldInsideStatement hold("My Collection", false);
        testsupport::CancelWhenHeld cancel(hold);
        EXPECT_EQ(drivers.PrintNodeNotes(job, nullptr), LoopEnd::Aborted);
        EXPECT_TRUE(hold.Held());
        EXPECT_TRUE(cancel.Pressed());
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(ReportGathering, ARunReportCancelledWhileGatheringWritesNoFile)
{
    Save(Project(QStringLiteral("BankNote"), {QStringLiteral("BankNote.SerialNumber1")}));
    std::atomic<bool> pressed{false};
    WaitForCancel(pressed);
    const std::unique_ptr<QTimer> canceller = CancelWhenShown(pressed);
    CReportDrivers drivers(m_host);
    drivers.RunReport(QStringLiteral("rows.lst"), nullptr);
    CReportReader::SetWorkStartsForTests({});
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(QFile::exists(m_host.output));
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

} // namespace
