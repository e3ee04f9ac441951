// The loops' protocol with the engine over a collection: a table that spans
// pages with a child table below each row, the user's abort, the walk over
// all rows, and an empty source.
#include "app/mainframe_reporthost.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderroutines.h"
#include "collection/model/notesquery.h"
#include "collection/model/seriesnodes.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "gathering_fixture.h"
#include "report_db_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportproject.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>

using namespace reports;
using namespace reporttest;

namespace {

using Rows = NoteRows;

// Notes by serial number, each followed by its notebook entries and their sum.
rpt::CReportProject NotesWithNotebook(bool withNotebook = true)
{
    // Units follow the engine's frame coordinates, and the numbers are only compared with each
    // other.
    rpt::CReportProject p;
    p.kind = rpt::ProjectKind::List;
    p.hasContainer = true;
    // The container runs from 20000 to 270000, which ends above the page text at 280000, so the
    // two never overlap.
    p.container.frame = QRect(10000, 20000, 190000, 250000);
    rpt::ReportTable notes;
    // The notes table is both named and sourced as BankNote, the top-level table the note drivers
    // push.
    notes.tableId = notes.sourceTablePath = QStringLiteral("BankNote");
    notes.dataLines = {
        Line(QStringLiteral("Data"), {Cell(QStringLiteral("'Note ' + BankNote.SerialNumber1"), 90000)})};
    // The footer prints once after the last row with the row count; the page-spanning test expects
    // 62.
    notes.footerLines = {
        Line(QStringLiteral("Total"), {Cell(QStringLiteral("'Notes ' + CStr$(Count())"), 90000)})};
    rpt::ReportTable book;
    book.tableId = QStringLiteral("Notebook");
    // The child's source is a relation path from BankNote, so its rows are each parent note's own
    // notebook items.
    book.sourceTablePath = QStringLiteral("BankNote.Asset2NotebookItems");
    book.dataLines = {
        Line(QStringLiteral("Entry"), {Cell(QStringLiteral("NotebookItem.Description"), 90000)})};
    // Sum is taken per parent row. For each inserted note, 1.00 + 2.00 gives the "Spent 3.00" the
    // spanning test counts.
    book.footerLines = {Line(QStringLiteral("Entries"),
                             {Cell(QStringLiteral("'Spent ' + LocCurr$(Sum(NotebookItem.Cost))"), 90000)})};
    // Without the child table, only notes are defined; the abort, selection and empty-source tests
    // need no notebook.
    if (withNotebook)
        notes.childTables = {book};
    p.container.tables = {notes};
    rpt::ReportObject page;
    page.type = rpt::ReportObject::Type::Text;
    page.frame = QRect(10000, 280000, 190000, 6000);
    rpt::Paragraph para;
    // TotalPages is only known once every page is laid out, which lets the spanning test check
    // "Page N of N" on the last page.
    para.contents = QStringLiteral("'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())");
    page.paragraphs = {para};
    p.objects = {page};
    return p;
}

// The rows of one catalogue or value table, each "Row " and its formula,
// under the title variable, with a count after the last.
rpt::CReportProject TableRows(const QString& table, const QString& rowFormula)
{
    rpt::CReportProject p;
    p.kind = rpt::ProjectKind::List;
    p.hasContainer = true;
    // The table starts at 30000, below the title frame that ends at 18000.
    p.container.frame = QRect(10000, 30000, 190000, 240000);
    rpt::ReportTable rows;
    rows.tableId = rows.sourceTablePath = table;
    // Every data line starts with "Row ", which is what PrintedRows picks out of the text.
    rows.dataLines = {Line(QStringLiteral("Data"), {Cell(QStringLiteral("'Row ' + ") + rowFormula, 90000)})};
    // The footer "Rows n" does not start with "Row " (an s follows), so PrintedRows never takes it
    // for a data row.
    rows.footerLines = {
        Line(QStringLiteral("Total"), {Cell(QStringLiteral("'Rows ' + CStr$(Count())"), 90000)})};
    p.container.tables = {rows};
    rpt::ReportObject title;
    title.type = rpt::ReportObject::Type::Text;
    title.frame = QRect(10000, 10000, 190000, 8000);
    rpt::Paragraph para;
    // The title comes from a variable the drivers set; the database cases expect either a
    // variety's name or a table's caption here.
    para.contents = QStringLiteral("'Title: ' + Marrowdale_Report_Title");
    title.paragraphs = {para};
    p.objects = {title};
    return p;
}

// The data lines "Row ..." of a printed text, sorted.
QStringList PrintedRows(const QString& text)
{
    QStringList printed;
    // pdftotext lines are split on newlines and trimmed so layout spacing does not matter.
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(QStringLiteral("Row ")))
            printed.append(line.trimmed());
    // Sorting makes the comparison independent of which page or column a row landed on.
    printed.sort();
    return printed;
}

