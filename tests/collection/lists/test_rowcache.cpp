// The thumbnails a list keeps by picture file: a file replaced, touched or
// removed under the same name is never answered with its old thumbnail.
#include "collection/lists/rowcache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An 8 by 6 image of one colour; the tests tell thumbnails apart by pixel (0, 0), red for the one
// remembered before the change and blue for the one made after it.
QImage Solid(QRgb colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Truncate makes a shorter write leave no tail of the old bytes, so the file's size is that of the
// bytes given; a failed ASSERT ends only this helper, which is why the setup wraps its calls in
// ASSERT_NO_FATAL_FAILURE.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The file is opened because setFileTime works on an open file; on a path that is not there, the
// open fails the test.
void SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(ListPictureThumbnails, AChangedFileIsNotAnsweredWithItsOldThumbnail)
{
    // An hour back, so a time set from it differs from that of a write made now; the "touched"
    // case moves it 5 seconds on and keeps the bytes and the size.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    // Each case names a change made to the picture after its thumbnail was remembered, and whether
    // the old thumbnail must still be found.
    const struct
    {
        const char* change;
        std::function<void(const QString&)> apply;
        bool kept;
    } cases[] = {
        {"left alone", [](const QString&) {}, true},
        {"replaced by a larger file",
         [&](const QString& p) {
             // The time is set back to the first file's, so only the size, 14 bytes against 10,
             // tells the new file from the old.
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
        // A fresh folder for each case, so no case sees the file another case changed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BankNote7(1).jpg"));
        ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "pic-A-0001"));
        ASSERT_NO_FATAL_FAILURE(SetModified(path, earlier));

        CListPictureThumbnails thumbs;
        thumbs.Remember(path, Solid(qRgb(255, 0, 0)));
        // The thumbnail is found before any change, so a miss after the change comes from the
        // change alone.
        ASSERT_TRUE(thumbs.Find(path).has_value());
        c.apply(path);
        const std::optional<QImage> found = thumbs.Find(path);
        EXPECT_EQ(found.has_value(), c.kept);
        if (found) {
            EXPECT_EQ(found->pixel(0, 0), qRgb(255, 0, 0));
        }

        // The thumbnail made again from the new file is the one answered.
        if (!c.kept) {
            // A thumbnail remembered after the change replaces the one that no longer matches the
            // file.
            thumbs.Remember(path, Solid(qRgb(0, 0, 255)));
            ASSERT_TRUE(thumbs.Find(path).has_value());
            EXPECT_EQ(thumbs.Find(path)->pixel(0, 0), qRgb(0, 0, 255));
            // Two thumbnails were remembered for this path, and Made is expected to count both of
            // them.
            EXPECT_EQ(thumbs.Made(), 2);
        }
    }
}

TEST(ListPictureThumbnails, ThePlaceholderIsKeptUnderTheEmptyPath)
{
    CListPictureThumbnails thumbs;
    EXPECT_FALSE(thumbs.Find(QString()).has_value());
    // The empty path is not a file on disk, yet what is remembered under it is found.
    thumbs.Remember(QString(), Solid(qRgb(9, 9, 9)));
    ASSERT_TRUE(thumbs.Find(QString()).has_value());
    EXPECT_EQ(thumbs.Find(QString())->pixel(0, 0), qRgb(9, 9, 9));
    // A picture that is not on disk gets nothing: it does not fall back to what the empty path
    // holds.
    EXPECT_FALSE(thumbs.Find(QStringLiteral("/no/such/picture.jpg")).has_value());
    // Clear also empties the entry under the empty path.
    thumbs.Clear();
    EXPECT_FALSE(thumbs.Find(QString()).has_value());
}

// The listing of a pictures folder answers as the disk does, for names
// there and not there, in other letter case, a folder, a dangling link and
// a path in another folder.
TEST(ListPictureFiles, AnswersAsTheDiskDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    WriteBytes(dir.filePath(QStringLiteral("BankNote5(1).jpg")), "x");
    WriteBytes(dir.filePath(QStringLiteral(".hidden.jpg")), "x");
    WriteBytes(other.filePath(QStringLiteral("BankNote7(1).jpg")), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("BankNote6(1).jpg")));
    // A link named BankNote8(1).jpg to gone.jpg, which is never written, so the link dangles; the
    // next one links to a file that is there.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.jpg")),
                            dir.filePath(QStringLiteral("BankNote8(1).jpg"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("BankNote5(1).jpg")),
                            dir.filePath(QStringLiteral("BankNote9(1).jpg"))));
    // Each path is answered by QFileInfo::exists as well, so a file system that ignores letter
    // case is judged by its own answer for the lower-case name.
    const QStringList paths{dir.filePath(QStringLiteral("BankNote5(1).jpg")),
                            dir.filePath(QStringLiteral("banknote5(1).jpg")),
                            dir.filePath(QStringLiteral("BankNote5(2).jpg")),
                            dir.filePath(QStringLiteral(".hidden.jpg")),
                            dir.filePath(QStringLiteral("BankNote6(1).jpg")),
                            dir.filePath(QStringLiteral("BankNote8(1).jpg")),
                            dir.filePath(QStringLiteral("BankNote9(1).jpg")),
                            other.filePath(QStringLiteral("BankNote7(1).jpg")),
                            other.filePath(QStringLiteral("BankNote5(1).jpg")),
                            dir.filePath(QStringLiteral("missing/BankNote5(1).jpg"))};
    CListPictureFiles files;
    // In the second round the answers come from whatever the first round read, and must still
    // match the disk.
    for (int round = 0; round < 2; ++round) {
        for (const QString& path : paths)
            EXPECT_EQ(files.Exists(path), QFileInfo::exists(path)) << qPrintable(path) << " round " << round;
    }
}

// Files written after the folder was listed are seen once the listing is
// cleared, as the list clears it with its thumbnails.
TEST(ListPictureFiles, ClearReadsTheFolderAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("BankNote1(1).jpg"));
    const QString second = dir.filePath(QStringLiteral("BankNote2(1).jpg"));
    WriteBytes(first, "x");
    CListPictureFiles files;
    EXPECT_TRUE(files.Exists(first));
    EXPECT_FALSE(files.Exists(second));
    WriteBytes(second, "x");
    ASSERT_TRUE(QFile::remove(first));
    // The folder was listed when first asked, so a file written after that is not seen yet.
    EXPECT_FALSE(files.Exists(second));
    files.Clear();
    // Once cleared, the folder is read again, and it shows the removal and the new file alike.
    EXPECT_FALSE(files.Exists(first));
    EXPECT_TRUE(files.Exists(second));
}

// A folder too large to list is asked file by file.
TEST(ListPictureFiles, ALargeFolderIsAskedFileByFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With <= this makes kMaxEntries + 1 files, one more than the listing takes.
    for (int i = 0; i <= CListPictureFiles::kMaxEntries; ++i) {
        QFile file(dir.filePath(QStringLiteral("BankNote%1(1).jpg").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CListPictureFiles files;
    const QString late = dir.filePath(QStringLiteral("BankNote-1(1).jpg"));
    EXPECT_TRUE(files.Exists(dir.filePath(QStringLiteral("BankNote0(1).jpg"))));
    // The late file is missing at first; it is seen the moment it is written, with no Clear,
    // because each file is asked on its own.
    EXPECT_FALSE(files.Exists(late));
    WriteBytes(late, "x");
    EXPECT_TRUE(files.Exists(late));
}

} // namespace
