// The work folders a killed run leaves are removed at the next start, only
// when their records name them and they hold nothing but work files, and
// only while no other instance runs; everything else stays, whatever its name.
#include "app/staleworkfiles.h"
#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"
#include "support/killedrun.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// How a case's work folder differs from what a killed run leaves.
enum class Twist {
    None,
    RecordIsLink, // its record is a link to a copy of the record
    Copied,       // the user copied it to a new name beside it (the copy is the case)
    Moved,        // the user moved it into backup2
    FolderIsLink, // the entry in the folder is a link to the work folder made in "outside"
    OtherOwner,   // it belongs to another user
    Kept,         // the program gave it to the user (a restore that could not put the old files back)
};

// A work folder made as the program makes it, in folder (below the test's
// root), holding files: "name" a file, "name/" a folder, "@name" a link to
// a file outside, "|name" a FIFO.
struct WorkCase
{
    const char* folder;
    const char* kind;
    std::vector<const char*> files;
    Twist twist;
    bool removed;
};

const WorkCase kWorkCases[] = {
    // What a killed backup, restore, compaction, download or import leaves.
    {"data", "restore", {"new/", "new/QUILLDB.MDB", "previous/"}, Twist::None, true},
    {"pictures",
     "restore",
     {"new/", "new/BankNote1(1).jpg", "new/sub/", "new/sub/x.jpg", "previous/"},
     Twist::None,
     true},
    {"data", "restore", {}, Twist::None, true},
    {"backup", "compact", {"QUILLDB.MDB", "archive.zip.a1B2c3"}, Twist::None, true},
    {"backup2", "compact", {"QUILLDB.MDB", "QUILLDB.MDB-journal", "archive.zip"}, Twist::None, true},
    {"backup", "download", {"archive.zip"}, Twist::None, true},
    {"backup", "download", {"archive.zip.Zz9yY8"}, Twist::None, true},
    {"tmp", "marrowdale-import", {"IMPORT.MDB", "IMPORT.MDB-wal", "IMPORT.MDB-shm"}, Twist::None, true},
    // A restore killed while it rebuilt the database, an import while it
    // rebuilt the other file, one while it copied the pictures.
    {"data",
     "restore",
     {"new/", "new/QUILLDB.MDB", "rebuilt/", "rebuilt/QUILLDB.MDB", "rebuilt/QUILLDB.MDB-journal",
      "previous/"},
     Twist::None,
     true},
    {"tmp", "marrowdale-import", {"REBUILT.MDB", "REBUILT.MDB-journal"}, Twist::None, true},
    {"tmp", "marrowdale-import", {"IMPORT.MDB", "REBUILT.MDB"}, Twist::None, true},
    {"pictures", "picture-import", {"pictures/", "pictures/BankNote7(1).jpg"}, Twist::None, true},
    // A first start killed while it copied the starter collection.
    {"data", "starter", {"QUILLDB.MDB"}, Twist::None, true},
    {"pictures",
     "picture-import",
     {"pictures/", "pictures/BankNote7(1).jpg", "put.list.Qw3rTy"},
     Twist::None,
     true},
    // A restore cut off in its swap: the user's previous files are in it.
    {"data", "restore", {"new/", "previous/", "previous/QUILLDB.MDB"}, Twist::None, false},
    {"pictures", "restore", {"new/", "previous/", "previous/sub/"}, Twist::None, false},
    // Something not of the program's in it.
    {"data", "restore", {"new/", "previous/", "notes.txt"}, Twist::None, false},
    {"data",
     "restore",
     {
         "new/",
         "previous",
     },
     Twist::None,
     false},
    {"backup", "compact", {"QUILLDB.MDB", "QUILLDB.MDB.old"}, Twist::None, false},
    {"backup", "compact", {"archive.zip.a1b2c"}, Twist::None, false},
    {"backup", "compact", {"archive.zip.a1b2c3d"}, Twist::None, false},
    {"backup", "compact", {"QUILLDB.MDB/"}, Twist::None, false},
    {"backup", "download", {"archive.zip", "Backup_1.zip.sha256"}, Twist::None, false},
    {"tmp", "marrowdale-import", {"IMPORT.MDB", "other.MDB"}, Twist::None, false},
    {"data", "starter", {"QUILLDB.MDB", "QUILLDB.MDB.part"}, Twist::None, false},
    {"data", "restore", {"rebuilt", "previous/"}, Twist::None, false},
    {"pictures", "picture-import", {"pictures/", "BankNote7(1).jpg"}, Twist::None, false},
    {"pictures", "picture-import", {"pictures", "put.list.Qw3rTy"}, Twist::None, false},
    // The pictures of an import whose notes may be in: the open finishes them.
    {"pictures",
     "picture-import",
     {"pictures/", "pictures/BankNote7(1).jpg", "put.list"},
     Twist::None,
     false},
    // A swap's list or its end the start cannot read: nothing is moved,
    // nothing goes.
    {"data", "restore", {"new/", "previous/", "swap.list"}, Twist::None, false},
    {"data", "restore", {"new/", "previous/", "previous/QUILLDB.MDB", "swap.done"}, Twist::None, false},
    // A link or a special file on every sweep.
    {"data", "restore", {"new/", "@new/QUILLDB.MDB", "previous/"}, Twist::None, false},
    {"pictures", "restore", {"@new", "previous/"}, Twist::None, false},
    {"backup", "compact", {"@QUILLDB.MDB"}, Twist::None, false},
    {"backup", "download", {"@archive.zip"}, Twist::None, false},
    {"tmp", "marrowdale-import", {"@IMPORT.MDB"}, Twist::None, false},
    {"backup", "compact", {"|QUILLDB.MDB"}, Twist::None, false},
    {"data", "restore", {"new/", "previous/"}, Twist::RecordIsLink, false},
    {"backup", "compact", {"QUILLDB.MDB"}, Twist::RecordIsLink, false},
    {"backup", "download", {"archive.zip"}, Twist::RecordIsLink, false},
    {"tmp", "marrowdale-import", {"IMPORT.MDB"}, Twist::RecordIsLink, false},
    {"data", "restore", {"new/", "previous/"}, Twist::FolderIsLink, false},
    {"pictures", "restore", {"new/", "previous/"}, Twist::FolderIsLink, false},
    {"backup", "compact", {"QUILLDB.MDB"}, Twist::FolderIsLink, false},
    {"backup", "download", {"archive.zip"}, Twist::FolderIsLink, false},
    {"tmp", "marrowdale-import", {"IMPORT.MDB"}, Twist::FolderIsLink, false},
    // Copies and moves of the program's folders are the user's.
    {"data", "restore", {"new/", "previous/"}, Twist::Copied, false},
    {"backup", "compact", {"QUILLDB.MDB"}, Twist::Copied, false},
    {"backup", "compact", {"QUILLDB.MDB"}, Twist::Moved, false},
    // Made where no sweep of that kind looks, or in a folder beside one
    // whose name starts like it.
    {"backup", "restore", {"new/", "previous/"}, Twist::None, false},
    {"data", "compact", {"QUILLDB.MDB"}, Twist::None, false},
    {"tmp", "compact", {"QUILLDB.MDB"}, Twist::None, false},
    {"backup-old", "compact", {"QUILLDB.MDB"}, Twist::None, false},
    {"data2", "restore", {"new/", "previous/"}, Twist::None, false},
    {"tmp/sub", "marrowdale-import", {"IMPORT.MDB"}, Twist::None, false},
    {"backup", "picture-import", {"pictures/"}, Twist::None, false},
    {"data", "picture-import", {"pictures/"}, Twist::None, false},
    // Given to the user.
    {"data", "restore", {"new/", "new/QUILLDB.MDB", "previous/"}, Twist::Kept, false},
    {"backup", "compact", {"QUILLDB.MDB"}, Twist::Kept, false},
    // Another user's folder in the shared temporary folder.
    {"tmp", "marrowdale-import", {"IMPORT.MDB"}, Twist::OtherOwner, false},
};

