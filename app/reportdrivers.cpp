// The skeleton every report command shares, driven by a table of the
// differences between the drivers.

#include "app/reportdrivers.h"

#include "app/reportfields.h"
#include "app/reporttables.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/coincollobject.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "platform/ui/prompt.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"
#include "res/strings.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace {

const QString kCaption = QStringLiteral("Marrowdale");
const QString kTitleVariable = QStringLiteral("Marrowdale_Report_Title");
// Shown when the report's fields do not fit the rows or the node selected.
const QString kNotCompatible = QStringLiteral("This report is not compatible with the selected Marrowdale "
                                              "object.\r\n\r\nPossible cause:  You have selected "
                                              "a report built using Value or Database data, instead of "
                                              "Marrowdale collection data.  Marrowdale collection "
                                              "reports usually begin with the prefix 'Notes'.");

// A line that does not fit on a fresh page would ask for pages forever.
constexpr int kMaxPageRetries = 3;

// Every warning carries the program's name as its caption.
void Warn(const QString& text)
{
    MessageBox(text, kCaption, MB_OK | MB_ICONWARNING);
}

// How Run builds the title handed to StartPrinting; the variants differ in which text stands in
// when no node is given.
enum class TitleKind { NodeOrAllNotes, CaptionOrAllNotes, Caption, CaptionSelected, CaptionOrAllAssets };
// Picks the branch of RunData that feeds rows to the started job.
enum class DataKind {
    Tables,
    TablesSorted,
    SelectedRows,
    SelectionByUse,
    SelectedCards,
    NodeCards,
    ListCtrlItems,
    VarietyRows
};

// Sets 24 bits per pixel for each of the listed export formats.
void SetPictureExports(rpt::CReportJob& job)
{
    for (const char* format : {"HTML", "XLS", "PICTURE_JPEG", "PICTURE_BMP", "PICTURE_EMF", "PICTURE_TIFF",
                               "PICTURE_MULTITIFF", "PDF"})
        job.SetExportOption(QLatin1String(format), QStringLiteral("Picture.BitsPerPixel"),
                            QStringLiteral("24"));
}

// The option is set with no format name, unlike the per-format picture options.
void SetMailExport(rpt::CReportJob& job)
{
    job.SetExportOption(QString(), QStringLiteral("Export.SendAsMailAvailable"), QStringLiteral("0"));
}

// The options of a list report printed over the declared tables; option 51
// is cleared only where the report names its project itself.
void SetTableReportOptions(rpt::CReportJob& job, const QString& path, bool bNamedProject)
{
    job.SetOption(100, 1);
    if (bNamedProject)
        job.SetOption(51, 0);
    job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
    job.SetOption(0, 1);
    job.SetTextOption(rpt::kTextDocumentTitle, QStringLiteral("Marrowdale Report"));
    job.SetTextOption(rpt::kTextProjectFile, path);
    job.SetOption(99, 1);
    job.SetOption(20, 1);
    job.SetOption(22, 1);
    SetMailExport(job);
    SetPictureExports(job);
}

// The options of the list-control and variety-list reports.
void SetListControlOptions(rpt::CReportJob& job)
{
    for (int option : {100, 32, 118, 117})
        job.SetOption(option, 1);
    job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
    for (int option : {0, 20, 22})
        job.SetOption(option, 1);
}

// A missing node counts as a catalog node; otherwise the node must be of one of the three named
// classes.
bool IsCatalogNode(const CCoinCollObject* pNode)
{
    return !pNode || pNode->IsKindOfClassName("CType") || pNode->IsKindOfClassName("CDenomination") ||
           pNode->IsKindOfClassName("CCountry");
}

} // namespace

// The settings one driver passes to Run, built as a positional aggregate, so each static spec
// lists its values in this field order.
struct CReportDrivers::Spec
{
    // The report type Run is called with; PrintCardsOrLabelsUsing overrides it per call.
    int type;
    bool choose;    // the project comes from the selection dialog
    bool mustExist; // a fixed project is checked before the job opens
    // Passed unchanged to StartPrinting as its box style.
    int boxStyle;
    TitleKind title;
    bool reportError; // start-printing failures through ShowReportError
    bool cards;       // card and label variables instead of the list data
    DataKind data;
    // Called once the job opens, with the project path, before the host's OnJobReady hook.
    std::function<void(rpt::CReportJob&, const QString& path)> options;
    // Index and value pairs given to SetPrintOption after printing starts and before the options
    // dialog.
    QList<std::pair<int, int>> printOptions;
};

