/*
 * Builds sample rows for the engine's tests and feeds them to a CReportJob. DefineRow hands a
 * row's used names to the job, PrintRows and PushTables run the table loop with page-full retries,
 * child tables and footers, and PushCards makes one Print per row for cards and labels. DeclareJob
 * opens and declares a job, underneath StartJob, StartShownJob and StartRangeJob, which assert on
 * each step so that a failing start stops the test. Output is read back with the pdftotext and
 * pdfinfo tools through Run, and WritePicture makes picture files for rows to print.
 */
#include "report_fixture.h"

#include "reports/engine/engineui.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace rpt;

namespace rtest {

namespace {

// Rows pick from these lists by index modulo the list length, so the values repeat in fixed
// cycles.
const char* const kCountries[] = {"Canada", "France", "Germany", "Mexico", "United States"};
const char* const kDenominations[] = {"$1", "$5", "$10", "$20"};
const char* const kTypes[] = {"Silver Certificate", "Federal Reserve Note", "Gold Certificate"};
const char* const kStatus[] = {"Owned", "For Sale", ""};

// Runs an external tool for up to 60 seconds. A timeout or a non-zero exit records a non-fatal
// failure with the tool's error output and returns an empty string.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Row i is derived from i alone. For example, i = 9 gives ID 1009, country United States, series
// 1958, quantity 1, value 29.00, cost (NULL) and purchase date 20240128.
QList<Row> NoteRows(int count, const QString& picturePath)
{
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        const int id = 1000 + i;
        Row r;
        r.append({QStringLiteral("BankNote.ID"), QString::number(id), kTypeInteger});
        r.append({QStringLiteral("BankNote.Country"), QLatin1String(kCountries[i % 5]), 0});
        r.append({QStringLiteral("BankNote.Denomination"), QLatin1String(kDenominations[i % 4]), 0});
        r.append({QStringLiteral("BankNote.Type"), QLatin1String(kTypes[i % 3]), 0});
        r.append({QStringLiteral("BankNote.Series"), QString::number(1928 + (i % 6) * 10), 0});
        r.append({QStringLiteral("BankNote.Signatures"),
                  i % 2 ? QStringLiteral("Julian-Morgenthau") : QStringLiteral("Priest-Anderson"), 0});
        r.append({QStringLiteral("BankNote.Status"), QLatin1String(kStatus[i % 3]), 0});
        r.append({QStringLiteral("BankNote.CatalogNumber"), QStringLiteral("FR-%1").arg(1500 + i), 0});
        r.append({QStringLiteral("BankNote.FriedbergNumber"), QStringLiteral("%1").arg(1500 + i), 0});
        r.append({QStringLiteral("BankNote.Grade"), i % 2 ? QStringLiteral("VF") : QStringLiteral("UNC"), 0});
        r.append({QStringLiteral("BankNote.SerialNumber1"), QStringLiteral("A%1B").arg(10000000 + i), 0});
        r.append({QStringLiteral("BankNote.Quantity"), QString::number(1 + i % 3), kTypeInteger});
        // Every tenth row, where i % 10 == 9, has the text (NULL) for its cost instead of a
        // number.
        r.append({QStringLiteral("BankNote.Cost"),
                  i % 10 == 9 ? QStringLiteral("(NULL)") : QString::number(10 + i, 'f', 2), kTypeNumber,
                  true});
        // Value is (20 + i) times the quantity; for example, i = 2 gives 22 * 3 = 66.00.
        r.append({QStringLiteral("BankNote.Value"), QString::number((20 + i) * (1 + i % 3), 'f', 2),
                  kTypeNumber, true});
        r.append({QStringLiteral("BankNote.DatePurchased"),
                  QDate(2024, 1, 1).addDays(i * 3).toString(QStringLiteral("yyyyMMdd")), kTypeDate});
        r.append({QStringLiteral("BankNote.Dealer"), QStringLiteral("Dealer %1").arg(i % 4), 0});
        r.append({QStringLiteral("BankNote.Comments"),
                  i % 4 == 0 ? QStringLiteral("Small tear at the top edge") : QString(), 0});
        r.append({QStringLiteral("BankNote.BarCode128"), QString::number(id), kTypeCode128});
        r.append({QStringLiteral("BankNote.BarCode39"), QString::number(id), kTypeCode39});
        // Picture fields are added only when a path is given, so rows built without one leave
        // those fields undefined.
        if (!picturePath.isEmpty()) {
            r.append({QStringLiteral("BankNote.VarietyImageFront"), picturePath, kTypePicture});
            r.append({QStringLiteral("BankNote.Image1"), picturePath, kTypePicture});
        }
        rows.append(r);
    }
    return rows;
}

// The country changes every ten rows and cycles after fifty, so i = 23 gives kCountries[2],
// Germany. Every third row, starting at row 0, is owned and gets the checked picture; the other
// rows get the unchecked one.
QList<Row> VarietyRows(int count, const QString& checkedPath, const QString& uncheckedPath)
{
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        const bool owned = i % 3 == 0;
        Row r;
        r.append({QStringLiteral("Database.Country"), QLatin1String(kCountries[i / 10 % 5]), 0});
        r.append({QStringLiteral("Database.FriedbergNumber"), QString::number(2000 + i), 0});
        r.append({QStringLiteral("Database.PickNumber"), QStringLiteral("P%1").arg(i), 0});
        r.append({QStringLiteral("Database.Denomination"), QLatin1String(kDenominations[i % 4]), 0});
        r.append({QStringLiteral("Database.Type"), QLatin1String(kTypes[i % 3]), 0});
        r.append({QStringLiteral("Database.Series"), QString::number(1900 + i), 0});
        r.append({QStringLiteral("Database.Variety"), QStringLiteral("Variety %1").arg(i), 0});
        r.append({QStringLiteral("Database.Signatures"), QStringLiteral("Signer %1").arg(i % 7), 0});
        // The text quantity is empty for rows that are not owned, while the integer quantity is 0.
        r.append({QStringLiteral("Database.QuantityOwned"), owned ? QStringLiteral("2") : QString(), 0});
        r.append({QStringLiteral("Database.QuantityOwnedInt"),
                  owned ? QStringLiteral("2") : QStringLiteral("0"), kTypeInteger});
        r.append({QStringLiteral("Database.GradesOwned"), owned ? QStringLiteral("VF, UNC") : QString(), 0});
        r.append(
            {QStringLiteral("Database.OwnedCheckbox"), owned ? checkedPath : uncheckedPath, kTypePicture});
        rows.append(r);
    }
    return rows;
}

