// The glue of a list's commands on its selected rows: deleting, opening,
// the context menus (their part: collection/lists/listcommands), cloning
// notes, quick adding a value row's variety, a picture or an attachment for
// many records, the bulk change (collection/lists/selectioncommands), both
// given the list through CommandsOfList; and the sums over all or the
// selected rows (collection/lists/listtotals, given the list through
// TotalsOfList). A walk puts the set it moves back where it stood, on every
// path.
#include "collection/lists/listcommands.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/rowselectionmodel.h"
#include "collection/lists/selectioncommands.h"
#include "data/context/appcontext.h"
#include "data/records/besiderows.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "res/commands.h"

#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Restores the display set's position (when it had one) and redrawing when
// a walk ends, however it ends.
class WalkGuard
{
public:
    WalkGuard(CMDListView& list, CDisplayRecord* pSet, bool bRedrawOff) : m_list(list), m_pSet(pSet)
    {
        if (m_pSet)
            m_position =
                ReportFailures(DaoReport::Quiet, qint32(-1), [&] { return m_pSet->GetAbsolutePosition(); });
        if (bRedrawOff) {
            m_list.setUpdatesEnabled(false);
            m_bRedraw = true;
        }
    }
    ~WalkGuard()
    {
        if (m_pSet && m_position >= 0)
            RunReported(DaoReport::Quiet, [&] { m_pSet->SetAbsolutePosition(m_position); });
        if (m_bRedraw)
            m_list.setUpdatesEnabled(true);
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    CMDListView& m_list;
    CDisplayRecord* m_pSet;
    qint32 m_position = -1;
    bool m_bRedraw = false;
};

// Keys read a statement.
constexpr int kKeysPerStatement = 1000;

// The record ids of rows given by the keys their set holds, in the keys'
// order, read by idsOfKeys (the set's GetIdsOfLeadKeysSQL) a chunk of keys a
// statement; a row gone meanwhile has none.
QList<qint32> IdsOfKeys(CDaoDatabase& db, const QString& idsOfKeys, const QList<qint32>& keys)
{
    slices::Query query(db, idsOfKeys);
    QList<qint32> ids;
    ids.reserve(keys.size());
    QHash<qint32, qint32> idOfKey;
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
        idOfKey.clear();
        query.Each(slices::ChunkValues(keys, from, kKeysPerStatement),
                   [&](const dao::Statement& row) { idOfKey.insert(row.Int(0), row.Int(1)); });
        const qsizetype end = std::min<qsizetype>(keys.size(), from + kKeysPerStatement);
        for (qsizetype i = from; i < end; ++i)
            if (const auto it = idOfKey.constFind(keys.at(i)); it != idOfKey.cend())
                ids.append(*it);
    }
    return ids;
}

} // namespace

// ------------------------------------------------------------------ sums

// The list as its sums see it.
class CMDListView::TotalsOfList : public IListRowsToSum
{
public:
    explicit TotalsOfList(CMDListView& list) : totals(list.m_context, *this), m_list(list) {}
    NoteSelection Notes() override { return NoteSelection::FromList(m_list); }
    int ItemCount() const override { return m_list.GetItemCount(); }
    bool HasAllRows() const override { return m_list.HasAllRows(); }
    bool WaitForAllRows(const QString& title) override { return m_list.WaitForAllRows(title); }

    CListTotals totals;

private:
    CMDListView& m_list;
};

CListTotals& CMDListView::Totals()
{
    if (!m_pTotals)
        m_pTotals = std::make_shared<TotalsOfList>(*this);
    return m_pTotals->totals;
}

// --------------------------------------- the commands on the selection, glued

// The list as its commands see it.
class CMDListView::CommandsOfList : public IListCommandsView
{
public:
    explicit CommandsOfList(CMDListView& list)
        : selection(list.m_context, *this, list.m_commands.chooseAttachment, ChangePropertiesOf(list)),
          commands(list.m_context, *this, selection, list.m_commands), m_list(list)
    {
    }
    CDisplayRecord* RowsSet() const override { return m_list.m_sets.Display(); }
    int ListKind() const override { return m_list.m_nListKind; }
    int SelectedCount() const override { return m_list.GetSelectedCount(); }
    QList<qint32> SelectedIds() override
    {
        // A notes list has its keys in memory; a list whose ids are read from
        // the keys it holds (a value list's rows) takes every selected row's
        // key at once and their ids a chunk of keys a statement; another
        // list's rows are read, its set put back where it stood.
        CDisplayRecord* pSet = m_list.m_sets.Display();
        if (dynamic_cast<CCollectionItemsSet*>(pSet))
            return noteselection::SelectedIds(NoteSelection::FromList(m_list));
        if (CDaoDatabase* pDatabase = pSet && pSet->HasLeadKeys() ? pSet->OwnOrContextDatabase() : nullptr) {
            const QString idsOfKeys = pSet->GetIdsOfLeadKeysSQL(kKeysPerStatement);
            if (!idsOfKeys.isEmpty())
                return IdsOfKeys(*pDatabase, idsOfKeys, besiderows::RowIds(*pSet, m_list.GetSelectedRows()));
        }
        QList<qint32> ids;
        WalkGuard guard(m_list, m_list.m_sets.Display(), false);
        for (int row : m_list.GetSelectedRows())
            ids.append(m_list.RecordIdAtRow(row));
        return ids;
    }
    void ReloadKeepingSelection() override { m_list.RequeryKeepingSelection(); }
    void SetRedraw(bool on) override
    {
        m_list.setUpdatesEnabled(on);
        if (on)
            m_list.viewport()->update();
    }
    void RowsChanged() override
    {
        m_list.m_sets.ForgetDisplayRow();
        m_list.viewport()->update();
    }
    void PicturesChanged(const QList<qint32>& ids) override { m_list.ForgetThumbnailsOf(ids); }
    void Tell(int hint, const CHintObject& object) override { m_list.SendHint(hint, object); }
    QWidget* DialogParent() override { return m_list.window(); }

