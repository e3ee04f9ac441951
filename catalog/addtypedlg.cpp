/*
 * A non-modal manager pairs a catalogue tree with a property sheet that holds only the info page
 * while a new type is being written. Picking a type saves the pending one, loads the picked type
 * into every page and adds the five other pages. All pages share one CTypesSet owned by the
 * dialog: it holds either a fresh AddNew record or the loaded type, and m_pCurrentType is that
 * type's tree node, or null for a new type. m_bHandleSelection stops the code's own tree changes
 * from re-entering OnSelectionChanged, and m_bSavingAllowed blocks saves during a removal. OK,
 * Cancel, Escape and closing the window all end in Finish, which runs once and deletes the window.
 */
#include "catalog/addtypedlg.h"

#include "catalog/addtypestree.h"
#include "catalog/picturepages.h"
#include "catalog/typepages.h"
#include "catalog/typesset.h"
#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/catalogstatements.h"
#include "platform/dao/dao.h"
#include "platform/ui/buttontexts.h"
#include "platform/ui/dialoghelp.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/waitcursor.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A null set, or any of country, denomination or description being empty, makes the type
// incomplete.
bool IsComplete(const CTypesSet* pSet)
{
    return pSet && !pSet->m_Country.isEmpty() && !pSet->m_Denomination.isEmpty() &&
           !pSet->m_Description.isEmpty();
}

} // namespace

// The flag is put back to the value found, so nested uses keep it off until the outermost call
// returns.
template <class Body> void CAddTypeDlg::WithoutSelectionHandling(Body&& body)
{
    const bool before = m_bHandleSelection;
    m_bHandleSelection = false;
    body();
    m_bHandleSelection = before;
}

// Creates all six pages, but only the info page enters the sheet, in Initialise. Splitter stretch
// 1:3 and sizes 230/690 give the tree about a quarter of the width. Whether Initialise succeeded
// is kept in m_bInitialised.
CAddTypeDlg::CAddTypeDlg(CAppContext& context, CatalogHooks hooks, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TypesManager"));
    setWindowTitle(LoadString(str::kTypesManager));
    setModal(false);
    m_pTree = new CAddDlgTypesTree(context, this);
    m_pTree->setAccessibleName(QStringLiteral("Catalogue"));
    m_pSheet = new COVPropertySheet(QString(), this);
    m_pSheet->EmbedAsChild();
    m_pNew =
        new QPushButton(QIcon::fromTheme(QStringLiteral("document-new")), QStringLiteral("&New..."), this);
    m_pRemove =
        new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), QStringLiteral("Remo&ve"), this);
    // The pages beside have buttons of the same words.
    m_pNew->setAccessibleName(QStringLiteral("New Type"));
    m_pRemove->setAccessibleName(QStringLiteral("Remove Type"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    UsePlainStandardButtonTexts(*buttons);
    AddHelp(this, buttons, HelpContext::TypesManager);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_pTree);
    splitter->addWidget(m_pSheet);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({230, 690});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pNew);
    bottom->addWidget(m_pRemove);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    m_pInfoPage = new CAddTypePage(context, this);
    m_pVarietiesPage = new CAddCoinPage(context, hooks, this);
    m_pFieldsPage = new CTypeFieldsPage(this);
    m_pImagesPage = new CScanTypePage(context, hooks.scanner, this);
    m_pGradesPage = new CTypeGradesPage(this);
    m_pAttachmentsPage = new CTypeAttachmentsPage(hooks.attachmentsPane, this);
    // These pages are hidden because they join the sheet only once a stored type is selected.
    for (QWidget* page : {static_cast<QWidget*>(m_pVarietiesPage), static_cast<QWidget*>(m_pFieldsPage),
                          static_cast<QWidget*>(m_pImagesPage), static_cast<QWidget*>(m_pGradesPage),
                          static_cast<QWidget*>(m_pAttachmentsPage)})
        page->hide();

    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelectionChanged(current); });
    resize(960, 620);
    // Initialise runs last because it needs the pages and the tree.
    m_bInitialised = Initialise();
}

CAddTypeDlg::~CAddTypeDlg()
{
    // Finish normally closes the set first; this catches a dialog destroyed without it. Errors
    // here are reported quietly.
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] { m_pSet->Close(); });
}

