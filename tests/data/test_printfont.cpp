/*
 * Tests the print font's fixed 92-byte record, its conversion to and from QFont, and the file that
 * session settings load it from and save it to. The record holds five little-endian 32-bit
 * integers, then eight single bytes, then a 32-unit UTF-16 face name that must end in a zero unit.
 * LogFont::toBytes and LogFont::fromBytes are checked byte by byte. LogFontFromFont and
 * FontFromLogFont are checked for what survives the trip. The PrintFontFile fixture writes and
 * reads the file under a temporary home. Its tests drive LoadPrintFont, SetPrintFont and
 * SavePrintFont through TestSession, and check each error message against scripted prompt answers.
 */
#include "data/session/printfont.h"
#include "platform/ui/scriptedprompts.h"
#include "support/filesizelimit.h"
#include "support/testdb.h"
#include "support/testsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using testsupport::TempHome;

// A record in the file's byte layout, every field set.
LogFont SampleRecord()
{
    LogFont lf;
    lf.lfHeight = -16;
    lf.lfWidth = 7;
    lf.lfEscapement = 900;
    lf.lfOrientation = 450;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x22;
    lf.lfFaceName = QStringLiteral("Times New Roman");
    return lf;
}

TEST(LogFontRecord, ByteLayoutIsLittleEndianWithAWideFaceName)
{
    const QByteArray b = SampleRecord().toBytes();
    ASSERT_EQ(b.size(), 92);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 0), -16);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 4), 7);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 8), 900);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 12), 450);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 16), 700);
    // The eight bytes follow the struct's order: italic, underline, strike-out, character set,
    // output precision, clip precision, quality, pitch and family.
    EXPECT_EQ(b.mid(20, 8), QByteArray("\x01\x01\x00\x00\x03\x02\x01\x22", 8));
    // The face name starts at byte 28 and takes two bytes per UTF-16 unit. 28 + 32 × 2 gives the
    // record's 92 bytes.
    EXPECT_EQ(b.mid(28, 6), QByteArray("T\0i\0m\0", 6));
    // "Times New Roman" is 15 units; the rest of the 64 bytes are zero.
    EXPECT_EQ(b.mid(28 + 30, 34), QByteArray(34, '\0'));
}

TEST(LogFontRecord, ReadsBackWhatItWrites)
{
    const std::optional<LogFont> back = LogFont::fromBytes(SampleRecord().toBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, SampleRecord());
}

TEST(LogFontRecord, LongFaceNameIsCutAndStillTerminated)
{
    LogFont lf;
    // Forty units cannot fit: 31 are kept and unit 31 (bytes 90–91) stays zero as the terminator.
    // Unit 30 at bytes 88–89 is the last 'W'.
    lf.lfFaceName = QString(40, u'W');
    const QByteArray b = lf.toBytes();
    ASSERT_EQ(b.size(), 92);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28 + 2 * 30), u'W');
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28 + 2 * 31), 0);
    EXPECT_EQ(LogFont::fromBytes(b)->lfFaceName, QString(31, u'W'));

    // A surrogate pair that does not fit whole is left out whole.
    lf.lfFaceName = QString(30, u'a') + QString::fromUcs4(U"\U0001F4B5");
    // Thirty units plus a two-unit pair would need 32 units, one more than the 31 allowed. The
    // whole pair is dropped, not just its second half.
    EXPECT_EQ(LogFont::fromBytes(lf.toBytes())->lfFaceName, QString(30, u'a'));
}

TEST(LogFontRecord, DamagedRecordsAreRefused)
{
    const QByteArray good = SampleRecord().toBytes();
    // One byte short of 92 is refused, and so is empty input.
    EXPECT_FALSE(LogFont::fromBytes(good.left(91)).has_value());
    EXPECT_FALSE(LogFont::fromBytes(QByteArray()).has_value());

    QByteArray unterminated = good;
    // Filling all 32 name units with 'x' leaves no zero unit, so the name has no end.
    for (int i = 0; i < 32; ++i)
        qToLittleEndian<quint16>(u'x', unterminated.data() + 28 + 2 * i);
    EXPECT_FALSE(LogFont::fromBytes(unterminated).has_value());

    const struct
    {
        int offset;
        qint32 value;
    } bad[] = {{16, 5000}, {16, -1}, {0, 100000}, {0, std::numeric_limits<qint32>::min()}, {4, -20000}};
    for (const auto& c : bad) {
        QByteArray b = good;
        qToLittleEndian<qint32>(c.value, b.data() + c.offset);
        EXPECT_FALSE(LogFont::fromBytes(b).has_value()) << c.offset << "=" << c.value;
    }
    // Longer data: the first 92 bytes are the record.
    EXPECT_EQ(LogFont::fromBytes(good + QByteArray(8, 'z')), SampleRecord());
}

