// Every dialog with help: its Help button and F1 open the guide's page of
// the dialog at its section, and that page and section are in the guide the
// build puts beside the program.
#include "app/aboutdlg.h"
#include "app/appcommands.h"
#include "app/helpguide.h"
#include "app/passworddlg.h"
#include "app/preferences.h"
#include "app/shell.h"
#include "catalog/addtypedlg.h"
#include "catalog/typesheet.h"
#include "catalog/valueapplydlg.h"
#include "catalog/valuesmgr.h"
#include "catalog/valuetablesheet.h"
#include "catalog/varietysheet.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collectiondlgs.h"
#include "data/file/collectionfile.h"
#include "display/weblinks.h"
#include "images/previewfiledialog.h"
#include "images/sanesource.h"
#include "images/scannerdialogs.h"
#include "images/twain.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/barcodelookupdlg.h"
#include "notes/coinformsheet.h"
#include "notes/contactdlgs.h"
#include "notes/findcatalogdlg.h"
#include "notes/finddlg.h"
#include "notes/namedlistdlgs.h"
#include "notes/notebookitemdlgs.h"
#include "notes/propertiesdlg.h"
#include "notes/querybuilderdlg.h"
#include "notes/querypropsdlg.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/guiprompts.h"
#include "reports/designer/designerdialogs.h"
#include "reports/designer/designerwindow.h"
#include "reports/designer/formulaedit.h"
#include "reports/designer/newprintdlg.h"
#include "reports/engine/declarations.h"
#include "reports/engine/engineui.h"
#include "reports/engine/reportproject.h"
#include "reports/listprintsetup.h"
#include "reports/ovprintdlg.h"
#include "reports/previewview.h"
#include "reports/printsetupdlg.h"
#include "res/commands.h"
#include "res/stringids.h"
#include "support/buildpaths.h"
#include "test_mainframe_fixture.h"
#include "tests/app/dialogmakers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace frametest {
namespace {

// One dialog whose Help button and F1 are both checked. The first test makes it, clicks Help, then
// presses F1 on that same button, and expects each of the two opened addresses to lead to page at
// anchor.
struct HelpCase
{
    // Must equal a class name that DialogsInTheSources finds in the program's sources, or the walk
    // test reports it as no dialog of the program.
    const char* dialogClass;
    const char* name;
    // Only gathered into the covered set of the context test. Which page the dialog opens is
    // checked through page and anchor, not through this value.
    HelpContext context;
    // Compared with the opened file's name alone, so it carries no folder.
    const char* page;
    // Must equal the opened address's fragment and appear as an id="..." attribute in the page.
    const char* anchor;
    // Builds a fresh dialog for each run. A null result fails the case, and the dialog is
    // destroyed when the loop's unique_ptr goes out of scope.
    std::function<std::unique_ptr<QDialog>()> make;
};

// Run in order within one test. CCoinFormSheet appears twice, once for adding and once for
// editing, so duplicate class names are expected here.
const HelpCase kCases[] = {
    {"CCoinFormSheet", "note sheet, adding", HelpContext::NoteSheetAdd, "note-sheet.html", "adding",
     [] { return NoteSheet(false); }},
    {"CCoinFormSheet", "note sheet, editing", HelpContext::NoteSheetEdit, "note-sheet.html", "editing",
     [] { return NoteSheet(true); }},
    {"CQueryDlg", "query builder", HelpContext::QueryBuilder, "queries.html", "query-builder",
     [] { return std::make_unique<CQueryDlg>(theApp().Context()); }},
    {"COVPrintDlg", "list print dialog", HelpContext::ListPrint, "printing.html", "print-dialog",
     [] {
         // The list print dialog, with notes available and set to print. The remaining arguments
         // are passed just as shown.
         return std::make_unique<COVPrintDlg>(theApp().Context(), false, false, COVPrintDlg::kNotesAvailable,
                                              COVPrintDlg::kNotesPrint, 0u);
     }},
    {"CAddTypeDlg", "types and varieties manager", HelpContext::TypesManager, "catalog.html", "types-manager",
     [] { return std::make_unique<CAddTypeDlg>(theApp().Context()); }},
    {"CApplyValuesDlg", "apply values", HelpContext::ApplyValues, "values.html", "apply-values",
     [] { return std::make_unique<ApplyValuesOnOwnTables>(); }},
    {"CMoveCoinsDlg", "move or copy notes", HelpContext::MoveCopyNotes, "collections.html", "move-copy",
     [] { return std::make_unique<CMoveCoinsDlg>(theApp().Context()); }},
    {"CAttachmentPropertiesDlg", "an attachment", HelpContext::AttachmentProperties, "note-sheet.html",
     "attachment",
     [] {
         // The caption is set and OnInitDialog is called here, so the dialog is already
         // initialised when the test shows it.
         auto dialog = std::make_unique<CAttachmentPropertiesDlg>(theApp().Context(), nullptr);
         dialog->SetCaptionID(2);
         dialog->OnInitDialog();
         return dialog;
     }},
};

// The note sheet's pages in their order, each with its section.
const std::pair<HelpContext, const char*> kNoteSheetPages[] = {
    {HelpContext::NoteSheetGeneral, "general"},
    {HelpContext::NoteSheetAdditionalInfo, "additional-info"},
    {HelpContext::NoteSheetPicture, "picture"},
    {HelpContext::NoteSheetNotebook, "notebook"},
    {HelpContext::NoteSheetAttachments, "attachments"},
};

// Every dialog the program opens beside those above, F1 pressed in it as a
// person presses it. A dialog the main window opens by a command is opened
// by that command (command), the others are made as their commands make
// them (make).
struct WalkCase
{
    // Same role as in HelpCase: it is counted as walked and must name a class found in the
    // sources.
    const char* dialogClass;
    const char* name;
    // None for a dialog that opens its page by the guide's topics.
    std::optional<HelpContext> context;
    // Only the file name of the guide page is compared, not its folder.
    const char* page;
    const char* anchor;
    // Null for a case opened by its command. The test uses make whenever it is set and otherwise
    // sends command to the main window.
    std::function<std::unique_ptr<QDialog>()> make;
    // Zero whenever make is set. A command case needs this command to be enabled on the frame
    // after UpdateCommandUI.
    int command = 0;
};

// Each entry gets exactly one F1 press and must open exactly one page. Entries with a context
// count as covered, and every class name counts as walked.
const WalkCase kWalk[] = {
    {"CPhonePreviewView", "print preview", HelpContext::ListPrint, "printing.html", "print-dialog",
     [] {
         // The preview is given the printer's address, so the printer is static: it outlives the
         // lambda and every preview made from it.
         static QPrinter printer;
         return std::make_unique<CPhonePreviewView>(&printer);
     }},
    {"CCollectionnameDlg", "new collection", HelpContext::NewCollection, "collections.html", "new", nullptr,
     cmd::ID_FILE_NEW_COLLECTION},
    {"CCollectionnameDlg", "collection properties", HelpContext::CollectionProperties, "collections.html",
     "collection-properties",
     [] {
         // Opens the properties of the collection kMine, looked up through the collection manager
         // of the application's context.
         return std::make_unique<CCollectionnameDlg>(
             str::kCollectionProperties,
             CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine));
     }},
    {"CSearchDlg", "find", HelpContext::FindNotes, "find.html", "notes",
     [] { return std::make_unique<CSearchDlg>(theApp().Context(), nullptr); }},
    {"CSearchDlgData", "find in the catalogue", HelpContext::FindCatalogue, "find.html", "catalogue",
     [] { return std::make_unique<CSearchDlgData>(theApp().Context(), nullptr); }},
    {"CTotalsDlg", "totals", HelpContext::Totals, "collections.html", "totals", nullptr, cmd::ID_SHOW_TOTALS},
    {"CBarCodeLookupDlg", "bar code lookup", HelpContext::BarCodeLookup, "find.html", "barcode",
     [] { return std::make_unique<CBarCodeLookupDlg>(theApp().Context(), barcode::NoteOpener()); }},
    {"CNewPrintDlg", "output options", HelpContext::OutputOptions, "reports.html", "output-options",
     [] { return std::make_unique<OutputOptionsInOwnFolder>(); }},
    {"QDialog in collection/lists/coinlistview.cpp", "collections to export", HelpContext::ExportCollections,
     "exports.html", "collections", nullptr, cmd::ID_FILE_EXPORT},
    {"CExportTableDlg", "name of an exported table", HelpContext::ExportTableName, "exports.html",
     "collections",
     [] {
         // Made with a table name and a file name given directly; nothing else is set up for it.
         return std::make_unique<CExportTableDlg>(QStringLiteral("My Collection"), QStringLiteral("out.mdb"));
     }},
    {"CExportHTMLDlg", "export to a web page", HelpContext::ExportHtml, "exports.html", "html",
     [] {
         return std::make_unique<CExportHTMLDlg>(theApp().Context(), kKindCollection,
                                                 QStringLiteral("out.html"));
     }},
    {"CSelectSourceDialog", "scanner sources", HelpContext::ScannerSources, "pictures.html", "scanner",
     [] {
         // One device in the list gives the source dialog an entry to show.
         const QList<SaneDeviceInfo> devices = {{QStringLiteral("test:0"), QStringLiteral("Noname"),
                                                 QStringLiteral("frontend-tester"),
                                                 QStringLiteral("virtual device")}};
         return std::make_unique<CSelectSourceDialog>(devices, 0);
     }},
    {"CScannerSourceDialog", "scanner window", HelpContext::ScannerWindow, "pictures.html", "scanner",
     [] { return ScannerWindow(); }},
    {"CPreviewFileDialog", "picture file", HelpContext::PictureFile, "pictures.html", "open",
     [] { return std::make_unique<PictureFileWithOwnPreview>(); }},
    {"CPropertiesDlg", "properties of several notes", HelpContext::BulkProperties, "collections.html", "edit",
     [] { return std::make_unique<CPropertiesDlg>(theApp().Context(), 2); }},
    {"CQueryPropsDlg", "query properties", HelpContext::QueryProperties, "queries.html", "properties",
     [] {
         return std::make_unique<CQueryPropsDlg>(theApp().Context(), QStringLiteral("Dollars"),
                                                 QStringLiteral("SELECT * FROM [My Collection]"));
     }},
    {"CNotebookItemPropsDlg", "notebook entry", HelpContext::NotebookItem, "note-sheet.html", "notebook",
     [] { return std::make_unique<CNotebookItemPropsDlg>(theApp().Context()); }},
    {"CNotebookItemReportDlg", "purchases period", HelpContext::PurchasesPeriod, "reports.html", "purchases",
     [] { return std::make_unique<CNotebookItemReportDlg>(); }},
    {"CCustomerDlg", "customer", HelpContext::ReferenceRecord, "view-by.html", "lists",
     [] {
         // The cast gives nullptr the type CCoinCollObject*, so overload resolution picks the
         // constructor taking that pointer. The same cast is used in the four entries below.
         return std::make_unique<CCustomerDlg>(theApp().Context(), str::kAddCustomer,
                                               static_cast<CCoinCollObject*>(nullptr));
     }},
    {"CDealerDlg", "dealer", HelpContext::ReferenceRecord, "view-by.html", "lists",
     [] {
         return std::make_unique<CDealerDlg>(theApp().Context(), str::kAddDealer,
                                             static_cast<CCoinCollObject*>(nullptr));
     }},
    {"CGradingServiceDlg", "grading service", HelpContext::ReferenceRecord, "view-by.html", "lists",
     [] {
         return std::make_unique<CGradingServiceDlg>(theApp().Context(), str::kAddGradingService,
                                                     static_cast<CCoinCollObject*>(nullptr));
     }},
    {"CLocationDlg", "location", HelpContext::ReferenceRecord, "view-by.html", "lists",
     [] {
         return std::make_unique<CLocationDlg>(theApp().Context(), str::kAddLocation,
                                               static_cast<CCoinCollObject*>(nullptr));
     }},
    {"CSetDlg", "set", HelpContext::ReferenceRecord, "view-by.html", "lists",
     [] {
         return std::make_unique<CSetDlg>(theApp().Context(), str::kAddSet,
                                          static_cast<CCoinCollObject*>(nullptr));
     }},
    {"CPrintOptionsDialog", "printing options", HelpContext::PrintOptions, "reports.html", "options",
     [] { return std::make_unique<rpt::CPrintOptionsDialog>(nullptr, rpt::PrintOptions()); }},
    {"CProjectSelectDialog", "choosing a report", HelpContext::ReportChoice, "reports.html", "using",
     [] { return std::make_unique<ReportChoiceInOwnFolder>(); }},
    {"CPrintSetupDlg", "print setup", HelpContext::PrintSetup, "printing.html", "print-setup",
     [] { return std::make_unique<PrintSetupOnOwnPrinter>(); }},
    {"CListPrintSetup", "setup of a printed list of found notes", HelpContext::FoundNotesPrintSetup,
     "printing.html", "find-list", [] { return std::make_unique<CListPrintSetup>(); }},
    {"CPageSetupDialog", "designer's page setup", HelpContext::DesignerPageSetup, "report-designer.html",
     "saving", [] { return std::make_unique<PageSetupOnOwnProject>(); }},
    {"CLabelGridDialog", "designer's label grid", HelpContext::DesignerLabelGrid, "report-designer.html",
     "saving", [] { return std::make_unique<LabelGridOnOwnProject>(); }},
    {"CSumVariablesDialog", "designer's sum variables", HelpContext::DesignerSumVariables,
     "report-designer.html", "saving", [] { return std::make_unique<SumVariablesOnOwnProject>(); }},
    {"CFormulaDialog", "designer's formula", HelpContext::DesignerFormula, "report-designer.html", "working",
     [] { return std::make_unique<FormulaOnOwnDeclarations>(); }},
    {"CAboutSheet", "about", HelpContext::About, "index.html", "about",
     [] { return std::make_unique<CAboutSheet>(str::kAbout, nullptr, 0); }},
    {"CTarnelSetupSheet", "preferences", std::nullopt, "preferences.html", "preferences",
     [] { return std::make_unique<CTarnelSetupSheet>(CTarnelSetupSheet::kCaptionId, nullptr, 0); }},
    {"CValueTableSheet", "value table", HelpContext::ValueTable, "values.html", "create",
     [] { return std::make_unique<ValueTableOnOwnTables>(); }},
    {"CTypeSheet", "type properties", HelpContext::TypeSheet, "catalog.html", "type-sheet",
     [] {
         // Loads type 1 and hands Loaded the sheet together with whether the load succeeded.
         auto sheet = std::make_unique<CTypeSheet>(theApp().Context(), CatalogHooks(),
                                                   QStringLiteral("Type Properties"));
         const bool loaded = sheet->LoadTypeById(1);
         return Loaded(std::move(sheet), loaded);
     }},
    {"CVarietySheet", "variety", HelpContext::VarietySheet, "catalog.html", "variety",
     [] {
         auto sheet = std::make_unique<CVarietySheet>(theApp().Context(), CatalogHooks(), false,
                                                      QStringLiteral("Variety Properties"));
         // Opens variety 11 for editing and hands Loaded the sheet together with the result of the
         // open.
         const bool loaded = sheet->OpenForEdit(11);
         return Loaded(std::move(sheet), loaded);
     }},
};

