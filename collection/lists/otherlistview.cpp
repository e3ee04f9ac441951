/*
 * Implements the list view for everything except the main notes list: the notes modes (View By
 * folders, purchase and sales months), the five reference lists and the saved queries. Each mode
 * takes its header, print and available-column kinds from kModes, and SetListMode rebuilds the
 * columns and clears the list. Reference lists open two record sets of the same class through
 * ShowReferenceList, the selection set sharing the display set's keyset. The queries list uses
 * CQueryDisplaySet, which is read by position, so cell text, images, sorting, selection moves, ids
 * and deletion are overridden for it. Commands arrive from the context menu, keys, double clicks
 * and OnUpdate hints.
 */
#include "collection/lists/otherlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/lists/listheader.h"
#include "collection/lists/rowcommandhints.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/workbookexport.h"
#include "data/context/appcontext.h"
#include "data/file/outputtarget.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/displayrecord.h"
#include "data/records/namedlistsets.h"
#include "data/records/querydisplayset.h"
#include "data/records/referenceset.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/savedqueries.h"
#include "data/statements/services_db.h"
#include "platform/dao/daorowblock.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/icons.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "res/commands.h"
#include "res/strings.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One mode's kinds: the header that SetListMode builds, the print field kind, and the code of the
// columns available to it.
struct ModeKinds
{
    int mode;
    int header;
    int print;
    int available;
};