// Gives each test an empty Reports folder and an output path in the test's home.
class ReportLoops : public ReportDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        m_host.folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        // The folder must exist before a project is saved into it, since Save writes straight to
        // the path.
        ASSERT_TRUE(QDir().mkpath(m_host.folder));
        m_host.output = QDir(home().home()).filePath(QStringLiteral("out.pdf"));
        // A handler that does nothing, so prompts are only recorded; the tests compare them
        // through MessageTexts.
        m_prompts.SetFailureHandler([](const QString&) {});
    }

    Host m_host;
    ScopedScriptedPrompts m_prompts;
};

TEST_F(ReportLoops, ATableSpansPagesWithItsChildTableBelowEachRow)
{
    // Sixty more notes with serials S100..S159, each with two entries of 1.00 and 2.00.
    for (int i = 0; i < 60; ++i) {
        // The IDs 100 to 159 double as serial numbers S100 to S159, so each printed line can be
        // traced back to its row.
        const int id = 100 + i;
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
                 "[Serial Number], [SetId]) VALUES (%1, 1, 11, 1, 1, 'S%1', 0)")
                 .arg(id));
        // ParentItemID ties each entry to its note. With k = 1 and 2 the entries are "Entry 100-1"
        // costing 1 and "Entry 100-2" costing 2.
        for (int k = 1; k <= 2; ++k)
            Exec(QStringLiteral("INSERT INTO [NotebookItems] ([Description], [Cost], [ParentItemID]) "
                                "VALUES ('Entry %1-%2', %2, %1)")
                     .arg(id)
                     .arg(k));
    }
    QString error;
    ASSERT_TRUE(NotesWithNotebook().Save(QDir(m_host.folder).filePath(QStringLiteral("book.lst")), &error))
        << error.toStdString();
    CReportDrivers drivers(m_host);
    // RunReport takes the project's file name and finds it in m_host.folder.
    drivers.RunReport(QStringLiteral("book.lst"), nullptr);
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(m_host.output));
    const QString text = rtest::PdfText(m_host.output);
    const int pages = rtest::PdfPages(m_host.output);
    // More than one page shows the table really broke across pages, which is what the per-row
    // counts below guard.
    ASSERT_GT(pages, 1) << text.left(2000).toStdString();
    // The last page's footer prints "Page N of N", with N the page count read back from the PDF.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    for (int i = 0; i < 60; ++i) {
        const int id = 100 + i;
        // Each row once, whatever page it fell on, with its own entries.
        EXPECT_EQ(text.count(QStringLiteral("Note S%1\n").arg(id)), 1) << id;
        EXPECT_EQ(text.count(QStringLiteral("Entry %1-").arg(id)), 2) << id;
    }
    // Each inserted note's footer sums its two entries to 3.00, and there are sixty of them.
    EXPECT_EQ(text.count(QStringLiteral("Spent 3.00")), 60);
    EXPECT_EQ(text.count(QStringLiteral("Spent 15.50")), 1) << "note 2's own entries";
    // 62 is the sixty inserted notes plus the two rows already there (IDs 2 and 1234, as the
    // selection test shows).
    EXPECT_TRUE(text.contains(QStringLiteral("Notes 62")));
}

