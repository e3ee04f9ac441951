// The conversation between a driver and the job: page full (-998), child
// tables (-996), the user's abort (-99), used names, values that must not
// carry over to the next row, and projects that cannot print.
#include "report_fixture.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportproject.h"
#include "support/foreigntexts.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

using namespace rpt;
using namespace rtest;

namespace {

// Builds a table cell from a formula and a width; its other members keep their defaults.
TableCell Cell(const QString& contents, qint32 width)
{
    TableCell c;
    c.contents = contents;
    c.width = width;
    return c;
}

// Builds a named table line whose condition is empty unless one is given.
TableLine Line(const QString& name, const QList<TableCell>& cells, const QString& condition = QString())
{
    TableLine l;
    l.name = name;
    l.condition = condition;
    l.cells = cells;
    return l;
}

// A note table with a notebook child table below each note.
CReportProject NotesWithNotebook()
{
    CReportProject p;
    p.kind = ProjectKind::List;
    // The tables print inside the container frame, given as x, y, width, height. The page-number
    // text at y 280000 lies below the container's bottom edge at 20000 + 250000.
    p.hasContainer = true;
    p.container.frame = QRect(10000, 20000, 190000, 250000);
    ReportTable notes;
    // A root table's id and source path are the same. The child table below has its own id,
    // Notebook, and reaches its rows through the relation Asset2NotebookItems from BankNote.
    notes.tableId = notes.sourceTablePath = QStringLiteral("BankNote");
    notes.headerLines = {Line(QStringLiteral("Header"), {Cell(QStringLiteral("'Serial'"), 60000),
                                                         Cell(QStringLiteral("'Comments'"), 120000)})};
    notes.dataLines = {
        Line(QStringLiteral("Data"), {Cell(QStringLiteral("BankNote.SerialNumber1"), 60000),
                                      Cell(QStringLiteral("'[' + BankNote.Comments + ']'"), 120000)})};
    notes.footerLines = {
        Line(QStringLiteral("Total"), {Cell(QStringLiteral("'Notes ' + CStr$(Count())"), 100000)})};
    ReportTable book;
    book.tableId = QStringLiteral("Notebook");
    book.sourceTablePath = QStringLiteral("BankNote.Asset2NotebookItems");
    book.dataLines = {
        Line(QStringLiteral("Entry"), {Cell(QStringLiteral("NotebookItem.Description"), 100000),
                                       Cell(QStringLiteral("LocCurr$(NotebookItem.Cost)"), 30000)})};
    // Sums the costs of one note's entries. The first test expects "Spent 15.00" once for each of
    // the 70 notes, so this sum must start again for each parent row.
    book.footerLines = {Line(QStringLiteral("Entries"),
                             {Cell(QStringLiteral("'Spent ' + LocCurr$(Sum(NotebookItem.Cost))"), 100000)})};
    notes.childTables = {book};
    p.container.tables = {notes};
    ReportObject page;
    page.type = ReportObject::Type::Text;
    page.frame = QRect(10000, 280000, 190000, 6000);
    Paragraph para;
    // Printed on every page. The "Page N of N" checks compare it with the PDF's page count.
    para.contents = QStringLiteral("'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())");
    page.paragraphs = {para};
    p.objects = {page};
    return p;
}

// Gives each test a temporary directory for its projects and PDFs, which QTemporaryDir removes
// when the fixture ends.
class JobProtocol : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Saves the project under the temporary directory and returns its path. A failed save is
    // reported, but the test goes on with the path.
    QString Save(const CReportProject& p, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QString error;
        EXPECT_TRUE(p.Save(path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(JobProtocol, PageFullAndChildTablesPrintEveryRowOnce)
{
    CReportProject project = NotesWithNotebook();
    // Count of a field passes over the rows where it is empty.
    project.container.tables[0].footerLines[0].cells.append(Cell(
        QStringLiteral("'Priced ' + CStr$(Count(BankNote.Cost)) + ' cost ' + LocCurr$(Sum(BankNote.Cost))"),
        80000));
    // A count of amounts is a number of notes, a sum of them money.
    project.container.tables[0].footerLines.append(
        Line(QStringLiteral("Counts"),
             {Cell(QStringLiteral("'Counted'"), 30000), Cell(QStringLiteral("Count(BankNote.Cost)"), 30000),
              Cell(QStringLiteral("'Summed'"), 30000), Cell(QStringLiteral("Sum(BankNote.Cost)"), 40000)}));
    const QString path = Save(project, QStringLiteral("notebook.lst"));
    const QString pdf = m_dir.filePath(QStringLiteral("notebook.pdf"));
    CReportJob job;
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(job.RootTableCount(), 1);
    EXPECT_EQ(job.CurrentTable(), QStringLiteral("BankNote"));
    QStringList childRelations;
    // Answers the job's requests for rows: 70 notes for BankNote, and for each note as parent its
    // notebook entries, noting which relation the job names at that moment.
    const PushStats stats = PushTables(job, [&](const QString& table, const Row* parent) {
        if (table == QLatin1String("NotebookItem")) {
            childRelations.append(job.CurrentRelation());
            return parent ? NotebookRows(*parent) : QList<Row>();
        }
        return NoteRows(70);
    });
    // From the PushTables stats: 70 rows wanted, at least one page-full answer, 70 notes plus 140
    // entries pushed, and a final ok answer.
    EXPECT_EQ(stats.tableWanted, 70);
    EXPECT_GT(stats.pageFull, 0);
    EXPECT_EQ(stats.rows, 70 + 140);
    EXPECT_EQ(stats.lastAnswer, kJobOk);
    EXPECT_EQ(childRelations.size(), 70);
    EXPECT_EQ(childRelations.value(0), QStringLiteral("Asset2NotebookItems"));
    EXPECT_TRUE(job.CurrentTable().isEmpty()) << "every table is done";
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();
    const int pages = PdfPages(pdf);
    EXPECT_EQ(job.PageCount(), pages);
    ASSERT_GE(pages, 3);
    const QString text = PdfText(pdf);
    // Each serial must appear exactly once and before its note's first entry. A row that met a
    // full page is then neither lost nor printed twice.
    for (int i = 0; i < 70; ++i) {
        const QString serial = QStringLiteral("A%1B").arg(10000000 + i);
        EXPECT_EQ(text.count(serial), 1) << i;
        // The note's entries follow it.
        const qsizetype at = text.indexOf(serial);
        EXPECT_LT(at, text.indexOf(QStringLiteral("Entry 1 of note %1").arg(1000 + i))) << i;
    }
    EXPECT_EQ(text.count(QStringLiteral("Spent 15.00")), 70);
    EXPECT_TRUE(text.contains(QStringLiteral("Notes 70")));
    // Every tenth note has no cost.
    // 10 + i for every i below 70 but 9, 19, ... 69.
    EXPECT_TRUE(text.contains(QStringLiteral("Priced 63 cost 2,772.00"))) << text.toStdString();
    // In the page's layout, each count and sum beside its label.
    const QString laidOut = PdfText(pdf, true);
    EXPECT_TRUE(laidOut.contains(QRegularExpression(QStringLiteral("Counted\\s+63\\s+Summed\\s+2,772\\.00"))))
        << laidOut.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
}

// A row that leaves out a definition must not reuse the previous row's value for that name.
TEST_F(JobProtocol, AValueNotDefinedAgainDoesNotCarryOver)
{
    const QString path = Save(NotesWithNotebook(), QStringLiteral("comments.lst"));
    const QString pdf = m_dir.filePath(QStringLiteral("comments.pdf"));
    CReportJob job;
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    // Like a field the driver defines only when it has a text: note 0 has
    // comments, note 1 leaves the name alone.
    QList<Row> notes = NoteRows(2);
    notes[1].removeIf([](const Def& d) { return d.name == QLatin1String("BankNote.Comments"); });
    PushTables(job, [&](const QString& table, const Row*) {
        return table == QLatin1String("BankNote") ? notes : QList<Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("[Small tear at the top edge]")), 1);
    // "[]" shows the second note printed its comments as empty rather than repeating the first
    // note's.
    EXPECT_EQ(text.count(QStringLiteral("[]")), 1);
}

// IsFieldUsed answers from the names in the project's formulas once printing has started, child
// table included, and is false for names no formula reads.
TEST_F(JobProtocol, UsedNamesComeFromTheFormulas)
{
    const QString path = Save(NotesWithNotebook(), QStringLiteral("used.lst"));
    CReportJob job;
    EXPECT_FALSE(job.IsFieldUsed(QStringLiteral("BankNote.SerialNumber1"))) << "nothing is used before start";
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), m_dir.filePath(QStringLiteral("used.pdf")));
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* name;
        bool used;
    } cases[] = {{"BankNote.SerialNumber1", true}, {"BankNote.Comments", true},
                 {"NotebookItem.Cost", true},      {"NotebookItem.Description", true},
                 {"BankNote.ItemDetail", false},   {"BankNote.Image1", false},
                 {"BankNote.Country", false},      {"Start_Date", false}};
    for (const auto& c : cases)
        EXPECT_EQ(job.IsFieldUsed(QString::fromLatin1(c.name)), c.used) << c.name;
    int notes = 0, varieties = 0, values = 0;
    CountUsedFields(job, &notes, &varieties, &values);
    EXPECT_EQ(notes, 2) << "of the counted names SerialNumber1 and Comments";
    EXPECT_EQ(varieties, 0);
    EXPECT_EQ(values, 0);
    job.EndPrinting(0);
}

// Steps through the job by hand rather than with StartJob, so the progress box exists before the
// cancel.
TEST_F(JobProtocol, AbortFromTheProgressBoxStopsPrintingAndWritesNothing)
{
    const QString path = Save(NotesWithNotebook(), QStringLiteral("abort.lst"));
    const QString pdf = m_dir.filePath(QStringLiteral("abort.pdf"));
    QWidget parent;
    // The runner accepts every dialog at once, so PrintOptionsDialog returns without a user. The
    // previous runner is restored at the end for later tests.
    const DialogRunner previous = SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    DeclareReportData(job, ReportDataContext());
    job.SetTextOption(kTextExportTarget, QLatin1String(kTargetPdf));
    job.SetExportOption(QString(), QStringLiteral("Export.File"), pdf);
    ASSERT_EQ(job.StartPrinting(kTypeList, path, 0x800, 1, &parent, QStringLiteral("Notes")), kJobOk);
    ASSERT_EQ(job.PrintOptionsDialog(&parent, QStringLiteral("Select printing options")), kJobOk);
    // The test finds the progress box as a child of the widget passed to StartPrinting.
    auto* box = parent.findChild<QProgressDialog*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(job.Progress(QStringLiteral("printing on PDF"), 10), kJobOk);
    // After the cancel, Progress, PrintDataLine and Print answer the user abort. EndPrinting still
    // succeeds, and no PDF file is left.
    box->cancel();
    EXPECT_EQ(job.Progress(QStringLiteral("printing on PDF"), 20), kJobUserAbort);
    EXPECT_EQ(job.PrintDataLine(), kJobUserAbort);
    EXPECT_EQ(job.Print(), kJobUserAbort);
    EXPECT_EQ(job.EndPrinting(0), kJobOk);
    job.CloseJob();
    SetDialogRunner(previous);
    EXPECT_FALSE(QFile::exists(pdf));
}

// A footer taller than the container can never fit. The first TableFooter asks for a new page; the
// second, on an empty page, prints it cut instead of asking again.
TEST_F(JobProtocol, AFooterThatCannotFitIsPrintedOnceNotRetriedForever)
{
    CReportProject p = NotesWithNotebook();
    p.container.tables[0].childTables.clear();
    TableCell tall = Cell(QStringLiteral("'Tall footer'"), 50000);
    tall.type = TableCell::Type::Html;
    tall.height = 400000; // taller than the container
    p.container.tables[0].footerLines.append(Line(QStringLiteral("Tall"), {tall}));
    const QString path = Save(p, QStringLiteral("tall.lst"));
    CReportJob job;
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), m_dir.filePath(QStringLiteral("tall.pdf")));
    ASSERT_FALSE(HasFatalFailure());
    job.Print();
    const QList<Row> rows = NoteRows(3);
    // Three rows are defined and printed directly, without PushTables.
    for (const Row& r : rows) {
        DefineRow(job, r, false);
        ASSERT_EQ(job.PrintDataLine(), kJobOk);
    }
    EXPECT_EQ(job.TableFooter(), kJobPageFull);
    EXPECT_EQ(job.TableFooter(), kJobOk) << "on an empty page the footer prints, cut at the page";
    EXPECT_EQ(job.EndPrinting(0), kJobOk);
    // Two pages: the rows on the first, the cut footer on the second.
    EXPECT_EQ(job.PageCount(), 2);
}

