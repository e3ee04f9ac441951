// Packed DIB creation, 24-bit pixel access, the reconstruction filters and
// the two-pass resampler.
#include "data/pictures/dibformat.h"
#include "images/dibapi.h"
#include "tests/images/bmpbuilder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace bmptest;

namespace {

// A 24-bit DIB from a function of (x, memory row) giving the pixel value.
QByteArray Dib24(int width, int height, const std::function<quint32(int, int)>& value)
{
    // Every pixel is set through PutDibPixel once CreateDib has built the empty picture.
    QByteArray dib = CreateDib(24, width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            PutDibPixel(dib, x, row, value(x, row));
    return dib;
}

// The resampling tests use grey pixels, so the low byte alone stands for the whole pixel.
int Blue(quint32 v)
{
    return int(v & 0xFF);
}

} // namespace

TEST(DibFilters, MatchTheirFormulas)
{
    struct Case
    {
        DibFilter filter;
        double x;
        double expected;
    };
    // The cubic is 8/9 at the centre and 1/18 one step away, so the three weights sum to 8/9 +
    // 2/18 = 1; the bell (0.75 + 2 x 0.125) and B-spline (2/3 + 2 x 1/6) also sum to 1. The box
    // covers -0.5 excluded to 0.5 included, so it is 1 at 0.5 and 0 at -0.5. Sinc at 0.5 is
    // sin(pi/2) / (pi/2) = 2/pi.
    const QList<Case> cases = {
        {CubicFilter, 0.0, 8.0 / 9.0},
        {CubicFilter, 1.0, 1.0 / 18.0},
        {CubicFilter, -1.0, 1.0 / 18.0},
        {CubicFilter, 2.0, 0.0},
        {BoxFilter, 0.5, 1.0},
        {BoxFilter, -0.5, 0.0},
        {BoxFilter, 0.0, 1.0},
        {HermiteFilter, 0.5, 0.5},
        {HermiteFilter, 1.0, 0.0},
        {TriangleFilter, 0.25, 0.75},
        {TriangleFilter, -1.5, 0.0},
        {BellFilter, 0.0, 0.75},
        {BellFilter, 1.0, 0.125},
        {BellFilter, 1.5, 0.0},
        {BSplineFilter, 0.0, 2.0 / 3.0},
        {BSplineFilter, 1.0, 1.0 / 6.0},
        {BSplineFilter, 2.0, 0.0},
        {Lanczos3Filter, 0.0, 1.0},
        {Lanczos3Filter, 1.0, 0.0},
        {Lanczos3Filter, 3.0, 0.0},
        {Sinc, 0.0, 1.0},
        {Sinc, 0.5, 2.0 / std::numbers::pi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.filter(c.x), c.expected, 1e-12) << c.x;
    // Every filter is 0 at and beyond its support.
    for (const DibFilterInfo& info : DibFilters()) {
        // The check uses exact equality just past the support, so a filter must return a true 0
        // there and not a small leftover.
        EXPECT_EQ(info.filter(info.support + 1e-9), 0.0) << info.name;
        EXPECT_EQ(info.filter(-info.support - 1e-9), 0.0) << info.name;
    }
}

TEST(DibCreation, DepthsHeadersAndTables)
{
    // Depths 1, 4, 16, 0 and 2 all give an empty array; 8, 24 and 32 are built below.
    for (int bits : {1, 4, 16, 0, 2}) {
        EXPECT_TRUE(CreateDib(bits, 4, 4).isEmpty()) << bits;
    }
    const QByteArray grey = CreateDib(8, 3, 2);
    // 40 header bytes, then 256 four-byte table entries, then 2 rows whose 3 bytes are padded to
    // 4.
    ASSERT_EQ(grey.size(), 40 + 1024 + 4 * 2);
    const auto* h = reinterpret_cast<const uchar*>(grey.constData());
    EXPECT_EQ(DibColorCount(h), 256);
    EXPECT_EQ(DibPaletteSize(h), 1024u);
    EXPECT_EQ(DibWidth(h), 3);
    EXPECT_EQ(DibHeight(h), 2);
    // The 8-bit table that CreateDib writes has entry 200 equal to grey 200.
    EXPECT_EQ(MakeDibPalette(grey).at(200), qRgb(200, 200, 200));
    // DibRowPointer counts from the header start: row 1 begins one padded 4-byte row past the
    // table.
    EXPECT_EQ(DibRowPointer(h, 1) - h, 40 + 1024 + 4);
    // At 32 bits each row is 8 bytes, there are two rows, and there is no table.
    EXPECT_EQ(CreateDib(32, 2, 2).size(), 40 + 16);
    // A 24-bit DIB has no table, so MakeDibPalette returns an empty list.
    EXPECT_TRUE(MakeDibPalette(CreateDib(24, 2, 2)).isEmpty());

    // Two 24-bit pixels fill 6 bytes, padded with 2 zero bytes to the 8-byte stride.
    const QByteArray pixels = QByteArray::fromHex("010203040506"
                                                  "0000"
                                                  "0708090a0b0c"
                                                  "0000");
    const QByteArray fromBits =
        CreateDibFromBits(24, reinterpret_cast<const uchar*>(pixels.constData()), 2, 2);
    // The bits, padding included, are copied unchanged right after the 40-byte header, with no
    // table between.
    EXPECT_EQ(fromBits.mid(40), pixels);

    struct Wanted
    {
        int wanted;
        int depth;
    };
    // The requested value is rounded up to a supported depth: 0 and 1 become 1 bit, 2 to 4 become
    // 4 bits, 5 to 8 become 8 bits, and 16 and 32 become 24 bits.
    for (const Wanted& w : {Wanted{0, 1}, Wanted{1, 1}, Wanted{2, 4}, Wanted{4, 4}, Wanted{5, 8},
                            Wanted{8, 8}, Wanted{16, 24}, Wanted{32, 24}}) {
        uchar header[40];
        InitDibHeader(header, 10, 3, w.wanted);
        EXPECT_EQ(dib::ReadU16(header + 14), w.depth) << w.wanted;
        // Offset 14 is the bit count and offset 20 the image size, stride times height; at 4 bits
        // a 10-pixel row is 5 bytes padded to 8, and 3 rows give 24.
        EXPECT_EQ(dib::ReadU32(header + 20), quint32(Stride(w.depth, 10) * 3)) << w.wanted;
    }
}

TEST(DibCreation, FromBitmapKeepsPixelsAtEachDepth)
{
    QImage rgb(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.setPixel(x, y, qRgb(x * 50, y * 100, 9));
    // A 32-bit RGB image decodes back to the same pixels.
    EXPECT_EQ(dib::DecodeDib(DibFromBitmap(rgb)), rgb);

    QImage indexed(5, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    // An indexed image keeps 8 bits and its table, so decoding through the table matches Qt's own
    // conversion.
    const QByteArray eight = DibFromBitmap(indexed);
    EXPECT_EQ(DibBitCount(reinterpret_cast<const uchar*>(eight.constData())), 8u);
    EXPECT_EQ(dib::DecodeDib(eight), indexed.convertToFormat(QImage::Format_RGB32));

    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    // Only the last pixel of the last row is set; at 9 pixels wide it is the first bit of that
    // row's second byte, which checks packing past the first byte.
    mono.setPixel(8, 1, 1);
    const QByteArray one = DibFromBitmap(mono);
    EXPECT_EQ(DibBitCount(reinterpret_cast<const uchar*>(one.constData())), 1u);
    EXPECT_EQ(dib::DecodeDib(one), mono.convertToFormat(QImage::Format_RGB32));

    // A given palette becomes the table; colours map onto it.
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(250, 250, 250)};
    // Pixels are mapped onto the given entries; only the first two table entries are compared.
    const QByteArray mapped = DibFromBitmap(mono.convertToFormat(QImage::Format_Indexed8), &palette);
    EXPECT_EQ(MakeDibPalette(mapped).mid(0, 2), palette);
    // A null image gives an empty array.
    EXPECT_TRUE(DibFromBitmap(QImage()).isEmpty());
}

TEST(DibPixels, RowsColumnsAndBounds)
{
    // Each pixel holds x + 10 * row in its low byte and 0xAB in its top colour byte, so every byte
    // read back identifies its pixel.
    const QByteArray dib = Dib24(3, 2, [](int x, int row) { return quint32(x + 10 * row) | 0x00AB0000u; });
    uchar row[9] = {};
    // GetDibRow copies three bytes per pixel, low byte first: row[0] is 10 for x = 0, row[3] is 11
    // for x = 1, and row[8] is the 0xAB byte of x = 2.
    GetDibRow(row, dib, 1);
    EXPECT_EQ(row[0], 10);
    EXPECT_EQ(row[3], 11);
    EXPECT_EQ(row[8], 0xAB);
    uchar column[6] = {};
    // GetDibColumn gathers the same three bytes down one column: column[0] is x = 2 on row 0, and
    // column[3] is that column on row 1.
    GetDibColumn(column, dib, 2);
    EXPECT_EQ(column[0], 2);
    EXPECT_EQ(column[3], 12);
    // Outside the picture nothing is copied or written.
    uchar untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    GetDibRow(untouched, dib, 2);
    GetDibRow(untouched, dib, -1);
    GetDibColumn(untouched, dib, 3);
    for (uchar b : untouched)
        EXPECT_EQ(b, 7);
    // Writes at column 3 of a 3-wide picture or at row 2 of a 2-high one are dropped, leaving
    // every byte as it was.
    QByteArray copy = dib;
    PutDibPixel(copy, 3, 0, 0xFFFFFF);
    PutDibPixel(copy, 0, 2, 0xFFFFFF);
    EXPECT_EQ(copy, dib);
    // On rows without padding the last pixel is exactly its three bytes.
    QByteArray four = CreateDib(24, 4, 2);
    const QByteArray before = four;
    PutDibPixel(four, 3, 0, 0x123456);
    int changed = 0;
    for (int i = 0; i < four.size(); ++i)
        changed += four[i] != before[i];
    // Exactly three bytes differ, so the write neither spilled into the next row nor missed a
    // byte.
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(GetDibPixel(four, 3, 0), 0x123456u);
}

TEST(DibResample, SameSizeCubicBlendsNeighbours)
{
    // A single bright column at x = 2 of 5: the cubic's weights at whole
    // distances are 1/18, 16/18, 1/18.
    const QByteArray src = Dib24(5, 1, [](int x, int) { return x == 2 ? 0xFFFFFFu : 0u; });
    // Sizes of 0 keep the source's dimensions, so this runs the cubic without scaling.
    const QByteArray out = ResampleDibHandle(src, 0, 0);
    ASSERT_FALSE(out.isEmpty());
    // Each pass truncates, so a value may lose one more step.
    EXPECT_NEAR(Blue(GetDibPixel(out, 1, 0)), int(255.0 / 18.0), 1);
    EXPECT_NEAR(Blue(GetDibPixel(out, 2, 0)), int(255.0 * 16.0 / 18.0), 1);
    EXPECT_LT(Blue(GetDibPixel(out, 2, 0)), 255);
    // x = 0 is two steps from the bright column, where the cubic is 0, so it stays black.
    EXPECT_EQ(Blue(GetDibPixel(out, 0, 0)), 0);
}

TEST(DibResample, RefusesWhatIsNot24BitsAndKeepsSizes)
{
    // 8-bit and 32-bit input, empty input, and bytes that are not a DIB all give an empty result.
    EXPECT_TRUE(ResampleDibHandle(CreateDib(8, 4, 4), 2, 2).isEmpty());
    EXPECT_TRUE(ResampleDibHandle(CreateDib(32, 4, 4), 2, 2).isEmpty());
    EXPECT_TRUE(ResampleDibHandle(QByteArray(), 2, 2).isEmpty());
    EXPECT_TRUE(ResampleDibHandle(QByteArray("garbage"), 2, 2).isEmpty());
    const QByteArray src = Dib24(6, 4, [](int, int) { return 0x404040u; });
    struct Size
    {
        int w, h, ew, eh;
    };
    // A target dimension of 0 or below keeps the source's value: 0 x 2 becomes 6 x 2, 3 x -1
    // becomes 3 x 4, and -5 x 0 stays 6 x 4; 12 x 9 enlarges as asked.
    for (const Size& s : {Size{0, 2, 6, 2}, Size{3, -1, 3, 4}, Size{-5, 0, 6, 4}, Size{12, 9, 12, 9}}) {
        const QByteArray out = ResampleDibHandle(src, s.w, s.h);
        ASSERT_FALSE(out.isEmpty());
        const auto* h = reinterpret_cast<const uchar*>(out.constData());
        EXPECT_EQ(DibWidth(h), s.ew);
        EXPECT_EQ(DibHeight(h), s.eh);
    }
    QByteArray dst = CreateDib(8, 2, 2);
    // ZoomDib takes its target size from a DIB built beforehand and refuses an 8-bit destination.
    EXPECT_EQ(ZoomDib(src, dst), ZOOM_BAD_DIB);
}

TEST(DibResample, EveryFilterKeepsAFlatPictureFlatAndTinySourcesInside)
{
    // Every channel is 100, so any drift shows in the blue byte alone.
    const quint32 grey = 0x646464; // 100
    for (const DibFilterInfo& info : DibFilters()) {
        SCOPED_TRACE(info.name);
        // One- and two-pixel sources send nearly every filter tap outside the picture.
        for (const QSize& source : {QSize(1, 1), QSize(2, 1), QSize(1, 2), QSize(2, 2), QSize(40, 30)}) {
            const QByteArray src = Dib24(source.width(), source.height(), [](int, int) { return grey; });
            for (const QSize& target : {QSize(1, 1), QSize(3, 2), QSize(7, 9), QSize(20, 15)}) {
                QByteArray dst = CreateDib(24, target.width(), target.height());
                // The destination's own size sets the target, and the filter and its support come
                // as a pair from the same table entry.
                ASSERT_EQ(ZoomDib(src, dst, info.filter, info.support), ZOOM_OK);
                // Weights sum close to 1 away from the edges; every value
                // stays a plausible grey (folded indices read only the source).
                for (int row = 0; row < target.height(); ++row)
                    for (int x = 0; x < target.width(); ++x) {
                        const int v = Blue(GetDibPixel(dst, x, row));
                        EXPECT_LE(std::abs(v - 100), 60)
                            << source.width() << "x" << source.height() << " -> " << x << "," << row;
                    }
            }
        }
    }
}

TEST(DibResample, ShrinkingAveragesStripes)
{
    // Alternating black and white columns shrunk by 4 become mid grey.
    const QByteArray src = Dib24(64, 8, [](int x, int) { return (x & 1) ? 0xFFFFFFu : 0u; });
    // Shrinking 64 x 8 to 16 x 2 gives 4 source columns per output, two black and two white, which
    // average 127.5.
    const QByteArray out = ResampleDibHandle(src, 16, 2);
    ASSERT_FALSE(out.isEmpty());
    // Columns 0, 1, 14 and 15 are skipped, since there the filter runs past the edges.
    for (int x = 2; x < 14; ++x)
        EXPECT_NEAR(Blue(GetDibPixel(out, x, 1)), 127, 6) << x;
}
