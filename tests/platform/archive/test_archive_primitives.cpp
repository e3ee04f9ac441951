// Numbers, counts and strings in the archive byte format.
#include "platform/archive/archive.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Spaces only group the bytes for reading. They are dropped before decoding, so "ffff 0000" gives
// the four bytes ff ff 00 00.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Runs the given writes through a storing archive on a fresh in-memory buffer and returns the
// bytes that reached that buffer.
QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    // The archive holds written bytes back until they are flushed, so without Close the returned
    // array could still be empty.
    ar.Close();
    return bytes;
}

// A device that cannot tell its size, as a pipe.
class Pipe : public QIODevice
{
public:
    explicit Pipe(QByteArray data) : m_data(std::move(data)) {}
    // Being sequential, the pipe gives the archive no total size, so checks against the remaining
    // data cannot lean on one.
    bool isSequential() const override { return true; }
    // Adds the base class's own buffered count to the bytes not yet handed out, so the figure
    // stays right once QIODevice has read ahead.
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Hands out at most what is left. At the end n is 0, which QIODevice takes as no more
        // data.
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_at);
        std::memcpy(data, m_data.constData() + m_at, static_cast<size_t>(n));
        m_at += n;
        return n;
    }
    // Returning -1 refuses every write, since the pipe is only read.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

