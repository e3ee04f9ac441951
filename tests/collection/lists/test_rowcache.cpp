// The thumbnails a list keeps by picture file: a file replaced, touched or
// removed under the same name is never answered with its old thumbnail.
#include "collection/lists/rowcache.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage Solid(QRgb colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(ListPictureThumbnails, AChangedFileIsNotAnsweredWithItsOldThumbnail)
{
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    const struct
    {
        const char* change;
        std::function<void(const QString&)> apply;
        bool kept;
    } cases[] = {
        {"left alone", [](const QString&) {}, true},
        {"replaced by a larger file",
         [&](const QString& p) {
             WriteBytes(p, "picture-B-0002");
             SetModified(p, earlier);
         },
         false},
        {"replaced by one of the same size", [](const QString& p) { WriteBytes(p, "pic-B-0002"); }, false},
        {"touched", [&](const QString& p) { SetModified(p, earlier.addSecs(5)); }, false},
        {"removed", [](const QString& p) { QFile::remove(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BankNote7(1).jpg"));
        ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "pic-A-0001"));
        ASSERT_NO_FATAL_FAILURE(SetModified(path, earlier));

        CListPictureThumbnails thumbs;
        thumbs.Remember(path, Solid(qRgb(255, 0, 0)));
        ASSERT_TRUE(thumbs.Find(path).has_value());
        c.apply(path);
        const std::optional<QImage> found = thumbs.Find(path);
        EXPECT_EQ(found.has_value(), c.kept);
        if (found) {
            EXPECT_EQ(found->pixel(0, 0), qRgb(255, 0, 0));
        }

        // The thumbnail made again from the new file is the one answered.
        if (!c.kept) {
            thumbs.Remember(path, Solid(qRgb(0, 0, 255)));
            ASSERT_TRUE(thumbs.Find(path).has_value());
            EXPECT_EQ(thumbs.Find(path)->pixel(0, 0), qRgb(0, 0, 255));
            EXPECT_EQ(thumbs.Made(), 2);
        }
    }
}

TEST(ListPictureThumbnails, ThePlaceholderIsKeptUnderTheEmptyPath)
{
    CListPictureThumbnails thumbs;
    EXPECT_FALSE(thumbs.Find(QString()).has_value());
    thumbs.Remember(QString(), Solid(qRgb(9, 9, 9)));
    ASSERT_TRUE(thumbs.Find(QString()).has_value());
    EXPECT_EQ(thumbs.Find(QString())->pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_FALSE(thumbs.Find(QStringLiteral("/no/such/picture.jpg")).has_value());
    thumbs.Clear();
    EXPECT_FALSE(thumbs.Find(QString()).has_value());
}

} // namespace
