// The placeholder of a missing catalogue picture is made where it is missing
// and a file already there is kept as it is.
#include "display/placeholderpicture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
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
