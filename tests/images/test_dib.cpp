// CDib: BMP reading and writing (golden bytes, round trips, refusals with
// their messages), pixels and palette, memory blocks and the clipboard, and
// the 8-bit operations.
#include "data/pictures/dibformat.h"
#include "images/dib.h"
#include "images/dibapi.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/images/bmpbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bmptest;

namespace {

// A scripted prompt service whose unexpected questions fail the test.
class TestPrompts : public ScopedScriptedPrompts
{
public:
    // Any prompt not scripted with AnswerMessage is reported as a test failure.
    TestPrompts()
    {
        SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const Question& q : Questions())
            texts << q.text;
        return texts;
    }
};

// Write returns 0 on success; any other code fails the current test, but the bytes written so far
// are still returned.
QByteArray WriteToBytes(CDib& dib)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(dib.Write(&buffer), 0);
    return bytes;
}

// Reads from a copy so that the caller's bytes stay unchanged; the result is Read's code, 0 for
// success and negative for a refusal.
int ReadFromBytes(CDib& dib, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return dib.Read(&buffer);
}

// Indexed depths get a full grey table of 2^bits entries and pixel index (x + 2y) mod 2^bits, so
// at 4 bits x=3, y=2 gives 7; 24 bits get no table and colour values built from x, y and a fixed
// red of 0x11.
BmpSpec IndexedSpec(int bits, int width, int height)
{
    BmpSpec s;
    s.bits = bits, s.width = width, s.height = height;
    s.table = GreyTable(bits == 24 ? 0 : (1 << bits));
    if (bits == 24)
        s.pixels = Rows(24, width, height,
                        [](int x, int y) { return quint32(x * 30 | (y * 60) << 8 | 0x11 << 16); });
    else
        s.pixels =
            Rows(bits, width, height, [bits](int x, int y) { return quint32((x + 2 * y) % (1 << bits)); });
    return s;
}

} // namespace

TEST(CDibFiles, WritesGoldenBytes)
{
    // Three 24-bit pixels take 9 bytes, padded to a 12-byte stride; two rows give 24 bytes, and
    // with the 14 + 40 header bytes the file is 78 (0x4e) long with pixels at 54 (0x36). Rows are
    // stored bottom-up, so row 0 comes last, and the low byte of a colour value is written first:
    // 0x0000FF becomes ff 00 00.
    CDib dib(3, 2, 24, true);
    dib.SetPixel(0, 0, 0x0000FF); // top row, blue
    dib.SetPixel(2, 1, 0x123456); // bottom row
    const QByteArray expected = QByteArray::fromHex("424d"
                                                    "4e000000"
                                                    "0000"
                                                    "0000"
                                                    "36000000" // file header: 78 bytes, pixels at 54
                                                    "28000000"
                                                    "03000000"
                                                    "02000000"
                                                    "0100"
                                                    "1800"
                                                    "00000000"
                                                    "18000000" // 40, 3 x 2, 1 plane, 24 bits, 24 bytes
                                                    "00000000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000" // resolutions, colours
                                                    "000000"
                                                    "000000"
                                                    "563412"
                                                    "000000" // bottom row, padded to 12
                                                    "ff0000"
                                                    "000000"
                                                    "000000"
                                                    "000000"); // top row
    // Comparing hex strings makes a mismatch print readable bytes.
    EXPECT_EQ(WriteToBytes(dib).toHex(), expected.toHex());
}