// Reopens the set if it was closed, starts a new record marked as added by the user, copies the
// catalogue column codes into it when the column manager exists, and gives it the next type id.
// Database failures are reported, and the result becomes false.
bool CAddTypeDlg::StartNewRecord()
{
    return ReportFailures(DaoReport::Own, false, [&] {
        if (!m_pSet->IsOpen())
            m_pSet->Open(dbOpenDynaset, QStringLiteral("[Types]"));
        m_pSet->AddNew();
        m_pSet->m_AddedByUser = true;
        if (CHeaderMgr* pColumns = CCollectionModels::Of(m_context).Columns())
            pColumns->CopyCatalogCodesToRecord(m_pSet->m_ColumnsToShow);
        m_pSet->m_TypeID = m_context.NextTypeId();
        return true;
    });
}

// Opens the set on a fresh record the same way as StartNewRecord, but without copying column
// codes. It hands the shared set to the pages and fills the tree with selection handling off. If
// the set cannot open, false is returned and the pages are left unwired.
bool CAddTypeDlg::Initialise()
{
    CWaitCursor wait;
    m_pSet = std::make_unique<CTypesSet>(m_context, m_context.Database());
    const bool opened = ReportFailures(DaoReport::Own, false, [&] {
        m_pSet->Open(dbOpenDynaset, QStringLiteral("[Types]"));
        m_pSet->AddNew();
        m_pSet->m_AddedByUser = true;
        m_pSet->m_TypeID = m_context.NextTypeId();
        return true;
    });
    if (!opened)
        return false;
    CTypesSet* pSet = m_pSet.get();
    m_pInfoPage->SetTypeSet(pSet);
    m_pInfoPage->SetManager(this);
    m_pVarietiesPage->SetManager(this);
    m_pVarietiesPage->SetTypeSet(pSet);
    m_pFieldsPage->SetTypeSet(pSet);
    m_pFieldsPage->SetManager(this);
    m_pImagesPage->SetTypeSet(pSet);
    m_pImagesPage->SetManager(this);
    m_pGradesPage->SetTypeSet(pSet);
    m_pGradesPage->SetManager(this);
    m_pAttachmentsPage->SetTypeSet(pSet);

    m_pSheet->AddPage(m_pInfoPage);
    m_pSheet->show();
    m_pSheet->SetActivePage(0);

    // Filling and sorting the tree must not load anything, and the current item ends as none, so
    // Remove starts disabled.
    WithoutSelectionHandling([&] {
        if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
            pMgr->AddCatalogToTree(m_pTree);
        m_pTree->SortChildren(0);
        m_pTree->setCurrentItem(nullptr);
    });
    m_pRemove->setEnabled(m_pTree->GetSelectedItem() != 0);
    m_pInfoPage->UpdateCountryDenominationState();
    return true;
}

// ---------------------------------------------------------------- titles, pages

void CAddTypeDlg::SetTitle(const CTypesSet* pRecord)
{
    // With a record the title is the manager's title, " - " and its description; null gives the
    // bare title.
    QString title = LoadString(str::kTypesManager);
    if (pRecord)
        title += QStringLiteral(" - ") + pRecord->m_Description;
    setWindowTitle(title);
}

bool CAddTypeDlg::IsTypeComplete() const
{
    return IsComplete(m_pSet.get());
}

bool CAddTypeDlg::IsTypeToSaveComplete(const CAddTypePage* pPage) const
{
    // A closed set has nothing to save.
    if (!m_pSet || !m_pSet->IsOpen())
        return false;
    // A record of a type just removed may still hold its names; the fresh
    // record is what would be written.
    if (!m_pCurrentType && m_pSet->GetEditMode() == dbEditNone)
        return pPage && pPage->ShowsCompleteType();
    // Otherwise the record's own fields decide.
    return IsTypeComplete();
}

// Adds the five pages only when the info page stands alone, so repeated calls never add a page
// twice.
void CAddTypeDlg::ShowTypePages()
{
    if (m_pSheet->GetPageCount() != 1)
        return;
    for (COVPropertyPage* page :
         {static_cast<COVPropertyPage*>(m_pVarietiesPage), static_cast<COVPropertyPage*>(m_pFieldsPage),
          static_cast<COVPropertyPage*>(m_pGradesPage), static_cast<COVPropertyPage*>(m_pImagesPage),
          static_cast<COVPropertyPage*>(m_pAttachmentsPage)})
        m_pSheet->AddPage(page);
}

void CAddTypeDlg::HideTypePages()
{
    // With only the info page there is nothing to remove.
    if (m_pSheet->GetPageCount() <= 1)
        return;
    for (COVPropertyPage* page :
         {static_cast<COVPropertyPage*>(m_pVarietiesPage), static_cast<COVPropertyPage*>(m_pFieldsPage),
          static_cast<COVPropertyPage*>(m_pGradesPage), static_cast<COVPropertyPage*>(m_pImagesPage),
          static_cast<COVPropertyPage*>(m_pAttachmentsPage)})
        m_pSheet->RemovePage(page);
}

