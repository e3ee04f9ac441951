// The report engine's job: what a report, label or file-card command talks
// to from opening to closing. The program declares its data (tables,
// relations, sort orders, fields and variables), starts printing a project,
// lets the user choose the output, pushes the rows one by one and ends
// printing; the job lays out the pages while the rows come and draws them
// onto the chosen output when printing ends. The members carry the roles the
// report drivers rely on and answer the codes they branch on.
#pragma once

#include "platform/ui/forwardprogress.h"
#include "reports/engine/declarations.h"
#include "reports/engine/reportproject.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
namespace printqueues {
class IPrintQueues;
}

namespace rpt {

class CCompiledProject;
class CReportRenderer;
class CValueTable;
class CReportSpool;
class IRenderSink;

// Results. The print answers (0, -998, -996, -99) steer the drivers' loops;
// the errors are those the drivers show a text for.
enum JobResult : int {
    kJobOk = 0,
    kJobPageFull = -998,    // the line did not fit: start a page (Print) and push it again
    kJobTableWanted = -996, // push the rows of CurrentTable() and end them with TableFooter()
    kJobUserAbort = -99,    // cancelled by the user
    kJobCannotInit = -1,    // open job: the job is open already
    kJobNoMemory = -102,
    kJobDrawingFile = -53,
    kJobTempFile = -46,       // the spool file cannot be written
    kJobNotListProject = -32, // a list call on a label or card project
    kJobBadProject = -24,     // the project file is missing, damaged or refers to undeclared tables
    kJobBadFormula = -23,     // a formula of the project does not parse
    kJobNoPrinter = -15,
    kJobOutputFailed = -13, // the output file cannot be written
    kJobNotPrinting = -4,   // a print call outside start/end printing
    kJobBadArgument = -3,
};

// Option numbers the program sets (SetOption). See docs/reports.md for what
// each means here; the ones without a meaning are accepted and kept.
enum JobOption : int {
    kOptAccepted0 = 0,
    kOptAccepted9 = 9,
    kOptAccepted20 = 20,
    kOptAccepted22 = 22,
    kOptAccepted32 = 32,
    kOptAccepted43 = 43,
    kOptAccepted51 = 51,
    kOptPictureBits = 83, // colour depth of picture output when no export option says it
    kOptAccepted99 = 99,
    kOptAccepted100 = 100,
    kOptAccepted117 = 117,
    kOptAccepted118 = 118,
    kOptJobSlot = 162, // the caller's job slot; kept, never written through
};

// Text options (SetTextOption / GetTextOption).
enum JobTextOption : int {
    kTextExportTarget = 2,   // "PRN", "PRV", "PDF", "HTML", "XLS", "PICTURE_JPEG" ...
    kTextExtensionFile = 12, // accepted; this engine has no extension file
    kTextProjectFile = 28,   // accepted; the project is given to StartPrinting
    kTextLabelTitle = 29,    // the designer's title for a new label or card project
    kTextReportTitle = 31,   // the designer's title for a new list project
    kTextDocumentTitle = 32, // the document title of the printer job, PDF and HTML
};

// Print options (SetPrintOption / GetPrintOption).
enum JobPrintOption : int {
    kPrnCopies = 0,     // copies on the printer; -32768: the dialog's choice
    kPrnAccepted1 = 1,  // accepted
    kPrnLabelStart = 2, // 1-based label position on the first sheet; 0: the project's
    kPrnFirstPage = 5,  // first page of the chosen range (read)
    kPrnLastPage = 6,   // last page of the chosen range (read); a large number for all
};

// Project types as the program counts them; +0x8000 asks the selection
// dialog for a project to edit, +0x800 the designer for a new one.
enum : int { kTypeLabel = 1, kTypeList = 2, kTypeCard = 3, kTypeEditFlag = 0x8000, kTypeNewFlag = 0x800 };

// Export targets.
extern const char* const kTargetPrinter;
extern const char* const kTargetPreview;
extern const char* const kTargetPdf;
extern const char* const kTargetHtml;
extern const char* const kTargetXlsx;
extern const char* const kTargetJpeg;
extern const char* const kTargetBmp;
extern const char* const kTargetPng;
extern const char* const kTargetTiff;
extern const char* const kTargetMultiTiff;

// Runs the engine's modal dialogs. Tests replace it to answer without a user.
using DialogRunner = std::function<int(QDialog&)>;
DialogRunner SetDialogRunner(DialogRunner runner);
int RunDialog(QDialog& dialog);

// What the user is told when OpenJob does not answer a job number.
QString OpenJobFailureText(int answer);

class CReportJob
{
public:
    CReportJob();
    ~CReportJob();
    CReportJob(const CReportJob&) = delete;
    CReportJob& operator=(const CReportJob&) = delete;

