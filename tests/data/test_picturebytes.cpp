// Written pictures: a picture read from a file and not edited is written
// with the file's own bytes, wherever it goes; an edited one is written in
// the format its file name names, at high quality when that format loses
// detail.
#include "data/records/displayrecord.h"
#include "platform/ui/scriptedprompts.h"
#include "support/picturequality.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testsupport::DetailedPicture;
using testsupport::FileBytes;
using testsupport::Psnr;

namespace {

// What a JPEG at quality 95 keeps of the test picture (one at 75 keeps
// clearly less).
constexpr double kHighQualityPsnr = 37.0;

// Records whose slot files are <stem><slot>.jpg in a folder.
class JpegSlots : public CDisplayRecord
{
public:
    explicit JpegSlots(const QString& folder) : CDisplayRecord(nullptr), m_folder(folder) {}
    qint32 GetID() override { return 1; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetImagePath(int slot) override
    {
        return QDir(m_folder).filePath(QStringLiteral("n%1.jpg").arg(slot));
    }

private:
    QString m_folder;
};

class PictureBytesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A source file of the detailed picture in a format.
    QString Source(const char* name, const char* format, int quality = -1)
    {
        const QString path = Path(QString::fromLatin1(name));
        EXPECT_TRUE(DetailedPicture().save(path, format, quality));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PictureBytesTest, AnUneditedPictureKeepsItsFilesBytes)
{
    struct Case
    {
        const char* source;
        const char* format;
        int quality;
        const char* target;
        bool sameBytes; // else converted to the target's format
        const char* written;
    };
    const Case cases[] = {
        {"a.jpg", "JPG", 90, "a-copy.jpg", true, "jpeg"},  {"b.jpg", "JPG", 60, "b-copy.jpeg", true, "jpeg"},
        {"c.png", "PNG", -1, "c-copy.png", true, "png"},   {"d.png", "PNG", -1, "d-copy.jpg", false, "jpeg"},
        {"e.bmp", "BMP", -1, "e-copy.jpg", false, "jpeg"}, {"f.jpg", "JPG", 90, "f-copy.png", false, "png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = Source(c.source, c.format, c.quality);
        const QString target = Path(QString::fromLatin1(c.target));
        CImage picture;
        ASSERT_TRUE(picture.Load(source));
        ASSERT_TRUE(picture.Save(target));
        if (c.sameBytes) {
            EXPECT_EQ(FileBytes(target), FileBytes(source));
        } else {
            QImageReader reader(target);
            EXPECT_EQ(reader.format(), QByteArray(c.written));
            EXPECT_GE(Psnr(reader.read(), QImage(source)), kHighQualityPsnr);
        }
        // A copy of the picture is just as unedited.
        const CImage copy = picture;
        const QString again = Path(QStringLiteral("again-") + QString::fromLatin1(c.target));
        ASSERT_TRUE(copy.Save(again));
        EXPECT_EQ(FileBytes(again), FileBytes(target));
    }
}

TEST_F(PictureBytesTest, AnEditedPictureIsWrittenAtHighQualityOrLossless)
{
    CImage picture;
    ASSERT_TRUE(picture.Load(Source("src.png", "PNG")));
    QImage edited = picture.GetImage().mirrored(true, false);
    picture.Attach(edited);
    // The bar lies between what a JPEG at 75 and one at 95 keep.
    {
        const QString low = Path(QStringLiteral("low.jpg"));
        ASSERT_TRUE(edited.save(low, "JPG", 75));
        EXPECT_LT(Psnr(QImage(low), edited), kHighQualityPsnr);
    }
    struct Case
    {
        const char* target;
        double minPsnr; // infinity: the pixels as they are
    };
    const Case cases[] = {
        {"edited.jpg", kHighQualityPsnr},
        {"edited.jpeg", kHighQualityPsnr},
        {"edited.png", std::numeric_limits<double>::infinity()},
        {"edited.bmp", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QString target = Path(QString::fromLatin1(c.target));
        ASSERT_TRUE(picture.Save(target));
        const QImage written(target);
        ASSERT_FALSE(written.isNull());
        EXPECT_GE(Psnr(written, edited), c.minPsnr);
    }
    // A picture made in the program (no file behind it) too.
    const CImage made(DetailedPicture());
    ASSERT_TRUE(made.Save(Path(QStringLiteral("made.jpg"))));
    EXPECT_GE(Psnr(QImage(Path(QStringLiteral("made.jpg"))), DetailedPicture()), kHighQualityPsnr);
}

TEST_F(PictureBytesTest, ARecordsPicturesFromFilesKeepTheirBytes)
{
    const QString source = Source("note.jpg", "JPG", 85);
    JpegSlots record(Path(QString()));
    // From a path.
    ASSERT_TRUE(record.AddImageFromPath(source));
    EXPECT_EQ(FileBytes(record.GetImagePath(1)), FileBytes(source));
    // From the file chooser.
    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(source);
    ASSERT_TRUE(record.AddImageFromFile());
    EXPECT_EQ(FileBytes(record.GetImagePath(2)), FileBytes(source));
    // A slot read back and saved again, unedited.
    JpegSlots again(Path(QString()));
    CImage* loaded = again.LoadImage(1);
    ASSERT_NE(loaded, nullptr);
    std::shared_ptr<CImage> shared = again.GetSharedImage(1);
    ASSERT_TRUE(shared);
    again.SetImage(3, shared, true);
    again.SaveImages();
    EXPECT_EQ(FileBytes(again.GetImagePath(3)), FileBytes(source));
}