// The file choosers and prompts the program opens through its prompt
// service, each shown as the real dialog the user sees. A chooser is known
// by its title; the dialogs before it on the command's way are passed on as
// the user passes them (passOn).
struct ChooserCase
{
    // Used only in the trace of a failing case.
    const char* name;
    // Compared with the prompt dialog's window title. An empty title accepts the first file or
    // input dialog that comes up, whatever its title.
    const char* title;
    // Counted as covered in the context test. Two import cases share ImportFile, which a set
    // absorbs.
    HelpContext context;
    const char* page;
    const char* anchor;
    // Runs the command or function that opens the chooser; it returns once
    // the chooser is cancelled.
    std::function<void(CMainFrame&)> open;
    // Called once for each other modal dialog met before the chooser. When left null, any such
    // dialog fails the case and is rejected.
    std::function<void(QDialog&)> passOn = nullptr;
};

// An open chooser on the way is given the open collection file.
void ChooseTheCollectionFile(QDialog& dialog)
{
    // Only a file chooser can be given a path, so any other dialog met on the way stops this
    // helper.
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr) << dialog.windowTitle().toStdString();
    // Typed into the name field, as a user types the file's path: a file
    // selected in the list waits for the chooser's thread to read the folder.
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The path of the database the fixture has open.
    const QString path = theApp().Context().Database()->GetName();
    name->setText(path);
    // qWaitFor processes events until the chooser reports exactly that one file. The comparison
    // uses QFileInfo, so two spellings of the same path match. On a timeout the expectation fails,
    // but accept still runs, so the command can go on.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QStringList chosen = files->selectedFiles();
        return chosen.size() == 1 && QFileInfo(chosen.first()) == QFileInfo(path);
    }));
    // As the Open button does.
    dialog.accept();
}

