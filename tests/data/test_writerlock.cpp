// One program at a time writes a collection file: a second program on the
// same file is refused with a message naming it (and the holder's process),
// and a program killed while it held the file does not block the next one.
// The other program is a child process that holds the lock as the program
// does; it is killed with SIGKILL, as a crash or the system would.
#include "data/file/collectionfile.h"
#include "data/file/writerlock.h"
#include "platform/dao/daodatabase.h"
#include "support/fixtures.h"
#include "support/lockholder.h"
#include "support/nolockfile.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Holder;

// An account of no rights of its own, as a second user sharing a folder.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t ModeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class WriterLockTest : public testsupport::PromptedSessionTest
{
};

TEST_F(WriterLockTest, ASecondProgramIsRefusedAndAKilledHolderBlocksNoOne)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    Holder other(path);
    ASSERT_TRUE(other.Held());

    CWriterLock::Outcome outcome = CWriterLock::Outcome::Held;
    qint64 holder = 0;
    EXPECT_EQ(CWriterLock::Take(path, &outcome, &holder), nullptr);
    EXPECT_EQ(outcome, CWriterLock::Outcome::HeldElsewhere);
    EXPECT_EQ(holder, qint64(other.Pid()));

    // The program's own open says so and leaves the file alone.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
    EXPECT_FALSE(App().File().OpenDatabase(true));
    EXPECT_TRUE(App().File().OpenRefusedAsHeldElsewhere());
    EXPECT_FALSE(IsOpen());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0],
              QStringLiteral("%1 is open in another Marrowdale program (process %2). A collection file is "
                             "written by one program at a time, so it was not opened here; close it in the "
                             "other program first, or choose another file.")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(other.Pid()));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }

    // Killed: the kernel let its lock go; the next start opens the file and
    // holds it in turn.
    other.Kill();
    EXPECT_TRUE(App().File().OpenDatabase(true));
    EXPECT_FALSE(App().File().OpenRefusedAsHeldElsewhere());
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(App().File().HoldsWriterLockOf(path));
    Holder third(path);
    EXPECT_FALSE(third.Held());
    third.Kill();

    // Closed for good, the file is free again.
    App().File().CloseDatabase(true);
    Holder fourth(path);
    EXPECT_TRUE(fourth.Held());
}

// The lock is of the file, whatever name it is reached by.
TEST_F(WriterLockTest, EveryNameOfOneFileMeetsOneLock)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString linkedFolder = home().home() + QStringLiteral("/LinkedData");
    ASSERT_TRUE(QFile::link(QFileInfo(path).absolutePath(), linkedFolder));
    const QString linkedFile = home().home() + QStringLiteral("/QUILLDB-link.MDB");
    ASSERT_TRUE(QFile::link(path, linkedFile));

    for (const QString& name : {linkedFolder + QStringLiteral("/QUILLDB.MDB"), linkedFile}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(CWriterLock::LockPathOf(name), CWriterLock::LockPathOf(path));
        Holder other(name);
        ASSERT_TRUE(other.Held());
        CWriterLock::Outcome outcome = CWriterLock::Outcome::Held;
        EXPECT_EQ(CWriterLock::Take(path, &outcome), nullptr);
        EXPECT_EQ(outcome, CWriterLock::Outcome::HeldElsewhere);
    }
}

// A second name of the file (a hard link, here in another folder) meets the
// lock of the first, through the program's own open too.
TEST_F(WriterLockTest, AHardLinkOfTheFileMeetsItsLock)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString otherFolder = home().home() + QStringLiteral("/Shared");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const QString second = otherFolder + QStringLiteral("/QUILLDB.MDB");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    {
        Holder other(second);
        ASSERT_TRUE(other.Held());
        CWriterLock::Outcome outcome = CWriterLock::Outcome::Held;
        EXPECT_EQ(CWriterLock::Take(path, &outcome), nullptr);
        EXPECT_EQ(outcome, CWriterLock::Outcome::HeldElsewhere);

        const QByteArray before = Bytes(path);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
        EXPECT_FALSE(App().File().OpenDatabase(true));
        EXPECT_TRUE(App().File().OpenRefusedAsHeldElsewhere());
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Bytes(path), before);
    }
    // Once that program is gone, this one holds the file by either name.
    ASSERT_TRUE(App().File().OpenDatabase(true));
    Holder third(second);
    EXPECT_EQ(third.Answer(), 'E');
}