// Takes the parent's BankNote.ID, which stays empty when the row lacks it, and makes two entries
// costing 5.00 and 10.00.
QList<Row> NotebookRows(const Row& note)
{
    QString id;
    for (const Def& d : note) {
        if (d.name == QLatin1String("BankNote.ID"))
            id = d.text;
    }
    QList<Row> rows;
    for (int k = 0; k < 2; ++k) {
        Row r;
        r.append({QStringLiteral("NotebookItem.Description"),
                  QStringLiteral("Entry %1 of note %2").arg(k + 1).arg(id), 0});
        r.append({QStringLiteral("NotebookItem.Cost"), QStringLiteral("%1.00").arg(5 * (k + 1)), kTypeNumber,
                  true});
        rows.append(r);
    }
    return rows;
}

// Names the project does not use are skipped. The amount flag wins over a type code, and a code of
// 0 falls back to plain text.
void DefineRow(CReportJob& job, const Row& row, bool variables)
{
    for (const Def& d : row) {
        if (variables) {
            if (!job.IsVariableUsed(d.name))
                continue;
            if (d.amount)
                job.DefineVariableAmount(d.name, d.text);
            else if (d.code)
                job.DefineVariableTyped(d.name, d.text, d.code);
            else
                job.DefineVariable(d.name, d.text);
        } else {
            if (!job.IsFieldUsed(d.name))
                continue;
            if (d.amount)
                job.DefineFieldAmount(d.name, d.text);
            else if (d.code)
                job.DefineFieldTyped(d.name, d.text, d.code);
            else
                job.DefineField(d.name, d.text);
        }
    }
}

