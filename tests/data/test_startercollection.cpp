// Placing the starter collection in a new data folder: a whole copy under the
// collection file's name, writable by its owner, and never over a file that
// is already there.
#include "data/file/startercollection.h"
#include "platform/ui/scriptedprompts.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class StarterCollection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Larger than one buffer of the copy, and read-only as an installed
        // file is.
        m_bytes.resize(200 * 1024);
        for (qsizetype i = 0; i < m_bytes.size(); ++i)
            m_bytes[i] = char(i * 7 % 251);
        m_starter = m_dir.filePath(QStringLiteral("share/QUILLDB.MDB"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_starter).absolutePath()));
        ASSERT_TRUE(WriteFile(m_starter, m_bytes));
        ASSERT_TRUE(QFile::setPermissions(m_starter, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ReadOther));
        m_target = m_dir.filePath(QStringLiteral("home/Documents/Marrowdale/Data/QUILLDB.MDB"));
    }

    QStringList DataFolderFiles() const
    {
        return QDir(QFileInfo(m_target).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
    QString m_starter;
    QString m_target;
};

TEST_F(StarterCollection, ACopyWholeAndWritableInAFolderMadeForIt)
{
    QString error;
    ASSERT_TRUE(startercollection::Place(m_starter, m_target, &error)) << error.toStdString();
    EXPECT_EQ(FileBytes(m_target), m_bytes);
    EXPECT_TRUE(QFileInfo(m_target).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(DataFolderFiles(), QStringList{QStringLiteral("QUILLDB.MDB")});
    EXPECT_EQ(FileBytes(m_starter), m_bytes);
}

TEST_F(StarterCollection, RefusesWithoutAStarterOrOverAFile)
{
    struct Case
    {
        const char* what;
        bool starterPresent;
        QByteArray existing; // the target's bytes before, empty: no target
        const char* reason;
    };
    const Case cases[] = {
        {"no starter", false, QByteArray(), "missing"},
        {"a file already there", true, QByteArrayLiteral("the user's own"), "already there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_dir.filePath(QStringLiteral("home"))).removeRecursively();
        if (!c.existing.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(m_target).absolutePath()));
            ASSERT_TRUE(WriteFile(m_target, c.existing));
        }
        const QString starter = c.starterPresent ? m_starter : m_dir.filePath(QStringLiteral("nowhere.MDB"));
        QString error;
        EXPECT_FALSE(startercollection::Place(starter, m_target, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
        EXPECT_EQ(FileBytes(m_target), c.existing);
        const QStringList expected =
            c.existing.isEmpty() ? QStringList() : QStringList{QStringLiteral("QUILLDB.MDB")};
        EXPECT_EQ(DataFolderFiles(), expected);
    }
}

// The first start on a disk with no room, or too little for the collection:
// the message says the disk is full and gives the system's words, instead of
// sending the user to reinstall; nothing is left in the data folder.
TEST_F(StarterCollection, AFullDiskIsToldAsAFullDisk)
{
    const struct
    {
        const char* what;
        bool fill; // no byte left; otherwise 64 KB, less than the collection
    } kCases[] = {{"no room at all", true}, {"too little room for the collection", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        testsupport::SmallDisk disk(64 * 1024);
        if (!disk.isValid())
            GTEST_SKIP() << "no right to mount a small file system";
        const QString data = QDir(disk.path()).filePath(QStringLiteral("Data"));
        ASSERT_TRUE(QDir().mkpath(data));
        if (c.fill) {
            ASSERT_TRUE(disk.Fill());
        }
        const QString target = QDir(data).filePath(QStringLiteral("QUILLDB.MDB"));

        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK, QStringLiteral("because the disk is full"));
        EXPECT_FALSE(startercollection::PlaceOrTell(m_starter, target));
        ASSERT_TRUE(prompts.Satisfied()) << prompts.Failures().join(u'\n').toStdString();
        const QString text = prompts.Questions().value(0).text;
        EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Reinstall"))) << text.toStdString();
        EXPECT_TRUE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

} // namespace