// The lock file goes with the program that made it, and only then.
TEST_F(WriterLockTest, OnlyTheLockFileTheProgramMadeIsRemoved)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString lockPath = CWriterLock::LockPathOf(path);
    CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
    {
        const std::unique_ptr<CWriterLock> lock = CWriterLock::Take(path, &outcome);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(QFileInfo::exists(lockPath));
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath));

    // One left by a killed program stays after the next one is done with it.
    {
        Holder killed(path);
        ASSERT_TRUE(killed.Held());
    }
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    {
        const std::unique_ptr<CWriterLock> lock = CWriterLock::Take(path, &outcome);
        ASSERT_NE(lock, nullptr);
    }
    EXPECT_TRUE(QFileInfo::exists(lockPath));
}

// The lock file deleted by hand while this program holds it: a second
// program is still refused (the lock on the collection file itself holds),
// and the lock file it tried leaves nothing behind. A file another program
// then puts at the lock path stays when this program lets its lock go: a
// program removes only the lock file it made. The next program takes the
// file.
TEST_F(WriterLockTest, AProgramWhoseLockFileWasDeletedLeavesTheNextOnesLock)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString lockPath = CWriterLock::LockPathOf(path);
    CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
    std::unique_ptr<CWriterLock> first = CWriterLock::Take(path, &outcome);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QFile::remove(lockPath));

    {
        Holder second(path);
        EXPECT_FALSE(second.Held()) << "a second program took a file this program writes";
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath)) << "the refused program left its lock file";

    const QByteArray othersFile("4242\n");
    {
        QFile other(lockPath);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        ASSERT_EQ(other.write(othersFile), othersFile.size());
    }
    first.reset();
    ASSERT_TRUE(QFileInfo::exists(lockPath)) << "another program's lock file was removed";
    QFile kept(lockPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), othersFile);
    kept.close();

    Holder next(path);
    EXPECT_TRUE(next.Held());
}

} // namespace

namespace {

// Two accounts share a data folder (1777, as a shared temporary folder is,
// or one their group writes): the lock file one made is taken by the other
// through a read descriptor, in both orders.
TEST_F(WriterLockTest, AnotherAccountsProgramMeetsTheSameLock)
{
    ASSERT_EQ(::geteuid(), 0u) << "the test takes another account";
    QTemporaryDir shared(QStringLiteral("/tmp/md-shared-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString path = testsupport::MakeTestDatabase(shared.path(), false);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const QString lockPath = CWriterLock::LockPathOf(path);
    App().Settings().UseDataDirectory(shared.path());

    // This program holds the file: the other account's program is refused.
    ASSERT_TRUE(App().File().OpenDatabase(true));
    ASSERT_TRUE(App().File().HoldsWriterLockOf(path));
    // Made with the write right the folder gives its group.
    EXPECT_EQ(ModeOf(lockPath), mode_t(0664));
    {
        Holder other(path, kOtherUser, kOtherGroup);
        EXPECT_EQ(other.Answer(), 'E');
    }
    App().File().CloseDatabase(true);

    // A killed program of this account left its lock file (and its pid);
    // the other account's program takes the lock all the same, and this
    // program is then refused without naming the dead process.
    pid_t killedPid = 0;
    {
        Holder killed(path);
        ASSERT_TRUE(killed.Held());
        killedPid = killed.Pid();
    }
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    Holder other(path, kOtherUser, kOtherGroup);
    ASSERT_EQ(other.Answer(), 'H');
    EXPECT_EQ(Bytes(lockPath).trimmed(), QByteArray::number(killedPid));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("is open in another Marrowdale program"));
    const QByteArray before = Bytes(path);
    EXPECT_FALSE(App().File().OpenDatabase(true));
    EXPECT_TRUE(App().File().OpenRefusedAsHeldElsewhere());
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Bytes(path), before);
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0],
              QStringLiteral("%1 is open in another Marrowdale program. A collection file is written by one "
                             "program at a time, so it was not opened here; close it in the other program "
                             "first, or choose another file.")
                  .arg(QDir::toNativeSeparators(path)));
}