// Keeps a reference to the host, so the host must outlive the drivers.
CReportDrivers::CReportDrivers(IReportHost& host) : m_host(host) {}

CReportDrivers::~CReportDrivers() = default;

CReportTables& CReportDrivers::Tables()
{
    // The database is opened anew after a restore or a compaction: the sets
    // follow it.
    CDaoDatabase* pDatabase = theApp().GetDatabase();
    // A new CReportTables is made on the first call and whenever the application's database object
    // changes; the old sets are destroyed then, so a reference from an earlier call must not be
    // kept past the next call.
    if (!m_tables || m_pTablesDatabase != pDatabase) {
        m_tables = std::make_unique<CReportTables>(pDatabase);
        m_pTablesDatabase = pDatabase;
    }
    return *m_tables;
}

// ---- report data

void CReportDrivers::SetReportDateRange(const COleDateTime& start, const COleDateTime& end)
{
    // Kept until changed; DeclareReportData reads it on every later run.
    m_ReportStartDate = start;
    m_ReportEndDate = end;
}

void CReportDrivers::DeclareReportData(rpt::CReportJob& job)
{
    rpt::ReportDataContext context;
    // A null date is declared as empty text instead of a formatted date.
    context.startDate =
        m_ReportStartDate.GetStatus() == COleDateTime::null ? QString() : ReportDateText(m_ReportStartDate);
    context.endDate =
        m_ReportEndDate.GetStatus() == COleDateTime::null ? QString() : ReportDateText(m_ReportEndDate);
    context.notCheckedPath = CCollectApp::GetCheckBitmapPath(false);
    rpt::DeclareReportData(job, context);
}

// Card data takes no date range.
void CReportDrivers::DeclareCardData(rpt::CReportJob& job)
{
    rpt::DeclareCardData(job);
}