// Month lists take the notes' columns as the notes mode does.
constexpr ModeKinds kModes[] = {
    {COtherListView::kModeNotes, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
    {COtherListView::kModeCustomers, kKindAllCustomers, kKindCustomersPrint, kKindContacts + 2},
    {COtherListView::kModeDealers, kKindAllDealers, kKindDealersPrint, kKindContacts + 2},
    {COtherListView::kModeSets, kKindAllSets, kKindSetsPrint, kKindContacts + 2},
    {COtherListView::kModeLocations, kKindAllLocations, kKindLocationsPrint, kKindContacts + 2},
    {COtherListView::kModeGradingServices, kKindAllGradingServices, kKindGradingServicesPrint,
     kKindContacts + 2},
    {COtherListView::kModeQueries, kKindQuery, kKindQueriesPrint, kKindContacts + 2},
    {COtherListView::kModePurchasesMonth, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
    {COtherListView::kModeSalesMonth, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
};

// A linear search over kModes. It returns null for a mode not in the table, and the callers map
// that to 0 or to kKindContacts + 2.
const ModeKinds* FindMode(int mode)
{
    for (const ModeKinds& kinds : kModes) {
        if (kinds.mode == mode)
            return &kinds;
    }
    return nullptr;
}

// The hint that announces a new record of the mode's list.
int AddHintOfMode(int mode)
{
    // The queries and notes modes get 0.
    switch (mode) {
    case COtherListView::kModeGradingServices:
        return COtherListView::kHintGradingServiceAdded;
    case COtherListView::kModeCustomers:
        return COtherListView::kHintCustomerAdded;
    case COtherListView::kModeDealers:
        return COtherListView::kHintDealerAdded;
    case COtherListView::kModeLocations:
        return COtherListView::kHintLocationAdded;
    case COtherListView::kModeSets:
        return COtherListView::kHintSetAdded;
    default:
        return 0;
    }
}

// An empty path means the dialog was not accepted; Export then does nothing.
QString AskSavePath(const CAppContext& context)
{
    FileDialogRequest request;
    request.initialDir = context.ExportsFolder();
    request.fileName = QStringLiteral("*.mdb");
    request.filter = CollectionExportFilter();
    request.defaultExt = QStringLiteral("mdb");
    request.overwritePrompt = true;
    request.help = HelpContext::ExportCollections;
    const FileDialogResult file = Prompts().GetSaveFileName(request);
    return file.accepted ? file.path : QString();
}

} // namespace

// The table-name dialog is kept as a callable so the collection export can ask for a table name
// over this view's window. It answers false on Cancel and then leaves table unchanged.
COtherListView::COtherListView(CAppContext& context, ListHooks hooks, QWidget* parent)
    : CMDListView(context, hooks, parent), m_pQueriesBranch(hooks.queriesBranch),
      m_pQueryEditor(hooks.queryEditor)
{
    setObjectName(QStringLiteral("ViewByList"));
    m_tableNameDialog = [this](QString& table, const QString& file) {
        CExportTableDlg dialog(table, file, window());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        table = dialog.GetTableName();
        return true;
    };
}

COtherListView::~COtherListView() = default;

// ------------------------------------------------------------------ modes

bool COtherListView::IsNotesMode(int mode)
{
    // The month lists count as notes modes: they take the notes' columns and amounts.
    return mode == kModeNotes || mode == kModePurchasesMonth || mode == kModeSalesMonth;
}

int COtherListView::HeaderKindOf(int mode)
{
    const ModeKinds* kinds = FindMode(mode);
    return kinds ? kinds->header : 0;
}

int COtherListView::PrintFieldKindOf(int mode)
{
    const ModeKinds* kinds = FindMode(mode);
    return kinds ? kinds->print : 0;
}

int COtherListView::AvailableColumnsCodeOf(int mode)
{
    const ModeKinds* kinds = FindMode(mode);
    // An unknown mode still gets the contacts' available columns, whereas its header and print
    // kinds fall to 0.
    return kinds ? kinds->available : kKindContacts + 2;
}

// Maps a record set's class to its reference mode. Any other set, such as a notes or query set,
// gives -1, and AddRecordRow ignores it.
int COtherListView::ModeOfRecord(const CDisplayRecord* pRecord)
{
    if (dynamic_cast<const CCustomersSet*>(pRecord))
        return kModeCustomers;
    if (dynamic_cast<const CDealersSet*>(pRecord))
        return kModeDealers;
    if (dynamic_cast<const CSetsSet*>(pRecord))
        return kModeSets;
    if (dynamic_cast<const CLocationsSet*>(pRecord))
        return kModeLocations;
    if (dynamic_cast<const CGradingServicesSet*>(pRecord))
        return kModeGradingServices;
    return -1;
}

void COtherListView::SetListMode(int mode)
{
    // A list that never got its columns takes them even in its first mode.
    if (mode == m_nListKind && GetListModel()->columnCount() > 0)
        return;
    // Rows and totals are cleared first, so nothing from the old mode shows under the new columns.
    ClearList();
    Totals().Clear();
    // A mode with header kind 0 or missing from kModes, or a missing column manager, builds no
    // columns, yet still becomes the list's mode.
    if (const ModeKinds* kinds = FindMode(mode); kinds && kinds->header) {
        if (CHeaderMgr* pMgr = CCollectionModels::Of(m_context).Columns())
            CListHeaders(*pMgr).BuildHeader(kinds->header, GetListModel(), true, IsNotesMode(mode), 0, -1);
    }
    m_nListKind = mode;
}

// ------------------------------------------------------------------ totals

int COtherListView::UpdateTotals()
{
    // Returns 0 when no display set is open, and 1 once the totals were shown or stored.
    if (!m_sets.Display())
        return 0;
    if (!IsNotesMode(m_nListKind)) {
        // The records of a reference list have no amounts: the item count
        // is the number of records listed.
        Totals().ShowCount(GetItemCount());
        return 1;
    }
    // A failure is reported by the sum; the totals keep their last values.
    Totals().Store();
    return 1;
}

// The columns of the mode's print field kind; null when there is no column manager.
QList<CColumnInfo*>* COtherListView::GetColumnArray()
{
    CHeaderMgr* pMgr = CCollectionModels::Of(m_context).Columns();
    return pMgr ? pMgr->GetColumnArray(GetPrintFieldKind()) : nullptr;
}

void COtherListView::GetPrintKinds(int& available, int& print) const
{
    available = GetAvailableColumnsCode();
    print = GetPrintFieldKind();
}

// ------------------------------------------------------------------ export

void COtherListView::Export()
{
    const QString path = AskSavePath(m_context);
    if (path.isEmpty())
        return;
    ExportToFile(path);
}

// Returns false when there is no current node or database, when the output target is refused, for
// a folder with nothing to export, and for a suffix other than mdb, xlsx or xls. The suffix is
// lowercased first, so a path ending in .MDB goes to the collection-file export.
bool COtherListView::ExportToFile(const QString& path)
{
    CCoinCollObject* pNode = CCollectionModels::Of(m_context).CurrentNode();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pNode || !pDatabase)
        return false;
    if (!OutputTargetAllowed(*pDatabase, path, OutputKind::Export))
        return false;
    const NotesQuery rows = pNode->GetExportQuery();
    if (rows.IsEmpty()) {
        // Saved queries and series folders name no rows of one table to copy.
        AfxMessageBox(QStringLiteral("The notes of this folder cannot be exported."),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Nodes of values, months and queries name no table of their own.
    QString table = pNode->GetTableName();
    if (table.isEmpty())
        table = QStringLiteral("Notes");
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mdb"))
        return ExportIntoCollectionFile({m_context.File(), *pDatabase}, path, table, rows, m_tableNameDialog);
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return ExportQueryToWorkbook({m_context.File(), *pDatabase}, path, table, rows);
    AfxMessageBox(QStringLiteral("%1 cannot be exported to: choose a .mdb or .xlsx file.").arg(path),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// ------------------------------------------------------- reference records

namespace {

// The reference records' columns are shared by tables that name them
// differently ([DealerName], [CustomerName] ...): the record set names the
// column of a code in its table.
QString RecordOrderBy(const CHeaderMgr& columns, qint32 kind, CDisplayRecord& set)
{
    // Gives an empty term when the kind has no sort column or the set has no field for the
    // column's code, so then no ordering is set.
    qint32 index = -1;
    const CColumnInfo* column = columns.GetSortColumn(kind, index);
    if (!column)
        return {};
    // A column's own term wins over the set's field name.
    const QString own = column->GetOrderByTerm();
    if (!own.isEmpty())
        return own;
    const QString field = set.GetFieldName(column->GetCode());
    if (field.isEmpty())
        return {};
    // A column sorted descending gets the quoted field name followed by " DESC"; an ascending one
    // gets the quoted name alone.
    return jet::quoteName(field) +
           (column->GetSortDirection() == CColumnInfo::SortDescending ? QStringLiteral(" DESC") : QString());
}

// Opens a reference list of record class Set. pDisplay paints the rows and pSel follows the
// selected row, both over the same query. Returns false for a node that is not a CReferenceNode or
// when there is no database. Failures inside the open go to ReportFailures.
template <class Set> bool ShowReferenceList(COtherListView& list, CCoinCollObject* pNode)
{
    auto* pReference = dynamic_cast<CReferenceNode*>(pNode);
    CDaoDatabase* pDatabase = list.Context().Database();
    if (!pReference || !pDatabase)
        return false;
    CWaitCursor wait;
    const ReferenceListInfo& info = pReference->GetListInfo();
    const QString table = QString::fromLatin1(info.list.table);
    // The key 0 marks "none" in the notes; it is no entry of the list.
    NotesQuery query(QStringLiteral("*"), jet::quoteName(table));
    query.AddCondition(jet::quoteName(table) + QLatin1Char('.') +
                       jet::quoteName(QString::fromLatin1(info.list.keyColumn)) + QStringLiteral(" > 0"));
    // Both sets are owned here until SetRecordSets takes them, so a throw before then frees both.
    auto pDisplay = std::make_unique<Set>(list.Context(), pDatabase);
    auto pSel = std::make_unique<Set>(list.Context(), pDatabase);
    // The order is built from pDisplay's field names before the set opens.
    if (CHeaderMgr* pMgr = CCollectionModels::Of(list.Context()).Columns())
        query.SetOrderBy(RecordOrderBy(*pMgr, COtherListView::HeaderKindOf(list.GetListMode()), *pDisplay));
    return ReportFailures(DaoReport::Own, false, [&] {
        // As the notes list: the rows are painted a block at a time, and the
        // keys past the first rows are read off the window's thread; the
        // list grows once they are in.
        query.Open(*pDisplay, dbOpenDynaset, dbReadRowsInBlocks | dbReadKeysInBackground);
        // pSel shares pDisplay's keyset, so the selection set addresses the same rows as the
        // display set.
        pSel->ShareKeysetOnNextOpen(pDisplay.get());
        query.Open(*pSel, dbOpenDynaset);
        // At EOF the record count is not asked, and count is 0.
        const int count = pDisplay->IsEOF() ? 0 : pDisplay->GetRecordCount();
        if (count >= 1)
            pDisplay->MoveFirst();
        // A sort over many rows may open with none until its keys come.
        const bool coming = !pDisplay->IsKeysetComplete();
        list.ResetRecordPositions();
        list.SetRecordSets(pDisplay.release(), pSel.release(), query);
        // An empty open whose keys are still coming shows no rows yet and leaves the first row to
        // be selected once the count is known. Any other open shows its count at once.
        if (count == 0 && coming) {
            list.SetItemCount(0);
            list.SelectFirstWhenKnown();
            list.viewport()->update();
        } else {
            list.ShowFirstRow(count);
        }
        return true;
    });
}

} // namespace

bool ShowDealersList(COtherListView& list, CCoinCollObject* pNode)
{
    return ShowReferenceList<CDealersSet>(list, pNode);
}

bool ShowSetsList(COtherListView& list, CCoinCollObject* pNode)
{
    return ShowReferenceList<CSetsSet>(list, pNode);
}

bool ShowLocationsList(COtherListView& list, CCoinCollObject* pNode)
{
    return ShowReferenceList<CLocationsSet>(list, pNode);
}

bool ShowGradingServicesList(COtherListView& list, CCoinCollObject* pNode)
{
    return ShowReferenceList<CGradingServicesSet>(list, pNode);
}

bool FillCustomersList(COtherListView& list, CCoinCollObject* pNode)
{
    return ShowReferenceList<CCustomersSet>(list, pNode);
}

// The row count is the file's number of query definitions. Both sets are query display sets read
// by position, and no NotesQuery is passed.
bool FillQueriesList(COtherListView& list)
{
    CDaoDatabase* pDatabase = list.Context().Database();
    if (!pDatabase)
        return false;
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, false, [&] {
        const int count = pDatabase->GetQueryDefCount();
        list.ResetRecordPositions();
        list.SetRecordSets(new CQueryDisplaySet(list.Context(), list.GetQueryEditor()),
                           new CQueryDisplaySet(list.Context(), list.GetQueryEditor()));
        list.ShowFirstRow(count);
        return true;
    });
}

// With no rows, every view is told to clear. Otherwise only row 0 is selected and the selection
// set moves to it.
void COtherListView::ShowFirstRow(int count)
{
    SetItemCount(count);
    if (count < 1) {
        if (CDocument* pDoc = m_context.Document())
            pDoc->UpdateAllViews(nullptr, kHintClear);
    } else {
        DeselectAll();
        SelectRow(0);
        SyncSelRecordSet();
    }
    viewport()->update();
}

// The notes modes fall to default: nothing is shown here and the answer is false.
bool COtherListView::ShowRecords(CCoinCollObject* pNode)
{
    switch (m_nListKind) {
    case kModeDealers:
        return ShowDealersList(*this, pNode);
    case kModeSets:
        return ShowSetsList(*this, pNode);
    case kModeLocations:
        return ShowLocationsList(*this, pNode);
    case kModeGradingServices:
        return ShowGradingServicesList(*this, pNode);
    case kModeCustomers:
        return FillCustomersList(*this, pNode);
    case kModeQueries:
        return FillQueriesList(*this);
    default:
        return false;
    }
}

// ----------------------------------------------------------- saved queries

bool COtherListView::IsReferenceMode(int mode)
{
    return mode == kModeCustomers || mode == kModeDealers || mode == kModeSets || mode == kModeLocations ||
           mode == kModeGradingServices;
}

bool COtherListView::IsQueriesList() const
{
    // The mode and the set's class are both checked, so a queries-mode list without a query
    // display set is still handled by the base view.
    return m_nListKind == kModeQueries && dynamic_cast<CQueryDisplaySet*>(m_sets.Display()) != nullptr;
}

QString COtherListView::GetCellText(int row, int code)
{
    if (!IsQueriesList())
        return CMDListView::GetCellText(row, code);
    // Rows out of range give empty text instead of reading a query past the end.
    if (row < 0 || row >= GetItemCount())
        return {};
    return CQueryDisplaySet::GetQueryColumnText(Context(), row, code);
}

QImage COtherListView::GetCellImage(int row)
{
    // A saved query has no thumbnail.
    return IsQueriesList() ? QImage() : CMDListView::GetCellImage(row);
}

bool COtherListView::SortByColumn(int column, bool bToggle, bool bReselect)
{
    // The queries keep the file's order.
    return IsQueriesList() || CMDListView::SortByColumn(column, bToggle, bReselect);
}

// The notes modes, the queries and a list with no set take the base order. A reference list goes
// through RecordOrderBy, so a shared column maps to this table's field.
QString COtherListView::SortOrderBy(const CCoinCollObject* node, const CHeaderMgr& columns)
{
    if (IsNotesMode(m_nListKind) || m_nListKind == kModeQueries || !m_sets.Display())
        return CMDListView::SortOrderBy(node, columns);
    return RecordOrderBy(columns, HeaderKindOf(m_nListKind), *m_sets.Display());
}

// A query set loads the row by position; any other set moves as in the base view.
void COtherListView::MoveSelSetToRow(int row)
{
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Selection()))
        pQuery->LoadAt(row);
    else
        CMDListView::MoveSelSetToRow(row);
}

qint32 COtherListView::RecordIdAtRow(int row)
{
    // A reference list's rows are keyed by its AutoNumber key, the row's
    // lead key: the id comes from the keys in memory, no row read and the
    // set left where it stands. A walk asks this of every selected row: the
    // mode tells the list's kind of set (ShowReferenceList makes it), and
    // the one row asked is no list of its own each time.
    if (IsReferenceMode(m_nListKind) && m_sets.Display() && m_sets.Display()->HasLeadKeys()) {
        m_oneRow.resize(1);
        m_oneRow[0] = row;
        // An empty answer falls through to the base view's lookup.
        const std::vector<qint64> keys = m_sets.Display()->LeadKeysAt(m_oneRow);
        if (!keys.empty())
            return qint32(keys.front());
    }
    if (!IsQueriesList())
        return CMDListView::RecordIdAtRow(row);
    // The saved queries are read by position, not from an open record set.
    CQueryDisplaySet query(Context());
    query.MoveToRow(row);
    return query.GetID();
}

// Deletes saved queries. Nothing selected, or a declined confirmation, returns false with no
// change. A negative count from DeleteQueriesAt means the deletion failed.
bool COtherListView::DeleteSelected(bool bAsk)
{
    if (!IsQueriesList())
        return CMDListView::DeleteSelected(bAsk);
    const QList<int> rows = GetSelectedRows();
    if (rows.isEmpty())
        return false;
    if (bAsk && !m_context.ReferenceLists().ConfirmDelete(ItemCountText(rows.size())))
        return false;
    CWaitCursor wait;
    const int left = CQueryDisplaySet::DeleteQueriesAt(Context(), rows);
    if (left < 0)
        return false;
    if (savedqueries::IQueriesBranch* pBranch = m_pQueriesBranch)
        pBranch->QueriesChanged();
    // Rows held for old positions are dropped, because each query after a deleted one now sits at
    // a lower row.
    m_sets.ForgetRows();
    GetListModel()->InvalidateRows();
    if (left > 0) {
        SetItemCount(left);
        DeselectAll();
        // Selects the row of the first deleted query, or the last row left if that is smaller. For
        // example, deleting rows 3 and 4 of 5 leaves 3 rows, and min(3, 2) selects row 2.
        SelectRow(std::min(rows.first(), left - 1));
        SyncSelRecordSet();
        viewport()->update();
    } else {
        ShowFirstRow(0);
    }
    return true;
}

// Finds the row of name in savedqueries::List order. A failure while listing leaves row at -1, so
// only the rows are invalidated and repainted.
void COtherListView::ReselectQuery(const QString& name)
{
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return;
    int row = -1;
    RunReported(DaoReport::Quiet, [&] {
        const QList<savedqueries::SavedQuery> queries = savedqueries::List(*pDatabase);
        // The first query with that name wins.
        for (int i = 0; i < queries.size() && row < 0; ++i) {
            if (queries[i].name == name)
                row = i;
        }
    });
    GetListModel()->InvalidateRows();
    m_sets.ForgetSelectionRow();
    if (row >= 0) {
        DeselectAll();
        SelectRow(row);
        SyncSelRecordSet();
    }
    viewport()->update();
}

// ------------------------------------------------------------ new records

void COtherListView::AddRecordRow(CDisplayRecord* pRecord)
{
    // Only a record of this list's own reference kind is added. A record of another kind or a
    // non-reference set is ignored, and so is any record when the list has no display set.
    const int mode = ModeOfRecord(pRecord);
    if (mode < 0 || mode != m_nListKind || !m_sets.Display())
        return;
    RunReported(DaoReport::Own, [&] {
        // The list is requeried with one more row, then the new record is selected by its id and
        // the selection set moved to it.
        RequeryAdjustCount(1);
        DeselectAll();
        SelectRecord(pRecord->GetID(), true, false);
        SyncSelRecordSet();
    });
}

// ------------------------------------------------------------ commands

bool COtherListView::IsActiveView() const
{
    CDocument* pDoc = Doc();
    return pDoc && pDoc->GetActiveListView() == this;
}

void COtherListView::OnProperties()
{
    // One row opens its record; several notes go to the bulk change.
    Commands().EditSelected();
    // A renamed query moves to where its new name sorts.
    if (auto* pQuery = dynamic_cast<CQueryDisplaySet*>(m_sets.Selection()); pQuery && IsQueriesList()) {
        if (savedqueries::IQueriesBranch* pBranch = m_pQueriesBranch)
            pBranch->QueriesChanged();
        ReselectQuery(pQuery->GetName());
    }
}

void COtherListView::OnEnter()
{
    OnProperties();
}

QMenu* COtherListView::CreateContextMenu()
{
    // The caller owns the menu, which contextMenuEvent holds in a unique_ptr. Each action's data
    // is its command id, which RunContextCommand reads back.
    auto* pMenu = new QMenu(this);
    const auto add = [pMenu](int id, const char* text, const char* icon) {
        QAction* pAction = pMenu->addAction(ThemeIcon(icon), QString::fromLatin1(text));
        pAction->setData(id);
        return pAction;
    };
    add(cmd::ID_ADD_NOTES, "&Add Note(s)...", "document-new")->setEnabled(CanAddNotesFromMenu());
    pMenu->addSeparator();
    add(cmd::ID_DELETE, "&Delete", "edit-delete");
    add(cmd::ID_PROPERTIES, "&Properties...", "document-properties");
    UpdateContextMenu(pMenu);
    return pMenu;
}

bool COtherListView::CanAddNotesFromMenu()
{
    // A reference list has no folder of notes of its own: Add Note(s) is the
    // main window's, whatever the list shows.
    const bool frameAdds = GetCommandHooks().runFrameCommand != nullptr &&
                           CCollectionModels::Of(Context()).NoteSheet() != nullptr;
    return frameAdds || Commands().CanAddNotes();
}

void COtherListView::RunContextCommand(int id)
{
    // Add Note(s) goes to the main window only when a frame command hook exists and
    // CanAddNotesFromMenu agrees; otherwise it runs as a list command. Ids not on the menu are
    // ignored.
    switch (id) {
    case cmd::ID_ADD_NOTES:
        if (GetCommandHooks().runFrameCommand && CanAddNotesFromMenu())
            GetCommandHooks().runFrameCommand(id);
        else
            DoContextCommand(id);
        break;
    case cmd::ID_DELETE:
        DoContextCommand(id);
        break;
    case cmd::ID_PROPERTIES:
        OnProperties();
        break;
    default:
        break;
    }
}

void COtherListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The selection set is synced before the menu is built, so the menu and the chosen command see
    // the current selection.
    SyncSelRecordSet();
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    if (QAction* pChosen = pMenu->exec(event->globalPos()))
        RunContextCommand(pChosen->data().toInt());
}

void COtherListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Properties runs after the base view's own handling of the double click.
    CMDListView::mouseDoubleClickEvent(event);
    OnProperties();
}