// A work folder names only what its kind lists, so that what a killed run
// leaves is never a name the start does not know; a kind not in the list is
// never made.
TEST(WorkFolderNames, AWorkFolderNamesOnlyWhatTheSweepKnows)
{
    testsupport::ScopedTempHome home;
    ASSERT_TRUE(home.isValid());
    const struct
    {
        const char* kind;
        const char* name;
        bool named;
    } cases[] = {
        {"restore", "new", true},
        {"restore", "new/QUILLDB.MDB", true},
        {"restore", "rebuilt/QUILLDB.MDB", true},
        {"restore", "previous", true},
        {"restore", "swap.list", true},
        {"restore", "rebuilt.tmp", false},
        {"restore", "swap.list/x", false},
        {"compact", "QUILLDB.MDB", true},
        {"compact", "archive.zip", true},
        {"compact", "QUILLDB.MDB.old", false},
        {"compact", "QUILLDB.MDB/x", false},
        {"download", "archive.zip", true},
        {"download", "QUILLDB.MDB", false},
        {"marrowdale-import", "IMPORT.MDB", true},
        {"marrowdale-import", "REBUILT.MDB", true},
        {"marrowdale-import", "COPY.MDB", false},
        {"picture-import", "pictures/BankNote1(1).jpg", true},
        {"picture-import", "put.list", true},
        {"picture-import", "BankNote1(1).jpg", false},
        {"starter", "QUILLDB.MDB", true},
        {"starter", "QUILLDB.MDB.XXXXXX.part", false},
        {"marrowdale-output", "report.pdf", true},
        {"marrowdale-output", ".marrowdale-work", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        CWorkFolder folder(home.home(), QString::fromLatin1(c.kind));
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        EXPECT_EQ(path, c.named ? folder.path() + u'/' + QString::fromUtf8(c.name) : QString());
    }
    CWorkFolder unknown(home.home(), QStringLiteral("scratch"));
    EXPECT_FALSE(unknown.isValid());
    EXPECT_EQ(QDir(home.home()).entryList({QStringLiteral(".scratch-*")}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// The user's own files and folders, whatever their names look like: none goes.
const char* const kUserFiles[] = {
    "backup/Backup_2024-01-01.zip",
    "backup/Backup_2024-01-01.zip.sha256",
    "backup/Backup_2024-01-01.zip.md5sum",
    "backup/Backup_2024-01-01.zip.backup",
    "backup/Backup_12_14_2026_10_15_32 AM.zip.a1b2c3",
    "backup/.zip.k3j4h5",
    "backup/.zip.download",
    "backup/QUILLDB.MDB",
    "backup/QUILLDB.MDB.compacting",
    "backup/QUILLDB.MDB.compacting-journal",
    "backup/.compact-QwErTy/QUILLDB.MDB",
    "backup/.download-AbCdEf/archive.zip",
    "data/QUILLDB.MDB",
    "data/.restore-backup/QUILLDB.MDB",
    "data/.restore-backup/previous/QUILLDB.MDB",
    "data/.restore-Ab12Cd/new/QUILLDB.MDB",
    "data/.restore-Ab12Cd/.marrowdale-work",
    "pictures/BankNote1(1).jpg",
    "pictures/.restore-x9Y8z7/new/BankNote1(1).jpg",
    "tmp/<app>-AbCdEf/IMPORT.MDB",
    "tmp/.marrowdale-import-AbCdEf/IMPORT.MDB",
    "outside/kept.txt",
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
    static void WriteFile(const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(path.toUtf8());
    }
    // The record of a folder made by this process made as if the process
    // that made it had ended (no process ever has a pid past the kernel's
    // largest).
    static void EndMaker(const QString& folder)
    {
        QFile record(folder + u'/' + QLatin1String(workfolder::kRecordName));
        ASSERT_TRUE(record.open(QIODevice::ReadWrite));
        QByteArray text = record.readAll();
        const qsizetype at = text.indexOf("process=");
        ASSERT_GE(at, 0);
        text = text.left(at) + "process=4194305 1\n";
        ASSERT_TRUE(record.resize(0));
        ASSERT_EQ(record.write(text), text.size());
    }
    // Made as the program makes it; the object is kept, as a killed run
    // never got to remove the folder.
    void MakeWork(const WorkCase& c)
    {
        const bool elsewhere = c.twist == Twist::FolderIsLink;
        const QString parent = elsewhere ? At("outside") : At(c.folder);
        ASSERT_TRUE(QDir().mkpath(parent));
        m_work.push_back(std::make_unique<CWorkFolder>(parent, QString::fromLatin1(c.kind)));
        ASSERT_TRUE(m_work.back()->isValid());
        QString path = m_work.back()->path();
        ASSERT_NO_FATAL_FAILURE(EndMaker(path));
        for (const char* file : c.files) {
            QString name = QString::fromUtf8(file);
            if (name.startsWith(u'@')) {
                ASSERT_TRUE(QFile::link(At("outside/kept.txt"), path + u'/' + name.mid(1)));
            } else if (name.startsWith(u'|')) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path + u'/' + name.mid(1)).constData(), 0600), 0);
            } else if (name.endsWith(u'/')) {
                ASSERT_TRUE(QDir().mkpath(path + u'/' + name));
            } else {
                WriteFile(path + u'/' + name);
            }
        }
        const QString record = path + u'/' + QLatin1String(workfolder::kRecordName);
        switch (c.twist) {
        case Twist::None:
            break;
        case Twist::Kept:
            m_work.back()->Keep();
            break;
        case Twist::RecordIsLink:
            ASSERT_TRUE(
                QFile::rename(record, At("outside") + QStringLiteral("/record%1").arg(m_work.size())));
            ASSERT_TRUE(QFile::link(At("outside") + QStringLiteral("/record%1").arg(m_work.size()), record));
            break;
        case Twist::Copied: {
            const QString copy = path.left(path.size() - 6) + QStringLiteral("CopyOf");
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), path, copy}), 0);
            m_work.back()->Keep(); // the original goes away as the program would have removed it
            ASSERT_TRUE(QDir(path).removeRecursively());
            path = copy;
            break;
        }
        case Twist::Moved: {
            ASSERT_TRUE(QDir().mkpath(At("backup2")));
            const QString moved = At("backup2") + u'/' + QFileInfo(path).fileName();
            ASSERT_TRUE(QDir().rename(path, moved));
            path = moved;
            break;
        }
        case Twist::FolderIsLink: {
            const QString link = At(c.folder) + u'/' + QFileInfo(path).fileName();
            ASSERT_TRUE(QDir().mkpath(At(c.folder)));
            ASSERT_TRUE(QFile::link(path, link));
            path = link;
            break;
        }
        case Twist::OtherOwner: {
            // Another user's: only root can give it away.
            const QByteArray p = QFile::encodeName(path);
            ASSERT_EQ(::chown(p.constData(), 65534, 65534), 0);
            ASSERT_EQ(::chown(QFile::encodeName(record).constData(), 65534, 65534), 0);
            break;
        }
        }
        m_paths.push_back(path);
    }

    void SetUp() override
    {
        TempHome::SetUp();
        m_root = home().home() + QStringLiteral("/work");
        for (const char* file : kUserFiles)
            WriteFile(At(file));
        for (const WorkCase& c : kWorkCases) {
            if (c.twist == Twist::OtherOwner && ::geteuid() != 0)
                continue;
            MakeWork(c);
            m_removed.push_back(c.removed);
        }
        m_folders.dataFolders = {At("data")};
        m_folders.pictureFolders = {At("pictures")};
        m_folders.backupFolders = {At("backup"), At("backup2")};
        m_folders.tempFolder = At("tmp");
        m_lockPath = home().home() + QStringLiteral("/lock/running.lock");
        m_before = Files();
    }

    // Every entry below the root (files, folders, links, FIFOs), links not followed.
    QStringList Files() const
    {
        QStringList files;
        QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    // The work folders a sweep must remove.
    QStringList Removable() const
    {
        QStringList paths;
        for (size_t i = 0; i < m_paths.size(); ++i) {
            if (m_removed[i])
                paths << m_paths[i];
        }
        paths.sort();
        return paths;
    }
    QStringList Expected(bool cleaned) const
    {
        if (!cleaned)
            return m_before;
        const QStringList gone = Removable();
        QStringList files;
        for (const QString& file : m_before) {
            const bool below = std::any_of(gone.begin(), gone.end(), [&](const QString& folder) {
                return file == folder || file.startsWith(folder + u'/');
            });
            if (!below)
                files << file;
        }
        return files;
    }

    QString m_root;
    QString m_lockPath;
    WorkFileFolders m_folders;
    std::vector<std::unique_ptr<CWorkFolder>> m_work;
    std::vector<QString> m_paths;
    std::vector<bool> m_removed;
    QStringList m_before;
};

