#include "notes/referenceeditor.h"

#include "collection/model/referencenodes.h"
#include "data/contactsets.h"
#include "data/namedlistsets.h"
#include "notes/contactdlgs.h"
#include "notes/namedlistdlgs.h"

#include <QApplication>

namespace {

// The dialog of the list's kind: on the set, on the node's record, or (with
// neither) adding a record to a set of its own.
std::unique_ptr<CReferenceDlg> MakeDialog(CAppContext& context, ReferenceTable table, int captionId,
                                          CReferenceSet* pSet, CCoinCollObject* pNode, QWidget* parent)
{
    if (Describe(table).dialog == ReferenceDialog::Contact) {
        const CContactDlg::Form& form = CContactDlg::FormOf(table);
        if (pSet)
            return std::make_unique<CContactDlg>(context, form, captionId, static_cast<CContactSet*>(pSet),
                                                 parent);
        return std::make_unique<CContactDlg>(context, form, captionId, pNode, parent);
    }
    if (pSet)
        return std::make_unique<CNamedListDlg>(context, table, captionId, static_cast<CNamedListSet*>(pSet),
                                               parent);
    return std::make_unique<CNamedListDlg>(context, table, captionId, pNode, parent);
}

} // namespace

bool CReferenceEditor::EditReference(CDisplayRecord& record)
{
    auto* pSet = dynamic_cast<CReferenceSet*>(&record);
    if (!pSet)
        return false;
    const ReferenceTable table = pSet->Description().id;
    const std::unique_ptr<CReferenceDlg> dialog = MakeDialog(m_context, table, Describe(table).editCaptionId,
                                                             pSet, nullptr, QApplication::activeWindow());
    return dialog->exec() == QDialog::Accepted;
}

std::unique_ptr<CDisplayRecord> AddReferenceRecord(CAppContext& context, ReferenceTable table,
                                                   QWidget* parent)
{
    const std::unique_ptr<CReferenceDlg> dialog =
        MakeDialog(context, table, Describe(table).addCaptionId, nullptr, nullptr, parent);
    if (dialog->exec() != QDialog::Accepted || !dialog->Set())
        return nullptr;
    return dialog->Set()->DetachedCopy();
}

bool EditReferenceNode(CAppContext& context, CCoinCollObject* pNode, QWidget* parent)
{
    auto* pReference = dynamic_cast<CReferenceNode*>(pNode);
    if (!pReference || pReference->GetID() == -1)
        return false;
    const ReferenceTable table = pReference->GetListInfo().list.id;
    const std::unique_ptr<CReferenceDlg> dialog =
        MakeDialog(context, table, Describe(table).editCaptionId, nullptr, pNode, parent);
    return dialog->exec() == QDialog::Accepted;
}
