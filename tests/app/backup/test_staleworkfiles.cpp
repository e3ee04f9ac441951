// The work files a killed run leaves are removed at the next start, by
// their exact names, and only while no other instance runs; everything
// else in the same folders stays.
#include "app/staleworkfiles.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

enum class Made { File, Folder, Link };

struct Leftover
{
    const char* path; // below the test's home; "<app>" is the application name
    Made made;
    bool removed;
};

// data, pictures, backup and backup2 are the folders given; tmp is the
// temporary folder.
const Leftover kLeftovers[] = {
    // What a killed backup, restore, download or import leaves.
    {"data/.restore-Ab12Cd/new/QUILLDB.MDB", Made::File, true},
    {"data/.restore-Ab12Cd/previous/QUILLDB.MDB", Made::File, true},
    {"pictures/.restore-x9Y8z7/new/BankNote1(1).jpg", Made::File, true},
    {"backup/.compact-QwErTy/QUILLDB.MDB", Made::File, true},
    {"backup2/.compact-000000/QUILLDB.MDB", Made::File, true},
    {"backup/Backup_12_14_2026_10_15_32 AM.zip.a1b2c3", Made::File, true},
    {"backup/Backup_12_14_2026_10_15_32 AM (2).zip.Zz9yY8", Made::File, true},
    {"backup/.zip.k3j4h5", Made::File, true},
    {"backup/.zip.download", Made::File, true},
    {"backup/QUILLDB.MDB.compacting", Made::File, true},
    {"backup/QUILLDB.MDB.compacting-journal", Made::File, true},
    {"tmp/<app>-AbCdEf/IMPORT.MDB", Made::File, true},
    {"tmp/<app>-AbCdEf/IMPORT.MDB-journal", Made::File, true},
    {"tmp/<app>-gHiJkL/IMPORT.MDB", Made::File, true},
    // Look-alikes and the user's files.
    {"data/QUILLDB.MDB", Made::File, false},
    {"data/.restore-abc/x", Made::File, false},
    {"data/.restore-Ab12Cd7/x", Made::File, false},
    {"data/restore-Ab12Cd/x", Made::File, false},
    {"data/.Restore-Ab12Cd/x", Made::File, false},
    {"data/.restore-Ab12C_/x", Made::File, false},
    {"data/.restore-Zz12Cd", Made::File, false},
    {"data/.compact-QwErTy/QUILLDB.MDB", Made::File, false},
    {"data/Backup_1.zip.a1b2c3", Made::File, false},
    {"data/QUILLDB.MDB.compacting", Made::File, false},
    {"backup/QUILLDB.MDB", Made::File, false},
    {"backup/QUILLDB.MDB.compacting.old", Made::File, false},
    {"pictures/BankNote1(1).jpg", Made::File, false},
    {"pictures/.restore-LinkEd", Made::Link, false},
    {"outside/kept.txt", Made::File, false},
    {"backup/Backup_12_14_2026_10_15_32 AM.zip", Made::File, false},
    {"backup/Backup_1.zip.a1b2c", Made::File, false},
    {"backup/Backup_1.zip.a1b2c3d", Made::File, false},
    {"backup/Notes.zip.a1b2c3", Made::File, false},
    {"backup/Backup_1.zip.a1b2c3/x", Made::File, false},
    {"backup/.compact-QwErTy.txt", Made::File, false},
    {"backup/.compact-AbCdEf", Made::File, false},
    {"backup/.zip", Made::File, false},
    {"backup/.zip.download.old", Made::File, false},
    {"backup/sub/.compact-QwErTy/QUILLDB.MDB", Made::File, false},
    {"other/.restore-Ab12Cd/x", Made::File, false},
    {"tmp/<app>-QQQQQQ/IMPORT.MDB", Made::File, false},
    {"tmp/<app>-QQQQQQ/notes.txt", Made::File, false},
    {"tmp/<app>-RRRRRR/other.MDB", Made::File, false},
    {"tmp/<app>-SSSSSSS/IMPORT.MDB", Made::File, false},
    {"tmp/Other-AbCdEf/IMPORT.MDB", Made::File, false},
    {"tmp/<app>-TTTTTT/sub/IMPORT.MDB", Made::File, false},
};

class StaleWorkFilesTest : public testsupport::TempHome
{
protected:
    QString At(const char* path) const
    {
        QString p = QString::fromUtf8(path);
        p.replace(QStringLiteral("<app>"), App());
        return m_root + u'/' + p;
    }
    static QString App()
    {
        const QString name = QCoreApplication::applicationName();
        return name.isEmpty() ? QStringLiteral("qt_temp") : name;
    }
    void SetUp() override
    {
        TempHome::SetUp();
        m_root = home().home() + QStringLiteral("/work");
        for (const Leftover& l : kLeftovers) {
            const QString path = At(l.path);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            if (l.made == Made::Link) {
                ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/outside"), path));
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(path.toUtf8());
            }
        }
        m_folders.dataFolders = {m_root + QStringLiteral("/data")};
        m_folders.pictureFolders = {m_root + QStringLiteral("/pictures")};
        m_folders.backupFolders = {m_root + QStringLiteral("/backup"), m_root + QStringLiteral("/backup2")};
        m_folders.tempFolder = m_root + QStringLiteral("/tmp");
        m_lockPath = home().home() + QStringLiteral("/lock/running.lock");
    }

