/*
 * CCoinListView extends CMDListView for notes lists and installs three std::function dialogs at
 * construction: collection export, move/copy target and table name. OnUpdate lets
 * TakeRowCommandHint answer Delete, Properties and Move/Copy first, and passes any hint it does
 * not handle on to CMDListView. Trashing, moving and exporting run inside ReportFailures or
 * RunReported, and repaints are switched off around the trash sweeps. Column widths are flagged as
 * changed while the header's updates are on, and are saved for the selected node's kind when focus
 * leaves.
 */
#include "collection/lists/coinlistview.h"

#include "collection/columns/headermgr.h"
#include "collection/lists/exporttabledlg.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/lists/noteselection.h"
#include "collection/lists/reportmenu.h"
#include "collection/lists/rowcommandhints.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionexport.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/foldernotes.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/services_db.h"
#include "data/work/notesweep.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/icons.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "platform/ui/titlewidth.h"
#include "res/commands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

namespace {

// The standard export dialog: a save dialog for the file, then the
// collections to export as a check list (all checked).
bool RunExportDialog(CAppContext& context, QWidget* parent, CCoinListView::ExportChoice& choice)
{
    // Without a collection manager no check list can be filled, so the export counts as cancelled.
    CCollectionMgr* mgr = CCollectionModels::Of(context).Manager();
    if (!mgr)
        return false;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Save Selected Collections In..."));
    AddHelpKey(&dialog, HelpContext::ExportCollections);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Collections to Export:"), &dialog));
    auto* list = new QListWidget(&dialog);
    mgr->FillCollectionCheckList(list);
    list->sortItems();
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    UsePlainStandardButtonTexts(*buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("E&xport"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The list alone is narrower than the title.
    KeepTitleWhole(&dialog);
    // The collections are chosen first; a Cancel here returns before the file dialog opens.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Selected Collections In...");
    request.initialDir = context.ExportsFolder();
    request.fileName = QStringLiteral("*.mdb");
    request.filter = CollectionExportFilter();
    request.defaultExt = QStringLiteral("mdb");
    request.overwritePrompt = true;
    request.help = HelpContext::ExportCollections;
    const FileDialogResult file = Prompts().GetSaveFileName(request);
    // A cancelled save dialog or an empty path returns false with choice untouched.
    if (!file.accepted || file.path.isEmpty())
        return false;
    const QString path = file.path;
    choice.path = path;
    // choice is filled only after both dialogs were accepted, so the caller's earlier values
    // survive any cancel.
    choice.collections.clear();
    // Checked items are taken in the list's sorted text order, and each item's UserRole data holds
    // a CCollection pointer stored as void*; a null pointer is skipped even when checked.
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

// The dialogs are members rather than direct calls so they can be replaced; these defaults open
// real dialogs over this list or its window.
CCoinListView::CCoinListView(CAppContext& context, ListHooks hooks, QWidget* parent)
    : CMDListView(context, std::move(hooks), parent)
{
    m_nListKind = kKindNotes;
    m_exportDialog = [this](ExportChoice& choice) { return RunExportDialog(m_context, this, choice); };
    // Target and copy flag come back through the references only on Accept; a Cancel leaves them
    // as they were and returns false.
    m_moveCopyDialog = [this](CCollection*& pTarget, bool& bCopy) {
        CMoveCoinsDlg dialog(m_context, window());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        pTarget = dialog.m_pTargetCollection;
        bCopy = dialog.m_bCopy;
        return true;
    };
    // table comes in as the proposed name and is overwritten only when the dialog is accepted.
    m_tableNameDialog = [this](QString& table, const QString& file) {
        CExportTableDlg dialog(table, file, window());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        table = dialog.GetTableName();
        return true;
    };
}

CCoinListView::~CCoinListView() = default;

void CCoinListView::ClearList()
{
    CMDListView::ClearList();
}

// ------------------------------------------------------------------ totals

int CCoinListView::UpdateTotals()
{
    // Totals are stored only when the displayed set is a CCollectionItemsSet; the result is 1 when
    // Store succeeds and 0 otherwise, including when there is no such set.
    if (!dynamic_cast<CCollectionItemsSet*>(m_sets.Display()))
        return 0;
    return Totals().Store() ? 1 : 0;
}

// ------------------------------------------------------------ trash a node

bool CCoinListView::TrashNodeItems(CCoinCollObject* pNode)
{
    if (!pNode)
        return false;
    // A collection's notes go to the trash can in one sweep, handled by TrashCollectionNotes.
    if (auto* pCollection = dynamic_cast<CCollection*>(pNode))
        return TrashCollectionNotes(*pCollection);
    // A country's or denomination's notes move through its own delete.
    if (!dynamic_cast<CType*>(pNode))
        return true;
    // Repaints stay off during the sweep and are turned back on after ReportFailures returns;
    // success means the sweep ended as Done.
    setUpdatesEnabled(false);
    const bool ok = ReportFailures(DaoReport::Own, false, [&] {
        return foldernotes::TrashFolderNotes(m_context, *pNode) == writeworker::Ending::Done;
    });
    setUpdatesEnabled(true);
    return ok;
}

bool CCoinListView::TrashCollectionNotes(const CCollection& collection)
{
    CDaoDatabase* db = m_context.Database();
    if (!db || !db->IsOpen())
        return false;
    // Without a trash can the collection's own delete refuses, and says so.
    const qint32 trash = m_context.TrashCanId();
    // A non-positive id means there is no trash can, and the trash can itself is not swept into
    // itself; both cases return true.
    if (trash <= 0 || collection.IsTrashCan())
        return true;
    // Every note of a collection: beside the window in one transaction, a
    // Cancel leaving every note where it was.
    setUpdatesEnabled(false);
    const bool ok = ReportFailures(DaoReport::Own, false, [&] {
        notesweep::CollectionJob job;
        job.collection = collection.GetID();
        job.target = trash;
        return notesweep::SweepCollectionBeside(m_context.File(), *db,
                                                QStringLiteral("Moving the notes to 'Deleted Items'"),
                                                job) == writeworker::Ending::Done;
    });
    setUpdatesEnabled(true);
    return ok;
}

// ------------------------------------------------------------ move or copy

bool CCoinListView::MoveCopySelected()
{
    // With nothing selected no dialog opens and nothing changes.
    if (GetSelectedCount() == 0)
        return false;
    CCollection* pTarget = nullptr;
    bool bCopy = false;
    // A missing dialog, a Cancel or a null target all end with false before any note is touched.
    if (!m_moveCopyDialog || !m_moveCopyDialog(pTarget, bCopy) || !pTarget)
        return false;
    // The collection performs the move or copy itself, reporting failures numbered; only a
    // successful move, not a copy, re-reads the list.
    const bool done =
        ReportFailures(DaoReport::Numbered, false, [&] { return pTarget->MoveCopyItems(this, bCopy); });
    // Moved notes leave the list: it is read again, the notes still listed
    // (notes the database refused) stay selected and the panes let go of
    // those that left. A move cancelled or of no note changed nothing: a
    // large list is not read again for it.
    if (done && !bCopy)
        RunReported(DaoReport::Own, [&] { RequeryKeepingSelection(); });
    return done;
}

// ------------------------------------------------------------------ export

void CCoinListView::Export()
{
    ExportChoice choice;
    if (!m_exportDialog || !m_exportDialog(choice))
        return;
    // The result of ExportCollections is not used here.
    ExportCollections(choice);
}

bool CCoinListView::ExportCollections(const ExportChoice& choice)
{
    CDaoDatabase* db = m_context.Database();
    if (!db || !db->IsOpen())
        return false;
    // The export gets the context's file and open database plus the table-name dialog to ask with.
    return ::ExportCollections({m_context.File(), *db}, choice, m_tableNameDialog);
}

// ------------------------------------------------------------ type-ahead

int CCoinListView::FindAndSelect(const QString& text)
{
    // Type-ahead goes through FindItemByFrNum rather than the view's own text search; -1 means no
    // row matched.
    return FindItemByFrNum(text);
}

void CCoinListView::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    // When nothing matches, the selection is left alone and the first selected row is scrolled
    // back into view.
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
    if (CDocument* doc = Doc())
        doc->RegisterNotesList(this);
}

void CCoinListView::OnUpdate(CView* pSender, int lHint, const CHintObject& hint)
{
    // Each case below acts only when cmdUI is null; with a non-null cmdUI those cases return
    // without acting.
    CCmdUI* cmdUI = hint.GetCmdUI();
    // Only the list the main window shows takes these.
    if (TakeRowCommandHint(
            lHint, cmdUI, IsActiveListView(),
            {{cmd::ID_DELETE, [this] { return GetSelectedCount() > 0; }, [this] { DeleteSelected(true); }},
             {cmd::ID_PROPERTIES, [this] { return Commands().CanEditSelected(); },
              [this] { Commands().EditSelected(); }},
             {cmd::ID_MOVE_COPY, [this] { return GetSelectedCount() > 0; }, [this] { MoveCopySelected(); }}}))
        return;
    switch (lHint) {
    case kHintShowRecord:
        if (!cmdUI) {
            CCoinCollObject* node = GetSelectedNode();
            CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
            // The header is rebuilt for the selected node's kind before the viewport repaints, so
            // cells are drawn against the new columns.
            if (node && mgr)
                CListHeaders(*mgr).BuildNotesHeader(GetListModel(), node->GetKind(), true, true);
            viewport()->update();
        }
        return;
    case kHintValuesApplied:
        // The folder is listed again with the applied values, the same notes selected.
        if (!cmdUI) {
            if (IAppViews* pViews = m_context.Views()) {
                // Only the active list keeps its selection; another list restores an empty
                // KeptSelection after the tree item is reselected.
                const KeptSelection kept = IsActiveListView() ? KeepSelection() : KeptSelection();
                pViews->ReselectTreeItem();
                RunReported(DaoReport::Own, [&] { RestoreSelection(kept); });
            }
        }
        return;
    // Removing a type or trashing a variety needs nothing from this list.
    case kHintTypeRemoved:
    case kHintVarietyTrashed:
        return;
    case kHintTrashEmptied:
        if (!cmdUI) {
            const IFolderDocument* pFolders = CCollectionModels::Of(m_context).FolderDocument();
            // The folder document's current object takes precedence over the list's selected node,
            // and rows are cleared only when that object is the trash-can collection.
            auto* collection =
                dynamic_cast<CCollection*>(pFolders ? pFolders->GetCurrentObject() : GetSelectedNode());
            if (collection && collection->IsTrashCan())
                DeleteAllItems();
        }
        return;
    case cmd::ID_FILE_PRINT:
        // The notes list prints through the dynamic report's Output Options,
        // which the main window runs; the other lists keep the list printer.
        return;
    default:
        // Every other hint goes to CMDListView.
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
    // From the selected ranges: no list of every selected row per call.
    return NextSelectedRow(after);
}

QList<qint32> CCoinListView::GetSelectedIds()
{
    // The keys in memory: no row is read.
    return noteselection::SelectedIds(NoteSelection::FromList(*this));
}

CCollectionItemsSet* CCoinListView::GetDisplaySet()
{
    // The walk positions the set itself: the painting cursor no longer holds.
    m_sets.ForgetDisplayRow();
    // Null when the display set is not a CCollectionItemsSet.
    return dynamic_cast<CCollectionItemsSet*>(m_sets.Display());
}

// -------------------------------------------------------------- keys, focus

void CCoinListView::keyPressEvent(QKeyEvent* event)
{
    // Record keys open the editor on the selection; any key HandleRecordKeys does not take goes to
    // the base list.
    if (HandleRecordKeys(event, [this] { Commands().EditSelected(); }))
        return;
    CMDListView::keyPressEvent(event);
}

void CCoinListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CMDListView::mouseDoubleClickEvent(event);
    // The editor opens only when the double click landed on a cell, not on empty viewport space.
    if (indexAt(event->position().toPoint()).isValid())
        Commands().EditSelected();
}

bool CCoinListView::IsActiveListView() const
{
    CDocument* doc = Doc();
    return !doc || doc->GetActiveListView() == static_cast<const CView*>(this);
}

// ------------------------------------------------------------ context menu

QMenu* CCoinListView::CreateContextMenu()
{
    // The menu is parented to the list, but contextMenuEvent owns and deletes it after exec.
    auto* pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("NotesContextMenu"));
    const auto add = [](QMenu* menu, int id, const char* text, const char* icon = nullptr) {
        QAction* pAction = icon ? menu->addAction(ThemeIcon(icon), QString::fromUtf8(text))
                                : menu->addAction(QString::fromUtf8(text));
        pAction->setData(id);
        // Greyed; UpdateContextMenu enables what this list can run now.
        pAction->setEnabled(false);
        return pAction;
    };
    // Every entry starts disabled; Add Note(s) is the one enabled here, from CanAddNotes, before
    // UpdateContextMenu sets the rest.
    add(pMenu, cmd::ID_ADD_NOTES, "&Add Note(s)...\tCtrl+N", "document-new")
        ->setEnabled(Commands().CanAddNotes());
    add(pMenu, cmd::ID_PROPERTIES, "&Properties...\tAlt+Enter", "document-properties");
    add(pMenu, cmd::ID_DELETE, "&Delete\tDel", "edit-delete");
    pMenu->addSeparator();
    add(pMenu, cmd::ID_ADD_IMAGE, "Add an Image", "insert-image");
    add(pMenu, cmd::ID_ADD_ATTACHMENT, "Add an Attachment...", "mail-attachment");
    add(pMenu, cmd::ID_CLONE, "Clone Selected Record(s)", "edit-copy");
    pMenu->addSeparator();
    add(pMenu, cmd::ID_VIEW_IN_BROWSER, "&View in Browser...");
    add(pMenu, cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions...", "internet-web-browser");
    add(pMenu, cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions...");
    add(pMenu, cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y");
    add(pMenu, cmd::ID_MARKETPLACE, "Search the Collectibles &Marketplace...");
    pMenu->addSeparator();
    add(pMenu, cmd::ID_OUTPUT_REPORT_USING, "Output Report using Selected Items...", "document-print");
    add(pMenu, cmd::ID_PRINT_LABELS_USING, "Print Labels Using...");
    add(pMenu, cmd::ID_PRINT_FILE_CARDS, "Output File Cards Using...");
    QMenu* pReports = pMenu->addMenu(QStringLiteral("Output Report Using"));
    // The report submenu gets one entry per ReportMenuEntries item, without icons.
    for (const ReportMenuEntry& report : ReportMenuEntries())
        add(pReports, report.id, report.text);
    UpdateContextMenu(pMenu);
    return pMenu;
}

void CCoinListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The selection's record set is synced before the menu is built and its entries enabled.
    SyncSelRecordSet();
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    QAction* pChosen = pMenu->exec(event->globalPos());
    // Escape or a click outside returns no action and nothing runs; otherwise the action's data is
    // the command id set in CreateContextMenu.
    if (pChosen)
        DoContextCommand(pChosen->data().toInt());
}

// ------------------------------------------------------------ progress

namespace {

// The progress window of a move or copy of many notes, over the main window.
class ListProgress : public IProgressDialog
{
public:
    // The progress dialog is created at once over pOwner, which is the list's top-level window.
    ListProgress(int kind, QWidget* pOwner) : m_dialog(kind)
    {
        m_dialog.Create(pOwner);
        // The kinds name no caption of their own: the program's name stands in.
        if (m_dialog.windowTitle().isEmpty())
            m_dialog.setWindowTitle(QString::fromUtf8(kPromptCaption));
    }
    bool IsWindow() const override { return m_dialog.isVisible(); }
    void SetRange(int lower, int upper) override { m_dialog.SetRange(lower, upper); }
    void SetStatus(const QString& text) override { m_dialog.SetStatus(text); }
    int StepIt() override { return m_dialog.StepIt(); }
    int SetPos(int pos) override { return m_dialog.SetPos(pos); }
    // Reads the dialog's cancel flag directly.
    bool IsCancelled() const override { return m_dialog.m_bCancelled; }
    void DestroyWindow() override { m_dialog.DestroyWindow(); }

private:
    CProgressDlg m_dialog;
};

} // namespace

std::unique_ptr<IProgressDialog> CCoinListView::CreateProgress(int kind)
{
    // Each call makes a new progress window; the caller owns it through the unique_ptr.
    return std::make_unique<ListProgress>(kind, window());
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
    // Gaining focus starts a new tracking period, so only resizes made after this point are saved.
    m_bColumnWidthsChanged = false;
}

void CCoinListView::focusOutEvent(QFocusEvent* event)
{
    CMDListView::focusOutEvent(event);
    // Nothing is saved unless a column was resized since focus came in.
    if (!m_bColumnWidthsChanged)
        return;
    CCoinCollObject* node = GetSelectedNode();
    CHeaderMgr* mgr = CCollectionModels::Of(m_context).Columns();
    // Widths are saved under the selected node's kind; with no selected node or no column manager
    // the change is dropped.
    if (node && mgr)
        CListHeaders(*mgr).SaveColumnWidths(node->GetKind(), GetListModel());
}