namespace {

// Prints each row as a data line, printing the page and retrying the same line while the page is
// full. When the job asks for a table, the child rows come from source with this row as parent and
// are printed by a recursive call, whose answer decides whether another child table follows. A
// user abort returns at once. After the rows the footer is printed and its answer is returned.
int PrintRows(CReportJob& job, const RowSource& source, const QList<Row>& rows, PushStats& stats)
{
    for (const Row& row : rows) {
        DefineRow(job, row, false);
        int r = job.PrintDataLine();
        while (r == kJobPageFull) {
            ++stats.pageFull;
            job.Print();
            r = job.PrintDataLine();
        }
        ++stats.rows;
        if (r == kJobUserAbort)
            return r;
        while (r == kJobTableWanted) {
            ++stats.tableWanted;
            const QString child = job.CurrentTable();
            r = PrintRows(job, source, source(child, &row), stats);
            if (r == kJobUserAbort)
                return r;
        }
    }
    int r = job.TableFooter();
    // The footer is retried at most three more times while the page is full; a footer still
    // page-full after four calls is returned as it is.
    for (int guard = 0; r == kJobPageFull && guard < 3; ++guard)
        r = job.TableFooter();
    return r;
}

} // namespace

namespace {

// Orders rows as the record set would for a sort order such as
// "BankNote.Country > Denomination > Type > FR Number".
QList<Row> Sorted(QList<Row> rows, const QString& sortOrder)
{
    // An empty sort order leaves the rows in their given order.
    if (sortOrder.isEmpty())
        return rows;
    // The table name is the part before the first dot, and each ' > ' part after it becomes a key
    // in that table. For the example above the keys are BankNote.Country, BankNote.Denomination,
    // BankNote.Type and BankNote.FriedbergNumber.
    const QString table = sortOrder.section(QLatin1Char('.'), 0, 0);
    QStringList keys;
    for (QString part : sortOrder.section(QLatin1Char('.'), 1).split(QStringLiteral(" > "))) {
        if (part == QLatin1String("FR Number"))
            part = QStringLiteral("FriedbergNumber");
        keys.append(table + QLatin1Char('.') + part);
    }
    // A field missing from a row compares as an empty string, so such rows sort first.
    auto value = [](const Row& r, const QString& name) {
        for (const Def& d : r) {
            if (d.name == name)
                return d.text;
        }
        return QString();
    };
    // Keys compare as case-insensitive text, not as numbers, so '$10' sorts before '$5'; the
    // stable sort keeps ties in their input order.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (const QString& k : keys) {
            const int c = QString::compare(value(a, k), value(b, k), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return rows;
}

} // namespace

// Defines the report title and prints once to begin. Then, for each table the job names, it prints
// that table's rows with a null parent, sorted by the job's current sort order. The loop goes on
// while the last answer asks for another table, for at most 16 tables, and stops when the job
// names no table.
PushStats PushTables(CReportJob& job, const RowSource& source)
{
    PushStats stats;
    job.DefineVariable(QStringLiteral("Marrowdale_Report_Title"), QStringLiteral("All Notes "));
    int r = job.Print();
    int guard = 0;
    do {
        const QString table = job.CurrentTable();
        if (table.isEmpty())
            break;
        r = PrintRows(job, source, Sorted(source(table, nullptr), job.CurrentSortOrder()), stats);
    } while (r == kJobTableWanted && ++guard < 16);
    stats.lastAnswer = r;
    return stats;
}

// Each row gets the title and its used names as variables, then one Print; only the answer of the
// last Print is kept.
PushStats PushCards(CReportJob& job, const QList<Row>& rows)
{
    PushStats stats;
    for (const Row& row : rows) {
        job.DefineVariable(QStringLiteral("Marrowdale_Report_Title"),
                           QStringLiteral("3 Selected Items from: Notes"));
        DefineRow(job, row, true);
        stats.lastAnswer = job.Print();
        ++stats.rows;
    }
    return stats;
}

namespace {

// The default locale is set to US English for every job these helpers start. ASSERT_GT only
// returns from this function, which is why each caller checks HasFatalFailure next.
void DeclareJob(CReportJob& job, int type, const QString& target, const QString& outFile)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_GT(job.OpenJob(-1), 0);
    // List jobs get the report data with a fixed date range, 20240110 to 20240201, and a
    // not-checked picture path that does not exist; other types get the card data.
    if (type == kTypeList) {
        ReportDataContext ctx;
        ctx.startDate = QStringLiteral("20240110");
        ctx.endDate = QStringLiteral("20240201");
        ctx.notCheckedPath = QStringLiteral("/nonexistent/NotChecked.BMP");
        DeclareReportData(job, ctx);
    } else {
        DeclareCardData(job);
    }
    // The target and output file are set here, before the callers run StartPrinting.
    job.SetTextOption(kTextExportTarget, target);
    job.SetExportOption(QString(), QStringLiteral("Export.File"), outFile);
}

} // namespace