// Both import cases run the same command. The first stops at the import chooser itself. The second
// passes that chooser the collection file and stops at the folder chooser that follows it. The
// export case accepts each dialog on its way to the save chooser.
const ChooserCase kChoosers[] = {
    {"import chooser", "Import Marrowdale File", HelpContext::ImportFile, "files.html", "import",
     [](CMainFrame& frame) { frame.OnCommand(cmd::ID_FILE_IMPORT); }},
    {"import pictures folder", "Folder of the imported notes' pictures", HelpContext::ImportFile,
     "files.html", "import", [](CMainFrame& frame) { frame.OnCommand(cmd::ID_FILE_IMPORT); },
     ChooseTheCollectionFile},
    {"export's save chooser", "Save Selected Collections In...", HelpContext::ExportCollections,
     "exports.html", "collections", [](CMainFrame& frame) { frame.OnCommand(cmd::ID_FILE_EXPORT); },
     [](QDialog& dialog) { dialog.accept(); }},
    {"open chooser", "Open Marrowdale File", HelpContext::OpenFile, "files.html", "open",
     [](CMainFrame& frame) { frame.OnCommand(cmd::ID_FILE_OPEN_MARROWDALE); }},
    {"enter password", "Enter Password", HelpContext::Password, "getting-started.html", "password",
     [](CMainFrame&) { CPasswordDlg().DoModal(); }},
    {"a folder of the preferences", "", HelpContext::Preferences, "preferences.html", "preferences",
     [](CMainFrame&) {
         // The folder browser is called with a writable QString that starts at the temporary
         // folder. Its empty title in the table makes the first prompt dialog match.
         QString folder = QDir::tempPath();
         CShell::BrowseForFolder(folder);
     }},
};

