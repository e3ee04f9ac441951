// Other files of an older layout: customers named in other columns, notebook
// dates under their old name, and pictures kept as bitmaps in the notes.
#include "data/pictures/notepicturename.h"
#include "import_fixture.h"
#include "platform/dao/daorecordset.h"
#include "support/picturequality.h"

#include <QBuffer>
#include <QFileInfo>

using namespace importtest;

namespace {

// A packed 2x2 24-bit DIB (header, no colour table, rows padded to 4 bytes).
QByteArray PackedDib()
{
    QByteArray dib(40, '\0');
    const auto put32 = [&dib](int at, quint32 v) {
        for (int b = 0; b < 4; ++b)
            dib[at + b] = char((v >> (8 * b)) & 0xff);
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 2);
    dib[12] = 1;
    dib[14] = 24;
    put32(20, 16);
    dib.append(QByteArray(16, char(0x80)));
    return dib;
}

// A packed DIB of a picture with the detail of a scanned note: a BMP file
// without its 14-byte file header.
QByteArray DetailedDib()
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(testsupport::DetailedPicture().save(&buffer, "BMP"));
    return bmp.mid(14);
}

// Between what a JPEG at 75 and one at 95 keep of the detailed picture.
constexpr double kHighQualityPsnr = 37.0;

class ImportLayoutTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (HasFatalFailure())
            return;
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        ExecRows(other,
                 {
                     "DROP TABLE [Customers]",
                     "CREATE TABLE [Customers] (CustomerID COUNTER, Name TEXT(50), CompanyName TEXT(255))",
                     "INSERT INTO [Customers] (CustomerID, Name, CompanyName) VALUES (1, '', 'Acme Ltd')",
                     "INSERT INTO [Customers] (CustomerID, Name) VALUES (2, 'Cust X')",
                     "DROP TABLE [NotebookItems]",
                     "CREATE TABLE [NotebookItems] (ItemID COUNTER, [Date] DATETIME, Description TEXT(255), "
                     "ParentItemID INTEGER4, Colour TEXT(20))",
                     "INSERT INTO [NotebookItems] (ItemID, [Date], Description, ParentItemID) VALUES (1, "
                     "#3/4/2001#, 'Old entry', 10)",
                 });
        // Legacy pictures: one well-formed bitmap, one that claims more
        // colours than its bytes hold.
        CDaoRecordset rs(&other);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Old Coins]"));
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("ID"), COleVariant(qint32(20)));
        rs.SetFieldValue(QStringLiteral("NationalCity"), COleVariant(QStringLiteral("Pictured")));
        rs.SetFieldValue(QStringLiteral("Bitmap"), COleVariant(DetailedDib()));
        QByteArray broken = PackedDib();
        broken[32] = char(0xff); // colours used
        broken[33] = char(0xff);
        rs.SetFieldValue(QStringLiteral("Bitmap2"), COleVariant(broken));
        rs.Update();
        rs.Close();
        other.Close();
    }
};

TEST_F(ImportLayoutTest, OlderColumnsAreReadUnderTheirOwnNames)
{
    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    // Customers named by the company column when the name is empty.
    const qint32 n10 = NewId(10, QStringLiteral(" AND [Quantity] = 10"));
    EXPECT_EQ(
        Text(QStringLiteral("SELECT [CustomerName] FROM [Customers] WHERE [CustomerID] = %1")
                 .arg(Long(
                     QStringLiteral("SELECT [CustomerId] FROM [My Collection] WHERE [ID] = %1").arg(n10)))),
        "Acme Ltd");
    EXPECT_EQ(Long(QStringLiteral("SELECT [CustomerId] FROM [My Collection] WHERE [ID] = %1").arg(NewId(11))),
              1);
    // The old "Date" lands in "ItemDate"; a column this file lacks is counted.
    EXPECT_EQ(Text(QStringLiteral("SELECT Year([ItemDate]) FROM [NotebookItems] WHERE [ParentItemID] = %1")
                       .arg(n10)),
              "2001");
    EXPECT_TRUE(summary.columnsSkipped.contains(QStringLiteral("NotebookItems.Colour")));
}

