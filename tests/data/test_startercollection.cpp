// Placing the starter collection in a new data folder: a whole copy under the
// collection file's name, writable by its owner, and never over a file that
// is already there.
#include "data/file/startercollection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

} // namespace
