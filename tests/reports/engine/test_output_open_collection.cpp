// A report's file output never goes into the collection file the program
// has open, under any of its names, nor into a file kept beside it: the run
// is refused before anything is written, naming the file.
#include "platform/ui/scriptedprompts.h"
#include "report_fixture.h"
#include "reports/engine/engineui.h"
#include "reports/engine/shippedprojects.h"
#include "support/opencollectionfile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <unistd.h>

using namespace rpt;
using namespace rtest;

namespace {

TEST(OutputIntoOpenCollection, IsRefusedByEveryNameAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList written;
    QString error;
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(InstallShippedProjects(reports, &written, &error));
    const QString project = QDir(reports).filePath(QStringLiteral("BankNoteList.lst"));
    testsupport::OpenCollectionNames names;
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeOpenCollectionNames(
        dir.path(), QStringLiteral("out"), QStringLiteral("link.pdf"), QStringLiteral("hard.pdf"), names));
    const QString& live = names.live;
    const QString& out = names.out;
    const QString& link = names.link;
    const QString& hard = names.hard;
    struct Case
    {
        const char* what;
        const char* target;
        QString file;
        bool own; // the file itself, else a file kept beside it
    };
    const Case cases[] = {
        {"the file itself as PDF", kTargetPdf, live, true},
        {"a link to it as HTML", kTargetHtml, link, true},
        {"a hard link to it as PDF", kTargetPdf, hard, true},
        {"its journal as PDF", kTargetPdf, live + QStringLiteral("-journal"), false},
        {"its write-ahead log as a workbook", kTargetXlsx, live + QStringLiteral("-wal"), false},
    };
    const QByteArray before = testsupport::FileBytes(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList folderBefore = testsupport::FolderEntries(dir.path());
        const QStringList outBefore = testsupport::FolderEntries(out);
        CReportJob job;
        job.SetOpenCollection(live);
        StartJob(job, project, kTypeList, QLatin1String(c.target), c.file);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
        EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
        const QString expected =
            c.own ? QStringLiteral(
                        "The report was not written into %1: it is the collection file Marrowdale has "
                        "open (%2). Choose another file.")
                  : QStringLiteral(
                        "The report was not written into %1: the collection file Marrowdale has open "
                        "(%2) keeps it beside it. Choose another file.");
        EXPECT_EQ(job.LastErrorText(), expected.arg(QDir::toNativeSeparators(c.file), live));
        EXPECT_TRUE(job.OutputFiles().isEmpty());
        EXPECT_EQ(testsupport::FileBytes(live), before);
        EXPECT_EQ(testsupport::FolderEntries(dir.path()), folderBefore);
        EXPECT_EQ(testsupport::FolderEntries(out), outBefore);
        job.CloseJob();
    }
    // Another file is written as before.
    const QString other = QDir(out).filePath(QStringLiteral("other.pdf"));
    CReportJob job;
    job.SetOpenCollection(live);
    StartJob(job, project, kTypeList, QLatin1String(kTargetPdf), other);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
    EXPECT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    EXPECT_TRUE(testsupport::FileBytes(other).startsWith("%PDF"));
    EXPECT_EQ(testsupport::FileBytes(live), before);
}

// The options dialog says so at OK, whether the name was typed (relative to
// the output folder) or chosen with Browse, and stays open for another name.
TEST(OutputIntoOpenCollection, TheOptionsDialogRefusesItAndStaysOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("collection bytes"));
    }
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(live, link));
    struct Case
    {
        const char* what;
        QString typed;  // typed into the file box, else
        QString browse; // chosen with Browse
        QString shown;  // the name the refusal gives
        bool own;
    };
    const Case cases[] = {
        {"the file typed by its full name", live, {}, live, true},
        {"the file typed relative to the output folder", QStringLiteral("QUILLDB.MDB"), {}, live, true},
        {"a link to it chosen with Browse", {}, link, link, true},
        {"its journal typed",
         live + QStringLiteral("-journal"),
         {},
         live + QStringLiteral("-journal"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedScriptedPrompts prompts;
        PrintOptions start;
        start.target = QLatin1String(kTargetPdf);
        start.fileFolder = dir.path();
        start.openCollection = live;
        CPrintOptionsDialog dlg(nullptr, start);
        dlg.show();
        if (!c.browse.isEmpty()) {
            prompts.AnswerSaveFile(c.browse);
            for (auto* b : dlg.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&Browse..."))
                    b->click();
        } else {
            dlg.FileEdit()->setText(c.typed);
        }
        prompts.AnswerMessage(IDOK);
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
        EXPECT_TRUE(prompts.Satisfied()) << prompts.Failures().join(u'\n').toStdString();
        const QString expected =
            c.own ? QStringLiteral(
                        "The report was not written into %1: it is the collection file Marrowdale has "
                        "open (%2). Choose another file.")
                  : QStringLiteral(
                        "The report was not written into %1: the collection file Marrowdale has open "
                        "(%2) keeps it beside it. Choose another file.");
        if (!prompts.Questions().isEmpty()) {
            EXPECT_EQ(prompts.Questions().last().text, expected.arg(c.shown, live));
        }
        dlg.hide();
    }
}

} // namespace
