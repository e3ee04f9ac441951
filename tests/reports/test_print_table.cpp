// Print tables: widths, header band, rows, rules, cell text, chaining, and a
// table read back from a PDF.

#include "reports/page.h"
#include "reports/printtable.h"
#include "reports/recordingprinter.h"
#include "test_print_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using printtest::ImagePage;
using Kind = CRecordingPrinter::Kind;

namespace {

// A 300-dpi MM_TEXT page of 8.5 x 11 inches with a recording writer (which
// records page coordinates, without the centring offset).
class TablePage : public ::testing::Test
{
protected:
    // The image is only half an inch square and not printing, while the page is given 2550 x 3300
    // units (8.5 x 11 in at 300 dpi); layout comes from that rectangle and the recording printer
    // captures the calls instead of drawing.
    TablePage() : m_device(0.5, 0.5, 300, false), m_page(0, 0, 2550, 3300, &m_device.DC())
    {
        auto printer = std::make_unique<CRecordingPrinter>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; the page
        // then owns the recorder.
        m_rec = printer.get();
        m_page.SetPrinter(std::move(printer));
    }

    // Captions drawn, with their rectangles.
    QList<CRecordingPrinter::Call> Captions() const
    {
        QList<CRecordingPrinter::Call> calls;
        // Captions are told apart by this exact flag set; the cell writes in these tests use other
        // flags.
        for (const auto& call : m_rec->CallsOf(Kind::Write))
            if (call.flags == (kPrintBold | kPrintFillBackground | kPrintCenter | kPrintVCenter))
                calls.append(call);
        return calls;
    }

    // Declared before m_page because the page's constructor takes this device's context.
    ImagePage m_device;
    CPage m_page;
    CRecordingPrinter* m_rec = nullptr;
};

// Positions are given in inches; PrintTable rewrites them in the definition in units, as the tests
// below check.
PrintTableDef InchTable(double top, double left, double right)
{
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_dTop = top;
    def.m_dLeft = left;
    def.m_dRight = right;
    return def;
}

} // namespace

// Two equal columns from 0.5 in (150) to 8.0 in (2400) are 2250 / 2 = 1125 units each; a 62-unit
// header plus two 62-unit rows ends at 300 + 186 = 486.
TEST_F(TablePage, DefaultTableInInches)
{
    PrintTableDef def = InchTable(1.0, 0.5, 8.0);
    m_page.PrintTable(&def);
    const CPrintTable* pTable = m_page.TableOf(&def);
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(def.m_bPrinted);
    EXPECT_EQ(pTable->GetHeaderHeight(), 62);
    EXPECT_EQ(pTable->GetRowHeight(), 62);
    const auto captions = Captions();
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0].rect, (PageRect{150, 300, 1275, 362}));
    EXPECT_EQ(captions[1].rect, (PageRect{1275, 300, 2400, 362}));
    EXPECT_EQ(captions[0].text, QStringLiteral("Col 1"));
    EXPECT_EQ(captions[0].pointSize, 10);
    // Header band, then the outer border down to two rows.
    const auto boxes = m_rec->CallsOf(Kind::Box);
    ASSERT_GE(boxes.size(), 2);
    EXPECT_EQ(boxes[0].rect, (PageRect{150, 300, 2400, 362}));
    EXPECT_EQ(boxes[1].rect, (PageRect{150, 300, 2400, 486}));
    // The bottom comes back in inches, ready as the next table's top.
    EXPECT_DOUBLE_EQ(def.m_dBottom, 486 / 300.0);
    // Positions stay in units.
    EXPECT_EQ(def.m_dLeft, 150);
    // The column width is written back in units too, not inches.
    EXPECT_EQ(def.m_Columns[0].m_dWidth, 1125);
}

