// Picking a picture file for a record: the chooser, the first empty slot,
// cancel, unreadable files, a full record, and the current folder put back.
#include "data/pictures/pictures.h"
#include "data/records/displayrecord.h"
#include "data/session/folders.h"
#include "platform/ui/scriptedprompts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

class SlotRecord : public CDisplayRecord
{
public:
    explicit SlotRecord(const QString& folder) : CDisplayRecord(nullptr), m_folder(folder) {}
    qint32 GetID() override { return 1; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    QString GetImagePath(int slot) override
    {
        return QDir(m_folder).filePath(QStringLiteral("slot%1.png").arg(slot));
    }

private:
    QString m_folder;
};

class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        m_picture = m_dir.filePath(QStringLiteral("scan.png"));
        ASSERT_TRUE(image.save(m_picture));
        m_slots = m_dir.filePath(QStringLiteral("slots"));
        ASSERT_TRUE(QDir().mkpath(m_slots));
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_previousDir); }

    QTemporaryDir m_dir;
    QString m_picture;
    QString m_slots;
    QString m_previousDir;
};

TEST_F(ImageFileTest, ChosenPictureIsLoadedAndTheFolderPutBack)
{
    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(m_picture);
    std::unique_ptr<CImage> image(LoadImageFromFile());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetImage().pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(QDir::currentPath(), QDir(GetProgramFolder()).absolutePath());
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions().at(0).file.filter.startsWith(QStringLiteral("All Image Files|")));
    EXPECT_TRUE(prompts.Questions().at(0).file.filter.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(ImageFileTest, CancelGivesNothingAndStillPutsTheFolderBack)
{
    ScopedScriptedPrompts prompts;
    prompts.Cancel(PromptKind::OpenFile);
    EXPECT_EQ(LoadImageFromFile(), nullptr);
    EXPECT_EQ(QDir::currentPath(), QDir(GetProgramFolder()).absolutePath());
}

TEST_F(ImageFileTest, UnreadableFileGivesAnEmptyPicture)
{
    const QString bogus = m_dir.filePath(QStringLiteral("notes.png"));
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(bogus);
    std::unique_ptr<CImage> image(LoadImageFromFile());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsNull());
}

// A picture path that names a pipe, a device or a folder is not read (a
// pipe would never answer): the picture is empty at once. A plain one loads.
TEST_F(ImageFileTest, APictureThatIsNoPlainFileIsNotRead)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = m_dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = m_dir.filePath(QStringLiteral("plain.png"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(plain));
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), folder, plain}) {
        SCOPED_TRACE(path.toStdString());
        CImage image(picture);
        EXPECT_EQ(image.Load(path), path == plain);
        EXPECT_EQ(image.IsNull(), path != plain);
    }
}

TEST_F(ImageFileTest, RecordTakesThePictureIntoItsFirstEmptySlot)
{
    SlotRecord record(m_slots);
    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::blue);
    ASSERT_TRUE(other.save(record.GetImagePath(1)));
    ASSERT_TRUE(record.AddImageFromPath(record.GetImagePath(1))); // slot 1 taken

    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(m_picture).Cancel(PromptKind::OpenFile);
    EXPECT_TRUE(record.AddImageFromFile());
    EXPECT_EQ(QImage(record.GetImagePath(2)).pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_FALSE(record.AddImageFromFile()); // cancelled: nothing changes
    EXPECT_FALSE(QFile::exists(record.GetImagePath(3)));
}

