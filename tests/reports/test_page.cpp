// The page engine: conversions, centring and scaling, rows, margins,
// regions and their colours, check boxes, look-ups, and text placed on a
// PDF page where the inches say.

#include "images/dibapi.h"
#include "reports/appprinter.h"
#include "reports/page.h"
#include "reports/recordingprinter.h"
#include "test_print_support.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using printtest::CountPixels;
using printtest::ImagePage;
using printtest::PdfPage;
using Kind = CRecordingPrinter::Kind;

namespace {

// The application printer with an orientation, for the test's lifetime.
class AppPrinterScope
{
public:
    // Installs a high-resolution QPrinter that writes PDF as the application printer, with the
    // given orientation, for CPage to read. The destructor clears it, so no later test sees it.
    explicit AppPrinterScope(QPageLayout::Orientation orientation)
    {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageOrientation(orientation);
        SetAppPrinter(printer);
    }
    ~AppPrinterScope() { SetAppPrinter(nullptr); }
};

// Swaps in a recording printer and returns a pointer to it. The page owns that printer, so the
// pointer is valid only while the page lives.
CRecordingPrinter* Record(CPage& page)
{
    auto printer = std::make_unique<CRecordingPrinter>();
    CRecordingPrinter* raw = printer.get();
    page.SetPrinter(std::move(printer));
    return raw;
}

} // namespace

