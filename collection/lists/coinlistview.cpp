#include "collection/lists/coinlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionexport.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/trashstatements.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/document.h"
#include "data/guarded.h"
#include "data/services_db.h"
#include "platform/dao/jetsql.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// The standard export dialog: a save dialog for the file, then the
// collections to export as a check list (all checked).
bool RunExportDialog(QWidget* parent, CCoinListView::ExportChoice& choice)
{
    CCollectionMgr* mgr = theApp().GetCollectionMgr();
    if (!mgr)
        return false;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save Selected Collections In..."));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Collections to Export:"), &dialog));
    auto* list = new QListWidget(&dialog);
    mgr->FillCollectionCheckList(list);
    list->sortItems();
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("E&xport"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Selected Collections In...");
    request.initialDir = theApp().GetExportsFolder();
    request.fileName = QStringLiteral("*.mdb");
    request.filter = CollectionExportFilter();
    request.defaultExt = QStringLiteral("mdb");
    request.overwritePrompt = true;
    const FileDialogResult file = Prompts().GetSaveFileName(request);
    if (!file.accepted || file.path.isEmpty())
        return false;
    const QString path = file.path;
    choice.path = path;
    choice.collections.clear();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        auto* collection = static_cast<CCollection*>(item->data(Qt::UserRole).value<void*>());
        if (collection)
            choice.collections.append({collection->GetID(), collection->GetLabel()});
    }
    return true;
}

} // namespace

CCoinListView::CCoinListView(QWidget* parent) : CMDListView(parent)
{
    m_nListKind = kKindNotes;
    m_exportDialog = [this](ExportChoice& choice) { return RunExportDialog(this, choice); };
    m_tableNameDialog = [](QString&, const QString&) { return false; };
}

CCoinListView::~CCoinListView() = default;

void CCoinListView::ClearList()
{
    CMDListView::ClearList();
}

// ------------------------------------------------------------------ totals

int CCoinListView::UpdateTotals()
{
    if (!m_pRecordSet)
        return 0;
    if (GetItemCount() == 0) {
        ClearTotals();
        return 1;
    }
    auto* notes = dynamic_cast<CCollectionItemsSet*>(m_pRecordSet);
    if (!notes)
        return 0;
    return ReportFailures(
        DaoReport::Own, 0,
        [&] {
            COleCurrency cost(0, 0);
            COleCurrency value(0, 0);
            qint32 quantity = 0;
            const qint32 position = notes->GetAbsolutePosition();
            notes->MoveFirst();
            while (!notes->IsEOF()) {
                const qint32 q = notes->m_Quantity;
                quantity += q;
                if (notes->GetAmountPaid()->GetStatus() == COleCurrency::valid)
                    cost += *notes->GetAmountPaid();
                if (notes->GetCurrentValue()->GetStatus() == COleCurrency::valid)
                    value += *notes->GetCurrentValue() * qint64(q);
                notes->MoveNext();
            }
            if (position != -1)
                notes->SetAbsolutePosition(position);
            else
                m_lCrntRecord = -1;
            m_curTotalCost = cost;
            m_curTotalValue = value;
            m_nTotalQuantity = quantity;
            return 1;
        },
        [&] { m_lCrntRecord = -1; });
}

// ------------------------------------------------------------ trash a node

bool CCoinListView::ExecuteTemp(const QString& sql)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    services::Execute(*db, sql);
    return true;
}

bool CCoinListView::TrashNodeItems(CCoinCollObject* pNode)
{
    if (!pNode)
        return false;
    QString sql;
    if (!FolderToTrashStatement(*pNode, theApp().GetTrashCanID(), sql))
        return false;
    if (sql.isEmpty())
        return true;
    setUpdatesEnabled(false);
    const bool ok = ReportFailures(DaoReport::Own, false, [&] { return ExecuteTemp(sql); });
    setUpdatesEnabled(true);
    return ok;
}

// ------------------------------------------------------------------ export

void CCoinListView::Export()
{
    ExportChoice choice;
    if (!m_exportDialog || !m_exportDialog(choice))
        return;
    ExportCollections(choice);
}

bool CCoinListView::ExportCollections(const ExportChoice& choice)
{
    CDaoDatabase* db = theApp().GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    return ::ExportCollections(*db, choice, m_tableNameDialog);
}

// ------------------------------------------------------------ type-ahead

int CCoinListView::FindAndSelect(const QString& text)
{
    return FindItemByFrNum(text);
}