TEST_F(ReportLoops, AnAbortEndsPrintingOnceAndRestoresTheList)
{
    QString error;
    ASSERT_TRUE(
        NotesWithNotebook(false).Save(QDir(m_host.folder).filePath(QStringLiteral("book.lst")), &error));
    QWidget parent;
    // Every dialog is accepted at once, so the options dialog does not block; the previous runner
    // is put back after the loop.
    const rpt::DialogRunner previous = rpt::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    rpt::CReportJob job;
    // OpenJob returns a positive handle on success; anything else fails the test here.
    ASSERT_GT(job.OpenJob(-1), 0);
    CReportDrivers drivers(m_host);
    // The drivers declare their fields before the project is started so its formulas resolve.
    drivers.DeclareReportData(job);
    job.SetTextOption(rpt::kTextExportTarget, QLatin1String(rpt::kTargetPdf));
    job.SetExportOption(QString(), QStringLiteral("Export.File"), m_host.output);
    // The job gets parent as its window, so the progress dialog becomes its child and can be found
    // by findChild below.
    ASSERT_EQ(job.StartPrinting(rpt::kTypeList, QDir(m_host.folder).filePath(QStringLiteral("book.lst")),
                                0x800, 0, &parent, QStringLiteral("t")),
              rpt::kJobOk);
    ASSERT_EQ(job.PrintOptionsDialog(&parent, QStringLiteral("Select printing options")), rpt::kJobOk);

    // Both rows are selected and the current row is moved to 1, so the test can see whether the
    // list's position survives the loop.
    Rows rows(Db());
    rows.selected = {0, 1};
    rows.set.SetAbsolutePosition(1);
    int defined = 0;
    const LoopEnd end =
        drivers.PrintSelectedRows(job, rows, true, [&](IReportDefiner& out, CDisplayRecord& set) {
            // The cancel comes while the second row is being defined, after the first row has
            // already gone to the engine.
            if (++defined == 2)
                parent.findChild<QProgressDialog*>()->cancel();
            // Only note records get note values; any other record kind passes through undefined.
            if (auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set))
                DefineNoteValues(out, *pNotes);
        });
    rpt::SetDialogRunner(previous);
    EXPECT_EQ(end, LoopEnd::Aborted);
    EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
    EXPECT_FALSE(QFile::exists(m_host.output));
    // The loop moves through the rows while printing and must put the list back on the row that
    // was current.
    EXPECT_EQ(rows.set.GetAbsolutePosition(), 1) << "the list keeps its current row";
    ASSERT_FALSE(rows.redraw.isEmpty());
    // The last redraw setting recorded is true, so the list is not left with redrawing switched
    // off.
    EXPECT_TRUE(rows.redraw.last());
}

TEST_F(ReportLoops, WithoutTheSelectedFlagEveryRowPrintsUnderTheSelectionTitle)
{
    const QString path = QDir(m_host.folder).filePath(QStringLiteral("book.lst"));
    QString error;
    ASSERT_TRUE(NotesWithNotebook(false).Save(path, &error));
    rpt::CReportJob job;
    rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    Rows rows(Db());
    // Only row 1 is selected, yet passing false for the selected flag prints every row.
    rows.selected = {1};
    QStringList serials;
    CReportDrivers drivers(m_host);
    const LoopEnd end =
        drivers.PrintSelectedRows(job, rows, false, [&](IReportDefiner& out, CDisplayRecord& set) {
            // GetID gives the record's ID; the expected order, 2 then 1234, is the list's own
            // order.
            serials.append(QString::number(set.GetID()));
            if (auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set))
                DefineNoteValues(out, *pNotes);
        });
    EXPECT_EQ(end, LoopEnd::Done);
    EXPECT_EQ(serials, (QStringList{QStringLiteral("2"), QStringLiteral("1234")}));
    EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
    job.CloseJob();
    // The footer counts both rows, not just the selected one.
    EXPECT_TRUE(rtest::PdfText(m_host.output).contains(QStringLiteral("Notes 2")));
}

TEST_F(ReportLoops, AnEmptySourceSaysSo)
{
    // Every collection row is deleted, so both drivers meet an empty source.
    Exec(QStringLiteral("DELETE FROM [My Collection]"));
    const QString path = QDir(m_host.folder).filePath(QStringLiteral("book.lst"));
    QString error;
    ASSERT_TRUE(NotesWithNotebook().Save(path, &error));
    CReportDrivers drivers(m_host);
    // Kind 0 walks the notes folder and kind 1 walks a list's selection; each should end Done and
    // say so once.
    for (int kind = 0; kind < 2; ++kind) {
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        Rows rows(Db());
        const LoopEnd end =
            kind == 0 ? drivers.PrintNodeNotes(job, nullptr) : drivers.PrintSelectedRows(job, rows, true, {});
        EXPECT_EQ(end, LoopEnd::Done);
        job.EndPrinting(0);
        job.CloseJob();
    }
    // One message per kind, both the same text, and nothing else was said.
    EXPECT_EQ(testsupport::MessageTexts(m_prompts),
              (QStringList{QStringLiteral("There is no Data to print"),
                           QStringLiteral("There is no Data to print")}));
}

