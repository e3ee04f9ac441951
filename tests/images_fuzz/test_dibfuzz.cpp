// Every reader of bitmap bytes fed a corpus of cut, crafted and mutated BMPs
// and packed DIBs. Built with the address and undefined-behaviour sanitizers:
// a read past a buffer, an overflow or a wild allocation fails the run. The
// crafted cases must also end in each reader's own failure value.
#include "data/pictures/dibformat.h"
#include "images/dib.h"
#include "images/dib3.h"
#include "images/dibapi.h"
#include "images/dibprint.h"
#include "images/streamdib.h"
#include "platform/ui/prompt.h"
#include "tests/images/bmpbuilder.h"
#include "tests/images_fuzz/fuzzreaders.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace bmptest;

namespace {

// Answers every message with its default button and counts them.
class QuietPrompts : public IPromptService
{
public:
    // Each message gets the result PromptButtonResult gives for its flags and index 0, so a reader
    // that asks the user goes on without a dialog.
    int MessageBox(const QString&, const QString&, unsigned flags) override
    {
        ++messages;
        return PromptButtonResult(flags, 0);
    }
    // An empty result stands for a cancelled dialog.
    FileDialogResult GetOpenFileName(const FileDialogRequest&) override { return {}; }
    FileDialogResult GetSaveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QString> ChooseFolder(const QString&, const QString&, std::optional<HelpContext>) override
    {
        return std::nullopt;
    }
    std::optional<QString> GetText(const QString&, const QString&, bool, std::optional<HelpContext>) override
    {
        return std::nullopt;
    }
    int messages = 0;
};

// One uncompressed seed for each depth from 1 to 32 bits, plus a bit-field seed, a 12-byte
// core-header seed and one RLE8 and one RLE4 seed, ten in all.
QList<BmpSpec> Seeds()
{
    QList<BmpSpec> seeds;
    // A 7-pixel row fills no whole multiple of four bytes at most depths (at 24 bits it is 21
    // bytes, padded to 24), so row padding is exercised.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        BmpSpec s;
        s.width = 7, s.height = 3, s.bits = bits;
        // Only the indexed depths get a table, and it has 2^bits entries.
        if (bits <= 8)
            s.table = GreyTable(1 << bits);
        // Values vary with both x and y, so no two rows are alike.
        s.pixels = Rows(bits, 7, 3, [](int x, int y) { return quint32(x * 37 + y * 11); });
        seeds.append(s);
    }
    BmpSpec fields;
    fields.width = 5, fields.height = 2, fields.bits = 16, fields.compression = 3,
    fields.masksAfterHeader = true;
    fields.masks[0] = 0xF800, fields.masks[1] = 0x07E0, fields.masks[2] = 0x1F;
    fields.pixels = Rows(16, 5, 2, [](int x, int) { return quint32(x * 999); });
    seeds.append(fields);
    BmpSpec core;
    core.headerSize = 12, core.width = 4, core.height = 2, core.bits = 8, core.table = GreyTable(256);
    core.pixels = Rows(8, 4, 2, [](int x, int) { return quint32(x); });
    seeds.append(core);
    BmpSpec rle8;
    rle8.width = 6, rle8.height = 3, rle8.bits = 8, rle8.compression = 1, rle8.table = GreyTable(256);
    // Hand-written run and escape codes; sizeImage is set to their exact length so readers do not
    // read past them.
    rle8.pixels = QByteArray::fromHex("0307"
                                      "0004010203040000"
                                      "0002"
                                      "0201"
                                      "0509"
                                      "0001");
    rle8.sizeImage = quint32(rle8.pixels.size());
    seeds.append(rle8);
    BmpSpec rle4;
    rle4.width = 6, rle4.height = 2, rle4.bits = 4, rle4.compression = 2, rle4.table = GreyTable(16);
    rle4.pixels = QByteArray::fromHex("0612"
                                      "0000"
                                      "00051234500000"
                                      "0001");
    rle4.sizeImage = quint32(rle4.pixels.size());
    seeds.append(rle4);
    return seeds;
}

