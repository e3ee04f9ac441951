#include "notes/referenceeditor.h"

#include "collection/model/referencenodes.h"
#include "data/contactsets.h"
#include "data/namedlistsets.h"
#include "notes/contactdlgs.h"
#include "notes/namedlistdlgs.h"
#include "res/stringids.h"

#include <QApplication>

namespace {

// The edit caption of each kind's dialog.
constexpr int kCustomerEdit = str::kCustomerProperties;
constexpr int kDealerEdit = str::kDealerProperties;
constexpr int kGradingServiceEdit = str::kGradingServiceProperties;
constexpr int kLocationEdit = str::kLocationProperties;
constexpr int kSetEdit = str::kSetProperties;

template <class Dlg, class Set> bool EditIn(Set* pSet, int captionId)
{
    Dlg dialog(captionId, pSet, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

// Runs the add dialog and copies its new record out.
template <class Dlg, class Set> std::unique_ptr<CDisplayRecord> AddWith(int captionId, QWidget* parent)
{
    Dlg dialog(captionId, static_cast<CCoinCollObject*>(nullptr), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    auto* pNew = dynamic_cast<Set*>(dialog.GetRecordSet());
    if (!pNew)
        return nullptr;
    auto pCopy = std::make_unique<Set>(theApp().Context(), nullptr);
    pCopy->CopyFrom(*pNew);
    // The copy holds every value the list shows; the comments come along too.
    if constexpr (std::is_base_of_v<CContactSet, Set>)
        pCopy->Text(CContactSet::Notes) = pNew->Text(CContactSet::Notes);
    return pCopy;
}

template <class Dlg> bool EditNode(CCoinCollObject* pNode, int captionId, QWidget* parent)
{
    Dlg dialog(captionId, pNode, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool CReferenceEditor::EditReference(CDisplayRecord& record)
{
    if (auto* pSet = dynamic_cast<CCustomersSet*>(&record))
        return EditIn<CCustomerDlg>(pSet, kCustomerEdit);
    if (auto* pSet = dynamic_cast<CDealersSet*>(&record))
        return EditIn<CDealerDlg>(pSet, kDealerEdit);
    if (auto* pSet = dynamic_cast<CGradingServicesSet*>(&record))
        return EditIn<CGradingServiceDlg>(pSet, kGradingServiceEdit);
    if (auto* pSet = dynamic_cast<CLocationsSet*>(&record))
        return EditIn<CLocationDlg>(pSet, kLocationEdit);
    if (auto* pSet = dynamic_cast<CSetsSet*>(&record))
        return EditIn<CSetDlg>(pSet, kSetEdit);
    return false;
}

CReferenceEditor& CReferenceEditor::Instance()
{
    static CReferenceEditor editor;
    return editor;
}

std::unique_ptr<CDisplayRecord> AddReferenceRecord(ReferenceKind kind, QWidget* parent)
{
    switch (kind) {
    case ReferenceKind::Customer:
        return AddWith<CCustomerDlg, CCustomersSet>(str::kAddCustomer, parent);
    case ReferenceKind::Dealer:
        return AddWith<CDealerDlg, CDealersSet>(str::kAddDealer, parent);
    case ReferenceKind::GradingService:
        return AddWith<CGradingServiceDlg, CGradingServicesSet>(str::kAddGradingService, parent);
    case ReferenceKind::Location:
        return AddWith<CLocationDlg, CLocationsSet>(str::kAddLocation, parent);
    case ReferenceKind::Set:
        break;
    }
    return AddWith<CSetDlg, CSetsSet>(str::kAddSet, parent);
}

bool EditReferenceNode(CCoinCollObject* pNode, QWidget* parent)
{
    if (!pNode || pNode->GetID() == -1)
        return false;
    if (dynamic_cast<CCustomer*>(pNode))
        return EditNode<CCustomerDlg>(pNode, kCustomerEdit, parent);
    if (dynamic_cast<CDealer*>(pNode))
        return EditNode<CDealerDlg>(pNode, kDealerEdit, parent);
    if (dynamic_cast<CGradingService*>(pNode))
        return EditNode<CGradingServiceDlg>(pNode, kGradingServiceEdit, parent);
    if (dynamic_cast<CLocation*>(pNode))
        return EditNode<CLocationDlg>(pNode, kLocationEdit, parent);
    if (dynamic_cast<CSet*>(pNode))
        return EditNode<CSetDlg>(pNode, kSetEdit, parent);
    return false;
}
