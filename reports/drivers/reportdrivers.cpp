// The skeleton every report command shares, driven by a table of the
// differences between the drivers.

#include "reports/drivers/reportdrivers.h"

#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/reportcommands.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"
#include "reports/drivers/reportcatalog.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reporttables.h"
#include "reports/engine/declarations.h"
#include "reports/engine/outputtargets.h"
#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"
#include "reports/modal.h"
#include "res/strings.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace reports {

namespace {

// Caption of the warning and error boxes the drivers show.
const QString kCaption = QStringLiteral("Marrowdale");
// Variable the table drivers define before printing, holding the node's caption or "All Notes ".
const QString kTitleVariable = QStringLiteral("Marrowdale_Report_Title");
// Shown when a chosen or dynamic project reads fields the selected rows cannot give.
const QString kNotCompatible = QStringLiteral("This report is not compatible with the selected Marrowdale "
                                              "object.\r\n\r\nPossible cause:  You have selected "
                                              "a report built using Value or Database data, instead of "
                                              "Marrowdale collection data.  Marrowdale collection "
                                              "reports usually begin with the prefix 'Notes'.");

// A chosen list project that uses either variable is asked for a date range in Run.
const QString kStartDate = QStringLiteral("Start_Date");
const QString kEndDate = QStringLiteral("End_Date");

// A line that does not fit on a fresh page would ask for pages forever.
constexpr int kMaxPageRetries = 3;

void Warn(const QString& text)
{
    MessageBox(text, kCaption, MB_OK | MB_ICONWARNING);
}

// How Run builds the print title; the kinds with "Or" fall back to fixed text when no node is
// given.
enum class TitleKind { NodeOrAllNotes, CaptionOrAllNotes, Caption, CaptionSelected, CaptionOrAllAssets };
// Which row loop RunData runs; Tables and TablesSorted share one branch.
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

// One step of a driver's option set, in the order the engine gets them.
struct OptionStep
{
    // Integer sets a numbered option to its value; the other kinds set text or export options that
    // SetOptions works out itself.
    enum class Kind { Integer, DocumentTitle, ProjectPath, MailExport, PictureExports };
    Kind kind;
    int option = 0;
    qint64 value = 0;
};

// An option given without a value is set to 1, e.g. Opt(51, 0) clears option 51 and Opt(100) sets
// option 100 to 1.
constexpr OptionStep Opt(int option, qint64 value = 1)
{
    return {OptionStep::Kind::Integer, option, value};
}
constexpr OptionStep kDocumentTitle{OptionStep::Kind::DocumentTitle, 0, 0};
constexpr OptionStep kProjectPath{OptionStep::Kind::ProjectPath, 0, 0};
constexpr OptionStep kMailExport{OptionStep::Kind::MailExport, 0, 0};
constexpr OptionStep kPictureExports{OptionStep::Kind::PictureExports, 0, 0};

// The staging register and the open collection are set first, then each step in the order of the
// driver's list.
void SetOptions(rpt::CReportJob& job, const std::vector<OptionStep>& steps, const QString& path,
                const QString& stagingRegister, const CDaoDatabase* openCollection)
{
    // A file output killed on the way is found by the next start.
    job.SetStagingRegister(stagingRegister);
    // Null when no database is open; the job is then told of no collection.
    if (openCollection)
        job.SetOpenCollection(openCollection->GetName());
    using Kind = OptionStep::Kind;
    for (const OptionStep& step : steps) {
        switch (step.kind) {
        case Kind::Integer:
            job.SetOption(step.option, step.value);
            break;
        case Kind::DocumentTitle:
            job.SetTextOption(rpt::kTextDocumentTitle, QStringLiteral("Marrowdale Report"));
            break;
        case Kind::ProjectPath:
            job.SetTextOption(rpt::kTextProjectFile, path);
            break;
        case Kind::MailExport:
            job.SetExportOption(QString(), QStringLiteral("Export.SendAsMailAvailable"), QStringLiteral("0"));
            break;
        case Kind::PictureExports:
            // Only targets flagged true colour get 24 bits per pixel; the others keep their own
            // setting.
            for (const rpt::OutputTarget& target : rpt::OutputTargets()) {
                if (target.flags & rpt::kTargetTrueColour)
                    job.SetExportOption(target.Id(), QStringLiteral("Picture.BitsPerPixel"),
                                        QStringLiteral("24"));
            }
            break;
        }
    }
}

// The print options after start printing: the table drivers', the list
// drivers' and the card and label drivers'.
enum class PrintSet { Tables, List, Cards };

// The three sets differ only in which print options they touch: option 1 for all, option 0 as well
// for lists and cards, option 2 as well for cards.
void SetPrintOptions(rpt::CReportJob& job, PrintSet set)
{
    if (set != PrintSet::Tables)
        job.SetPrintOption(0, -32768);
    job.SetPrintOption(1, 1);
    if (set == PrintSet::Cards)
        job.SetPrintOption(2, 0);
}

// A null node counts as a catalogue node, so a selection without a node passes the check in
// RunData.
bool IsCatalogNode(const CCoinCollObject* pNode)
{
    return !pNode || pNode->IsKindOfClassName("CType") || pNode->IsKindOfClassName("CDenomination") ||
           pNode->IsKindOfClassName("CCountry");
}

// Whether the project prints any field of the table.
bool UsesTable(const rpt::CReportJob& job, const QString& table)
{
    // The dot keeps a table whose name merely begins another's from matching that table's fields.
    const QString prefix = table + QLatin1Char('.');
    for (const rpt::DeclaredName& n : job.Declarations().Names()) {
        // Variables are skipped: only fields count, and only those the project prints.
        if (!n.variable && n.name.startsWith(prefix) && job.IsFieldUsed(n.name))
            return true;
    }
    return false;
}

// The rows of a notes list: the note's fields, and its variety's catalogue
// fields when the project prints them (the checklists).
CReportDrivers::RowDefiner NoteRowDefiner(const rpt::CReportJob& job, const IReportCatalog& catalog,
                                          CAppContext& context)
{
    // Without a printed Database field the plain note definer is used and the catalogue is not
    // read per row.
    if (!UsesTable(job, QStringLiteral("Database")))
        return DefineNoteRow;
    // The lambda holds references to the catalogue and the context, so both must stay valid while
    // the row loop runs.
    return [&catalog, &context](IReportDefiner& out, CDisplayRecord& set) {
        DefineNoteRow(out, set);
        DefineVarietyRow(out, set, catalog, context);
    };
}

} // namespace