// The value tables of the Database page: the folders of one branch read
// another table than the current one.
class BranchTables : public IValueTables, public IFolderValueTables
{
public:
    // Stands in for the table currently open on the Database page.
    QString GetCurrentTableName() const override { return QStringLiteral("MDVal~1100"); }
    QString GetTableNameForNode(const CCoinCollObject* pNode) const override
    {
        // A null node and the branch map to the current table; any other node, such as a country
        // under the branch, maps to "Other Prices".
        return pNode && pNode != branch ? QStringLiteral("Other Prices") : GetCurrentTableName();
    }
    QString GetTableCaption(const QString& name) const override
    {
        // The prefix makes the caption distinct, so the title check below shows which table was
        // read.
        return QStringLiteral("Caption of ") + name;
    }
    const CCoinCollObject* branch = nullptr;
};

TEST_F(ReportLoops, DatabaseFoldersPrintTheirVarietiesAndValueRows)
{
    // The copy gets the value table's columns. The two rows put type 2's variety 13 and type 1's
    // variety 11 into the other table.
    ASSERT_TRUE(theApp().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("Other Prices")));
    Exec(QStringLiteral("INSERT INTO [Other Prices] ([TypeID], [VarietyID], [VF]) VALUES (2, 13, 7)"));
    Exec(QStringLiteral("INSERT INTO [Other Prices] ([TypeID], [VarietyID], [VF]) VALUES (1, 11, 3)"));
    // The Database page's "Country / Series" branch with its two countries.
    CDataCountrySeries root;
    CCountry states(QStringLiteral("United States"), &root);
    CCountry canada(QStringLiteral("Canada"), &root);
    BranchTables tables;
    // With root as the branch, the root itself reads the current table and both countries read
    // "Other Prices".
    tables.branch = &root;
    theApp().Run().SetValueTables(&tables);
    // The tables are installed both where the run reads them and where the collection models do;
    // both are reset at the end, since tables is local.
    CCollectionModels::Of(theApp().Context()).SetValueTables(&tables);

    const struct
    {
        const char* name;
        bool values;
        CCoinCollObject* node;
        QStringList rows;
        // The title of the page: the first variety's name, or the table's caption.
        QStringList titles;
    } kCases[] = {
        {"every variety",
         false,
         nullptr,
         {"Row 1650", "Row 1655", "Row DC-25"},
         {"Title: Dominion Note", "Title: Silver Certificate"}},
        {"the varieties of a country",
         false,
         &states,
         {"Row 1650", "Row 1655"},
         {"Title: Silver Certificate"}},
        {"the varieties of the other country", false, &canada, {"Row DC-25"}, {"Title: Dominion Note"}},
        {"the current table's rows",
         true,
         &root,
         {"Row 1650", "Row DC-25"},
         {"Title: Caption of MDVal~1100"}},
        {"a country's rows of its own table",
         true,
         &states,
         {"Row 1655"},
         {"Title: Caption of Other Prices"}},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // "Values" makes PrintNodeValues read value rows; "Database" makes PrintNodeVarieties read
        // varieties.
        const QString table = c.values ? QStringLiteral("Values") : QStringLiteral("Database");
        const QString path = QDir(m_host.folder).filePath(QStringLiteral("rows.lst"));
        QString error;
        // Each case rewrites rows.lst with its own table name, so the previous case's project is
        // never reused.
        ASSERT_TRUE(TableRows(table, table + QStringLiteral(".FriedbergNumber")).Save(path, &error))
            << error.toStdString();
        // A case that writes nothing must not be judged by the previous case's PDF.
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        const LoopEnd end =
            c.values ? drivers.PrintNodeValues(job, c.node) : drivers.PrintNodeVarieties(job, c.node);
        EXPECT_EQ(end, LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        const QString text = rtest::PdfText(m_host.output);
        // The rows come in the tables' own order.
        const QStringList printed = PrintedRows(text);
        EXPECT_EQ(printed, c.rows) << text.toStdString();
        // The footer's count must match the number of data rows found, e.g. "Rows 2" for the two
        // rows of one country.
        EXPECT_TRUE(text.contains(QStringLiteral("Rows %1").arg(c.rows.size()))) << text.toStdString();
        bool titled = false;
        // Any one of the listed titles is enough; the cases name more than one title where either
        // may head the page.
        for (const QString& title : c.titles)
            titled = titled || text.contains(title);
        EXPECT_TRUE(titled) << text.toStdString();
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty());

    // A folder without rows says so, as the notes do.
    CCountry none(QStringLiteral("Ruritania"), &root);
    rpt::CReportJob job;
    rtest::StartJob(job, QDir(m_host.folder).filePath(QStringLiteral("rows.lst")), rpt::kTypeList,
                    QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(drivers.PrintNodeValues(job, &none), LoopEnd::Done);
    job.EndPrinting(0);
    job.CloseJob();
    // The message list was empty before (checked above), so this is the only message and it came
    // from the empty folder.
    EXPECT_EQ(testsupport::MessageTexts(m_prompts), QStringList{QStringLiteral("There is no Data to print")});
    // The fixture's own tables are put back, and the models' pointer is cleared before the local
    // BranchTables goes out of scope.
    theApp().Run().SetValueTables(&m_values);
    CCollectionModels::Of(theApp().Context()).SetValueTables(nullptr);
}

} // namespace

