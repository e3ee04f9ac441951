// The shared DIB parser and decoder: every depth and compression the readers
// accept decodes to the expected pixels, and malformed headers are refused
// with the reason.
#include "data/pictures/dibformat.h"
#include "tests/images/bmpbuilder.h"

#include <gtest/gtest.h>
#include <limits>

using namespace bmptest;
using dib::DibError;

namespace {

// Sixteen colours whose red parts, i * 16, all differ, so a wrong index shows as a wrong colour.
QRgb Palette16(int i)
{
    return qRgb((i * 16) & 0xFF, (i * 37) & 0xFF, (i * 91) & 0xFF);
}

// A named spec paired with the colour expected at each pixel, with y counted from the top of the
// decoded image.
struct DecodeCase
{
    const char* name;
    BmpSpec spec;
    std::function<QRgb(int, int)> expected;
};

QList<DecodeCase> DecodeCases()
{
    QList<DecodeCase> cases;
    // A width of 5 gives partial bytes at 1 and 4 bits and padded rows at 8, 16 and 24 bits.
    const int w = 5;
    const int h = 3;
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 1, s.table = {qRgb(10, 20, 30), qRgb(200, 150, 100)};
        s.pixels = Rows(1, w, h, [](int x, int y) { return quint32((x + y) & 1); });
        cases.append(
            {"1 bit", s, [](int x, int y) { return (x + y) & 1 ? qRgb(200, 150, 100) : qRgb(10, 20, 30); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 4;
        for (int i = 0; i < 16; ++i)
            s.table.append(Palette16(i));
        s.pixels = Rows(4, w, h, [](int x, int y) { return quint32((x * 3 + y) % 16); });
        cases.append({"4 bits", s, [](int x, int y) { return Palette16((x * 3 + y) % 16); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 8, s.table = GreyTable(256);
        s.pixels = Rows(8, w, h, [](int x, int y) { return quint32(x * 40 + y); });
        cases.append({"8 bits", s, [](int x, int y) { return qRgb(x * 40 + y, x * 40 + y, x * 40 + y); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 16;
        // With no compression, 16 bits read as 5-5-5: red in bits 10 to 14 (full on odd x), green
        // y, blue x.
        s.pixels = Rows(16, w, h, [](int x, int y) { return quint32((31 << 10) * (x & 1) | (y << 5) | x); });
        cases.append({"16 bits 5-5-5", s, [](int x, int y) {
                          // Each 5-bit value v scales as (v * 255 + 15) / 31; for example, 4 gives
                          // 1035 / 31 = 33 and 31 gives 255.
                          const auto c = [](int v) { return (v * 255 + 15) / 31; };
                          return qRgb(c(31 * (x & 1)), c(y), c(x));
                      }});
    }
    {
        BmpSpec s;
        // Compression 3 takes its masks from just after the 40-byte header here, giving 5-6-5;
        // green is all 63 ones, which scales to 255.
        s.width = w, s.height = h, s.bits = 16, s.compression = 3, s.masksAfterHeader = true;
        s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
        s.pixels = Rows(16, w, h, [](int x, int y) { return quint32((x << 11) | (63 << 5) | y); });
        cases.append({"16 bits 5-6-5 fields", s,
                      [](int x, int y) { return qRgb((x * 255 + 15) / 31, 255, (y * 255 + 15) / 31); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 24;
        // Masking with 0xFFFFFF drops qRgb's alpha byte from the stored value.
        s.pixels = Rows(24, w, h, [](int x, int y) { return quint32(qRgb(x * 50, y * 80, 7) & 0xFFFFFF); });
        cases.append({"24 bits", s, [](int x, int y) { return qRgb(x * 50, y * 80, 7); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = -h, s.bits = 24;
        // Top-down: the first stored row is the top one.
        const QByteArray bottomUp =
            Rows(24, w, h, [](int x, int y) { return quint32(qRgb(x, y * 9, 3) & 0xFFFFFF); });
        const int stride = Stride(24, w);
        // Stored rows are taken from last to first, turning the bottom-up layout into top-down, so
        // the same expected function holds.
        for (int r = h - 1; r >= 0; --r)
            s.pixels += bottomUp.mid(r * stride, stride);
        cases.append({"24 bits top-down", s, [](int x, int y) { return qRgb(x, y * 9, 3); }});
    }
    {
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 32;
        s.pixels = Rows(32, w, h, [](int x, int y) { return quint32(qRgb(x * 7, 99, y * 3) & 0xFFFFFF); });
        cases.append({"32 bits", s, [](int x, int y) { return qRgb(x * 7, 99, y * 3); }});
    }
    {
        BmpSpec s;
        // The 108-byte header carries the masks inside itself, and these put red in the low byte,
        // unlike the default 32-bit case where red sits in bits 16 to 23.
        s.headerSize = 108, s.width = w, s.height = h, s.bits = 32, s.compression = 3;
        s.masks[0] = 0x000000FF, s.masks[1] = 0x0000FF00, s.masks[2] = 0x00FF0000;
        s.pixels = Rows(32, w, h, [](int x, int y) { return quint32(x * 10 | (y * 20) << 8 | 5 << 16); });
        cases.append(
            {"32 bits fields in a newer header", s, [](int x, int y) { return qRgb(x * 10, y * 20, 5); }});
    }
    {
        BmpSpec s;
        // The 12-byte core header holds only width, height, planes and bit count, so no
        // compression or colour count comes with it.
        s.headerSize = 12, s.width = w, s.height = h, s.bits = 8, s.table = GreyTable(256);
        s.pixels = Rows(8, w, h, [](int x, int y) { return quint32(255 - x - y); });
        cases.append({"core header 8 bits", s,
                      [](int x, int y) { return qRgb(255 - x - y, 255 - x - y, 255 - x - y); }});
    }
    {
        BmpSpec s;
        s.headerSize = 12, s.width = w, s.height = h, s.bits = 24;
        s.pixels = Rows(24, w, h, [](int x, int y) { return quint32(qRgb(1, x, y) & 0xFFFFFF); });
        cases.append({"core header 24 bits", s, [](int x, int y) { return qRgb(1, x, y); }});
    }
    {
        // RLE8: bottom row a run of 3 x 7 and 2 literal pixels; top rows by
        // delta and end of line; end of picture.
        BmpSpec s;
        s.width = w, s.height = h, s.bits = 8, s.compression = 1, s.table = GreyTable(256);
        // Of the absolute bytes 9, 8, 7, only the first two fit beside the 3-pixel run on the
        // 5-wide row, and the lone 00 after them pads the absolute run to an even length. The top
        // row is never reached before end of picture, so it stays index 0, black in the grey
        // table.
        s.pixels = QByteArray::fromHex("0307"
                                       "0003090807"
                                       "00"
                                       "0000"
                                       "0502"
                                       "0000"
                                       "0001");
        // sizeImage gives the compressed length, which width, height and depth cannot.
        s.sizeImage = quint32(s.pixels.size());
        cases.append({"RLE8", s, [](int x, int y) {
                          if (y == 2)
                              return x < 3 ? qRgb(7, 7, 7) : x == 3 ? qRgb(9, 9, 9) : qRgb(8, 8, 8);
                          if (y == 1)
                              return qRgb(2, 2, 2);
                          return qRgb(0, 0, 0);
                      }});
    }
    {
        BmpSpec s;
        // A single row is enough for RLE4: one run of 5 fills it, and then the picture ends.
        s.width = w, s.height = 1, s.bits = 4, s.compression = 2;
        for (int i = 0; i < 16; ++i)
            s.table.append(Palette16(i));
        // A run of 5 alternating 1 and 2 ... then end of picture.
        s.pixels = QByteArray::fromHex("0512"
                                       "0001");
        s.sizeImage = quint32(s.pixels.size());
        cases.append({"RLE4", s, [](int x, int) { return Palette16(x % 2 == 0 ? 1 : 2); }});
    }
    return cases;
}

} // namespace

TEST(DibDecoder, DecodesEveryDepthAndCompression)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        // The error starts at a value other than None, so the check proves the decoder wrote it.
        DibError error = DibError::TooLarge;
        const QImage fromFile = dib::DecodeBmpFile(BuildBmp(c.spec), &error);
        ASSERT_EQ(error, DibError::None);
        // The packed form has no 14-byte file header, and both forms must decode to the same
        // pixels.
        const QImage fromPacked = dib::DecodeDib(BuildPacked(c.spec));
        ASSERT_FALSE(fromPacked.isNull());
        // Top-down specs store a negative height, so the image height is its magnitude.
        const int height = std::abs(c.spec.height);
        ASSERT_EQ(fromFile.size(), QSize(c.spec.width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < c.spec.width; ++x) {
                EXPECT_EQ(fromFile.pixel(x, y), c.expected(x, y)) << x << "," << y;
                EXPECT_EQ(fromPacked.pixel(x, y), c.expected(x, y)) << x << "," << y;
            }
    }
}

TEST(DibDecoder, RefusesMalformedHeadersWithTheReason)
{
    // Width and height are the BmpSpec defaults, so only the depth, table and pixels are set here.
    BmpSpec good;
    good.bits = 8, good.table = GreyTable(256);
    good.pixels = Rows(8, good.width, good.height, [](int x, int) { return quint32(x); });
    struct Case
    {
        const char* name;
        std::function<void(BmpSpec&)> bend;
        DibError expected;
    };
    // Each case bends one field of a valid file. Height 2^31 cannot be negated. Seventeen table
    // entries exceed the 16 that a 4-bit picture can index. A 65535 x 65535 picture is refused as
    // Truncated because it needs far more bytes than are present. An offset of 14 + 40 + 10 points
    // 10 bytes into the 1024-byte table.
    const QList<Case> cases = {
        {"header size 64", [](BmpSpec& s) { s.headerSize = 64; }, DibError::BadHeaderSize},
        {"width 0", [](BmpSpec& s) { s.width = 0; }, DibError::BadDimensions},
        {"width 65536", [](BmpSpec& s) { s.width = 65536; }, DibError::BadDimensions},
        {"height 2^31", [](BmpSpec& s) { s.height = std::numeric_limits<qint32>::min(); },
         DibError::BadDimensions},
        {"3 bits", [](BmpSpec& s) { s.bits = 3; }, DibError::BadBitCount},
        {"RLE8 on 24 bits", [](BmpSpec& s) { s.bits = 24, s.table.clear(), s.compression = 1; },
         DibError::BadCompression},
        {"JPEG inside", [](BmpSpec& s) { s.compression = 4; }, DibError::BadCompression},
        {"2^31 colours", [](BmpSpec& s) { s.clrUsed = std::numeric_limits<qint32>::max(); },
         DibError::BadColours},
        {"17 colours on 4 bits", [](BmpSpec& s) { s.bits = 4, s.table = GreyTable(17); },
         DibError::BadColours},
        {"pixels cut short", [](BmpSpec& s) { s.pixels.chop(1); }, DibError::Truncated},
        {"huge picture, few bytes", [](BmpSpec& s) { s.width = 65535, s.height = 65535; },
         DibError::Truncated},
        {"offset past the end", [](BmpSpec& s) { s.offBits = 1 << 30; }, DibError::BadOffset},
        {"offset inside the table", [](BmpSpec& s) { s.offBits = 14 + 40 + 10; }, DibError::BadOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec s = good;
        c.bend(s);
        dib::DibLayout layout;
        // CheckBmpFile reports the reason, and DecodeBmpFile must refuse the same bytes with a
        // null image.
        EXPECT_EQ(dib::CheckBmpFile(BuildBmp(s), layout), c.expected);
        EXPECT_TRUE(dib::DecodeBmpFile(BuildBmp(s)).isNull());
    }
    dib::DibLayout layout;
    // The unbent spec passes, so each refusal above comes from its one change.
    EXPECT_EQ(dib::CheckBmpFile(BuildBmp(good), layout), DibError::None);
}

TEST(DibDecoder, RleRunsStayInsideTheirRowAndThePicture)
{
    BmpSpec s;
    s.width = 4, s.height = 2, s.bits = 8, s.compression = 1, s.table = GreyTable(256);
    // A run of 255 pixels on a 4-pixel row, a delta far past the picture,
    // then more data that must not land anywhere.
    s.pixels = QByteArray::fromHex("FF05"
                                   "0000"
                                   "FF06"
                                   "0002"
                                   "FFFF"
                                   "0310");
    s.sizeImage = quint32(s.pixels.size());
    const QImage image = dib::DecodeBmpFile(BuildBmp(s));
    ASSERT_EQ(image.size(), QSize(4, 2));
    // Image row 1 is the bottom row, stored first. The run of 255 fives is cut to the row's 4
    // pixels, the run of sixes fills the top row, and neither the delta nor the run after it
    // leaves a mark.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.pixel(x, 1), qRgb(5, 5, 5));
        EXPECT_EQ(image.pixel(x, 0), qRgb(6, 6, 6));
    }
}

TEST(DibEncoder, WritesA24BitBmpQtReadsBack)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(1, 2, 3));
    image.setPixel(1, 1, qRgb(4, 5, 6));
    image.setPixel(2, 1, qRgb(7, 8, 9));
    const QByteArray file = dib::EncodeBmp24(image);
    // 14 + 40 + 2 rows of 12 bytes (9 padded to 12).
    ASSERT_EQ(file.size(), 14 + 40 + 24);
    EXPECT_EQ(file.left(2), QByteArray("BM"));
    // Qt's own BMP reader and the shared decoder must both return the original pixels.
    EXPECT_EQ(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(dib::DecodeBmpFile(file), image);
}