// Crafted files that every reader must refuse. The file-level ones (a bad
// pixel offset) are good packed DIBs once the file header is gone.
struct Crafted
{
    QByteArray file;
    // True when the fault lies only in the file header, so readers of the packed DIB may accept
    // the bytes.
    bool fileLevelOnly = false;
};

QList<Crafted> CraftedBad()
{
    QList<Crafted> bad;
    // Each change is applied to a valid 4x4 8-bit grey picture, so only that one field is bad.
    const auto bend = [&](const std::function<void(BmpSpec&)>& change, bool fileLevelOnly = false) {
        BmpSpec s;
        s.width = 4, s.height = 4, s.bits = 8, s.table = GreyTable(256);
        s.pixels = Rows(8, 4, 4, [](int x, int) { return quint32(x); });
        change(s);
        bad.append({BuildBmp(s), fileLevelOnly});
    };
    // At 8 bits each row pads to 65536 bytes, and 65535 rows then claim 4,294,901,760 bytes
    // against the 16 pixel bytes present.
    bend([](BmpSpec& s) { s.width = 65535, s.height = 65535; });             // huge, few bytes
    bend([](BmpSpec& s) { s.width = std::numeric_limits<qint32>::max(); });  // width past the format
    bend([](BmpSpec& s) { s.height = std::numeric_limits<qint32>::min(); }); // height past the format
    bend([](BmpSpec& s) { s.width = -4; });
    bend([](BmpSpec& s) { s.clrUsed = std::numeric_limits<qint32>::max(); }); // 2^31 colours
    // One entry more than the 256 an 8-bit table can hold.
    bend([](BmpSpec& s) { s.clrUsed = 257; });
    bend([](BmpSpec& s) { s.offBits = 0x7FFFFFFF; }, true); // offset past the end
    bend([](BmpSpec& s) { s.offBits = 20; }, true);         // offset inside the header
    bend([](BmpSpec& s) { s.bits = 0; });
    bend([](BmpSpec& s) { s.bits = 0xFFFF; });
    bend([](BmpSpec& s) { s.headerSize = 0x7FFFFFFF; });
    bend([](BmpSpec& s) { s.compression = 0xFFFFFFFF; });
    // The pixel data ends one byte short of what the header promises.
    bend([](BmpSpec& s) { s.pixels.chop(1); });
    // 200 entries where a 4-bit table holds at most 16.
    bend([](BmpSpec& s) { s.bits = 4, s.table = GreyTable(200); });
    // An RLE picture that claims a huge image size but holds two bytes.
    bend([](BmpSpec& s) { s.compression = 1, s.sizeImage = 0x7FFFFFFF, s.pixels = "\x05\x01"; });
    return bad;
}

// Byte mutations of a seed: random bytes, and whole fields set to extremes.
QByteArray Mutate(const QByteArray& seed, std::mt19937& random)
{
    QByteArray out = seed;
    if (out.isEmpty())
        return out;
    // Between one and four edits per call.
    const int edits = 1 + int(random() % 4);
    for (int i = 0; i < edits; ++i) {
        // The empty check above keeps this modulo from dividing by zero.
        const int at = int(random() % quint32(out.size()));
        switch (random() % 4) {
        case 0:
            out[at] = char(random());
            break;
        case 1:
            out[at] = char(0xFF);
            break;
        case 2:
            // Edits that would run past the end are dropped, so the field writes stay inside the
            // array.
            if (at + 4 <= out.size())
                Put32(out, at, 0x7FFFFFFF);
            break;
        default:
            if (at + 4 <= out.size())
                Put32(out, at, 0x80000000u);
            break;
        }
    }
    return out;
}

} // namespace

