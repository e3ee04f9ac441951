// Every shipped list project printed to PDF over the fixture's rows, read
// back with pdftotext: titles, group headers and totals, "Page x of y".
#include "report_fixture.h"
#include "reports/engine/shippedprojects.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

using namespace rpt;
using namespace rtest;

namespace {

// One shipped list project, and the texts its PDF must contain.
struct ShippedCase
{
    const char* project;
    bool catalogue; // rows of "Database" instead of "BankNote"
    std::vector<const char*> expected;
};

// Formats a value as US English with two decimals, for example 2106 as "2,106.00".
QString Money(double v)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(v, 'f', 2);
}

// Sums (20 + i) times (1 + i % 3) over the first count notes. For count 3 that is 20 + 42 + 66 =
// 128; for 60 it is 5980, which Money prints as "5,980.00".
double ValueTotal(int count)
{
    double t = 0;
    for (int i = 0; i < count; ++i)
        t += (20 + i) * (1 + i % 3);
    return t;
}

// The two checklist projects take their rows from the 40 variety rows instead of the notes.
const ShippedCase kCases[] = {
    {"BankNoteList.lst",
     false,
     {"All Notes", "List of Notes Owned", "Country", "Grand total", "120", "2,106.00"}},
    {"BankNotesByDenomination.lst",
     false,
     {"Notes Owned Grouped by Denomination", "Total for $1", "Total for $20", "Grand total", "2,106.00"}},
    {"BankNotesBySeries.lst",
     false,
     {"Notes Owned Grouped by Series", "Series 1928", "Total for Series 1978"}},
    {"BankNotesBySignatures.lst",
     false,
     {"Notes Owned Grouped by Signature", "Julian-Morgenthau", "Total for Priest-Anderson"}},
    {"BankNotesByType.lst",
     false,
     {"Notes Owned Grouped by Type", "Gold Certificate", "Total for Silver Certificate"}},
    {"BankNotesByStatus.lst", false, {"Notes Owned Grouped by Status", "Total for For Sale", "(no status)"}},
    {"BankNotesWithBarCodes.lst", false, {"Notes Owned with Barcodes", "A10000000B", "Notes: 60"}},
    {"BankNotesByTypeImages.lst",
     false,
     {"Notes by Type with Image", "Total for Federal Reserve Note", "Grand total"}},
    {"NotesByCountryCategoryImageDetail.lst",
     false,
     {"Notes Owned - Detailed", "Country: Canada", "Category: Silver Certificate", "Total for Mexico",
      "Grand total: 120 notes", "Small tear at the top edge"}},
    {"DatabaseCheckList.lst",
     true,
     {"Checklist Report", "Friedberg #", "Canada", "Catalogue: 40 varieties, 28 notes owned"}},
    {"DatabaseCheckListWithConditions.lst",
     true,
     {"Checklist With Conditions Owned", "Conditions owned", "VF, UNC", "Owned: 4 of 10 varieties"}},
};