TEST(PageConversions, AnisotropicPageOfLetterPaper)
{
    // 8.5 x 11 inches at 100 dpi on a 1000 x 1000 grid.
    ImagePage device(0.5, 0.5, 100, false);
    CPage page(0, 0, 850, 1100, &device.DC(), MM_ANISOTROPIC);
    // Anisotropic units per inch are the grid divided by the page inches, truncated: 1000/8.5 =
    // 117.6 gives 117, and 1000/11 = 90.9 gives 90.
    EXPECT_EQ(page.ToDeviceUnits(1.0, HORZRES), 117);
    EXPECT_EQ(page.ToDeviceUnits(1.0, VERTRES), 90);
    // Going back, 117 · 8.5 / 1000 gives 0.9945 inches.
    EXPECT_NEAR(page.ToInches(117, HORZRES), 0.9945, 1e-9);
    EXPECT_DOUBLE_EQ(page.GetPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(page.GetPageHeight(), 11.0);
    // Any code but HORZRES is the vertical axis.
    EXPECT_EQ(page.ToDeviceUnits(1.0, 0), 90);
}

TEST(PageConversions, TextModeTable)
{
    ImagePage device(0.5, 0.5, 600, false);
    // In MM_TEXT at 600 dpi, one inch is 600 units on both axes.
    CPage page(0, 0, 5100, 6600, &device.DC(), MM_TEXT);
    struct Case
    {
        double inches;
        int axis;
        int units;
    };
    // Negative inches clamp to 0, and a third of an inch gives exactly 200.
    const Case cases[] = {{0.25, HORZRES, 150}, {0.25, VERTRES, 150},    {-0.5, HORZRES, 0},
                          {0.0, VERTRES, 0},    {1.0 / 3, HORZRES, 200}, {8.5, HORZRES, 5100}};
    for (const Case& c : cases)
        EXPECT_EQ(page.ToDeviceUnits(c.inches, c.axis), c.units) << c.inches;
    EXPECT_DOUBLE_EQ(page.ToInches(150, VERTRES), 0.25);
    // Negative units clamp to 0 inches.
    EXPECT_DOUBLE_EQ(page.ToInches(-3, HORZRES), 0.0);

    double top = 1.0, left = 0.5, bottom = 2.25, right = 7.999;
    page.ConvertToDeviceUnits(&top, &left, &bottom, &right);
    EXPECT_EQ(top, 600.0);
    EXPECT_EQ(left, 300.0);
    EXPECT_EQ(bottom, 1350.0);
    // 7.999 · 600 = 4799.4 is truncated to 4799, not rounded.
    EXPECT_EQ(right, 4799.0);
}

TEST(PageCentring, OffsetsByOrientationAndWidth)
{
    struct Case
    {
        QPageLayout::Orientation orientation;
        double width;
        bool printing;
        int offset; // units at 100 dpi
    };
    // The content column is 8 inches in portrait and 10.5 in landscape; the offset is a quarter
    // inch where the page is wider. A landscape printer has no effect when the device is not
    // printing.
    const Case cases[] = {
        {QPageLayout::Portrait, 8.5, true, 25},   // a quarter inch
        {QPageLayout::Landscape, 11.0, true, 25}, // a quarter inch
        {QPageLayout::Landscape, 10.9, true, 0},  // not wider than 10.9
        {QPageLayout::Portrait, 8.0, true, 0},
        {QPageLayout::Landscape, 8.5, false, 25}, // not printing: portrait rules
    };
    for (const Case& c : cases) {
        AppPrinterScope scope(c.orientation);
        ImagePage device(0.5, 0.5, 100, c.printing);
        CPage page(0, 0, int(c.width * 100), 800, &device.DC());
        EXPECT_EQ(page.GetCentringOffset(), c.offset) << c.width;
        const bool landscape = c.printing && c.orientation == QPageLayout::Landscape;
        EXPECT_DOUBLE_EQ(page.GetContentWidth(), std::min(c.width, landscape ? 10.5 : 8.0)) << c.width;
        // Orientation codes: 1 is portrait, 2 is landscape, and 0 means the device is not
        // printing.
        EXPECT_EQ(page.GetPrinterOrientation(),
                  c.printing ? (c.orientation == QPageLayout::Landscape ? 2 : 1) : 0);
    }
}

TEST(PageCentring, NarrowPageIsScaledToTheColumn)
{
    AppPrinterScope scope(QPageLayout::Portrait);
    ImagePage device(0.5, 0.5, 100, true);
    {
        // 7.5 inches of printable width: the 8-inch column is scaled down.
        CPage page(0, 0, 750, 1000, &device.DC());
        EXPECT_DOUBLE_EQ(page.GetPageWidth(), 8.0);
        EXPECT_NEAR(page.GetPageHeight(), 1000 / 0.9375 / 100, 0.01);
        EXPECT_EQ(page.GetCentringOffset(), 0);
        EXPECT_DOUBLE_EQ(device.DC().GetContentScale(), 0.9375);
        // A region ending at 8 inches is inside the page.
        EXPECT_NE(page.CreateRegion(1.0, 0.0, 2.0, 8.0, kFillNone), nullptr);
    }
    // The content scale returns to 1.0 when the page is destroyed at the end of the block.
    EXPECT_DOUBLE_EQ(device.DC().GetContentScale(), 1.0);
}

TEST(PageRows, ContinueAtTheLastRightEdge)
{
    ImagePage device(8.5, 2.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    page.PrintLine(20, 100, kPrintLeft, 12, "%s", {QStringLiteral("First")});
    // A left edge of -1 continues at the last measured right edge, with the previous top and point
    // size.
    page.PrintNext(QStringLiteral("Second"), -1, kPrintKeep, 0);
    const auto writes = rec->CallsOf(Kind::Write);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_GT(writes[0].measured.right, 100);
    EXPECT_EQ(writes[1].rect.left, writes[0].measured.right);
    EXPECT_EQ(writes[1].rect.top, 20);
    EXPECT_EQ(writes[1].pointSize, 12);
    // The last right edge now belongs to the second text.
    EXPECT_DOUBLE_EQ(page.GetLastTextRight(false, false), writes[1].measured.right);
}

TEST(PageRows, ContinuationOnACentredPageAddsTheOffsetOnce)
{
    AppPrinterScope scope(QPageLayout::Portrait);
    ImagePage device(8.5, 1.0, 100, true);
    CPage page(device.Rect(), &device.DC());
    // 8.5 inches against the 8-inch column leaves 25 units each side at 100 dpi.
    ASSERT_EQ(page.GetCentringOffset(), 25);
    CRecordingPrinter* rec = Record(page);
    page.PrintLine(10, 50, kPrintLeft, 12, "%s", {QStringLiteral("One")});
    page.PrintNext(QStringLiteral("Two"), -1, kPrintKeep, 0);
    const auto writes = rec->CallsOf(Kind::Write);
    ASSERT_EQ(writes.size(), 2);
    // Recorded edges are page coordinates: the second text starts where the
    // first ends, and both are drawn shifted by the same offset.
    EXPECT_EQ(writes[1].rect.left, writes[0].measured.right);
    // The bound keeps the recorded right edge near 50, so the offset was not added to the recorded
    // coordinates.
    EXPECT_LT(writes[0].measured.right, 50 + 200);
}

TEST(PageRows, LineSpacingAddsAGap)
{
    ImagePage device(2.0, 2.0, 300, false);
    CPage page(0, 0, 2550, 3300, &device.DC());
    CRecordingPrinter* rec = Record(page);
    // SetLineSpacing returns the previous factor, which starts at 1.0.
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(1.5), 1.0);
    const int next = page.PrintLine(100, 0, kPrintLeft, 10, "Row");
    ASSERT_EQ(rec->CallsOf(Kind::Write).size(), 1);
    const auto write = rec->CallsOf(Kind::Write).first();
    // 10 points times the 1.5 factor is the 15 recorded as the write's result.
    EXPECT_EQ(write.result, 15); // size times spacing
    // At this factor the returned next row is 20 units below the text's measured bottom.
    EXPECT_EQ(next, write.measured.bottom + 20);
    // A factor of 0 or less is not stored.
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(0.0), 1.5);
    EXPECT_DOUBLE_EQ(page.SetLineSpacing(1.0), 1.5);
}

