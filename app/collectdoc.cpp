#include "app/collectdoc.h"

#include "app/collectapp.h"
#include "app/detailsview.h"
#include "app/mainframe.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/columns/typerows.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/folderrows.h"
#include "collection/lists/listheader.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/collectionbar.h"
#include "collection/trees/otherfoldertree.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"
#include "platform/dao/daorowblock.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QStatusBar>
#include <memory>
#include <new>
#include <optional>
#include <utility>

CCollectDoc::CCollectDoc()
{
    theApp().Run().SetViews(this);
    // The lists keep thumbnails by note and by file: a picture written
    // under the same name would otherwise keep showing the old one.
    m_pictureChanges = theApp().Context().PictureChanges().Subscribe([this] {
        for (CView* pView : GetViews()) {
            auto* pList = dynamic_cast<CMDListView*>(pView);
            if (pList && pList->HasThumbnails())
                pList->CreateThumbnailImageLists();
        }
    });
}

CCollectDoc::~CCollectDoc()
{
    m_pictureChanges.Reset();
    ReleaseViews();
    if (theApp().Run().GetViews() == this)
        theApp().Run().SetViews(nullptr);
    if (theApp().Run().GetDocument() == this)
        theApp().Run().SetDocument(nullptr);
    CCollectionModels& models = CCollectionModels::Of(theApp().Context());
    if (models.FolderDocument() == this)
        models.SetFolderDocument(nullptr);
}

void CCollectDoc::OnNewDocument()
{
    m_strTitle.clear();
    theApp().Run().SetDocument(this);
    CCollectionModels::Of(theApp().Context()).SetFolderDocument(this);
}

void CCollectDoc::OnCloseDocument()
{
    if (CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager())
        pMgr->SaveLastCollection();
    ReleaseViews();
    m_pCoinListView = nullptr;
    m_pListView = nullptr;
    m_pOtherListView = nullptr;
    m_pDetailsView = nullptr;
}

// ------------------------------------------------------------------- views

void CCollectDoc::OnViewRemoved(CView* pView)
{
    if (static_cast<CView*>(m_pListView) == pView)
        m_pListView = nullptr;
    if (static_cast<CView*>(m_pCoinListView) == pView)
        m_pCoinListView = nullptr;
    if (static_cast<CView*>(m_pOtherListView) == pView)
        m_pOtherListView = nullptr;
    if (m_pValueListView && static_cast<CView*>(static_cast<CMDListView*>(m_pValueListView)) == pView)
        m_pValueListView = nullptr;
    if (static_cast<CView*>(m_pDetailsView) == pView)
        m_pDetailsView = nullptr;
}

void CCollectDoc::SetCoinListView(CCoinListView* pView)
{
    m_pCoinListView = pView;
    m_pListView = pView;
}

void CCollectDoc::RegisterNotesList(CView* pList)
{
    if (auto* pNotes = dynamic_cast<CCoinListView*>(pList))
        SetCoinListView(pNotes);
}

CView* CCollectDoc::GetActiveListView() const
{
    return m_pListView;
}

void CCollectDoc::RegisterViewByList(CView* pList)
{
    if (auto* pOther = dynamic_cast<COtherListView*>(pList)) {
        m_pOtherListView = pOther;
        m_pListView = pOther;
    }
}

CView* CCollectDoc::GetViewByListView() const
{
    return m_pOtherListView;
}

// --------------------------------------------------------------- selection

void CCollectDoc::ForgetObject(const CCoinCollObject* pNode)
{
    if (!pNode)
        return;
    if (m_pCurrentObject == pNode)
        m_pCurrentObject = nullptr;
    if (m_pDatabaseSelection == pNode)
        m_pDatabaseSelection = nullptr;
    if (m_pViewBySelection == pNode)
        m_pViewBySelection = nullptr;
}

CCoinCollObject* CCollectDoc::GetActivePaneObject() const
{
    if (IsCollectionsPaneActive())
        return m_pCurrentObject;
    if (IsDatabasePaneActive())
        return m_pDatabaseSelection;
    if (IsViewByPaneActive())
        return m_pViewBySelection;
    return nullptr;
}

bool CCollectDoc::IsCollectionsPaneActive() const
{
    return m_pMainFrame && m_pMainFrame->IsCoinListViewActive();
}