void CAddTypeDlg::LoadTypeIntoPages(qint32 typeId)
{
    // If the type fails to open, the pages keep what they showed and the id is not recorded.
    if (!m_pSet->OpenType(typeId, true))
        return;
    // Its pages write the type and its varieties as the user edits them.
    m_editedTypes.insert(typeId);
    SetTitle(m_pSet.get());
    // Every page follows the type now in the set; none keeps the previous one.
    m_pInfoPage->SetRecordset(m_pSet.get());
    // A varieties page that is not showing reloads through its own OnSetActive when it is next
    // shown.
    if (m_pSheet->GetActivePage() == m_pVarietiesPage)
        m_pVarietiesPage->SetTypeSet(m_pSet.get());
    m_pGradesPage->RefreshFromType();
    m_pFieldsPage->RefreshFromType();
    m_pAttachmentsPage->SetTypeAndRefresh();
    if (m_pSheet->GetActivePage() == m_pImagesPage)
        m_pImagesPage->ShowCurrentPicture();
}

// ---------------------------------------------------------------- saving

void CAddTypeDlg::ForgetCurrentType()
{
    // Only the node link and the country prefill are dropped; the record in the set stays as it
    // is.
    m_pCurrentType = nullptr;
    m_pInfoPage->PrefillCountry(QString());
    m_pInfoPage->UpdateCountryDenominationState();
}

bool CAddTypeDlg::SaveType(CAddTypePage* pPage, bool bClear)
{
    // Returns false while a removal is under way, or when there is nothing complete to write.
    if (!m_bSavingAllowed || !IsTypeToSaveComplete(pPage))
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        // With no type current and the set idle, a fresh record is started and filled from the
        // page. Without a page nothing is filled, but IsTypeToSaveComplete has already returned
        // false in that case.
        if (!m_pCurrentType && m_pSet->GetEditMode() == dbEditNone) {
            m_pSet->AddNew();
            m_pSet->m_AddedByUser = true;
            m_pSet->m_TypeID = m_context.NextTypeId();
            if (pPage)
                pPage->SaveToRecord(false);
        }
        // The copy keeps the values being written, for the tree label or the new node made after
        // Update.
        const CTypesSet copy(*m_pSet);
        if (m_pCurrentType)
            m_pCurrentType->SetTreeLabel(copy.m_Description, copy.m_YearsPrinted);
        // ColumnsToShow is forced non-null and dirty so that Update always writes it.
        m_pSet->SetFieldNull(&m_pSet->m_ColumnsToShow, false);
        m_pSet->SetFieldDirty(&m_pSet->m_ColumnsToShow);
        m_pSet->Update();
        // After saving an existing type nothing is current; the caller picks what to load next.
        if (m_pCurrentType) {
            ForgetCurrentType();
            return true;
        }
        m_pInfoPage->UpdateCountryDenominationState();
        // A new type gets its tree node and becomes current, unless bClear asks to forget it.
        m_pCurrentType = AddToTree(copy);
        if (bClear)
            ForgetCurrentType();
        return true;
    });
}

bool CAddTypeDlg::CommitNewType(CAddTypePage* pPage)
{
    // Only a new type, with no node yet and complete, is committed.
    if (m_pCurrentType || !IsTypeToSaveComplete(pPage))
        return false;
    return ReportFailures(DaoReport::Own, false, [&] {
        if (m_pSet->GetEditMode() == dbEditNone) {
            m_pSet->AddNew();
            m_pSet->m_AddedByUser = true;
            m_pSet->m_TypeID = m_context.NextTypeId();
            if (pPage)
                pPage->SaveToRecord(false);
        }
        const CTypesSet copy(*m_pSet);
        m_pSet->SetFieldDirty(&m_pSet->m_ColumnsToShow);
        m_pSet->Update();
        // Moving to the record just written and re-entering Edit makes later page changes update
        // the stored type instead of adding it again.
        m_pSet->SetBookmark(m_pSet->GetLastModifiedBookmark());
        m_pSet->Edit();
        SetTitle(m_pSet.get());
        m_pCurrentType = AddToTree(copy);
        m_pInfoPage->UpdateCountryDenominationState();
        return true;
    });
}