TEST(PageRows, RowsPastTheEdgesDrawNothing)
{
    ImagePage device(4.0, 2.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    page.SetRightMargin(300);
    page.SetBottomMargin(150);
    // A left edge past the right margin, or a top past the bottom margin, draws nothing and
    // returns the given top unchanged.
    EXPECT_EQ(page.PrintLine(50, 301, kPrintLeft, 10, "right of the edge"), 50);
    EXPECT_EQ(page.PrintLine(151, 10, kPrintLeft, 10, "below the edge"), 151);
    EXPECT_TRUE(rec->CallsOf(Kind::Write).isEmpty());
    // Empty text draws nothing and keeps the records.
    page.PrintLine(10, 10, kPrintLeft, 10, "x");
    const double right = page.GetLastTextRight(false, false);
    // Empty text returns its top and leaves the last right edge as it was.
    EXPECT_EQ(page.PrintLine(60, 10, kPrintLeft, 10, "%s", {QString()}), 60);
    EXPECT_DOUBLE_EQ(page.GetLastTextRight(false, false), right);
}

TEST(PageMargins, MinusOneRestoresOneEdge)
{
    ImagePage device(1.0, 1.0, 100, false);
    CPage page(0, 0, 850, 1100, &device.DC());
    // Each setter returns the previous edge: here the full page width and height.
    EXPECT_EQ(page.SetRightMargin(600), 850);
    EXPECT_EQ(page.SetBottomMargin(900), 1100);
    // -1 restores only that edge to the page's full size.
    EXPECT_EQ(page.SetBottomMargin(-1), 900);
    EXPECT_EQ(page.GetContext().m_rect.bottom, 1100);
    EXPECT_EQ(page.GetContext().m_rect.right, 600); // left alone
    EXPECT_EQ(page.SetRightMargin(-1), 600);
    EXPECT_EQ(page.GetContext().m_rect.right, 850);
    // Inches: 0 only reports, -1 restores.
    EXPECT_DOUBLE_EQ(page.SetRightMargin(7.0), 8.5);
    EXPECT_DOUBLE_EQ(page.SetRightMargin(0.0), 7.0);
    EXPECT_DOUBLE_EQ(page.SetRightMargin(-1.0), 7.0);
    EXPECT_DOUBLE_EQ(page.SetRightMargin(0.0), 8.5);
}

TEST(PageRegions, PlacementAndRefusal)
{
    ImagePage device(1.0, 1.0, 100, false);
    CPage page(0, 0, 850, 1100, &device.DC());
    page.SetRightMargin(700);
    struct Case
    {
        int top, left, bottom, right;
        bool created;
        int right_after;
    };
    // A right edge past the margin but inside the page is cut back to 700. A negative top or left,
    // or an edge past 850 or 1100, is refused.
    const Case cases[] = {
        {10, 10, 100, 800, true, 700}, // past the margin, inside the page: cut at the margin
        {10, 10, 100, 600, true, 600}, {-1, 10, 100, 600, false, 0},  {10, -1, 100, 600, false, 0},
        {10, 10, 100, 851, false, 0},  {10, 10, 1101, 600, false, 0},
    };
    for (const Case& c : cases) {
        CPrintRegion* region = page.CreateRegion(c.top, c.left, c.bottom, c.right, kFillNone);
        ASSERT_EQ(region != nullptr, c.created)
            << c.top << "," << c.left << "," << c.bottom << "," << c.right;
        if (region) {
            EXPECT_EQ(region->m_nRight, c.right_after);
            // The inner edges start one unit inside the outer edges.
            EXPECT_EQ(region->m_nInnerTop, c.top + 1);
            EXPECT_EQ(region->m_nInnerLeft, c.left + 1);
        }
    }
    // A sub-region sits inside its parent and takes its fill.
    CPrintRegion* parent = page.CreateRegion(100, 50, 400, 600, kFillLightGrey);
    ASSERT_NE(parent, nullptr);
    // Sub-region offsets count from the parent's inner corner: 100 + 1 + 10 = 111 and 50 + 1 + 100
    // = 151. The sub-region is clipped to the parent's right and bottom, and a fill of none takes
    // the parent's fill.
    CPrintRegion* sub = page.CreateSubRegion(parent, 10, 100, 500, 900, kFillNone);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->m_nTop, 111);
    EXPECT_EQ(sub->m_nLeft, 151);
    EXPECT_EQ(sub->m_nRight, 600);
    EXPECT_EQ(sub->m_nBottom, 400);
    EXPECT_EQ(sub->m_nFill, kFillLightGrey);
    // Without a parent, no sub-region is made.
    EXPECT_EQ(page.CreateSubRegion(nullptr, 1, 1, 2, 2, 0), nullptr);
}