// Loads the bytes through the given reads and returns the cause of any CArchiveException thrown,
// or -1 when the reads finish without one. Other exception types pass through to the test.
int CauseOfLoading(const QByteArray& bytes, const std::function<void(CArchive&)>& read,
                   bool sequential = false)
{
    // A local copy gives QBuffer an array that can be pointed at and that outlives the device.
    // Locals are destroyed in reverse order, so the archive goes first, then the device, then the
    // data.
    QByteArray data = bytes;
    std::unique_ptr<QIODevice> device;
    if (sequential)
        device = std::make_unique<Pipe>(data);
    else
        device = std::make_unique<QBuffer>(&data);
    device->open(QIODevice::ReadOnly);
    CArchive ar(device.get(), CArchive::load);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

TEST(ArchiveNumbers, AreWrittenLittleEndianInTheirOwnSizesAndReadBack)
{
    struct Case
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* hex;
        std::function<bool(CArchive&)> readsBack;
    };
    // Each case pairs a write with its exact bytes and a read that checks the value comes back.
    // For example, qint16 -2 is 0xFFFE, stored low byte first as fe ff. Float 1.5 is 0x3FC00000,
    // stored as 00 00 c0 3f. The int64 value in two's complement is 0xFEFDFCFBFAF9F8F8, hence f8
    // f8 f9 fa fb fc fd fe.
    const Case cases[] = {
        {"byte", [](CArchive& a) { a << quint8(0xAB); }, "ab",
         [](CArchive& a) {
             quint8 v;
             a >> v;
             return v == 0xAB;
         }},
        {"word", [](CArchive& a) { a << quint16(0x1234); }, "3412",
         [](CArchive& a) {
             quint16 v;
             a >> v;
             return v == 0x1234;
         }},
        {"short", [](CArchive& a) { a << qint16(-2); }, "feff",
         [](CArchive& a) {
             qint16 v;
             a >> v;
             return v == -2;
         }},
        {"long", [](CArchive& a) { a << qint32(-2); }, "feffffff",
         [](CArchive& a) {
             qint32 v;
             a >> v;
             return v == -2;
         }},
        {"dword", [](CArchive& a) { a << quint32(0x01020304); }, "04030201",
         [](CArchive& a) {
             quint32 v;
             a >> v;
             return v == 0x01020304u;
         }},
        {"int64", [](CArchive& a) { a << qint64(-0x0102030405060708LL); }, "f8f8f9fafbfcfdfe",
         [](CArchive& a) {
             qint64 v;
             a >> v;
             return v == -0x0102030405060708LL;
         }},
        {"uint64", [](CArchive& a) { a << quint64(0x0102030405060708ULL); }, "0807060504030201",
         [](CArchive& a) {
             quint64 v;
             a >> v;
             return v == 0x0102030405060708ULL;
         }},
        {"float", [](CArchive& a) { a << 1.5f; }, "0000c03f",
         [](CArchive& a) {
             float v;
             a >> v;
             return v == 1.5f;
         }},
        {"double", [](CArchive& a) { a << -2.25; }, "00000000000002c0",
         [](CArchive& a) {
             double v;
             a >> v;
             return v == -2.25;
         }},
        {"bool true", [](CArchive& a) { a << true; }, "01",
         [](CArchive& a) {
             // Starts opposite to the expected value, so a read that leaves v untouched fails the
             // check.
             bool v = false;
             a >> v;
             return v;
         }},
        {"bool false", [](CArchive& a) { a << false; }, "00",
         [](CArchive& a) {
             bool v = true;
             a >> v;
             return !v;
         }},
        {"wide char", [](CArchive& a) { a << char16_t(0x20AC); }, "ac20",
         [](CArchive& a) {
             char16_t v;
             a >> v;
             return v == 0x20AC;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Store(c.write);
        // Comparing hex strings makes a mismatch print readable bytes.
        EXPECT_EQ(bytes.toHex(), Hex(c.hex).toHex());
        bool same = false;
        // same is set only when the read ran to its end. A result of -1 means no archive exception
        // was thrown.
        EXPECT_EQ(CauseOfLoading(bytes, [&](CArchive& a) { same = c.readsBack(a); }), -1);
        EXPECT_TRUE(same);
    }
}

TEST(ArchiveNumbers, AnyNonZeroByteReadsAsTrue)
{
    bool v = false;
    // 0x7f is neither 0 nor 1, so only a read that treats every non-zero byte as true passes.
    EXPECT_EQ(CauseOfLoading(Hex("7f"), [&](CArchive& a) { a >> v; }), -1);
    EXPECT_TRUE(v);
}

TEST(ArchiveCounts, UseTheShortAndEscapedForms)
{
    struct Case
    {
        quint64 count;
        const char* hex;
    };
    // A count below 0xFFFF is a single little-endian word. 0xFFFF escapes to a dword, and a dword
    // of 0xFFFFFFFF escapes again to eight bytes. So 0x12345 gives ffff then 45 23 01 00, while
    // 0xFFFF itself already needs the escape.
    const Case cases[] = {
        {0, "0000"},
        {1, "0100"},
        {0xFFFE, "feff"},
        {0xFFFF, "ffff ffff0000"},
        {0x12345, "ffff 45230100"},
        {0xFFFFFFFEull, "ffff feffffff"},
        {0xFFFFFFFFull, "ffff ffffffff ffffffff00000000"},
        {0x100000000ull, "ffff ffffffff 0000000001000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& a) { a.WriteCount(c.count); }).toHex(), Hex(c.hex).toHex());
    }
}

TEST(ArchiveCounts, ReadBackWhenTheDataCanHoldThem)
{
    for (const quint64 count : {quint64(0), quint64(7), quint64(0xFFFE), quint64(0xFFFF), quint64(0x10000)}) {
        SCOPED_TRACE(count);
        // One byte per element follows the count.
        QByteArray bytes = Store([&](CArchive& a) { a.WriteCount(count); });
        // ReadCount(1) takes each element to need at least one byte, so the count is accepted only
        // when that many bytes follow. For 0x10000 that means 65536 of them.
        bytes.append(QByteArray(static_cast<qsizetype>(count), 'x'));
        quint64 read = 0;
        EXPECT_EQ(CauseOfLoading(bytes, [&](CArchive& a) { read = a.ReadCount(1); }), -1);
        EXPECT_EQ(read, count);
    }
}

TEST(ArchiveCounts, PromisingMoreElementsThanTheDataHoldsIsEndOfFile)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        quint64 minBytes;
        bool sequential;
    };
    // Each count times minBytes exceeds what follows. Five two-byte elements need 10 bytes but
    // only 8 follow, and 0x10000000 one-byte elements face 64 bytes. The pipe case gives no size
    // at all, yet it must still end in endOfFile.
    const Case cases[] = {
        {"word count over a short rest", Hex("0500 0000000000000000"), 2, false},
        {"dword count", Hex("ffff 00000010") + QByteArray(64, '\0'), 1, false},
        {"64-bit count", Hex("ffff ffffffff 0000000000000001"), 1, false},
        {"cut inside the escape", Hex("ffff 0000"), 1, false},
        {"huge count on a device of unknown size", Hex("ffff 00000010"), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CauseOfLoading(
                      c.bytes, [&](CArchive& a) { a.ReadCount(c.minBytes); }, c.sequential),
                  CArchiveException::endOfFile);
    }
}

TEST(ArchiveStrings, AreWrittenWideWithTheLengthForms)
{
    struct Case
    {
        const char* name;
        QString text;
        QByteArray prefix;
    };
    // A wide string starts with ff fe ff, then a length in UTF-16 units. The length takes one byte
    // up to 254, ff then a word up to 0xFFFD, and ff ffff then a dword beyond that. So 255 is
    // written ff ff00, and 0xFFFE is ff ffff feff0000.
    const Case cases[] = {
        {"empty", QString(), Hex("fffeff 00")},
        {"short", QStringLiteral("Ab"), Hex("fffeff 02")},
        {"254", QString(254, u'x'), Hex("fffeff fe")},
        {"255 takes the two-byte length", QString(255, u'x'), Hex("fffeff ff ff00")},
        {"0xFFFD", QString(0xFFFD, u'x'), Hex("fffeff ff fdff")},
        {"0xFFFE takes the four-byte length", QString(0xFFFE, u'x'), Hex("fffeff ff ffff feff0000")},
        {"0x10000", QString(0x10000, u'x'), Hex("fffeff ff ffff 00000100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Store([&](CArchive& a) { a << c.text; });
        // After the prefix come exactly two bytes per UTF-16 unit, and nothing more.
        ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.text.size());
        EXPECT_EQ(bytes.left(c.prefix.size()).toHex(), c.prefix.toHex());
        // Starts non-empty, so the empty case proves the read clears the target instead of leaving
        // it as it was.
        QString back = QStringLiteral("stale");
        EXPECT_EQ(CauseOfLoading(bytes, [&](CArchive& a) { a >> back; }), -1);
        EXPECT_EQ(back, c.text);
    }
}

TEST(ArchiveStrings, CharactersAreUtf16LittleEndianIncludingSurrogates)
{
    // The last character lies outside 16 bits and is stored as the pair 3dd8 00de, so the length
    // byte is 5 although there are four characters.
    const QString text = QStringLiteral("A\u00e9\u20ac") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QByteArray bytes = Store([&](CArchive& a) { a << text; });
    EXPECT_EQ(bytes.toHex(), Hex("fffeff 05 4100 e900 ac20 3dd8 00de").toHex());
    QString back;
    EXPECT_EQ(CauseOfLoading(bytes, [&](CArchive& a) { a >> back; }), -1);
    EXPECT_EQ(back, text);
}

TEST(ArchiveStrings, NarrowStringsReadAsWindows1252)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // Without the ff fe ff mark, the bytes form a narrow string: a one-byte length (ff escapes to
    // a word), then one byte per character. Byte 0x80 becomes the euro sign, while e9 and a3 map
    // as in Latin-1. In the last case, ff 0001 is a length of 256.
    const Case cases[] = {
        {"short", Hex("03 61 80 62"), QStringLiteral("a\u20acb")},
        {"empty", Hex("00"), QString()},
        {"latin-1 range", Hex("02 e9 a3"), QStringLiteral("\u00e9\u00a3")},
        {"two-byte length", Hex("ff 0001") + QByteArray(256, 'z'), QString(256, u'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString back = QStringLiteral("stale");
        EXPECT_EQ(CauseOfLoading(c.bytes, [&](CArchive& a) { a >> back; }), -1);
        EXPECT_EQ(back, c.text);
    }
}

TEST(ArchiveStrings, LengthsBeyondTheDataAreEndOfFile)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool sequential;
    };
    // Each length asks for more than follows. Three characters need six bytes but only five
    // remain, and ff 0010 asks for 0x1000 narrow bytes against three. The cut cases end inside the
    // mark or inside the two-byte length.
    const Case cases[] = {
        {"wide, one character short", Hex("fffeff 03 4100 4200 43"), false},
        {"wide, four-byte length of 4G", Hex("fffeff ff ffff feffffff 4100"), false},
        {"wide, eight-byte length", Hex("fffeff ff ffff ffffffff ffffffffffffff7f 4100"), false},
        {"narrow, two-byte length", Hex("ff 0010 616263"), false},
        {"cut inside the mark", Hex("fffe"), false},
        {"cut inside the length", Hex("fffeff ff ff"), false},
        {"huge length on a device of unknown size", Hex("fffeff ff ffff 00000040 41004200"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString back;
        EXPECT_EQ(CauseOfLoading(
                      c.bytes, [&](CArchive& a) { a >> back; }, c.sequential),
                  CArchiveException::endOfFile);
    }
}

TEST(ArchiveModes, ReadingAStoringArchiveAndWritingALoadingOneAreRefused)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    CArchive storing(&out, CArchive::store);
    quint16 w = 0;
    try {
        // FAIL() returns from the test rather than throwing, so the catch cannot swallow it.
        storing >> w;
        FAIL() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }

    QByteArray data = Hex("0100");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    CArchive loading(&in, CArchive::load);
    try {
        loading << quint16(1);
        FAIL() << "wrote to a loading archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

TEST(ArchiveModes, DataReachesTheDeviceOnFlushAndCloseButNotOnAbort)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        CArchive ar(&out, CArchive::store);
        ar << quint32(0xDEADBEEF);
        // Written bytes sit in the archive's buffer until Flush, so the device still holds
        // nothing.
        EXPECT_TRUE(bytes.isEmpty()) << "buffered until flushed";
        ar.Flush();
        EXPECT_EQ(bytes.toHex(), QByteArray("efbeadde"));
        ar << quint8(1);
        // Abort drops the unflushed byte, leaving the four flushed ones, and leaves the device
        // open for the next archive.
        ar.Abort();
    }
    EXPECT_EQ(bytes.size(), 4);

    {
        CArchive ar(&out, CArchive::store);
        ar << quint8(2);
    } // the destructor closes
    // The second archive appends where the first stopped, so its byte follows the four flushed
    // ones.
    EXPECT_EQ(bytes.toHex(), QByteArray("efbeadde02"));
}

TEST(ArchiveModes, FlushWhileLoadingLeavesTheDeviceWhereTheArchiveStands)
{
    QByteArray data = Hex("0102030405060708");
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    CArchive ar(&in, CArchive::load);
    quint16 w;
    ar >> w;
    // A loading archive may have read ahead into its buffer. Flush puts the device back just after
    // the two bytes consumed.
    ar.Flush();
    EXPECT_EQ(in.pos(), 2);
    ar.Close();
    // After Close, the device can be read directly from the archive's position onward.
    EXPECT_EQ(in.read(1).toHex(), QByteArray("03"));
}

TEST(ArchiveException, CarriesTheCauseNumbersAndReportsTheFileName)
{
    // The cause numbers are fixed, which lets the texts below be indexed by cause.
    EXPECT_EQ(CArchiveException::none, 0);
    EXPECT_EQ(CArchiveException::genericException, 1);
    EXPECT_EQ(CArchiveException::readOnly, 2);
    EXPECT_EQ(CArchiveException::endOfFile, 3);
    EXPECT_EQ(CArchiveException::writeOnly, 4);
    EXPECT_EQ(CArchiveException::badIndex, 5);
    EXPECT_EQ(CArchiveException::badClass, 6);
    EXPECT_EQ(CArchiveException::badSchema, 7);

    QStringList texts;
    // Every cause, none included, must name the file in its message.
    for (int cause = 0; cause <= 7; ++cause) {
        const CArchiveException e(cause, QStringLiteral("/tmp/Headers.TND"));
        EXPECT_TRUE(e.GetErrorMessage().contains(QLatin1String("/tmp/Headers.TND"))) << cause;
        texts << e.GetErrorMessage();
    }
    // The causes the user can meet read differently.
    EXPECT_NE(texts[CArchiveException::endOfFile], texts[CArchiveException::badClass]);
    EXPECT_NE(texts[CArchiveException::badClass], texts[CArchiveException::badSchema]);
    EXPECT_NE(texts[CArchiveException::badIndex], texts[CArchiveException::endOfFile]);
}

} // namespace
