// The stream DIB and the DIB printing functions.
#include "data/pictures/dibformat.h"
#include "images/dibapi.h"
#include "images/dibprint.h"
#include "images/streamdib.h"
#include "tests/images/bmpbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bmptest;

namespace {

// Writes bytes to name inside dir and returns the full path. The QFile closes when f leaves scope,
// so the bytes are on disk before the caller opens the path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A two-colour 8-bit picture: left half red, right half blue.
BmpSpec HalvesSpec(int headerSize, int width, int height)
{
    BmpSpec s;
    s.headerSize = headerSize, s.width = width, s.height = height, s.bits = 8;
    s.table = {qRgb(255, 0, 0), qRgb(0, 0, 255)};
    // Palette index 0 (red) goes to columns left of width / 2 and index 1 (blue) to the rest. For
    // width 8, columns 0 to 3 are red and 4 to 7 are blue.
    s.pixels = Rows(8, width, height, [width](int x, int) { return quint32(x < width / 2 ? 0 : 1); });
    return s;
}

// Returns a white page whose resolution is dpi converted to dots per metre and rounded. For
// example, 300 dpi gives 11811.02 + 0.5, which truncates to 11811, and 96 dpi gives 3780.
QImage Page(int width, int height, int dpi)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    page.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    return page;
}

} // namespace