// Returns null when there is no collection manager or the type's item cannot be found. Remove is
// enabled only when a node was found.
CCoinCollObject* CAddTypeDlg::AddToTree(const CTypesSet& row)
{
    CCoinCollObject* pNode = nullptr;
    WithoutSelectionHandling([&] {
        CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager();
        if (!pMgr)
            return;
        pMgr->AddTypeToCatalogTree(row.m_TypeID, row.m_Country, row.m_Denomination, true, m_pTree);
        // The model answers the country's item; the type's own node is the
        // one edited from now on.
        if (const CTreeCtrlEx::Handle item = m_pTree->FindTypeItem(row.m_TypeID)) {
            m_pTree->setCurrentItem(CAddDlgTypesTree::ItemOf(item));
            pNode = m_pTree->GetItemData(item);
        }
    });
    // The saved type stands selected in the tree: it may be removed at once.
    if (pNode)
        m_pRemove->setEnabled(true);
    return pNode;
}

// ---------------------------------------------------------------- selection

void CAddTypeDlg::StartNewType(bool bClearTreeSelection)
{
    // The pending type is saved and forgotten even if the save fails. After that a fresh record is
    // always started, the info page is made active, and the other pages leave the sheet.
    CWaitCursor wait;
    SaveType(m_pInfoPage, true);
    m_pCurrentType = nullptr;
    if (bClearTreeSelection)
        WithoutSelectionHandling([&] {
            m_pTree->clearSelection();
            m_pTree->setCurrentItem(nullptr);
        });
    m_pInfoPage->UpdateCountryDenominationState();
    StartNewRecord();
    m_pSheet->SetActivePage(m_pSheet->GetPageIndex(m_pInfoPage));
    m_pInfoPage->SetRecordset(m_pSet.get());
    HideTypePages();
    SetTitle(nullptr);
}

void CAddTypeDlg::OnSelectionChanged(QTreeWidgetItem* item)
{
    // A null item, or a change the code made itself, is ignored.
    if (!item || !m_bHandleSelection)
        return;
    CWaitCursor wait;
    CCoinCollObject* pNode = m_pTree->GetItemData(CAddDlgTypesTree::HandleOf(item));
    if (auto* pType = dynamic_cast<CType*>(pNode)) {
        const qint32 typeId = pType->GetID();
        SaveType(m_pInfoPage, false);
        // Saving a new type selected its own item: the pick stands.
        WithoutSelectionHandling([&] { m_pTree->setCurrentItem(item); });
        // The node is set before loading, so a later SaveType updates this type and its tree
        // label.
        m_pCurrentType = pType;
        LoadTypeIntoPages(typeId);
        m_pInfoPage->UpdateCountryDenominationState();
        // The five pages join the sheet once, on the first type loaded after a new-type state.
        ShowTypePages();
    } else if (dynamic_cast<CCountry*>(pNode) || dynamic_cast<CDenomination*>(pNode)) {
        // A country or denomination picked after a type starts a new type
        // under it; the type that was current is saved, never overwritten.
        if (m_pCurrentType) {
            StartNewType(false);
            WithoutSelectionHandling([&] { m_pTree->setCurrentItem(item); });
        } else if (m_pSet && m_pSet->IsOpen() && m_pSet->GetEditMode() == dbEditNone) {
            // An idle set follows a removal's CancelUpdate or a save, so a record is started for
            // the prefilled values to go into.
            StartNewRecord();
        }
        m_pInfoPage->EnableCountryDenomination(true);
        // A denomination node prefills both its country and itself; a country node prefills only
        // the country.
        m_pInfoPage->PrefillCountry(pNode->GetCountry());
        if (dynamic_cast<CDenomination*>(pNode))
            m_pInfoPage->PrefillDenomination(pNode->GetDenomination());
        // Writes the prefilled values into the record at once.
        m_pInfoPage->SaveToRecord(false);
        SetTitle(nullptr);
    }
    // Every item handled here can be removed, whatever its kind.
    m_pRemove->setEnabled(true);
}

// ---------------------------------------------------------------- commands

void CAddTypeDlg::OnNew()
{
    // Nothing is selected after StartNewType(true), so nothing is left to remove.
    StartNewType(true);
    m_pRemove->setEnabled(false);
}