    // Open / close job. OpenJob answers a positive job number, or
    // kJobCannotInit when the job is open already.
    int OpenJob(int language);
    void CloseJob();
    bool IsOpen() const { return m_open; }

    // Set / read options.
    int SetOption(int option, qint64 value);
    qint64 GetOption(int option) const;
    int SetTextOption(int option, const QString& value);
    QString GetTextOption(int option) const;
    // Export options by format ("" for all formats) and key.
    int SetExportOption(const QString& format, const QString& key, const QString& value);
    QString GetExportOption(const QString& format, const QString& key) const;
    // Where a file output notes its staging place for the start-up sweep
    // (empty: not noted).
    void SetStagingRegister(const QString& folder) { m_stagingRegister = folder; }
    // The collection file the program has open: a file output never goes
    // into it or a file kept beside it (empty: none open).
    // The print system asked whether the printer's queue takes the job
    // before the pages are sent (CUPS unless a test answers in its place).
    void SetPrintQueues(const printqueues::IPrintQueues& queues) { m_queues = &queues; }
    void SetOpenCollection(const QString& path) { m_openCollection = path; }
    QString OpenCollection() const { return m_openCollection; }

    // Declarations. The three Start* calls begin the variables, fields and
    // sort orders anew. Before StartPrinting a field or variable definition
    // declares the name with its sample; afterwards it gives the value of the
    // row (or of the card) being printed.
    int DeclareRootTable(const QString& id, const QString& displayName, int options);
    int DeclareTable(const QString& id, const QString& displayName);
    int DeclareRelation(const QString& child, const QString& parent, const QString& id,
                        const QString& displayName);
    int DeclareSortOrder(const QString& table, const QString& id, const QString& displayText);
    int StartVariableDeclarations();
    int StartFieldDeclarations();
    int StartSortOrderDeclarations();
    int DefineField(const QString& name, const QString& text);
    int DefineFieldTyped(const QString& name, const QString& text, quint32 typeCode);
    int DefineVariable(const QString& name, const QString& text);
    int DefineVariableTyped(const QString& name, const QString& text, quint32 typeCode);
    // An amount of money as a number text: shown with two decimals, summed
    // as an amount.
    int DefineFieldAmount(const QString& name, const QString& text);
    int DefineVariableAmount(const QString& name, const QString& text);
    // Whether the project being printed uses the name (false before start).
    bool IsFieldUsed(const QString& name) const;
    bool IsVariableUsed(const QString& name) const;
    const CReportDeclarations& Declarations() const { return m_decl; }

    // Project selection dialog: path holds the folder and pattern on entry
    // and the chosen file on success; kJobUserAbort when cancelled.
    int SelectProjectDialog(QWidget* parent, const QString& title, int type, QString& path);

    // Start printing: loads and checks the project; kJobBadProject or
    // kJobBadFormula with LastErrorText() naming the fault.
    int StartPrinting(int type, const QString& path, int flags, int boxStyle, QWidget* parent,
                      const QString& title);
    // Draws the pages onto the chosen output, with the progress window over
    // the job's window; kJobUserAbort, with no file left and nothing shown,
    // when the user cancels it.
    int EndPrinting(int flags);

