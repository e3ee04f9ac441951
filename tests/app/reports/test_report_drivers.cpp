// Every report driver through one table of cases over a small collection:
// the project it prints, the loop it runs, the title, and the error texts;
// then the loops' protocol with the engine (pages, child tables, abort).
#include "app/reportdates.h"
#include "app/staleworkfiles.h"
#include "catalog/catalogreporttables.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "notes/notebookitemdlgs.h"
#include "platform/ui/optionaldatectrl.h"
#include "report_db_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/drivers/reportfields.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportproject.h"
#include "reports/engine/shippedprojects.h"
#include "reports/modal.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QTemporaryDir>

using namespace reports;
using namespace reporttest;

namespace {

// The options a job was given, in a fixed order: the integer options set
// to 1, 51 and 83 with their values, the document title and
// project path when set, then the mail and the eight picture export options.
QString DescribeOptions(const rpt::CReportJob& job)
{
    // Builds a space-separated fingerprint of the job's options in a fixed order, so two runs
    // compare as plain strings; for example a job with options 0, 20, 22, 99 and 100 at 1, the
    // title, a project path, the mail flag and all eight formats at 24 bits gives "0 20 22 99 100
    // title path=BankNoteList.lst mail pictures=8".
    QStringList parts;
    for (int option : {0, 9, 20, 22, 32, 43, 99, 100, 117, 118}) {
        // Only a value of exactly 1 counts; any other value leaves the number out.
        if (job.GetOption(option) == 1)
            parts << QString::number(option);
    }
    // These two numbers are listed with their values, and only when they are nonzero.
    if (job.GetOption(51) != 0)
        parts << QStringLiteral("51=%1").arg(job.GetOption(51));
    if (job.GetOption(rpt::kOptPictureBits) != 0)
        parts << QStringLiteral("83=%1").arg(job.GetOption(rpt::kOptPictureBits));
    // The engine has no extension file: no driver names one.
    if (!job.GetTextOption(rpt::kTextExtensionFile).isEmpty())
        parts << QStringLiteral("ext");
    // "title" appears only for this exact title text; any other title leaves it out.
    if (job.GetTextOption(rpt::kTextDocumentTitle) == QLatin1String("Marrowdale Report"))
        parts << QStringLiteral("title");
    // Only the file name is kept, so the fingerprint does not depend on the test's home folder.
    if (!job.GetTextOption(rpt::kTextProjectFile).isEmpty())
        parts << QStringLiteral("path=") + QFileInfo(job.GetTextOption(rpt::kTextProjectFile)).fileName();
    // "mail" marks that XLS export has sending as mail turned off.
    if (job.GetExportOption(QStringLiteral("XLS"), QStringLiteral("Export.SendAsMailAvailable")) ==
        QLatin1String("0"))
        parts << QStringLiteral("mail");
    // Counts the formats, from 0 to 8, whose picture export is set to 24 bits per pixel.
    int pictures = 0;
    for (const char* format : {"HTML", "XLS", "PICTURE_JPEG", "PICTURE_BMP", "PICTURE_EMF", "PICTURE_TIFF",
                               "PICTURE_MULTITIFF", "PDF"}) {
        if (job.GetExportOption(QLatin1String(format), QStringLiteral("Picture.BitsPerPixel")) ==
            QLatin1String("24"))
            ++pictures;
    }
    if (pictures > 0)
        parts << QStringLiteral("pictures=%1").arg(pictures);
    return parts.join(QLatin1Char(' '));
}

// Serves the report drivers from the test app: a fixed caption, the catalogue tables, the test's
// reports folder and a node a case may set. Each job it is handed is counted and fingerprinted,
// then sent quietly to a PDF at output.
class TestHost : public IReportHost
{
public:
    CAppContext& Context() override { return theApp().Context(); }
    QWidget* ReportParent() override { return parent; }
    QString ReportsFolder() override { return folder; }
    QString StagingRegister() override { return StagingRegisterFolder(); }
    bool AskDateRange(const QString& title, COleDateTime& start, COleDateTime& end) override
    {
        // Asks for the date range with the host's report parent as the dialog's parent.
        return AskReportDates(ReportParent(), title, start, end);
    }
    const reports::IReportCatalog& Catalog() override { return catalog; }
    // This caption is the text the selection titles are checked against, as in "2 Selected Items
    // from: My Collection".
    QString CaptionBarText() override { return QStringLiteral("My Collection"); }
    // Null unless a case sets it before running a driver.
    CCoinCollObject* SelectedNode() override { return node; }
    void OnJobReady(rpt::CReportJob& job) override
    {
        ++jobs;
        // The fingerprint is taken before the target and file are set below, so it shows only what
        // the driver itself gave the job.
        options = DescribeOptions(job);
        // The PDF target, quiet export and file together make every job write output without
        // asking.
        job.SetTextOption(rpt::kTextExportTarget, QLatin1String(rpt::kTargetPdf));
        job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("1"));
        job.SetExportOption(QString(), QStringLiteral("Export.File"), output);
    }

