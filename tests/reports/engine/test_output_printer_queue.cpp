// A report sent to a printer whose queue does not accept jobs: the print
// system's answer is asked before anything is sent, and the run ends with
// the printer and the reason named, told to the user once.
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/shippedprojects.h"
#include "reports/printqueues.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// The print system's answers by queue name, and the names asked.
class FakeQueues : public printqueues::IPrintQueues
{
public:
    std::optional<printqueues::QueueAnswer> Ask(const QString& queue) const override
    {
        asked << queue;
        const auto it = answers.constFind(queue);
        if (it == answers.cend())
            return std::nullopt;
        return *it;
    }
    QHash<QString, printqueues::QueueAnswer> answers;
    mutable QStringList asked;
};

printqueues::QueueAnswer Queue(const QString& name, const char* accepting, const QString& message = QString())
{
    printqueues::QueueAnswer answer;
    answer.name = name;
    answer.attributes.insert(QStringLiteral("printer-is-accepting-jobs"), QLatin1String(accepting));
    answer.attributes.insert(QStringLiteral("printer-state"), QStringLiteral("3"));
    if (!message.isEmpty())
        answer.attributes.insert(QStringLiteral("printer-state-message"), message);
    return answer;
}

TEST(OutputToPrinterQueue, AQueueThatRefusesJobsEndsTheRunNamingItAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList written;
    QString error;
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(InstallShippedProjects(reports, &written, &error));
    const QString project = QDir(reports).filePath(QStringLiteral("BankNoteList.lst"));
    const QLocale locale;
    // The default queue, as the print system names it. (A queue that takes
    // the job would print for real where a printer exists: only the refusal
    // runs here; the answers that let a print go are in test_print_queues.)
    FakeQueues queues;
    queues.answers.insert(QString(),
                          Queue(QStringLiteral("Office"), "false", QStringLiteral("Rejecting Jobs")));
    const QString told =
        QStringLiteral("The printer \"Office\" does not accept jobs (Rejecting Jobs). Nothing was printed.");
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    prompts.AnswerMessage(IDOK, told);

    CReportJob job;
    job.SetPrintQueues(queues);
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    job.SetTextOption(kTextExportTarget, QLatin1String(kTargetPrinter));
    ASSERT_EQ(job.StartPrinting(kTypeList, project, 0x800, 0, nullptr, QStringLiteral("All Notes ")), kJobOk)
        << job.LastErrorText().toStdString();
    PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
    EXPECT_EQ(job.EndPrinting(0), kJobNoPrinter);
    EXPECT_EQ(job.LastErrorText(), told);
    EXPECT_EQ(queues.asked, QStringList{QString()});
    EXPECT_EQ(prompts.PendingAnswers(), 0);
    job.CloseJob();
    QLocale::setDefault(locale);
}

} // namespace