    int SetPrintOption(int index, int value);
    int GetPrintOption(int index) const;
    // The sort order chosen for the first table of the project.
    QString GetChosenSortOrder() const;
    // Printing options dialog: target, printer, page range, sort order.
    int PrintOptionsDialog(QWidget* parent, const QString& title);
    // The printer (or output) chosen and its port.
    int GetPrinter(QString& name, QString& port) const;

    int CurrentPage() const;
    // Print: the page's objects (lists), one label, or one card.
    int Print();
    int PrintDataLine();
    int TableFooter();
    int DataLineDone();
    // Progress box; kJobUserAbort once the user has cancelled.
    int Progress(const QString& text, int percent);
    int RootTableCount() const;
    QString CurrentTable() const;
    QString CurrentRelation() const;
    QString CurrentSortOrder() const;

    // Preview of the last run printed with the "PRV" target.
    int ShowPreview(const QString& path, const QString& unused, QWidget* parent);
    int DeletePreviewFiles(const QString& path, const QString& unused);

    // The text of the last failure (with the project path and, for a
    // formula, the position of the fault); empty after success.
    QString LastErrorText() const { return m_lastError; }
    // Files written by the last run (PDF, HTML, XLSX, pictures).
    QStringList OutputFiles() const { return m_outputFiles; }
    // The number of pages of the last run; with a page range that stopped
    // once its last page was done, only the least number there are.
    int PageCount() const { return m_pageCount; }
    bool PageCountIsAtLeast() const { return m_pageCountAtLeast; }
    // The project loaded by StartPrinting.
    const CReportProject* Project() const;

private:
    int Fail(int code, const QString& text);
    int Define(const QString& name, const QString& text, quint32 typeCode, bool typed, bool variable,
               bool amount = false);
    bool Quiet() const;
    QString OutputPath(const QString& target) const;
    // pagesDone hears the pages laid out so far as each next page begins,
    // and the last once all are; false from it stops the run, unfinished,
    // with kJobUserAbort.
    int RenderTo(IRenderSink& sink, int firstPage, int lastPage,
                 const std::function<bool(int)>& pagesDone = {});
    int Output();
    // kJobUserAbort, the range marked done, once the last page of the
    // chosen range is finished; else answer.
    int RangeAnswer(int answer);
    void Cleanup();
    // The progress box of the printing, made once the options are chosen (or
    // at the first progress report).
    void EnsureProgressBox();

    bool m_open = false;
    int m_jobNumber = 0;
    CReportDeclarations m_decl;
    QHash<int, qint64> m_options;
    QHash<int, QString> m_textOptions;
    QMap<QPair<QString, QString>, QString> m_exportOptions;
    QHash<int, int> m_printOptions;

    std::unique_ptr<CCompiledProject> m_compiled;
    std::unique_ptr<CValueTable> m_values;
    std::unique_ptr<CReportRenderer> m_renderer;
    std::unique_ptr<CReportSpool> m_spool;
    std::unique_ptr<QObject> m_progress;
    // What the job's bars have shown: they never go back.
    ForwardProgress m_forward;
    QPointer<QWidget> m_progressParent;
    int m_boxStyle = 0;
    bool m_printing = false;
    bool m_aborted = false;
    int m_type = 0;
    QString m_projectPath;
    QString m_title;
    QString m_printerName;
    QString m_sortOrder; // chosen in the options dialog; null: the project's
    int m_firstPage = 1;
    int m_lastPage = 0; // 0: all
    int m_pageCount = 0;
    bool m_pageCountAtLeast = false;
    bool m_rangeDone = false; // the chosen range is laid out: no more rows
    QString m_lastError;
    QStringList m_outputFiles;
    QString m_stagingRegister;
    QString m_openCollection;
    const printqueues::IPrintQueues* m_queues;
};

} // namespace rpt
