// The record-set base: picture slots, defaults of a new set, value to text.
#include "data/records/displayrecord.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest concrete record: pictures live in a temporary folder as
// pic<slot>.png, so the base's slot logic can be watched on disk.
class FolderRecord : public CDisplayRecord
{
public:
    // The folder is kept only to build slot paths; the parent passed to the base is null.
    explicit FolderRecord(const QString& folder) : CDisplayRecord(nullptr), m_folder(folder) {}
    // A fixed ID is enough here, since no test compares record IDs with it.
    qint32 GetID() override { return 7; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    // Slot 2 in folder F gives F/pic2.png; every picture read, write and delete of the base goes
    // through this path.
    QString GetImagePath(int slot) override
    {
        return QDir(m_folder).filePath(QStringLiteral("pic%1.png").arg(slot));
    }

private:
    QString m_folder;
};

// An 8x6 picture filled with one colour, so pixel (0,0) tells which picture a file holds.
QImage Picture(const QColor& color, int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A missing or unreadable file gives 0, which differs from the rgb() of any opaque test colour
// because rgb() carries full alpha.
QRgb FilePixel(const QString& path)
{
    QImage image(path);
    return image.isNull() ? 0 : image.pixel(0, 0);
}

// Each test gets its own QTemporaryDir, which is removed with the fixture, so slot files never
// leak between tests.
class DisplayRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A failed save fails the test, but the ASSERT only returns from this helper, not from the
    // calling test.
    void WriteSlotFile(int slot, const QColor& color)
    {
        ASSERT_TRUE(Picture(color).save(Path(QStringLiteral("pic%1.png").arg(slot))));
    }
    QTemporaryDir m_dir;
};

// A new set has four empty, unchanged slots numbered 1 to 4 and a record ID of -1 until one is
// set.
TEST_F(DisplayRecordTest, NewSetHasTheDocumentedDefaults)
{
    FolderRecord record(m_dir.path());
    EXPECT_EQ(record.GetRecordID(), -1);
    EXPECT_EQ(record.GetImageCount(), 0);
    EXPECT_FALSE(record.HasImageFile());
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(record.GetImage(slot), nullptr);
        EXPECT_FALSE(record.IsImageChanged(slot));
    }
    record.SetRecordID(42);
    EXPECT_EQ(record.GetRecordID(), 42);
}

TEST_F(DisplayRecordTest, BaseContractDefaults)
{
    FolderRecord record(m_dir.path());
    bool found = false;
    // With no image name the call returns empty text and leaves found false.
    EXPECT_TRUE(record.GetNoImageName(found, QStringLiteral("x"), false).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(record.SearchTitlesOnly());
    EXPECT_FALSE(record.HasFRNumber());
    EXPECT_TRUE(record.CanEdit());
    EXPECT_TRUE(record.CanDeleteSelection());
    EXPECT_TRUE(record.DeleteRecords({1, 2}));
    EXPECT_TRUE(record.OnRecordsDeleted({1}));
    EXPECT_EQ(record.FindBookmarkByID(3), -1);
    EXPECT_EQ(record.GetVarietyID(), 0);
    // Comparing a record with itself on a column gives 0, the base's default for any comparison.
    EXPECT_EQ(record.CompareByColumn(&record, 0, 1), 0);
    EXPECT_TRUE(record.GetFieldName(-1).isEmpty());
    EXPECT_TRUE(record.GetSelectSQL().isEmpty());
}

// Slots 0 and 5 lie outside 1..4 and give null; slot 1 is in range but has no file, so it gives
// null as well.
TEST_F(DisplayRecordTest, LoadImageReadsOnlyExistingFiles)
{
    FolderRecord record(m_dir.path());
    EXPECT_EQ(record.LoadImage(1), nullptr);
    EXPECT_EQ(record.LoadImage(0), nullptr);
    EXPECT_EQ(record.LoadImage(5), nullptr);

    WriteSlotFile(2, Qt::red);
    CImage* second = record.LoadImage(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImage().pixel(0, 0), QColor(Qt::red).rgb());
    // A second call answers the picture already held.
    EXPECT_EQ(record.LoadImage(2), second);
    // Only slot 2 holds a picture, and the repeated load did not add a second one.
    EXPECT_EQ(record.GetImageCount(), 1);

    // A held picture whose file went away is not answered.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("pic2.png"))));
    EXPECT_EQ(record.LoadImage(2), nullptr);
}

// Each add copies the source into the lowest free slot and writes that slot's file at once, so
// slot N exists on disk after the Nth call.
TEST_F(DisplayRecordTest, AddImageFromPathFillsTheFirstFreeSlotAndRefusesAFifth)
{
    FolderRecord record(m_dir.path());
    const QString source = Path(QStringLiteral("source.png"));
    ASSERT_TRUE(Picture(Qt::blue).save(source));

    for (int slot = 1; slot <= 4; ++slot) {
        ASSERT_TRUE(record.AddImageFromPath(source)) << slot;
        EXPECT_TRUE(QFile::exists(record.GetImagePath(slot))) << slot;
        EXPECT_EQ(record.GetImageCount(), slot);
    }
    // All four slots are full, so a fifth add is refused, the count stays 4 and no pic5.png is
    // written.
    EXPECT_FALSE(record.AddImageFromPath(source));
    EXPECT_EQ(record.GetImageCount(), 4);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("pic5.png"))));
    EXPECT_EQ(FilePixel(record.GetImagePath(4)), QColor(Qt::blue).rgb());
}