TEST_F(TablePage, EmptyCaptionsAreNumbered)
{
    PrintTableDef def = InchTable(0.5, 0.0, 8.0);
    def.m_nColumns = 3;
    def.m_Columns[0].Set(0, QStringLiteral("FR#"), 0);
    def.m_Columns[1].Set(0, QStringLiteral("Pick#"), 0);
    m_page.PrintTable(&def);
    const auto captions = Captions();
    ASSERT_EQ(captions.size(), 3);
    // An unset column gets a 1-based "Col n" caption.
    EXPECT_EQ(captions[2].text, QStringLiteral("Col 3"));
}

TEST_F(TablePage, LastColumnTakesUpTheRest)
{
    struct Case
    {
        QList<double> widths;
        QList<int> drawnWidths; // units at 300 dpi
    };
    // Last columns: 750 + 705 leaves 2400 - 1455 = 945, i.e. 3.15 in; 900 + 900 leaves 600, so the
    // third is cut; 1500 leaves 900 for the second and nothing for the third, which is not drawn.
    const Case cases[] = {
        {{2.5, 2.35, 1.0}, {750, 705, 945}}, // grows to 3.15 in
        {{3.0, 3.0, 3.0}, {900, 900, 600}},  // cut at the edge
        {{5.0, 5.0, 5.0}, {1500, 900}},      // past the edge: dropped
    };
    for (const Case& c : cases) {
        m_rec->Clear();
        PrintTableDef def = InchTable(0.0, 0.0, 8.0);
        def.m_bEqualWidths = 0;
        def.m_nColumns = int(c.widths.size());
        for (int i = 0; i < def.m_nColumns; ++i)
            def.m_Columns[i].Set(c.widths[i], QStringLiteral("C%1").arg(i), 0);
        m_page.PrintTable(&def);
        const auto captions = Captions();
        ASSERT_EQ(captions.size(), c.drawnWidths.size());
        for (int i = 0; i < captions.size(); ++i)
            EXPECT_EQ(captions[i].rect.right - captions[i].rect.left, c.drawnWidths[i]) << i;
        // However the widths fall, the last caption ends at the 8-inch right edge.
        EXPECT_EQ(captions.last().rect.right, 2400);
    }
    // The first case's last column is 3.15 inches.
    PrintTableDef def = InchTable(0.0, 0.0, 8.0);
    def.m_bEqualWidths = 0;
    def.m_nColumns = 3;
    def.m_Columns[0].Set(2.5, QString(), 0);
    def.m_Columns[1].Set(2.35, QString(), 0);
    def.m_Columns[2].Set(1.0, QString(), 0);
    m_page.PrintTable(&def);
    // The widened width is written back to the definition: 945 units at 300 dpi is 3.15 in.
    EXPECT_DOUBLE_EQ(m_page.ToInches(int(def.m_Columns[2].m_dWidth), HORZRES), 3.15);
}

TEST_F(TablePage, RulePeriodSkipsRulesAndCellBoxes)
{
    PrintTableDef def = InchTable(1.0, 0.0, 8.0);
    def.m_nRows = 5;
    def.m_nRulePeriod = 2;
    m_page.PrintTable(&def);
    // The body starts under the 62-unit header band.
    const int bodyTop = 300 + 62;
    QList<int> horizontal;
    int vertical = 0;
    for (const auto& line : m_rec->CallsOf(Kind::Line)) {
        if (line.rect.top == line.rect.bottom)
            horizontal.append(line.rect.top);
        else
            ++vertical;
    }
    // With period 2 and five rows only the rules below rows 0 and 2 are drawn, at 424 and 548.
    EXPECT_EQ(horizontal, (QList<int>{bodyTop + 62, bodyTop + 3 * 62}));
    EXPECT_EQ(vertical, 1); // between the two columns
    // Only the header band and the border: no cell boxes.
    EXPECT_EQ(m_rec->CallsOf(Kind::Box).size(), 2);

    // Period 0: every rule, one box per cell.
    m_rec->Clear();
    PrintTableDef every = InchTable(1.0, 0.0, 8.0);
    every.m_nRows = 5;
    m_page.PrintTable(&every);
    // Two boxes for the header band and the border, plus one per cell of 5 rows by 2 columns.
    EXPECT_EQ(m_rec->CallsOf(Kind::Box).size(), 2 + 5 * 2);
    EXPECT_EQ(m_rec->CallsOf(Kind::Line).size(), 5 + 1);
}