TEST(DibFuzz, CraftedFilesAreRefusedByEveryReader)
{
    QuietPrompts prompts;
    ScopedPromptService install(prompts);
    QTemporaryDir dir;
    for (const Crafted& crafted : CraftedBad()) {
        const FuzzReaderResults r = RunEveryDibReader(crafted.file, dir.path());
        EXPECT_TRUE(r.decodedFile.isNull());
        // A file-level fault leaves a valid packed DIB, so the packed-DIB readers may accept it.
        if (!crafted.fileLevelOnly) {
            EXPECT_TRUE(r.picture.isNull());
        }
        // A non-zero result from CDib::Read means failure; the fuzz runner goes on to use the
        // picture only when it returns 0.
        EXPECT_NE(r.cdibRead, 0);
        if (!crafted.fileLevelOnly) {
            EXPECT_FALSE(r.cdibFromHandle);
        }
        EXPECT_EQ(r.cdib3Read, 0);
        EXPECT_FALSE(r.streamLoaded);
        EXPECT_TRUE(r.openedFile.isEmpty());
        EXPECT_FALSE(r.oleShown);
        if (!crafted.fileLevelOnly) {
            EXPECT_FALSE(r.scanStaticTook);
        }
    }
}

TEST(DibFuzz, SeedsAreReadByEveryReader)
{
    QuietPrompts prompts;
    ScopedPromptService install(prompts);
    QTemporaryDir dir;
    for (const BmpSpec& seed : Seeds()) {
        const FuzzReaderResults r = RunEveryDibReader(BuildBmp(seed), dir.path());
        EXPECT_FALSE(r.decodedFile.isNull()) << seed.bits << "/" << seed.compression;
        EXPECT_EQ(r.picture.format(), QImage::Format_RGB32) << seed.bits << "/" << seed.compression;
        EXPECT_FALSE(r.pictureJpeg.isEmpty()) << seed.bits << "/" << seed.compression;
        EXPECT_GT(r.cdib3Read, 0);
        EXPECT_TRUE(r.scanStaticTook);
        // Only the indexed seeds must show through the OLE object road.
        EXPECT_EQ(r.oleShown, seed.bits <= 8);
    }
}

// Indexed pictures whose every pixel value lies past a one-entry colour
// table: no reader looks past the table, and the picture the import, the
// scanner and the clipboard take is in full colour, those pixels black.
TEST(DibFuzz, PixelValuesPastAShortTableAreReadByNoReaderPastIt)
{
    QuietPrompts prompts;
    ScopedPromptService install(prompts);
    QTemporaryDir dir;
    for (int bits : {1, 4, 8}) {
        BmpSpec s;
        s.width = 9, s.height = 3, s.bits = bits;
        // A one-entry table, with clrUsed telling the readers that there is only one.
        s.table = {qRgb(40, 50, 60)};
        s.clrUsed = 1;
        // Each pixel holds the highest index for its depth (1, 15 or 255), which is past the only
        // entry, index 0.
        s.pixels = Rows(bits, 9, 3, [bits](int, int) { return (1u << bits) - 1; });
        const FuzzReaderResults r = RunEveryDibReader(BuildBmp(s), dir.path());
        ASSERT_FALSE(r.picture.isNull()) << bits;
        EXPECT_EQ(r.picture.format(), QImage::Format_RGB32) << bits;
        // The last pixel, like every other, has no table entry and must come out black.
        EXPECT_EQ(r.picture.pixel(8, 2), qRgb(0, 0, 0)) << bits;
        EXPECT_FALSE(r.pictureJpeg.isEmpty()) << bits;
    }
}

TEST(DibFuzz, CutAndMutatedBytesNeverCrash)
{
    QuietPrompts prompts;
    ScopedPromptService install(prompts);
    QTemporaryDir dir;
    // A fixed seed makes every run mutate the same way, so a failure can be repeated.
    std::mt19937 random(20240611u);
    int inputs = 0;
    for (const BmpSpec& seed : Seeds()) {
        const QByteArray file = BuildBmp(seed);
        // Every prefix is tried, from the empty one to one byte short of the whole file.
        for (int length = 0; length < file.size(); ++length) {
            RunEveryDibReader(file.left(length), dir.path());
            ++inputs;
        }
        for (int i = 0; i < 400; ++i) {
            RunEveryDibReader(Mutate(file, random), dir.path());
            ++inputs;
        }
    }
    for (const Crafted& crafted : CraftedBad())
        for (int i = 0; i < 50; ++i, ++inputs)
            RunEveryDibReader(Mutate(crafted.file, random), dir.path());
    // The mutations alone number 10 × 400 + 15 × 50 = 4750, and the cut prefixes add more on top.
    EXPECT_GT(inputs, 4000);
}