    // Every file below the root, links not followed.
    QStringList Files() const
    {
        QStringList files;
        QDirIterator it(m_root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    QStringList Expected(bool cleaned) const
    {
        QStringList files;
        for (const Leftover& l : kLeftovers) {
            if (l.made == Made::File && !(cleaned && l.removed))
                files << At(l.path);
        }
        files.sort();
        return files;
    }

    QString m_root;
    QString m_lockPath;
    WorkFileFolders m_folders;
};

TEST_F(StaleWorkFilesTest, AStartAloneRemovesTheProgramsOwnLeftoversOnly)
{
    ASSERT_EQ(Files(), Expected(false));
    CInstanceLock lock(m_lockPath);
    const QStringList removed = RemoveStaleWorkFiles(lock, m_folders);
    EXPECT_EQ(Files(), Expected(true));
    for (const QString& path : removed)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(At("data/.restore-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(At("tmp/<app>-AbCdEf")));
    EXPECT_TRUE(QFileInfo(At("pictures/.restore-LinkEd")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(At("tmp/<app>-RRRRRR")));
}

TEST_F(StaleWorkFilesTest, NothingIsRemovedWhileAnotherInstanceRuns)
{
    CInstanceLock running(m_lockPath);
    ASSERT_TRUE(running.TryAlone());
    ASSERT_TRUE(running.HoldShared());

    CInstanceLock second(m_lockPath);
    EXPECT_TRUE(RemoveStaleWorkFiles(second, m_folders).isEmpty());
    EXPECT_EQ(Files(), Expected(false));

    // The first one ends; the second still runs, so a third start waits too.
    running.Release();
    CInstanceLock third(m_lockPath);
    EXPECT_TRUE(RemoveStaleWorkFiles(third, m_folders).isEmpty());
    EXPECT_EQ(Files(), Expected(false));

    second.Release();
    third.Release();
    CInstanceLock fourth(m_lockPath);
    EXPECT_FALSE(RemoveStaleWorkFiles(fourth, m_folders).isEmpty());
    EXPECT_EQ(Files(), Expected(true));
}

TEST_F(StaleWorkFilesTest, AKilledInstanceHoldsNothing)
{
    // Another process holds the lock as a running instance does, and is killed.
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    QProcess other;
    // It says so once it holds the lock.
    other.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                     QStringLiteral("import fcntl, sys, time\n"
                                                                    "f = open(sys.argv[1], 'a')\n"
                                                                    "fcntl.flock(f, fcntl.LOCK_SH)\n"
                                                                    "print('held', flush=True)\n"
                                                                    "time.sleep(600)\n"),
                                                     m_lockPath});
    ASSERT_TRUE(other.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("held")) {
        ASSERT_TRUE(other.waitForReadyRead(20000));
        said += other.readAllStandardOutput();
    }

    CInstanceLock start(m_lockPath);
    EXPECT_TRUE(RemoveStaleWorkFiles(start, m_folders).isEmpty());
    EXPECT_EQ(Files(), Expected(false));
    start.Release();

    other.kill();
    ASSERT_TRUE(other.waitForFinished(10000));
    CInstanceLock next(m_lockPath);
    EXPECT_FALSE(RemoveStaleWorkFiles(next, m_folders).isEmpty());
    EXPECT_EQ(Files(), Expected(true));
}

// A work file that some process has open is still being used.
TEST_F(StaleWorkFilesTest, WorkFilesSomeProcessHasOpenStay)
{
    const QStringList held = {At("tmp/<app>-0pen12/IMPORT.MDB"), At("backup/.compact-0pen12/QUILLDB.MDB"),
                              At("backup/Backup_1.zip.0pen12")};
    std::vector<std::unique_ptr<QFile>> open;
    for (const QString& path : held) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        open.push_back(std::make_unique<QFile>(path));
        ASSERT_TRUE(open.back()->open(QIODevice::WriteOnly));
    }
    CInstanceLock lock(m_lockPath);
    RemoveStaleWorkFiles(lock, m_folders);
    QStringList expected = Expected(true) + held;
    expected.sort();
    EXPECT_EQ(Files(), expected);
    for (const QString& path : held)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    open.clear();
    lock.Release();
    CInstanceLock next(m_lockPath);
    RemoveStaleWorkFiles(next, m_folders);
    EXPECT_EQ(Files(), Expected(true));
}

// The names the program's own temporary folders get are the ones removed.
TEST_F(StaleWorkFilesTest, FoldersMadeAsTheProgramMakesThemAreRecognised)
{
    const QByteArray previousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_folders.tempFolder.toUtf8());
    QTemporaryDir import; // as an import makes its copy's folder
    if (previousTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTmp);
    QTemporaryDir restore(m_folders.dataFolders.first() + QStringLiteral("/.restore-XXXXXX"));
    QTemporaryDir compact(m_folders.backupFolders.first() + QStringLiteral("/.compact-XXXXXX"));
    for (QTemporaryDir* dir : {&import, &restore, &compact}) {
        ASSERT_TRUE(dir->isValid());
        dir->setAutoRemove(false);
    }
    ASSERT_TRUE(import.path().startsWith(m_folders.tempFolder + u'/'));
    QFile copy(import.filePath(QStringLiteral("IMPORT.MDB")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();

    CInstanceLock lock(m_lockPath);
    RemoveStaleWorkFiles(lock, m_folders);
    EXPECT_FALSE(QFileInfo::exists(import.path()));
    EXPECT_FALSE(QFileInfo::exists(restore.path()));
    EXPECT_FALSE(QFileInfo::exists(compact.path()));
    EXPECT_EQ(Files(), Expected(true));
}

} // namespace