// The dialog classes that open no guide page, each with its reason.
const std::pair<const char*, const char*> kWithoutHelp[] = {
    {"COVPropertySheet", "the base of the sheets above"},
    {"CReferenceDlg", "the base of the reference lists' dialogs above"},
    {"CContactDlg", "the base of the customer, dealer and grading-service dialogs above"},
    {"CNamedListDlg", "the base of the location and set dialogs above"},
    {"CProgressDlg", "a progress window: it takes no input while the work runs"},
    {"CCompactDlg", "the wait window of a compaction: it takes no input"},
    {"CPrintStatus", "the status box of a running print job"},
};

// Before each test the fixture sets the column models to their defaults, turns thumbnails off,
// loads the ID seeds and installs dialog help. Every address opened during the test lands in
// opened instead of a browser.
class DialogHelpTest : public FrameTest
{
protected:
    void SetUp() override
    {
        // Stops this setup at once if the base fixture's setup failed.
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        // Static, so the pointer handed to SetColumnModelFactory stays valid across tests. The
        // factory is only set while no column models exist yet.
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        // Brings the columns back to their defaults at the start of each test, whatever earlier
        // tests left in the shared models.
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        theApp().Settings().SetShowThumbnails(false);
        theApp().File().LoadIDSeeds();
        // Must run before any dialog is made, since every test relies on Help buttons and F1 being
        // routed to the guide.
        helpguide::InstallDialogHelp();
        // Every test reads pages from this folder, so an empty folder stops setup here.
        ASSERT_FALSE(helpguide::GuideFolder().isEmpty()) << "the build puts the guide beside the program";
    }
    void TearDown() override
    {
        // Sets an empty help opener back before deferred deletes run and the base fixture tears
        // down.
        SetHelpOpener({});
        // Deletes the objects queued with deleteLater now, while the application and the base
        // fixture are still up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameTest::TearDown();
    }

