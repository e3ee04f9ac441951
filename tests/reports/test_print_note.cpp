// A note on the page engine: the summary and box sentences, the record page
// with 0 to 4 pictures (pixel probes), its tables from half the page down,
// the boxes and the comments, the field block, and a record page read back
// from a PDF (and kept as a picture for the documentation when asked).

#include "data/records/collectionitemsset.h"
#include "display/recordprinter.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"
#include "reports/page.h"
#include "reports/recordingprinter.h"
#include "support/fixtures.h"
#include "test_print_support.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using Kind = CRecordingPrinter::Kind;
using printtest::ImagePage;

namespace {

// A note whose catalogue pictures are files of the test's.
class Note : public CCollectionItemsSet
{
public:
    // Each note is bound to the running session's context, which is where the set row inserted by
    // SetUp is found when a note prints its set name.
    Note() : CCollectionItemsSet(theSession().Context(), nullptr) {}
    // Paths handed out by GetNoImageName below. They stay empty unless a test fills them, as the
    // catalogue case in RecordPagePictures does.
    QString front, back;
    // Always reports a found image and ignores the name argument. It returns back for the reverse
    // side and front otherwise, so a note with no pictures of its own prints the test's two files.
    QString GetNoImageName(bool& bFound, const QString&, bool bReverse) override
    {
        bFound = true;
        return bReverse ? back : front;
    }
};

// Puts a solid 100 by 60 picture of one colour into a slot. The tests use slots 1 to 4, so pixel
// probes can tell the pictures apart by colour.
void AddPicture(CDisplayRecord& note, int slot, const QColor& color)
{
    // RGB32 holds no alpha, so the pixels read back compare equal to plain Qt colours.
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(color);
    note.SetImage(slot, std::make_shared<CImage>(image), false);
}

// Turns inches into pixels by truncation. For example, 4.25 in and 3.0 in at 40 dpi give pixel
// (170, 120).
QColor Probe(const QImage& image, double xInches, double yInches, int dpi)
{
    return QColor(image.pixel(int(xInches * dpi), int(yInches * dpi)));
}

class NotePrintTest : public testsupport::AppDatabaseTest
{
protected:
    // The US English locale makes dates print as 3/4/2020 and money as $12.50, as the expected
    // strings assume. The former default is kept and put back in TearDown.
    void SetUp() override
    {
        AppDatabaseTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // This row is the set that FillNote's set id 1 resolves to, giving "Set 1: Lincoln Set" in
        // the summary and "Lincoln Set" on the record page.
        Exec(QStringLiteral("INSERT INTO [Sets] ([Name]) VALUES ('Lincoln Set')"));
    }
    void TearDown() override
    {
        // The locale is restored before the base teardown, so later tests see the original
        // default.
        QLocale::setDefault(m_locale);
        AppDatabaseTest::TearDown();
    }

    // Every field gets a value, and the money fields agree with each other. The profit is 20.00 −
    // 12.50 = 7.50, and 7.50 / 12.50 = 60.00 percent, the figure the summary and sold sentences
    // expect.
    static void FillNote(CCollectionItemsSet& n)
    {
        n.m_Country = QStringLiteral("Ruritania");
        n.m_Denomination = QStringLiteral("5 Crowns");
        n.m_Grade = QStringLiteral("VF");
        n.m_Color = QStringLiteral("Green");
        n.m_Description = QStringLiteral("Series 1905");
        n.m_Variety = QStringLiteral("Red Seal");
        n.m_VarietyDenomination = QStringLiteral("Five");
        n.m_FRNum = QStringLiteral("FR-12");
        n.m_PickNum = QStringLiteral("P7");
        n.m_Serial_Number = QStringLiteral("A123");
        n.m_Date_Purchased = COleDateTime(2020, 3, 4, 0, 0, 0);
        n.m_Dealer = QStringLiteral("Coins & Co");
        n.m_Amount_Paid = COleCurrency(12.5);
        n.m_Date_Sold = COleDateTime(2021, 5, 6, 0, 0, 0);
        n.m_Sold_To = QStringLiteral("Jane");
        n.m_Sold_For = COleCurrency(20.0);
        n.m_Profit = COleCurrency(7.5);
        n.m_Location = QStringLiteral("Box 1");
        n.m_Current_Value = COleCurrency(15.0);
        n.m_Quantity = 2;
        n.m_Defects = QStringLiteral("Tear");
        n.m_UDF1 = QStringLiteral("u1");
        n.m_SetId = 1;
        n.m_Comments = QStringLiteral("Nice");
    }