// A file of the first layout: its lists' names, under their old column,
// reach the notes that point at them whole.
TEST_F(ImportTest, AFileOfTheFirstLayoutKeepsItsListsNames)
{
    m_otherPath = testsupport::MakeFirstLayoutDatabase(m_otherDir + QStringLiteral("/first"), 0);
    ASSERT_FALSE(m_otherPath.isEmpty());
    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    EXPECT_EQ(summary.notes, 1);
    const qint32 note = NewId(1);
    ASSERT_GT(note, 1);
    const struct
    {
        const char* list;
        const char* key;
        const char* name;
        const char* expected;
    } lists[] = {
        {"Customers", "CustomerID", "CustomerName", "Коллекционер Пётр Ильич Чайковский"},
        {"Dealers", "DealerId", "DealerName", "Numismatique de la Côte-d'Émeraude, Genève, Zürich"},
        {"GradingServices", "GradingServiceID", "GradingServiceName", "Gradation Numismatique Européenne"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        EXPECT_EQ(Text(QStringLiteral("SELECT l.[%1] FROM [%2] AS l INNER JOIN [My Collection] AS n ON "
                                      "n.[%3] = l.[%3] WHERE n.[ID] = %4")
                           .arg(QLatin1String(l.name), QLatin1String(l.list), QLatin1String(l.key))
                           .arg(note))
                      .toStdString(),
                  l.expected);
    }
}

TEST_F(ImportLayoutTest, LegacyBitmapsBecomePictureFilesAndBadOnesAreSkipped)
{
    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    const qint32 pictured =
        Long(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [NationalCity] = 'Pictured'"));
    ASSERT_GT(pictured, 0);
    const QImage first(notepicture::PathIn(m_options.imagesFolder, pictured, 1));
    EXPECT_EQ(first.size(), testsupport::DetailedPicture().size());
    EXPECT_GE(testsupport::Psnr(first, testsupport::DetailedPicture()), kHighQualityPsnr);
    EXPECT_FALSE(QFileInfo::exists(notepicture::PathIn(m_options.imagesFolder, pictured, 2)));
    EXPECT_EQ(summary.picturesSkipped, 1);
    // The bitmap bytes are not copied into the note.
    EXPECT_EQ(Long(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [Bitmap] IS NOT NULL")), 0);
}

// An older file's damaged pictures: a 24-bit one whose last row is cut
// short is left out and counted; an 8-bit one whose colour table has two
// entries for pixel values up to 200 is written in full colour, its values
// past the table black.
TEST_F(ImportLayoutTest, CutPicturesAreLeftOutAndShortTablesWrittenInFullColour)
{
    QByteArray shortTable(40, '\0');
    const auto put32 = [&shortTable](int at, quint32 v) {
        for (int b = 0; b < 4; ++b)
            shortTable[at + b] = char((v >> (8 * b)) & 0xff);
    };
    put32(0, 40);
    put32(4, 8);
    put32(8, 8);
    shortTable[12] = 1;
    shortTable[14] = 8;
    put32(32, 2);                                                         // colours used
    shortTable.append(QByteArray("\x00\x00\xff\x00\xff\xff\xff\x00", 8)); // red, white
    for (int y = 0; y < 8; ++y)
        shortTable.append(QByteArray(4, char(0)) + QByteArray(4, char(200)));
    {
        CDaoDatabase other;
        other.Open(m_otherPath, false, false,
                   QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
        CDaoRecordset rs(&other);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Old Coins]"));
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("ID"), COleVariant(qint32(21)));
        rs.SetFieldValue(QStringLiteral("NationalCity"), COleVariant(QStringLiteral("Damaged")));
        rs.SetFieldValue(QStringLiteral("Bitmap"), COleVariant(PackedDib().left(40 + 12)));
        rs.SetFieldValue(QStringLiteral("Bitmap2"), COleVariant(shortTable));
        rs.Update();
        rs.Close();
        other.Close();
    }

    import::ImportSummary summary;
    ASSERT_NO_THROW(summary = Import());
    const qint32 damaged =
        Long(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [NationalCity] = 'Damaged'"));
    ASSERT_GT(damaged, 0);
    // The cut one and the one of the fixture that claims too many colours.
    EXPECT_EQ(summary.picturesSkipped, 2);
    EXPECT_FALSE(QFileInfo::exists(notepicture::PathIn(m_options.imagesFolder, damaged, 1)));
    const QImage written(notepicture::PathIn(m_options.imagesFolder, damaged, 2));
    ASSERT_EQ(written.size(), QSize(8, 8));
    const QColor red = written.pixelColor(1, 4);
    const QColor past = written.pixelColor(6, 4);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);
    EXPECT_LT(past.red() + past.green() + past.blue(), 60);
}

} // namespace