TEST(LogFontConversion, WholePointSizesComeBackWhole)
{
    // Each whole size must come back exactly, with no drift from converting to a height and back.
    // The 10.5 case below shows half points survive too.
    for (int points : {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 36, 72}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        const QFont back = FontFromLogFont(LogFontFromFont(font));
        EXPECT_DOUBLE_EQ(back.pointSizeF(), double(points)) << points;
    }
    QFont half(QStringLiteral("DejaVu Sans"));
    half.setPointSizeF(10.5);
    EXPECT_DOUBLE_EQ(FontFromLogFont(LogFontFromFont(half)).pointSizeF(), 10.5);
}

TEST(LogFontConversion, KeepsFaceWeightAndStyle)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    const LogFont lf = LogFontFromFont(font);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfFaceName, QStringLiteral("Liberation Serif"));

    const QFont back = FontFromLogFont(lf);
    EXPECT_EQ(back.family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(back.weight(), QFont::Bold);
    EXPECT_TRUE(back.italic());
    EXPECT_TRUE(back.underline());
    EXPECT_TRUE(back.strikeOut());

    LogFont dontCare = lf;
    // A weight of 0 must map to QFont::Normal rather than to the lightest weight.
    dontCare.lfWeight = 0;
    EXPECT_EQ(FontFromLogFont(dontCare).weight(), QFont::Normal);
}

class PrintFontFile : public TempHome
{
protected:
    QString FilePath() const { return m_path; }
    void SetUp() override
    {
        TempHome::SetUp();
        // Each test gets a fresh temporary home, so the file starts absent unless a test writes
        // it.
        m_path = home().documentsDir() + QStringLiteral("/PrintFont.TND");
    }
    void WriteFile(const QByteArray& bytes)
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray ReadFile() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_path;
};

TEST_F(PrintFontFile, LivesInTheDocumentsFolder)
{
    EXPECT_EQ(PrintFontFilePath(), FilePath());
}

