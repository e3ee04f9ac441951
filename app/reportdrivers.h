// The report drivers: every report, label and file-card command runs one
// job of the report engine from open to close - options, declarations,
// start printing, the printing options, a data loop, end printing, the
// preview - and the loops that feed it: table by table for projects with
// tables, row by row for list selections and folder nodes, note by note for
// cards and labels. The main window owns one and forwards its report
// members here.
#pragma once

#include "platform/dao/oledatetime.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CCoinCollObject;
class CDaoDatabase;
class CDisplayRecord;
class QWidget;

namespace rpt {
class CReportJob;
}

namespace reports {

class CReportTables;
class IReportDefiner;

// What the drivers need of the main window.
class IReportHost
{
public:
    virtual ~IReportHost() = default;
    virtual QWidget* ReportParent() = 0;
    virtual QString ReportsFolder() = 0;
    // The text of the caption bar (empty when it has none).
    virtual QString CaptionBarText() = 0;
    // The node selected in the navigation pane, else the active pane's
    // object; null for none.
    virtual CCoinCollObject* SelectedNode() = 0;
    // Called once the job's options are set, before the project is chosen
    // (the place where tests send the output to a file without dialogs).
    virtual void OnJobReady(rpt::CReportJob&) {}
};

// The rows of a list the selection loops print.
class IReportRows
{
public:
    virtual ~IReportRows() = default;
    // The list's record set, moved by absolute position.
    virtual CDisplayRecord* RecordSet() = 0;
    virtual QList<int> SelectedRows() = 0;
    virtual int ItemCount() = 0;
    // The list is a notes list / a value-table list.
    virtual bool IsNotesList() = 0;
    virtual bool IsValuesList() = 0;
    // Painting stops while the loop moves the set, and resumes after.
    virtual void SetRedraw(bool) {}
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

    // ---- report data
    void SetReportDateRange(const COleDateTime& start, const COleDateTime& end);
    const COleDateTime& GetReportStartDate() const { return m_ReportStartDate; }
    const COleDateTime& GetReportEndDate() const { return m_ReportEndDate; }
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
    int PrintTableRows(rpt::CReportJob& job, CDisplayRecord* pSet, const QString& table,
                       CCoinCollObject* pNode, int tableIndex, int rootCount);
    CDisplayRecord* OpenReportTable(const QString& table, CCoinCollObject* pNode, const QString& sortText,
                                    qint32 parentKey, const QString& parentTable);
    static void CloseReportTable(CDisplayRecord* pSet);
    void DefineRecordFields(rpt::CReportJob& job, CDisplayRecord& set, const QString& table);

    // Rows of a list, by the definer of each row (fields or card variables).
    using RowDefiner = std::function<void(IReportDefiner&, CDisplayRecord&)>;
    LoopEnd PrintSelectedRows(rpt::CReportJob& job, IReportRows& rows, bool selectedOnly,
                              const RowDefiner& define);
    LoopEnd PrintSelectedCards(rpt::CReportJob& job, IReportRows& rows);
    LoopEnd PrintNodeNotes(rpt::CReportJob& job, CCoinCollObject* pNode);
    LoopEnd PrintNodeCards(rpt::CReportJob& job, CCoinCollObject* pNode);

private:
    struct Spec;
    void Run(const Spec& spec, const QString& projectName, CCoinCollObject* pNode, IReportRows* pRows,
             int type);
    LoopEnd RunData(const Spec& spec, rpt::CReportJob& job, CCoinCollObject* pNode, IReportRows* pRows,
                    const QString& sortText, bool& handled);
    void Footer(rpt::CReportJob& job);
    QString SelectionTitle(IReportRows& rows);
    CReportTables& Tables();

    IReportHost& m_host;
    std::unique_ptr<CReportTables> m_tables;
    CDaoDatabase* m_pTablesDatabase = nullptr;
    // The date range of the Purchases Report; the valid zero date until set.
    COleDateTime m_ReportStartDate;
    COleDateTime m_ReportEndDate;
};

} // namespace reports