    int RowCount() const override { return m_list.GetItemCount(); }
    int FirstSelectedRow() const override { return m_list.NextSelectedRow(-1); }
    QList<int> SelectedRows() const override { return m_list.GetSelectedRows(); }
    QList<qint32> SelectedNoteIds() override
    {
        return noteselection::SelectedIds(NoteSelection::FromList(m_list));
    }
    CDisplayRecord* SelectionSet() const override { return m_list.m_sets.Selection(); }
    bool SyncSelection() override
    {
        m_list.SyncSelRecordSet();
        return m_list.m_sets.SelectionRow() >= 0;
    }
    CCoinCollObject* Folder() const override { return m_list.GetSelectedNode(); }
    bool DeleteAsListDoes(bool ask) override { return m_list.DeleteSelected(ask); }
    void ReloadAfterDelete(int firstRow) override
    {
        CListRecordSets& sets = m_list.m_sets;
        sets.ForgetDisplayRow();
        const int count = m_list.ReopenSets(sets.Display()->GetSQL(), sets.Display()->GetParameterValues());
        sets.ForgetRows();
        m_list.SetItemCount(count);
        if (count > 0) {
            m_list.DeselectAll();
            m_list.SelectRow(std::min(firstRow, count - 1));
            m_list.SyncSelRecordSet();
        } else {
            m_list.SendHint(kHintClear, CHintObject());
        }
    }
    void ForgetRows() override { m_list.m_sets.ForgetRows(); }
    void RunListReport(int id) override { m_list.m_context.Run().RunListReportCommand(id, &m_list); }

    CSelectionCommands selection;
    CListCommands commands;

private:
    static CSelectionCommands::ChangeProperties ChangePropertiesOf(CMDListView& list)
    {
        if (!list.m_commands.changeProperties)
            return {};
        return [&list] { list.m_commands.changeProperties(list); };
    }

    CMDListView& m_list;
};

CSelectionCommands& CMDListView::SelectionCommands()
{
    Commands();
    return m_pCommands->selection;
}

CListCommands& CMDListView::Commands()
{
    if (!m_pCommands)
        m_pCommands = std::make_shared<CommandsOfList>(*this);
    return m_pCommands->commands;
}

bool CMDListView::DeleteSelected(bool bAsk)
{
    return Commands().DeleteSelected(bAsk);
}

void CMDListView::UpdateContextMenu(QMenu* pMenu)
{
    if (!pMenu)
        return;
    for (QAction* pAction : pMenu->actions()) {
        if (QMenu* pSubmenu = pAction->menu())
            UpdateContextMenu(pSubmenu);
        else if (const std::optional<bool> enabled = Commands().CanRun(pAction->data().toInt()))
            pAction->setEnabled(*enabled);
    }
}

void CMDListView::DoContextCommand(int id)
{
    Commands().Run(id);
}

bool CMDListView::HandleRecordKeys(QKeyEvent* event, const std::function<void()>& onEnter)
{
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onEnter();
        break;
    case Qt::Key_Delete:
        DeleteSelected(true);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

int CMDListView::NextSelectedRow(int after) const
{
    return m_pRowSelection->Rows().NextFrom(after + 1);
}

// ------------------------------------------- the selection commands, routed

bool CMDListView::OnSelectionCommand(int id, CCmdUI* pCmdUI)
{
    if (id != cmd::ID_CLONE && id != cmd::ID_ADD_IMAGE && id != cmd::ID_ADD_ATTACHMENT)
        return false;
    // Only the list the main window shows takes them.
    if (CDocument* pDoc = Doc(); pDoc && pDoc->GetActiveListView() != static_cast<const CView*>(this))
        return true;
    switch (id) {
    case cmd::ID_CLONE:
        if (pCmdUI)
            pCmdUI->Enable(SelectionCommands().CanClone());
        else
            SelectionCommands().Clone();
        break;
    case cmd::ID_ADD_IMAGE:
        if (pCmdUI) {
            const IAppViews* pViews = m_context.Views();
            pCmdUI->Enable(SelectionCommands().CanAddImage() && !(pViews && pViews->IsDatabasePaneActive()));
        } else {
            SelectionCommands().AddImage();
        }
        break;
    default:
        if (pCmdUI)
            pCmdUI->Enable(SelectionCommands().CanAddAttachment());
        else
            SelectionCommands().AddAttachment();
        break;
    }
    return true;
}

// ------------------------------------------------------- pictures, attachments

qint32 CMDListView::RecordIdAtRow(int row)
{
    m_sets.Display()->SetAbsolutePosition(row);
    return m_sets.Display()->GetID();
}