bool CCollectDoc::IsDatabasePaneActive() const
{
    return m_pMainFrame && m_pMainFrame->IsValueListViewActive();
}

bool CCollectDoc::IsViewByPaneActive() const
{
    return m_pMainFrame && m_pMainFrame->IsOtherListViewActive();
}

void CCollectDoc::SetOtherListMode(int nMode)
{
    m_nOtherListMode = nMode;
}

// ------------------------------------------------------------ listing a node

void CCollectDoc::ReleaseFirstSelection()
{
    m_bHoldFirstSelection = false;
    if (!std::exchange(m_bFirstSelectionHeld, false) || !m_pCoinListView || !m_pCoinListView->GetRecordSet())
        return;
    RunReported(DaoReport::Own, [&] { m_pCoinListView->SelectFirstWhenKnown(); });
}

bool CCollectDoc::ShowCollectionObject(CCoinCollObject* pNode, bool bSelectFirst)
{
    CCoinListView* pList = m_pCoinListView;
    CDaoDatabase* pDatabase = theApp().File().GetDatabase();
    if (!pList || !pDatabase)
        return false;

    m_pCurrentObject = pNode;
    const qint32 collectionId = theApp().Run().GetCurrentCollectionID();

    auto pDisplay = std::make_unique<CCollectionItemsSet>(theApp().Context(), pDatabase);
    auto pSel = std::make_unique<CCollectionItemsSet>(theApp().Context(), pDatabase);
    NotesQuery query = CollectionFolderQuery(pNode, *pDisplay, collectionId);
    // A type folder's own columns and sort are read once, for both the order
    // of its notes and its header.
    std::optional<TypeColumnRow> typeRow;
    if (pNode && pNode->IsKindOf(RUNTIME_CLASS(CType))) {
        TypeColumnRow row;
        if (ReadTypeColumnRowFromDatabase(theApp().Context(), pNode->GetID(), row))
            typeRow = row;
    }
    // In the order the header's arrow shows: the column model's sort of the
    // folder's kind (a type folder: the type's own).
    if (CHeaderMgr* pColumns = CCollectionModels::Of(theApp().Context()).Columns())
        query.SetOrderBy(typeRow ? pColumns->GetTypeOrderByColumns(*typeRow)
                         : pNode ? NotesOrderBy(*pNode, *pColumns)
                                 : pColumns->GetOrderByColumns(kKindCollection));
    // The list's totals are summed while its keys are read.
    if (m_pMainFrame && m_pMainFrame->GetActiveListView() == pList)
        m_pMainFrame->PrepareNoteTotals(query);
    // Letting go of sets clears the views; a list that had none clears them below.
    const bool bHadSets = pList->GetRecordSet() || pList->GetSelRecordSet();

    folderrows::Listing how;
    how.prepare = [&](CMDListModel* pModel) {
        if (CHeaderMgr* pMgr = CCollectionModels::Of(theApp().Context()).Columns()) {
            CListHeaders headers(*pMgr);
            if (pNode && pNode->IsKindOf(RUNTIME_CLASS(CType))) {
                int columnCount = 0;
                int typeSortPosition = -1;
                if (typeRow)
                    headers.ShowTypeHeader(*typeRow, pModel, columnCount, typeSortPosition, true);
                else
                    headers.ShowTypeHeader(pNode->GetID(), pModel, columnCount, typeSortPosition, true);
            } else {
                qint32 kind = kKindCollection;
                if (pNode && pNode->IsKindOf(RUNTIME_CLASS(CCountry)))
                    kind = kKindCountry;
                else if (pNode && pNode->IsKindOf(RUNTIME_CLASS(CDenomination)))
                    kind = kKindDenomination;
                headers.BuildNotesHeader(pModel, kind, true, true);
            }
        }
        if (IsViewByPaneActive() && m_pOtherListView && m_pOtherListView != pList)
            m_pOtherListView->ClearList();
        m_bFirstSelectionHeld = m_bHoldFirstSelection && bSelectFirst;
    };
    how.selectFirst = bSelectFirst && !m_bHoldFirstSelection;
    if (folderrows::ShowFolderRows(*pDatabase, *pList, std::move(pDisplay), std::move(pSel), query, how) !=
        folderrows::Shown::Listed)
        return false;
    pList->scrollToTop();

    if (pNode)
        ShowCaption(CollectionFolderCaption(*pNode));
    if (pList->GetItemCount() == 0 && !bHadSets)
        UpdateAllViews(nullptr, kHintClear);
    return true;
}