TEST(PageRegions, TextTakesTheRegionColours)
{
    // Eight inches wide, so that page units are the image's pixels.
    ImagePage device(8.0, 3.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    // Grey under the plain region, to see an opaque text background.
    page.DrawBox(200, 10, 280, 390, 1, kFillGrey, kLineSolid);
    struct Case
    {
        int fill;
        int top;
        QColor color;
        int bkMode;
    };
    // Black fill gives white text on a transparent background, grey gives black transparent text,
    // and no fill gives black text on an opaque background.
    const Case cases[] = {{kFillBlack, 20, Qt::white, TRANSPARENT},
                          {kFillGrey, 100, Qt::black, TRANSPARENT},
                          {kFillNone, 200, Qt::black, OPAQUE}};
    for (const Case& c : cases) {
        CPrintRegion* region = page.CreateRegion(c.top, 10, c.top + 80, 390, c.fill);
        ASSERT_NE(region, nullptr);
        rec->Clear();
        page.PrintRegionLine(region, 5, 5, kPrintBold, 24, "%s", {QStringLiteral("MMMM")});
        const auto writes = rec->CallsOf(Kind::Write);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes[0].textColor, c.color) << c.fill;
        EXPECT_EQ(writes[0].bkMode, c.bkMode) << c.fill;
        // Text is placed at the inner corner plus the given offset: 10 + 1 + 5.
        EXPECT_EQ(writes[0].rect.left, 10 + 1 + 5);
        EXPECT_EQ(writes[0].rect.top, c.top + 1 + 5);
    }
    // The device context's colours are back afterwards.
    EXPECT_EQ(device.DC().GetTextColor(), QColor(Qt::black));
    EXPECT_EQ(device.DC().GetBkMode(), OPAQUE);
    device.Finish();
    const QImage& image = device.Image();
    auto white = [](const QColor& c) { return c.lightness() > 240; };
    auto dark = [](const QColor& c) { return c.lightness() < 20; };
    // White letters on the black region.
    EXPECT_GT(CountPixels(image, QRect(16, 26, 120, 40), white), 50);
    // Black letters on the grey region, no white box behind them.
    EXPECT_GT(CountPixels(image, QRect(16, 106, 120, 40), dark), 50);
    EXPECT_EQ(CountPixels(image, QRect(16, 106, 120, 40), white), 0);
    // The plain region's text has its opaque white background on the grey.
    EXPECT_GT(CountPixels(image, QRect(16, 206, 120, 40), white), 50);
}

