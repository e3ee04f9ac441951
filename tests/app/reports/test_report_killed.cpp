// A report killed while it writes its output leaves the staged output in
// its work folder beside the target; the next start removes that folder,
// found through the note the run left, and nothing else: the file that was
// there and the user's files of like names stay.
#include "app/staleworkfiles.h"
#include "report_fixture.h"
#include "reports/engine/outputprogress.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/shippedprojects.h"
#include "support/killedrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

void WriteFile(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(text), text.size());
}

// Every entry below folder with what a file holds.
QStringList Entries(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        entries << path + u'=' +
                       (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                                              : QStringLiteral("<folder>"));
    }
    entries.sort();
    return entries;
}

TEST(KilledReport, TheNextStartRemovesTheStagedOutputAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList installed;
    QString error;
    ASSERT_TRUE(InstallShippedProjects(dir.filePath(QStringLiteral("Reports")), &installed, &error))
        << error.toStdString();
    const QString project = dir.filePath(QStringLiteral("Reports/BankNoteList.lst"));
    const QString staging = dir.filePath(QStringLiteral("staging"));
    const struct
    {
        const char* target;
        const char* file;
    } cases[] = {{kTargetPdf, "report.pdf"}, {kTargetPng, "report.png"}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString out = dir.filePath(QStringLiteral("out%1").arg(index++));
        const QString file = QLatin1String(c.file);
        // The target as the user had it, and files of the user's whose
        // names look like the program's.
        ASSERT_NO_FATAL_FAILURE(WriteFile(out + u'/' + file, "the user's last report"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(out + QStringLiteral("/.~md1a2b3c4d-") + file, "the user's"));
        ASSERT_NO_FATAL_FAILURE(
            WriteFile(out + QStringLiteral("/.marrowdale-output-AbCdEf/") + file, "the user's too"));
        const QStringList before = Entries(out);

        COutputProgress::SetPageHookForTests([](int page) {
            // Once the first page is out.
            if (page >= 1)
                testsupport::KillThisProcess();
        });
        const bool killed = testsupport::RunKilledAtHook([&] {
            CReportJob job;
            job.SetStagingRegister(staging);
            StartJob(job, project, kTypeList, QLatin1String(c.target), out + u'/' + file);
            PushTables(job, [](const QString& t, const Row*) {
                return t == QLatin1String("BankNote") ? NoteRows(80) : QList<Row>();
            });
            job.EndPrinting(0);
        });
        COutputProgress::SetPageHookForTests({});
        ASSERT_TRUE(killed);
        // What the killed run left: a work folder holding the output so
        // far, and its note.
        const QStringList left = QDir(out).entryList({QStringLiteral(".marrowdale-output-*")},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
        ASSERT_EQ(QDir(staging).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // The next start.
        CInstanceLock lock(dir.filePath(QStringLiteral("lock/running.lock")));
        WorkFileFolders folders;
        folders.stagingRegister = staging;
        const QStringList removed = RemoveStaleWorkFiles(lock, folders);
        lock.Release();
        ASSERT_EQ(removed.size(), 1);
        EXPECT_TRUE(left.contains(QFileInfo(removed.first()).fileName()));
        EXPECT_EQ(QFileInfo(removed.first()).absolutePath(), QFileInfo(out).absoluteFilePath());
        EXPECT_EQ(Entries(out), before);
        EXPECT_TRUE(QDir(staging).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