TEST_F(DisplayRecordTest, AddImageFromPathOfAnUnreadableFileLeavesTheSlotFree)
{
    FolderRecord record(m_dir.path());
    QFile junk(Path(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    // Neither a file that is not a picture nor a missing path takes a slot, so slot 1 stays free
    // for the good picture added at 143.
    EXPECT_FALSE(record.AddImageFromPath(junk.fileName()));
    EXPECT_FALSE(record.AddImageFromPath(Path(QStringLiteral("missing.png"))));
    EXPECT_EQ(record.GetImageCount(), 0);
    EXPECT_FALSE(QFile::exists(record.GetImagePath(1)));

    const QString good = Path(QStringLiteral("good.png"));
    ASSERT_TRUE(Picture(Qt::green).save(good));
    EXPECT_TRUE(record.AddImageFromPath(good));
    EXPECT_NE(record.GetImage(1), nullptr);
}

TEST_F(DisplayRecordTest, RemovingTheSecondOfThreeKeepsTheOthersInPlace)
{
    FolderRecord record(m_dir.path());
    WriteSlotFile(1, Qt::red);
    WriteSlotFile(2, Qt::green);
    WriteSlotFile(3, Qt::blue);
    record.ReloadImages();
    ASSERT_EQ(record.GetImageCount(), 3);
    // The pointers are kept so the test can show later that removal does not move or rebuild the
    // other pictures.
    CImage* first = record.GetImage(1);
    CImage* third = record.GetImage(3);

    // A picture that is in no slot changes nothing.
    CImage stranger(Picture(Qt::black));
    // A picture held in no slot matches nothing, so the count stays 3 and no file is touched.
    record.RemoveImage(&stranger);
    EXPECT_EQ(record.GetImageCount(), 3);

    // Removing slot 2 empties only that slot and deletes only pic2.png; slot 3 is not moved down
    // to fill the gap.
    record.RemoveImage(record.GetImage(2));
    EXPECT_EQ(record.GetImageCount(), 2);
    EXPECT_EQ(record.GetImage(1), first);
    EXPECT_EQ(record.GetImage(2), nullptr);
    EXPECT_EQ(record.GetImage(3), third);
    EXPECT_TRUE(QFile::exists(record.GetImagePath(1)));
    EXPECT_FALSE(QFile::exists(record.GetImagePath(2)));
    EXPECT_TRUE(QFile::exists(record.GetImagePath(3)));
}

TEST_F(DisplayRecordTest, SaveImagesWritesChangedAndDeletesOnlyChangedEmptySlots)
{
    FolderRecord record(m_dir.path());
    WriteSlotFile(1, Qt::red); // replaced by the user
    WriteSlotFile(2, Qt::red); // emptied by the user
    WriteSlotFile(3, Qt::red); // never loaded, untouched
    // The third argument is the changed flag; SaveImages acts only on slots where it is true.
    record.SetImage(1, std::make_shared<CImage>(Picture(Qt::green)), true);
    // Clearing a slot with the changed flag set is what makes the save delete that slot's file.
    record.SetImage(2, nullptr, true);
    // Slot 4 holds a picture but is not flagged, so the save leaves it unwritten.
    record.SetImage(4, std::make_shared<CImage>(Picture(Qt::blue)), false);

    EXPECT_TRUE(record.SaveImages());

    EXPECT_EQ(FilePixel(record.GetImagePath(1)), QColor(Qt::green).rgb());
    EXPECT_FALSE(QFile::exists(record.GetImagePath(2)));
    EXPECT_EQ(FilePixel(record.GetImagePath(3)), QColor(Qt::red).rgb());
    // Held but unchanged: not written.
    EXPECT_FALSE(QFile::exists(record.GetImagePath(4)));
    // A successful save clears the changed flag of every slot.
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_FALSE(record.IsImageChanged(slot)) << slot;

    // With the flags cleared a second save writes nothing again.
    ASSERT_TRUE(QFile::remove(record.GetImagePath(1)));
    // The deleted pic1.png stays gone, which shows the save wrote nothing without flags.
    record.SaveImages();
    EXPECT_FALSE(QFile::exists(record.GetImagePath(1)));
}

// Reload drops what is held, including the flagged picture in slot 2 that has no file, and reads
// slots 1 and 4 from disk, giving a count of 2 and no changed flags.
TEST_F(DisplayRecordTest, ReloadImagesReadsTheFilesAfresh)
{
    FolderRecord record(m_dir.path());
    WriteSlotFile(1, Qt::red);
    WriteSlotFile(4, Qt::blue);
    record.SetImage(2, std::make_shared<CImage>(Picture(Qt::green)), true);

    record.ReloadImages();
    EXPECT_EQ(record.GetImageCount(), 2);
    ASSERT_NE(record.GetImage(1), nullptr);
    EXPECT_EQ(record.GetImage(2), nullptr);
    ASSERT_NE(record.GetImage(4), nullptr);
    EXPECT_EQ(record.GetImage(4)->GetImage().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_TRUE(record.HasImageFile());
    EXPECT_FALSE(record.IsImageChanged(2));
}

TEST_F(DisplayRecordTest, PasteTakesTheClipboardPictureIntoTheFirstFreeSlot)
{
    FolderRecord record(m_dir.path());
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);

    // Text on the clipboard holds no picture, so paste fails and no slot is taken.
    clipboard->setText(QStringLiteral("no picture here"));
    EXPECT_FALSE(record.PasteImageFromClipboard());
    EXPECT_EQ(record.GetImageCount(), 0);

    clipboard->setImage(Picture(Qt::magenta));
    // Some platforms keep no picture on the clipboard; the rest of the test needs one.
    if (clipboard->image().isNull())
        GTEST_SKIP() << "this platform keeps no clipboard picture";
    // Slot 1 is held though no file exists, so paste goes to slot 2 and writes pic2.png at once,
    // with no SaveImages call.
    record.SetImage(1, std::make_shared<CImage>(Picture(Qt::red)), false);
    EXPECT_TRUE(record.PasteImageFromClipboard());
    EXPECT_EQ(FilePixel(record.GetImagePath(2)), QColor(Qt::magenta).rgb());

    record.SetImage(3, std::make_shared<CImage>(Picture(Qt::red)), false);
    record.SetImage(4, std::make_shared<CImage>(Picture(Qt::red)), false);
    // Slot 2 still holds its picture after its file is removed, so all four slots are taken; paste
    // is refused and pic2.png is not written again.
    ASSERT_TRUE(QFile::remove(record.GetImagePath(2)));
    EXPECT_FALSE(record.PasteImageFromClipboard());
    EXPECT_EQ(record.GetImageCount(), 4);
    EXPECT_FALSE(QFile::exists(record.GetImagePath(2)));
}

struct VariantCase
{
    const char* name;
    COleVariant value;
    QString expected;
};

// Sets only the type tag and leaves the value empty, which is enough for the rows whose text comes
// from the type alone.
COleVariant Typed(VARTYPE type)
{
    COleVariant value;
    value.vt = type;
    return value;
}

// CY is a fixed-point value scaled by 10000, so 125000 stands for 12.5.
COleVariant Currency(CY amount)
{
    COleVariant value;
    value.vt = VT_CY;
    value.cyVal = amount;
    return value;
}

TEST(VariantToTextTest, TableOfTypes)
{
    COleVariant date;
    date.vt = VT_DATE;
    // The date goes in as its OLE day number; the expected text for 7 March 2024 is "03 07 24",
    // month, day and two-digit year.
    date.date = COleDateTime(2024, 3, 7, 0, 0, 0).m_dt;

    const VariantCase cases[] = {
        {"empty", COleVariant(), QString()},
        {"null", Typed(VT_NULL), QString()},
        {"short", COleVariant(qint16(-12)), QStringLiteral("-12")},
        {"long", COleVariant(qint32(123456)), QStringLiteral("123456")},
        {"single", COleVariant(1.5f), QStringLiteral("1.500000e+00")},
        {"double", COleVariant(-0.25), QStringLiteral("-2.500000e-01")},
        {"date", date, QStringLiteral("03 07 24")},
        {"text", COleVariant(QStringLiteral("Côte d'Ivoire")), QStringLiteral("Côte d'Ivoire")},
        {"true", COleVariant(true), QStringLiteral("TRUE")},
        {"false", COleVariant(false), QStringLiteral("FALSE")},
        {"byte", COleVariant(quint8(10)), QStringLiteral("0x0A")},
        {"dispatch", Typed(VT_DISPATCH), QStringLiteral("VT_DISPATCH")},
        {"error", Typed(VT_ERROR), QStringLiteral("VT_ERROR")},
        {"variant", Typed(VT_VARIANT), QStringLiteral("VT_VARIANT")},
        {"unknown", Typed(VT_UNKNOWN), QStringLiteral("VT_UNKNOWN")},
        {"i8", Typed(VT_I8), QStringLiteral("VT_I8")},
        {"clsid", Typed(VT_CLSID), QStringLiteral("VT_CLSID")},
        {"decimal", Typed(VT_DECIMAL), QStringLiteral("Fish")},
        {"long binary", COleVariant(QByteArray("ab")), QStringLiteral("Array of VT_UI1")},
        {"array of longs", Typed(VT_ARRAY | VT_I4), QStringLiteral("Array of VT_I4")},
        {"pointer", Typed(VT_BYREF | VT_BSTR), QStringLiteral("Pointer to VT_BSTR")},
        {"array by reference", Typed(VT_ARRAY | VT_BYREF | VT_R8),
         QStringLiteral("Array of Pointer to VT_R8")},
    };
    // The row name goes with each failure so a failing type is easy to find.
    for (const auto& c : cases)
        EXPECT_EQ(VariantToText(c.value), c.expected) << c.name;
}

TEST(VariantToTextTest, CurrencyFollowsTheDefaultLocale)
{
    // A default-constructed QLocale copies the current default, which is restored at the end so
    // later tests are not affected.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 125000 / 10000 = 12.5 and -10000 / 10000 = -1; trailing zeros are dropped and the decimal
    // separator comes from the default locale.
    EXPECT_EQ(VariantToText(Currency(125000)), QStringLiteral("12.5"));
    EXPECT_EQ(VariantToText(Currency(-10000)), QStringLiteral("-1"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Under the German locale the same amount is written with a comma.
    EXPECT_EQ(VariantToText(Currency(125000)), QStringLiteral("12,5"));
    QLocale::setDefault(saved);
}

TEST(VariantToTextTest, BoolTextNamesBothValues)
{
    EXPECT_EQ(BoolText(true), QStringLiteral("TRUE"));
    EXPECT_EQ(BoolText(false), QStringLiteral("FALSE"));
}

} // namespace