TEST(PageRegions, CaptionMovesTheInnerTop)
{
    ImagePage device(4.0, 3.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    CPrintRegion* region = page.CreateRegion(50, 10, 200, 390, kFillNone);
    ASSERT_NE(region, nullptr);
    region->PrintCaption(QStringLiteral("Purchasing Info"), 8,
                         kPrintBold | kPrintFillBackground | kPrintCenter, kFillLightGrey);
    const auto writes = rec->CallsOf(Kind::Write);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].fill, kFillLightGrey);
    EXPECT_TRUE(writes[0].flags & kPrintSingleLine);
    EXPECT_TRUE(writes[0].flags & kPrintVCenter);
    const auto measures = rec->CallsOf(Kind::Measure);
    ASSERT_EQ(measures.size(), 1);
    // A filled caption band ends 10 units below the measured text.
    EXPECT_EQ(writes[0].rect.bottom, measures[0].measured.bottom + 10);
    EXPECT_EQ(region->m_nInnerTop, writes[0].rect.bottom + 1);
    // Without a filled band the caption is two text heights high.
    CPrintRegion* plain = page.CreateRegion(220, 10, 290, 390, kFillNone);
    plain->PrintCaption(QStringLiteral("Comments"), 9, kPrintBold, kFillNone);
    // An unfilled caption moves the inner top down by two 9-point heights, which is 18/72 inch,
    // plus one.
    EXPECT_EQ(plain->m_nInnerTop, 220 + page.ToDeviceUnits(18.0 / 72, VERTRES) + 1);
    region->DrawBorder();
    const auto boxes = rec->CallsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 1);
    // PageRect is left, top, right, bottom here, so the border covers the region's outer edges.
    EXPECT_EQ(boxes[0].rect, (PageRect{10, 50, 390, 200}));
    EXPECT_EQ(boxes[0].width, 1);
}

TEST(PageCheckBoxes, LabelAndBox)
{
    ImagePage device(4.0, 2.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    // The box side is 10 points in device units.
    const int side = page.ToDeviceUnits(10 / 72.0, HORZRES);

    // Label first: the box follows at one widest character's distance.
    page.PrintCheckBox("Paid", true, 20, 10, 10, true, 1, kFillNone, kPrintLeft);
    auto writes = rec->CallsOf(Kind::Write);
    ASSERT_EQ(writes.size(), 1);
    const TextMetrics metrics = page.GetContext().m_pMetrics ? *page.GetContext().m_pMetrics : TextMetrics();
    auto boxes = rec->CallsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].rect.left, writes[0].measured.right + metrics.tmMaxCharWidth);
    EXPECT_EQ(boxes[0].rect.right - boxes[0].rect.left, side);
    // Checked without a fill: the two diagonals.
    EXPECT_EQ(rec->CallsOf(Kind::Line).size(), 2);

    // Box first, checked with a fill: a filled second box, no diagonals;
    // the label starts two box widths right of the box.
    rec->Clear();
    // With the box first, the box sits at the given left, and the label starts two box sides
    // further right.
    page.PrintCheckBox("Sold", true, 60, 10, 10, false, 1, kFillBlack, kPrintLeft);
    boxes = rec->CallsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].rect.left, 10);
    EXPECT_EQ(boxes[1].fill, kFillBlack);
    EXPECT_TRUE(rec->CallsOf(Kind::Line).isEmpty());
    EXPECT_EQ(rec->CallsOf(Kind::Write).first().rect.left, 10 + 2 * side);

    // Unchecked: one empty box; a label past the edge still gets its box.
    rec->Clear();
    page.SetRightMargin(50);
    // The label at 60 lies past the margin at 50, so only its empty box is drawn.
    page.PrintCheckBox("Far", false, 100, 60, 10, false, 1, kFillNone, kPrintLeft);
    EXPECT_EQ(rec->CallsOf(Kind::Box).size(), 1);
    EXPECT_TRUE(rec->CallsOf(Kind::Write).isEmpty());
    EXPECT_TRUE(rec->CallsOf(Kind::Line).isEmpty());
}