// The file carries only 16 table entries, yet the loaded image has all 256, so the table is
// widened on load. Pixel (0,0) uses index 3, which was overwritten with (1,2,3). Pixel (5,1) uses
// index 15, the last grey, which is white. An indexed picture gets no separate palette object.
TEST(StreamDib, LoadsIndexedBmpsWithTheirColours)
{
    BmpSpec s;
    s.width = 6, s.height = 2, s.bits = 8, s.table = GreyTable(16);
    s.table[3] = qRgb(1, 2, 3);
    s.pixels = Rows(8, 6, 2, [](int x, int) { return quint32(x == 0 ? 3 : 15); });
    QByteArray bytes = BuildBmp(s);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    CStreamDib dib;
    ASSERT_TRUE(dib.LoadFromStream(&stream));
    EXPECT_EQ(dib.GetSize(), QSize(6, 2));
    ASSERT_NE(dib.GetBitmap(), nullptr);
    EXPECT_EQ(dib.GetBitmap()->format(), QImage::Format_Indexed8);
    EXPECT_EQ(dib.GetBitmap()->colorCount(), 256);
    EXPECT_TRUE(dib.GetColorTable().contains(qRgb(1, 2, 3)));
    EXPECT_EQ(dib.GetBitmap()->pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(dib.GetBitmap()->pixel(5, 1), qRgb(255, 255, 255));
    EXPECT_EQ(dib.GetPalette(), nullptr);

    // The width of 9 makes rows that do not end on a byte boundary at 1 and 4 bits. The pattern (x
    // + y) & 1 puts index 1 at (1,0), so that pixel must take table entry 1.
    for (int bits : {1, 4}) {
        BmpSpec low;
        low.width = 9, low.height = 3, low.bits = bits, low.table = GreyTable(1 << bits);
        low.pixels = Rows(bits, 9, 3, [](int x, int y) { return quint32((x + y) & 1); });
        QByteArray b = BuildBmp(low);
        QBuffer st(&b);
        st.open(QIODevice::ReadOnly);
        CStreamDib d;
        ASSERT_TRUE(d.LoadFromStream(&st)) << bits;
        EXPECT_EQ(d.GetBitmap()->pixel(1, 0), low.table.at(1)) << bits;
    }
}

// Each stream in the list must fail and leave no bitmap: a 24-bit picture, pixel data placed past
// 2000 extra header bytes, a file cut 2 bytes short, and a bare "BM" signature.
TEST(StreamDib, RefusesTrueColourAndBadStreams)
{
    BmpSpec rgb;
    rgb.bits = 24;
    rgb.pixels = Rows(24, rgb.width, rgb.height, [](int, int) { return 0u; });
    BmpSpec good;
    good.bits = 8, good.table = GreyTable(4);
    good.pixels = Rows(8, good.width, good.height, [](int, int) { return 1u; });
    QByteArray bigTable = BuildBmp(good);
    // Offset 10 is the file header's offset to the pixel bits. Setting it to 14 + 40 + 2000 claims
    // 2000 bytes between the headers and the pixels.
    Put32(bigTable, 10, 14 + 40 + 2000); // headers larger than the working header
    const QByteArray goodBytes = BuildBmp(good);
    for (QByteArray bad : {BuildBmp(rgb), bigTable, goodBytes.left(goodBytes.size() - 2), QByteArray("BM")}) {
        QBuffer stream(&bad);
        stream.open(QIODevice::ReadOnly);
        CStreamDib dib;
        EXPECT_FALSE(dib.LoadFromStream(&stream));
        EXPECT_EQ(dib.GetBitmap(), nullptr);
    }
}

// OpenDibFile returns a packed DIB without the file header. A core-header file decodes to the same
// picture as its 40-byte-header twin. A bare packed file comes back byte for byte equal to the
// info file's result.
TEST(DibPrint, CoreAndBareFilesReadLikeTheirInfoEquivalent)
{
    QTemporaryDir dir;
    const QString info = WriteFile(dir, QStringLiteral("info.bmp"), BuildBmp(HalvesSpec(40, 8, 4)));
    BmpSpec coreSpec = HalvesSpec(12, 8, 4);
    while (coreSpec.table.size() < 256) // a core header always has the full table
        coreSpec.table.append(qRgb(0, 0, 0));
    const QString core = WriteFile(dir, QStringLiteral("core.bmp"), BuildBmp(coreSpec));
    const QString bare = WriteFile(dir, QStringLiteral("bare.dib"), BuildPacked(HalvesSpec(40, 8, 4)));
    const QByteArray fromInfo = OpenDibFile(info);
    ASSERT_FALSE(fromInfo.isEmpty());
    EXPECT_EQ(dib::DecodeDib(OpenDibFile(core)), dib::DecodeDib(fromInfo));
    EXPECT_EQ(OpenDibFile(bare), fromInfo);
    const auto* h = reinterpret_cast<const uchar*>(fromInfo.constData());
    // Two colours at 4 bytes per table entry give a palette of 8 bytes.
    EXPECT_EQ(DibNumColors(h), 2);
    EXPECT_EQ(DibPaletteSize(h), 8u);
    QByteArray header;
    ASSERT_TRUE(GetDibInfo(fromInfo, header));
    // Offset 20 of a 40-byte header is the image size. Each row has 8 pixels at 8 bits, which is 8
    // bytes and already a multiple of 4, and 8 × 4 rows gives 32.
    EXPECT_EQ(dib::ReadU32(reinterpret_cast<const uchar*>(header.constData()) + 20), 32u);

    // A 108-byte header, a file cut 5 bytes short and a path with no file each yield an empty
    // result.
    BmpSpec wrongSize = HalvesSpec(40, 8, 4);
    wrongSize.headerSize = 108;
    const QString newer = WriteFile(dir, QStringLiteral("newer.bmp"), BuildBmp(wrongSize));
    EXPECT_TRUE(OpenDibFile(newer).isEmpty());
    const QByteArray file = BuildBmp(HalvesSpec(40, 8, 4));
    EXPECT_TRUE(OpenDibFile(WriteFile(dir, QStringLiteral("cut.bmp"), file.left(file.size() - 5))).isEmpty());
    EXPECT_TRUE(OpenDibFile(dir.filePath(QStringLiteral("missing.bmp"))).isEmpty());
}

// The rectangle runs from (20,30) to (179,89) inclusive, which is 160 × 60. (25,35) falls in its
// red left half and (175,85) in its blue right half. (19,35) is one column to the left and
// (100,95) lies below it, so both stay white. The second call, with a path that names no file,
// returns false, and the probes show it leaves the first drawing untouched.
TEST(DibPrint, StretchedFillsTheRectangle)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("h.bmp"), BuildBmp(HalvesSpec(40, 8, 4)));
    QImage page = Page(200, 200, 300);
    QPainter painter(&page);
    DibPrintContext context{&painter, QRect(QPoint(20, 30), QPoint(179, 89)), path};
    ASSERT_TRUE(PrintDibStretched(&context));
    context.text = dir.filePath(QStringLiteral("missing.bmp"));
    EXPECT_FALSE(PrintDibStretched(&context));
    painter.end();
    EXPECT_EQ(page.pixel(25, 35), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(175, 85), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(19, 35), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(100, 95), qRgb(255, 255, 255));
}

