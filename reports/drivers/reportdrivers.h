// The report drivers: every report, label and file-card command runs one
// job of the report engine from open to close - options, declarations,
// start printing, the printing options, a data loop, end printing, the
// preview - and the loops that feed it: table by table for projects with
// tables, row by row for list selections and folder nodes, note by note for
// cards and labels. The main window owns one and forwards its report
// members here.
#pragma once

#include "collection/model/rowsource.h"
#include "platform/values/oledatetime.h"
#include "reports/engine/reportdata.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CAppContext;
class CCoinCollObject;
class CDaoDatabase;
class CCollectionItemsSet;
class CDisplayRecord;
class QWidget;

namespace rpt {
class CReportJob;
}

namespace reports {

class CKeyedNoteRows;
class CReportBeside;
class IReportCatalog;
class CReportReader;
class CReportTables;
class CRecordedRow;
class CRowFeed;
class IReportDefiner;
struct DriverEntry;

// What the drivers need of the main window.
class IReportHost
{
public:
    virtual ~IReportHost() = default;
    // The run the loops read: its collection file and models.
    virtual CAppContext& Context() = 0;
    virtual QWidget* ReportParent() = 0;
    virtual QString ReportsFolder() = 0;
    // Where file outputs note their staging places, so that the next start
    // finds an output killed on the way.
    virtual QString StagingRegister() = 0;
    // The text of the caption bar (empty when it has none).
    virtual QString CaptionBarText() = 0;
    // The node selected in the navigation pane, else the active pane's
    // object; null for none.
    virtual CCoinCollObject* SelectedNode() = 0;
    // Asks a report's date range under title (the notebook's report
    // dialog); false when the user cancels.
    virtual bool AskDateRange(const QString& title, COleDateTime& start, COleDateTime& end) = 0;
    // The catalogue's tables, which the loops read through it.
    virtual const IReportCatalog& Catalog() = 0;
    // Called once the job's options are set, before the project is chosen
    // (the place where tests send the output to a file without dialogs).
    virtual void OnJobReady(rpt::CReportJob&) {}
};

// The rows of a list the selection loops print: the list's display set,
// moved by absolute position (collection/model/rowsource.h), and its kind.
class IReportRows : public IRowSource
{
public:
    // The list is a notes list / a value-table list.
    virtual bool IsNotesList() = 0;
    virtual bool IsValuesList() = 0;
    // The keys of the notes of the selected rows (else of every row), in the
    // list's order, from what the list holds in memory; false for a list
    // that cannot give them (the rows are then read through its set).
    virtual bool NoteIds(bool selectedOnly, QList<qint32>& ids)
    {
        Q_UNUSED(selectedOnly);
        Q_UNUSED(ids);
        return false;
    }
    // For a list whose set keeps the row keys of another table than its
    // record ids' (a variety list's): the statement that reads the record id
    // of each of count such keys, bound to its '?', as rows of (key, id);
    // empty for any other list.
    virtual QString IdsOfKeysSql(int count)
    {
        Q_UNUSED(count);
        return {};
    }
};

// A list control whose items each carry a notes record set of their own,
// read in item order.
class IReportItems
{
public:
    virtual ~IReportItems() = default;
    virtual int ItemCount() = 0;
    // The item's set, standing on its note; null for an item without one.
    virtual CCollectionItemsSet* ItemSet(int item) = 0;
};

// How a loop ended: an abort has already ended printing and closed the job.
enum class LoopEnd { Done, Aborted };

class CReportDrivers
{
public:
    explicit CReportDrivers(IReportHost& host);
    ~CReportDrivers();
    CReportDrivers(const CReportDrivers&) = delete;
    CReportDrivers& operator=(const CReportDrivers&) = delete;

    // ---- drivers
    void RunReport(const QString& project, CCoinCollObject* pNode);
    void PrintReportForObject(const QString& project, CCoinCollObject* pNode);
    void PrintReportUsing(CCoinCollObject* pNode);
    void PrintListReport(const QString& project, IReportRows& rows);
    void PrintSelectionReportUsing(IReportRows& rows);
    // The job belongs to the caller (the output options dialog).
    int PrintDynamicReport(rpt::CReportJob& job, IReportRows* pRows, bool selectedOnly,
                           const QString& sortText);
    void PrintListCard(const QString& project, IReportRows& rows);
    void PrintCardForObject(const QString& project, CCoinCollObject* pNode);
    void PrintCardsOrLabelsUsing(CCoinCollObject* pNode, int type);
    void PrintSelectionLabelsUsing(IReportRows& rows);
    void PrintSelectionCardsUsing(IReportRows& rows);
    // A project over the notes of a list control's items, and one over every
    // row of a variety list; both named, titled by the caption bar with
    // " [Selected Items]".
    void PrintListCtrlReport(const QString& project, IReportItems& items);
    void PrintVarietyListReport(const QString& project, IReportRows& rows);

    // ---- report data
    void SetReportDateRange(const COleDateTime& start, const COleDateTime& end);
    // Asks the date range in the notebook's report dialog under title and
    // keeps it for the rest of the run; false when the user cancels.
    bool AskReportDateRange(const QString& title);
    const COleDateTime& GetReportStartDate() const { return m_ReportStartDate; }
    const COleDateTime& GetReportEndDate() const { return m_ReportEndDate; }
    // The date range and the empty check box as every report reads them
    // (the data declared for a job, the designer's, the output options'):
    // a date as "%Y%m%d", empty when it is not a valid date.
    rpt::ReportDataContext ReportData() const;
    void DeclareReportData(rpt::CReportJob& job);
    void DeclareCardData(rpt::CReportJob& job);
    // The reports folder and the file name.
    QString GetReportPath(const QString& fileName);
    void ShowReportError(int code, const QString& path);
    static QString ReportErrorText(int code);