void CAddTypeDlg::OnRemove()
{
    const CTreeCtrlEx::Handle item = m_pTree->GetSelectedItem();
    CCoinCollObject* pNode = item ? m_pTree->GetItemData(item) : nullptr;
    if (!pNode)
        return;
    CWaitCursor wait;
    // Selection changes caused by the deletion must not write the type that is going away.
    m_bSavingAllowed = false;
    bool bDeleted = false;
    const bool bType = dynamic_cast<CType*>(pNode) != nullptr;
    const bool bDenomination = dynamic_cast<CDenomination*>(pNode) != nullptr;
    const bool bCountry = dynamic_cast<CCountry*>(pNode) != nullptr;
    // Exactly one delete runs, chosen by the node's kind; a node of another kind deletes nothing,
    // and bDeleted stays false.
    if (bType)
        bDeleted = m_context.Statements().DeleteType(pNode->GetID(), true);
    else if (bDenomination)
        bDeleted =
            m_context.Statements().DeleteDenomination(pNode->GetCountry(), pNode->GetDenomination(), true);
    else if (bCountry)
        bDeleted = m_context.Statements().DeleteCountry(pNode->GetCountry(), true);
    if (bDeleted) {
        // A type that goes is no longer edited: its pending changes are dropped.
        if (m_pCurrentType && (m_pCurrentType == pNode || m_pCurrentType->IsDescendantOf(pNode))) {
            RunReported(DaoReport::Own, [this] {
                if (m_pSet->IsOpen())
                    m_pSet->CancelUpdate();
            });
            ForgetCurrentType();
            SetTitle(nullptr);
        }
        WithoutSelectionHandling([&] { m_pTree->RemoveNodeItem(item); });
    }
    m_bSavingAllowed = true;
    // If the delete failed, the tree, the pages and the Remove button stay as they were.
    if (!bDeleted)
        return;
    // The notes of the types went with them.
    if (CDocument* pDoc = m_context.Document())
        pDoc->UpdateAllViews(nullptr, kHintNotesChanged);
    // What the removal left selected: a type is loaded; anything else waits
    // for a new type.
    const CTreeCtrlEx::Handle next = m_pTree->GetSelectedItem();
    CCoinCollObject* pNext = next ? m_pTree->GetItemData(next) : nullptr;
    if (dynamic_cast<CType*>(pNext)) {
        // The handler is called directly because the removal ran with selection handling off.
        OnSelectionChanged(CTreeCtrlEx::ItemOf(next));
    } else if (!m_pCurrentType) {
        StartNewRecord();
        m_pInfoPage->SetRecordset(m_pSet.get());
        m_pSheet->SetActivePage(m_pSheet->GetPageIndex(m_pInfoPage));
        HideTypePages();
    }
    // Remove is enabled only if something is still selected.
    m_pRemove->setEnabled(next != 0);
}

void CAddTypeDlg::OnOK()
{
    CWaitCursor wait;
    // The active page commits its edits first, so SaveType sees them.
    if (COVPropertyPage* page = m_pSheet->GetActivePage())
        page->OnOK();
    // With no page, a new type still unwritten is not saved here: IsTypeToSaveComplete returns
    // false for it.
    SaveType(nullptr, false);
    Finish();
}

void CAddTypeDlg::OnCancel()
{
    // Only the set's pending edit is dropped; what the pages have already written stays stored.
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Own, [this] { m_pSet->CancelUpdate(); });
    Finish();
}

void CAddTypeDlg::reject()
{
    // Escape goes through OnCancel so that it also ends in Finish.
    OnCancel();
}

void CAddTypeDlg::closeEvent(QCloseEvent* event)
{
    // The window closes whether or not Finish has already run.
    if (!m_bFinished)
        OnCancel();
    event->accept();
}

void CAddTypeDlg::Finish()
{
    // Finish runs only once, whichever of OK, Cancel or closing reaches it first.
    if (m_bFinished)
        return;
    m_bFinished = true;
    // The set goes before the catalogue is rebuilt: nothing may point into
    // this window's tree afterwards.
    if (m_pSet && m_pSet->IsOpen())
        RunReported(DaoReport::Quiet, [this] { m_pSet->Close(); });
    hide();
    // Clearing the tree after hiding leaves no items for the callback or the catalogue reload to
    // meet.
    m_pTree->DeleteAllItems();
    if (m_onClosed)
        m_onClosed();
    else if (CCollectionMgr* pMgr = CCollectionModels::Of(m_context).Manager())
        pMgr->LoadCatalog();
    // What shows notes shows the types' and varieties' texts as they are now.
    if (CDocument* pDoc = m_context.Document(); pDoc && !m_editedTypes.isEmpty())
        pDoc->UpdateAllViews(
            nullptr, kHintTypeChanged,
            CHintObject::FromNumber(m_editedTypes.size() == 1 ? *m_editedTypes.cbegin() : 0));
    // The window deletes itself, so no pointer to it may be used after Finish.
    deleteLater();
}

void CAddTypeDlg::SetScannedImage(const QByteArray& packedDib)
{
    // A scan goes to the images page or the varieties page, whichever is active; any other page
    // ignores it.
    COVPropertyPage* active = m_pSheet->GetActivePage();
    if (active == m_pImagesPage)
        m_pImagesPage->SetScannedImage(packedDib);
    else if (active == m_pVarietiesPage)
        m_pVarietiesPage->SetScannedImage(packedDib);
}