    QWidget* parent = nullptr;
    const reports::CCatalogReportTables catalog;
    QString folder;
    QString output;
    CCoinCollObject* node = nullptr;
    int jobs = 0;
    QString options; // of the last job, as DescribeOptions gives them
};

// The notes list with rows 0 and 1 selected.
class NoteRowsOfList : public NoteRows
{
public:
    // Rows 0 and 1 are selected, which is where the "2 Selected Items" titles come from.
    explicit NoteRowsOfList(CDaoDatabase* pDb) : NoteRows(pDb) { selected = {0, 1}; }
};

// A list control whose items carry the sets of two notes, opened by key.
class NoteItems : public IReportItems
{
public:
    // Both sets are opened by key when the object is built, before any driver reads them.
    explicit NoteItems(CDaoDatabase* pDb)
        : m_first(theApp().Context(), pDb), m_second(theApp().Context(), pDb)
    {
        m_first.OpenByID(kNoteA);
        m_second.OpenByID(kNoteB);
    }
    // Three items while only two sets exist, so the driver also meets an item without a set.
    int ItemCount() override { return 3; }
    // The middle item carries no set.
    CCollectionItemsSet* ItemSet(int item) override
    {
        // Item 0 gives the first set and item 2 the second; item 1 and any other index give null.
        return item == 0 ? &m_first : item == 2 ? &m_second : nullptr;
    }

private:
    CCollectionItemsSet m_first;
    CCollectionItemsSet m_second;
};

// A node that is no catalogue folder.
class PlainNode : public CCoinCollObject
{
public:
    QString GetCaption() const override { return QStringLiteral("Bob's Box"); }
};

struct DriverCase
{
    const char* name;
    // Runs one driver; it gets the drivers, the fixture's selected rows and the host, so it can
    // set host.node first.
    std::function<void(CReportDrivers&, IReportRows&, TestHost&)> run;
    // Both null and "" end up as an empty choice, which rejects the chooser.
    const char* choose; // project picked in the selection dialog; "" cancels it
    bool written;       // an output file comes out
    std::vector<const char*> texts;
    const char* message; // the one message box expected (part of it), or null
    // Compared exactly with the first prompt's caption, and only when message is set.
    const char* caption;
};