namespace {

TEST_F(ReportLoops, TheDynamicReportPrintsTheSelectedRowsOfAValueList)
{
    QString error;
    // The price comes first: pdftotext joins a line that ends in a dash to the next.
    ASSERT_TRUE(
        TableRows(QStringLiteral("Values"), QStringLiteral("Values.VF + ' ' + Values.FriedbergNumber"))
            .Save(QDir(m_host.folder).filePath(QStringLiteral("dynamic.lst")), &error))
        << error.toStdString();
    // selectedOnly is the caller's request; rows lists the expected data lines, and messages lists
    // the prefixes of the expected prompts.
    const struct
    {
        const char* name;
        bool values;
        QList<int> selected;
        bool selectedOnly;
        QStringList rows;
        QStringList messages;
    } kCases[] = {
        // A value list prints its selection even when all rows were asked for.
        {"one selected row", true, {1}, false, {"Row ---- 1650"}, {}},
        {"both rows", true, {0, 1}, true, {"Row $25.00 DC-25", "Row ---- 1650"}, {}},
        {"a list of neither kind",
         false,
         {0, 1},
         true,
         {},
         {QStringLiteral("This report is not compatible")}},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Messages are counted per case, so only the ones this case produced are compared.
        const qsizetype before = testsupport::MessageTexts(m_prompts).size();
        QFile::remove(m_host.output);
        // The second argument chooses whether the rows act as a value list; false gives a list of
        // neither kind.
        ValueRows rows(Db(), c.values);
        rows.selected = c.selected;
        rpt::CReportJob job;
        ASSERT_GT(job.OpenJob(-1), 0);
        drivers.DeclareReportData(job);
        const rpt::DialogRunner previous =
            rpt::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        // The result is 0 in every case, including the incompatible one, so the outcome is read
        // from the prompts and the output.
        EXPECT_EQ(drivers.PrintDynamicReport(job, &rows, c.selectedOnly, QString()), 0);
        rpt::SetDialogRunner(previous);
        // Unlike the loops, which close the job on abort, the dynamic report leaves the job to its
        // caller, who closes it here.
        EXPECT_TRUE(job.IsOpen()) << "the caller's job stays open";
        job.CloseJob();
        const QStringList messages = testsupport::MessageTexts(m_prompts).mid(before);
        ASSERT_EQ(messages.size(), c.messages.size()) << messages.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].startsWith(c.messages[i])) << messages[i].toStdString();
        // A case without expected rows writes nothing, so there is no PDF to read.
        if (c.rows.isEmpty())
            continue;
        ASSERT_TRUE(QFile::exists(m_host.output));
        const QString text = rtest::PdfText(m_host.output);
        const QStringList printed = PrintedRows(text);
        ASSERT_EQ(printed.size(), c.rows.size()) << text.toStdString();
        for (int i = 0; i < printed.size(); ++i) {
            // The currency symbol follows the user's settings.
            const QString expected = c.rows[i];
            // Only the text before the first '$' and after the last one is compared. For "Row
            // $25.00 DC-25" that is "Row " and "25.00 DC-25"; a row without '$', such as "Row ----
            // 1650", must match whole.
            EXPECT_TRUE(printed[i].startsWith(expected.section(QLatin1Char('$'), 0, 0)) &&
                        printed[i].endsWith(expected.section(QLatin1Char('$'), -1)))
                << printed[i].toStdString();
        }
        // The dynamic report's heading names where the selection came from, here a caption
        // beginning "Caption".
        EXPECT_TRUE(text.contains(QStringLiteral("Selected Items from: Caption"))) << text.toStdString();
    }
}

TEST_F(ReportLoops, TheValueListIsAValueListToTheDrivers)
{
    CValueListView values(theApp().Context());
    ListViewRows rows(values);
    // The list must count as a value list and never as a notes list, or the dynamic report would
    // reject it as incompatible.
    EXPECT_TRUE(rows.IsValuesList());
    EXPECT_FALSE(rows.IsNotesList());
}

} // namespace