    // ---- loops (public for the tests)
    // The table loop of projects with tables; the last engine answer. Each
    // table's set turns the project's sort order into its own columns.
    int PrintTables(rpt::CReportJob& job, CCoinCollObject* pNode);
    // rowCount: the rows of a forward-only set, counted apart (-1 unknown);
    // a scrollable set counts its own. pKeyed, when given, reads the set's
    // rows a slice of keys at a time; pFed, when given, brings the rows of
    // pSet read whole beside the window (a child table's).
    int PrintTableRows(rpt::CReportJob& job, CDisplayRecord* pSet, const QString& table,
                       CCoinCollObject* pNode, int tableIndex, int rootCount, qint32 rowCount,
                       CKeyedNoteRows* pKeyed = nullptr, CRowFeed* pFed = nullptr);
    // The child tables (and their sort orders) the rows of a table asked
    // for, in the order first asked.
    using ChildPlan = QList<std::pair<QString, QString>>;
    // The rows of a child table under the row of parentKey, then its
    // footer: those read with the parent's row (pParentRow), else read
    // beside the window through the table loop's reader. pPlan, when given,
    // learns the child for the parent's next rows.
    int PrintChildTable(rpt::CReportJob& job, const QString& child, const QString& sortText,
                        CCoinCollObject* pNode, qint32 parentKey, const QString& parentTable, int tableIndex,
                        int rootCount, const CRecordedRow* pParentRow = nullptr, ChildPlan* pPlan = nullptr);
    // Reads the rows of plan's child tables under row (of table) into it,
    // where the row is read: beside the window, through the table loop's
    // sets.
    void ReadPlannedChildren(CRecordedRow& row, const ChildPlan& plan,
                             const std::function<CRecordedRow()>& make, CCoinCollObject* pNode,
                             const QString& table) const;
    CDisplayRecord* OpenReportTable(const QString& table, CCoinCollObject* pNode, const QString& sortText,
                                    qint32 parentKey, const QString& parentTable);
    static void CloseReportTable(CDisplayRecord* pSet);
    void DefineRecordFields(rpt::CReportJob& job, CDisplayRecord& set, const QString& table);

    // Rows of a list, by the definer of each row (fields or card variables).
    using RowDefiner = std::function<void(IReportDefiner&, CDisplayRecord&)>;
    LoopEnd PrintSelectedRows(rpt::CReportJob& job, IReportRows& rows, bool selectedOnly,
                              const RowDefiner& define);
    LoopEnd PrintSelectedCards(rpt::CReportJob& job, IReportRows& rows);
    // Every item's note, under the caption bar's text.
    LoopEnd PrintListCtrlRows(rpt::CReportJob& job, IReportItems& items);
    // Every row of a variety list, under the selection title.
    LoopEnd PrintVarietyListRows(rpt::CReportJob& job, IReportRows& rows);
    LoopEnd PrintNodeNotes(rpt::CReportJob& job, CCoinCollObject* pNode);
    LoopEnd PrintNodeCards(rpt::CReportJob& job, CCoinCollObject* pNode);
    // The catalogue varieties and the value rows of a Database-page folder
    // (all of them for none), one data line each; the value rows are those
    // of the folder's value table, titled by its caption.
    LoopEnd PrintNodeVarieties(rpt::CReportJob& job, CCoinCollObject* pNode);
    LoopEnd PrintNodeValues(rpt::CReportJob& job, CCoinCollObject* pNode);

private:
    void Run(const DriverEntry& entry, const QString& projectName, CCoinCollObject* pNode, IReportRows* pRows,
             int type, IReportItems* pItems = nullptr);
    LoopEnd RunData(const DriverEntry& entry, rpt::CReportJob& job, CCoinCollObject* pNode,
                    IReportRows* pRows, IReportItems* pItems, bool& handled);
    // The page passes over the rows of feed, one data line each, the title
    // (the caption of the row that starts the pass) defined at the start of
    // every pass; the footer after the last. The progress counts the rows
    // from first of number. A Cancel or a failure while the rows are read
    // closes the job without output.
    LoopEnd PrintFedRows(rpt::CReportJob& job, CRowFeed& feed, qint64 first, qint64 number);
    // The cards or labels of feed, one Print each; a folder's (wholeNode)
    // end at a full page and know no page range.
    LoopEnd PrintFedCards(rpt::CReportJob& job, CRowFeed& feed, qint64 first, qint64 number, bool wholeNode);
    void Footer(rpt::CReportJob& job);
    // The rows of a set open on its first row, read beside the window
    // through reader with what beside took from the window, one data line
    // each; title gives a row's caption. The set is closed on the way out.
    LoopEnd PrintNodeRows(rpt::CReportJob& job, CReportReader& reader, CReportBeside& beside,
                          CDisplayRecord& set, qint32 rowCount,
                          const std::function<QString(CDisplayRecord&)>& title, const RowDefiner& define);
    QString SelectionTitle(IReportRows& rows);
    // The value fields of a value table's row.
    RowDefiner ValueRowDefiner() const;
    CReportTables& Tables();

    IReportHost& m_host;
    const IReportCatalog& m_catalog;
    std::unique_ptr<CReportTables> m_tables;
    // The sets of the report's own connection while the table loop runs.
    CReportTables* m_pReadTables = nullptr;
    // The reader of the rows being printed, while a loop reads them, and
    // what its rows took from the window.
    CReportReader* m_pRowsReader = nullptr;
    CReportBeside* m_pRowsBeside = nullptr;
    CDaoDatabase* m_pTablesDatabase = nullptr;
    // The date range of the Purchases Report; the valid zero date until set.
    COleDateTime m_ReportStartDate;
    COleDateTime m_ReportEndDate;
};

} // namespace reports