// One test per row, each run on a fresh fixture, so a node set on the host in one row does not
// carry into the next.
const DriverCase kCases[] = {
    {"RunReport prints a fixed project over all notes",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         // A fixed project with no node prints over all notes, and no chooser is shown.
         d.RunReport(QStringLiteral("BankNoteList.lst"), nullptr);
     },
     nullptr,
     true,
     {"All Notes", "List of Notes Owned", "Canada", "United States", "Page 1 of 1"},
     nullptr,
     nullptr},
    {"RunReport of a missing project touches no engine",
     [](CReportDrivers& d, IReportRows&, TestHost&) { d.RunReport(QStringLiteral("Missing.lst"), nullptr); },
     nullptr,
     false,
     {},
     "Reports/Missing.lst Does Not Exist",
     "Marrowdale"},
    {"PrintReportForObject prints the catalogue checklist",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         // The catalogue checklist run with no node.
         d.PrintReportForObject(QStringLiteral("DatabaseCheckList.lst"), nullptr);
     },
     nullptr,
     true,
     {"Checklist Report", "DC-25", "1650", "1655"},
     nullptr,
     nullptr},
    {"PrintReportForObject of a node titles it with the node",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         // Static, so the node outlives the lambda's call.
         static PlainNode node;
         d.PrintReportForObject(QStringLiteral("BankNotesByDenomination.lst"), &node);
     },
     nullptr,
     true,
     {"Bob's Box"},
     nullptr,
     nullptr},
    {"PrintReportUsing prints the chosen project",
     [](CReportDrivers& d, IReportRows&, TestHost&) { d.PrintReportUsing(nullptr); },
     "BankNotesByDenomination.lst",
     true,
     {"All Notes", "Notes Owned Grouped by Denomination", "$1", "$5"},
     nullptr,
     nullptr},
    {"PrintReportUsing cancelled prints nothing and says nothing",
     [](CReportDrivers& d, IReportRows&, TestHost&) { d.PrintReportUsing(nullptr); },
     "",
     false,
     {},
     nullptr,
     nullptr},
    {"PrintListReport prints the selected rows under the selection title",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) {
         // Prints only the rows of NoteRowsOfList, the two selected.
         d.PrintListReport(QStringLiteral("BankNoteList.lst"), rows);
     },
     nullptr,
     true,
     {"2 Selected Items from: My Collection", "Canada", "United States"},
     nullptr,
     nullptr},
    {"PrintListReport of a damaged project shows the report error with the path",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) {
         // Damaged.lst is the cut-off project that SetUp writes; the case expects the error box
         // and no file.
         d.PrintListReport(QStringLiteral("Damaged.lst"), rows);
     },
     nullptr,
     false,
     {},
     "Project file has the wrong format or is defective\r\n\r\n",
     "Marrowdale Report Error "},
    {"PrintListCard prints one card per selected note",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) {
         // A card project printed over the selected rows.
         d.PrintListCard(QStringLiteral("itemdetail.crd"), rows);
     },
     nullptr,
     true,
     {"Dominion Note", "Silver Certificate"},
     nullptr,
     nullptr},
    {"PrintCardForObject prints the cards of all notes",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         // With no node, cards are printed for all notes.
         d.PrintCardForObject(QStringLiteral("itemdetail.crd"), nullptr);
     },
     nullptr,
     true,
     {"Dominion Note", "Silver Certificate"},
     nullptr,
     nullptr},
    {"PrintSelectionLabelsUsing prints labels of the selected notes",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) { d.PrintSelectionLabelsUsing(rows); },
     "NoteLabels3x10.lbl",
     true,
     {"Dominion Note", "Silver Certificate"},
     nullptr,
     nullptr},
    {"PrintSelectionCardsUsing prints a file card per selected note",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) { d.PrintSelectionCardsUsing(rows); },
     "itemdetail.crd",
     true,
     {"Note Details", "Dominion Note", "Silver Certificate"},
     nullptr,
     nullptr},
    {"PrintCardsOrLabelsUsing without a node opens no job",
     [](CReportDrivers& d, IReportRows&, TestHost&) { d.PrintCardsOrLabelsUsing(nullptr, 1); },
     nullptr,
     false,
     {},
     nullptr,
     nullptr},
    {"PrintSelectionReportUsing with a note project prints the selection",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) { d.PrintSelectionReportUsing(rows); },
     "BankNoteList.lst",
     true,
     {"2 Selected Items from: My Collection"},
     nullptr,
     nullptr},
    {"PrintSelectionReportUsing with a catalogue project under a collection node refuses",
     [](CReportDrivers& d, IReportRows& rows, TestHost& host) {
         // The node is set on the host before the driver runs, so SelectedNode returns it while
         // the chooser is up.
         static PlainNode node;
         host.node = &node;
         // A catalogue project chosen under a node that is no catalogue folder is refused with a
         // message.
         d.PrintSelectionReportUsing(rows);
     },
     "DatabaseCheckList.lst",
     false,
     {},
     "This report is not compatible with the selected Marrowdale object.",
     "Marrowdale"},
    {"PrintListReport of the checklist prints each selected note's variety",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) {
         // The checklist over the two selected rows prints the varieties of those notes.
         d.PrintListReport(QStringLiteral("DatabaseCheckList.lst"), rows);
     },
     nullptr,
     true,
     {"Checklist Report", "DC-25", "1650", "Dominion Note", "Silver Certificate", "Julian-Morgenthau"},
     nullptr,
     nullptr},
    {"PrintListReport of the checklist with conditions prints the grades owned",
     [](CReportDrivers& d, IReportRows& rows, TestHost&) {
         // The conditions checklist is expected to show grades owned, checked through the VF and
         // UNC texts.
         d.PrintListReport(QStringLiteral("DatabaseCheckListWithConditions.lst"), rows);
     },
     nullptr,
     true,
     {"DC-25", "1650", "Dominion Note", "VF", "UNC"},
     nullptr,
     nullptr},
    {"PrintSelectionReportUsing with a catalogue project under a type folder prints the notes' varieties",
     [](CReportDrivers& d, IReportRows& rows, TestHost& host) {
         // A catalogue type node built with the arguments shown; static so the pointer kept in the
         // host stays valid after the lambda returns.
         static CType type(1, QStringLiteral("Dominion Note"), 0, nullptr);
         host.node = &type;
         // Under this type node the catalogue project is accepted and prints the notes' varieties.
         d.PrintSelectionReportUsing(rows);
     },
     "DatabaseCheckList.lst",
     true,
     {"DC-25", "1650", "Dominion Note", "Silver Certificate"},
     nullptr,
     nullptr},
    {"PrintSelectionReportUsing with a value-table project over the notes list refuses",
     [](CReportDrivers& d, IReportRows& rows, TestHost& host) {
         // The same type node, but ValuesCheckList reads the value rows instead of the catalogue
         // rows, and the driver refuses it.
         static CType type(1, QStringLiteral("Dominion Note"), 0, nullptr);
         host.node = &type;
         d.PrintSelectionReportUsing(rows);
     },
     "ValuesCheckList.lst",
     false,
     {},
     "This report is not compatible with the selected Marrowdale object.",
     "Marrowdale"},
    {"PrintListCtrlReport prints the note of each item under the caption bar's text",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         // The items are built on the app's database and destroyed when the lambda returns, after
         // the driver is done with them.
         NoteItems items(theApp().File().GetDatabase());
         // The report is titled with the caption bar text, which is why "My Collection" is
         // expected.
         d.PrintListCtrlReport(QStringLiteral("BankNoteList.lst"), items);
     },
     nullptr,
     true,
     {"My Collection", "Canada", "United States"},
     nullptr,
     nullptr},
    {"PrintListCtrlReport of a missing project touches no engine",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         NoteItems items(theApp().File().GetDatabase());
         // The missing project is reported before any item is read.
         d.PrintListCtrlReport(QStringLiteral("Missing.lst"), items);
     },
     nullptr,
     false,
     {},
     "Reports/Missing.lst Does Not Exist",
     "Marrowdale"},
    {"PrintVarietyListReport prints every row of a variety list",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         CYearsListCtrl list(theApp().Context());
         // Loads type 0 into the list; the next line expects three rows.
         list.LoadType(0);
         // In a void lambda, a failing ASSERT returns only from the lambda, so the driver is
         // skipped but the outer test still checks the output.
         ASSERT_EQ(list.GetItemCount(), 3);
         CVarietyListRows rows(list);
         d.PrintVarietyListReport(QStringLiteral("DatabaseCheckList.lst"), rows);
         // The driver must leave the list's painting turned back on.
         EXPECT_TRUE(list.updatesEnabled());
     },
     nullptr,
     true,
     // Every row prints; the title counts the selected ones.
     {"0 Selected Items from: My Collection", "DC-25", "1650", "1655"},
     nullptr,
     nullptr},
    {"PrintVarietyListReport of a missing project touches no engine",
     [](CReportDrivers& d, IReportRows&, TestHost&) {
         CYearsListCtrl list(theApp().Context());
         CVarietyListRows rows(list);
         // The list is left unloaded; the case expects only the missing-file message.
         d.PrintVarietyListReport(QStringLiteral("Missing.lst"), rows);
     },
     nullptr,
     false,
     {},
     "Reports/Missing.lst Does Not Exist",
     "Marrowdale"},
};