TEST(CDibFiles, RoundTripsEachDepth)
{
    // At width 13 every depth needs row padding: 1 bit needs 4 bytes, 4 bits 8, 8 bits 16, and 24
    // bits 39 bytes padded to 40.
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const QByteArray original = BuildBmp(IndexedSpec(bits, 13, 5));
        CDib first;
        ASSERT_EQ(ReadFromBytes(first, original), 0);
        EXPECT_EQ(first.GetWidth(), 13);
        EXPECT_EQ(first.GetHeight(), 5);
        const QByteArray written = WriteToBytes(first);
        // The file-size field at offset 2 must equal the length actually written.
        EXPECT_EQ(dib::ReadU32(reinterpret_cast<const uchar*>(written.constData()) + 2),
                  quint32(written.size()));
        // Decoded pictures are compared rather than bytes, since the written headers need not
        // match the builder's; the second read and write must then reproduce the first output byte
        // for byte.
        EXPECT_EQ(dib::DecodeBmpFile(written), dib::DecodeBmpFile(original));
        CDib second;
        ASSERT_EQ(ReadFromBytes(second, written), 0);
        EXPECT_EQ(WriteToBytes(second), written);
    }
}

TEST(CDibFiles, RefusesBadFilesWithTheirCodeAndMessage)
{
    // An 8-bit 4 by 4 file with a 256-entry grey table, from which each case below bends one field
    // or cuts bytes.
    BmpSpec good = IndexedSpec(8, 4, 4);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int code;
        const char* message;
    };
    BmpSpec core = good;
    core.headerSize = 12;
    BmpSpec rle = good;
    rle.compression = 1, rle.pixels = QByteArray::fromHex("04010000040200000001");
    BmpSpec huge = good;
    // The header claims 60000 by 60000 pixels, yet only a 4 by 4 picture's pixel bytes follow.
    huge.width = 60000, huge.height = 60000;
    BmpSpec colours = good;
    // The colour count claims about 2^31 table entries, far more than the file holds.
    colours.clrUsed = 0x7FFFFFFF;
    const QByteArray file = BuildBmp(good);
    QByteArray notBm = file;
    notBm[0] = 'X';
    // Codes seen here: -2 when the file header cannot be read, -3 for contents that do not fit, -4
    // for a header size other than 40, -5 for compression.
    const QList<Case> cases = {
        {"short file header", file.left(10), -2, "Error reading header"},
        {"not BM", notBm, -3, "Invalid bitmap file"},
        {"core header", BuildBmp(core), -4, "Is not a BMP with a 40-byte information header (OS/2 BMP?)"},
        {"run-length encoded", BuildBmp(rle), -5, "Compressed bitmaps not supported"},
        {"pixels cut short", file.left(file.size() - 3), -3, "Invalid bitmap file"},
        {"huge size, few bytes", BuildBmp(huge), -3, "Invalid bitmap file"},
        {"2^31 colours", BuildBmp(colours), -3, "Invalid bitmap file"},
        {"headers cut short", file.left(30), -3, "Invalid bitmap file"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        EXPECT_EQ(ReadFromBytes(dib, c.bytes), c.code);
        EXPECT_FALSE(dib.IsValid());
        // Through an archive the code becomes its message and the load is abandoned.
        const QString path = dir.filePath(QStringLiteral("bad.bmp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Created inside the loop so that each case's single scripted message is checked on its
        // own.
        TestPrompts prompts;
        prompts.AnswerMessage(IDOK, QString::fromLatin1(c.message));
        CDib loaded(2, 2, 8, true);
        EXPECT_THROW(loaded.LoadFile(path), CUserException);
        EXPECT_FALSE(loaded.IsValid());
        EXPECT_TRUE(prompts.Satisfied());
    }
}

TEST(CDibFiles, SaveFileAsksAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pic.bmp"));
    CDib dib(4, 4, 8, true);
    {
        // No answer is scripted, so saving to a new path must ask nothing.
        TestPrompts prompts;
        ASSERT_TRUE(dib.SaveFile(path, false));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    {
        TestPrompts prompts;
        // Declining to replace the file makes SaveFile return false without writing.
        prompts.AnswerMessage(IDNO, QStringLiteral("Replace existing file"));
        CDib other(2, 2, 24, true);
        EXPECT_FALSE(other.SaveFile(path, false));
        EXPECT_TRUE(prompts.Satisfied());
    }
    {
        // An empty picture fails to write: the old file stays whole.
        TestPrompts prompts;
        prompts.AnswerMessage(IDOK, QStringLiteral("Bitmap is empty!"));
        CDib empty;
        EXPECT_FALSE(empty.SaveFile(path, true));
        EXPECT_TRUE(prompts.Satisfied());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both failed saves left the first file's bytes as they were.
    EXPECT_EQ(f.readAll(), saved);
    CDib back;
    back.LoadFile(path);
    EXPECT_EQ(back.GetSize(), QSize(4, 4));
    // Loading records the bare file name, without its folder.
    EXPECT_EQ(back.GetFileName(), QStringLiteral("pic.bmp"));
}

TEST(CDibFiles, SerialisesInsideAnArchive)
{
    CDib dib(3, 3, 24, true);
    dib.SetPixel(1, 1, 0xABCDEF);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The picture is stored as a CObject pointer between two plain numbers, so reading them
        // back intact shows the picture consumed exactly its own bytes.
        CArchive ar(&buffer, CArchive::store);
        ar << quint32(7);
        ar << static_cast<const CObject*>(&dib);
        ar << quint32(9);
        ar.Close();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    quint32 before = 0;
    quint32 after = 0;
    CDib* loaded = nullptr;
    ar >> before >> loaded >> after;
    // Loading through a pointer yields a new CDib that the test owns; the unique_ptr frees it even
    // if an assertion below returns early.
    std::unique_ptr<CDib> owner(loaded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(before, 7u);
    EXPECT_EQ(after, 9u);
    EXPECT_EQ(loaded->GetPixel(1, 1), 0xABCDEF);
}

TEST(CDibPixels, BoundsOriginAndPalette)
{
    TestPrompts prompts;
    CDib grey(4, 3, 8, true);
    grey.SetPixel(3, 2, 200);
    EXPECT_EQ(grey.GetPixel(3, 2), 200);
    // Coordinates off the picture read as -1, and writing there shows no prompt, since none is
    // scripted.
    for (const QPoint& p : {QPoint(4, 0), QPoint(0, -1), QPoint(-1, 0), QPoint(0, 3)}) {
        EXPECT_EQ(grey.GetPixel(p.x(), p.y()), -1);
        grey.SetPixel(p.x(), p.y(), 1);
    }
    // The origin shifts coordinates, so (4, 3) now addresses the pixel stored at (3, 2).
    grey.SetOrigin(1, 1);
    EXPECT_EQ(grey.GetPixel(4, 3), 200);
    // The default table: static colours at both ends, a colour cube between.
    EXPECT_EQ(grey.GetPaletteEntry(250), 0x00FF00);
    EXPECT_EQ(grey.GetPaletteEntry(9), 0xA6CAF0);
    EXPECT_EQ(grey.GetPaletteEntry(10), 0x402000);
    EXPECT_EQ(grey.GetPaletteEntry(75), 0x602040);
    EXPECT_TRUE(grey.SetPaletteEntry(5, 0x010203));
    EXPECT_EQ(grey.GetPaletteEntry(5), 0x010203);

    // Nine 1-bit pixels span two bytes; x = 8 is the first bit of the second byte, so x = 7 in the
    // first byte stays 0.
    CDib mono(9, 1, 1, true);
    mono.SetPixel(8, 0, 1);
    EXPECT_EQ(mono.GetPixel(8, 0), 1);
    EXPECT_EQ(mono.GetPixel(7, 0), 0);
    EXPECT_EQ(mono.GetPaletteEntry(1), 0xFFFFFF);
    // The 1-bit table has two entries, so index 2 is out of range and shows this message.
    prompts.AnswerMessage(IDOK, QStringLiteral("GetPaletteEntry: palette entry out of range"));
    EXPECT_EQ(mono.GetPaletteEntry(2), -1);

    CDib rgb(2, 2, 24, true);
    // Each palette call on a 24-bit picture refuses with its own message, scripted just before
    // that call.
    prompts.AnswerMessage(IDOK,
                          QStringLiteral("GetPaletteEntry: image with 24 bits per pixel has no palette"));
    EXPECT_EQ(rgb.GetPaletteEntry(0), -1);
    prompts.AnswerMessage(IDOK,
                          QStringLiteral("SetPaletteEntry: image with 24 bits per pixel has no palette"));
    EXPECT_FALSE(rgb.SetPaletteEntry(0, 1));
    prompts.AnswerMessage(IDOK, QStringLiteral("CopyPalette: image with 24 bits per pixel has no palette"));
    EXPECT_FALSE(rgb.CopyPalette(grey));
    // GetMatrix works only at 8 bits per pixel.
    prompts.AnswerMessage(IDOK, QStringLiteral("Cannot create matrix - not 8 bits per pixel"));
    EXPECT_EQ(rgb.GetMatrix(), nullptr);
    EXPECT_TRUE(prompts.Satisfied());
}

TEST(CDibMemory, HandlesAndFitting)
{
    CDib rgb(40, 20, 24, true);
    rgb.SetPixel(0, 0, 0xFFFFFF);
    quint32 size = 0;
    // CopyToHandle returns the block and sets size to its length.
    const QByteArray block = rgb.CopyToHandle(size);
    EXPECT_EQ(size, quint32(block.size()));
    CDib copy;
    ASSERT_TRUE(copy.LoadFromHandle(block));
    EXPECT_EQ(copy.GetPixel(0, 0), 0xFFFFFF);
    // A cut block is refused and the picture stays.
    EXPECT_FALSE(copy.LoadFromHandle(block.left(block.size() - 1)));
    EXPECT_EQ(copy.GetSize(), QSize(40, 20));
    EXPECT_FALSE(copy.LoadFromHandle(QByteArray()));

    struct Box
    {
        int w, h;
        QSize expected;
    };
    // The 40 by 20 picture is fitted into each box keeping its 2:1 shape and never growing: 80x80
    // leaves 40x20, a height of 10 gives 20x10, a width of 10 gives 10x5, and 30x15 fits exactly.
    for (const Box& b : {Box{80, 80, QSize(40, 20)}, Box{100, 10, QSize(20, 10)}, Box{10, 100, QSize(10, 5)},
                         Box{30, 15, QSize(30, 15)}}) {
        CDib fitted(rgb);
        fitted.FitFromHandle(block, b.w, b.h);
        EXPECT_EQ(fitted.GetSize(), b.expected) << b.w << "x" << b.h;
    }
    // Only 24-bit blocks are resampled.
    CDib grey(40, 20, 8, true);
    quint32 greySize = 0;
    CDib target(rgb);
    // The 8-bit block is refused and the target keeps its size.
    EXPECT_FALSE(target.FitFromHandle(grey.CopyToHandle(greySize), 10, 10));
    EXPECT_EQ(target.GetSize(), QSize(40, 20));
}

TEST(CDibMemory, ClipboardRoundTrip)
{
    // Ten 1-bit pixels span two bytes; the pasted copy must keep its depth and the bit at x = 9.
    CDib mono(10, 3, 1, true);
    mono.SetPixel(9, 2, 1);
    ASSERT_TRUE(mono.CopyToClipboard());
    CDib pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard());
    EXPECT_EQ(pasted.GetBitsPerPixel(), 1);
    EXPECT_EQ(pasted.GetPixel(9, 2), 1);
    EXPECT_EQ(pasted.GetPixel(8, 2), 0);
}

TEST(CDibOperations, GreyTonesCanvasAndLines)
{
    TestPrompts prompts;
    CDib grey(3, 1, 8, true);
    // A grey ramp: palette index i holds grey level i in each channel.
    for (int i = 0; i < 256; ++i)
        grey.SetPaletteEntry(i, i | i << 8 | i << 16);
    grey.SetPixel(0, 0, 0);
    grey.SetPixel(1, 0, 128);
    grey.SetPixel(2, 0, 255);
    CDib same(grey);
    // A count of 0 leaves both pixels and palette as they were.
    ASSERT_TRUE(same.DecreaseGrayTones(0));
    EXPECT_EQ(same.GetPixel(1, 0), 128);
    EXPECT_EQ(same.GetPaletteEntry(200), 0xC8C8C8);
    CDib single(grey);
    // A count of 255 merges every tone into index 0, which becomes black.
    ASSERT_TRUE(single.DecreaseGrayTones(255));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(single.GetPixel(x, 0), 0);
    EXPECT_EQ(single.GetPaletteEntry(0), 0x000000);
    CDib notGrey(2, 2, 8, true);
    // One entry that is not grey is enough for the grayscale check to refuse the picture.
    notGrey.SetPaletteEntry(250, 0x0000FF);
    prompts.AnswerMessage(IDOK, QStringLiteral("Not a correct grayscale image"));
    EXPECT_FALSE(notGrey.DecreaseGrayTones(3));

    CDib canvas(2, 2, 8, true);
    canvas.SetPixel(0, 0, 1);
    // Width grows by 3 and height by 2 to 5 by 4; one new row goes on top, and every new pixel is
    // 255.
    ASSERT_TRUE(canvas.EnlargeCanvas(3, 2, true, true));
    EXPECT_EQ(canvas.GetSize(), QSize(5, 4));
    EXPECT_EQ(canvas.GetPixel(1, 1), 1); // dx / 2 = 1 column on the left, 2 on the right
    EXPECT_EQ(canvas.GetPixel(0, 0), 255);
    EXPECT_EQ(canvas.GetPixel(4, 3), 255);
    // Shrinking below the picture's size is refused and leaves it as it was.
    EXPECT_FALSE(canvas.EnlargeCanvas(-10, 0, false, false));
    EXPECT_EQ(canvas.GetSize(), QSize(5, 4));

    CDib lines(5, 5, 8, true);
    // Drawn from the top-right corner to the bottom-left one, covering all five pixels of the
    // diagonal.
    EXPECT_TRUE(lines.DrawLine(4, 0, 0, 4, 9));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines.GetPixel(4 - i, i), 9);
    EXPECT_FALSE(lines.DrawLine(0, 0, 9, 0, 7)); // one end outside: drawn where it lies inside
    // The inside part is still drawn and overwrites (4, 0).
    EXPECT_EQ(lines.GetPixel(4, 0), 7);
    CDib none;
    prompts.AnswerMessage(IDOK, QStringLiteral("Can not draw line - no image loaded"));
    EXPECT_FALSE(none.DrawLine(0, 0, 1, 1, 1));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST(CDibOperations, ScaleRotateBlurAndDepths)
{
    TestPrompts prompts;
    CDib grey(2, 2, 8, true);
    grey.SetPixel(0, 0, 0);
    grey.SetPixel(1, 0, 100);
    grey.SetPixel(0, 1, 100);
    grey.SetPixel(1, 1, 200);
    CDib scaled(grey);
    // Doubling keeps each corner's source value: 0 top left and 200 bottom right.
    ASSERT_TRUE(scaled.Scale(2.0, 2.0));
    EXPECT_EQ(scaled.GetSize(), QSize(4, 4));
    EXPECT_EQ(scaled.GetPixel(0, 0), 0);
    EXPECT_EQ(scaled.GetPixel(3, 3), 200);
    prompts.AnswerMessage(IDOK, QStringLiteral("Cannot scale image with negative factor"));
    EXPECT_FALSE(scaled.Scale(-1.0, 1.0));

    CDib rotated(10, 10, 8, true);
    // A quarter turn by pi/4 widens the 10 by 10 picture to 14, about 10 times the square root of
    // 2.
    ASSERT_TRUE(rotated.Rotate(0.7853981633974483, true, true));
    EXPECT_EQ(rotated.GetWidth(), 14);
    // Corners no source pixel covers are white.
    EXPECT_EQ(rotated.GetPixel(0, 0), 255);
    // The centre keeps the source's value 0, since new pictures start with every pixel at 0.
    EXPECT_EQ(rotated.GetPixel(rotated.GetWidth() / 2, rotated.GetHeight() / 2), 0);

    CDib blur(3, 3, 8, true);
    blur.SetPixel(1, 1, 90);
    ASSERT_TRUE(blur.Blur(1));
    // Blurring with radius 1 averages nine pixels: the centre sees 90 and eight zeros, giving 10.
    // At the corner, the five neighbours off the picture count as 255, so (90 + 1275) / 9 = 151.
    EXPECT_EQ(blur.GetPixel(1, 1), 10);
    EXPECT_EQ(blur.GetPixel(0, 0), (90 + 255 * 5) / 9);

    CDib mono(grey);
    // With threshold 99, value 0 becomes 0 while 100 and 200 become 1.
    ASSERT_TRUE(mono.ConvertTo1Bit(99));
    EXPECT_EQ(mono.GetBitsPerPixel(), 1);
    EXPECT_EQ(mono.GetPixel(0, 0), 0);
    EXPECT_EQ(mono.GetPixel(1, 1), 1);
    ASSERT_TRUE(mono.ConvertTo8Bits());
    // Back at 8 bits a set bit reads 255, and the table is a grey ramp, so 77 (0x4D) gives
    // 0x4D4D4D.
    EXPECT_EQ(mono.GetPixel(1, 0), 255);
    EXPECT_EQ(mono.GetPaletteEntry(77), 0x4D4D4D);
    prompts.AnswerMessage(IDOK, QStringLiteral("Cannot convert depth, source is not 1 bits per pixel"));
    // The picture is now 8 bits, so a second conversion is refused.
    EXPECT_FALSE(mono.ConvertTo8Bits());
    EXPECT_TRUE(prompts.Satisfied());
}

TEST(CDibOperations, HistogramValleyAndThreshold)
{
    const auto histogram = [](std::initializer_list<quint32> v) { return std::vector<quint32>(v); };
    EXPECT_EQ(CDib::FindHistogramValley(histogram({5, 5, 5, 5})), 3);
    // Between the peaks 9 and 8 the lowest bin is index 2; with a third peak added the search
    // returns -1.
    EXPECT_EQ(CDib::FindHistogramValley(histogram({1, 9, 2, 8, 1})), 2);
    EXPECT_EQ(CDib::FindHistogramValley(histogram({1, 9, 2, 8, 1, 7, 0})), -1);
    std::vector<quint32> smooth = histogram({0, 9, 0});
    // Each bin becomes the integer mean of the bins within reach: the middle gives (0 + 9 + 0) / 3
    // = 3, and each end has only two bins, giving 9 / 2 = 4.
    CDib::SmoothHistogram(smooth, 3);
    EXPECT_EQ(smooth, histogram({4, 3, 4}));

    CDib peaks(30, 1, 8, true);
    for (int x = 0; x < 30; ++x)
        peaks.SetPixel(x, 0, x < 10 ? 20 : x < 20 ? 120 : 220);
    // Width 1 never smooths: three peaks stay, and the search gives up.
    EXPECT_EQ(peaks.GetThreshold(1), -1);
    CDib two(20, 1, 8, true);
    for (int x = 0; x < 20; ++x)
        two.SetPixel(x, 0, x < 10 ? 30 : 200);
    // With only two levels, 30 and 200, the threshold must fall strictly between them.
    const int t = two.GetThreshold(5);
    EXPECT_GT(t, 30);
    EXPECT_LT(t, 200);
}