TEST_F(StaleWorkFilesTest, AStartAloneRemovesTheProgramsOwnLeftoversOnly)
{
    ASSERT_EQ(Files(), Expected(false));
    CInstanceLock lock(m_lockPath);
    QStringList removed = RemoveStaleWorkFiles(lock, m_folders);
    removed.sort();
    EXPECT_EQ(removed, Removable());
    EXPECT_EQ(Files(), Expected(true));
    for (const char* file : kUserFiles)
        EXPECT_TRUE(QFileInfo::exists(At(file))) << file;
    for (size_t i = 0; i < m_paths.size(); ++i)
        EXPECT_EQ(QFileInfo(m_paths[i]).exists() || QFileInfo(m_paths[i]).isSymLink(), !m_removed[i])
            << m_paths[i].toStdString() << " (case " << i << ")";
}

// A writer killed while it wrote a picture (kill -9) leaves its new file
// beside the picture, noted in the register: a start alone removes that
// very file and its note. The collector's own copies in the pictures
// folder stay whatever their names, and so do the killed writer's file once
// the collector moved it to keep it, a file the collector put in its place,
// and the new file of a writer still running.
TEST_F(StaleWorkFilesTest, AKilledWritersNewFileGoesAndTheCollectorsCopiesStay)
{
    // As the notes name it.
    const QString pictures = QFileInfo(At("pictures")).canonicalFilePath() + u'/';
    ASSERT_NE(pictures, QStringLiteral("/"));
    const QString notes = At("staging");
    m_folders.stagingRegister = notes;
    const char* const copies[] = {
        "BankNote7(1).jpg.backup",   "BankNote2(1).jpg.signed",     "Dealer3(1).jpg.before",
        "BankNote181(2).jpg.Ab12Cd", "sub/BankNote5(1).jpg.Qw3rTy",
    };
    for (const char* copy : copies) {
        ASSERT_NO_FATAL_FAILURE(WriteFile(pictures + QString::fromLatin1(copy)));
        QFile f(pictures + QString::fromLatin1(copy));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    // The new file of a picture whose writer is killed mid-write.
    const auto killedWriter = [&](const QString& picture) -> QString {
        const auto before = QDir(pictures).entryList(QDir::Files);
        EXPECT_TRUE(testsupport::RunKilledAtHook([&] {
            wholefile::SetRegisterFolder(notes);
            CWholeFile file(pictures + picture);
            if (!file.Open() || !file.Write(QByteArray(5000, 'p')))
                throw std::runtime_error("the picture could not be begun");
            testsupport::KillThisProcess();
        }));
        QStringList made = QDir(pictures).entryList(QDir::Files);
        for (const QString& name : before)
            made.removeAll(name);
        EXPECT_EQ(made.size(), 1) << made.join(u' ').toStdString();
        return made.isEmpty() ? QString() : pictures + made.first();
    };
    const QString killed = killedWriter(QStringLiteral("BankNote9(1).jpg"));
    ASSERT_FALSE(killed.isEmpty());
    ASSERT_TRUE(QFileInfo(killed).fileName().startsWith(QLatin1String("BankNote9(1).jpg.")));
    const QString moved = killedWriter(QStringLiteral("BankNote10(1).jpg"));
    ASSERT_FALSE(moved.isEmpty());
    ASSERT_TRUE(QFile::rename(moved, pictures + QStringLiteral("rescued.jpg")));
    const QString replaced = killedWriter(QStringLiteral("BankNote11(1).jpg"));
    ASSERT_FALSE(replaced.isEmpty());
    ASSERT_NO_FATAL_FAILURE(WriteFile(pictures + QStringLiteral("mine.tmp")));
    ASSERT_TRUE(::rename(QFile::encodeName(pictures + QStringLiteral("mine.tmp")).constData(),
                         QFile::encodeName(replaced).constData()) == 0);
    ASSERT_EQ(QDir(notes).entryList(QDir::Files).size(), 3);
    // This process writes a picture meanwhile.
    struct Unset
    {
        ~Unset() { wholefile::SetRegisterFolder(QString()); }
    } unset;
    wholefile::SetRegisterFolder(notes);
    CWholeFile running(pictures + QStringLiteral("BankNote12(1).jpg"));
    ASSERT_TRUE(running.Open());
    const QStringList runningNote = QDir(notes).entryList(QDir::Files);
    ASSERT_EQ(runningNote.size(), 4);

    CInstanceLock lock(m_lockPath);
    const QStringList removed = RemoveStaleWorkFiles(lock, m_folders);
    EXPECT_TRUE(removed.contains(killed)) << removed.join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    for (const char* copy : copies)
        EXPECT_TRUE(QFileInfo::exists(pictures + QString::fromLatin1(copy))) << copy;
    EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral("rescued.jpg")));
    QFile mine(replaced);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), (pictures + QStringLiteral("mine.tmp")).toUtf8());
    // Only the running writer's note is left; its file stands.
    QStringList left = QDir(notes).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    EXPECT_TRUE(runningNote.contains(left.value(0)));
    EXPECT_EQ(QDir(pictures).entryList({QStringLiteral("BankNote12(1).jpg.*")}, QDir::Files).size(), 1);
    QStringList picturesRemoved;
    for (const QString& path : removed) {
        if (path.startsWith(pictures) && !QFileInfo(path).fileName().startsWith(u'.'))
            picturesRemoved << path;
    }
    EXPECT_EQ(picturesRemoved, QStringList{killed});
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

