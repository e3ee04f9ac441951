// The list of the "View By" page. By the list mode the document sets it shows
// the notes of a View By folder (modes 0, 11 and 12) or the records of a
// reference list (1 customers, 2 dealers, 3 sets, 4 locations, 5 grading
// services, 8 saved queries). It keeps the totals of a notes list, exports
// what it shows to a collection file or an .xlsx workbook, and takes the
// record-added hints (kHint...Added) of its own kind.
#pragma once

#include "collection/lists/mdlistview.h"
#include "collection/model/collectionexport.h"

#include <QList>
#include <QString>
#include <functional>

class CAppContext;
class CCoinCollObject;
class CDisplayRecord;
class QMenu;

class COtherListView : public CMDListView
{
    Q_OBJECT
public:
    enum Mode : int {
        kModeNotes = 0,
        kModeCustomers = 1,
        kModeDealers = 2,
        kModeSets = 3,
        kModeLocations = 4,
        kModeGradingServices = 5,
        kModeQueries = 8,
        kModePurchasesMonth = 11,
        kModeSalesMonth = 12,
    };
    // The hints that announce a new record of a reference list.
    enum : int {
        kHintGradingServiceAdded = 14,
        kHintCustomerAdded = 15,
        kHintDealerAdded = 16,
        kHintLocationAdded = 17,
        kHintSetAdded = 18,
    };

    // A list of the context's run.
    explicit COtherListView(CAppContext& context, ListHooks hooks = {}, QWidget* parent = nullptr);
    ~COtherListView() override;

    // What the queries list was given: its records' properties dialog.
    savedqueries::IQueryEditor* GetQueryEditor() const { return m_pQueryEditor; }

    // ---- modes
    // A new mode clears the rows and rebuilds the header from the mode's
    // column kind; the mode already set keeps everything.
    void SetListMode(int mode);
    int GetListMode() const { return m_nListKind; }
    static bool IsNotesMode(int mode);
    // The modes of a reference list, whose rows are records of one table.
    static bool IsReferenceMode(int mode);
    // The column kinds of a mode: the header, the printed and exported set,
    // the columns the print dialog offers.
    static int HeaderKindOf(int mode);
    static int PrintFieldKindOf(int mode);
    static int AvailableColumnsCodeOf(int mode);
    int GetPrintFieldKind() const { return PrintFieldKindOf(m_nListKind); }
    int GetAvailableColumnsCode() const { return AvailableColumnsCodeOf(m_nListKind); }
    // The mode a record of a reference list is shown in; -1 for others.
    static int ModeOfRecord(const CDisplayRecord* pRecord);

    // ---- list contract
    // Notes modes sum their rows; record modes clear the totals.
    int UpdateTotals() override;
    QList<CColumnInfo*>* GetColumnArray() override;
    void GetPrintKinds(int& available, int& print) const override;
    void Export() override;

    // ---- export of the listed folder (the application's current View By
    // node): by the path's suffix, case ignored, a collection file (created
    // when missing) or an .xlsx workbook. The table is named after the
    // node's table, "Notes" for a node without one; a name the file holds
    // already is asked for again. False when nothing was written.
    bool ExportToFile(const QString& path);
    // The question for another table name; tests replace it.
    void SetTableNameDialog(TableNameDialog dialog) { m_tableNameDialog = std::move(dialog); }

    // A record added elsewhere: when it belongs to the listed kind, the sets
    // are read again with one row more and its row is selected.
    void AddRecordRow(CDisplayRecord* pRecord);

    // ---- the records of a reference list's "all" folder, sorted as the
    // column model says, or the saved queries in the file's order; the first
    // row selected (kHintClear when there is none). False after a reported
    // failure.
    bool ShowRecords(CCoinCollObject* pNode);
    // Lists the records the list got: selects the first row or, with none,
    // clears the other views.
    void ShowFirstRow(int count);

    // ---- the saved queries (mode 8): rows are read by position, the
    // selected query stands in the selection record; deleting takes the
    // selected queries and their attachments, Properties may rename one
    // (its row is selected again where the new name puts it).
    bool IsQueriesList() const;
    QString GetCellText(int row, int code) override;
    QImage GetCellImage(int row) override;
    bool SortByColumn(int column, bool bToggle, bool bReselect) override;
    // A reference list sorts on its own table's column of the sort column.
    QString SortOrderBy(const CCoinCollObject* node, const CHeaderMgr& columns) override;
    bool DeleteSelected(bool bAsk) override;
    // Printing walks the queries by position too (otherlistview_print.cpp).
    QString PrintCellText(int code, int size) override;

    // ---- the context menu (Add Note(s), Delete, Properties)
    QMenu* CreateContextMenu();
    void RunContextCommand(int id);
    // Enter and Delete act whatever view the main window calls active.
    void OnEnter();

    // ---- CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void MoveSelSetToRow(int row) override;
    void MoveDisplaySetToRow(int row) override;
    std::unique_ptr<listprint::IRowTexts>
    OpenRowTextsByPosition(const QList<int>& rows, const QList<int>& codes, int cellSize) override;
    std::unique_ptr<listprint::IRecordRows> OpenRecordRowsByPosition(const QList<int>& rows) override;
    qint32 RecordIdAtRow(int row) override;

private:
    bool IsActiveView() const;
    bool CanAddNotesFromMenu();
    // Properties: one row opens its record, several notes the bulk change.
    void OnProperties();
    // Selects the row of the saved query of that name.
    void ReselectQuery(const QString& name);

    TableNameDialog m_tableNameDialog;
    // The row RecordIdAtRow asks the keys of.
    QList<int> m_oneRow;
    savedqueries::IQueriesBranch* m_pQueriesBranch = nullptr;
    savedqueries::IQueryEditor* m_pQueryEditor = nullptr;
};

// The reference lists of the View By page as the document shows them.
bool ShowDealersList(COtherListView& list, CCoinCollObject* pNode);
bool ShowSetsList(COtherListView& list, CCoinCollObject* pNode);
bool ShowLocationsList(COtherListView& list, CCoinCollObject* pNode);
bool ShowGradingServicesList(COtherListView& list, CCoinCollObject* pNode);
bool FillCustomersList(COtherListView& list, CCoinCollObject* pNode);
bool FillQueriesList(COtherListView& list);