    // A bare note: nothing but what a new row holds.
    static void Bare(CCollectionItemsSet& n)
    {
        // Nulling the four currency fields leaves no amounts to print. Every other field keeps
        // what a new row holds.
        n.m_Amount_Paid.SetStatus(COleCurrency::null);
        n.m_Sold_For.SetStatus(COleCurrency::null);
        n.m_Profit.SetStatus(COleCurrency::null);
        n.m_Current_Value.SetStatus(COleCurrency::null);
    }

    QLocale m_locale;
};

} // namespace

// Pieces are joined by "...", and the comments follow a CR LF.
TEST_F(NotePrintTest, SummaryText)
{
    Note full;
    FillNote(full);
    EXPECT_EQ(full.GetSummaryText(),
              QStringLiteral(
                  "Ruritania...5 Crowns...VF...Green...Series 1905...Red Seal...Denomination: Five..."
                  "FR# FR-12...Pick# P7...Serial Number: A123...Bought 3/4/2020 from Coins & Co for $12.50..."
                  "Sold 5/6/2021 to Jane for $20.00 Profit: $7.50 Profit Pct.: %60.00..."
                  "Current Location: Box 1...Grade: VF... Current Value:  $15.00...Quantity: 2..."
                  "Serial Number: A123...Defects: Tear...User Field 1: u1...Set 1: Lincoln Set...\r\nNice"));

    // Only a quantity of 1: its piece and a line break.
    Note quantity;
    Bare(quantity);
    quantity.m_Quantity = 1;
    // With nothing else set, only the quantity piece remains, then the line break and the empty
    // comments.
    EXPECT_EQ(quantity.GetSummaryText(), QStringLiteral("Quantity: 1...\r\n"));
}

TEST_F(NotePrintTest, BoxSentences)
{
    // Each case edits a fresh note and gives the bought and sold sentences it must produce.
    struct Case
    {
        const char* name;
        std::function<void(CCollectionItemsSet&)> edit;
        const char* bought;
        const char* sold;
    };
    const Case cases[] = {
        {"full", [](CCollectionItemsSet& n) { FillNote(n); }, "Bought 3/4/2020 from Coins & Co for $12.50",
         "Sold 5/6/2021 to Jane for $20.00 Profit: $7.50 Profit Percentage: 60.00 Percent"},
        {"never bought or sold", [](CCollectionItemsSet& n) { Bare(n); }, "", ""},
        {"dealer only",
         [](CCollectionItemsSet& n) {
             Bare(n);
             n.m_Dealer = QStringLiteral("Ann");
         },
         "Bought  from Ann", ""},
        {"invalid dates count as none",
         [](CCollectionItemsSet& n) {
             Bare(n);
             n.m_Date_Purchased = COleDateTime(2020, 3, 4, 0, 0, 0);
             // A real date marked invalid still counts as no date, so neither sentence appears.
             n.m_Date_Purchased.SetStatus(COleDateTime::invalid);
             n.m_Date_Sold = COleDateTime(2021, 1, 1, 0, 0, 0);
             n.m_Date_Sold.SetStatus(COleDateTime::invalid);
         },
         "", ""},
        {"valid dates at zero count as none",
         [](CCollectionItemsSet& n) {
             Bare(n);
             // 30 December 1899 is the zero of the OLE date scale. A valid date there is also
             // treated as missing.
             n.m_Date_Purchased = COleDateTime(1899, 12, 30, 0, 0, 0);
             n.m_Date_Sold = COleDateTime(1899, 12, 30, 0, 0, 0);
         },
         "", ""},
        {"sold without profit",
         [](CCollectionItemsSet& n) {
             Bare(n);
             // A sale price alone gives "Sold  for $3.00". The double space is where the missing
             // date and buyer would go.
             n.m_Sold_For = COleCurrency(3.0);
         },
         "", "Sold  for $3.00"},
    };
    for (const Case& c : cases) {
        Note note;
        c.edit(note);
        EXPECT_EQ(note.GetBoughtText(), QString::fromUtf8(c.bought)) << c.name;
        EXPECT_EQ(note.GetSoldText(), QString::fromUtf8(c.sold)) << c.name;
        // An empty bought sentence must also leave "Bought" out of the summary text.
        if (!*c.bought) {
            EXPECT_FALSE(note.GetSummaryText().contains(QStringLiteral("Bought"))) << c.name;
        }
    }
}

