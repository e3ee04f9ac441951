// The shipped list reports' totals as a reader finds them in each output at
// a thousand notes: whole in the PDF, under their own columns in the web
// page, and numbers under their columns in the workbook that a sheet sums.
// File cards in a workbook hold every note.
#include "report_fixture.h"
#include "reports/engine/outputtargets.h"
#include "reports/engine/shippedprojects.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

// One shipped list project to print, with the label its grand total line begins with and whether a
// Cost amount is checked.
struct ListCase
{
    // A file name under the installed Reports folder; the part before its first dot also names the
    // test instance.
    const char* project;
    const char* grandTotal; // the text that begins the grand total line
    bool cost;              // the report has a Cost column
};

// Eight projects. The last one's label ends in a colon. The two image reports have no Cost column,
// so only their Value totals are compared.
const ListCase kLists[] = {
    {"BankNoteList.lst", "Grand total", true},
    {"BankNotesByDenomination.lst", "Grand total", true},
    {"BankNotesBySeries.lst", "Grand total", true},
    {"BankNotesBySignatures.lst", "Grand total", true},
    {"BankNotesByStatus.lst", "Grand total", true},
    {"BankNotesByType.lst", "Grand total", true},
    {"BankNotesByTypeImages.lst", "Grand total", false},
    {"NotesByCountryCategoryImageDetail.lst", "Grand total:", false},
};

// The number of rows pushed to the BankNote table; the workbook test also expects exactly this
// many data rows back.
constexpr int kNotes = 1000;

// The totals computed here from the pushed rows, apart from the engine, which each output's totals
// must match.
struct Sums
{
    double cost = 0;
    double value = 0;
    // Quantities are summed as they come from NoteRows and are not enlarged.
    qint64 quantity = 0;
};

// What the pushed rows add up to; every value is made larger so that the
// totals run into millions.
QList<Row> BigRows(Sums* sums)
{
    // The fixture's rows are rewritten in place. Only Cost, Value and Quantity fields are touched
    // or counted.
    QList<Row> rows = NoteRows(kNotes);
    for (int i = 0; i < rows.size(); ++i) {
        for (Def& d : rows[i]) {
            // A Cost of "(NULL)" is left as it is and adds nothing, so the cost sum covers only
            // the notes that have a cost.
            if (d.name == QLatin1String("BankNote.Cost") && d.text != QLatin1String("(NULL)")) {
                // Row 0 costs 1000.37 and row 999 costs 1999.37. If no note's cost were null, the
                // sum would be 1,000,000 + 499,500 + 370 = 1,499,870.00.
                const double cost = 1000 + i + 0.37;
                d.text = QString::number(cost, 'f', 2);
                sums->cost += cost;
            } else if (d.name == QLatin1String("BankNote.Value")) {
                // Row 0 is worth 2400.45 and row 999 is worth 5397.45. The 1000 values add to
                // 2,400,000 + 3·499,500 + 450 = 3,898,950.00, which passes the million check in
                // the PDF test.
                const double value = 2400 + i * 3 + 0.45;
                d.text = QString::number(value, 'f', 2);
                sums->value += value;
            } else if (d.name == QLatin1String("BankNote.Quantity")) {
                // Text that is not a whole number converts to 0.
                sums->quantity += d.text.toLongLong();
            }
        }
    }
    return rows;
}

// Formats with the default QLocale and two decimals, so grouping and the decimal mark follow the
// test's locale. In an English locale, 3898950 gives "3,898,950.00".
QString Money(double v)
{
    return QLocale().toString(v, 'f', 2);
}