TEST_F(ImageFileTest, FullRecordRefusesAndWritesNothing)
{
    SlotRecord record(m_slots);
    for (int slot = 1; slot <= 4; ++slot)
        ASSERT_TRUE(record.AddImageFromPath(m_picture));
    const QByteArray before = [&] {
        QFile f(record.GetImagePath(4));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ScopedScriptedPrompts prompts;
    prompts.AnswerOpenFile(m_picture);
    EXPECT_FALSE(record.AddImageFromFile());
    QFile f(record.GetImagePath(4));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

} // namespace

namespace {

QByteArray PackedDibOf(const QImage& image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp.mid(14); // a packed DIB is the file without its file header
}

void PutU32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// 2 x 1 pixels, 32 bits with bit-field masks after the 40-byte header.
QByteArray BitFieldDib()
{
    QByteArray d;
    PutU32(d, 40);
    PutU32(d, 2);
    PutU32(d, 1);
    d.append(char(1)).append(char(0));  // planes
    d.append(char(32)).append(char(0)); // bit count
    PutU32(d, 3);                       // bit fields
    for (int i = 0; i < 5; ++i)
        PutU32(d, 0);
    PutU32(d, 0x00FF0000);
    PutU32(d, 0x0000FF00);
    PutU32(d, 0x000000FF);
    PutU32(d, 0x00FF0000); // red
    PutU32(d, 0x000000FF); // blue
    return d;
}

TEST(CreateBitmapFromDib, ReadsTheCommonKinds)
{
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(QColor(10, 200, 30));
    const QImage fromRgb = CreateBitmapFromDIB(PackedDibOf(rgb));
    ASSERT_FALSE(fromRgb.isNull());
    EXPECT_EQ(fromRgb.size(), QSize(3, 2));
    EXPECT_EQ(fromRgb.pixel(2, 1), QColor(10, 200, 30).rgb());

    // Indexed: the bits start after the colour table.
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({QColor(Qt::black).rgb(), QColor(Qt::green).rgb()});
    indexed.fill(0);
    indexed.setPixel(3, 0, 1);
    const QImage fromIndexed = CreateBitmapFromDIB(PackedDibOf(indexed));
    ASSERT_FALSE(fromIndexed.isNull());
    EXPECT_EQ(fromIndexed.pixel(3, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(fromIndexed.pixel(0, 0), QColor(Qt::black).rgb());

    const QImage fromFields = CreateBitmapFromDIB(BitFieldDib());
    ASSERT_FALSE(fromFields.isNull());
    EXPECT_EQ(QColor(fromFields.pixel(0, 0)).red(), 255);
    EXPECT_EQ(QColor(fromFields.pixel(1, 0)).blue(), 255);
}

TEST(CreateBitmapFromDib, MalformedBytesGiveNothing)
{
    QImage rgb(3, 2, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    const QByteArray good = PackedDibOf(rgb);
    QByteArray hugeHeader = good;
    hugeHeader[0] = char(0xff);
    hugeHeader[1] = char(0xff);
    QByteArray hugePalette = BitFieldDib();
    hugePalette[14] = char(8);    // 8 bits per pixel
    hugePalette[32] = char(0xff); // colours used far beyond the bytes there
    hugePalette[33] = char(0xff);
    for (const QByteArray& bytes : {QByteArray(), good.left(39), hugeHeader, hugePalette})
        EXPECT_TRUE(CreateBitmapFromDIB(bytes).isNull()) << bytes.size();
}

// A hand-made packed DIB: 40-byte header, colours table entries (grey
// levels 10, 20, 30 ...), then rows of rowBytes bytes each (the bytes given,
// no more).
QByteArray IndexedDib(int bits, int width, int height, quint32 colours, const QByteArray& pixels)
{
    QByteArray d;
    PutU32(d, 40);
    PutU32(d, quint32(width));
    PutU32(d, quint32(height));
    d.append(char(1)).append(char(0));
    d.append(char(bits)).append(char(0));
    PutU32(d, 0); // no compression
    for (int i = 0; i < 3; ++i)
        PutU32(d, 0);
    PutU32(d, colours);
    PutU32(d, 0);
    for (quint32 i = 0; i < colours; ++i)
        PutU32(d, qRgb(int(i + 1) * 10, int(i + 1) * 10, int(i + 1) * 10));
    return d + pixels;
}

TEST(CreateBitmapFromDib, PixelsThatAreNotAllThereGiveNothing)
{
    // 4 x 4 at 24 bits: rows of 12 bytes, 48 in all.
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(QColor(1, 2, 3));
    const QByteArray whole = PackedDibOf(rgb);
    ASSERT_EQ(whole.size(), 40 + 48);
    ASSERT_FALSE(CreateBitmapFromDIB(whole).isNull());
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"24 bits, the last row cut", whole.left(40 + 36)},
        {"24 bits, one byte short", whole.left(40 + 47)},
        {"24 bits, no pixels", whole.left(40)},
        {"8 bits, half the rows", IndexedDib(8, 4, 4, 256, QByteArray(8, char(1)))},
        {"1 bit, one row of four", IndexedDib(1, 8, 4, 2, QByteArray(4, char(0x55)))},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(CreateBitmapFromDIB(c.bytes).isNull()) << c.what;
}

TEST(CreateBitmapFromDib, PixelValuesPastAShortPaletteNeverReadPastIt)
{
    // Each picture holds values its two-entry table has no colour for: they
    // show black, those it has their own colour, and the picture comes out
    // in full colour so that no writer looks them up in the table.
    const struct
    {
        int bits;
        int width;
        QByteArray row; // one 4-byte row: first pixel 1, second far past the table
    } cases[] = {
        {8, 2, QByteArray("\x01\xc8\x00\x00", 4)},
        {4, 2, QByteArray("\x1f\x00\x00\x00", 4)},
    };
    for (const auto& c : cases) {
        const QImage image = CreateBitmapFromDIB(IndexedDib(c.bits, c.width, 1, 2, c.row));
        ASSERT_FALSE(image.isNull()) << c.bits;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << c.bits;
        EXPECT_EQ(image.pixel(0, 0), qRgb(20, 20, 20)) << c.bits;
        EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0)) << c.bits;
    }
    // One bit with a table of one entry: value 1 has no colour.
    const QImage mono = CreateBitmapFromDIB(IndexedDib(1, 2, 1, 1, QByteArray("\x40\x00\x00\x00", 4)));
    ASSERT_FALSE(mono.isNull());
    EXPECT_EQ(mono.format(), QImage::Format_RGB32);
    EXPECT_EQ(mono.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(mono.pixel(1, 0), qRgb(0, 0, 0));
}

} // namespace