// A lock path that is no lock file of the program's, or a file system that
// takes no locks: the file opens only when the user agrees, told why; a file
// another name leads to is never written.
TEST_F(WriterLockTest, AFileThatCannotBeLockedOpensOnlyWhenTheUserAgrees)
{
    enum class Kind { Folder, SymbolicLink, HardLink, NoLocks };
    const struct
    {
        const char* name;
        Kind kind;
        const char* reason; // %1: the lock path
    } kCases[] = {
        {"a folder", Kind::Folder, "the lock file %1 is a folder"},
        {"a symbolic link", Kind::SymbolicLink, "the lock file %1 is a symbolic link"},
        {"a hard link", Kind::HardLink,
         "the lock file %1 is another name (a hard link) of a file that is not a lock file"},
        {"a file system without locks", Kind::NoLocks,
         "the file system of %1 does not lock files (No locks available)"},
    };
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString lockPath = CWriterLock::LockPathOf(path);
    // A file of the user's that a crafted lock path leads to.
    const QString precious = home().home() + QStringLiteral("/notes.txt");
    {
        QFile f(precious);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own words\n");
    }
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testsupport::NoLockFile> noLocks;
        switch (c.kind) {
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(lockPath));
            break;
        case Kind::SymbolicLink:
            ASSERT_TRUE(QFile::link(precious, lockPath));
            break;
        case Kind::HardLink:
            ASSERT_EQ(
                ::link(QFile::encodeName(precious).constData(), QFile::encodeName(lockPath).constData()), 0);
            break;
        case Kind::NoLocks: {
            {
                QFile f(lockPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            noLocks = std::make_unique<testsupport::NoLockFile>(lockPath);
            if (!noLocks->isValid())
                GTEST_SKIP() << "no FUSE mount here";
            break;
        }
        }
        const QString question =
            QStringLiteral("%1 cannot be locked against other Marrowdale programs: %2. A collection file is "
                           "written by one program at a time; without the lock, another program that opens "
                           "it too hands out the same numbers and writes over this one's changes.\n\nOpen "
                           "it unlocked all the same? Answer Yes only when no other Marrowdale program uses "
                           "it.")
                .arg(QDir::toNativeSeparators(path),
                     QString::fromLatin1(c.reason).arg(QDir::toNativeSeparators(lockPath)));
        const QByteArray before = Bytes(path);
        const qsizetype seen = MessageTexts().size();

        // No: refused, nothing written.
        m_prompts.AnswerMessage(IDNO, QStringLiteral("cannot be locked"));
        EXPECT_FALSE(App().File().OpenDatabase(true));
        EXPECT_TRUE(App().File().OpenRefusedAsHeldElsewhere());
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(MessageTexts().value(seen), question);
        EXPECT_EQ(Bytes(path), before);
        if (noLocks) {
            EXPECT_GT(noLocks->RefusedLocks(), 0);
        }

        // Yes: opened, unlocked.
        m_prompts.AnswerMessage(IDYES, QStringLiteral("cannot be locked"));
        EXPECT_TRUE(App().File().OpenDatabase(true));
        EXPECT_TRUE(IsOpen());
        EXPECT_FALSE(App().File().HoldsWriterLockOf(path));
        EXPECT_EQ(MessageTexts().size(), seen + 2);
        App().File().CloseDatabase(true);

        EXPECT_EQ(Bytes(precious), QByteArray("the user's own words\n"));
        noLocks.reset();
        if (c.kind == Kind::Folder)
            ASSERT_TRUE(QDir().rmdir(lockPath));
        else
            ASSERT_TRUE(QFile::remove(lockPath));
    }
}

} // namespace
