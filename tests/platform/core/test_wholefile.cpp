// A file written whole replaces its target only when every byte reached the
// disk: a small file whose write fails on a full disk or past a file-size
// limit leaves the old file as it was, no new file beside it, and says why.
#include "platform/core/wholefile.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes cycle through 61 values from the seed; for seed 'a', byte 61 is 'a' again. The old and new
// files differ in seed and length, so a mixed or cut file fails the comparisons.
QByteArray Pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 61);
    return bytes;
}

QByteArray ReadBack(const QString& path)
{
    QFile f(path);
    // A file that cannot be read gives a marker that matches no pattern.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList Names(const QString& folder)
{
    // Hidden files are included, so a dot-named new file beside the target is counted. Sorting by
    // name makes two listings comparable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString Cause(int error)
{
    // The system's own words for an errno value, the form the reasons are expected in.
    return QString::fromLocal8Bit(std::strerror(error));
}

// The old file of 17 KB and the new one of 3,000 bytes: the new one is held
// in any write buffer until the file is closed.
const QByteArray kOld = Pattern(17 * 1024, 'a');
const QByteArray kNew = Pattern(3000, 'A');

enum class Fault { FileSizeLimit, FullDisk };

struct FaultCase
{
    const char* name;
    Fault fault;
    // The errno whose words the reason must match for this fault.
    int cause;
};

class WholeFileFault : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(WholeFileFault, ASmallFileThatCannotBeWrittenLeavesTheOldOneWhole)
{
    const FaultCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A small file system of 64 KB for the full-disk case. The file-size-limit case uses an
    // ordinary temporary folder instead.
    testsupport::SmallDisk disk(64 * 1024);
    const QString folder = c.fault == Fault::FullDisk ? disk.path() : dir.path();
    // Mounting may need rights the run lacks. Then only the full-disk case is skipped.
    if (c.fault == Fault::FullDisk && !disk.isValid())
        GTEST_SKIP() << "no right to mount a small file system";
    const QString path = QDir(folder).filePath(QStringLiteral("Headers.TND"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old 17 KB file fits on the 64 KB disk, which is filled only afterwards, so only the
        // new file lacks room.
        ASSERT_EQ(old.write(kOld), kOld.size());
    }
    if (c.fault == Fault::FullDisk) {
        ASSERT_TRUE(disk.Fill());
    }
    // The folder's names before the write. After each failed write it must hold exactly these.
    const QStringList before = Names(folder);

    const struct
    {
        const char* how;
        // Two writers: wholefile::Write in one call, and CWholeFile fed 30 writes of 100 bytes
        // whose results are ignored, so Commit alone must find that the data did not all reach the
        // disk.
        std::function<bool(QString*)> write;
    } kWriters[] = {
        {"in one piece", [&](QString* reason) { return wholefile::Write(path, kNew, reason); }},
        {"through its device, results not looked at",
         [&](QString* reason) {
             CWholeFile file(path);
             if (!file.Open(reason))
                 return false;
             for (qsizetype at = 0; at < kNew.size(); at += 100)
                 file.Device()->write(kNew.mid(at, 100));
             return file.Commit(reason);
         }},
    };
    for (const auto& writer : kWriters) {
        SCOPED_TRACE(writer.how);
        QString reason;
        bool written = true;
        if (c.fault == Fault::FileSizeLimit) {
            // 1000 bytes is below the 3000 new bytes and above nothing else in the test. The limit
            // lasts only for the write, so the read below is not held back by it.
            testsupport::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.IsSet());
            written = writer.write(&reason);
        } else {
            written = writer.write(&reason);
        }
        EXPECT_FALSE(written);
        // Compared as std::string so that a mismatch prints both texts.
        EXPECT_EQ(reason.toStdString(), Cause(c.cause).toStdString());
        const QByteArray left = ReadBack(path);
        EXPECT_EQ(left.size(), kOld.size());
        EXPECT_TRUE(left == kOld) << "the old file was replaced";
        EXPECT_EQ(Names(folder), before) << "a new file was left behind";
    }
}

// Each instance is named after its case. EFBIG is the errno for writing past the file-size limit,
// and ENOSPC is the errno for no space left.
INSTANTIATE_TEST_SUITE_P(Faults, WholeFileFault,
                         ::testing::Values(FaultCase{"file_size_limit", Fault::FileSizeLimit, EFBIG},
                                           FaultCase{"full_disk", Fault::FullDisk, ENOSPC}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, AWholeWriteReplacesTheFileAndKeepsItsRights)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PrintFont.TND"));
    ASSERT_TRUE(wholefile::Write(path, kOld));
    // Owner read and write only, so the check can show these rights carried over to the replacing
    // file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QString reason = QStringLiteral("not cleared");
    EXPECT_TRUE(wholefile::Write(path, kNew, &reason));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(ReadBack(path), kNew);
    // Qt also reports the User flags when the current user owns the file, so these four flags mean
    // the owner-only rights stayed.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Only the target remains; no new file stays beside it.
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("PrintFont.TND")});
}

TEST(WholeFile, ALinkedFileIsReplacedAndTheLinkStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.TND"));
    const QString link = dir.filePath(QStringLiteral("link.TND"));
    ASSERT_TRUE(wholefile::Write(real, kOld));
    ASSERT_TRUE(QFile::link(real, link));
    // Writing through the link replaces the file it points at, while the link itself stays a link.
    ASSERT_TRUE(wholefile::Write(link, kNew));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBack(real), kNew);
}