TEST_F(TablePage, CellTextSizeAndPlacement)
{
    struct Case
    {
        int rowRules;
        int asked;
        int printed;
    };
    // Cases read: with row rules, 14 points print at 10, 0 gives 10 and 8 stays 8; without row
    // rules 14 is kept.
    const Case cases[] = {{1, 14, 10}, {0, 14, 14}, {1, 0, 10}, {1, 8, 8}};
    for (const Case& c : cases) {
        m_rec->Clear();
        PrintTableDef def = InchTable(1.0, 0.0, 8.0);
        def.m_bRowRules = c.rowRules;
        m_page.PrintTable(&def);
        // Clears the table's own calls so only the cell's write is counted.
        m_rec->Clear();
        m_page.PrintTableCell(&def, 1, 1, c.asked, kPrintCenter, "%s", {QStringLiteral("Value")});
        const auto writes = m_rec->CallsOf(Kind::Write);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes[0].pointSize, c.printed) << c.rowRules << " " << c.asked;
        // Inset by 2 units; one line per row: single line, centred vertically.
        EXPECT_EQ(writes[0].rect, (PageRect{1200 + 2, 362 + 62 + 2, 2400 - 2, 362 + 124 - 2}));
        // The caller's kPrintCenter gains single-line and vertical centring.
        EXPECT_EQ(writes[0].flags, kPrintCenter | kPrintSingleLine | kPrintVCenter);
    }
}

TEST_F(TablePage, CellsOutsideTheTablePrintNothing)
{
    PrintTableDef def = InchTable(1.0, 0.0, 8.0);
    def.m_nRows = 2;
    def.m_nColumns = 2;
    // Before printing: ignored.
    m_page.PrintTableCell(&def, 0, 0, 0, 0, "early");
    m_page.PrintTable(&def);
    m_rec->Clear();
    // Rows 2 and -1 lie outside two rows, and columns 2, -1 and 25 outside two columns.
    const int cells[][2] = {{2, 0}, {-1, 0}, {0, 2}, {0, -1}, {0, 25}};
    for (const auto& cell : cells)
        m_page.PrintTableCell(&def, cell[0], cell[1], 0, 0, "outside");
    // Plain mode still ignores a row past the table.
    def.m_bPlain = 1;
    m_page.PrintTableCell(&def, 5, 0, 0, 0, "plain outside");
    EXPECT_TRUE(m_rec->Calls().isEmpty());
    // A definition is printed once.
    m_page.PrintTable(&def);
    EXPECT_TRUE(m_rec->Calls().isEmpty());
}

TEST_F(TablePage, MoreThanTwentyFiveColumnsPrintTheFirstTwentyFive)
{
    PrintTableDef def = InchTable(1.0, 0.0, 8.0);
    def.m_nColumns = 40;
    m_page.PrintTable(&def);
    // Columns beyond the 25th are not drawn.
    EXPECT_EQ(Captions().size(), 25);
}