TEST(PageLookups, ByKeyNeedsALookup)
{
    ImagePage device(4.0, 2.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    CRecordingPrinter* rec = Record(page);
    // Without a lookup, each by-key call returns 0 and draws nothing.
    EXPECT_EQ(page.PrintLineByKey(10, 10, kPrintLeft, 10, 7), 0);
    EXPECT_DOUBLE_EQ(page.PrintLineByKey(0.1, 0.1, 7), 0.0);
    page.PrintTextByKey(10, 10, 50, 300, kPrintLeft, 10, 7);
    CPrintRegion* region = page.CreateRegion(100, 10, 180, 300, kFillNone);
    EXPECT_EQ(page.PrintRegionLineByKey(region, 1, 1, kPrintLeft, 10, 7), 0);
    EXPECT_TRUE(rec->CallsOf(Kind::Write).isEmpty());

    // SetTextLookup returns the page itself, and the lookup supplies the text drawn for each key.
    EXPECT_EQ(page.SetTextLookup([](int key) { return QStringLiteral("Key %1").arg(key); }), &page);
    EXPECT_GT(page.PrintLineByKey(10, 10, kPrintLeft, 10, 7), 10);
    page.PrintTextByKey(40, 10, 80, 300, kPrintLeft, 10, 8);
    EXPECT_EQ(rec->Texts(), (QStringList{QStringLiteral("Key 7"), QStringLiteral("Key 8")}));
}

TEST(PageContext, SaveAndRestore)
{
    ImagePage device(1.0, 1.0, 100, false);
    CPage page(device.Rect(), &device.DC());
    // Restoring with nothing saved leaves the context unchanged.
    page.RestoreContext(); // empty: nothing happens
    page.SetFontSize(12);
    page.SaveContext();
    EXPECT_EQ(page.SetFontSize(20), 12);
    // The default font name is Times New Roman.
    EXPECT_EQ(page.SetFontName(QStringLiteral("Arial")), QStringLiteral("Times New Roman"));
    page.RestoreContext();
    EXPECT_EQ(page.GetContext().m_nPointSize, 12);
    EXPECT_EQ(page.GetContext().m_strFontName, QStringLiteral("Times New Roman"));
    // Text in a rectangle leaves the context as it was.
    page.PrintText(10, 10, 50, 90, kPrintBold, 30, QStringLiteral("x"));
    EXPECT_EQ(page.GetContext().m_nPointSize, 12);
    // After PrintText returns, the size is back to 12 and the flags are back to left-aligned
    // without clipping.
    EXPECT_EQ(page.GetContext().m_nTextFlags, kPrintLeft | kPrintNoClip);
}

TEST(PagePdf, TextLandsWhereTheInchesSay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    AppPrinterScope scope(QPageLayout::Portrait);
    {
        PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0, 0, 0, 0), 600);
        CPage page(pdf.Rect(), &pdf.DC());
        // A quarter inch at 600 dpi is 150 units.
        ASSERT_EQ(page.GetCentringOffset(), 150); // a quarter inch at 600 dpi
        page.SetFontName(QStringLiteral("Arial"));
        page.PrintLine(1.0, 1.0, kPrintLeft, 12, "%s", {QStringLiteral("Marrowdale")});
        page.PrintText(2.0, 0.0, 3.0, 8.0, kPrintRight | kPrintSingleLine, 12, QStringLiteral("Right"));
        page.PrintText(4.0, 0.0, 5.0, 8.0, kPrintCenter | kPrintSingleLine, 12, QStringLiteral("Middle"));
    }
    const auto words = printtest::PdfWords(path);
    ASSERT_EQ(words.size(), 3);
    // Positions in points: the offset of 0.25 in shifts everything right.
    EXPECT_NEAR(words[0].box.left(), (1.0 + 0.25) * 72, 2.0);
    EXPECT_NEAR(words[0].box.top(), 72, 4.0);
    EXPECT_NEAR(words[1].box.right(), (8.0 + 0.25) * 72, 2.0);
    EXPECT_NEAR(words[2].box.center().x(), (4.0 + 0.25) * 72, 2.0);
    // US Letter is 612 by 792 points.
    EXPECT_EQ(printtest::PdfPageSize(path), QSizeF(612, 792));
}