TEST(WholeFile, ADiscardedOrUncommittedFileLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("swap.list"));
    ASSERT_TRUE(wholefile::Write(path, kOld));
    {
        // Opened and written but never committed: when it leaves scope the old file stays and the
        // new one is removed.
        CWholeFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(kNew));
        // While open, the new file stands beside the target.
        EXPECT_EQ(Names(dir.path()).size(), 2);
    }
    EXPECT_EQ(ReadBack(path), kOld);
    EXPECT_EQ(Names(dir.path()), QStringList{QStringLiteral("swap.list")});

    // A folder that cannot be written into says why.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // 0500 gives the owner read and search but no write.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    // The root user is not bound by these rights, so the refusal is checked only for other users.
    if (::geteuid() != 0) {
        QString reason;
        EXPECT_FALSE(wholefile::Write(QDir(locked).filePath(QStringLiteral("x")), kNew, &reason));
        EXPECT_EQ(reason.toStdString(), Cause(EACCES).toStdString());
    }
}

// The last step, the rename over the target, can fail too: here the target
// became a folder that is not empty after the new file was written, which
// rename() refuses. The failure is told in the system's words and the new
// file does not stay beside the target.
TEST(WholeFile, ARenameThatFailsIsToldAndLeavesNoNewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Headers.TND"));
    ASSERT_TRUE(wholefile::Write(path, kOld));
    // The new file is opened and written while the target is still a plain file. Only then is the
    // target replaced by a folder that is not empty.
    CWholeFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write(kNew));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(wholefile::Write(path + QStringLiteral("/inside"), kOld));
    // The listing counts only files, so at this point it holds just the new file.
    ASSERT_EQ(Names(dir.path()).size(), 1) << "the new file is there before the commit";

    QString reason;
    EXPECT_FALSE(file.Commit(&reason));
    EXPECT_EQ(reason.toStdString(), Cause(EISDIR).toStdString());
    // Failure() keeps the same reason after the failed Commit.
    EXPECT_EQ(file.Failure(), reason);
    EXPECT_TRUE(Names(dir.path()).isEmpty())
        << "a new file was left behind: " << Names(dir.path()).join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(ReadBack(path + QStringLiteral("/inside")), kOld);
}

// While the new file stands it is noted in the register: the note names
// that very file (its path, device and inode) and this process, and goes
// with the file, committed or discarded. No register set, no note.
TEST(WholeFile, ANewFileIsNotedInTheRegisterWhileItStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical path matches the path the note holds, even when the temporary folder is
    // reached through a link.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString target = folder + QStringLiteral("/BankNote7(1).jpg");
    const QString notes = folder + QStringLiteral("/register");
    // Clears the register folder when the test ends, also after an ASSERT returns early, so later
    // tests run with none set.
    struct Unset
    {
        ~Unset() { wholefile::SetRegisterFolder(QString()); }
    } unset;
    wholefile::SetRegisterFolder(notes);
    // Once committed and once discarded. Either way both the note and the new file must be gone.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        CWholeFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(kNew));
        QStringList files = Names(folder);
        // With the target left out, only the new file remains.
        files.removeAll(QStringLiteral("BankNote7(1).jpg"));
        ASSERT_EQ(files.size(), 1);
        const QString written = folder + u'/' + files.first();
        struct stat st;
        // The new file's device and inode, which the note must name.
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &st), 0);
        const QStringList noted = Names(notes);
        ASSERT_EQ(noted.size(), 1);
        EXPECT_TRUE(noted.first().startsWith(QLatin1String("file-"))) << noted.first().toStdString();
        const QList<QByteArray> lines = ReadBack(notes + u'/' + noted.first()).split('\n');
        // Five lines, each ended by '\n', split into six parts, the last one empty.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[0], "Marrowdale new file");
        EXPECT_EQ(lines[1], "path=" + QFile::encodeName(written));
        EXPECT_EQ(lines[2], "device=" + QByteArray::number(quint64(st.st_dev)));
        EXPECT_EQ(lines[3], "inode=" + QByteArray::number(quint64(st.st_ino)));
        // The line starts with this process's id and a space; what follows is not checked.
        EXPECT_TRUE(lines[4].startsWith("process=" + QByteArray::number(::getpid()) + ' '))
            << lines[4].toStdString();
        EXPECT_EQ(lines[5], "");
        if (commit) {
            ASSERT_TRUE(file.Commit());
            EXPECT_EQ(ReadBack(target), kNew);
        } else {
            file.Discard();
        }
        EXPECT_EQ(Names(notes), QStringList());
        EXPECT_EQ(Names(folder), QStringList{QStringLiteral("BankNote7(1).jpg")});
    }

    // With no register folder set, opening a new file writes no note.
    wholefile::SetRegisterFolder(QString());
    CWholeFile unnoted(target);
    ASSERT_TRUE(unnoted.Open());
    EXPECT_EQ(Names(notes), QStringList());
}

TEST(WholeFile, AFullDiskIsToldFromAnyReason)
{
    const struct
    {
        QString reason;
        bool full;
    } kCases[] = {
        {Cause(ENOSPC), true},  {QStringLiteral("The report x cannot be written: ") + Cause(ENOSPC), true},
        {Cause(EDQUOT), true},  {Cause(EFBIG), false},
        {Cause(EACCES), false}, {QString(), false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(wholefile::SaysDiskFull(c.reason), c.full) << qPrintable(c.reason);
}

} // namespace