// A caller printing several tables reuses one definition: each print finds
// the layout of its own table, and a fresh definition at that address none.
TEST_F(TablePage, ADefinitionReusedForAnotherTableFindsTheLatestLayout)
{
    PrintTableDef def = InchTable(1.0, 0.5, 8.0);
    m_page.PrintTable(&def);
    const CPrintTable* first = m_page.TableOf(&def);
    ASSERT_NE(first, nullptr);
    // Assigning a fresh definition at the same address leaves it with no layout until it is
    // printed again.
    def = InchTable(4.0, 0.5, 8.0);
    EXPECT_EQ(m_page.TableOf(&def), nullptr);
    m_page.PrintTable(&def);
    const CPrintTable* second = m_page.TableOf(&def);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(TablePage, TablePastTheRightMarginIsNotDrawn)
{
    // An 8-inch table right edge lies past a 7-inch margin, so nothing is drawn and the definition
    // stays unprinted.
    m_page.SetRightMargin(7.0);
    PrintTableDef def = InchTable(1.0, 0.0, 8.0);
    m_page.PrintTable(&def);
    EXPECT_FALSE(def.m_bPrinted);
    EXPECT_EQ(m_page.TableOf(&def), nullptr);
    m_page.PrintTableCell(&def, 0, 0, 0, 0, "ignored");
    EXPECT_TRUE(m_rec->Calls().isEmpty());
}

TEST_F(TablePage, TablesChainFromTheBottom)
{
    PrintTableDef first = InchTable(1.0, 0.0, 8.0);
    first.m_nRows = 1;
    m_page.PrintTable(&first);
    // m_dBottom comes back in inches, so it can start the next table; 0.01 in is 3 units at 300
    // dpi.
    PrintTableDef second = InchTable(first.m_dBottom + 0.01, 0.0, 8.0);
    second.m_nRows = 1;
    m_page.PrintTable(&second);
    // 1 in + 62 + 62 units, then 0.01 in (3 units) below it.
    EXPECT_DOUBLE_EQ(first.m_dBottom, (300 + 124) / 300.0);
    // The top has been converted in place to units: 424 + 3 = 427.
    EXPECT_EQ(second.m_dTop, 300 + 124 + 3);
    EXPECT_DOUBLE_EQ(second.m_dBottom, (300 + 124 + 3 + 124) / 300.0);
}

TEST_F(TablePage, NoHeaderStartsTheBodyAtTheTop)
{
    PrintTableDef def = InchTable(1.0, 0.0, 8.0);
    def.m_bNoHeader = 1;
    def.m_nRows = 3;
    m_page.PrintTable(&def);
    EXPECT_TRUE(Captions().isEmpty());
    // The header line count is set to 0, so the body starts at the table's top, 300.
    EXPECT_EQ(def.m_nHeaderLines, 0);
    EXPECT_DOUBLE_EQ(def.m_dBottom, (300 + 3 * 62) / 300.0);
    QList<int> rules;
    for (const auto& line : m_rec->CallsOf(Kind::Line))
        if (line.rect.top == line.rect.bottom)
            rules.append(line.rect.top);
    // One rule under each row: 300 + 62, + 124 and + 186.
    EXPECT_EQ(rules, (QList<int>{362, 424, 486}));
}

TEST(PrintTablePdf, CellsReadBackInRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    {
        printtest::PdfPage pdf(path, QPageSize(QPageSize::Letter), QMarginsF(0.25, 0.25, 0.25, 0.25), 600);
        CPage page(pdf.Rect(), &pdf.DC());
        PrintTableDef def;
        def.m_bInches = 1;
        def.m_dTop = 1.0;
        def.m_dRight = 8.0;
        // Widths of 1, 3 and 4 inches fill exactly from 0 to 8 inches.
        def.m_bEqualWidths = 0;
        def.m_nColumns = 3;
        def.m_nRows = 3;
        def.m_nHeaderFill = kFillBlack;
        def.m_Columns[0].Set(1.0, QStringLiteral("Pick#"), 0);
        def.m_Columns[1].Set(3.0, QStringLiteral("Country"), 0);
        def.m_Columns[2].Set(4.0, QStringLiteral("Denomination"), 0);
        page.PrintTable(&def);
        const char* rows[][3] = {{"P1", "Ruritania", "5 Crowns"}, {"P2", "Freedonia", "10 Ducats"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                page.PrintTableCell(&def, r, c, 12, 32, "%s", {QString::fromUtf8(rows[r][c])});
    }
    const QString text = printtest::PdfText(path);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << qPrintable(text);
    // pdftotext -layout puts each table row on its own line, with whitespace between cells.
    EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral("Pick#\\s+Country\\s+Denomination"))));
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("P1\\s+Ruritania\\s+5 Crowns"))));
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("P2\\s+Freedonia\\s+10 Ducats"))));
}