// With no rows, the footer still prints with a count of 0, on a single page.
TEST_F(JobProtocol, AnEmptyTablePrintsItsFooter)
{
    const QString path = Save(NotesWithNotebook(), QStringLiteral("empty.lst"));
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    CReportJob job;
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    PushTables(job, [](const QString&, const Row*) { return QList<Row>(); });
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Notes 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

namespace {

// A project file that StartPrinting must refuse, with the expected answer code and a part of the
// error text.
struct BadProjectCase
{
    const char* file;
    const char* content; // nullptr: the file does not exist
    int code;
    const char* message;
};

// Stands in for the placeholder HEAD in the contents below, so each case writes only what follows
// the valid opening members.
const char* const kHead = R"({"format":"Marrowdale report project","version":1,"kind":"list",)";

// The cases run from files that cannot be read to files that read but fail a check, down to
// formulas that fail to parse or give the wrong type. In the formula case the misspelt name begins
// at zero-based index 12 of the paragraph, and the message must say position 13.
const BadProjectCase kBadProjects[] = {
    {"missing.lst", nullptr, kJobBadProject, "does not exist"},
    {"garbage.lst", "\x01\x02 not json", kJobBadProject, "is damaged: not readable at byte"},
    {"other.lst", R"({"format":"something else","version":1,"kind":"list"})", kJobBadProject,
     "not a Marrowdale report project"},
    {"newer.lst", R"({"format":"Marrowdale report project","version":7,"kind":"list"})", kJobBadProject,
     "newer version"},
    {"kind.lst", R"({"format":"Marrowdale report project","version":1,"kind":"label"})", kJobBadProject,
     "another kind"},
    {"frame.lst", "HEAD\"objects\":[{\"type\":\"text\",\"frame\":[0,0,-5,10]}]}", kJobBadProject,
     "objects[0]: \"frame\" values"},
    {"type.lst", "HEAD\"objects\":[{\"type\":\"circle\",\"frame\":[0,0,5,10]}]}", kJobBadProject,
     "unknown value \"circle\""},
    {"width.lst",
     "HEAD\"container\":{\"frame\":[0,0,1000,1000],\"tables\":[{\"source\":\"BankNote\",\"data\":[{\"cells\":"
     "[{\"width\":\"wide\"}]}]}]}}",
     kJobBadProject, "container.tables[0].data[0].cells[0]: \"width\" must be a number"},
    {"child.lst",
     "HEAD\"container\":{\"frame\":[0,0,1000,1000],\"tables\":[{\"source\":\"BankNote\",\"children\":[{"
     "\"source\":\"Database.Asset2Attachment\"}]}]}}",
     kJobBadProject, "hangs below \"Database\""},
    {"table.lst", "HEAD\"container\":{\"frame\":[0,0,1000,1000],\"tables\":[{\"source\":\"Coins\"}]}}",
     kJobBadProject, "reads the table \"Coins\""},
    {"sort.lst",
     "HEAD\"container\":{\"frame\":[0,0,1000,1000],\"tables\":[{\"source\":\"BankNote\",\"sortOrder\":"
     "\"BankNote.Weight\"}]}}",
     kJobBadProject, "no sort order of \"BankNote\""},
    {"offpaper.lst", "HEAD\"container\":{\"frame\":[0,0,300000,1000],\"tables\":[]}}", kJobBadProject,
     "must lie on the paper"},
    {"formula.lst",
     "HEAD\"objects\":[{\"type\":\"text\",\"name\":\"Title\",\"frame\":[0,0,5,10],\"paragraphs\":[{"
     "\"contents\":\"'Total: ' + BankNote.Contry\"}]}]}",
     kJobBadFormula,
     "object \"Title\" paragraph 1: Unknown field or variable \"BankNote.Contry\" at position 13"},
    {"condition.lst",
     "HEAD\"container\":{\"frame\":[0,0,1000,1000],\"tables\":[{\"source\":\"BankNote\",\"filter\":"
     "\"BankNote.Quantity\"}]}}",
     kJobBadFormula, "the filter must be true or false"},
};

} // namespace

TEST_F(JobProtocol, ProjectsThatCannotPrintFailAtStartAndStayOnDisk)
{
    for (const BadProjectCase& c : kBadProjects) {
        const QString path = m_dir.filePath(QString::fromLatin1(c.file));
        QByteArray bytes;
        if (c.content) {
            // Every HEAD in the content becomes kHead, and the bytes are kept to compare with the
            // file afterwards.
            bytes = QByteArray(c.content).replace("HEAD", kHead);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        CReportJob job;
        ASSERT_GT(job.OpenJob(-1), 0);
        DeclareReportData(job, ReportDataContext());
        const int r = job.StartPrinting(kTypeList, path, 0x800, 0, nullptr, QStringLiteral("x"));
        EXPECT_EQ(r, c.code) << c.file << ": " << job.LastErrorText().toStdString();
        EXPECT_TRUE(job.LastErrorText().contains(QString::fromLatin1(c.message)))
            << c.file << ": " << job.LastErrorText().toStdString();
        // Every message must also contain the file name given in the case.
        EXPECT_TRUE(job.LastErrorText().contains(QString::fromLatin1(c.file)))
            << "the message names the file";
        // After a failed start the job is not printing, so both calls answer kJobNotPrinting.
        EXPECT_EQ(job.PrintDataLine(), kJobNotPrinting);
        EXPECT_EQ(job.EndPrinting(0), kJobNotPrinting);
        // The file must read back byte for byte as written, so a refused start leaves even a
        // damaged project unchanged.
        if (c.content) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes) << c.file << " was changed";
        }
    }
}