// A web page's table rows as cells with the column each starts in.
struct HtmlCell
{
    int column;
    QString text;
};
// The page is matched with regular expressions, not parsed. Without DotMatchesEverything, "."
// stops at a newline, so a row or cell that spans lines is not found. A colspan moves the next
// cell's column: a cell with colspan="3" at column 0 puts the following cell at column 3.
QList<QList<HtmlCell>> HtmlRows(const QString& page)
{
    QList<QList<HtmlCell>> rows;
    static const QRegularExpression rowRe(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    static const QRegularExpression cellRe(QStringLiteral("<t[hd]([^>]*)>(.*?)</t[hd]>"));
    static const QRegularExpression spanRe(QStringLiteral("colspan=\"(\\d+)\""));
    for (auto r = rowRe.globalMatch(page); r.hasNext();) {
        const QString row = r.next().captured(1);
        QList<HtmlCell> cells;
        int column = 0;
        for (auto c = cellRe.globalMatch(row); c.hasNext();) {
            const auto m = c.next();
            // The colspan is looked for only in the cell's attribute text, captured before its
            // ">".
            const auto span = spanRe.match(m.captured(1));
            // The cell text is the raw inner markup, so captions and amounts are compared exactly
            // as written in the page.
            cells.append({column, m.captured(2)});
            column += span.hasMatch() ? span.captured(1).toInt() : 1;
        }
        rows.append(cells);
    }
    return rows;
}

// The column a header cell starts in; -1 when no header cell says it.
int ColumnOf(const QList<HtmlCell>& header, const QString& caption)
{
    for (const HtmlCell& c : header)
        if (c.text == caption)
            return c.column;
    return -1;
}

// The workbook's rows as openpyxl reads them: each cell [type, value].
QJsonArray WorkbookRows(const QString& xlsx)
{
    // Reads the workbook through python3 and openpyxl. Numbers stay JSON numbers, empty cells
    // become "", and everything else becomes its str() form; the Python type name comes first in
    // each cell.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys,json\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(json.dumps([[[type(v).__name__, v if isinstance(v,(int,float)) else "
                             "('' if v is None else str(v))] for v in r] for r in "
                             "ws.iter_rows(values_only=True)]))\n"),
              xlsx});
    // After two minutes without an exit, the empty array makes each caller's non-empty assertion
    // fail.
    if (!py.waitForFinished(120000))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(py.readAllStandardOutput());
    // When the output is not JSON, the script's error output explains why.
    EXPECT_TRUE(doc.isArray()) << py.readAllStandardError().toStdString();
    return doc.array();
}

// A column past the row's end reads as empty text.
QString CellText(const QJsonArray& row, int col)
{
    return col < row.size() ? row[col].toArray()[1].toVariant().toString() : QString();
}

// Only openpyxl's int and float count as numbers. A date, a bool or a number stored as text does
// not.
bool IsNumber(const QJsonArray& row, int col)
{
    if (col >= row.size())
        return false;
    const QString type = row[col].toArray()[0].toString();
    return type == QLatin1String("float") || type == QLatin1String("int");
}

double NumberAt(const QJsonArray& row, int col)
{
    // Returns -1 for anything that is not a number, so callers test IsNumber first when the
    // difference matters.
    return IsNumber(row, col) ? row[col].toArray()[1].toDouble() : -1;
}

// Each test gets a fresh fixture: SetUp installs the shipped projects into a new temporary folder
// and builds the rows and sums once. Print then runs one job per output.
class ShippedTotals : public ::testing::TestWithParam<ListCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList written;
        QString error;
        // Only success is checked; the written list and the error text are not examined.
        ASSERT_TRUE(InstallShippedProjects(m_dir.filePath(QStringLiteral("Reports")), &written, &error));
        // The sums start at zero because the fixture is new for each test.
        m_rows = BigRows(&m_sums);
    }

    // Returns the output path even when EndPrinting fails, since that is only an EXPECT. It
    // returns empty only when StartJob stopped with a fatal failure.
    QString Print(const char* target, const char* ext)
    {
        const QString out = m_dir.filePath(QStringLiteral("totals.") + QLatin1String(ext));
        CReportJob job;
        StartJob(job, m_dir.filePath(QStringLiteral("Reports/") + QLatin1String(GetParam().project)),
                 kTypeList, QLatin1String(target), out);
        // A helper's ASSERT cannot end the calling test, so its fatal failure is caught here
        // instead.
        if (HasFatalFailure())
            return QString();
        // Only the BankNote table gets rows; every other table the report asks for gets none.
        PushTables(job, [&](const QString& t, const Row*) {
            return t == QLatin1String("BankNote") ? m_rows : QList<Row>();
        });
        EXPECT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        job.CloseJob();
        return out;
    }

    QTemporaryDir m_dir;
    Sums m_sums;
    QList<Row> m_rows;
};

} // namespace

