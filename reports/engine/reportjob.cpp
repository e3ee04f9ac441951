/*
 * Runs one report from declaration to finished output. After OpenJob, the driver declares tables,
 * relations, sort orders, fields and variables into m_decl. StartPrinting loads and compiles the
 * project, opens a spool file and makes a renderer, and from then on m_printing turns each Define
 * call from declaring a name into setting its value. Each Print, PrintDataLine and TableFooter
 * call lays out one step and records that step in the spool after the values defined before it.
 * EndPrinting ends the layout pass and hands the spool to Output, which replays it through
 * RenderTo into the sink of the chosen target. A preview keeps the spool so ShowPreview can replay
 * it again.
 */
#include "reports/engine/reportjob.h"

#include "data/file/outputtarget.h"
#include "platform/core/beside.h"
#include "platform/ui/prompt.h"
#include "reports/engine/compiledproject.h"
#include "reports/engine/engineui.h"
#include "reports/engine/outputbeside.h"
#include "reports/engine/outputprogress.h"
#include "reports/engine/outputtargets.h"
#include "reports/engine/paintersink.h"
#include "reports/engine/reportrenderer.h"
#include "reports/engine/reportspool.h"
#include "reports/engine/stagedoutput.h"
#include "reports/engine/valuetable.h"
#include "reports/printqueues.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <climits>