void CCoinListView::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    if (FindAndSelect(search) < 0) {
        const QList<int> rows = GetSelectedRows();
        if (!rows.isEmpty())
            scrollTo(GetListModel()->index(rows.first(), 0));
    }
}

// ------------------------------------------------------------------- hints

void CCoinListView::OnInitialUpdate()
{
    CMDListView::OnInitialUpdate();
    // The notes statement of a type folder sorts by the type's own row.
    if (CHeaderMgr* mgr = theApp().GetHeaderMgr())
        mgr->SetTypeRowReader(ReadTypeColumnRowFromDatabase);
    if (CDocument* doc = Doc())
        doc->RegisterNotesList(this);
}

void CCoinListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    CCmdUI* cmdUI = hint.GetCmdUI();
    switch (lHint) {
    case kHintShowRecord:
        if (!cmdUI) {
            CCoinCollObject* node = GetSelectedNode();
            CHeaderMgr* mgr = theApp().GetHeaderMgr();
            if (node && mgr)
                CListHeaders(*mgr).BuildNotesHeader(GetListModel(), node->GetKind(), true, true);
            viewport()->update();
        }
        return;
    case kHintTypeRemoved:
    case kHintVarietyTrashed:
        return;
    case kHintTrashEmptied:
        if (!cmdUI) {
            auto* collection =
                dynamic_cast<CCollection*>(Doc() ? Doc()->GetCurrentObject() : GetSelectedNode());
            if (collection && collection->IsTrashCan())
                DeleteAllItems();
        }
        return;
    case cmd::ID_DELETE:
    case cmd::ID_PROPERTIES:
        // TODO: Delete and Properties on the selected notes (the note sheet);
        // nothing is enabled here meanwhile.
        return;
    case cmd::ID_FILE_PRINT:
        // TODO: the notes list's File Print opens the dynamic report's Output
        // Options dialog once that dialog exists; until then it prints
        // through the list print dialog as the other lists do.
        CMDListView::OnUpdate(pSender, lHint, hint);
        return;
    default:
        CMDListView::OnUpdate(pSender, lHint, hint);
    }
}

// ------------------------------------------------------ INoteListSource

int CCoinListView::GetSelectedCount() const
{
    return CMDListView::GetSelectedCount();
}

int CCoinListView::GetNextSelectedItem(int after) const
{
    for (int row : GetSelectedRows()) {
        if (row > after)
            return row;
    }
    return -1;
}

CCollectionItemsSet* CCoinListView::GetDisplaySet()
{
    // The walk positions the set itself: the painting cursor no longer holds.
    m_lCrntRecord = -1;
    return dynamic_cast<CCollectionItemsSet*>(m_pRecordSet);
}

// --------------------------------------------------------------- dragging

QStringList CCoinListView::DragMimeTypes() const
{
    return {QString::fromLatin1(kNotesDragMimeType)};
}

QMimeData* CCoinListView::CreateDragData(const QList<int>& rows)
{
    if (rows.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The block only marks notes dragged from the list; the drop side takes
    // the notes from the list's selection.
    data->setData(QString::fromLatin1(kNotesDragMimeType), CCollectApp::GetNotesTableName().toUtf8());
    return data;
}

void CCoinListView::startDrag(Qt::DropActions supportedActions)
{
    const QList<int> rows = GetSelectedRows();
    QMimeData* data = CreateDragData(rows);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    if (result == Qt::MoveAction) {
        RunReported(DaoReport::Own, [&] { Requery(); });
        SendHint(kHintClear, CHintObject());
    }
}

// -------------------------------------------------------------- keys, focus

void CCoinListView::keyPressEvent(QKeyEvent* event)
{
    CMDListView::keyPressEvent(event);
}

void CCoinListView::OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize)
{
    // Remembered until the list loses the focus.
    if (horizontalHeader()->updatesEnabled())
        m_bColumnWidthsChanged = true;
}

void CCoinListView::focusInEvent(QFocusEvent* event)
{
    CMDListView::focusInEvent(event);
    m_bColumnWidthsChanged = false;
}

void CCoinListView::focusOutEvent(QFocusEvent* event)
{
    CMDListView::focusOutEvent(event);
    if (!m_bColumnWidthsChanged)
        return;
    CCoinCollObject* node = GetSelectedNode();
    CHeaderMgr* mgr = theApp().GetHeaderMgr();
    if (node && mgr)
        CListHeaders(*mgr).SaveColumnWidths(node->GetKind(), GetListModel());
}