namespace {

// The View By list mode of a folder: the "all" folders of the reference
// lists and of the saved queries list their records, months their notes
// with the month's totals, every other folder its notes.
int ViewByModeOfNode(const CCoinCollObject& node)
{
    static const struct
    {
        const CRuntimeClass* pClass;
        int mode;
    } kEntityLists[] = {
        {RUNTIME_CLASS(CSet), CCollectDoc::kModeSets},
        {RUNTIME_CLASS(CLocation), CCollectDoc::kModeLocations},
        {RUNTIME_CLASS(CGradingService), CCollectDoc::kModeGradingServices},
        {RUNTIME_CLASS(CDealer), CCollectDoc::kModeDealers},
        {RUNTIME_CLASS(CCustomer), CCollectDoc::kModeCustomers},
        {RUNTIME_CLASS(CQuery), CCollectDoc::kModeQueries},
    };
    if (node.GetID() == -1) {
        for (const auto& entry : kEntityLists) {
            if (node.IsKindOf(entry.pClass))
                return entry.mode;
        }
    }
    if (node.IsKindOf(RUNTIME_CLASS(CViewPurchases)))
        return CCollectDoc::kModePurchasesMonth;
    if (node.IsKindOf(RUNTIME_CLASS(CViewSales)))
        return CCollectDoc::kModeSalesMonth;
    return CCollectDoc::kModeNotes;
}

} // namespace

bool CCollectDoc::ShowViewByObject(CCoinCollObject* pNode)
{
    m_pCurrentObject = pNode;
    if (!pNode)
        return false;
    if (m_pMainFrame && !IsViewByPaneActive())
        m_pMainFrame->ShowViewByPane(true);

    const int mode = ViewByModeOfNode(*pNode);
    SetOtherListMode(mode);
    auto* pOther = dynamic_cast<COtherListView*>(m_pOtherListView);
    if (pOther)
        pOther->SetListMode(mode);
    m_pViewBySelection = pNode;
    if (pNode->GetID() == -1 || mode != kModeNotes)
        ShowCaption(pNode->GetCaption());
    if (!COtherListView::IsNotesMode(mode))
        return pOther && pOther->ShowRecords(pNode);

    CDaoDatabase* pDatabase = theApp().File().GetDatabase();
    CMDListView* pList = m_pOtherListView;
    if (!pDatabase || !pList)
        return false;

    auto pDisplay = std::make_unique<CCollectionItemsSet>(theApp().Context(), pDatabase);
    auto pSel = std::make_unique<CCollectionItemsSet>(theApp().Context(), pDatabase);
    const NotesQuery query = ViewByFolderQuery(*pNode, *pDisplay, theApp().File().GetTrashCanID());
    if (query.IsEmpty())
        return false;
    folderrows::Listing how;
    how.name = pNode->GetName();
    if (const auto* pQuery = dynamic_cast<const CQuery*>(pNode))
        how.statement = pQuery->GetStatement();
    // The View By list builds its columns as its mode is set; another
    // notes list takes the View By header.
    if (!pOther && mode == kModeNotes) {
        how.prepare = [&](CMDListModel* pModel) {
            if (CHeaderMgr* pMgr = CCollectionModels::Of(theApp().Context()).Columns())
                CListHeaders(*pMgr).BuildHeader(kKindViewBy, pModel, true, true, 0, -1);
        };
    }
    how.selectFirst = true;
    switch (
        folderrows::ShowFolderRows(*pDatabase, *pList, std::move(pDisplay), std::move(pSel), query, how)) {
    case folderrows::Shown::Listed:
        break;
    case folderrows::Shown::NotListable:
        ShowCaption(pNode->GetCaption());
        UpdateAllViews(nullptr, kHintClear);
        return false;
    case folderrows::Shown::Failed:
        return false;
    }

    ShowCaption(pNode->GetCaption());
    if (pList->GetItemCount() == 0)
        UpdateAllViews(nullptr, kHintClear);
    return true;
}

// ------------------------------------------------------------------ changes