TEST_F(PrintFontFile, NoFileAndNoFontWritesNothing)
{
    ScopedScriptedPrompts prompts;
    TestSession app;
    // With no file at all, loading succeeds and leaves no font. Saving with no font returns false
    // and creates nothing. No prompt is scripted, so none may appear.
    EXPECT_TRUE(app.Settings().LoadPrintFont());
    EXPECT_EQ(app.Settings().GetPrintFont(), nullptr);
    EXPECT_FALSE(app.Settings().SavePrintFont());
    EXPECT_FALSE(QFileInfo::exists(FilePath()));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(PrintFontFile, ChosenFontSurvivesTheNextStart)
{
    ScopedScriptedPrompts prompts;
    {
        TestSession app;
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(10);
        chosen.setWeight(QFont::Bold);
        chosen.setItalic(true);
        app.Settings().SetPrintFont(&chosen);
        ASSERT_NE(app.Settings().GetPrintFont(), nullptr);
        EXPECT_TRUE(app.Settings().SavePrintFont());
        EXPECT_EQ(app.Settings().GetPrintFont(), nullptr); // written and let go at exit
    }
    // The session has ended here, so the file on disk is what was written at exit.
    EXPECT_EQ(QFileInfo(FilePath()).size(), 92);

    TestSession next;
    ASSERT_TRUE(next.Settings().LoadPrintFont());
    ASSERT_NE(next.Settings().GetPrintFont(), nullptr);
    EXPECT_EQ(next.Settings().GetPrintFont()->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(next.Settings().GetPrintFont()->pointSizeF(), 10.0);
    EXPECT_EQ(next.Settings().GetPrintFont()->weight(), QFont::Bold);
    EXPECT_TRUE(next.Settings().GetPrintFont()->italic());
    EXPECT_FALSE(next.Settings().GetPrintFont()->underline());
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(PrintFontFile, FileReadAndWrittenBackIsByteForByteTheSame)
{
    // The sample sets escapement, orientation, precisions and quality. Saving after a load must
    // reproduce all 92 bytes, not only what the QFont shows.
    const QByteArray original = SampleRecord().toBytes();
    WriteFile(original);
    TestSession app;
    ASSERT_TRUE(app.Settings().LoadPrintFont());
    ASSERT_NE(app.Settings().GetPrintFont(), nullptr);
    EXPECT_EQ(app.Settings().GetPrintFont()->family(), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(app.Settings().GetPrintFont()->italic());
    ASSERT_TRUE(app.Settings().SavePrintFont());
    EXPECT_EQ(ReadFile(), original);
}

TEST_F(PrintFontFile, ReplacedFontIsWrittenFromTheNewFont)
{
    WriteFile(SampleRecord().toBytes());
    TestSession app;
    ASSERT_TRUE(app.Settings().LoadPrintFont());
    QFont other(QStringLiteral("Courier"));
    other.setPointSize(9);
    // Setting a font after loading replaces the loaded record. The file must then describe Courier
    // 9 point, with normal weight (400) and no italic.
    app.Settings().SetPrintFont(&other);
    ASSERT_TRUE(app.Settings().SavePrintFont());
    const std::optional<LogFont> written = LogFont::fromBytes(ReadFile());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->lfFaceName, QStringLiteral("Courier"));
    EXPECT_EQ(written->lfHeight, -12);
    EXPECT_EQ(written->lfWeight, 400);
    EXPECT_EQ(written->lfItalic, 0);
}

TEST_F(PrintFontFile, ShortFileIsReportedAndLeavesNoFont)
{
    // Each truncated size, even an empty file, is reported as "Unexpected end of file", unlike the
    // missing file above. The prompt is answered OK and no font is left.
    for (int size : {0, 4, 91}) {
        SCOPED_TRACE(size);
        WriteFile(SampleRecord().toBytes().left(size));
        ScopedScriptedPrompts prompts;
        prompts.AnswerMessage(IDOK, QStringLiteral("Unexpected end of file"));
        TestSession app;
        EXPECT_FALSE(app.Settings().LoadPrintFont());
        EXPECT_EQ(app.Settings().GetPrintFont(), nullptr);
        EXPECT_TRUE(prompts.Satisfied());
    }
}

TEST_F(PrintFontFile, DamagedRecordIsReportedAndKeepsTheFontItHad)
{
    QByteArray damaged = SampleRecord().toBytes();
    // A weight of 123456 at offset 16 makes the record fail the checks in fromBytes. The load
    // reports "invalid format" and leaves the font set before it in place.
    qToLittleEndian<qint32>(123456, damaged.data() + 16);
    WriteFile(damaged);
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("invalid format"));
    TestSession app;
    QFont before(QStringLiteral("Courier"));
    app.Settings().SetPrintFont(&before);
    EXPECT_FALSE(app.Settings().LoadPrintFont());
    ASSERT_NE(app.Settings().GetPrintFont(), nullptr);
    EXPECT_EQ(app.Settings().GetPrintFont()->family(), QStringLiteral("Courier"));
    EXPECT_TRUE(prompts.Satisfied());
}

TEST_F(PrintFontFile, UnwritablePlaceAnswersFalseAndKeepsTheFont)
{
    // A directory standing at the file's path makes the save fail. SavePrintFont returns false,
    // the chosen font is kept, and the directory is left untouched.
    ASSERT_TRUE(QDir().mkpath(FilePath())); // a folder where the file belongs
    ScopedScriptedPrompts prompts;
    TestSession app;
    QFont chosen(QStringLiteral("DejaVu Sans"));
    app.Settings().SetPrintFont(&chosen);
    EXPECT_FALSE(app.Settings().SavePrintFont());
    EXPECT_NE(app.Settings().GetPrintFont(), nullptr);
    EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

// Written at exit: a disk that takes none of the new record (here a
// file-size limit below its 92 bytes) leaves the old file as it was, and the
// message gives the cause.
TEST_F(PrintFontFile, AWriteTheDiskCannotTakeKeepsTheOldFile)
{
    const QByteArray original = SampleRecord().toBytes();
    WriteFile(original);
    ScopedScriptedPrompts prompts;
    // The expected message is the system's text for EFBIG, the error a write past the file-size
    // limit gives.
    prompts.AnswerMessage(IDOK, QString::fromLocal8Bit(std::strerror(EFBIG)));
    TestSession app;
    ASSERT_TRUE(app.Settings().LoadPrintFont());
    QFont other(QStringLiteral("Courier"));
    other.setPointSize(9);
    app.Settings().SetPrintFont(&other);
    bool saved = true;
    {
        // The limit applies only inside this block, so the fixture's own reads and writes
        // afterwards are not affected.
        testsupport::FileSizeLimit limit(40);
        ASSERT_TRUE(limit.IsSet());
        saved = app.Settings().SavePrintFont();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(ReadFile() == original) << "the file was replaced";
    // Hidden files are included, so a leftover partial or temporary copy named
    // PrintFont.TND-something would show up. Only the original file may remain.
    EXPECT_EQ(QDir(QFileInfo(FilePath()).absolutePath())
                  .entryList({QStringLiteral("PrintFont.TND*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("PrintFont.TND")});
    EXPECT_TRUE(prompts.Satisfied());
}

} // namespace