// Each test gets its own temporary folder, with the shipped projects installed under Reports and
// three pictures beside them.
class ShippedProjects : public ::testing::TestWithParam<ShippedCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Setting this variable keeps the folder and its PDFs after the test.
        if (qEnvironmentVariableIsSet("MARROWDALE_KEEP_TEST_OUTPUT"))
            m_dir.setAutoRemove(false);
        QStringList written;
        QString error;
        ASSERT_TRUE(InstallShippedProjects(m_dir.filePath(QStringLiteral("Reports")), &written, &error))
            << error.toStdString();
        m_picture = WritePicture(m_dir.path(), QStringLiteral("note.png"), Qt::darkGreen);
        m_checked = WritePicture(m_dir.path(), QStringLiteral("Checked.png"), Qt::black);
        m_unchecked = WritePicture(m_dir.path(), QStringLiteral("NotChecked.png"), Qt::lightGray);
    }

    // Prints one installed project to a PDF named after it and returns that PDF's path. It returns
    // an empty path if starting the job failed fatally.
    QString Print(const QString& project, bool catalogue, const QList<Row>& notes)
    {
        const QString out = m_dir.filePath(project + QStringLiteral(".pdf"));
        CReportJob job;
        StartJob(job, m_dir.filePath(QStringLiteral("Reports/") + project), kTypeList,
                 QLatin1String(kTargetPdf), out);
        if (HasFatalFailure())
            return QString();
        const QList<Row> varieties = VarietyRows(40, m_checked, m_unchecked);
        // Rows are answered by table name: BankNote gets the notes, Database gets the varieties,
        // and any other table gets none.
        const PushStats stats = PushTables(job, [&](const QString& table, const Row*) {
            if (table == QLatin1String("BankNote"))
                return notes;
            if (table == QLatin1String("Database"))
                return varieties;
            return QList<Row>();
        });
        EXPECT_EQ(stats.lastAnswer, kJobOk);
        // A checklist project consumes the 40 variety rows; any other consumes one row per note.
        EXPECT_EQ(stats.rows, catalogue ? 40 : notes.size());
        EXPECT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
        job.CloseJob();
        return out;
    }

    QTemporaryDir m_dir;
    QString m_picture;
    QString m_checked;
    QString m_unchecked;
};

} // namespace

// Every case checks its texts, then checks that each page from 1 to N carries "Page p of N" with
// the same total.
TEST_P(ShippedProjects, PrintsTitlesGroupsTotalsAndPageNumbers)
{
    const ShippedCase& c = GetParam();
    const QString pdf = Print(QString::fromLatin1(c.project), c.catalogue, NoteRows(60, m_picture));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    for (const char* e : c.expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << c.project << " lacks \"" << e << "\"";
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 1);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages)))
            << c.project << " page " << p;
    // No page number beyond the last: with 3 pages, "Page 4 of" must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Page %1 of").arg(pages + 1)));
}

INSTANTIATE_TEST_SUITE_P(Engine, ShippedProjects, ::testing::ValuesIn(kCases));

// 60 notes must spill onto a second page. Each page must repeat the column header, and each serial
// must appear exactly once, so no row is lost or doubled at a break.
TEST_F(ShippedProjects, ListSpansPagesWithRepeatedHeaderAndReportTotals)
{
    const QString pdf = Print(QStringLiteral("BankNoteList.lst"), false, NoteRows(60, m_picture));
    ASSERT_GE(PdfPages(pdf), 2);
    const QString text = PdfText(pdf);
    // The header line starts every page.
    EXPECT_EQ(text.count(QStringLiteral("Catalog #")), PdfPages(pdf));
    // Every note once, none twice on a page break.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(text.count(QStringLiteral("A%1B").arg(10000000 + i)), 1) << i;
    EXPECT_TRUE(text.contains(Money(ValueTotal(60))));
}

// Note i is dated 3 i days after 2024-01-01. Note 3 falls on Jan 10 and note 10 on Jan 31; note 11
// falls on Feb 3, outside the range.
TEST_F(ShippedProjects, PurchasesKeepTheRowsInsideTheDateRange)
{
    const QString pdf = Print(QStringLiteral("NotePurchases.lst"), false, NoteRows(60, m_picture));
    const QString text = PdfText(pdf);
    // 2024-01-10 .. 2024-02-01 holds notes 3 to 10 (a note every third day).
    EXPECT_TRUE(text.contains(QStringLiteral("Purchases from 1/10/24 to 2/1/24"))) << text.toStdString();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (int i = 0; i < 60; ++i) {
        const QString date = us.toString(QDate(2024, 1, 1).addDays(3 * i), QLocale::ShortFormat);
        // The date must stand as a word, preceded by start or whitespace and followed by
        // whitespace, so it is not found inside a longer text.
        const QRegularExpression word(QStringLiteral("(^|\\s)%1\\s").arg(QRegularExpression::escape(date)));
        EXPECT_EQ(text.contains(word), i >= 3 && i <= 10) << date.toStdString();
    }
    // Costs 13 to 20, without note 9's empty cost.
    EXPECT_TRUE(text.contains(QStringLiteral("Total purchases")));
    // Costs 13 to 20 sum to 132; leaving out note 9's 19 gives 113.
    EXPECT_TRUE(text.contains(QStringLiteral("113.00")));
    const int pages = PdfPages(pdf);
    // The range holds few enough rows for a single page, "Page N of N".
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages))) << text.toStdString();
}