void CCollectDoc::UpdateAllViews(CView* pSender, int lHint, const CHintObject& hint)
{
    if (!hint.GetCmdUI() && ListShowsChange(pSender, lHint, hint)) {
        // The rows are read again, the same notes selected wherever they now
        // stand; the panes let go of those that left the list.
        RunReported(DaoReport::Own, [&] { m_pListView->RequeryKeepingSelection(); });
    }
    CDocument::UpdateAllViews(pSender, lHint, hint);
}

bool CCollectDoc::ListShowsChange(const CView* pSender, int lHint, const CHintObject& hint) const
{
    CMDListView* pList = m_pListView;
    if (!pList || pSender == pList || !pList->GetRecordSet())
        return false;
    const bool bNotes = dynamic_cast<const CCollectionItemsSet*>(pList->GetRecordSet()) != nullptr;
    switch (lHint) {
    case kHintTypeChanged:
        // The value list shows the types' texts as well.
        return bNotes || pList == m_pValueListView;
    case kHintTypeRemoved:
        return bNotes;
    case kHintNotesChanged: {
        if (!bNotes)
            return false;
        // A folder of the Collections page lists one collection's notes; the
        // View By folders list any.
        const auto* pChange = dynamic_cast<const CNotesChange*>(hint.GetObject());
        const qint32 collectionId = pChange ? pChange->collectionId : 0;
        if (collectionId == 0 || pList != m_pCoinListView || !m_pCurrentObject)
            return true;
        const CCoinCollObject* pCollection = m_pCurrentObject->GetCollection();
        return !pCollection || pCollection->GetID() == collectionId;
    }
    default:
        return false;
    }
}

bool CCollectDoc::OnNoteChanged(CCollectionItemsSet* pSet, qint32 nChange, bool bTree)
{
    // As every command that adds notes: the collection's branch of the tree
    // and the details hear of the type that came. The list is read below,
    // once, so it is the sender.
    if (pSet) {
        CNotesChange change(pSet->m_CollectionId, {pSet->m_TypeID});
        UpdateAllViews(m_pListView, kHintNotesChanged, CHintObject(&change));
    }
    CMDListView* pList = m_pListView;
    CCoinCollObject* pNode = GetActivePaneObject();
    bool bListed = pList && pSet && pNode && pList->GetListKind() == CMDListView::kKindNotes &&
                   pNode->IncludesRecord(*pSet);
    // A country, denomination or type folder compares only its own value;
    // the note must also be in the folder's collection.
    if (bListed) {
        CCoinCollObject* pCollection = pNode->GetCollection();
        if (pCollection && pCollection != pNode && pCollection->IsCollection() &&
            pCollection->GetID() != pSet->m_CollectionId)
            bListed = false;
    }
    // Selecting the note's folder lists that folder afresh: requerying the
    // old list first would be thrown away.
    if (bTree && pSet && m_pMainFrame && pList &&
        m_pMainFrame->SelectCollectionTreeItem(pSet->m_CollectionId, pSet->m_TypeID, false)) {
        // The note is selected straight away; the first row only when it is not listed.
        pList->SelectRecord(pSet->GetID(), true, false);
        if (pList->GetSelectedCount() == 0 && pList->GetItemCount() > 0) {
            pList->SelectRow(0);
            pList->SyncSelRecordSet();
        }
        return true;
    }
    if (bListed)
        pList->RequeryAdjustCount(nChange);
    return true;
}

void CCollectDoc::DeselectAllRows()
{
    if (m_pListView && m_pListView->GetSelectedCount() > 0)
        m_pListView->DeselectAll();
}

void CCollectDoc::BeginListUpdate()
{
    if (!IsCollectionsPaneActive() && !IsViewByPaneActive())
        return;
    if (m_pListView) {
        m_pListView->DeselectAll();
        m_pListView->setUpdatesEnabled(false);
    }
    // The picture view lets go of the record whose set is about to be freed.
    UpdateAllViews(nullptr, kHintStopRedraw);
}

void CCollectDoc::EndListUpdate()
{
    if (!IsCollectionsPaneActive() && !IsViewByPaneActive())
        return;
    if (m_pListView) {
        RunReported(DaoReport::Own, [&] { m_pListView->RestoreSort(); });
        m_pListView->setUpdatesEnabled(true);
        const QList<int> rows = m_pListView->GetSelectedRows();
        if (!rows.isEmpty())
            m_pListView->scrollTo(m_pListView->GetListModel()->index(rows.first(), 0));
        m_pListView->viewport()->update();
    }
    // The View By branches may show values the change removed or added.
    if (IsViewByPaneActive()) {
        if (COtherFolderTree* pTree = m_pMainFrame ? m_pMainFrame->GetOtherFolderTree() : nullptr)
            pTree->ResetView();
    }
    UpdateAllViews(nullptr, kHintRedraw);
}