// A work folder below which some process has a file open is still being used.
TEST_F(StaleWorkFilesTest, WorkFilesSomeProcessHasOpenStay)
{
    std::vector<std::unique_ptr<QFile>> open;
    QStringList held;
    for (const auto& [parent, kind, name] :
         {std::tuple{"tmp", "marrowdale-import", "IMPORT.MDB"},
          std::tuple{"backup", "compact", "QUILLDB.MDB"}, std::tuple{"data", "restore", "new/QUILLDB.MDB"}}) {
        m_work.push_back(std::make_unique<CWorkFolder>(At(parent), QString::fromLatin1(kind)));
        held << m_work.back()->path();
        ASSERT_NO_FATAL_FAILURE(EndMaker(m_work.back()->path()));
        const QString path = m_work.back()->filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (QString::fromLatin1(kind) == QLatin1String("restore")) {
            ASSERT_TRUE(QDir().mkpath(m_work.back()->filePath(QStringLiteral("previous"))));
        }
        open.push_back(std::make_unique<QFile>(path));
        ASSERT_TRUE(open.back()->open(QIODevice::WriteOnly));
    }
    QStringList kept = Expected(true);
    for (const QString& file : Files()) {
        if (!m_before.contains(file))
            kept << file;
    }
    kept.sort();
    CInstanceLock lock(m_lockPath);
    RemoveStaleWorkFiles(lock, m_folders);
    EXPECT_EQ(Files(), kept);
    for (const QString& path : held)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    open.clear();
    lock.Release();
    CInstanceLock next(m_lockPath);
    RemoveStaleWorkFiles(next, m_folders);
    for (const QString& path : held)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(Files(), Expected(true));
}