namespace {

// The text of a left-aligned cell that begins with the word at first and
// may go on in lines below it at the same left edge.
QString CellText(const QList<Word>& words, int first, int length)
{
    // The first word always starts the cell. Only words at the same x, within 0.5, and below it,
    // within 30, are joined.
    QList<Word> lines{words[first]};
    for (int i = 0; i < words.size(); ++i) {
        if (i != first && qAbs(words[i].x - words[first].x) < 0.5 && words[i].y > words[first].y &&
            words[i].y - words[first].y < 30)
            lines.append(words[i]);
    }
    // The lines are joined top to bottom, stopping once the text reaches the wanted length.
    std::sort(lines.begin(), lines.end(), [](const Word& a, const Word& b) { return a.y < b.y; });
    QString text;
    for (const Word& w : lines) {
        if (text.size() >= length)
            break;
        text += w.text;
    }
    return text;
}

} // namespace

// The list reports print a serial number whole - it fits its column, or a
// longer one breaks onto a second line - and a country's name whole, never
// cut with "…".
TEST_F(ShippedProjects, SerialNumbersAndCountriesPrintWhole)
{
    // The serials are 10, 11 and 21 characters long, so the longest must break onto a second line
    // in a narrow column.
    const QStringList serials{QStringLiteral("G92491607A"), QStringLiteral("AB12345678C"),
                              QStringLiteral("QX20240000123456789ZZ")};
    const QStringList countries{QStringLiteral("United Kingdom"),
                                QStringLiteral("Democratic Republic of the Congo")};
    const struct
    {
        const char* project;
        bool serial; // the project prints the serial numbers
    } kCases[] = {
        {"BankNoteList.lst", true},          {"BankNotesByDenomination.lst", true},
        {"BankNotesBySeries.lst", true},     {"BankNotesBySignatures.lst", true},
        {"BankNotesByStatus.lst", true},     {"BankNotesByType.lst", true},
        {"BankNotesWithBarCodes.lst", true}, {"BankNotesByTypeImages.lst", false},
        {"NotePurchases.lst", false},
    };
    // Notes 3 to 10 lie inside the purchases' date range.
    QList<Row> notes = NoteRows(12, m_picture);
    // Serials repeat every three notes and countries every two, so each project shows all of them.
    for (int i = 0; i < notes.size(); ++i) {
        for (Def& d : notes[i]) {
            if (d.name == QLatin1String("BankNote.SerialNumber1"))
                d.text = serials[i % serials.size()];
            if (d.name == QLatin1String("BankNote.Country"))
                d.text = countries[i % countries.size()];
        }
    }
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.project);
        const QString pdf = Print(QLatin1String(c.project), false, notes);
        ASSERT_FALSE(HasFatalFailure());
        const QString text = PdfText(pdf);
        // No ellipsis anywhere: nothing was shortened.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        const QList<Word> words = PdfWords(pdf);
        // Each word of each country must appear as a word of its own in the PDF.
        for (const QString& country : countries) {
            for (const QString& part : country.split(QLatin1Char(' '))) {
                EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const Word& w) {
                    return w.text == part;
                })) << part.toStdString();
            }
        }
        if (!c.serial)
            continue;
        for (const QString& serial : serials) {
            SCOPED_TRACE(serial.toStdString());
            int found = 0;
            for (int i = 0; i < words.size(); ++i) {
                // Any non-empty word that begins a serial starts a cell, and the joined cell must
                // equal the whole serial. Empty words are skipped, since every serial starts with
                // an empty string.
                if (!words[i].text.isEmpty() && serial.startsWith(words[i].text)) {
                    EXPECT_EQ(CellText(words, i, serial.size()), serial);
                    ++found;
                }
            }
            // Each serial is found at least once.
            EXPECT_GT(found, 0);
        }
    }
}