    // Every address opened, in order. Tests clear it before each action and then count exactly
    // what that action added.
    QList<QUrl> opened;
    // Declared after opened, so it is built after the list it appends to and destroyed before it.
    // Returning true reports each open as done.
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
};

// Returns the first visible push button whose text, with its mnemonic ampersands removed, is Help;
// for example, "&Help" becomes "Help". Hidden buttons are skipped, and the result is null when
// none matches.
QPushButton* HelpButton(const QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(u'&') == QStringLiteral("Help"))
            return button;
    }
    return nullptr;
}

// Returns the whole file decoded as UTF-8, or an empty string when it can't be opened, so a
// missing file reads as an empty page.
QString ReadPage(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A plain text search for id="anchor": anchor "adding" matches id="adding" in any tag, without
// parsing the HTML.
bool HasSection(const QString& html, const QString& anchor)
{
    return html.contains(QStringLiteral("id=\"%1\"").arg(anchor));
}

// The page and section a help address leads to. A section travels in a
// small page of the program's cache that moves the browser on to it: a
// desktop opener that drops an address's #fragment cannot lose it.
QUrl Destination(const QUrl& opened)
{
    // Every help address must point to a file on disk.
    EXPECT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.fragment().isEmpty()) << "a fragment is lost by xdg-open";
    const QString path = opened.toLocalFile();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An address outside the program's cache is the guide page itself and is returned unchanged.
    if (!path.startsWith(cache))
        return opened;
    // The jump page's refresh tag; its captured group is the address the browser is sent on to.
    static const QRegularExpression refresh(
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=([^\"]+)\">"));
    const QRegularExpressionMatch m = refresh.match(ReadPage(path));
    EXPECT_TRUE(m.hasMatch()) << path.toStdString();
    QString target = m.captured(1);
    // The target sits inside an HTML attribute, so &amp; is turned back into & before the URL is
    // built.
    target.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // In strict mode an invalid target gives an invalid URL, which then fails the local-file check
    // in ExpectSection.
    const QUrl url(target, QUrl::StrictMode);
    // The page also moves on by script and offers the link.
    EXPECT_TRUE(ReadPage(path).contains(QStringLiteral("location.replace(\"%1\")").arg(target)));
    return url;
}

// Resolves the address through Destination. It then checks the file name, the fragment, that the
// file sits directly in the guide folder (both paths cleaned before comparing), that the file
// exists, and that the page holds the anchor's id.
void ExpectSection(const QUrl& opened, const QDir& guide, const QString& page, const QString& anchor)
{
    const QUrl url = Destination(opened);
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    const QFileInfo file(url.toLocalFile());
    EXPECT_EQ(file.fileName(), page);
    EXPECT_EQ(url.fragment(), anchor);
    EXPECT_EQ(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(guide.absolutePath()));
    EXPECT_TRUE(file.isFile());
    EXPECT_TRUE(HasSection(ReadPage(file.absoluteFilePath()), anchor));
}

} // namespace

TEST_F(DialogHelpTest, HelpButtonAndF1OpenTheDialogsSectionOfTheGuide)
{
    const QDir guide(helpguide::GuideFolder());
    // Each case builds its own dialog, which is destroyed at the end of the iteration.
    for (const HelpCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        dialog->activateWindow();
        // Clicks and keys reach the dialog only once it is the active window, so the test waits
        // for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        // Cleared before both actions, so the count below covers only this dialog's button and F1.
        opened.clear();
        QPushButton* help = HelpButton(*dialog);
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        // F1 on the dialog's own buttons, outside any page.
        help->setFocus();
        QTest::keyClick(help, Qt::Key_F1);
        // Exactly two addresses: an action that opens no page, or one that opens two, changes the
        // count and fails.
        ASSERT_EQ(opened.size(), 2) << "one page for the button, one for F1";
        for (const QUrl& url : opened)
            ExpectSection(url, guide, QString::fromLatin1(c.page), QString::fromLatin1(c.anchor));
        dialog->hide();
    }
}

