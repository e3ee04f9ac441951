/*
 * Maps each reference list to its dialog class and set type, then opens that dialog modally in one
 * of three ways: on a record set that is edited in place, on the record of a View By node, or with
 * neither, to add a record. EditReference, AddReferenceRecord and EditReferenceNode each choose
 * the list's edit or add caption from its description and hand it to MakeDialog. The dialog lives
 * in a unique_ptr that is destroyed when the call returns, so AddReferenceRecord copies the new
 * record out before it returns.
 */
#include "notes/referenceeditor.h"

#include "collection/model/referencenodes.h"
#include "data/records/contactsets.h"
#include "data/records/namedlistsets.h"
#include "notes/contactdlgs.h"
#include "notes/namedlistdlgs.h"

#include <QApplication>

namespace {

// A set takes precedence over a node. The set is downcast with static_cast, so the caller must
// pass a set of the list's own type Set. With no set, the node constructor runs, and a null node
// there means an add.
template <class Dlg, class Set>
std::unique_ptr<CReferenceDlg> MakeIn(CAppContext& context, int captionId, CReferenceSet* pSet,
                                      CCoinCollObject* pNode, QWidget* parent)
{
    if (pSet)
        return std::make_unique<Dlg>(context, captionId, static_cast<Set*>(pSet), parent);
    return std::make_unique<Dlg>(context, captionId, pNode, parent);
}

// The list's own dialog: on the set, on the node's record, or (with neither)
// adding a record to a set of its own.
std::unique_ptr<CReferenceDlg> MakeDialog(CAppContext& context, ReferenceTable table, int captionId,
                                          CReferenceSet* pSet, CCoinCollObject* pNode, QWidget* parent)
{
    // Each listed table returns inside the switch. Sets, and any value the cases do not name, fall
    // through to the sets dialog after it.
    switch (table) {
    case ReferenceTable::Customers:
        return MakeIn<CCustomerDlg, CCustomersSet>(context, captionId, pSet, pNode, parent);
    case ReferenceTable::Dealers:
        return MakeIn<CDealerDlg, CDealersSet>(context, captionId, pSet, pNode, parent);
    case ReferenceTable::GradingServices:
        return MakeIn<CGradingServiceDlg, CGradingServicesSet>(context, captionId, pSet, pNode, parent);
    case ReferenceTable::Locations:
        return MakeIn<CLocationDlg, CLocationsSet>(context, captionId, pSet, pNode, parent);
    case ReferenceTable::Sets:
        break;
    }
    return MakeIn<CSetDlg, CSetsSet>(context, captionId, pSet, pNode, parent);
}

} // namespace

bool CReferenceEditor::EditReference(CDisplayRecord& record)
{
    // Only records that are reference sets can be edited here; any other record returns false and
    // no dialog opens.
    auto* pSet = dynamic_cast<CReferenceSet*>(&record);
    if (!pSet)
        return false;
    const ReferenceTable table = pSet->Description().id;
    // The base dialog compares this caption with the list's edit caption to decide between edit
    // and add, so passing editCaptionId selects an edit of the set.
    const std::unique_ptr<CReferenceDlg> dialog = MakeDialog(m_context, table, Describe(table).editCaptionId,
                                                             pSet, nullptr, QApplication::activeWindow());
    return dialog->exec() == QDialog::Accepted;
}

std::unique_ptr<CDisplayRecord> AddReferenceRecord(CAppContext& context, ReferenceTable table,
                                                   QWidget* parent)
{
    const std::unique_ptr<CReferenceDlg> dialog =
        MakeDialog(context, table, Describe(table).addCaptionId, nullptr, nullptr, parent);
    // A null set after OK is treated like Cancel. The copy must be taken here, because the set
    // stays the dialog's and is destroyed with it.
    if (dialog->exec() != QDialog::Accepted || !dialog->Set())
        return nullptr;
    return dialog->Set()->DetachedCopy();
}

bool EditReferenceNode(CAppContext& context, CCoinCollObject* pNode, QWidget* parent)
{
    auto* pReference = dynamic_cast<CReferenceNode*>(pNode);
    // Anything that is not a reference node, or a node whose id is -1, opens nothing and gives
    // false.
    if (!pReference || pReference->GetID() == -1)
        return false;
    // The list comes from the node's list info; with no set passed, the dialog opens a set of its
    // own on the node's record.
    const ReferenceTable table = pReference->GetListInfo().list.id;
    const std::unique_ptr<CReferenceDlg> dialog =
        MakeDialog(context, table, Describe(table).editCaptionId, nullptr, pNode, parent);
    return dialog->exec() == QDialog::Accepted;
}