TEST(DibPrint, FittedKeepsProportionsAndReturnsTheBottomInInches)
{
    // 400 x 200 into a 4 x 4 inch square at 600 dpi: 2400 x 1200, centred
    // vertically, bottom at 3 inches.
    QImage page = Page(2400, 2400, 600);
    QPainter painter(&page);
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 0));
    DibPrintContext context{&painter, QRect(0, 0, 2400, 2400), QString()};
    // The green band must cover rows 600 to 1799, so the probes check each edge: rows 599 and 1800
    // white, rows 600 and 1799 green.
    EXPECT_DOUBLE_EQ(PrintDibFitted(&context, DibFromBitmap(picture)), 3.0);
    // Bytes that are not a DIB return 0.0 and draw nothing.
    EXPECT_EQ(PrintDibFitted(&context, QByteArray("not a dib")), 0.0);
    painter.end();
    EXPECT_EQ(page.pixel(1200, 599), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(1200, 600), qRgb(0, 128, 0));
    EXPECT_EQ(page.pixel(1200, 1799), qRgb(0, 128, 0));
    EXPECT_EQ(page.pixel(1200, 1800), qRgb(255, 255, 255));
}

// The 8 × 4 picture is drawn from the rectangle's top-left corner without scaling, covering x 10
// to 17 and y 10 to 13. So (17,13) is blue while (18,10) and (10,14) are white. Print fails before
// Load and after Free, and repeated prints between them need no reload.
TEST(DibPrint, NaturalSizeStaysLoaded)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("h.bmp"), BuildBmp(HalvesSpec(40, 8, 4)));
    QImage page = Page(50, 50, 96);
    QPainter painter(&page);
    DibPrintContext context{&painter, QRect(10, 10, 30, 30), QString()};
    CNaturalDibPrint natural;
    EXPECT_FALSE(natural.Print(&context));
    ASSERT_TRUE(natural.Load(path));
    EXPECT_TRUE(natural.Print(&context));
    EXPECT_TRUE(natural.Print(&context));
    natural.Free();
    EXPECT_FALSE(natural.Print(&context));
    painter.end();
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(17, 13), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(18, 10), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(10, 14), qRgb(255, 255, 255));
}

// A picture loaded for natural-size printing stays loaded while other
// pictures are printed stretched or fitted in between.
TEST(DibPrint, OtherPrintsLeaveTheLoadedPictureLoaded)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("h.bmp"), BuildBmp(HalvesSpec(40, 8, 4)));
    QImage page = Page(50, 50, 96);
    QPainter painter(&page);
    CNaturalDibPrint natural;
    ASSERT_TRUE(natural.Load(path));
    // This rectangle covers x 0 to 19 and y 30 to 49, so neither this print nor the fitted one
    // reaches (10,10). The red found there can only come from the natural print.
    const DibPrintContext stretched{&painter, QRect(0, 30, 20, 20), path};
    EXPECT_TRUE(PrintDibStretched(&stretched));
    EXPECT_GT(PrintDibFitted(&stretched, OpenDibFile(path)), 0.0);
    const DibPrintContext context{&painter, QRect(10, 10, 30, 30), QString()};
    EXPECT_TRUE(natural.Print(&context));
    painter.end();
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 0, 0));
}