// Runs each DriverCase on a report database; SetUp adds two projects to the shipped ones, a
// damaged one and a checklist on the value rows, and sets the host's folder and output path.
class ReportDrivers : public ReportDbTest, public ::testing::WithParamInterface<DriverCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        m_folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        QString error;
        ASSERT_TRUE(rpt::InstallShippedProjects(m_folder, nullptr, &error)) << error.toStdString();
        QFile damaged(QDir(m_folder).filePath(QStringLiteral("Damaged.lst")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The JSON is cut off before its closing brace, so the file cannot be read as a project.
        damaged.write(
            "{\"format\": \"Marrowdale report project\", \"version\": 1, \"kind\": \"list\", \"page\": 7");
        damaged.close();
        // A value-table checklist: the catalogue checklist on the value rows.
        QFile checklist(QDir(m_folder).filePath(QStringLiteral("DatabaseCheckList.lst")));
        ASSERT_TRUE(checklist.open(QIODevice::ReadOnly));
        QByteArray values = checklist.readAll();
        // The specific replacement must come first: done after the general one,
        // "Database.QuantityOwnedInt" would already read "Values.QuantityOwnedInt" and never
        // match.
        values.replace("Database.QuantityOwnedInt", "1").replace("Database", "Values");
        QFile valuesList(QDir(m_folder).filePath(QStringLiteral("ValuesCheckList.lst")));
        ASSERT_TRUE(valuesList.open(QIODevice::WriteOnly));
        valuesList.write(values);
        valuesList.close();
        m_host.folder = m_folder;
        m_host.output = QDir(home().home()).filePath(QStringLiteral("out.pdf"));
        // With an empty failure handler, a prompt the script does not expect does not fail the
        // test on its own; the tests check the prompts through MessageTexts instead.
        m_prompts.SetFailureHandler([](const QString&) {});
    }

    QString m_folder;
    TestHost m_host;
    ScopedScriptedPrompts m_prompts;
};