// F1 inside a page of the note sheet opens that page's section of the guide.
TEST_F(DialogHelpTest, F1OnAPageOfTheNoteSheetOpensThatPagesSection)
{
    const QDir guide(helpguide::GuideFolder());
    // Runs the whole walk over the sheet's pages twice, once while adding and once while editing.
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "editing" : "adding");
        std::unique_ptr<QDialog> dialog = NoteSheet(edit);
        ASSERT_NE(dialog, nullptr);
        // NoteSheet hands the sheet back as a QDialog, and the cast relies on it being a
        // CCoinFormSheet.
        auto* sheet = static_cast<CCoinFormSheet*>(dialog.get());
        sheet->show();
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QTabBar* tabs = sheet->GetTabWidget()->tabBar();
        // The tab count must match the table, so that kNoteSheetPages[index] names the section of
        // tab index.
        ASSERT_EQ(tabs->count(), int(std::size(kNoteSheetPages)));
        for (int index = 0; index < tabs->count(); ++index) {
            const QString anchor = QString::fromLatin1(kNoteSheetPages[index].second);
            SCOPED_TRACE(anchor.toStdString());
            // Clicks the centre of the tab's rectangle, as a user does, rather than setting the
            // index.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
            ASSERT_EQ(sheet->GetActiveIndex(), index);
            QWidget* page = sheet->GetTabWidget()->widget(index);
            QWidget* control = nullptr;
            // Takes the first child, in findChildren order, that is visible, enabled and able to
            // take focus.
            for (QWidget* child : page->findChildren<QWidget*>()) {
                if (child->isVisible() && child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
                    control = child;
                    break;
                }
            }
            ASSERT_NE(control, nullptr);
            control->setFocus();
            // F1 is sent to the focus widget, so the focus must be inside this page or the wrong
            // section would be tested.
            ASSERT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
            opened.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            ASSERT_EQ(opened.size(), 1);
            ExpectSection(opened.first(), guide, QStringLiteral("note-sheet.html"), anchor);
        }
        // The sheet's Help button keeps opening adding or editing.
        opened.clear();
        // Clicked after the last tab, the attachments page, is active. The Help button must still
        // open adding or editing, not that page's section.
        QTest::mouseClick(HelpButton(*sheet), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 1);
        ExpectSection(opened.first(), guide, QStringLiteral("note-sheet.html"),
                      edit ? QStringLiteral("editing") : QStringLiteral("adding"));
        sheet->hide();
    }
}

TEST_F(DialogHelpTest, EveryContextHasASectionOfTheGuideAndADialogAbove)
{
    const QDir guide(helpguide::GuideFolder());
    // Context values are stored as integers and gathered from every table in this file.
    QSet<quint32> covered;
    for (const HelpCase& c : kCases)
        covered.insert(quint32(c.context));
    for (const auto& [context, anchor] : kNoteSheetPages)
        covered.insert(quint32(context));
    for (const WalkCase& c : kWalk) {
        if (c.context)
            covered.insert(quint32(*c.context));
    }
    for (const ChooserCase& c : kChoosers)
        covered.insert(quint32(c.context));
    // No table carries ReportDesigner, so it is counted as covered here.
    covered.insert(quint32(HelpContext::ReportDesigner));
    // Walks every value between HelpContextsBegin and HelpContextsEnd, so a context added later is
    // checked too.
    for (const HelpContext* it = HelpContextsBegin(); it != HelpContextsEnd(); ++it) {
        const QString page = helpguide::ContextPage(*it);
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(covered.contains(quint32(*it))) << "a context without a dialog in the table";
        // ContextPage gives a page and a section joined by '#', such as note-sheet.html#adding.
        ASSERT_TRUE(page.contains(u'#')) << "each context opens a section of its page";
        // The text before the first '#' is the file inside the guide folder, and everything after
        // it is the section.
        const QString path = guide.filePath(page.section(u'#', 0, 0));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(HasSection(ReadPage(path), page.section(u'#', 1)));
    }
}

TEST_F(DialogHelpTest, EveryGuidePageIsInTheContentsAndItsPicturesAreInstalled)
{
    const QDir guide(helpguide::GuideFolder());
    // index.html is the guide's table of contents.
    const QString contents = ReadPage(guide.filePath(QStringLiteral("index.html")));
    ASSERT_FALSE(contents.isEmpty());
    // Captures the value of an img tag's src attribute.
    static const QRegularExpression source(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    int pictures = 0;
    for (const QString& name : guide.entryList({QStringLiteral("*.html")})) {
        SCOPED_TRACE(name.toStdString());
        // The contents page is not required to link to itself.
        if (name != QStringLiteral("index.html")) {
            // Requires an exact href="name", so a link that adds a folder or a fragment does not
            // count.
            EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(name)));
        }
        const QString html = ReadPage(guide.filePath(name));
        // The count rises in the loop's step, so it ends as the number of pictures across all
        // pages.
        for (auto it = source.globalMatch(html); it.hasNext(); ++pictures) {
            const QString picture = it.next().captured(1);
            // Each picture's path is taken relative to the guide folder.
            EXPECT_TRUE(QFileInfo(guide.filePath(picture)).isFile()) << picture.toStdString();
        }
    }
    EXPECT_GT(pictures, 0) << "the guide shows the program's windows";
}

namespace {

// F1 in the dialog as a person presses it: in the control that has the focus
// once the dialog is the active window.
void PressF1In(QDialog& dialog)
{
    // Activates the dialog and waits until it is the application's active window; a timeout fails
    // the caller's assertion.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    QWidget* focus = QApplication::focusWidget();
    // When no focus widget lies inside the dialog, the key goes to the dialog itself.
    QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, Qt::Key_F1);
}