TEST(PagePdf, NarrowPrintableAreaScalesTheColumn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a4.pdf"));
    AppPrinterScope scope(QPageLayout::Portrait);
    {
        // A4 with half-inch margins: 7.27 inches of printable width.
        PdfPage pdf(path, QPageSize(QPageSize::A4), QMarginsF(0.5, 0.5, 0.5, 0.5), 600);
        CPage page(pdf.Rect(), &pdf.DC());
        EXPECT_DOUBLE_EQ(page.GetPageWidth(), 8.0);
        page.PrintText(1.0, 0.0, 2.0, 8.0, kPrintRight | kPrintSingleLine, 12, QStringLiteral("Edge"));
        page.DrawLine(3.0, 0.0, 3.0, 8.0, 3, kLineSolid);
    }
    const auto words = printtest::PdfWords(path);
    ASSERT_EQ(words.size(), 1);
    const double a4Width = 595.28;
    // Right-aligned at 8 in of the column: at the right margin of the paper.
    EXPECT_NEAR(words[0].box.right(), a4Width - 36, 2.0);
    EXPECT_GT(words[0].box.left(), 36);
}

TEST(PagePictures, FittedDibKeepsItsShapeAndAnswersItsBottom)
{
    // 8.5 in wide at 100 dpi, not printing: the 8 in column is centred with
    // an offset of 25 pixels.
    ImagePage device(8.5, 11.0, 100, false);
    QImage red(400, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    {
        CPage page(device.Rect(), &device.DC());
        ASSERT_EQ(page.GetCentringOffset(), 25);
        const PageRect before = page.GetContext().m_rect;
        // A 4 x 4 in square: 400 x 200 pixels centred vertically.
        EXPECT_DOUBLE_EQ(page.PrintPictureFitted(DibFromBitmap(red), 1.0, 1.0, 5.0, 5.0), 4.0);
        // Bytes that do not read as a DIB return 0 and leave the context rectangle unchanged.
        EXPECT_EQ(page.PrintPictureFitted(QByteArray("not a dib"), 6.0, 1.0, 8.0, 3.0), 0.0);
        EXPECT_EQ(page.GetContext().m_rect.ToQRect(), before.ToQRect());
    }
    device.Finish();
    const auto isRed = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto isWhite = [](const QColor& c) { return c.lightness() > 250; };
    const QImage& image = device.Image();
    // One inch plus the 25-pixel offset gives x = 125, and the picture covers y 200 to 400.
    EXPECT_EQ(CountPixels(image, QRect(125, 200, 400, 200), isRed), 400 * 200);
    EXPECT_EQ(CountPixels(image, QRect(125, 100, 400, 100), isRed), 0);
    EXPECT_EQ(CountPixels(image, QRect(125, 400, 400, 100), isRed), 0);
    // The unreadable DIB drew nothing.
    EXPECT_EQ(CountPixels(image, QRect(125, 600, 200, 200), isWhite), 200 * 200);
}

TEST(PagePictures, StretchedBmpFileFillsTheRectangle)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("blue.bmp"));
    QImage blue(10, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(bmp, "BMP"));
    const QString png = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(blue.save(png, "PNG"));

    ImagePage device(8.0, 10.0, 100, false);
    {
        CPage page(device.Rect(), &device.DC(), MM_TEXT);
        // The rectangle is top 1, left 1, bottom 3, right 2 inches, so the bitmap fills 100 × 200
        // pixels at 100, 100. The call returns 1 when the picture is drawn.
        EXPECT_EQ(page.PrintPictureStretched(1.0, 1.0, 3.0, 2.0, bmp), 1);
        // Only BMP files are read; a missing file or another format prints
        // nothing.
        EXPECT_EQ(page.PrintPictureStretched(4.0, 1.0, 5.0, 2.0, dir.filePath(QStringLiteral("none.bmp"))),
                  0);
        EXPECT_EQ(page.PrintPictureStretched(4.0, 1.0, 5.0, 2.0, png), 0);
        EXPECT_EQ(page.PrintPictureStretched(4.0, 1.0, 5.0, 2.0, QString()), 0);
        EXPECT_TRUE(page.GetContext().m_strText.isEmpty());
    }
    device.Finish();
    const auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    const QImage& image = device.Image();
    // 1 x 2 inches: the 10 x 30 picture stretched to 100 x 200 pixels.
    EXPECT_EQ(CountPixels(image, QRect(100, 100, 100, 200), isBlue), 100 * 200);
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 800, 100), isBlue), 0);
    EXPECT_EQ(CountPixels(image, QRect(200, 100, 600, 300), isBlue), 0);
    EXPECT_EQ(CountPixels(image, QRect(0, 350, 800, 200), isBlue), 0);
}