TEST_P(ReportDrivers, RunsItsProjectThroughItsLoop)
{
    const DriverCase& c = GetParam();
    const QString choose = c.choose ? QString::fromUtf8(c.choose) : QString();
    // Null or "" rejects the chooser; otherwise every row whose stored path ends with the name, or
    // whose text holds the base name, becomes current, so "NoteLabels3x10.lbl" also matches a row
    // shown as "NoteLabels3x10". When several rows match, the last one stays current.
    const rpt::DialogRunner previous = rpt::SetDialogRunner([&](QDialog& dialog) {
        auto* select = qobject_cast<rpt::CProjectSelectDialog*>(&dialog);
        if (!select || choose.isEmpty())
            return int(QDialog::Rejected);
        for (int i = 0; i < select->List()->count(); ++i) {
            if (select->List()->item(i)->data(Qt::UserRole).toString().endsWith(choose) ||
                select->List()->item(i)->text().contains(QFileInfo(choose).completeBaseName()))
                select->List()->setCurrentRow(i);
        }
        return int(QDialog::Accepted);
    });
    NoteRowsOfList rows(Db());
    {
        // The drivers live only in this block, so they are destroyed before the runner is restored
        // and before the output is read.
        CReportDrivers drivers(m_host);
        c.run(drivers, rows, m_host);
    }
    rpt::SetDialogRunner(previous);

    const QStringList messages = testsupport::MessageTexts(m_prompts);
    if (c.message) {
        // Exactly one message; the texts of all messages are joined into the failure so extra ones
        // can be seen.
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message))) << messages[0].toStdString();
        EXPECT_EQ(m_prompts.Questions()[0].caption, QString::fromUtf8(c.caption));
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
    // ASSERT, because the text checks below need the file.
    ASSERT_EQ(QFile::exists(m_host.output), c.written);
    if (c.written) {
        const QString text = rtest::PdfText(m_host.output);
        for (const char* expected : c.texts) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        }
        // The trash can's note is never printed.
        EXPECT_FALSE(text.contains(QStringLiteral("1953")) && !text.contains(QStringLiteral("Checklist")));
    }
    // The list paints again after the loop.
    if (!rows.redraw.isEmpty()) {
        // The last redraw value recorded by the rows must be true, so the loop ends with painting
        // back on.
        EXPECT_TRUE(rows.redraw.last());
    }
}

// Makes one RunsItsProjectThroughItsLoop test per row of kCases.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportDrivers, ::testing::ValuesIn(kCases));

TEST_F(ReportDrivers, AMissingProjectNamesTheFileAndWhereItWasLookedFor)
{
    // A card project that is not in the reports folder.
    CReportDrivers drivers(m_host);
    drivers.PrintCardForObject(QStringLiteral("nothere.crd"), nullptr);
    const QStringList messages = testsupport::MessageTexts(m_prompts);
    ASSERT_EQ(messages.size(), 1);
    // The message holds the full path in the reports folder, not just the name given.
    EXPECT_EQ(messages[0], QStringLiteral("ERROR: ") +
                               QDir(m_folder).filePath(QStringLiteral("nothere.crd")) +
                               QStringLiteral(" Does Not Exist"));
    // No job reached the host, so the engine was never started.
    EXPECT_EQ(m_host.jobs, 0);
}

TEST_F(ReportDrivers, ReportErrorTexts)
{
    // -5 gets the generic wording with its code; -99 has its own wording, and -23 is checked only
    // by the start of its text.
    EXPECT_EQ(CReportDrivers::ReportErrorText(-5), QStringLiteral("Error Printing Report: Error -5"));
    EXPECT_EQ(CReportDrivers::ReportErrorText(-99), QStringLiteral("The user aborted the print"));
    EXPECT_TRUE(CReportDrivers::ReportErrorText(-23).startsWith(QStringLiteral("One of the expresssions")));
}

// Every reader of the range (the declared data, the designer, the output
// options) gets one text per date: "%Y%m%d", or empty for a date that is
// null or invalid (never the invalid date's own wording).
TEST_F(ReportDrivers, TheReportDatesAreOneTextForEveryReader)
{
    // Default-built dates given explicit statuses, one invalid and one null, both of which must
    // map to an empty text.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    const struct
    {
        const char* name;
        COleDateTime start;
        COleDateTime end;
        const char* startText;
        const char* endText;
    } cases[] = {
        {"a month", COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 31, 0, 0, 0), "20240301",
         "20240331"},
        {"the zero date", COleDateTime(1899, 12, 30, 0, 0, 0), COleDateTime(2000, 1, 1, 0, 0, 0), "18991230",
         "20000101"},
        {"no start", null, COleDateTime(2024, 3, 31, 0, 0, 0), "", "20240331"},
        {"an invalid end", COleDateTime(2024, 3, 1, 0, 0, 0), invalid, "20240301", ""},
        {"both invalid", invalid, invalid, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh drivers for each case, so no case's range leaks into the next.
        CReportDrivers drivers(m_host);
        drivers.SetReportDateRange(c.start, c.end);
        // ReportData gives the dates as eight-digit year-month-day texts, plus the not-checked
        // picture path in the program folder.
        const rpt::ReportDataContext data = drivers.ReportData();
        EXPECT_EQ(data.startDate, QLatin1String(c.startText));
        EXPECT_EQ(data.endDate, QLatin1String(c.endText));
        EXPECT_EQ(data.notCheckedPath, QDir(GetProgramFolder()).filePath(QStringLiteral("NotChecked.BMP")));
        rpt::CReportJob job;
        ASSERT_GT(job.OpenJob(-1), 0);
        // Declaring the data on a job must give Start_Date and End_Date samples equal to
        // ReportData's texts.
        drivers.DeclareReportData(job);
        const rpt::DeclaredName* start = job.Declarations().FindName(QStringLiteral("Start_Date"));
        const rpt::DeclaredName* end = job.Declarations().FindName(QStringLiteral("End_Date"));
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(start->sample, QLatin1String(c.startText));
        EXPECT_EQ(end->sample, QLatin1String(c.endText));
    }
}