// What sets one driver apart from the others.
struct DriverEntry
{
    enum Flag : unsigned {
        kChoose = 1,      // the project comes from the selection dialog
        kMustExist = 2,   // a fixed project is checked before the job opens
        kReportError = 4, // start-printing failures through ShowReportError
        kCards = 8,       // card and label variables instead of the list data
    };
    int type;
    unsigned flags;
    // Handed to StartPrinting; only the two node-card drivers use 1.
    int boxStyle;
    TitleKind title;
    DataKind data;
    // Run by SetOptions in this order.
    std::vector<OptionStep> options;
    PrintSet printSet;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
};

namespace {

using S = DriverEntry;

// The table drivers; option 51 is cleared only where the report names its
// project itself.
const S kRunReport{rpt::kTypeList,
                   S::kMustExist,
                   0,
                   TitleKind::NodeOrAllNotes,
                   DataKind::Tables,
                   {Opt(100), Opt(51, 0), Opt(0), kDocumentTitle, kProjectPath, Opt(99), Opt(20), Opt(22),
                    kMailExport, kPictureExports},
                   PrintSet::Tables};
// Same options as kRunReport; RunData treats its data kind like plain Tables.
const S kReportForObject{
    rpt::kTypeList,     S::kMustExist,   0, TitleKind::NodeOrAllNotes, DataKind::TablesSorted,
    kRunReport.options, PrintSet::Tables};
// The project comes from the chooser, and with a node the title is the caption bar's text rather
// than the node's caption.
const S kReportUsing{
    rpt::kTypeList,
    S::kChoose,
    0,
    TitleKind::CaptionOrAllNotes,
    DataKind::Tables,
    {Opt(100), Opt(0), kDocumentTitle, kProjectPath, Opt(99), Opt(20), Opt(22), kMailExport, kPictureExports},
    PrintSet::Tables};
// The list drivers.
const S kListReport{rpt::kTypeList,
                    S::kReportError,
                    0,
                    TitleKind::Caption,
                    DataKind::SelectedRows,
                    {Opt(100), Opt(43), Opt(118), Opt(117), Opt(0), Opt(20), Opt(22),
                     Opt(rpt::kOptPictureBits, 24), kMailExport, kPictureExports},
                    PrintSet::List};
// RunData picks its rows by the kinds of fields the chosen project uses.
const S kSelectionReportUsing{rpt::kTypeList,
                              S::kChoose,
                              0,
                              TitleKind::Caption,
                              DataKind::SelectionByUse,
                              {Opt(100), Opt(0), Opt(20), kMailExport, Opt(22), kPictureExports},
                              PrintSet::List};
// Its rows come from the items, not from rows.
const S kListCtrlReport{rpt::kTypeList,
                        S::kMustExist,
                        0,
                        TitleKind::CaptionSelected,
                        DataKind::ListCtrlItems,
                        {Opt(100), Opt(32), Opt(118), Opt(117), Opt(0), Opt(20), Opt(22), kMailExport},
                        PrintSet::List};
// Has no mail or picture export steps.
const S kVarietyListReport{rpt::kTypeList,
                           S::kMustExist,
                           0,
                           TitleKind::CaptionSelected,
                           DataKind::VarietyRows,
                           {Opt(100), Opt(32), Opt(118), Opt(117), Opt(0), Opt(20), Opt(22)},
                           PrintSet::List};
// The caller's job of the dynamic report: the options only.
const std::vector<OptionStep> kDynamicOptions{Opt(100), Opt(32), Opt(118), Opt(117),
                                              Opt(0),   Opt(20), Opt(22)};
// The card and label drivers.
const S kListCard{
    rpt::kTypeCard,
    S::kReportError | S::kCards,
    0,
    TitleKind::Caption,
    DataKind::SelectedCards,
    {Opt(100), Opt(43), Opt(118), Opt(117), Opt(0), Opt(22), kPictureExports, Opt(rpt::kOptPictureBits, 24)},
    PrintSet::Cards};
// The only driver that checks its fixed project, reports start failures by code and declares card
// data.
const S kCardForObject{rpt::kTypeCard,
                       S::kMustExist | S::kReportError | S::kCards,
                       1,
                       TitleKind::CaptionOrAllAssets,
                       DataKind::NodeCards,
                       {Opt(100), Opt(118), Opt(117), Opt(0), Opt(22), Opt(9)},
                       PrintSet::Cards};
// PrintCardsOrLabelsUsing replaces the type on a copy for each call.
const S kCardsOrLabelsUsing{rpt::kTypeLabel,    S::kChoose | S::kCards, 1,
                            TitleKind::Caption, DataKind::NodeCards,    {Opt(100), kPictureExports},
                            PrintSet::Cards};
// Here the picture export step runs before the other options.
const S kSelectionLabelsUsing{
    rpt::kTypeLabel,    S::kChoose | S::kCards,  0,
    TitleKind::Caption, DataKind::SelectedCards, {kPictureExports, Opt(100), Opt(0), Opt(22)},
    PrintSet::Cards};
const S kSelectionCardsUsing{
    rpt::kTypeCard,     S::kChoose | S::kCards,  0,
    TitleKind::Caption, DataKind::SelectedCards, {Opt(100), Opt(0), Opt(22), kPictureExports},
    PrintSet::Cards};

} // namespace