// A folder another running program made is its work in progress, even with
// nothing open in it yet (an import's copy between its making and its
// opening): no start of another instance sweeps it.
TEST_F(StaleWorkFilesTest, AFolderOfAProgramStillRunningStays)
{
    QStringList running;
    for (const auto& [parent, kind] :
         {std::pair{"tmp", "marrowdale-import"}, std::pair{"backup", "compact"}}) {
        m_work.push_back(std::make_unique<CWorkFolder>(At(parent), QString::fromLatin1(kind)));
        ASSERT_TRUE(m_work.back()->isValid());
        running << m_work.back()->path();
    }
    CInstanceLock lock(m_lockPath);
    RemoveStaleWorkFiles(lock, m_folders);
    for (const QString& path : running)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    QStringList others;
    for (const QString& file : Files()) {
        if (std::none_of(running.begin(), running.end(), [&](const QString& folder) {
                return file == folder || file.startsWith(folder + u'/');
            }))
            others << file;
    }
    EXPECT_EQ(others, Expected(true));
    // Once its maker has gone, the next start removes it.
    for (const QString& path : running)
        ASSERT_NO_FATAL_FAILURE(EndMaker(path));
    lock.Release();
    CInstanceLock next(m_lockPath);
    RemoveStaleWorkFiles(next, m_folders);
    for (const QString& path : running)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(Files(), Expected(true));
}