TEST(PageRotation, RotatedTextTurnsOnlyItsOwnText)
{
    ImagePage device(8.0, 10.0, 100, false);
    {
        CPage page(device.Rect(), &device.DC());
        CRecordingPrinter* printer = Record(page);
        page.PrintRotatedText(6.0, 1.0, 9.0, 7.0, kPrintSingleLine, 24, QStringLiteral("MARROWDALE"), 900);
        page.PrintText(1.0, 3.0, 2.0, 7.0, kPrintSingleLine, 24, QStringLiteral("Flat"));
        const auto writes = printer->CallsOf(Kind::Write);
        ASSERT_EQ(writes.size(), 2);
        // An escapement of 900 tenths of a degree turns the text 90°. The next text's 0 shows the
        // turn does not carry over.
        EXPECT_EQ(writes[0].escapement, 900);
        EXPECT_EQ(writes[1].escapement, 0);
    }
    device.Finish();
    // The turned text runs up from its corner: a tall, narrow strip left
    // of the flat text's column.
    QRect ink;
    const QImage& image = device.Image();
    // The scan starts 2 inches down and keeps left of 3 inches, so the flat text at left 3 is
    // excluded.
    for (int y = 200; y < image.height(); ++y)
        for (int x = 0; x < 300; ++x)
            if (QColor(image.pixel(x, y)).lightness() < 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width());
    // The turned ink's bottom stays within 20 pixels below the 6-inch top.
    EXPECT_LE(ink.bottom(), 620);
}

TEST(PageOrientation, SetAndReadTheApplicationPrinters)
{
    AppPrinterScope scope(QPageLayout::Portrait);
    ImagePage printing(8.5, 11.0, 100, true);
    ImagePage screen(8.5, 11.0, 100, false);
    EXPECT_EQ(CPage::GetPrinterOrientation(&printing.DC()), 1);
    EXPECT_EQ(CPage::GetPrinterOrientation(&screen.DC()), 0);
    // Only 1 and 2 are accepted; a refused code leaves the orientation as it was.
    for (int refused : {0, 3, -1})
        EXPECT_FALSE(CPage::SetPrinterOrientation(&printing.DC(), refused)) << refused;
    EXPECT_EQ(CPage::GetPrinterOrientation(&printing.DC()), 1);
    EXPECT_TRUE(CPage::SetPrinterOrientation(&printing.DC(), 2));
    // Setting the orientation changes the application printer's own page layout.
    EXPECT_EQ(AppPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(CPage::GetPrinterOrientation(&printing.DC()), 2);
    CPage page(printing.Rect(), &printing.DC());
    // A page made after the change reads the new orientation.
    EXPECT_EQ(page.GetPrinterOrientation(), 2);
    EXPECT_TRUE(CPage::SetPrinterOrientation(&printing.DC(), 1));
    EXPECT_EQ(CPage::GetPrinterOrientation(&printing.DC()), 1);
}
