// CDib3, the DIB static control and the palette-DIB builder.
#include "data/pictures/dibformat.h"
#include "images/dib3.h"
#include "tests/images/bmpbuilder.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bmptest;

namespace {

// Fills a BmpSpec of the given depth and adds a grey table only for 8 bits or fewer. Indexed
// pixels hold (x + y) modulo the table size, so at 4 bits pixel (6, 2) is index 8. Deeper pixels
// put x * 20 in bits 0 to 7 and y * 40 in bits 8 to 15, which for the 7 x 3 pictures used here
// stay at most 120 and 80.
BmpSpec Spec(int bits, int width, int height)
{
    BmpSpec s;
    s.bits = bits, s.width = width, s.height = height;
    if (bits <= 8)
        s.table = GreyTable(1 << bits);
    s.pixels = Rows(bits, width, height, [bits](int x, int y) {
        return bits <= 8 ? quint32((x + y) % (1 << bits)) : quint32(x * 20 | (y * 40) << 8);
    });
    return s;
}

// The tests read the return as the number of bytes taken: the whole file length on success and 0
// on refusal.
qint64 ReadBytes(CDib3& dib, const QByteArray& bytes)
{
    return dib.ReadFromHandle(bytes);
}

} // namespace

TEST(CDib3, ReadsAndWritesEachDepth)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const QByteArray file = BuildBmp(Spec(bits, 7, 3));
        CDib3 dib;
        EXPECT_EQ(ReadBytes(dib, file), file.size());
        EXPECT_EQ(dib.GetWidth(), 7);
        EXPECT_EQ(dib.GetHeight(), 3);
        // A colour count is reported only for depths of 8 bits or fewer, sized 2^bits (2, 16 or
        // 256), and 16, 24 and 32 bits report 0.
        EXPECT_EQ(dib.GetColorCount(), bits <= 8 ? 1 << bits : 0);
        EXPECT_EQ(dib.HasPalette(), bits <= 8);
        const QByteArray written = dib.WriteToHandle();
        // Both files are decoded rather than compared byte for byte, so header fields the writer
        // picks for itself do not matter here, only the pixels.
        EXPECT_EQ(dib::DecodeBmpFile(written), dib::DecodeBmpFile(file));
        // Offset 2 is the file-size field of the 14-byte file header, and it must equal the length
        // actually written.
        EXPECT_EQ(dib::ReadU32(reinterpret_cast<const uchar*>(written.constData()) + 2),
                  quint32(written.size()));
    }
}

TEST(CDib3, OtherHeadersAndRleAreKeptReadable)
{
    BmpSpec core = Spec(8, 5, 2);
    core.headerSize = 12;
    BmpSpec rle = Spec(8, 4, 2);
    rle.compression = 1, rle.pixels = QByteArray::fromHex("04090000040300000001");
    // sizeImage has to carry the compressed length, which cannot be worked out from width, height
    // and depth.
    rle.sizeImage = quint32(rle.pixels.size());
    for (const BmpSpec& s : {core, rle}) {
        const QByteArray file = BuildBmp(s);
        CDib3 dib;
        ASSERT_GT(ReadBytes(dib, file), 0);
        const QByteArray written = dib.WriteToHandle();
        // The writer always uses the 40-byte header.
        EXPECT_EQ(dib::ReadU32(reinterpret_cast<const uchar*>(written.constData()) + 14), 40u);
        EXPECT_EQ(dib::DecodeBmpFile(written), dib::DecodeBmpFile(file));
    }
}

// Each bad input is read into an object that already holds a good picture, so the test also checks
// that a refused read drops the earlier picture instead of keeping it.
TEST(CDib3, RefusesBadFilesAndStaysEmpty)
{
    const QByteArray file = BuildBmp(Spec(8, 6, 4));
    QByteArray notBm = file;
    notBm[1] = 'X';
    BmpSpec huge = Spec(8, 6, 4);
    huge.width = 65535, huge.height = 65535;
    // The bad inputs are a second signature byte other than M, 13 bytes (short of the 14-byte file
    // header), pixels one byte short, a file cut at 60 bytes, and a 65535 x 65535 header carrying
    // only 6 x 4 pixels.
    for (const QByteArray& bad :
         {notBm, file.left(13), file.left(file.size() - 1), file.left(60), BuildBmp(huge)}) {
        CDib3 dib;
        ASSERT_GT(ReadBytes(dib, file), 0);
        EXPECT_EQ(ReadBytes(dib, bad), 0);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.GetPaletteSize(), 0);
        // An emptied object writes nothing at all rather than a header without pixels.
        EXPECT_TRUE(dib.WriteToHandle().isEmpty());
    }
}