TEST_P(ShippedTotals, WholeInThePdf)
{
    const QString pdf = Print(kTargetPdf, "pdf");
    ASSERT_FALSE(pdf.isEmpty());
    const QStringList lines = PdfText(pdf, true).split(u'\n');
    const QString label = QLatin1String(GetParam().grandTotal);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.trimmed().startsWith(label); });
    // The first line whose trimmed text starts with the label is the grand total line.
    ASSERT_NE(line, lines.end()) << "no grand total";
    // The totals must reach millions, so that a column too narrow for them would cut them.
    ASSERT_GT(m_sums.value, 1000000.0);
    EXPECT_TRUE(line->contains(Money(m_sums.value)))
        << line->toStdString() << " / " << Money(m_sums.value).toStdString();
    if (GetParam().cost) {
        EXPECT_TRUE(line->contains(Money(m_sums.cost))) << line->toStdString();
    }
    // No total of any group is cut either.
    for (const QString& l : lines)
        if (l.contains(QStringLiteral("Total")) || l.contains(QStringLiteral("total"))) {
            // U+2026 is the ellipsis character, which would stand in for the cut part of a total.
            EXPECT_FALSE(l.contains(QChar(0x2026))) << l.toStdString();
        }
}

TEST_P(ShippedTotals, UnderTheirColumnsInTheWebPage)
{
    const QString html = Print(kTargetHtml, "htm");
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QList<HtmlCell>> rows = HtmlRows(QString::fromUtf8(f.readAll()));
    // The first table row is taken as the header, and the Value, Cost and Qty columns are looked
    // up in it.
    ASSERT_FALSE(rows.isEmpty());
    const QList<HtmlCell>& header = rows.first();
    const int valueColumn = ColumnOf(header, QStringLiteral("Value"));
    ASSERT_GE(valueColumn, 0);
    const int costColumn = ColumnOf(header, QStringLiteral("Cost"));
    // Cost and Qty are -1 when the report has no such column, and then they match no cell.
    const int qtyColumn = ColumnOf(header, QStringLiteral("Qty"));
    // Fits Money's output only where grouping uses commas and the decimal mark is a point.
    static const QRegularExpression money(QStringLiteral("^[0-9,]+\\.[0-9][0-9]$"));
    int totals = 0;
    bool grand = false;
    for (const auto& row : rows) {
        // Any row whose first cell contains "otal" is a total row; this catches both "Total" and
        // "total".
        if (row.isEmpty() || !row.first().text.contains(QStringLiteral("otal")))
            continue;
        ++totals;
        // Every amount of a total line stands where its column's header does.
        for (const HtmlCell& c : row) {
            if (money.match(c.text).hasMatch()) {
                EXPECT_TRUE(c.column == valueColumn || c.column == costColumn)
                    << c.text.toStdString() << " under column " << c.column;
            }
        }
        if (row.first().text.startsWith(QLatin1String(GetParam().grandTotal))) {
            grand = true;
            // Returns the first cell that starts at the column. "(nothing)" never equals an
            // amount, so a missing cell fails the comparison.
            const auto at = [&](int column) {
                for (const HtmlCell& c : row)
                    if (c.column == column)
                        return c.text;
                return QStringLiteral("(nothing)");
            };
            EXPECT_EQ(at(valueColumn), Money(m_sums.value));
            if (GetParam().cost) {
                EXPECT_EQ(at(costColumn), Money(m_sums.cost));
            }
            if (qtyColumn >= 0) {
                // The quantity total is expected as a plain integer without group separators.
                EXPECT_EQ(at(qtyColumn), QString::number(m_sums.quantity));
            }
        }
    }
    EXPECT_TRUE(grand);
    EXPECT_GE(totals, 1);
}

