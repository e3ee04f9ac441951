// The main window's View By page: its tree and list, the dialogs the tree's
// context commands open, the selectors that find a dealer, customer, grading
// service or status in the tree, and the View menu's Dealers, Customers and
// Grading Services.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/mainframe_find.h"
#include "app/splitter.h"
#include "collection/lists/otherlistview.h"
#include "collection/trees/otherbar.h"
#include "data/context/appcontext.h"
#include "data/records/attachmentsset.h"
#include "data/session/guarded.h"
#include "notes/attachmentpropertiesdlg.h"
#include "notes/bulkchange.h"
#include "notes/querybuilderdlg.h"
#include "notes/referenceeditor.h"
#include "platform/dao/dao.h"
#include "res/commands.h"

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

constexpr int kStringAddAttachment = 2;

// The reference list of an Add command; false for another command.
bool ReferenceTableOf(unsigned id, ReferenceTable& kind)
{
    switch (id) {
    case cmd::ID_ADD_CUSTOMER:
        kind = ReferenceTable::Customers;
        return true;
    case cmd::ID_ADD_DEALER:
        kind = ReferenceTable::Dealers;
        return true;
    case cmd::ID_ADD_GRADING_SERVICE:
        kind = ReferenceTable::GradingServices;
        return true;
    case cmd::ID_ADD_LOCATION:
        kind = ReferenceTable::Locations;
        return true;
    case cmd::ID_ADD_SET:
        kind = ReferenceTable::Sets;
        return true;
    default:
        return false;
    }
}

// The attachment dialog for a new attachment of many rows: a detached copy of
// what the user entered, or null after Cancel.
std::unique_ptr<CAttachmentsSet> AttachmentFromDialog(QWidget* parent, CAppContext& context)
{
    CAttachmentPropertiesDlg dialog(context, parent);
    dialog.SetCaptionID(kStringAddAttachment);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetItemSet())
        return nullptr;
    auto pCopy = std::make_unique<CAttachmentsSet>(context.Database());
    pCopy->CopyFrom(*dialog.GetItemSet());
    // The dialog's own row is not stored: each selected row gets a copy.
    RunReported(DaoReport::Quiet, [&] { dialog.GetItemSet()->CancelUpdate(); });
    return pCopy;
}

} // namespace

QWidget* CMainFrame::CreateViewByBar()
{
    auto* pBar = new COtherBar(m_context);
    COtherFolderTree* pTree = pBar->GetTree();
    pTree->SetPropertiesEditor([this](CCoinCollObject* pNode, QWidget* parent) {
        return EditReferenceNode(m_context, pNode, parent);
    });
    pTree->SetRecordAdder([this](unsigned id, QWidget* parent) -> std::unique_ptr<CDisplayRecord> {
        ReferenceTable kind{};
        if (!ReferenceTableOf(id, kind))
            return nullptr;
        return AddReferenceRecord(m_context, kind, parent);
    });
    pTree->SetQueryBuilder([this](QWidget* parent) {
        CQueryDlg dialog(m_context, GetQueryRoads(), parent);
        dialog.exec();
    });
    return pBar;
}

COtherFolderTree* CMainFrame::GetOtherFolderTree() const
{
    auto* pBar = dynamic_cast<COtherBar*>(m_pViewByBar);
    return pBar ? pBar->GetTree() : nullptr;
}

bool CMainFrame::ShowOtherListView(bool bForce)
{
    auto* pList = static_cast<COtherListView*>(ReplaceUpperList(
        bForce, typeid(COtherListView), [this] { return new COtherListView(m_context, MakeListHooks()); }));
    if (!pList)
        return false;
    pList->OnInitialUpdate();
    SetActiveListView(pList);
    pList->update();
    return true;
}

// ---------------------------------------------------------------- selectors

namespace {

using FindItem = std::function<ITreeControl::Handle(COtherFolderTree&)>;

bool SelectViewByItem(CMainFrame& frame, const FindItem& find, bool bDropHighlight)
{
    frame.ShowViewByPane(true);
    COtherFolderTree* pTree = frame.GetOtherFolderTree();
    if (!pTree)
        return false;
    const ITreeControl::Handle item = find(*pTree);
    if (!item)
        return false;
    pTree->EnsureVisible(item);
    if (pTree->GetSelectedItem() == item)
        pTree->OnSelectItem(item);
    else
        pTree->SelectItem(item);
    if (bDropHighlight)
        pTree->SelectDropTarget(item);
    return true;
}

FindItem EntryFinder(COtherFolderTree::Branch branch, qint32 id,
                     ITreeControl::Handle (COtherFolderTree::*find)(qint32))
{
    return [=](COtherFolderTree& tree) { return id == 0 ? tree.GetBranchItem(branch) : (tree.*find)(id); };
}

} // namespace

bool CMainFrame::SelectDealerItem(qint32 id)
{
    return SelectViewByItem(
        *this, EntryFinder(COtherFolderTree::kDealers, id, &COtherFolderTree::FindDealerItem), true);
}

bool CMainFrame::SelectCustomerItem(qint32 id)
{
    return SelectViewByItem(
        *this, EntryFinder(COtherFolderTree::kCustomers, id, &COtherFolderTree::FindCustomerItem), false);
}

bool CMainFrame::SelectGradingServiceItem(qint32 id)
{
    return SelectViewByItem(
        *this, EntryFinder(COtherFolderTree::kGradingServices, id, &COtherFolderTree::FindGradingServiceItem),
        true);
}

bool CMainFrame::SelectViewByTreeItem(const QString& status)
{
    return SelectViewByItem(
        *this, [&status](COtherFolderTree& tree) { return tree.FindStatusItem(status); }, true);
}

// ---------------------------------------------------------------- commands

void CMainFrame::AddReferenceFromMenu(ReferenceTable kind, int addedHint)
{
    std::unique_ptr<CDisplayRecord> pRecord = AddReferenceRecord(m_context, kind, this);
    if (!pRecord)
        return;
    // A list of that kind shows the record; the tree reads its branch anew.
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, addedHint,
                                    CHintObject(static_cast<CDaoRecordset*>(pRecord.get())));
    // The View By list that lists that kind reads again and selects it.
    if (CCollectDoc* pDoc = GetDocument())
        pDoc->OnRecordAdded(*pRecord);
    m_context.ReferenceLists().RefreshViewByTree();
}

void CMainFrame::ConnectViewByCommands()
{
    SetCommandHandler(cmd::ID_VIEW_DEALERS, [this] { SelectDealerItem(0); });
    SetCommandHandler(cmd::ID_VIEW_CUSTOMERS, [this] { SelectCustomerItem(0); });
    SetCommandHandler(cmd::ID_VIEW_GRADING_SERVICES, [this] { SelectGradingServiceItem(0); });
}

std::unique_ptr<CAttachmentsSet> CMainFrame::ChooseAttachment(QWidget* parent)
{
    return m_chooseAttachment ? m_chooseAttachment(parent) : AttachmentFromDialog(parent, m_context);
}

ListHooks CMainFrame::MakeListHooks()
{
    ListHooks hooks;
    hooks.printEngine = m_pPrintEngine.get();
    hooks.queriesBranch = m_pQueryRoads.get();
    hooks.queryEditor = m_pQueryRoads.get();
    // The lists are the frame's children: they never outlive it.
    hooks.commands.changeProperties = [this](CMDListView& list) { ChangeSelectedProperties(list, this); };
    hooks.commands.chooseAttachment = [this](QWidget* parent) { return ChooseAttachment(parent); };
    hooks.commands.runFrameCommand = [this](int id) { return RunListFrameCommand(id); };
    return hooks;
}