// The dialog classes declared in the program's sources, each with the file
// that declares it, and the files that build a plain QDialog of their own.
QMap<QString, QString> DialogsInTheSources()
{
    // Matches a class with a base list up to its brace. For "class CFoo : public CBar, private Baz
    // {" it captures CFoo and the text of both bases. Forward declarations end in ';' and are not
    // matched.
    static const QRegularExpression declaration(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    // Drops the access word and any namespace qualifiers, so "public rpt::CBase" yields CBase.
    static const QRegularExpression base(
        QStringLiteral("(?:public|protected|private)?\\s*(?:\\w+::)*(\\w+)"));
    // A file that makes a plain QDialog, as a variable, with new, or through make_unique, is
    // listed under its own key.
    static const QRegularExpression plain(
        QStringLiteral("\\bQDialog\\s+\\w+\\s*[({]|new\\s+QDialog\\b|make_unique<QDialog>"));
    const QDir root(testsupport::SourceDir());
    QMap<QString, QStringList> bases;
    // Keyed by class name, so when a name is declared in two files the last one read wins.
    QMap<QString, QString> files;
    QMap<QString, QString> dialogs;
    for (const char* folder :
         {"app", "catalog", "collection", "data", "images", "notes", "platform", "reports"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString text = ReadPage(path);
            const QString file = root.relativeFilePath(path);
            for (auto m = declaration.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch found = m.next();
                QStringList names;
                for (const QString& part : found.captured(2).split(u',')) {
                    const QRegularExpressionMatch b = base.match(part.trimmed());
                    if (b.hasMatch())
                        names << b.captured(1);
                }
                bases[found.captured(1)] = names;
                files[found.captured(1)] = file;
            }
            if (plain.match(text).hasMatch())
                dialogs.insert(QStringLiteral("QDialog in %1").arg(file), file);
        }
    }
    // Base names that end the search as dialogs.
    const QSet<QString> qtDialogs = {QStringLiteral("QDialog"),         QStringLiteral("QFileDialog"),
                                     QStringLiteral("QMessageBox"),     QStringLiteral("QInputDialog"),
                                     QStringLiteral("QProgressDialog"), QStringLiteral("QWizard")};
    // Follows the base lists upward until one reaches a Qt dialog. Depth 16 bounds the search when
    // names refer to one another in a cycle.
    std::function<bool(const QString&, int)> isDialog = [&](const QString& name, int depth) {
        if (qtDialogs.contains(name))
            return true;
        if (depth > 16 || !bases.contains(name))
            return false;
        for (const QString& b : bases.value(name)) {
            if (isDialog(b, depth + 1))
                return true;
        }
        return false;
    };
    // Every declared class whose chain reaches a Qt dialog is listed, abstract bases included.
    // That is why kWithoutHelp names those bases.
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (isDialog(it.key(), 0))
            dialogs.insert(it.key(), files.value(it.key()));
    }
    return dialogs;
}

} // namespace

TEST_F(DialogHelpTest, F1InEveryDialogOpensItsSectionOfTheGuide)
{
    // The command cases need the main window, and the collection kMine listed in it.
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ListCollection(kMine);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    const QDir guide(helpguide::GuideFolder());
    // Prompts through the prompt service are scripted here. Any prompt that goes wrong adds a test
    // failure and does not stop the run.
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
    for (const WalkCase& c : kWalk) {
        SCOPED_TRACE(c.name);
        opened.clear();
        if (c.make) {
            std::unique_ptr<QDialog> dialog = c.make();
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            ASSERT_NO_FATAL_FAILURE(PressF1In(*dialog));
            dialog->hide();
        } else {
            // The command opens its dialog modally, perhaps after work under
            // a progress window of its own (Totals): F1 once the command's
            // dialog is up, then Escape. The poll ends with this scope.
            bool pressed = false;
            // The command opens its dialog in its own modal loop, and this timer fires inside that
            // loop.
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // Skips progress windows, as Totals works under one before its dialog appears.
                if (!dialog || dialog->inherits("CProgressDlg"))
                    return;
                // Stopped first, so the timer does not fire again while F1 is being handled.
                poll.stop();
                PressF1In(*dialog);
                pressed = true;
                // Rejecting the dialog ends the modal loop, so OnCommand returns.
                dialog->reject();
            });
            poll.start();
            // Brings the commands' enabled state up to date before it is checked.
            frame->UpdateCommandUI();
            ASSERT_TRUE(frame->IsCommandEnabled(c.command));
            frame->OnCommand(c.command);
            // False means the command returned without any modal dialog the poll could see.
            ASSERT_TRUE(pressed);
        }
        ASSERT_EQ(opened.size(), 1) << "F1 opens one page";
        ExpectSection(opened.first(), guide, QString::fromLatin1(c.page), QString::fromLatin1(c.anchor));
    }
    EXPECT_TRUE(prompts.Satisfied());
}