TEST_P(ShippedTotals, NumbersThatASheetSumsInTheWorkbook)
{
    const QString xlsx = Print(kTargetXlsx, "xlsx");
    const QJsonArray rows = WorkbookRows(xlsx);
    ASSERT_FALSE(rows.isEmpty());
    int header = -1;
    int valueColumn = -1;
    int costColumn = -1;
    // The header is the first row that has a "Value" cell. The rest of that row is still scanned,
    // so a Cost caption beside it is found; Cost captions in earlier rows would also set the
    // column.
    for (int r = 0; r < rows.size() && header < 0; ++r) {
        const QJsonArray row = rows[r].toArray();
        for (int c = 0; c < row.size(); ++c) {
            if (CellText(row, c) == QLatin1String("Value")) {
                header = r;
                valueColumn = c;
            } else if (CellText(row, c) == QLatin1String("Cost")) {
                costColumn = c;
            }
        }
    }
    ASSERT_GE(header, 0);
    // The data lines' amounts are numbers; their sum is the grand total,
    // which stands under the same column as a number.
    double valueSum = 0;
    double costSum = 0;
    int dataRows = 0;
    bool grand = false;
    // The grand total must be tested before group totals, because "Grand total" also contains
    // "otal". Rows whose Value is not a number, such as captions and group headings, are skipped;
    // the rest are data rows.
    for (int r = header + 1; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        const QString first = CellText(row, 0);
        if (first.startsWith(QLatin1String(GetParam().grandTotal))) {
            grand = true;
            ASSERT_TRUE(IsNumber(row, valueColumn)) << CellText(row, valueColumn).toStdString();
            // The tolerance is half a cent.
            EXPECT_NEAR(NumberAt(row, valueColumn), m_sums.value, 0.005);
            if (GetParam().cost) {
                ASSERT_TRUE(IsNumber(row, costColumn));
                EXPECT_NEAR(NumberAt(row, costColumn), m_sums.cost, 0.005);
            }
            continue;
        }
        if (first.contains(QStringLiteral("otal"))) {
            EXPECT_TRUE(IsNumber(row, valueColumn)) << "group total " << first.toStdString();
            continue;
        }
        if (!IsNumber(row, valueColumn))
            continue;
        ++dataRows;
        valueSum += NumberAt(row, valueColumn);
        if (GetParam().cost && IsNumber(row, costColumn))
            costSum += NumberAt(row, costColumn);
    }
    EXPECT_TRUE(grand);
    // Each note must appear exactly once as a data row.
    EXPECT_EQ(dataRows, kNotes);
    // A cent covers the rounding that builds up when 1000 doubles are added.
    EXPECT_NEAR(valueSum, m_sums.value, 0.01);
    if (GetParam().cost) {
        EXPECT_NEAR(costSum, m_sums.cost, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ShippedTotals, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             QString name = QString::fromLatin1(info.param.project);
                             // The name is cut at the first dot, so "BankNoteList.lst" becomes
                             // "BankNoteList".
                             return name.left(name.indexOf(u'.')).toStdString();
                         });

// Note Details sent to a workbook: one block of rows for each note, its
// texts side by side as the card shows them.
TEST(CardsInTheWorkbook, EveryNoteHasItsRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList written;
    QString error;
    ASSERT_TRUE(InstallShippedProjects(dir.filePath(QStringLiteral("Reports")), &written, &error));
    const QString xlsx = dir.filePath(QStringLiteral("cards.xlsx"));
    CReportJob job;
    StartJob(job, dir.filePath(QStringLiteral("Reports/itemdetail.crd")), kTypeCard,
             QLatin1String(kTargetXlsx), xlsx);
    ASSERT_FALSE(HasFatalFailure());
    // Seven notes go through the card project rather than the list tables.
    const QList<Row> notes = NoteRows(7);
    PushCards(job, notes);
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    const QJsonArray rows = WorkbookRows(xlsx);
    QStringList catalogue;
    for (const QJsonValue& r : rows) {
        const QJsonArray row = r.toArray();
        // Each "Catalog #" label is paired with the cell to its right. The bound stops a label in
        // the last column from reading past the row.
        for (int c = 0; c + 1 < row.size(); ++c)
            if (CellText(row, c) == QLatin1String("Catalog #"))
                catalogue.append(CellText(row, c + 1));
    }
    // One catalogue number per note, in row order, which is expected to follow the order the notes
    // were pushed.
    EXPECT_EQ(catalogue,
              (QStringList{QStringLiteral("FR-1500"), QStringLiteral("FR-1501"), QStringLiteral("FR-1502"),
                           QStringLiteral("FR-1503"), QStringLiteral("FR-1504"), QStringLiteral("FR-1505"),
                           QStringLiteral("FR-1506")}));
}