QString CCollectDoc::CollectionFolderCaption(CCoinCollObject& node)
{
    QString caption;
    const CCoinCollObject* pCollection = node.GetCollection();
    AfxFormatString1(caption, str::kWindowTitle, pCollection ? pCollection->GetCaption() : node.GetCaption());
    if (!node.IsCollection())
        caption += QStringLiteral(" -> ") + node.GetName();
    return caption;
}

void CCollectDoc::OnObjectRenamed(const CCoinCollObject* pNode)
{
    // Only the Collections page names a collection in its caption.
    if (!pNode || !m_pCurrentObject || !IsCollectionsPaneActive())
        return;
    if (m_pCurrentObject == pNode || m_pCurrentObject->GetCollection() == pNode)
        ShowCaption(CollectionFolderCaption(*m_pCurrentObject));
}

void CCollectDoc::ShowCaption(const QString& text)
{
    m_strTitle = text;
    if (m_pMainFrame)
        m_pMainFrame->SetCaptionText(text);
}

// ------------------------------------------------ closing and reopening

void CCollectDoc::ReleaseRecordsets()
{
    CMDListView* pList = m_pListView;
    if (pList)
        pList->setUpdatesEnabled(false);
    // The list's reset makes the views forget the record before its set goes.
    if (pList) {
        pList->ResetRecordPositions();
        pList->SetItemCount(0);
        pList->SetRecordSets(nullptr, nullptr);
        pList->setUpdatesEnabled(true);
    }
}

void CCollectDoc::ReloadAll()
{
    CMDListView* pList = m_pListView;
    if (pList) {
        pList->setUpdatesEnabled(false);
        pList->ResetRecordPositions();
        CDisplayRecord* pDisplay = pList->GetRecordSet();
        CDisplayRecord* pSel = pList->GetSelRecordSet();
        if (pDisplay && pSel && pDisplay->m_pDatabase != theApp().File().GetDatabase()) {
            // Sets left on a database object that was replaced cannot be
            // reopened: let them go (the list's reset clears the views).
            pList->SetItemCount(0);
            pList->SetRecordSets(nullptr, nullptr);
        } else if (pDisplay && pSel) {
            const bool reopened = RunReported(DaoReport::Own, [&] {
                const QString sql = pDisplay->GetSQL();
                const QList<QVariant> values = pDisplay->GetParameterValues();
                pDisplay->Close();
                pSel->Close();
                pDisplay->OpenWithValues(dbOpenDynaset, sql, values);
                pSel->ShareKeysetOnNextOpen(pDisplay);
                pSel->OpenWithValues(dbOpenDynaset, sql, values);
                int count = 0;
                if (!pDisplay->IsEOF()) {
                    pDisplay->MoveLast();
                    count = pDisplay->GetRecordCount();
                    pDisplay->MoveFirst();
                }
                const int scroll = pList->verticalScrollBar()->value();
                pList->SetItemCount(count);
                pList->verticalScrollBar()->setValue(scroll);
            });
            if (!reopened) {
                pList->SetItemCount(0);
                pList->SetRecordSets(nullptr, nullptr);
            }
        }
        pList->viewport()->update();
    }

    // The nodes are rebuilt below: every pointer into the old ones goes.
    m_pCurrentObject = nullptr;
    m_pDatabaseSelection = nullptr;
    m_pViewBySelection = nullptr;

    // The tree's items carry the nodes about to be rebuilt: empty it while
    // they still exist, fill it again from the new ones.
    CCollFolderTree* pTree = m_pMainFrame ? m_pMainFrame->GetCollectionTree() : nullptr;
    bool bLoaded = true;
    if (CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager()) {
        pMgr->SaveLastCollection();
        if (pTree)
            pTree->DeleteAllItems();
        CCollectionModels::Of(theApp().Context()).ReloadCollections();
        bLoaded = pMgr->LoadCatalog();
    }
    if (bLoaded && m_pMainFrame) {
        if (CCollectionBar* pBar = m_pMainFrame->GetCollectionBar())
            pBar->RefreshTree();
    }
    // The value tables are read again; the Database page's tree fills
    // itself from the new nodes before the old ones go.
    if (CValuesMgr* pValues = CValuesMgr::Of(theApp().Context()))
        pValues->Reload();
    // Without a collection file nothing is listed, and the caption says so.
    const CDaoDatabase* pDatabase = theApp().File().GetDatabase();
    if (!pDatabase || !pDatabase->IsOpen()) {
        UpdateAllViews(nullptr, kHintClear);
        ShowCaption(QString());
    }

    if (pList) {
        pList->viewport()->update();
        pList->setUpdatesEnabled(true);
    }
}