// The work folder moved aside and a link to a folder of the user's put in
// its place, or one of its folders swapped so, between the check and the
// removal: the removal never follows the link, and the user's files stay.
TEST_F(StaleWorkFilesTest, ARemovalNeverFollowsALinkSwappedIn)
{
    enum class Swap { None, BeforeRemove, FolderAtTheHook, SubfolderAtTheHook };
    const struct
    {
        Swap swap;
        bool removed;
    } cases[] = {
        {Swap::None, true},
        {Swap::BeforeRemove, false},
        {Swap::FolderAtTheHook, false},
        // The link itself goes, as everything else in the folder.
        {Swap::SubfolderAtTheHook, true},
    };
    const char* const userFiles[] = {"a.txt", "sub/b.txt", "new/c.txt"};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index);
        const QString user = At("user") + QString::number(index);
        for (const char* file : userFiles)
            ASSERT_NO_FATAL_FAILURE(WriteFile(user + u'/' + QLatin1String(file)));
        m_work.push_back(std::make_unique<CWorkFolder>(At("backup"), QStringLiteral("compact")));
        ASSERT_TRUE(m_work.back()->isValid());
        const QString path = m_work.back()->path();
        ASSERT_NO_FATAL_FAILURE(WriteFile(path + QStringLiteral("/QUILLDB.MDB")));
        ASSERT_NO_FATAL_FAILURE(WriteFile(path + QStringLiteral("/new/QUILLDB.MDB")));
        const QString aside = At("aside") + QString::number(index++);
        ASSERT_TRUE(QDir().mkpath(aside));
        const auto swap = [&](const QString& swapped) {
            ASSERT_TRUE(QDir().rename(swapped, aside + QStringLiteral("/moved")));
            ASSERT_TRUE(QFile::link(user, swapped));
        };
        if (c.swap == Swap::BeforeRemove) {
            ASSERT_NO_FATAL_FAILURE(swap(path));
        }
        workfolder::SetRemovalHookForTests([&] {
            if (c.swap == Swap::FolderAtTheHook) {
                swap(path);
            } else if (c.swap == Swap::SubfolderAtTheHook) {
                swap(path + QStringLiteral("/new"));
            }
        });
        const bool removed = workfolder::Remove(path);
        workfolder::SetRemovalHookForTests({});
        EXPECT_EQ(removed, c.removed);
        for (const char* file : userFiles) {
            QFile f(user + u'/' + QLatin1String(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
            EXPECT_EQ(f.readAll(), f.fileName().toUtf8()) << file;
        }
        EXPECT_EQ(QFileInfo(path).isSymLink() || QFileInfo::exists(path), !c.removed);
    }
}

