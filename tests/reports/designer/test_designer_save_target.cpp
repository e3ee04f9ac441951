// The designer never saves a project into the collection file the program
// has open, under any of its names, nor into a file kept beside it: Save As
// is refused before anything is written, naming the file.
#include "designer_fixture.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/designer/designer.h"
#include "reports/designer/designerdocument.h"
#include "reports/engine/reportjob.h"
#include "support/opencollectionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace rpt;
using namespace dtest;

namespace {

TEST(DesignerSaveTarget, TheOpenCollectionIsRefusedByEveryNameAndNothingIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedScriptedPrompts prompts;
    testsupport::OpenCollectionNames names;
    // The helper fills names with the live collection, an output folder and the two link names
    // given. A fatal failure inside it stops the test.
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeOpenCollectionNames(dir.path(), QStringLiteral("Reports"),
                                                                 QStringLiteral("link.lst"),
                                                                 QStringLiteral("hard.lst"), names));
    const QString& live = names.live;
    const QString& out = names.out;
    const QString& link = names.link;
    const QString& hard = names.hard;
    // A symbolic link in the output folder to the live file's -wal companion, used by the last
    // case below.
    const QString walLink = QDir(out).filePath(QStringLiteral("wal.lst"));
    ASSERT_TRUE(QFile::link(live + QStringLiteral("-wal"), walLink));
    struct Case
    {
        const char* what;
        QString target;
        bool own; // the file itself, else a file kept beside it
    };
    // own chooses which of the two refusal texts is expected.
    const Case cases[] = {
        {"the file itself", live, true},
        {"a link to it", link, true},
        {"a hard link to it", hard, true},
        {"its journal", live + QStringLiteral("-journal"), false},
        {"a link to its write-ahead log", walLink, false},
    };
    DesignerOptions options;
    // The window is told which file is the open collection. Every refusal names this path.
    options.openCollection = live;
    // The collection's bytes before any attempt, compared after each refused save.
    const QByteArray before = testsupport::FileBytes(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Listings of both folders before the attempt reveal any file a refused save leaves
        // behind.
        const QStringList folderBefore = testsupport::FolderEntries(dir.path());
        const QStringList outBefore = testsupport::FolderEntries(out);
        auto doc = std::make_unique<CDesignerDocument>(
            CDesignerDocument::NewProject(ProjectKind::List, QStringLiteral("Test")), QString(),
            DeclarationsFor(ProjectKind::List));
        CDesignerWindow window(std::move(doc), options);
        // Each attempt uses two scripted answers: the target in the save dialog, then OK on the
        // refusal message.
        prompts.AnswerSaveFile(c.target);
        prompts.AnswerMessage(IDOK);
        EXPECT_FALSE(window.SaveAs());
        ASSERT_FALSE(prompts.Questions().isEmpty());
        const QString expected =
            c.own ? QStringLiteral(
                        "The report project was not saved into %1: it is the collection file Marrowdale has "
                        "open (%2). Choose another file.")
                  : QStringLiteral(
                        "The report project was not saved into %1: the collection file Marrowdale has open "
                        "(%2) keeps it beside it. Choose another file.");
        EXPECT_EQ(prompts.Questions().last().text, expected.arg(c.target, live));
        EXPECT_EQ(testsupport::FileBytes(live), before);
        EXPECT_EQ(testsupport::FolderEntries(dir.path()), folderBefore);
        EXPECT_EQ(testsupport::FolderEntries(out), outBefore);
        // A refused Save As must not adopt the target as the document's path.
        EXPECT_TRUE(window.Document()->Path().isEmpty());
    }
    // The failures are joined into the message, so a mismatched prompt shows which question went
    // wrong.
    EXPECT_TRUE(prompts.Satisfied()) << prompts.Failures().join(u'\n').toStdString();
    // Another file is saved as before.
    auto doc = std::make_unique<CDesignerDocument>(
        CDesignerDocument::NewProject(ProjectKind::List, QStringLiteral("Test")), QString(),
        DeclarationsFor(ProjectKind::List));
    CDesignerWindow window(std::move(doc), options);
    // other.lst lies in the same output folder as the refused names, yet it must save.
    const QString other = QDir(out).filePath(QStringLiteral("other.lst"));
    prompts.AnswerSaveFile(other);
    EXPECT_TRUE(window.SaveAs());
    // A non-empty file shows the save wrote something, while the collection stays byte-for-byte
    // the same.
    EXPECT_FALSE(testsupport::FileBytes(other).isEmpty());
    EXPECT_EQ(testsupport::FileBytes(live), before);
}

// The designer the report commands open on their job takes the job's open
// collection file.
TEST(DesignerSaveTarget, TheDesignerOnAJobRefusesTheJobsOpenCollection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedScriptedPrompts prompts;
    // The collection here is an ordinary file with known bytes; only its path and content are
    // checked.
    const QString live = dir.filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("collection bytes that stay as they are"));
    }
    const QString link = dir.filePath(QStringLiteral("link.lst"));
    // Only the symbolic link is tried, so the refusal has to see through it to the job's
    // collection.
    ASSERT_TRUE(QFile::link(live, link));
    CReportJob job;
    // The collection is given to the job, not to DesignerOptions, so the designer has to take it
    // from the job.
    job.SetOpenCollection(live);
    ASSERT_GT(job.OpenJob(-1), 0);
    bool saved = true;
    // The runner tries one Save As to the link and records the result. saved starts true, so a
    // runner that never ran also fails the check.
    const DesignerRunner old = SetDesignerRunner([&](CDesignerWindow& window) {
        prompts.AnswerSaveFile(link);
        prompts.AnswerMessage(IDOK);
        saved = window.SaveAs();
    });
    // The job call itself must succeed even though the save inside the designer was refused.
    EXPECT_EQ(DefineLayout(job, nullptr, QStringLiteral("Designer"), kTypeList | kTypeNewFlag, QString()),
              kJobOk);
    // Restored before the checks below, so a failing assertion cannot leave this runner installed.
    SetDesignerRunner(old);
    job.CloseJob();
    EXPECT_FALSE(saved);
    ASSERT_FALSE(prompts.Questions().isEmpty());
    EXPECT_EQ(
        prompts.Questions().last().text,
        QStringLiteral(
            "The report project was not saved into %1: it is the collection file Marrowdale has open (%2). "
            "Choose another file.")
            .arg(link, live));
    EXPECT_EQ(testsupport::FileBytes(live), QByteArray("collection bytes that stay as they are"));
}

} // namespace
