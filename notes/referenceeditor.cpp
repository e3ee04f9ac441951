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

template <class Dlg, class Set> bool EditIn(CAppContext& context, Set* pSet, int captionId)
{
    Dlg dialog(context, captionId, pSet, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

// Runs the add dialog and copies its new record out.
template <class Dlg, class Set>
std::unique_ptr<CDisplayRecord> AddWith(CAppContext& context, int captionId, QWidget* parent)
{
    Dlg dialog(context, captionId, static_cast<CCoinCollObject*>(nullptr), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    auto* pNew = dynamic_cast<Set*>(dialog.GetRecordSet());
    if (!pNew)
        return nullptr;
    auto pCopy = std::make_unique<Set>(context, nullptr);
    pCopy->CopyFrom(*pNew);
    // The copy holds every value the list shows; the comments come along too.
    if constexpr (std::is_base_of_v<CContactSet, Set>)
        pCopy->Text(CContactSet::Notes) = pNew->Text(CContactSet::Notes);
    return pCopy;
}

template <class Dlg>
bool EditNode(CAppContext& context, CCoinCollObject* pNode, int captionId, QWidget* parent)
{
    Dlg dialog(context, captionId, pNode, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool CReferenceEditor::EditReference(CDisplayRecord& record)
{
    if (auto* pSet = dynamic_cast<CCustomersSet*>(&record))
        return EditIn<CCustomerDlg>(m_context, pSet, kCustomerEdit);
    if (auto* pSet = dynamic_cast<CDealersSet*>(&record))
        return EditIn<CDealerDlg>(m_context, pSet, kDealerEdit);
    if (auto* pSet = dynamic_cast<CGradingServicesSet*>(&record))
        return EditIn<CGradingServiceDlg>(m_context, pSet, kGradingServiceEdit);
    if (auto* pSet = dynamic_cast<CLocationsSet*>(&record))
        return EditIn<CLocationDlg>(m_context, pSet, kLocationEdit);
    if (auto* pSet = dynamic_cast<CSetsSet*>(&record))
        return EditIn<CSetDlg>(m_context, pSet, kSetEdit);
    return false;
}

std::unique_ptr<CDisplayRecord> AddReferenceRecord(CAppContext& context, ReferenceKind kind, QWidget* parent)
{
    switch (kind) {
    case ReferenceKind::Customer:
        return AddWith<CCustomerDlg, CCustomersSet>(context, str::kAddCustomer, parent);
    case ReferenceKind::Dealer:
        return AddWith<CDealerDlg, CDealersSet>(context, str::kAddDealer, parent);
    case ReferenceKind::GradingService:
        return AddWith<CGradingServiceDlg, CGradingServicesSet>(context, str::kAddGradingService, parent);
    case ReferenceKind::Location:
        return AddWith<CLocationDlg, CLocationsSet>(context, str::kAddLocation, parent);
    case ReferenceKind::Set:
        break;
    }
    return AddWith<CSetDlg, CSetsSet>(context, str::kAddSet, parent);
}

bool EditReferenceNode(CAppContext& context, CCoinCollObject* pNode, QWidget* parent)
{
    if (!pNode || pNode->GetID() == -1)
        return false;
    if (dynamic_cast<CCustomer*>(pNode))
        return EditNode<CCustomerDlg>(context, pNode, kCustomerEdit, parent);
    if (dynamic_cast<CDealer*>(pNode))
        return EditNode<CDealerDlg>(context, pNode, kDealerEdit, parent);
    if (dynamic_cast<CGradingService*>(pNode))
        return EditNode<CGradingServiceDlg>(context, pNode, kGradingServiceEdit, parent);
    if (dynamic_cast<CLocation*>(pNode))
        return EditNode<CLocationDlg>(context, pNode, kLocationEdit, parent);
    if (dynamic_cast<CSet*>(pNode))
        return EditNode<CSetDlg>(context, pNode, kSetEdit, parent);
    return false;
}