// Work folders made where no sweep looks (a report's output staged beside
// the file the user chose) are found through the notes of their places;
// a start removes those whose makers have ended and hold nothing but
// plain files, and drops the notes of places where nothing is left.
TEST_F(StaleWorkFilesTest, StagedOutputsAreFoundThroughTheirNotes)
{
    const QString staging = At("staging");
    const QString kind = QStringLiteral("marrowdale-output");
    // A note's or a record's process line made as if its process had ended.
    const auto endNote = [](const QString& note) {
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        const qsizetype at = text.indexOf("process=");
        ASSERT_GE(at, 0);
        text = text.left(at) + "process=4194305 1\n";
        ASSERT_TRUE(f.resize(0));
        ASSERT_EQ(f.write(text), text.size());
    };
    const struct
    {
        const char* folder;
        const char* content; // "name" a file, "@name" a link to a file outside, "" nothing
        bool ended;          // its maker has ended
        bool folderRemoved;
        bool noteRemoved;
    } cases[] = {
        {"reports1", "report.pdf", true, true, true},
        {"reports2", "report_2.png", true, true, true},
        {"reports3", "", true, true, true},
        {"reports4", "report.pdf", false, false, false}, // the report still runs
        {"reports5", "@report.pdf", true, false, false}, // a link in it: not the program's
    };
    std::vector<QString> notes;
    std::vector<QString> folders;
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir().mkpath(At(c.folder)));
        m_work.push_back(std::make_unique<CWorkFolder>(At(c.folder), kind, staging));
        ASSERT_TRUE(m_work.back()->isValid());
        const QString path = m_work.back()->path();
        const QString content = QLatin1String(c.content);
        if (content.startsWith(u'@')) {
            ASSERT_TRUE(QFile::link(At("outside/kept.txt"), path + u'/' + content.mid(1)));
        } else if (!content.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(WriteFile(path + u'/' + content));
        }
        const QStringList now = QDir(staging).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(now.size(), int(notes.size() + 1));
        for (const QString& name : now) {
            if (std::find(notes.begin(), notes.end(), QDir(staging).filePath(name)) == notes.end())
                notes.push_back(QDir(staging).filePath(name));
        }
        if (c.ended) {
            ASSERT_NO_FATAL_FAILURE(EndMaker(path));
            ASSERT_NO_FATAL_FAILURE(endNote(notes.back()));
        }
        folders.push_back(path);
    }
    // A note of a place where the run was killed before its folder was made,
    // the user's folder of a like name beside the staged ones, and a file
    // of the register that is no note.
    ASSERT_TRUE(QFile::copy(notes.front(), staging + QStringLiteral("/place-Nofold")));
    {
        QFile f(staging + QStringLiteral("/place-Nofold"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        text.replace(QFile::encodeName(QFileInfo(At("reports1")).canonicalFilePath()),
                     QFile::encodeName(QFileInfo(At("outside")).canonicalFilePath()));
        ASSERT_TRUE(f.resize(0));
        ASSERT_EQ(f.write(text), text.size());
    }
    ASSERT_NO_FATAL_FAILURE(WriteFile(At("reports1/.marrowdale-output-AbCdEf/report.pdf")));
    ASSERT_NO_FATAL_FAILURE(WriteFile(staging + QStringLiteral("/notes.txt")));

    m_folders.stagingRegister = staging;
    CInstanceLock lock(m_lockPath);
    QStringList removed = RemoveStaleWorkFiles(lock, m_folders);
    lock.Release();
    QStringList expected = Removable();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].folder);
        EXPECT_EQ(QFileInfo::exists(folders[i]), !cases[i].folderRemoved);
        EXPECT_EQ(QFileInfo::exists(notes[i]), !cases[i].noteRemoved);
        if (cases[i].folderRemoved)
            expected << folders[i];
    }
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    EXPECT_FALSE(QFileInfo::exists(staging + QStringLiteral("/place-Nofold")));
    EXPECT_TRUE(QFileInfo::exists(At("reports1/.marrowdale-output-AbCdEf/report.pdf")));
    EXPECT_TRUE(QFileInfo::exists(staging + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(At("outside/kept.txt")));
}

} // namespace