TEST_F(NotePrintTest, RecordPagePictures)
{
    QTemporaryDir dir;
    // At 40 dpi the 8.5 by 11 in page is a 340 by 440 pixel image, small enough to probe quickly.
    const int dpi = 40;
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Probes (x, y in inches) that each picture covers, by picture count; W
    // 8.5 and H 11.
    struct Case
    {
        int pictures;
        QList<QPointF> probes;
    };
    const Case cases[] = {
        {1, {{4.25, 3.0}}},
        {2, {{2.1, 3.0}, {6.4, 3.0}}},
        {3, {{2.1, 1.6}, {6.4, 1.6}, {4.25, 4.1}}},
        {4, {{2.1, 1.6}, {6.4, 1.6}, {2.1, 4.1}, {6.4, 4.1}}},
    };
    for (const Case& c : cases) {
        Note note;
        FillNote(note);
        for (int i = 0; i < c.pictures; ++i)
            AddPicture(note, i + 1, colors[i]);
        // A fresh image page for each picture count, so nothing from the previous case shows
        // through.
        ImagePage device(8.5, 11.0, dpi, false);
        {
            // The page lives only in this block, which closes before Finish is called on the
            // device and the pixels are read.
            CPage page(device.Rect(), &device.DC());
            MakeRecordPrinter(note)->DefinePrintColumns(&page, nullptr);
        }
        device.Finish();
        for (int i = 0; i < c.probes.size(); ++i)
            EXPECT_EQ(Probe(device.Image(), c.probes[i].x(), c.probes[i].y(), dpi), colors[i])
                << c.pictures << " pictures, picture " << i + 1;
        // With three, the third spans the width under the first two: nothing
        // of it right of the middle on the first row's level.
        // The content is an 8-inch column centred on the 8.5-inch page.
        if (c.pictures == 1) {
            // An 8-inch column centred on 8.5 in runs from 0.25 to 8.25 in. So 0.1 in is blank
            // margin, while 8.2 in is still inside the single red picture.
            EXPECT_EQ(Probe(device.Image(), 0.1, 3.0, dpi), QColor(Qt::white));
            EXPECT_EQ(Probe(device.Image(), 8.2, 3.0, dpi), QColor(Qt::red));
        }
        if (c.pictures == 3) {
            // The middle of the first row falls between the first two pictures, which shows the
            // third is not there.
            EXPECT_EQ(Probe(device.Image(), 4.25, 1.6, dpi), QColor(Qt::white));
        }
    }

    // No pictures: the catalogue's front in the left half, the back beside it.
    QImage front(100, 60, QImage::Format_RGB32), back(100, 60, QImage::Format_RGB32);
    front.fill(Qt::magenta);
    back.fill(Qt::cyan);
    Note catalogue;
    FillNote(catalogue);
    catalogue.front = dir.filePath(QStringLiteral("front.png"));
    catalogue.back = dir.filePath(QStringLiteral("back.png"));
    // Both files must exist before printing; otherwise the probes would test nothing.
    ASSERT_TRUE(front.save(catalogue.front) && back.save(catalogue.back));
    ImagePage device(8.5, 11.0, dpi, false);
    {
        CPage page(device.Rect(), &device.DC());
        MakeRecordPrinter(catalogue)->DefinePrintColumns(&page, nullptr);
    }
    device.Finish();
    // Front in the left half, back in the right, at the same probe points as the two-picture case.
    EXPECT_EQ(Probe(device.Image(), 2.1, 3.0, dpi), QColor(Qt::magenta));
    EXPECT_EQ(Probe(device.Image(), 6.4, 3.0, dpi), QColor(Qt::cyan));
}

