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
#include "support/testdb.h"
#include "support/testsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using testsupport::Holder;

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
// program makes a new one and holds that. When this program lets its own
// go, the second program's file stays, and a third program is still
// refused.
TEST_F(WriterLockTest, AProgramWhoseLockFileWasDeletedLeavesTheNextOnesLock)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    const QString lockPath = CWriterLock::LockPathOf(path);
    CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
    std::unique_ptr<CWriterLock> first = CWriterLock::Take(path, &outcome);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QFile::remove(lockPath));

    Holder second(path);
    ASSERT_TRUE(second.Held());
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    const QByteArray secondsFile = [&] {
        QFile f(lockPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(secondsFile.trimmed().toLongLong(), qint64(second.Pid()));

    first.reset();
    EXPECT_TRUE(QFileInfo::exists(lockPath)) << "the second program's lock file was removed";
    qint64 holder = 0;
    outcome = CWriterLock::Outcome::Held;
    EXPECT_EQ(CWriterLock::Take(path, &outcome, &holder), nullptr) << "a third program took the file";
    EXPECT_EQ(outcome, CWriterLock::Outcome::HeldElsewhere);
    EXPECT_EQ(holder, qint64(second.Pid()));
    Holder third(path);
    EXPECT_FALSE(third.Held());
}

} // namespace
