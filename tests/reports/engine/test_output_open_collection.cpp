// A report's file output never goes into the collection file the program
// has open, under any of its names, nor into a file kept beside it: the run
// is refused before anything is written, naming the file.
#include "report_fixture.h"
#include "reports/engine/shippedprojects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

using namespace rpt;
using namespace rtest;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(OutputIntoOpenCollection, IsRefusedByEveryNameAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList written;
    QString error;
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    ASSERT_TRUE(InstallShippedProjects(reports, &written, &error));
    const QString project = QDir(reports).filePath(QStringLiteral("BankNoteList.lst"));
    const QString live = dir.filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("collection bytes that stay as they are"));
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString link = QDir(out).filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(live, link));
    const QString hard = QDir(out).filePath(QStringLiteral("hard.pdf"));
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(hard).constData()), 0);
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
    const QByteArray before = Bytes(live);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList folderBefore = Entries(dir.path());
        const QStringList outBefore = Entries(out);
        CReportJob job;
        job.SetOpenCollection(live);
        StartJob(job, project, kTypeList, QLatin1String(c.target), c.file);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        PushTables(job, [](const QString&, const Row*) { return NoteRows(2); });
        EXPECT_EQ(job.EndPrinting(0), kJobOutputFailed);
        const QString expected =
            c.own ? QStringLiteral("Nothing was exported into %1: it is the collection file Marrowdale has "
                                   "open (%2). Choose another file.")
                  : QStringLiteral("Nothing was exported into %1: the collection file Marrowdale has open "
                                   "(%2) keeps it beside it. Choose another file.");
        EXPECT_EQ(job.LastErrorText(), expected.arg(QDir::toNativeSeparators(c.file), live));
        EXPECT_TRUE(job.OutputFiles().isEmpty());
        EXPECT_EQ(Bytes(live), before);
        EXPECT_EQ(Entries(dir.path()), folderBefore);
        EXPECT_EQ(Entries(out), outBefore);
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
    EXPECT_TRUE(Bytes(other).startsWith("%PDF"));
    EXPECT_EQ(Bytes(live), before);
}

} // namespace