// ------------------------------------------------------- after an error

void CCollectDoc::EnableMainWindow(bool bEnable)
{
    if (m_pMainFrame)
        m_pMainFrame->setEnabled(bEnable);
}

void CCollectDoc::RequeryActiveList()
{
    // Only once at a time: the requery's own failure is not reported again.
    if (m_bRequerying || !m_pListView || !m_pListView->GetRecordSet())
        return;
    m_bRequerying = true;
    if (!RunReported(DaoReport::Quiet, [&] { m_pListView->Requery(); })) {
        // Sets that cannot be read again are let go rather than painted from.
        UpdateAllViews(nullptr, kHintClear);
        m_pListView->ClearList();
    }
    m_bRequerying = false;
}

int CCollectDoc::OtherListModeOf(const CDisplayRecord& record)
{
    if (dynamic_cast<const CCustomersSet*>(&record))
        return kModeCustomers;
    if (dynamic_cast<const CDealersSet*>(&record))
        return kModeDealers;
    if (dynamic_cast<const CGradingServicesSet*>(&record))
        return kModeGradingServices;
    if (dynamic_cast<const CLocationsSet*>(&record))
        return kModeLocations;
    if (dynamic_cast<const CSetsSet*>(&record))
        return kModeSets;
    return -1;
}

bool CCollectDoc::OnRecordAdded(CDisplayRecord& record)
{
    CMDListView* pList = m_pOtherListView;
    const int mode = OtherListModeOf(record);
    if (mode < 0 || mode != m_nOtherListMode || !IsViewByPaneActive() || !pList)
        return false;
    // The list must be reading records of that kind, not the notes of a
    // folder left over from before.
    CDisplayRecord* pShown = pList->GetRecordSet();
    if (!pShown || OtherListModeOf(*pShown) != mode)
        return false;
    const qint32 id = record.GetID();
    return RunReported(DaoReport::Own, [&] {
        pList->Requery();
        pList->SelectRecord(id, true, false);
        if (CDisplayRecord* pSel = pList->GetSelRecordSet(); pSel && pSel->GetID() == id)
            UpdateAllViews(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(pSel)));
    });
}

void CCollectDoc::ResetViewByTree()
{
    // What the View By page remembers goes; its branches are read again when
    // next opened and its list is emptied.
    if (COtherFolderTree* pTree = m_pMainFrame ? m_pMainFrame->GetOtherFolderTree() : nullptr)
        pTree->ResetView();
    m_pViewBySelection = nullptr;
    CCollectionModels::Of(theApp().Context()).SetCurrentNode(nullptr);
    if (m_pOtherListView && m_pOtherListView != m_pListView)
        m_pOtherListView->ClearList();
}

void CCollectDoc::ReselectTreeItem()
{
    if (m_pMainFrame)
        m_pMainFrame->ReselectTreeItem();
}

void CCollectDoc::ShowStatusText(const QString& text)
{
    if (!m_pMainFrame)
        return;
    // showMessage repaints at once; a fill that reports every row would paint
    // the bar per row. With updates held the text is drawn on the next paint.
    QStatusBar* pBar = m_pMainFrame->statusBar();
    const bool bHold = pBar->updatesEnabled();
    if (bHold)
        pBar->setUpdatesEnabled(false);
    pBar->showMessage(text);
    if (bHold)
        pBar->setUpdatesEnabled(true);
}

// ---------------------------------------------------------- the details pane

void CCollectDoc::ShowHtml(const QString& html)
{
    if (m_pDetailsView)
        m_pDetailsView->ShowHtml(html);
}
