// The placeholder of a missing catalogue picture is made where it is missing
// and a file already there is kept as it is.
#include "display/placeholderpicture.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(PlaceholderPicture, IsMadeWhereMissingAndAnExistingOneIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Images/ImageNotAvailable.jpg"));
    ASSERT_TRUE(EnsurePlaceholderPicture(path));
    const QImage made(path);
    ASSERT_FALSE(made.isNull());
    EXPECT_GT(made.width(), made.height());
    // Only the picture: no work file beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Images"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ImageNotAvailable.jpg")});

    const QString mine = dir.filePath(QStringLiteral("mine.jpg"));
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own placeholder");
    }
    ASSERT_TRUE(EnsurePlaceholderPicture(mine));
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own placeholder"));
}

// A placeholder a full disk left empty (or one that cannot be read) is made
// again; a disk that takes none of it (here a file-size limit) leaves no
// file and answers false with the cause.
TEST(PlaceholderPicture, AnEmptyOneIsMadeAgainAndAFailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ImageNotAvailable.jpg"));
    {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    QString reason;
    bool made = true;
    {
        testsupport::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsSet());
        made = EnsurePlaceholderPicture(path, &reason);
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(reason.toStdString(), std::string(std::strerror(EFBIG)));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ImageNotAvailable.jpg")});

    ASSERT_TRUE(EnsurePlaceholderPicture(path, &reason)) << reason.toStdString();
    const QImage remade(path);
    EXPECT_FALSE(remade.isNull());
    EXPECT_GT(remade.width(), remade.height());
}
