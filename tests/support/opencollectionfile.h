// A stand-in for the collection file the program has open, and the other
// names it can be reached by, for the tests that check nothing is written
// into it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

inline constexpr char kOpenCollectionBytes[] = "collection bytes that stay as they are";

struct OpenCollectionNames
{
    QString live; // QUILLDB.MDB in the folder given
    QString out;  // a folder beside it that holds the other names
    QString link; // a symbolic link to live in out
    QString hard; // a hard link to live in out
};

// Makes them under folder; call under ASSERT_NO_FATAL_FAILURE.
inline void MakeOpenCollectionNames(const QString& folder, const QString& outName, const QString& linkName,
                                    const QString& hardName, OpenCollectionNames& names)
{
    names.live = QDir(folder).filePath(QStringLiteral("QUILLDB.MDB"));
    {
        QFile f(names.live);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kOpenCollectionBytes));
    }
    names.out = QDir(folder).filePath(outName);
    ASSERT_TRUE(QDir().mkpath(names.out));
    names.link = QDir(names.out).filePath(linkName);
    ASSERT_TRUE(QFile::link(names.live, names.link));
    names.hard = QDir(names.out).filePath(hardName);
    ASSERT_EQ(::link(QFile::encodeName(names.live).constData(), QFile::encodeName(names.hard).constData()),
              0);
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace testsupport