// Quiet export is switched on and the options dialog is called without a parent. Each step
// asserts, so a failing start ends the test.
void StartJob(CReportJob& job, const QString& path, int type, const QString& target, const QString& outFile,
              const QString& title)
{
    DeclareJob(job, type, target, outFile);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    const int r = job.StartPrinting(type, path, 0x800, 0, nullptr, title);
    ASSERT_EQ(r, kJobOk) << job.LastErrorText().toStdString();
    ASSERT_EQ(job.PrintOptionsDialog(nullptr, QStringLiteral("Select printing options")), kJobOk);
}

// Starts the job not quiet, over window. A runner accepts the options dialog unchanged, the
// previous runner is restored, and the export target must still be the one given.
void StartShownJob(CReportJob& job, const QString& path, int type, const QString& target,
                   const QString& outFile, QWidget* window)
{
    DeclareJob(job, type, target, outFile);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const int r = job.StartPrinting(type, path, 0x800, 1, window, QStringLiteral("All Notes "));
    ASSERT_EQ(r, kJobOk) << job.LastErrorText().toStdString();
    const DialogRunner old = SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    const int chosen = job.PrintOptionsDialog(window, QStringLiteral("Select printing options"));
    SetDialogRunner(old);
    ASSERT_EQ(chosen, kJobOk) << job.LastErrorText().toStdString();
    ASSERT_EQ(job.GetTextOption(kTextExportTarget), target);
}

// The runner captures its arguments by value. For the printing options dialog it checks the range
// button, sets the from and to pages and reports through set; any other dialog is simply accepted.
DialogRunner PageRangeRunner(int first, int last, bool* set)
{
    return [=](QDialog& dialog) {
        if (auto* options = qobject_cast<CPrintOptionsDialog*>(&dialog)) {
            options->RangeButton()->setChecked(true);
            options->FromSpin()->setValue(first);
            options->ToSpin()->setValue(last);
            if (set)
                *set = true;
        }
        return int(QDialog::Accepted);
    };
}

// After the dialog, the runner must have seen the range, and the job's first and last page options
// must equal the pages asked for.
void StartRangeJob(CReportJob& job, const QString& path, const QString& target, const QString& outFile,
                   int first, int last)
{
    DeclareJob(job, kTypeList, target, outFile);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const int r = job.StartPrinting(kTypeList, path, 0x800, 0, nullptr, QStringLiteral("All Notes "));
    ASSERT_EQ(r, kJobOk) << job.LastErrorText().toStdString();
    bool set = false;
    const DialogRunner old = SetDialogRunner(PageRangeRunner(first, last, &set));
    const int chosen = job.PrintOptionsDialog(nullptr, QStringLiteral("Select printing options"));
    SetDialogRunner(old);
    ASSERT_EQ(chosen, kJobOk) << job.LastErrorText().toStdString();
    ASSERT_TRUE(set) << "the dialog has no page range";
    ASSERT_EQ(job.GetPrintOption(kPrnFirstPage), first);
    ASSERT_EQ(job.GetPrintOption(kPrnLastPage), last);
}

// With layout, pdftotext keeps the page's columns; the '-' argument sends the text to standard
// output.
QString PdfText(const QString& pdf, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    // The fonts join "fi" and "fl"; compare plain letters.
    return Run(QStringLiteral("pdftotext"), args)
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

// Reads the number after 'Pages:' in pdfinfo's output, or gives -1 when there is none.
int PdfPages(const QString& pdf)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Each word element of the bbox output gives its text and its left and top coordinates. The right
// and bottom values are matched but not kept, and the text is taken as it stands in the markup.
QList<Word> PdfWords(const QString& pdf)
{
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> words;
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// Draws a 120 by 60 image in color with a white 40 by 40 square at (10, 10), saves it under dir
// and returns its path.
QString WritePicture(const QString& dir, const QString& name, const QColor& color)
{
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.fillRect(10, 10, 40, 40, Qt::white);
    p.end();
    const QString path = QDir(dir).filePath(name);
    img.save(path);
    return path;
}

} // namespace rtest