TEST(CDibStatic, CentresSmallPicturesAndFitsLargeOnes)
{
    QTemporaryDir dir;
    struct Case
    {
        int w, h;
        QRect expected; // inner rect is 1,1 .. 98,48 (98 x 48)
    };
    // Worked placements in the 98 x 48 inner rect: 20 x 10 sits (98 - 20) / 2 = 39 across and (48
    // - 10) / 2 = 19 down; 196 x 24 is halved to 98 x 12 and placed (48 - 12) / 2 = 18 down; 24 x
    // 96 is halved to 12 x 48 and placed (98 - 12) / 2 = 43 across.
    const QList<Case> cases = {
        {20, 10, QRect(1 + 39, 1 + 19, 20, 10)}, // smaller both ways: own size, centred
        {98, 10, QRect(1, 1 + 19, 98, 10)},      // as wide as the inner rect: fitted
        {196, 24, QRect(1, 1 + 18, 98, 12)},     // wider: full width, centred vertically
        {24, 96, QRect(1 + 43, 1, 12, 48)},      // taller: full height, centred horizontally
    };
    for (const Case& c : cases) {
        BmpSpec s = Spec(24, c.w, c.h);
        // 0x0000FF fills the low byte, which a 24-bit BMP stores first as blue, hence the qRgb(0,
        // 0, 255) read back from the grabbed widget.
        s.pixels = Rows(24, c.w, c.h, [](int, int) { return 0x0000FFu; });
        // Every case overwrites the same path, so each load sees only that case's picture.
        const QString path = dir.filePath(QStringLiteral("p.bmp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(BuildBmp(s));
        f.close();
        CDIBStatic control;
        control.resize(100, 50);
        EXPECT_TRUE(control.DoRealizePalette(false)) << "no picture yet";
        ASSERT_TRUE(control.LoadDib(path));
        EXPECT_EQ(control.PictureRect(), c.expected) << c.w << "x" << c.h;
        EXPECT_FALSE(control.DoRealizePalette(false)) << "a 24-bit picture has no palette to realise";
        const QImage shot = control.grab().toImage();
        EXPECT_EQ(shot.pixel(c.expected.center()), qRgb(0, 0, 255));
        // The grey background beside the picture is checked only when there is a gap; the fitted
        // cases reach the border.
        if (c.expected.left() > 2) {
            EXPECT_EQ(shot.pixel(c.expected.left() - 1, c.expected.center().y()), qRgb(192, 192, 192));
        }
    }
    CDIBStatic control;
    // A file that cannot be opened makes LoadDib fail.
    EXPECT_FALSE(control.LoadDib(dir.filePath(QStringLiteral("missing.bmp"))));
}

TEST(CDibBuilder, InitPicksDepthAndTable)
{
    QByteArray table;
    for (int i = 0; i < 256; ++i)
        table += QByteArray::fromHex("0a141e00"); // red 10, green 20, blue 30
    struct Case
    {
        int colours;
        int bits;
        int stride; // for width 10
    };
    // For width 10 the stride is the row's bytes rounded up to 4: 24 bits 30 to 32, 1 bit 2 bytes
    // to 4, 4 bits 5 to 8, 8 bits 10 to 12. Two colours pick 1 bit, four and sixteen pick 4 bits,
    // 256 pick 8, and none picks 24 bits with no table.
    for (const Case& c : {Case{0, 24, 32}, Case{2, 1, 4}, Case{4, 4, 8}, Case{16, 4, 8}, Case{256, 8, 12}}) {
        CDibBuilder builder;
        ASSERT_TRUE(builder.Init(10, 3, c.colours, 42, reinterpret_cast<const uchar*>(table.constData())));
        EXPECT_EQ(builder.m_nBitsPerPixel, c.bits) << c.colours;
        EXPECT_EQ(builder.m_nStride, c.stride) << c.colours;
        EXPECT_EQ(builder.m_nColors, c.colours);
        // The fourth argument of Init is stored unchanged in m_dwValue.
        EXPECT_EQ(builder.m_dwValue, 42u);
        if (c.colours > 0) {
            EXPECT_EQ(builder.m_Palette.size(), c.colours);
            EXPECT_EQ(builder.m_Palette.at(0), qRgb(10, 20, 30));
        }
    }
}

TEST(CDibBuilder, DiffusesRowsToThe332Table)
{
    // In the 3-3-2 table a level of 1 out of 7 gives 255 / 7 = 36 and 1 out of 3 gives 85, which
    // is what the 0x25 check expects; all bits set gives white.
    EXPECT_EQ(CDibBuilder::Table332(255), qRgb(255, 255, 255));
    EXPECT_EQ(CDibBuilder::Table332(0x25), qRgb(36, 36, 85)); // levels 1, 1, 1
    CDibBuilder builder;
    // No colours means 24 bits, so a 4-pixel row is 12 bytes, matching both buffers.
    ASSERT_TRUE(builder.Init(4, 2, 0, 0, nullptr));
    QByteArray white(12, char(255));
    QByteArray below(12, char(100));
    builder.SetRows(reinterpret_cast<uchar*>(white.data()), reinterpret_cast<uchar*>(below.data()));
    builder.DiffuseRow();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uchar(white[i]), 255);
    // White lands exactly on a table entry, leaves no error behind, and so the row below is
    // untouched.
    EXPECT_EQ(below, QByteArray(12, char(100)));

    // Blue 43 rounds down to level 0 and passes 10 down and 20 right.
    QByteArray blue = QByteArray::fromHex("2b0000"
                                          "000000"
                                          "000000"
                                          "000000");
    QByteArray next(12, '\0');
    builder.SetRows(reinterpret_cast<uchar*>(blue.data()), reinterpret_cast<uchar*>(next.data()));
    builder.DiffuseRow();
    EXPECT_EQ(uchar(blue[0]), 0);
    EXPECT_EQ(uchar(next[0]), 10);
    // The second pixel got blue 20, which rounds to level 0 and passes 5 on.
    EXPECT_EQ(uchar(next[3]), 5);
    // Byte 1 is the first pixel's green, which was 0 and had no error to spread.
    EXPECT_EQ(uchar(blue[1]), 0);
}