// The catalogue is fetched from the host once and kept for every row definer, so it must stay
// valid as long as these drivers.
CReportDrivers::CReportDrivers(IReportHost& host) : m_host(host), m_catalog(host.Catalog()) {}

CReportDrivers::~CReportDrivers() = default;

// Made on first use and made again when the context's database pointer changes, so the returned
// reference must not be kept across a reopen.
CReportTables& CReportDrivers::Tables()
{
    // The database is opened anew after a restore or a compaction: the sets
    // follow it.
    CDaoDatabase* pDatabase = m_host.Context().Database();
    if (!m_tables || m_pTablesDatabase != pDatabase) {
        m_tables = std::make_unique<CReportTables>(m_host.Context(), pDatabase, m_catalog);
        m_pTablesDatabase = pDatabase;
    }
    return *m_tables;
}

// ---- report data

void CReportDrivers::SetReportDateRange(const COleDateTime& start, const COleDateTime& end)
{
    m_ReportStartDate = start;
    m_ReportEndDate = end;
}

// On cancel the stored range stays as it was.
bool CReportDrivers::AskReportDateRange(const QString& title)
{
    COleDateTime start;
    COleDateTime end;
    if (!m_host.AskDateRange(title, start, end))
        return false;
    SetReportDateRange(start, end);
    return true;
}