// A card project has no root tables. List calls answer kJobNotListProject, while Print and
// EndPrinting succeed.
TEST_F(JobProtocol, ListCallsOnACardAreRefused)
{
    CReportProject card;
    card.kind = ProjectKind::Card;
    const QString path = Save(card, QStringLiteral("card.crd"));
    CReportJob job;
    StartJob(job, path, kTypeCard, QLatin1String(kTargetPdf), m_dir.filePath(QStringLiteral("card.pdf")));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(job.RootTableCount(), 0);
    EXPECT_EQ(job.PrintDataLine(), kJobNotListProject);
    EXPECT_EQ(job.TableFooter(), kJobNotListProject);
    EXPECT_EQ(job.Print(), kJobOk);
    EXPECT_EQ(job.EndPrinting(0), kJobOk);
    // A second open of an open job fails; after closing it opens again.
    EXPECT_EQ(job.OpenJob(-1), kJobCannotInit);
    job.CloseJob();
    EXPECT_GT(job.OpenJob(-1), 0);
}

// Checks three sum ranges in one report: per page, through both Sum(.., 'Page') and @PageQty; per
// country group; and running through the report, through @AllQty.
TEST_F(JobProtocol, SumsRunPerPagePerGroupAndForTheReport)
{
    CReportProject p = NotesWithNotebook();
    p.container.tables[0].childTables.clear();
    // The third member is true for the variable the checks below expect to start again on each
    // page, and false for the one expected to run on.
    p.sumVariables = {{QStringLiteral("@PageQty"), QStringLiteral("BankNote.Quantity"), true},
                      {QStringLiteral("@AllQty"), QStringLiteral("BankNote.Quantity"), false}};
    ReportObject footer;
    footer.type = ReportObject::Type::Text;
    // Placed below the container's bottom edge at 270000 so it prints on each page; the loop
    // checks that the number of matches equals the PDF's pages.
    footer.frame = QRect(10000, 272000, 190000, 6000);
    Paragraph para;
    para.contents =
        QStringLiteral("'Page sum ' + CStr$(Sum(BankNote.Quantity, 'Page')) + ' var ' + CStr$(@PageQty) + "
                       "' so far ' + CStr$(@AllQty)");
    footer.paragraphs = {para};
    p.objects.append(footer);
    TableGroup group;
    group.expression = QStringLiteral("BankNote.Country");
    group.footerLines = {Line(
        QStringLiteral("Group"),
        {Cell(QStringLiteral("'Group ' + BankNote.Country + ' ' + CStr$(Sum(BankNote.Quantity))"), 120000)})};
    p.container.tables[0].groups = {group};
    const QString path = Save(p, QStringLiteral("sums.lst"));
    const QString pdf = m_dir.filePath(QStringLiteral("sums.pdf"));
    CReportJob job;
    StartJob(job, path, kTypeList, QLatin1String(kTargetPdf), pdf);
    ASSERT_FALSE(HasFatalFailure());
    // Sorted by country, as the record set would give them.
    QList<Row> rows = NoteRows(100);
    // stable_sort keeps the order within each key. Comparing each row's second definition as text
    // brings every country's notes together, so each group footer appears once.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a[1].text < b[1].text; });
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk);
    const QString text = PdfText(pdf);
    const QRegularExpression re(QStringLiteral("Page sum (\\d+) var (\\d+) so far (\\d+)"));
    // total adds up each page's sum, so it must equal the running figure on each page and, at the
    // end, the sum of every note's quantity.
    int pages = 0, total = 0, lastSoFar = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        ++pages;
        EXPECT_EQ(m.captured(1), m.captured(2)) << "the page sum variable agrees with Sum(.., 'Page')";
        total += m.captured(1).toInt();
        EXPECT_EQ(m.captured(3).toInt(), total) << "the report sum runs on";
        lastSoFar = m.captured(3).toInt();
    }
    EXPECT_EQ(pages, PdfPages(pdf));
    EXPECT_GE(pages, 2);
    // Note i has quantity 1 + i % 3 and country i % 5.
    int all = 0;
    int perCountry[5] = {};
    // With quantities 1, 2, 3 repeating, 100 notes give 33 * 6 + 1 = 199, and each country gets
    // every fifth note.
    for (int i = 0; i < 100; ++i) {
        all += 1 + i % 3;
        perCountry[i % 5] += 1 + i % 3;
    }
    EXPECT_EQ(lastSoFar, all);
    EXPECT_EQ(total, all);
    const char* const countries[] = {"Canada", "France", "Germany", "Mexico", "United States"};
    for (int c = 0; c < 5; ++c) {
        // match takes the first "Group <country> N"; the sort makes it the only one.
        const QRegularExpression g(QStringLiteral("Group %1 (\\d+)").arg(QLatin1String(countries[c])));
        const auto m = g.match(text);
        ASSERT_TRUE(m.hasMatch()) << countries[c];
        EXPECT_EQ(m.captured(1).toInt(), perCountry[c]) << countries[c];
    }
}

// What the user is told when a job does not open speaks of this program's
// report engine, never of another engine's files.
TEST(JobTexts, AJobThatDoesNotOpenIsToldInTheEnginesOwnWords)
{
    // -101 and -7 have no named constant in this test. Every code, named or not, must get a
    // nonempty text in which ForeignPlatformIn finds nothing, shown by its empty result.
    for (const int answer : {int(kJobCannotInit), int(kJobNoMemory), int(kJobBadProject), -101, -7}) {
        const QString text = OpenJobFailureText(answer);
        EXPECT_FALSE(text.isEmpty()) << answer;
        EXPECT_EQ(testsupport::ForeignPlatformIn(text), QString()) << answer << ": " << text.toStdString();
    }
    EXPECT_EQ(OpenJobFailureText(kJobCannotInit), QStringLiteral("Job can't be initialized!"));
    // A second job on an open one is refused with that text.
    CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    EXPECT_EQ(job.OpenJob(-1), kJobCannotInit);
    job.CloseJob();
}