// F1 in every file chooser and prompt the program opens: the real dialog
// of the prompt service, F1 pressed in it as a person presses it.
TEST_F(DialogHelpTest, F1InEveryChooserOpensItsSectionOfTheGuide)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // The application's commands (File > Open ...) on the window.
    CAppCommands commands(theApp());
    commands.Attach(*frame);
    ListCollection(kMine);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    const QDir guide(helpguide::GuideFolder());
    GuiPromptService gui;
    for (const ChooserCase& c : kChoosers) {
        SCOPED_TRACE(c.name);
        // The real prompt service is in place for one case and is restored when the case's scope
        // ends.
        ScopedPromptService real(gui);
        opened.clear();
        bool pressed = false;
        QStringList passed;
        // Restarted each time a new dialog is passed on, and read when that dialog is met again.
        QElapsedTimer sincePassed;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A dialog that is not visible yet is left for a later tick.
            if (!dialog || dialog->inherits("CProgressDlg") || !dialog->isVisible())
                return;
            const bool prompt = qobject_cast<QFileDialog*>(dialog) != nullptr ||
                                qobject_cast<QInputDialog*>(dialog) != nullptr;
            // A chooser without a title of its own keeps the dialog's.
            if (prompt && (*c.title == 0 || dialog->windowTitle() == QLatin1String(c.title))) {
                poll.stop();
                PressF1In(*dialog);
                pressed = true;
                dialog->reject();
                return;
            }
            // Once per dialog on the way; one that stays up long after it was
            // passed on fails the case instead of holding it.
            if (passed.contains(dialog->windowTitle() + QString::number(quintptr(dialog)))) {
                // A dialog still up 20000 ms after it was passed on is rejected, so the command
                // can return.
                if (sincePassed.elapsed() > 20000) {
                    ADD_FAILURE() << "the dialog stayed up: " << dialog->windowTitle().toStdString();
                    dialog->reject();
                }
                return;
            }
            passed << dialog->windowTitle() + QString::number(quintptr(dialog));
            sincePassed.start();
            if (c.passOn) {
                c.passOn(*dialog);
            } else {
                ADD_FAILURE() << "unexpected dialog " << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        poll.start();
        // Returns once the chooser is rejected or the dialogs on the way are closed. The poll is
        // stopped right after, so it cannot act on a later case.
        c.open(*frame);
        poll.stop();
        EXPECT_TRUE(pressed) << "the chooser was not opened";
        EXPECT_EQ(opened.size(), 1) << "F1 opens one page";
        // Guarded, so an empty list is never indexed once the count expectation has already
        // failed.
        if (opened.size() == 1)
            ExpectSection(opened.first(), guide, QString::fromLatin1(c.page), QString::fromLatin1(c.anchor));
    }
    // The window goes before the commands it calls.
    frame.reset();
}

// F1 anywhere in the report designer's window, and in its Save As chooser.
TEST_F(DialogHelpTest, F1InTheReportDesignerOpensItsPages)
{
    const QDir guide(helpguide::GuideFolder());
    // A new list project named Test, with no file path and empty declarations.
    rpt::CDesignerWindow window(
        std::make_unique<rpt::CDesignerDocument>(
            rpt::CDesignerDocument::NewProject(rpt::ProjectKind::List, QStringLiteral("Test")), QString(),
            rpt::CReportDeclarations()),
        rpt::DesignerOptions());
    window.resize(1000, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    opened.clear();
    QWidget* focus = QApplication::focusWidget();
    // F1 goes to the focus widget when it is inside the window, and otherwise to the window
    // itself.
    QTest::keyClick(focus && window.isAncestorOf(focus) ? focus : &window, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1) << "F1 in the window opens one page";
    ExpectSection(opened.first(), guide, QStringLiteral("report-designer.html"), QStringLiteral("working"));

    GuiPromptService gui;
    ScopedPromptService real(gui);
    opened.clear();
    bool pressed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        PressF1In(*dialog);
        pressed = true;
        dialog->reject();
    });
    poll.start();
    // Returns false because the poll rejects the Save As chooser.
    EXPECT_FALSE(window.SaveAs());
    poll.stop();
    ASSERT_TRUE(pressed);
    ASSERT_EQ(opened.size(), 1) << "F1 in the Save As chooser opens one page";
    ExpectSection(opened.first(), guide, QStringLiteral("report-designer.html"), QStringLiteral("working"));
    window.hide();
}

// A dialog class added to the program without help fails here until it is
// walked above (or named with its reason among those without help).
TEST_F(DialogHelpTest, EveryDialogOfTheProgramIsWalked)
{
    const QMap<QString, QString> dialogs = DialogsInTheSources();
    // More than 30 dialogs found shows the source folder was read at all.
    ASSERT_GT(dialogs.size(), 30) << "the sources were read";
    QStringList walked;
    for (const HelpCase& c : kCases)
        walked << QString::fromLatin1(c.dialogClass);
    for (const WalkCase& c : kWalk)
        walked << QString::fromLatin1(c.dialogClass);
    QStringList without;
    for (const auto& [name, reason] : kWithoutHelp)
        without << QString::fromLatin1(name);
    for (auto it = dialogs.cbegin(); it != dialogs.cend(); ++it) {
        // Each dialog class found must be walked or listed with its reason.
        EXPECT_TRUE(walked.contains(it.key()) || without.contains(it.key()))
            << it.key().toStdString() << " (" << it.value().toStdString() << ") is opened by the program and "
            << "not walked";
    }
    // The reverse check: every name in the tables must be a dialog found in the sources.
    for (const QString& name : walked + without)
        EXPECT_TRUE(dialogs.contains(name)) << name.toStdString() << " is no dialog of the program";
    // Several cases share a class, such as CCoinFormSheet and CCollectionnameDlg, so duplicates
    // are removed before recording.
    walked.removeDuplicates();
    walked.sort();
    // Stores the sorted list of walked classes as a property of this test in gtest's output.
    RecordProperty("walked", walked.join(QStringLiteral(", ")).toStdString());
}

} // namespace frametest
