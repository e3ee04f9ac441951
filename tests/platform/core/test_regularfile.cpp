// Paths from settings, projects, queries and files are opened only when they
// name a plain file, at once (a pipe never makes the call wait), and a file
// read whole is refused one byte past its limit.
#include "platform/core/regularfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The reason every special file gets. The cases below compare it word for word, so a pipe, a link
// to a pipe and both devices must all give exactly this text.
const QString kSpecial = QStringLiteral("it is a device, a pipe or another special file, not a plain file");

// Each test gets a fresh temporary folder holding one path of each kind the checks need: a named
// pipe, a folder, a four-byte plain file, and a symbolic link to the pipe and to the plain file.
class RegularFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path below lives in this folder, so a folder that could not be made ends the test
        // before any check runs.
        ASSERT_TRUE(m_dir.isValid());
        m_fifo = m_dir.filePath(QStringLiteral("pipe"));
        // A real named pipe, readable and writable by its owner only (0600). QFile::encodeName
        // gives the path as the bytes the system call takes.
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        m_folder = m_dir.filePath(QStringLiteral("folder"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // "four" is what the cases read back, both from this file and through its link.
        m_plain = Write(QStringLiteral("plain.txt"), "four");
        // Each link is made after its target exists. The cases expect a link to be judged by what
        // it points at: the pipe link is refused and the plain link opens.
        ASSERT_TRUE(QFile::link(m_fifo, m_dir.filePath(QStringLiteral("link-to-pipe"))));
        ASSERT_TRUE(QFile::link(m_plain, m_dir.filePath(QStringLiteral("link-to-plain"))));
    }
    // The QFile closes when it leaves scope at the return, so the data is on disk when the path is
    // used. EXPECT is used, not ASSERT, because gtest's ASSERT only works in functions returning
    // void.
    QString Write(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_fifo;
    QString m_folder;
    QString m_plain;
};

// Each path goes through IsPlainFile, Open and ReadAll, which must agree on whether it opens and,
// when it does not, give the same reason.
TEST_F(RegularFile, OnlyPlainFilesOpenAndEveryOtherKindSaysWhy)
{
    const struct
    {
        QString path;
        bool opens;
        QString reason;
    } cases[] = {
        {m_plain, true, QString()},
        {m_dir.filePath(QStringLiteral("link-to-plain")), true, QString()},
        {m_fifo, false, kSpecial},
        {m_dir.filePath(QStringLiteral("link-to-pipe")), false, kSpecial},
        {QStringLiteral("/dev/zero"), false, kSpecial},
        {QStringLiteral("/dev/null"), false, kSpecial},
        {m_folder, false, QStringLiteral("it is a folder")},
        {m_dir.filePath(QStringLiteral("absent")), false, QStringLiteral("it does not exist")},
        {QString(), false, QStringLiteral("it does not exist")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The marker shows the call itself wrote the reason. For paths that open, IsPlainFile must
        // clear it to empty, since those cases expect an empty QString.
        QString why = QStringLiteral("unset");
        EXPECT_EQ(regularfile::IsPlainFile(c.path, &why), c.opens);
        EXPECT_EQ(why, c.reason);
        QFile file;
        // Reset so that a reason left by IsPlainFile cannot pass for one from Open.
        why = QStringLiteral("unset");
        EXPECT_EQ(regularfile::Open(file, c.path, &why), c.opens);
        // A refused path must also leave the QFile closed.
        EXPECT_EQ(file.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.readAll(), QByteArray("four"));
        } else {
            EXPECT_EQ(why, c.reason);
        }
        why = QStringLiteral("unset");
        // 1024 is far above the four bytes of the plain file, so only the kind of path decides
        // here, not the size limit.
        EXPECT_EQ(regularfile::ReadAll(c.path, 1024, &why).has_value(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(why, c.reason);
        }
    }
}

TEST_F(RegularFile, AFileReadWholeIsRefusedOneBytePastItsLimit)
{
    const QByteArray data(4096, 'x');
    const QString file = Write(QStringLiteral("data"), data);
    QString why;
    // The limit is inclusive: 4096 bytes pass a 4096-byte limit, and the same file is refused at
    // 4095.
    EXPECT_EQ(regularfile::ReadAll(file, 4096, &why), std::optional<QByteArray>(data));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_EQ(regularfile::ReadAll(file, 4095, &why), std::nullopt);
    EXPECT_EQ(why, QStringLiteral("it is larger than 4095 bytes"));
    // A limit of zero still admits an empty file, but one byte is past it.
    EXPECT_EQ(regularfile::ReadAll(Write(QStringLiteral("empty"), QByteArray()), 0, &why),
              std::optional<QByteArray>(QByteArray()));
    EXPECT_EQ(regularfile::ReadAll(Write(QStringLiteral("one"), "1"), 0, &why), std::nullopt);
    EXPECT_EQ(why, QStringLiteral("it is larger than 0 bytes"));
}

// A unit is used only when the size is a whole multiple of it, in powers of 1024. 4 << 20 =
// 4,194,304 reads "4 MB", but one byte more falls back to plain bytes. 1536 is 1.5 KB, so it stays
// in bytes, while 2048 is "2 KB".
TEST(RegularFileSize, LimitsAreNamedInTheirLargestWholeUnit)
{
    EXPECT_EQ(regularfile::SizeText(qint64(4) << 20), QStringLiteral("4 MB"));
    EXPECT_EQ(regularfile::SizeText((qint64(4) << 20) + 1), QStringLiteral("4194305 bytes"));
    EXPECT_EQ(regularfile::SizeText(qint64(2) << 30), QStringLiteral("2 GB"));
    EXPECT_EQ(regularfile::SizeText(1536), QStringLiteral("1536 bytes"));
    EXPECT_EQ(regularfile::SizeText(2048), QStringLiteral("2 KB"));
}

} // namespace