CReportDrivers::RowDefiner CReportDrivers::ValueRowDefiner() const
{
    // Captures this, so the definer must not outlive the drivers.
    return [this](IReportDefiner& out, CDisplayRecord& set) { m_catalog.DefineValueFields(out, set); };
}

// Built afresh on each call from the range last stored.
rpt::ReportDataContext CReportDrivers::ReportData() const
{
    rpt::ReportDataContext context;
    context.startDate = ReportDateText(m_ReportStartDate);
    context.endDate = ReportDateText(m_ReportEndDate);
    context.notCheckedPath = GetCheckBitmapPath(false);
    return context;
}

void CReportDrivers::DeclareReportData(rpt::CReportJob& job)
{
    rpt::DeclareReportData(job, ReportData());
}

void CReportDrivers::DeclareCardData(rpt::CReportJob& job)
{
    rpt::DeclareCardData(job);
}

// A slash is added only when missing: "C:/Reports" and "x.lst" give "C:/Reports/x.lst", an empty
// folder gives "/x.lst".
QString CReportDrivers::GetReportPath(const QString& fileName)
{
    QString folder = m_host.ReportsFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

// Maps known engine codes to user texts; any other code, e.g. -7, gives the generic text with the
// number.
QString CReportDrivers::ReportErrorText(int code)
{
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

// The error text, a blank line, then the project's path.
void CReportDrivers::ShowReportError(int code, const QString& path)
{
    MessageBox(ReportErrorText(code) + QStringLiteral("\r\n\r\n") + path,
               QStringLiteral("Marrowdale Report Error "), MB_OK | MB_ICONWARNING);
}

// ---- the skeleton

void CReportDrivers::Run(const DriverEntry& entry, const QString& projectName, CCoinCollObject* pNode,
                         IReportRows* pRows, int type, IReportItems* pItems)
{
    // Indexed by type for a chosen project, whose path is the reports folder plus the pattern,
    // e.g. type 2 gives the folder plus "*.lst".
    static const char* const kPatterns[] = {"", "*.lbl", "*.lst", "*.crd"};
    QString path =
        GetReportPath(entry.Has(DriverEntry::kChoose) ? QLatin1String(kPatterns[type]) : projectName);
    // Only drivers flagged kMustExist check the file; with it missing no job is opened.
    if (entry.Has(DriverEntry::kMustExist) && !QFileInfo::exists(path)) {
        AfxMessageBox(QStringLiteral("ERROR: ") + path + QStringLiteral(" Does Not Exist"));
        return;
    }

    rpt::CReportJob job;
    const int opened = job.OpenJob(-1);
    // Only the cannot-init result stops here; any other result goes on.
    if (opened == rpt::kJobCannotInit) {
        MessageBox(rpt::OpenJobFailureText(opened), kCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // Options are set and the host sees the job before any data is declared.
    SetOptions(job, entry.options, path, m_host.StagingRegister(), m_host.Context().Database());
    m_host.OnJobReady(job);

    // The data is declared before the project is chosen: the chooser draws
    // its preview from the declared sample values.
    if (entry.Has(DriverEntry::kCards))
        DeclareCardData(job);
    else
        DeclareReportData(job);

    if (entry.Has(DriverEntry::kChoose)) {
        const int chosen = job.SelectProjectDialog(m_host.ReportParent(), QString(), type, path);
        // A negative result ends the run; a user abort closes the job without a warning.
        if (chosen < 0) {
            if (chosen != rpt::kJobUserAbort)
                Warn(QStringLiteral("Error While Printing"));
            job.CloseJob();
            return;
        }
    }

    QString title;
    const QString caption = m_host.CaptionBarText();
    // With no node, NodeOrAllNotes gives "All Notes " with its trailing space.
    switch (entry.title) {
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

    const int started = job.StartPrinting(type, path, 0x800, entry.boxStyle, m_host.ReportParent(), title);
    // A driver without kReportError shows the engine's own error text, when there is one, after
    // the generic warning.
    if (started < 0) {
        // The engine's own text names the fault (formula position, file);
        // the codes' texts say what it means for the user.
        if (entry.Has(DriverEntry::kReportError))
            ShowReportError(started, path);
        else
            Warn(QStringLiteral("Error While Printing") +
                 (job.LastErrorText().isEmpty() ? QString()
                                                : QStringLiteral("\r\n\r\n") + job.LastErrorText()));
        job.CloseJob();
        return;
    }

    // A chosen project that reads the date range gets the question the
    // Purchases Report asks; without it the range would be the zero date.
    if (entry.Has(DriverEntry::kChoose) && !entry.Has(DriverEntry::kCards) &&
        (job.IsVariableUsed(kStartDate) || job.IsVariableUsed(kEndDate))) {
        if (!AskReportDateRange(QStringLiteral("Report Date Range Settings"))) {
            job.CloseJob();
            return;
        }
        // Both variables are defined even when the project uses only one of them.
        job.DefineVariableTyped(kStartDate, ReportDateText(m_ReportStartDate), rpt::kTypeDate);
        job.DefineVariableTyped(kEndDate, ReportDateText(m_ReportEndDate), rpt::kTypeDate);
    }

    // Card drivers read no sort text.
    const QString sortText = entry.Has(DriverEntry::kCards) ? QString() : job.GetChosenSortOrder();
    SetPrintOptions(job, entry.printSet);
    // Printing has started, so cancelling the options dialog ends it before the job is closed.
    if (job.PrintOptionsDialog(m_host.ReportParent(), QStringLiteral("Select printing options")) < 0) {
        job.EndPrinting(0);
        job.CloseJob();
        return;
    }
    // Read here; the preview after the loops is shown only for the preview target.
    const QString target = job.GetTextOption(rpt::kTextExportTarget);

    bool handled = true;
    // The sort order the user chose takes no part in the loops' rows: they
    // come in the order of the folder or the list.
    Q_UNUSED(sortText);
    // On an aborted loop Run returns at once, with no EndPrinting, preview or CloseJob.
    if (RunData(entry, job, pNode, pRows, pItems, handled) == LoopEnd::Aborted)
        return;
    job.EndPrinting(0);
    // handled is false only when RunData found the project incompatible; then no preview is shown.
    if (handled && target == QLatin1String(rpt::kTargetPreview)) {
        job.ShowPreview(path, QString(), m_host.ReportParent());
        job.DeletePreviewFiles(path, QString());
    }
    job.CloseJob();
}

LoopEnd CReportDrivers::RunData(const DriverEntry& entry, rpt::CReportJob& job, CCoinCollObject* pNode,
                                IReportRows* pRows, IReportItems* pItems, bool& handled)
{
    // handled is left true on every path but the failed selection check.
    switch (entry.data) {
    case DataKind::Tables:
    case DataKind::TablesSorted: {
        // The title variable is defined for the table drivers only.
        job.DefineVariable(kTitleVariable, pNode ? pNode->GetCaption() : QStringLiteral("All Notes "));
        int answer = job.Print();
        // A full page repeats Print up to kMaxPageRetries more times, so at most four calls in
        // all.
        for (int i = 0; answer == rpt::kJobPageFull && i < kMaxPageRetries; ++i)
            answer = job.Print();
        // A project with root tables prints them; one without prints the node's notes instead.
        if (job.RootTableCount() > 0) {
            // Cancelled while its rows were gathered, the job is closed.
            const int answer = PrintTables(job, pNode);
            // Aborted only when the user aborted and the job is no longer open; an abort with the
            // job still open counts as done.
            return answer == rpt::kJobUserAbort && !job.IsOpen() ? LoopEnd::Aborted : LoopEnd::Done;
        }
        return PrintNodeNotes(job, pNode);
    }
    case DataKind::SelectedRows:
        return PrintSelectedRows(job, *pRows, true, NoteRowDefiner(job, m_catalog, m_host.Context()));
    case DataKind::SelectionByUse: {
        int noteCount = 0;
        int varietyCount = 0;
        int valueCount = 0;
        // Counts the fields the project uses of each kind: notes, varieties and values.
        rpt::CountUsedFields(job, &noteCount, &varietyCount, &valueCount);
        // Any used note field picks the notes list, whatever else is used.
        if (noteCount > 0)
            return PrintSelectedRows(job, *pRows, true, NoteRowDefiner(job, m_catalog, m_host.Context()));
        // A project that uses none of these fields prints no rows but still counts as handled.
        if (varietyCount <= 0 && valueCount <= 0)
            return LoopEnd::Done;
        // Every row gives catalogue fields through its variety; only a value
        // list gives the rows of a value table.
        const bool valuesWanted = varietyCount <= 0;
        // The selected node must be a catalogue node or none, and a project wanting values also
        // needs a value list: a notes list with only value fields used gets the message.
        if (!IsCatalogNode(m_host.SelectedNode()) || (valuesWanted && !pRows->IsValuesList())) {
            AfxMessageBox(kNotCompatible);
            handled = false;
            return LoopEnd::Done;
        }
        if (valuesWanted)
            return PrintSelectedRows(job, *pRows, true, ValueRowDefiner());
        CAppContext& context = m_host.Context();
        return PrintSelectedRows(job, *pRows, true,
                                 [this, &context](IReportDefiner& out, CDisplayRecord& set) {
                                     DefineVarietyRow(out, set, m_catalog, context);
                                 });
    }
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
    Run(kRunReport, project, pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintReportForObject(const QString& project, CCoinCollObject* pNode)
{
    Run(kReportForObject, project, pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintReportUsing(CCoinCollObject* pNode)
{
    Run(kReportUsing, QString(), pNode, nullptr, rpt::kTypeList);
}

void CReportDrivers::PrintListReport(const QString& project, IReportRows& rows)
{
    Run(kListReport, project, nullptr, &rows, rpt::kTypeList);
}

void CReportDrivers::PrintSelectionReportUsing(IReportRows& rows)
{
    Run(kSelectionReportUsing, QString(), nullptr, &rows, rpt::kTypeList);
}

void CReportDrivers::PrintListCard(const QString& project, IReportRows& rows)
{
    Run(kListCard, project, nullptr, &rows, rpt::kTypeCard);
}

void CReportDrivers::PrintCardForObject(const QString& project, CCoinCollObject* pNode)
{
    Run(kCardForObject, project, pNode, nullptr, rpt::kTypeCard);
}

void CReportDrivers::PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type)
{
    // Falls back to the host's selected node; with neither, nothing runs.
    if (!pNode)
        pNode = m_host.SelectedNode();
    if (!pNode)
        return;
    DriverEntry typed = kCardsOrLabelsUsing;
    // Any type other than card is printed as labels.
    typed.type = type == rpt::kTypeCard ? rpt::kTypeCard : rpt::kTypeLabel;
    Run(typed, QString(), pNode, nullptr, typed.type);
}

void CReportDrivers::PrintSelectionLabelsUsing(IReportRows& rows)
{
    Run(kSelectionLabelsUsing, QString(), nullptr, &rows, rpt::kTypeLabel);
}

void CReportDrivers::PrintSelectionCardsUsing(IReportRows& rows)
{
    Run(kSelectionCardsUsing, QString(), nullptr, &rows, rpt::kTypeCard);
}

int CReportDrivers::PrintDynamicReport(rpt::CReportJob& job, IReportRows* pRows, bool selectedOnly,
                                       const QString& sortText)
{
    // The job is the dialog's: it stays open on every way out but an abort.
    const QString path = GetReportPath(QStringLiteral("dynamic.lst"));
    // Only the options are set here: no project is checked or chosen and no data is declared,
    // unlike Run.
    SetOptions(job, kDynamicOptions, path, m_host.StagingRegister(), m_host.Context().Database());
    m_host.OnJobReady(job);
    const QString title = m_host.CaptionBarText() + QStringLiteral(" [Selected Items]");
    const int started = job.StartPrinting(rpt::kTypeList, path, 0x800, 0, m_host.ReportParent(), title);
    if (started < 0) {
        Warn(QStringLiteral("Error While Printing") + QStringLiteral("\r\n\r\n") + job.LastErrorText());
        // The negative start result itself goes back to the caller.
        return started;
    }
    QString sort = sortText;
    if (sort.isEmpty())
        sort = job.GetChosenSortOrder();
    SetPrintOptions(job, PrintSet::List);
    if (job.PrintOptionsDialog(m_host.ReportParent(), QStringLiteral("Select printing options")) < 0) {
        job.EndPrinting(0);
        return rpt::kJobUserAbort;
    }
    const QString target = job.GetTextOption(rpt::kTextExportTarget);
    // Rows that are neither notes nor values get the message and end printing, and 0 is returned
    // as on success.
    if (!pRows || (!pRows->IsNotesList() && !pRows->IsValuesList())) {
        AfxMessageBox(kNotCompatible);
        job.EndPrinting(0);
        return 0;
    }
    const bool values = pRows->IsValuesList();
    // A value list always passes true; a notes list passes selectedOnly.
    if (PrintSelectedRows(job, *pRows, values || selectedOnly,
                          values ? ValueRowDefiner() : RowDefiner(DefineNoteRow)) == LoopEnd::Aborted)
        return rpt::kJobUserAbort;
    job.EndPrinting(0);
    if (target == QLatin1String(rpt::kTargetPreview)) {
        job.ShowPreview(path, QString(), m_host.ReportParent());
        job.DeletePreviewFiles(path, QString());
    }
    return 0;
}

void CReportDrivers::PrintListCtrlReport(const QString& project, IReportItems& items)
{
    // The only driver that passes items; RunData reads them for this data kind alone.
    Run(kListCtrlReport, project, nullptr, nullptr, rpt::kTypeList, &items);
}

void CReportDrivers::PrintVarietyListReport(const QString& project, IReportRows& rows)
{
    Run(kVarietyListReport, project, nullptr, &rows, rpt::kTypeList);
}

} // namespace reports