// Joins the host's reports folder and the file name with one slash, so "/home/me/Reports" and
// "a.lst" give "/home/me/Reports/a.lst"; a chooser passes a pattern such as "*.lst" here.
QString CReportDrivers::GetReportPath(const QString& fileName)
{
    QString folder = m_host.ReportsFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

QString CReportDrivers::ReportErrorText(int code)
{
    // Maps the engine's negative codes to user texts; any other code, say -7, gives "Error
    // Printing Report: Error -7".
    switch (code) {
    case -102:
        return QStringLiteral("Reporting Error: Not enough free memory");
    case -99:
        return QStringLiteral("The user aborted the print");
    case -53:
        return QStringLiteral("A required drawing file could not be found");
    case -46:
        return QStringLiteral("A temporary file could not be created");
    case -32:
        return QStringLiteral(
            "Report Error: Field functions were used although the project is not a list project.");
    case -24:
        return QStringLiteral("Project file has the wrong format or is defective");
    case -23:
        return QStringLiteral(
            "One of the expresssions used has an error.\r\nMost frequent cause: The fieldname of one of the "
            "fields "
            "used in this report has been changed.\r\n\r\nFor example, if you have changed the fieldname for "
            "a "
            "Location to 'Office', all instances of Asset.Location in the report must be changed to "
            "Asset.Office.\r\n\r\nPlease edit this report to view the errors and then change the invalid "
            "fieldnames to the current name");
    case -19:
        return QStringLiteral("An expression in LlExprEvaluate() could not be interpreted");
    case -15:
        return QStringLiteral("An error occurred during print.  No Printer Available.");
    case -13:
        return QStringLiteral(
            "An error occurred during print.  (e.g. no access rights on the destination path, "
            "export file already exists and is write protected...)");
    case -12:
        return QStringLiteral("An error occurred during print.  Most frequent cause: print spooler is full");
    default:
        return QStringLiteral("Error Printing Report: Error ") + QString::number(code);
    }
}

void CReportDrivers::ShowReportError(int code, const QString& path)
{
    // The project path follows the text after a blank line.
    MessageBox(ReportErrorText(code) + QStringLiteral("\r\n\r\n") + path,
               QStringLiteral("Marrowdale Report Error "), MB_OK | MB_ICONWARNING);
}

// ---- the skeleton

void CReportDrivers::Run(const Spec& spec, const QString& projectName, CCoinCollObject* pNode,
                         IReportRows* pRows, int type, IReportItems* pItems)
{
    // Indexed by the report type, which must stay within 0 to 3; a chooser starts from the reports
    // folder with the type's pattern as its path.
    static const char* const kPatterns[] = {"", "*.lbl", "*.lst", "*.crd"};
    QString path = GetReportPath(spec.choose ? QLatin1String(kPatterns[type]) : projectName);
    // Only a fixed project is checked, and only when the spec asks; nothing has been opened yet,
    // so returning is enough.
    if (spec.mustExist && !QFileInfo::exists(path)) {
        AfxMessageBox(QStringLiteral("ERROR: ") + path + QStringLiteral(" Does Not Exist"));
        return;
    }

    rpt::CReportJob job;
    const int opened = job.OpenJob(-1);
    // Only these two open results stop the run; any other result goes on to set the options.
    if (opened == rpt::kJobCannotInit || opened == rpt::kJobLanguageFile) {
        MessageBox(
            opened == rpt::kJobCannotInit
                ? QStringLiteral("Job can't be initialized!")
                : QStringLiteral("Language file not found!\nEnsure that *.lng files can be found in your LuL "
                                 "DLL directory."),
            kCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // The spec's options come first so the host's hook sees a job already set up.
    spec.options(job, path);
    m_host.OnJobReady(job);

    if (spec.choose) {
        const int chosen = job.SelectProjectDialog(m_host.ReportParent(), QString(), type, path);
        // A negative answer ends the run, silently when the user aborted.
        if (chosen < 0) {
            if (chosen != rpt::kJobUserAbort)
                Warn(QStringLiteral("Error While Printing"));
            // The job is closed here since the run ends before printing began.
            job.CloseJob();
            return;
        }
    }

    // Card reports declare the card and label variables; the others declare the list data with the
    // date range.
    if (spec.cards)
        DeclareCardData(job);
    else
        DeclareReportData(job);

    QString title;
    const QString caption = m_host.CaptionBarText();
    // NodeOrAllNotes gives the node's caption, or "All Notes " with no node, while
    // CaptionOrAllNotes uses the caption bar's text in place of the node's caption.
    switch (spec.title) {
    case TitleKind::NodeOrAllNotes:
        title = pNode ? pNode->GetCaption() : QStringLiteral("All Notes ");
        break;
    case TitleKind::CaptionOrAllNotes:
        title = pNode ? caption : QStringLiteral("All Notes ");
        break;
    case TitleKind::Caption:
        title = caption;
        break;
    case TitleKind::CaptionSelected:
        title = caption + QStringLiteral(" [Selected Items]");
        break;
    case TitleKind::CaptionOrAllAssets:
        title = pNode ? caption : QStringLiteral("All Assets ");
        break;
    }

    const int started = job.StartPrinting(type, path, 0x800, spec.boxStyle, m_host.ReportParent(), title);
    // A spec with reportError shows the code's text and the path; the others show a generic
    // warning plus the engine's last error text when it has one.
    if (started < 0) {
        // The engine's own text names the fault (formula position, file);
        // the codes' texts say what it means for the user.
        if (spec.reportError)
            ShowReportError(started, path);
        else
            Warn(QStringLiteral("Error While Printing") +
                 (job.LastErrorText().isEmpty() ? QString()
                                                : QStringLiteral("\r\n\r\n") + job.LastErrorText()));
        job.CloseJob();
        return;
    }

    const QString sortText = spec.cards ? QString() : job.GetChosenSortOrder();
    // The spec's print options are set before the dialog opens.
    for (const auto& [index, value] : spec.printOptions)
        job.SetPrintOption(index, value);
    // A cancelled options dialog ends printing and closes the job without printing rows.
    if (job.PrintOptionsDialog(m_host.ReportParent(), QStringLiteral("Select printing options")) < 0) {
        job.EndPrinting(0);
        job.CloseJob();
        return;
    }
    // Read after the dialog, where the user picks the target; only the preview target opens the
    // viewer below.
    const QString target = job.GetTextOption(rpt::kTextExportTarget);

    bool handled = true;
    // The sort order the user chose takes no part in the loops' rows: they
    // come in the order of the folder or the list.
    Q_UNUSED(sortText);
    if (RunData(spec, job, pNode, pRows, pItems, handled) == LoopEnd::Aborted)
        return;
    job.EndPrinting(0);
    // handled is false when the rows did not fit the selected node, and no preview is shown then;
    // preview files are deleted once the viewer returns.
    if (handled && target == QLatin1String(rpt::kTargetPreview)) {
        job.ShowPreview(path, QString(), m_host.ReportParent());
        job.DeletePreviewFiles(path, QString());
    }
    job.CloseJob();
}

// Returns the loop's end state; handled is cleared only by the selection branch when the node is
// not a catalog node.
LoopEnd CReportDrivers::RunData(const Spec& spec, rpt::CReportJob& job, CCoinCollObject* pNode,
                                IReportRows* pRows, IReportItems* pItems, bool& handled)
{
    // The default row definer: rows that are not notes sets define nothing.
    const RowDefiner notes = [](IReportDefiner& out, CDisplayRecord& set) {
        if (auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set))
            DefineNoteValues(out, *pNotes);
    };
    switch (spec.data) {
    case DataKind::Tables:
    case DataKind::TablesSorted: {
        // The title variable gets the node's caption or "All Notes ", then Print is tried again
        // while the page is full, at most four calls in all.
        job.DefineVariable(kTitleVariable, pNode ? pNode->GetCaption() : QStringLiteral("All Notes "));
        int answer = job.Print();
        for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i)
            answer = job.Print();
        // Declared root tables print through PrintTables; without them PrintNodeNotes prints the
        // node's notes.
        if (job.RootTableCount() > 0) {
            PrintTables(job, pNode);
            return LoopEnd::Done;
        }
        return PrintNodeNotes(job, pNode);
    }
    case DataKind::SelectedRows:
        // true asks for the selected rows only.
        return PrintSelectedRows(job, *pRows, true, notes);
    case DataKind::SelectionByUse: {
        int noteCount = 0;
        int varietyCount = 0;
        int valueCount = 0;
        // The report's used fields decide the rows: any notes field prints the selected notes, no
        // notes, varieties or values field prints nothing, and variety or value fields need a
        // catalog node selected.
        rpt::CountUsedFields(job, &noteCount, &varietyCount, &valueCount);
        if (noteCount > 0)
            return PrintSelectedRows(job, *pRows, true, notes);
        if (varietyCount <= 0 && valueCount <= 0)
            return LoopEnd::Done;
        if (!IsCatalogNode(m_host.SelectedNode())) {
            AfxMessageBox(kNotCompatible);
            // Marked unhandled so Run shows no preview after the message.
            handled = false;
            return LoopEnd::Done;
        }
        // A variety list's rows are varieties sets; the value rows are read by
        // column name.
        // TODO: the value list's own record set, once the value tables land.
        const RowDefiner rowsOf = [varieties = varietyCount > 0](IReportDefiner& out, CDisplayRecord& set) {
            // A varieties count above zero wins and the rows are then varieties sets; otherwise
            // the value fields are read from any row set.
            if (!varieties)
                DefineValueFields(out, set);
            else if (auto* pVarieties = dynamic_cast<CVarietiesSet*>(&set))
                DefineVarietyFields(out, *pVarieties);
        };
        return PrintSelectedRows(job, *pRows, true, rowsOf);
    }
    // The card, list-control and variety branches hand the work to their own loops, dereferencing
    // the row or item source the driver passed.
    case DataKind::SelectedCards:
        return PrintSelectedCards(job, *pRows);
    case DataKind::NodeCards:
        return PrintNodeCards(job, pNode);
    case DataKind::ListCtrlItems:
        return PrintListCtrlRows(job, *pItems);
    case DataKind::VarietyRows:
        return PrintVarietyListRows(job, *pRows);
    }
    return LoopEnd::Done;
}

// ---- drivers

void CReportDrivers::RunReport(const QString& project, CCoinCollObject* pNode)
{
    // A fixed project that must exist, titled with the node's caption or "All Notes ".
    static const Spec spec{
        rpt::kTypeList,
        false,
        true,
        0,
        TitleKind::NodeOrAllNotes,
        false,
        false,
        DataKind::Tables,
        [](rpt::CReportJob& job, const QString& path) { SetTableReportOptions(job, path, true); },
        {{1, 1}}};
    Run(spec, project, pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintReportForObject(const QString& project, CCoinCollObject* pNode)
{
    // The same as RunReport but with DataKind::TablesSorted, which RunData handles exactly as
    // Tables.
    static const Spec spec{
        rpt::kTypeList,
        false,
        true,
        0,
        TitleKind::NodeOrAllNotes,
        false,
        false,
        DataKind::TablesSorted,
        [](rpt::CReportJob& job, const QString& path) { SetTableReportOptions(job, path, true); },
        {{1, 1}}};
    Run(spec, project, pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintReportUsing(CCoinCollObject* pNode)
{
    // The user picks the project, so its existence is not checked and option 51 is left alone.
    static const Spec spec{
        rpt::kTypeList,
        true,
        false,
        0,
        TitleKind::CaptionOrAllNotes,
        false,
        false,
        DataKind::Tables,
        [](rpt::CReportJob& job, const QString& path) { SetTableReportOptions(job, path, false); },
        {{1, 1}}};
    Run(spec, QString(), pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintListReport(const QString& project, IReportRows& rows)
{
    // Errors at the start of printing are explained through ShowReportError with the project path.
    static const Spec spec{rpt::kTypeList,
                           false,
                           false,
                           0,
                           TitleKind::Caption,
                           true,
                           false,
                           DataKind::SelectedRows,
                           [](rpt::CReportJob& job, const QString&) {
                               for (int option : {100, 43, 118, 117})
                                   job.SetOption(option, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               for (int option : {0, 20, 22})
                                   job.SetOption(option, 1);
                               job.SetOption(rpt::kOptPictureBits, 24);
                               SetMailExport(job);
                               SetPictureExports(job);
                           },
                           {{0, -32768}, {1, 1}}};
    Run(spec, project, nullptr, &rows, rpt::kTypeList);
}

void CReportDrivers::PrintSelectionReportUsing(IReportRows& rows)
{
    // The user picks the project, and its used fields decide which rows are printed.
    static const Spec spec{rpt::kTypeList,
                           true,
                           false,
                           0,
                           TitleKind::Caption,
                           false,
                           false,
                           DataKind::SelectionByUse,
                           [](rpt::CReportJob& job, const QString&) {
                               job.SetOption(100, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               job.SetOption(0, 1);
                               job.SetOption(20, 1);
                               SetMailExport(job);
                               job.SetOption(22, 1);
                               SetPictureExports(job);
                           },
                           {{0, -32768}, {1, 1}}};
    Run(spec, QString(), nullptr, &rows, rpt::kTypeList);
}

void CReportDrivers::PrintListCard(const QString& project, IReportRows& rows)
{
    // Prints the selected rows as cards from a fixed project, not checked for existence.
    static const Spec spec{rpt::kTypeCard,
                           false,
                           false,
                           0,
                           TitleKind::Caption,
                           true,
                           true,
                           DataKind::SelectedCards,
                           [](rpt::CReportJob& job, const QString&) {
                               for (int option : {100, 43, 118, 117})
                                   job.SetOption(option, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               job.SetOption(0, 1);
                               job.SetOption(22, 1);
                               SetPictureExports(job);
                               job.SetOption(rpt::kOptPictureBits, 24);
                           },
                           {{0, -32768}, {1, 1}, {2, 0}}};
    Run(spec, project, nullptr, &rows, rpt::kTypeCard);
}

void CReportDrivers::PrintCardForObject(const QString& project, CCoinCollObject* pNode)
{
    // Prints the node's cards from a project that must exist; without a node the title is "All
    // Assets ".
    static const Spec spec{rpt::kTypeCard,
                           false,
                           true,
                           1,
                           TitleKind::CaptionOrAllAssets,
                           true,
                           true,
                           DataKind::NodeCards,
                           [](rpt::CReportJob& job, const QString&) {
                               for (int option : {100, 118, 117})
                                   job.SetOption(option, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               for (int option : {0, 22, 9})
                                   job.SetOption(option, 1);
                           },
                           {{0, -32768}, {1, 1}, {2, 0}}};
    Run(spec, project, pNode, nullptr, rpt::kTypeCard);
}

void CReportDrivers::PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type)
{
    // Without a node the host's selected one is used; with neither nothing happens.
    if (!pNode)
        pNode = m_host.SelectedNode();
    if (!pNode)
        return;
    static const Spec spec{rpt::kTypeLabel,
                           true,
                           false,
                           1,
                           TitleKind::Caption,
                           false,
                           true,
                           DataKind::NodeCards,
                           [](rpt::CReportJob& job, const QString&) {
                               job.SetOption(100, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               SetPictureExports(job);
                           },
                           {{0, -32768}, {1, 1}, {2, 0}}};
    // The shared static spec is copied so each call can set its own type: card stays card, any
    // other type becomes label, and the same type goes to Run.
    Spec typed = spec;
    typed.type = type == rpt::kTypeCard ? rpt::kTypeCard : rpt::kTypeLabel;
    Run(typed, QString(), pNode, nullptr, typed.type);
}

void CReportDrivers::PrintSelectionLabelsUsing(IReportRows& rows)
{
    // Prints the selected rows as labels from a project the user picks.
    static const Spec spec{rpt::kTypeLabel,
                           true,
                           false,
                           0,
                           TitleKind::Caption,
                           false,
                           true,
                           DataKind::SelectedCards,
                           [](rpt::CReportJob& job, const QString&) {
                               SetPictureExports(job);
                               job.SetOption(100, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               job.SetOption(0, 1);
                               job.SetOption(22, 1);
                           },
                           {{0, -32768}, {1, 1}, {2, 0}}};
    Run(spec, QString(), nullptr, &rows, rpt::kTypeLabel);
}

void CReportDrivers::PrintSelectionCardsUsing(IReportRows& rows)
{
    // The same as the labels driver but with the card type and its pattern.
    static const Spec spec{rpt::kTypeCard,
                           true,
                           false,
                           0,
                           TitleKind::Caption,
                           false,
                           true,
                           DataKind::SelectedCards,
                           [](rpt::CReportJob& job, const QString&) {
                               job.SetOption(100, 1);
                               job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
                               job.SetOption(0, 1);
                               job.SetOption(22, 1);
                               SetPictureExports(job);
                           },
                           {{0, -32768}, {1, 1}, {2, 0}}};
    Run(spec, QString(), nullptr, &rows, rpt::kTypeCard);
}

// Returns the negative start code when printing cannot start, kJobUserAbort on a cancelled dialog
// or aborted loop, and 0 otherwise, including when the rows don't fit.
int CReportDrivers::PrintDynamicReport(rpt::CReportJob& job, IReportRows* pRows, bool selectedOnly,
                                       const QString& sortText)
{
    // The job is the dialog's: it stays open on every way out but an abort.
    job.SetOption(100, 1);
    job.SetOption(32, 1);
    job.SetOption(118, 1);
    job.SetOption(117, 1);
    job.SetTextOption(rpt::kTextExtensionFile, QStringLiteral("cmll29ex.llx"));
    job.SetOption(0, 1);
    job.SetOption(20, 1);
    job.SetOption(22, 1);
    // The host's hook runs after the options, as in Run.
    m_host.OnJobReady(job);
    // Always the fixed dynamic.lst in the reports folder, with no existence check.
    const QString path = GetReportPath(QStringLiteral("dynamic.lst"));
    const QString title = m_host.CaptionBarText() + QStringLiteral(" [Selected Items]");
    const int started = job.StartPrinting(rpt::kTypeList, path, 0x800, 0, m_host.ReportParent(), title);
    if (started < 0) {
        Warn(QStringLiteral("Error While Printing") + QStringLiteral("\r\n\r\n") + job.LastErrorText());
        return started;
    }
    QString sort = sortText;
    // An empty sort text is replaced by the order the user chose in the job.
    if (sort.isEmpty())
        sort = job.GetChosenSortOrder();
    job.SetPrintOption(0, -32768);
    job.SetPrintOption(1, 1);
    if (job.PrintOptionsDialog(m_host.ReportParent(), QStringLiteral("Select printing options")) < 0) {
        job.EndPrinting(0);
        return rpt::kJobUserAbort;
    }
    const QString target = job.GetTextOption(rpt::kTextExportTarget);
    // Only a notes list or a values list can feed this report; anything else, or no rows, ends
    // printing with a message.
    if (!pRows || (!pRows->IsNotesList() && !pRows->IsValuesList())) {
        AfxMessageBox(kNotCompatible);
        job.EndPrinting(0);
        return 0;
    }
    // A values list defines its fields by column, a notes list from its notes sets.
    const RowDefiner define = [values = pRows->IsValuesList()](IReportDefiner& out, CDisplayRecord& set) {
        if (values)
            DefineValueFields(out, set);
        else if (auto* pNotes = dynamic_cast<CCollectionItemsSet*>(&set))
            DefineNoteValues(out, *pNotes);
    };
    // A values list always prints just its selected rows; a notes list follows selectedOnly.
    if (PrintSelectedRows(job, *pRows, pRows->IsValuesList() || selectedOnly, define) == LoopEnd::Aborted)
        return rpt::kJobUserAbort;
    // Printing ends and the preview shows for the preview target, but the job itself is left open
    // for the caller.
    job.EndPrinting(0);
    if (target == QLatin1String(rpt::kTargetPreview)) {
        job.ShowPreview(path, QString(), m_host.ReportParent());
        job.DeletePreviewFiles(path, QString());
    }
    return 0;
}

void CReportDrivers::PrintListCtrlReport(const QString& project, IReportItems& items)
{
    // Feeds list-control items instead of rows, so Run gets a null row source and the items.
    static const Spec spec{rpt::kTypeList,
                           false,
                           true,
                           0,
                           TitleKind::CaptionSelected,
                           false,
                           false,
                           DataKind::ListCtrlItems,
                           [](rpt::CReportJob& job, const QString&) {
                               SetListControlOptions(job);
                               SetMailExport(job);
                           },
                           {{0, -32768}, {1, 1}}};
    Run(spec, project, nullptr, nullptr, rpt::kTypeList, &items);
}

void CReportDrivers::PrintVarietyListReport(const QString& project, IReportRows& rows)
{
    // The same settings as the list-control report, without the mail export option, fed with
    // variety list rows.
    static const Spec spec{rpt::kTypeList,
                           false,
                           true,
                           0,
                           TitleKind::CaptionSelected,
                           false,
                           false,
                           DataKind::VarietyRows,
                           [](rpt::CReportJob& job, const QString&) { SetListControlOptions(job); },
                           {{0, -32768}, {1, 1}}};
    Run(spec, project, nullptr, &rows, rpt::kTypeList);
}

// ---- a variety list's rows

CDisplayRecord* CVarietyListRows::RecordSet()
{
    // CVarietyListRows hands the report loops the list's record set, selected rows and item count.
    return m_list.GetRecordSet();
}

QList<int> CVarietyListRows::SelectedRows()
{
    return m_list.GetSelectedRows();
}

int CVarietyListRows::ItemCount()
{
    return m_list.GetItemCount();
}

void CVarietyListRows::SetRedraw(bool on)
{
    // Turning updates back on also repaints the viewport, so anything changed while they were off
    // is shown.
    m_list.setUpdatesEnabled(on);
    if (on)
        m_list.viewport()->update();
}

} // namespace reports