TEST_F(NotePrintTest, RecordPageTablesAndBoxes)
{
    // Two page heights: only the 11-inch page leaves more than half an inch for the comments.
    for (double height : {11.0, 9.9}) {
        Note note;
        FillNote(note);
        // The tiny image device only supplies a DC. The page gets its own 2550 px wide rectangle,
        // which is 8.5 in at 300 dpi, with a height of height × 300.
        ImagePage device(0.5, 0.5, 300, false);
        CPage page(0, 0, 2550, int(height * 300), &device.DC());
        auto printer = std::make_unique<CRecordingPrinter>();
        // The raw pointer is kept before ownership moves to the page. It is used only while the
        // page is alive.
        CRecordingPrinter* rec = printer.get();
        page.SetPrinter(std::move(printer));
        MakeRecordPrinter(note)->DefinePrintColumns(&page, nullptr);

        const auto writes = rec->CallsOf(Kind::Write);
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_EQ(writes[0].text, note.GetDisplayName());
        EXPECT_EQ(writes[0].pointSize, 24);
        // At 300 dpi these are 0.1 in from the top and 0.2 in from the left.
        EXPECT_EQ(writes[0].rect.top, 30);
        EXPECT_EQ(writes[0].rect.left, 60);

        // The first caption of each table, each table 0.01 in below the last.
        const QStringList firsts{"FR#", "Location", "Bank Signatures", "Set 3", "National Bank",
                                 "KL#", "Color"};
        QList<int> tops;
        for (const auto& w : writes)
            if (firsts.contains(w.text) && (w.flags & kPrintFillBackground))
                tops.append(w.rect.top);
        ASSERT_EQ(tops.size(), 7) << height;
        // The first table starts at half the page height: pixel 1650 for 11 in and 1485 for 9.9
        // in.
        EXPECT_EQ(tops[0], int(height / 2 * 300));
        // Each table is a 62 px caption row plus a 62 px value row. Starting from 1650, the next
        // top is 1774 px plus the 0.01 in gap, about 3 px, truncated to an int: about 1777.
        const int rows = 62 + 62;
        for (int i = 1; i < 7; ++i)
            EXPECT_EQ(tops[i], int(((tops[i - 1] + rows) / 300.0 + 0.01) * 300)) << i;

        // Cells at ten points, centred; set names looked up.
        const QStringList texts = rec->Texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Lincoln Set")));
        EXPECT_TRUE(texts.contains(QStringLiteral("$15.00")));
        // Only the cell that holds the country is checked for the 10-point size.
        for (const auto& w : writes)
            if (w.text == QStringLiteral("Ruritania")) {
                EXPECT_EQ(w.pointSize, 10);
            }

        // Purchase and sale boxes; comments when more than half an inch is left.
        EXPECT_TRUE(texts.contains(QStringLiteral("Purchasing Info")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Selling Info")));
        EXPECT_TRUE(texts.contains(note.GetBoughtText()));
        EXPECT_TRUE(texts.contains(note.GetSoldText()));
        // On the 9.9-inch page the comments box and its text are both left out.
        EXPECT_EQ(texts.contains(QStringLiteral("Comments")), height == 11.0) << height;
        EXPECT_EQ(texts.contains(QStringLiteral("Nice")), height == 11.0) << height;
    }
}

TEST_F(NotePrintTest, FieldBlockAndSummaryRegion)
{
    Note note;
    FillNote(note);
    ImagePage device(0.5, 0.5, 300, false);
    // A letter page at 300 dpi, 2550 by 3300 px. The field block is asked to begin 1.0 in down,
    // which is the 300 px top checked below.
    CPage page(0, 0, 2550, 3300, &device.DC());
    auto printer = std::make_unique<CRecordingPrinter>();
    CRecordingPrinter* rec = printer.get();
    page.SetPrinter(std::move(printer));
    MakeRecordPrinter(note)->DefineDetailColumns(&page, 1.0);
    const auto writes = rec->CallsOf(Kind::Write);
    ASSERT_FALSE(writes.isEmpty());
    // The title table: the note's name across the whole width, no rows.
    EXPECT_EQ(writes[0].text, note.GetDisplayName());
    EXPECT_EQ(writes[0].rect.top, 300);
    // 2400 px is 8 inches, the full content width.
    EXPECT_EQ(writes[0].rect.right - writes[0].rect.left, 2400);
    const QStringList texts = rec->Texts();
    for (const char* text : {"Serial#", "Sell Date", "Profit Pct.", "5/6/2021", "60.00", "$7.50", "UDF 2"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // Eight tables: one header band, then seven of header and row, each
    // 0.01 in below the last; the last one's row ends the block.
    const auto boxes = rec->CallsOf(Kind::Box);
    ASSERT_FALSE(boxes.isEmpty());
    const int blockBottom = boxes.last().rect.bottom;
    // 300 px top, a 62 px header band and seven 124 px tables come to 1230 px. Adding seven gaps
    // of 2 to 3 px each, allowing for truncation of 0.01 in, gives 1244 to 1251.
    EXPECT_GE(blockBottom, 300 + 62 + 7 * 124 + 7 * 2);
    EXPECT_LE(blockBottom, 300 + 62 + 7 * 124 + 7 * 3);

    rec->Clear();
    // The region starts 9.0 in down, which is 2700 px. The text is inset 1 + 30 px from that
    // corner.
    IPrintRegion* region = page.CreateRegion(9.0, 0.0, 10.5, 8.0, kFillNone);
    ASSERT_NE(region, nullptr);
    MakeRecordPrinter(note)->PrintSummary(&page, region);
    const auto summary = rec->CallsOf(Kind::Write);
    // The whole summary goes out as a single write at 8 points.
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0].text, note.GetSummaryText());
    EXPECT_EQ(summary[0].pointSize, 8);
    EXPECT_EQ(summary[0].rect.left, 1 + 30);
    EXPECT_EQ(summary[0].rect.top, 2700 + 1 + 30);
}

TEST_F(NotePrintTest, RecordPageReadBackFromPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.pdf"));
    Note note;
    FillNote(note);
    AddPicture(note, 1, QColor(40, 90, 160));
    AddPicture(note, 2, QColor(170, 120, 60));
    {
        // A letter PDF with quarter-inch margins at 300 dpi. The block ends before the file is
        // read back, so the read happens only after the page and the PDF are finished.
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 300);
        CPage page(pdf.Rect(), &pdf.DC());
        MakeRecordPrinter(note)->DefinePrintColumns(&page, nullptr);
    }
    // A record page with two pictures still fits on one page.
    EXPECT_EQ(printtest::PdfPageCount(path), 1);
    const QString text = printtest::PdfText(path);
    for (const char* expected :
         {"Purchasing Info", "Selling Info", "Comments", "Bought 3/4/2020 from Coins & Co",
          "Govt. Signatures", "Variety Denomination", "Lincoln Set", "Ruritania"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);

    // The documentation's picture of a record page, when asked for.
    const QByteArray docs = qgetenv("MARROWDALE_SCREENSHOT_DIR");
    if (!docs.isEmpty()) {
        // pdftoppm renders the PDF at 60 dpi. With -singlefile it writes one PNG named after the
        // given prefix, in the documentation directory.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-singlefile"), path,
                           QDir(QString::fromLocal8Bit(docs)).filePath(QStringLiteral("print-record-page"))});
    }
}