TEST_F(ReportDrivers, TheDateRangeReachesThePurchasesReport)
{
    CReportDrivers drivers(m_host);
    // Drivers that have been given a range declare it as their Start_Date.
    drivers.SetReportDateRange(COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 31, 0, 0, 0));
    rpt::CReportJob job;
    ASSERT_GT(job.OpenJob(-1), 0);
    drivers.DeclareReportData(job);
    const rpt::DeclaredName* start = job.Declarations().FindName(QStringLiteral("Start_Date"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->sample, QStringLiteral("20240301"));
    // A run without the Purchases Report carries the zero date.
    CReportDrivers fresh(m_host);
    rpt::CReportJob other;
    ASSERT_GT(other.OpenJob(-1), 0);
    fresh.DeclareReportData(other);
    EXPECT_EQ(other.Declarations().FindName(QStringLiteral("End_Date"))->sample, QStringLiteral("18991230"));

    // Only the purchase of March is listed.
    drivers.RunReport(QStringLiteral("NotePurchases.lst"), nullptr);
    ASSERT_TRUE(QFile::exists(m_host.output));
    const QString text = rtest::PdfText(m_host.output);
    EXPECT_TRUE(text.contains(QStringLiteral("Dominion Note"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Star note")));
}

// A project chosen through Output Report Using that reads the date range
// asks for it as the Purchases Report does, and prints the purchases of the
// range given; a project without dates asks nothing.
TEST_F(ReportDrivers, AChosenProjectThatReadsTheDateRangeAsksForIt)
{
    using Dlg = CNotebookItemReportDlg;
    // allStart and allEnd are the dates picked for ShowAll; they are also what the drivers are
    // expected to keep after such a run.
    const COleDateTime march1(2024, 3, 1, 0, 0, 0);
    const COleDateTime march31(2024, 3, 31, 0, 0, 0);
    const COleDateTime april1(2024, 4, 1, 0, 0, 0);
    const COleDateTime april30(2024, 4, 30, 0, 0, 0);
    const COleDateTime allStart(1899, 12, 31, 0, 0, 0);
    const COleDateTime allEnd(2100, 12, 31, 0, 0, 0);
    // Two ways in, with and without the list's selection; both must ask for the range when the
    // chosen project reads it.
    const auto reportUsing = [](CReportDrivers& d, IReportRows&) { d.PrintReportUsing(nullptr); };
    const auto selectionUsing = [](CReportDrivers& d, IReportRows& rows) {
        d.PrintSelectionReportUsing(rows);
    };
    const struct
    {
        const char* name;
        std::function<void(CReportDrivers&, IReportRows&)> run;
        const char* project;
        // Counts date dialogs only, so 0 shows that a project without dates asks nothing.
        int asked;   // period dialogs shown
        bool accept; // the period dialog's answer
        Dlg::Range range;
        COleDateTime start; // also the picked start date
        COleDateTime end;   // also the picked end date
        bool written;
        bool dominionNote; // the purchase of 3 March 2024 is listed
    } kCases[] = {
        {"all data, March", reportUsing, "NotePurchases.lst", 1, true, Dlg::BetweenDates, march1, march31,
         true, true},
        {"all data, April", reportUsing, "NotePurchases.lst", 1, true, Dlg::BetweenDates, april1, april30,
         true, false},
        {"all data, everything", reportUsing, "NotePurchases.lst", 1, true, Dlg::ShowAll, allStart, allEnd,
         true, true},
        {"all data, cancelled", reportUsing, "NotePurchases.lst", 1, false, Dlg::ShowAll, allStart, allEnd,
         false, false},
        {"selection, March", selectionUsing, "NotePurchases.lst", 1, true, Dlg::BetweenDates, march1, march31,
         true, true},
        {"selection, April", selectionUsing, "NotePurchases.lst", 1, true, Dlg::BetweenDates, april1, april30,
         true, false},
        {"a list without dates", reportUsing, "BankNoteList.lst", 0, true, Dlg::ShowAll, allStart, allEnd,
         true, true},
    };
    // Each case makes its own rows and drivers, so the range of one case does not carry into the
    // next.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString choose = QString::fromUtf8(c.project);
        // Picks the rows that match the project, as in the parameterised test, and always accepts.
        const rpt::DialogRunner previous = rpt::SetDialogRunner([&](QDialog& dialog) {
            auto* select = qobject_cast<rpt::CProjectSelectDialog*>(&dialog);
            if (!select)
                return int(QDialog::Rejected);
            for (int i = 0; i < select->List()->count(); ++i) {
                if (select->List()->item(i)->data(Qt::UserRole).toString().endsWith(choose) ||
                    select->List()->item(i)->text().contains(QFileInfo(choose).completeBaseName()))
                    select->List()->setCurrentRow(i);
            }
            return int(QDialog::Accepted);
        });
        int asked = 0;
        QString title;
        // Only the date dialog is counted; the count rises before the cancel branch, so the
        // cancelled case still counts one dialog.
        ScopedModalDialogRunner period([&](QDialog& dialog) {
            auto* dates = qobject_cast<Dlg*>(&dialog);
            if (!dates)
                return int(QDialog::Rejected);
            ++asked;
            title = dialog.windowTitle();
            if (!c.accept)
                return int(QDialog::Rejected);
            dates->SetRange(c.range);
            dates->GetStartPicker()->SetTime(c.start.toQDateTime());
            dates->GetEndPicker()->SetTime(c.end.toQDateTime());
            // accept() sets the result that the runner hands back.
            dates->accept();
            return dates->result();
        });
        QFile::remove(m_host.output);
        NoteRowsOfList rows(Db());
        CReportDrivers drivers(m_host);
        c.run(drivers, rows);
        // The chooser runner is restored here; the scoped date runner is removed when the pass
        // ends.
        rpt::SetDialogRunner(previous);

        EXPECT_EQ(asked, c.asked);
        // The title is checked only when a date dialog was expected.
        if (c.asked > 0) {
            EXPECT_EQ(title, QStringLiteral("Report Date Range Settings"));
        }
        EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
            << testsupport::MessageTexts(m_prompts).join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(QFile::exists(m_host.output), c.written);
        // A cancelled range writes no file, so there is nothing to read.
        if (!c.written)
            continue;
        const QString text = rtest::PdfText(m_host.output);
        if (c.asked > 0) {
            const QString subtitle =
                QStringLiteral("Purchases from %1 to %2")
                    .arg(QLocale().toString(c.start.toQDateTime().date(), QLocale::ShortFormat),
                         QLocale().toString(c.end.toQDateTime().date(), QLocale::ShortFormat));
            // Each subtitle names the picked dates in the default locale's short format.
            EXPECT_TRUE(text.contains(subtitle)) << subtitle.toStdString() << "\n" << text.toStdString();
            // The range stays for the rest of the run.
            EXPECT_TRUE(drivers.GetReportStartDate() == c.start);
            EXPECT_TRUE(drivers.GetReportEndDate() == c.end);
        }
        EXPECT_EQ(text.contains(QStringLiteral("Dominion Note")), c.dominionNote) << text.toStdString();
    }
}

// Every driver with a chooser shows a preview of each shipped project of its
// kind, drawn from the data it declares.
TEST_F(ReportDrivers, TheChooserPreviewsEveryShippedProject)
{
    // Static, so the captureless lambdas below can use it.
    static PlainNode node;
    const struct
    {
        const char* name;
        std::function<void(CReportDrivers&, IReportRows&)> run;
    } kCases[] = {
        {"PrintReportUsing", [](CReportDrivers& d, IReportRows&) { d.PrintReportUsing(nullptr); }},
        {"PrintSelectionReportUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionReportUsing(rows); }},
        {"PrintCardsOrLabelsUsing",
         [](CReportDrivers& d, IReportRows&) { d.PrintCardsOrLabelsUsing(&node, 1); }},
        {"PrintSelectionLabelsUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionLabelsUsing(rows); }},
        {"PrintSelectionCardsUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionCardsUsing(rows); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        QStringList withoutPreview;
        // Makes each project row current in turn, skipping the damaged one, and records any row
        // whose preview label has no picture together with the label's text; it then rejects, so
        // nothing prints.
        const rpt::DialogRunner previous = rpt::SetDialogRunner([&](QDialog& dialog) {
            auto* select = qobject_cast<rpt::CProjectSelectDialog*>(&dialog);
            if (!select)
                return int(QDialog::Rejected);
            for (int i = 0; i < select->List()->count(); ++i) {
                const QString project = select->List()->item(i)->text();
                if (project == QLatin1String("Damaged.lst"))
                    continue;
                select->List()->setCurrentRow(i);
                ++shown;
                if (select->PreviewLabel()->pixmap().isNull())
                    withoutPreview << project + QStringLiteral(": ") + select->PreviewLabel()->text();
            }
            return int(QDialog::Rejected);
        });
        NoteRowsOfList rows(Db());
        CReportDrivers drivers(m_host);
        c.run(drivers, rows);
        rpt::SetDialogRunner(previous);
        // At least one project must have been shown, so an empty chooser cannot pass.
        EXPECT_GT(shown, 0);
        EXPECT_TRUE(withoutPreview.isEmpty()) << withoutPreview.join(QLatin1Char('\n')).toStdString();
    }
}

// Each driver gives the engine its own option set before the project is
// chosen or started.
TEST_F(ReportDrivers, EachDriverGivesTheEngineItsOptions)
{
    // Static so the captureless lambda can pass its address.
    static PlainNode node;
    const struct
    {
        const char* name;
        std::function<void(CReportDrivers&, IReportRows&)> run;
        const char* options;
    } kCases[] = {
        {"RunReport",
         [](CReportDrivers& d, IReportRows&) { d.RunReport(QStringLiteral("BankNoteList.lst"), nullptr); },
         "0 20 22 99 100 title path=BankNoteList.lst mail pictures=8"},
        {"PrintReportForObject",
         [](CReportDrivers& d, IReportRows&) {
             d.PrintReportForObject(QStringLiteral("DatabaseCheckList.lst"), nullptr);
         },
         "0 20 22 99 100 title path=DatabaseCheckList.lst mail pictures=8"},
        // The project path is the pattern the selection dialog starts from.
        {"PrintReportUsing", [](CReportDrivers& d, IReportRows&) { d.PrintReportUsing(nullptr); },
         "0 20 22 99 100 title path=*.lst mail pictures=8"},
        {"PrintListReport",
         [](CReportDrivers& d, IReportRows& rows) {
             d.PrintListReport(QStringLiteral("BankNoteList.lst"), rows);
         },
         "0 20 22 43 100 117 118 83=24 mail pictures=8"},
        {"PrintSelectionReportUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionReportUsing(rows); },
         "0 20 22 100 mail pictures=8"},
        {"PrintListCard",
         [](CReportDrivers& d, IReportRows& rows) {
             d.PrintListCard(QStringLiteral("itemdetail.crd"), rows);
         },
         "0 22 43 100 117 118 83=24 pictures=8"},
        {"PrintCardForObject",
         [](CReportDrivers& d, IReportRows&) {
             d.PrintCardForObject(QStringLiteral("itemdetail.crd"), nullptr);
         },
         "0 9 22 100 117 118"},
        {"PrintCardsOrLabelsUsing",
         [](CReportDrivers& d, IReportRows&) { d.PrintCardsOrLabelsUsing(&node, 3); }, "100 pictures=8"},
        {"PrintSelectionLabelsUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionLabelsUsing(rows); },
         "0 22 100 pictures=8"},
        {"PrintSelectionCardsUsing",
         [](CReportDrivers& d, IReportRows& rows) { d.PrintSelectionCardsUsing(rows); },
         "0 22 100 pictures=8"},
        {"PrintListCtrlReport",
         [](CReportDrivers& d, IReportRows&) {
             NoteItems items(theApp().File().GetDatabase());
             d.PrintListCtrlReport(QStringLiteral("BankNoteList.lst"), items);
         },
         "0 20 22 32 100 117 118 mail"},
        {"PrintVarietyListReport",
         [](CReportDrivers& d, IReportRows&) {
             CYearsListCtrl list(theApp().Context());
             list.LoadType(0);
             CVarietyListRows rows(list);
             d.PrintVarietyListReport(QStringLiteral("DatabaseCheckList.lst"), rows);
         },
         "0 20 22 32 100 117 118"},
        {"PrintDynamicReport",
         [](CReportDrivers& d, IReportRows& rows) {
             rpt::CReportJob job;
             ASSERT_GT(job.OpenJob(-1), 0);
             // The job is opened and closed by the test; the driver only gets it with the rows.
             d.PrintDynamicReport(job, &rows, true, QString());
             job.CloseJob();
         },
         "0 20 22 32 100 117 118"},
    };
    // Every dialog is cancelled: the options are set before any of them.
    const rpt::DialogRunner previous = rpt::SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        NoteRowsOfList rows(Db());
        // A marker, so a driver that never hands a job to the host leaves "no job" rather than the
        // previous case's options.
        m_host.options = QStringLiteral("no job");
        CReportDrivers drivers(m_host);
        c.run(drivers, rows);
        // For example, PrintCardsOrLabelsUsing must give only "100 pictures=8".
        EXPECT_EQ(m_host.options, QString::fromUtf8(c.options));
    }
    // Put back once after all cases.
    rpt::SetDialogRunner(previous);
}

} // namespace