void COtherListView::keyPressEvent(QKeyEvent* event)
{
    // HandleRecordKeys may take the key and run OnEnter; then the base view never sees it.
    if (HandleRecordKeys(event, [this] { OnEnter(); }))
        return;
    CMDListView::keyPressEvent(event);
    // Keys that move the selection resync the selection set after the base view has moved it.
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        SyncSelRecordSet();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ CView

void COtherListView::OnInitialUpdate()
{
    CMDListView::OnInitialUpdate();
    if (CDocument* pDoc = Doc())
        pDoc->RegisterViewByList(this);
}

// A hint with a CCmdUI asks whether a command is enabled, and one without runs the command. Delete
// and Properties go first through TakeRowCommandHint, gated by whether this list is the active
// view. Delete needs a selection and Properties exactly one selected row.
void COtherListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    CCmdUI* pCmdUI = hint.GetCmdUI();
    if (TakeRowCommandHint(
            lHint, pCmdUI, IsActiveView(),
            {{cmd::ID_DELETE, [this] { return GetSelectedCount() > 0; }, [this] { DeleteSelected(true); }},
             {cmd::ID_PROPERTIES, [this] { return GetSelectedCount() == 1; }, [this] { OnProperties(); }}}))
        return;
    switch (lHint) {
    case kHintGradingServiceAdded:
    case kHintCustomerAdded:
    case kHintDealerAdded:
    case kHintLocationAdded:
    case kHintSetAdded:
        // Only the add hint of this list's own mode is acted on, only as a command to run, and
        // only with a set open.
        if (pCmdUI || AddHintOfMode(m_nListKind) != lHint || !m_sets.Display())
            return;
        if (auto* pRecord = dynamic_cast<CDisplayRecord*>(hint.GetRecordset())) {
            AddRecordRow(pRecord);
        } else {
            // Without the record itself, the list is only requeried one row longer.
            RunReported(DaoReport::Own, [&] { RequeryAdjustCount(1); });
        }
        return;
    case cmd::ID_ADD_IMAGE:
        // Images are added only in the notes modes; attachments are allowed in any mode once rows
        // are selected.
        if (pCmdUI)
            pCmdUI->Enable(GetSelectedCount() > 0 && IsNotesMode(m_nListKind));
        else if (IsNotesMode(m_nListKind))
            SelectionCommands().AddImage();
        return;
    case cmd::ID_ADD_ATTACHMENT:
        if (pCmdUI)
            pCmdUI->Enable(GetSelectedCount() > 0);
        else
            SelectionCommands().AddAttachment();
        return;
    case cmd::ID_CLONE:
        // The notes of a View By folder clone as those of the notes list.
        OnSelectionCommand(lHint, pCmdUI);
        return;
    case cmd::ID_FILE_PRINT:
    case cmd::ID_FILE_PRINT_PREVIEW:
        // As every list: only the active one prints, and only with rows.
        CMDListView::OnUpdate(pSender, lHint, hint);
        return;
    default:
        // The notes-list hints (refresh, View in Browser ...) are not this
        // list's business.
        return;
    }
}