namespace rpt {

namespace {

// A function-local static, made on first use. It starts empty, so RunDialog falls back to exec
// until a runner is set.
DialogRunner& Runner()
{
    static DialogRunner runner;
    return runner;
}

// Job numbers given out by OpenJob start at 1 and only count up, across every job object in the
// process, so no number is handed out twice.
int g_nextJob = 1;

// An output shorter than this shows no progress box (as the rows' box).
constexpr int kOutputQuietMs = 150;
// The longest the output runs before the window's events run again, where
// no page begins sooner: the cadence of every wait beside the window.
constexpr int kTurnSliceMs = beside::kTurnMs;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// An output that cannot be written: the file the user chose and the cause.
QString WriteFailureText(const QString& file, const QString& cause)
{
    // With an empty cause the sentence ends in a period. Otherwise a colon, a line break and the
    // cause follow the native form of the file's path.
    const QString text = QStringLiteral("The report cannot be written to %1").arg(Native(file));
    return cause.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(":\n") + cause;
}

} // namespace

// Returns the runner it replaces, so a caller can put it back once it is done.
DialogRunner SetDialogRunner(DialogRunner runner)
{
    DialogRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

// Every dialog of the job goes through here. With a runner set, its answer stands in for the
// result of exec and the dialog's own loop is not run.
int RunDialog(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

// Output checks its queue refusal against m_queues, which starts on the CUPS queues.
CReportJob::CReportJob() : m_queues(&printqueues::CupsQueues()) {}

CReportJob::~CReportJob()
{
    // Releases the renderer, spool and progress box. The compiled project and value table go with
    // the members.
    Cleanup();
}

// Keeps the text for the caller to read and passes the code through unchanged, so each failure can
// be written as one return statement.
int CReportJob::Fail(int code, const QString& text)
{
    m_lastError = text;
    return code;
}

// Ends only the printing state: declarations, options, the compiled project and the value table
// stay, and CloseJob clears those. Clearing m_printing sends later Define calls back to declaring.
void CReportJob::Cleanup()
{
    m_renderer.reset();
    m_spool.reset();
    m_progress.reset();
    m_progressParent = nullptr;
    m_printing = false;
}

// kJobCannotInit has a text of its own. Any other answer is named by its number in a general
// message.
QString OpenJobFailureText(int answer)
{
    switch (answer) {
    case kJobCannotInit:
        return QStringLiteral("Job can't be initialized!");
    default:
        return QStringLiteral("The report engine could not start the job (%1).").arg(answer);
    }
}

// One open job per object: a second OpenJob without CloseJob fails with kJobCannotInit. On success
// the answer is the new, positive job number. The language is not used.
int CReportJob::OpenJob(int language)
{
    Q_UNUSED(language);
    if (m_open)
        return Fail(kJobCannotInit, QStringLiteral("The report job is open already"));
    m_open = true;
    m_jobNumber = g_nextJob++;
    m_lastError.clear();
    return m_jobNumber;
}

// Returns the object to its state before OpenJob, so the next OpenJob starts empty with a new
// number.
void CReportJob::CloseJob()
{
    Cleanup();
    m_compiled.reset();
    m_values.reset();
    m_decl.Clear();
    m_options.clear();
    m_textOptions.clear();
    m_exportOptions.clear();
    m_printOptions.clear();
    m_open = false;
}

int CReportJob::SetOption(int option, qint64 value)
{
    // A later value for the same option replaces the earlier one.
    m_options.insert(option, value);
    return kJobOk;
}

qint64 CReportJob::GetOption(int option) const
{
    // An option never set reads as 0.
    return m_options.value(option, 0);
}

int CReportJob::SetTextOption(int option, const QString& value)
{
    m_textOptions.insert(option, value);
    return kJobOk;
}

QString CReportJob::GetTextOption(int option) const
{
    // An export target never set reads as the preview. Quiet, OutputPath, Output and EndPrinting
    // all take that default through here.
    if (option == kTextExportTarget && !m_textOptions.contains(option))
        return QLatin1String(kTargetPreview);
    return m_textOptions.value(option);
}

int CReportJob::SetExportOption(const QString& format, const QString& key, const QString& value)
{
    m_exportOptions.insert({format, key}, value);
    return kJobOk;
}

QString CReportJob::GetExportOption(const QString& format, const QString& key) const
{
    // An entry for this format wins. Otherwise the entry under an empty format serves every
    // format; PrintOptionsDialog stores the chosen file there. For example, with no {"PDF",
    // "Export.File"} but {"", "Export.File"} = "a.pdf", the answer is "a.pdf".
    const auto it = m_exportOptions.constFind({format, key});
    if (it != m_exportOptions.constEnd())
        return *it;
    return m_exportOptions.value({QString(), key});
}

bool CReportJob::Quiet() const
{
    // Read for the current target, and only the exact text "1" counts. A quiet job shows no
    // options dialog, progress box or message box.
    return GetExportOption(GetTextOption(kTextExportTarget), QStringLiteral("Export.Quiet")) ==
           QLatin1String("1");
}

int CReportJob::DeclareRootTable(const QString& id, const QString& displayName, int options)
{
    // The flag marks this table as a root table; DeclareTable declares the others.
    m_decl.AddTable(id, displayName, true, options);
    return kJobOk;
}

int CReportJob::DeclareTable(const QString& id, const QString& displayName)
{
    m_decl.AddTable(id, displayName, false, 0);
    return kJobOk;
}

int CReportJob::DeclareRelation(const QString& child, const QString& parent, const QString& id,
                                const QString& displayName)
{
    m_decl.AddRelation(child, parent, id, displayName);
    return kJobOk;
}

int CReportJob::DeclareSortOrder(const QString& table, const QString& id, const QString& displayText)
{
    m_decl.AddSortOrder(table, id, displayText);
    return kJobOk;
}

int CReportJob::StartVariableDeclarations()
{
    // Outside printing this starts the variables afresh. During printing m_decl stays as it was
    // when the project was compiled against it, so the call does nothing.
    if (!m_printing)
        m_decl.ClearVariables();
    return kJobOk;
}

int CReportJob::StartFieldDeclarations()
{
    if (!m_printing)
        m_decl.ClearFields();
    return kJobOk;
}

int CReportJob::StartSortOrderDeclarations()
{
    if (!m_printing)
        m_decl.ClearSortOrders();
    return kJobOk;
}

// Two modes, chosen by m_printing. Before printing the name is declared, untyped names as text,
// with the text as its sample. During printing only names that have a slot in the compiled project
// and are used get a value; any other name is dropped with kJobOk.
int CReportJob::Define(const QString& name, const QString& text, quint32 typeCode, bool typed, bool variable,
                       bool amount)
{
    if (!m_printing) {
        m_decl.AddName(name, typed ? typeCode : quint32(kTypeText), text, variable);
        return kJobOk;
    }
    const int slot = m_compiled->SlotOf(name);
    if (slot < 0 || !m_compiled->IsUsed(name))
        return kJobOk;
    // A plain text for a typed name ("(NULL)" for an amount) is read by the
    // declared type.
    const DeclaredName* declared = m_decl.FindName(name);
    // Example: DefineField on a name declared as a number gives no type code, so the text is read
    // as the declared number.
    const quint32 code = typed ? typeCode : (declared ? declared->typeCode : quint32(kTypeText));
    Value v = Value::FromDefined(text, code);
    // Only the Amount wrappers mark a value as money, and only when it read as a non-null number.
    v.money = amount && v.type == ValueType::Number && !v.null;
    // The value goes to the table for this layout pass and to the spool in the same call, so the
    // replay sees it before the same step.
    m_values->Define(slot, v);
    m_spool->WriteDefine(slot, v);
    return kJobOk;
}

int CReportJob::DefineField(const QString& name, const QString& text)
{
    // The six wrappers differ only in the typed, variable and amount flags passed on.
    return Define(name, text, kTypeText, false, false);
}

int CReportJob::DefineFieldTyped(const QString& name, const QString& text, quint32 typeCode)
{
    return Define(name, text, typeCode, true, false);
}

int CReportJob::DefineFieldAmount(const QString& name, const QString& text)
{
    return Define(name, text, kTypeNumber, true, false, true);
}

int CReportJob::DefineVariableAmount(const QString& name, const QString& text)
{
    return Define(name, text, kTypeNumber, true, true, true);
}

int CReportJob::DefineVariable(const QString& name, const QString& text)
{
    return Define(name, text, kTypeText, false, true);
}

int CReportJob::DefineVariableTyped(const QString& name, const QString& text, quint32 typeCode)
{
    return Define(name, text, typeCode, true, true);
}

bool CReportJob::IsFieldUsed(const QString& name) const
{
    // False until a project is compiled. Fields and variables share one lookup, so both questions
    // get the same answer for a name.
    return m_compiled && m_compiled->IsUsed(name);
}

bool CReportJob::IsVariableUsed(const QString& name) const
{
    return m_compiled && m_compiled->IsUsed(name);
}

int CReportJob::SelectProjectDialog(QWidget* parent, const QString& title, int type, QString& path)
{
    if (!m_open)
        return Fail(kJobBadArgument, QStringLiteral("The report job is not open"));
    // The low byte of type holds the project kind and kTypeEditFlag opens for editing. An unknown
    // kind fails before any dialog is shown.
    const bool edit = (type & kTypeEditFlag) != 0;
    const int kind = type & 0xff;
    if (kind < kTypeLabel || kind > kTypeCard)
        return Fail(kJobBadArgument, QStringLiteral("Unknown project type %1").arg(type));
    const QFileInfo fi(path);
    const QString folder = fi.fileName().contains(QLatin1Char('*')) ? fi.absolutePath() : path;
    CProjectSelectDialog dlg(parent, folder, static_cast<ProjectKind>(kind), m_decl, edit);
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    // A cancel or an empty choice leaves path untouched.
    if (RunDialog(dlg) != QDialog::Accepted || dlg.SelectedPath().isEmpty())
        return kJobUserAbort;
    path = dlg.SelectedPath();
    return kJobOk;
}

int CReportJob::StartPrinting(int type, const QString& path, int flags, int boxStyle, QWidget* parent,
                              const QString& title)
{
    Q_UNUSED(flags);
    if (!m_open)
        return Fail(kJobBadArgument, QStringLiteral("The report job is not open"));
    if (m_printing)
        return Fail(kJobBadArgument, QStringLiteral("Printing has started already"));
    // Every per-run field is reset before the project loads, so a failure below leaves none of the
    // last run's results in place.
    m_lastError.clear();
    m_outputFiles.clear();
    m_aborted = false;
    m_pageCount = 0;
    m_forward = ForwardProgress();
    m_pageCountAtLeast = false;
    m_rangeDone = false;
    m_sortOrder = QString();
    // The kind without flags, which the loaded project must match.
    m_type = type & 0xff;
    m_projectPath = path;
    m_title = title;
    CReportProject project;
    QString error;
    if (!CReportProject::Load(path, &project, &error))
        return Fail(kJobBadProject, error);
    if (static_cast<int>(project.kind) != m_type)
        return Fail(
            kJobBadProject,
            QStringLiteral("The project file %1 is not a project of the kind asked for").arg(Native(path)));
    bool formulaFault = false;
    m_compiled = CCompiledProject::Compile(project, m_decl, &error, &formulaFault);
    if (!m_compiled)
        return Fail(formulaFault ? kJobBadFormula : kJobBadProject,
                    QStringLiteral("%1: %2").arg(Native(path), error));
    m_spool = std::make_unique<CReportSpool>();
    if (!m_spool->Open()) {
        const QString why = m_spool->ErrorText();
        // Releases the spool that failed to open; m_printing is still false here.
        Cleanup();
        return Fail(kJobTempFile,
                    QStringLiteral("The report's temporary file cannot be created: %1").arg(why));
    }
    m_values = std::make_unique<CValueTable>();
    m_values->Reset(*m_compiled);
    // Must be set before the loop below, or Define would declare the variables again instead of
    // giving them values.
    m_printing = true;
    // Variables keep their declared value unless the driver defines them
    // again (the purchase date range, for one).
    for (const DeclaredName& n : m_decl.Names()) {
        if (n.variable)
            Define(n.name, n.sample, n.typeCode, true, true);
    }
    CReportRenderer::Params params;
    // This renderer gets no sink: it lays out the pages and counts them. The pages are drawn when
    // RenderTo replays the spool.
    m_renderer = std::make_unique<CReportRenderer>(*m_compiled, &m_values->Values(), nullptr, params);
    // The progress box belongs to the printing, once the options are chosen:
    // made before the options dialog, it would show over that dialog and
    // take its clicks.
    m_progressParent = parent;
    m_boxStyle = boxStyle;
    return kJobOk;
}

void CReportJob::EnsureProgressBox()
{
    // Made at most once per run, only with a parent window and only when the job is not quiet.
    if (m_progress || !m_progressParent || Quiet())
        return;
    auto* box = new QProgressDialog(m_title, QStringLiteral("Cancel"), 0, 100, m_progressParent);
    box->setWindowTitle(GetTextOption(kTextDocumentTitle).isEmpty() ? QStringLiteral("Marrowdale")
                                                                    : GetTextOption(kTextDocumentTitle));
    box->setWindowModality(Qt::WindowModal);
    // Box style 1 shows the box at once; any other style waits 500 ms, so short runs show none.
    box->setMinimumDuration(m_boxStyle == 1 ? 0 : 500);
    m_progress.reset(box);
}

int CReportJob::SetPrintOption(int index, int value)
{
    // A later value for the same index replaces the earlier one.
    m_printOptions.insert(index, value);
    // Both runs must place the labels alike.
    if (index == kPrnLabelStart && m_renderer)
        m_renderer->SetLabelStart(value - 1);
    return kJobOk;
}

int CReportJob::GetPrintOption(int index) const
{
    if (index == kPrnFirstPage)
        return m_firstPage;
    // A last page of 0 or less sets no end and reads as INT_MAX.
    if (index == kPrnLastPage)
        return m_lastPage > 0 ? m_lastPage : INT_MAX;
    return m_printOptions.value(index, 0);
}

QString CReportJob::GetChosenSortOrder() const
{
    // A null m_sortOrder means the options dialog chose nothing. A set but empty choice is still
    // returned.
    if (!m_sortOrder.isNull())
        return m_sortOrder;
    if (!m_compiled || m_compiled->RootTables().isEmpty())
        return QString();
    // Without a choice, the sort order the project gives its first root table.
    return m_compiled->Tables()[m_compiled->RootTables().first()].table->sortOrderId;
}

int CReportJob::PrintOptionsDialog(QWidget* parent, const QString& title)
{
    if (!m_printing)
        return Fail(kJobNotPrinting, QStringLiteral("Printing has not started"));
    QString target = GetTextOption(kTextExportTarget);
    // A quiet job skips the dialog and keeps the target and file already stored.
    if (!Quiet()) {
        PrintOptions opts;
        opts.target = target;
        opts.printer = m_printerName;
        opts.sortOrder = GetChosenSortOrder();
        if (!m_compiled->RootTables().isEmpty())
            opts.sortOrders =
                m_decl.SortOrdersOf(m_compiled->Tables()[m_compiled->RootTables().first()].declaredTable);
        opts.file = OutputPath(target);
        opts.fileFolder = GetExportOption(target, QStringLiteral("Export.Path"));
        opts.openCollection = m_openCollection;
        CPrintOptionsDialog dlg(parent, opts);
        if (!title.isEmpty())
            dlg.setWindowTitle(title);
        if (RunDialog(dlg) != QDialog::Accepted)
            return kJobUserAbort;
        opts = dlg.Options();
        target = opts.target;
        // The chosen target is stored as the text option, so every later read, Output's included,
        // sees it.
        m_textOptions.insert(kTextExportTarget, target);
        m_printerName = opts.printer;
        m_firstPage = opts.firstPage;
        m_lastPage = opts.lastPage;
        // A choice is kept only when the first root table offered sort orders; otherwise
        // m_sortOrder stays null and the project's order stands.
        if (!opts.sortOrders.isEmpty())
            m_sortOrder = opts.sortOrder;
        if (!opts.file.isEmpty())
            m_exportOptions.insert({QString(), QStringLiteral("Export.File")}, opts.file);
    }
    // Checked for quiet jobs as well, before any page is laid out.
    if (target == QLatin1String(kTargetPrinter) && QPrinterInfo::availablePrinterNames().isEmpty())
        return Fail(kJobNoPrinter, QStringLiteral("No printer is available"));
    // Made only after the dialog, as StartPrinting explains.
    EnsureProgressBox();
    return kJobOk;
}

int CReportJob::GetPrinter(QString& name, QString& port) const
{
    const QString target = GetTextOption(kTextExportTarget);
    port.clear();
    // For the printer: the chosen name, or the system default when none was chosen, with an empty
    // port.
    if (target == QLatin1String(kTargetPrinter)) {
        name = m_printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printerName;
    } else {
        // For any other target the name is "Preview" or the target itself, and the port is its
        // output path, empty for targets that write no file.
        name = target == QLatin1String(kTargetPreview) ? QStringLiteral("Preview") : target;
        port = OutputPath(target);
    }
    return kJobOk;
}

int CReportJob::CurrentPage() const
{
    // At least 1 once a renderer exists and 0 without one.
    return m_renderer ? qMax(1, m_renderer->CurrentPage()) : 0;
}

int CReportJob::Print()
{
    if (!m_printing)
        return Fail(kJobNotPrinting, QStringLiteral("Printing has not started"));
    // After a cancel or the end of the page range, each layout call answers as an abort and
    // renders nothing.
    if (m_aborted)
        return kJobUserAbort;
    if (m_rangeDone)
        return kJobUserAbort;
    const int r = m_renderer->Print();
    m_spool->WriteEvent(CReportSpool::Event::Print);
    if (m_compiled->Kind() != ProjectKind::List)
        m_values->RecordPrinted();
    return RangeAnswer(r);
}

// Example with last page 3: on page 4 the range is done. On page 3 a kJobPageFull answer means the
// row did not fit, so the next page would be 4 and the range is done too. On page 3 with kJobOk
// the loop goes on.
int CReportJob::RangeAnswer(int answer)
{
    // Once the last page asked for is finished no further row can reach
    // it: the loop is told to stop as on an abort, and the output is kept.
    if (m_lastPage <= 0 || answer == kJobUserAbort)
        return answer;
    const int page = m_renderer->CurrentPage();
    if (page > m_lastPage || (answer == kJobPageFull && page >= m_lastPage)) {
        m_rangeDone = true;
        return kJobUserAbort;
    }
    return answer;
}

int CReportJob::PrintDataLine()
{
    if (!m_printing)
        return Fail(kJobNotPrinting, QStringLiteral("Printing has not started"));
    if (m_aborted)
        return kJobUserAbort;
    if (m_compiled->Kind() != ProjectKind::List)
        return Fail(kJobNotListProject, QStringLiteral("Table lines were sent to a label or card project"));
    if (m_rangeDone)
        return kJobUserAbort;
    // Read before the line is printed, so the row counts for the table it was sent to.
    const QString table = m_renderer->CurrentTable();
    const int r = m_renderer->PrintDataLine();
    m_spool->WriteEvent(CReportSpool::Event::DataLine);
    // Only rows the renderer accepted count as printed.
    if (r == kJobOk || r == kJobTableWanted)
        m_values->RowPrinted(table);
    return RangeAnswer(r);
}

int CReportJob::TableFooter()
{
    if (!m_printing)
        return Fail(kJobNotPrinting, QStringLiteral("Printing has not started"));
    if (m_aborted)
        return kJobUserAbort;
    if (m_compiled->Kind() != ProjectKind::List)
        return Fail(kJobNotListProject, QStringLiteral("A table footer was sent to a label or card project"));
    if (m_rangeDone)
        return kJobUserAbort;
    const int r = m_renderer->TableFooter();
    m_spool->WriteEvent(CReportSpool::Event::Footer);
    return RangeAnswer(r);
}

// Nothing happens at the end of a data line; the answer is always kJobOk.
int CReportJob::DataLineDone()
{
    return kJobOk;
}

int CReportJob::Progress(const QString& text, int percent)
{
    // After a cancel every Progress call answers as an abort at once.
    if (m_aborted)
        return kJobUserAbort;
    if (m_printing)
        EnsureProgressBox();
    if (auto* box = qobject_cast<QProgressDialog*>(m_progress.get())) {
        box->setLabelText(text);
        // A pass that starts over does not take the bar back.
        // Laying out counts as half the job; writing the pages fills the rest.
        box->setValue(ForwardProgress::Percent(m_forward.Advance(qBound(0, percent, 100), 200)));
        // Runs the window's pending events so the Cancel click reaches the box.
        beside::TurnEvents(beside::Input::Let);
        if (box->wasCanceled()) {
            // Sets the abort every later layout call reports and that makes EndPrinting skip
            // Output.
            m_aborted = true;
            return kJobUserAbort;
        }
    }
    return kJobOk;
}

int CReportJob::RootTableCount() const
{
    // Each of these answers 0 or an empty string when no renderer exists.
    return m_renderer ? m_renderer->RootTableCount() : 0;
}

QString CReportJob::CurrentTable() const
{
    return m_renderer ? m_renderer->CurrentTable() : QString();
}

QString CReportJob::CurrentRelation() const
{
    return m_renderer ? m_renderer->CurrentRelation() : QString();
}

QString CReportJob::CurrentSortOrder() const
{
    // Empty when no renderer exists.
    if (!m_renderer)
        return QString();
    // The choice of the options dialog is for the first table.
    if (!m_sortOrder.isNull() && m_renderer->CurrentRelation().isEmpty() &&
        !m_compiled->RootTables().isEmpty() &&
        m_renderer->CurrentTable() == m_compiled->Tables()[m_compiled->RootTables().first()].declaredTable)
        return m_sortOrder;
    return m_renderer->CurrentSortOrder();
}

QString CReportJob::OutputPath(const QString& target) const
{
    // Example: project "/r/Stock.lst", a file-writing target, no "Export.File" and no
    // "Export.Path" gives "Stock" plus the target's extension in the home folder. A target that
    // writes no file and has no "Export.File" gets an empty path.
    QString file = GetExportOption(target, QStringLiteral("Export.File"));
    const QString folder = GetExportOption(target, QStringLiteral("Export.Path"));
    if (file.isEmpty()) {
        const OutputTarget* t = FindOutputTarget(target);
        if (!t || !t->WritesFile())
            return QString();
        file = QFileInfo(m_projectPath).completeBaseName() + QLatin1Char('.') + t->Extension();
    }
    // A relative name is placed in "Export.Path", or the home folder when none is set. An absolute
    // name is kept.
    if (QFileInfo(file).isRelative())
        file = QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(file);
    return file;
}

// Replays the spool into sink through a fresh value table and renderer: each define restores its
// slot and each event repeats its call in the same order. The page total found by EndPrinting goes
// to the renderer. pagesDone hears how many pages are complete, and a false answer cancels the
// run.
int CReportJob::RenderTo(IRenderSink& sink, int firstPage, int lastPage,
                         const std::function<bool(int)>& pagesDone)
{
    CValueTable values;
    values.Reset(*m_compiled);
    CReportRenderer::Params params;
    params.reportsFolder = QFileInfo(m_projectPath).absolutePath();
    params.firstPage = firstPage;
    params.lastPage = lastPage > 0 ? lastPage : INT_MAX;
    params.totalPages = m_pageCount;
    params.totalAtLeast = m_pageCountAtLeast;
    // The same label offset as SetPrintOption gives the layout pass, so both runs place the labels
    // alike.
    params.labelStart = m_printOptions.value(kPrnLabelStart, 0) - 1;
    CReportRenderer renderer(*m_compiled, &values.Values(), &sink, params);
    const bool list = m_compiled->Kind() == ProjectKind::List;
    int page = 0;
    bool stopped = false;
    // Past the range nothing more is drawn: the replay ends there.
    bool pastRange = false;
    // The window turns as each page begins, and within a page or a long
    // step of the sink (a file packed, a page encoded) once a slice has
    // run; the bar stays on the pages done.
    QElapsedTimer slice;
    slice.start();
    // Reports the pages completed so far, never below 0, and restarts the slice. Once stopped it
    // stays stopped and calls pagesDone no more.
    const auto turn = [&] {
        if (!stopped && pagesDone)
            stopped = !pagesDone(qMax(0, page - 1));
        slice.restart();
        return !stopped;
    };
    if (pagesDone)
        sink.SetTurn(turn);
    // The turn reads this run's locals: the sink forgets it when the run ends.
    struct TurnReset
    {
        IRenderSink& sink;
        ~TurnReset() { sink.SetTurn({}); }
    } turnReset{sink};
    // Replay answers false when the event callback stops it or when reading fails; pastRange tells
    // the two apart.
    const bool ok = m_spool->Replay([&](int slot, const Value& v) { values.Define(slot, v); },
                                    [&](CReportSpool::Event e) {
                                        switch (e) {
                                        case CReportSpool::Event::Print:
                                            renderer.Print();
                                            if (!list)
                                                values.RecordPrinted();
                                            break;
                                        case CReportSpool::Event::DataLine: {
                                            const QString table = renderer.CurrentTable();
                                            const int r = renderer.PrintDataLine();
                                            if (r == kJobOk || r == kJobTableWanted)
                                                values.RowPrinted(table);
                                            break;
                                        }
                                        case CReportSpool::Event::Footer:
                                            renderer.TableFooter();
                                            break;
                                        default:
                                            break;
                                        }
                                        // Once the renderer passes the last page asked for, the
                                        // replay ends and nothing after the range is drawn.
                                        if (renderer.CurrentPage() > params.lastPage) {
                                            pastRange = true;
                                            return false;
                                        }
                                        // A page has begun: the one before it is done.
                                        if (pagesDone && renderer.CurrentPage() != page) {
                                            page = renderer.CurrentPage();
                                            // Example: moving from page 2 to page 3 reports
                                            // pagesDone(2).
                                            stopped = stopped || !pagesDone(page - 1);
                                            slice.restart();
                                        } else if (pagesDone && slice.elapsed() >= kTurnSliceMs) {
                                            turn();
                                        }
                                        return !stopped;
                                    });
    if (stopped)
        return kJobUserAbort;
    // The last page ends here (a picture sink saves it).
    renderer.Finish();
    // One more check for a cancel before the sink's last step.
    if (pagesDone && !turn())
        return kJobUserAbort;
    const bool finished = sink.Finish();
    // Cancelled while the sink's last step ran: the job abandons the output.
    if (stopped)
        return kJobUserAbort;
    if (!ok && !pastRange)
        return Fail(kJobTempFile, QStringLiteral("The report's temporary file cannot be read back"));
    // The cause only: Output() names the file.
    if (!finished || renderer.SinkFailed())
        return Fail(kJobOutputFailed, sink.ErrorText());
    return kJobOk;
}

// Turns the spooled run into its output: reads the target, title, file and picture settings, lets
// the preview return at once, and for the other targets makes a sink from the target table, writes
// a file under a staged name, draws the pages beside the window, then puts the files in place.
int CReportJob::Output()
{
    const QString target = GetTextOption(kTextExportTarget);
    const QString title =
        GetTextOption(kTextDocumentTitle).isEmpty() ? m_title : GetTextOption(kTextDocumentTitle);
    const QString file = OutputPath(target);
    const QString bitsText = GetExportOption(target, QStringLiteral("Picture.BitsPerPixel"));
    // A target-specific bits setting wins over the numeric option.
    const int bits = bitsText.isEmpty() ? static_cast<int>(GetOption(kOptPictureBits)) : bitsText.toInt();
    const int dpiOption = GetExportOption(target, QStringLiteral("Picture.Resolution")).toInt();
    // An unset or unreadable resolution reads 0, so it and any value outside 50 to 1200 give 150.
    // For example, "2400" gives 150.
    const int dpi = dpiOption >= 50 && dpiOption <= 1200 ? dpiOption : 150;
    // The preview replays the run when it is shown.
    if (target == QLatin1String(kTargetPreview))
        return kJobOk;
    const OutputTarget* t = FindOutputTarget(target);
    if (!t || !t->makeSink)
        return Fail(kJobOutputFailed, TargetRefusedText(target));
    if (t->WritesFile()) {
        // A non-empty answer is the reason this file may not be written while m_openCollection is
        // open, and it stops the output.
        if (const QString why = RefusalOfOutputTarget(m_openCollection, file, OutputKind::Report);
            !why.isEmpty())
            return Fail(kJobOutputFailed, why);
    }
    // A file output is written under a name of its own beside the target
    // and takes the target's name only when complete.
    std::unique_ptr<CStagedOutput> staged;
    // Staging needs the target's folder; without it the check below fails with a message naming
    // the missing folder.
    if (t->WritesFile() && QFileInfo(file).absoluteDir().exists())
        staged = std::make_unique<CStagedOutput>(file, m_stagingRegister);
    SinkRequest request;
    request.file = staged ? staged->StagedPath() : file;
    request.title = title;
    request.kind = m_compiled->Kind();
    request.printerName = m_printerName;
    request.copies = m_printOptions.value(kPrnCopies, 0);
    request.dpi = dpi;
    request.bitsPerPixel = bits;
    if (t->WritesFile()) {
        const QFileInfo out(file);
        if (!out.absoluteDir().exists())
            return Fail(
                kJobOutputFailed,
                WriteFailureText(
                    file, QStringLiteral("The folder %1 does not exist").arg(Native(out.absolutePath()))));
    }
    // A cause names the file the user chose, not the one written under it.
    const auto failed = [&](const QString& cause) {
        return Fail(kJobOutputFailed, WriteFailureText(file, staged ? staged->Unstaged(cause) : cause));
    };
    // No work folder beside the target: nothing can be written there.
    if (staged && !staged->IsReady())
        return failed(staged->FailureCause());
    // The printer's answer to the job is lost on the way: a queue that would
    // refuse it is told before anything is sent.
    if (target == QLatin1String(kTargetPrinter)) {
        const QString name = m_printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printerName;
        if (const QString why = printqueues::QueueRefusal(*m_queues, name); !why.isEmpty())
            return Fail(kJobNoPrinter, why);
    }
    // The pages are drawn beside the window, the output made and let go
    // there; between pages the window shows them and reads its Cancel. The
    // bar carries on from where the laying out left it.
    COutputProgress progress(Quiet() ? nullptr : m_progressParent.data(), m_pageCount,
                             m_boxStyle == 1 ? 0 : kOutputQuietMs, m_forward.Shown());
    QString error;
    bool made = false;
    QStringList written;
    QStringList superseded;
    std::unique_ptr<IRenderSink> sink;
    // The sink is made inside the first callback, so it is made and drawn beside the window. The
    // second callback keeps the written and superseded files of a finished sink, or abandons the
    // sink's output, and releases it either way.
    const int r = COutputBeside(progress).Run(
        [&](const std::function<bool(int)>& pagesDone) {
            sink = t->makeSink(request, &error);
            made = sink != nullptr;
            return made ? RenderTo(*sink, m_firstPage, m_lastPage, pagesDone) : kJobOk;
        },
        [&](bool keep) {
            if (!sink)
                return;
            if (keep) {
                written = sink->WrittenFiles();
                superseded = sink->Superseded(file, int(written.size()));
            } else {
                sink->Abandon();
            }
            sink.reset();
        },
        kJobUserAbort);
    // Only the printer can be missing; a file fails as it is written.
    if (!made)
        return t->WritesFile() ? failed(error) : Fail(kJobNoPrinter, error);
    if (r == kJobOk)
        progress.Finish();
    if (r == kJobUserAbort) {
        m_aborted = true;
        return r;
    }
    if (r == kJobOutputFailed && t->WritesFile())
        return failed(m_lastError);
    if (!staged) {
        // Without staging the sink's files are already at their final names.
        m_outputFiles.append(written);
        return r;
    }
    if (r != kJobOk)
        return r;
    QStringList placed;
    // Moves the staged files to their final names; placed lists where they went.
    if (!staged->Commit(written, &placed, &error))
        return failed(error);
    m_outputFiles.append(placed);
    // The new set of pages stands: the later pages of an earlier, longer
    // set of the same name go with it, and any that cannot are named.
    const QStringList left = staged->RemoveSuperseded(superseded);
    if (!left.isEmpty() && !Quiet()) {
        QStringList names;
        for (const QString& f : left)
            names << Native(f);
        Prompts().MessageBox(QStringLiteral("The report was written to %1. These pages of an earlier report "
                                            "of the same name could not be removed and stay beside it:\n%2")
                                 .arg(Native(file), names.join(QLatin1Char('\n'))),
                             QStringLiteral("Marrowdale"), MB_OK | MB_ICONWARNING);
    }
    return r;
}

// Ends the layout pass, closes the spool and makes the output. m_pageCount is what RenderTo passes
// on as the page total. After a range stopped early, example with last page 3, the count is at
// least 4 and marked as a lower bound.
int CReportJob::EndPrinting(int flags)
{
    Q_UNUSED(flags);
    if (!m_printing)
        return Fail(kJobNotPrinting, QStringLiteral("Printing has not started"));
    m_pageCount = m_renderer->Finish();
    // A range that stopped early knows only that one more page was begun
    // or wanted.
    m_pageCountAtLeast = m_rangeDone;
    if (m_rangeDone)
        m_pageCount = qMax(m_pageCount, m_lastPage + 1);
    // From here Define calls declare names again.
    m_printing = false;
    // The layout's progress box closes; Output shows its own progress from where this one left
    // off.
    m_progress.reset();
    // The spool is closed before Output reads it back.
    if (!m_spool->Close()) {
        const int r = Fail(kJobTempFile, QStringLiteral("The report's temporary file cannot be written"));
        Cleanup();
        return r;
    }
    int r = kJobOk;
    if (!m_aborted)
        r = Output();
    // A cancel is the user's own: nothing to tell.
    if (r != kJobOk && r != kJobUserAbort && !Quiet())
        Prompts().MessageBox(m_lastError, QStringLiteral("Marrowdale"), MB_OK | MB_ICONWARNING);
    // The preview replays the run; every other output is complete.
    if (GetTextOption(kTextExportTarget) != QLatin1String(kTargetPreview) || m_aborted)
        m_spool.reset();
    // A kept spool and the compiled project are enough for ShowPreview; the layout renderer is not
    // needed again.
    m_renderer.reset();
    return r;
}

// Replays the spool kept by EndPrinting into the dialog's printer. Each paintRequested draws all
// pages again, with no progress callback. Both path arguments and the dialog's answer are not
// used.
int CReportJob::ShowPreview(const QString& path, const QString& unused, QWidget* parent)
{
    Q_UNUSED(path);
    Q_UNUSED(unused);
    if (!m_spool || !m_compiled)
        return Fail(kJobNotPrinting, QStringLiteral("There is nothing to preview"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_title);
    printer.setPageLayout(PageLayoutOf(m_compiled->Project().page));
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(m_title.isEmpty() ? QStringLiteral("Preview") : m_title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this](QPrinter* p) {
        CPainterSink sink(p, false);
        RenderTo(sink, 1, 0);
    });
    RunDialog(dlg);
    return kJobOk;
}

// Drops the kept spool, after which ShowPreview answers kJobNotPrinting. Both arguments are not
// used.
int CReportJob::DeletePreviewFiles(const QString& path, const QString& unused)
{
    Q_UNUSED(path);
    Q_UNUSED(unused);
    m_spool.reset();
    return kJobOk;
}

// Null until a project has been compiled.
const CReportProject* CReportJob::Project() const
{
    return m_compiled ? &m_compiled->Project() : nullptr;
}

} // namespace rpt
