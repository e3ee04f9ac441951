/*
 * Binds the attachments table's six stored columns to CAttachmentsSet through one shared binding,
 * which supplies both the field count the constructors pass to CTableSet and the exchange run on
 * each row. The set answers most of the record-set contract with empty texts. Its real uses are
 * the notes' report filter, GetColumnText by column code, FindItem and CopyFrom.
 * FillAttachmentsList opens a set on the child-row statement with the parent id and type bound,
 * copies each row into a detached set and gives each copy to the list to own.
 */
#include "data/records/attachmentsset.h"

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "data/records/storedbinding.h"
#include "data/session/guarded.h"
#include "data/statements/childrowstatements.h"

namespace {

using S = CAttachmentsSet;

// The columns of an attachment but [Imported], which only the import reads.
const storedbinding::Binding<S>& Bound()
{
    // Built on first call and shared by every set; both constructors take their field count from
    // it, so a column added here is counted without another change.
    static const storedbinding::Binding<S> binding("Attachments",
                                                   {
                                                       {"ItemID", &S::m_ItemID},
                                                       {"Path", &S::m_Path},
                                                       {"Notes", &S::m_Notes},
                                                       {"Description", &S::m_Description},
                                                       {"ParentItemID", &S::m_ParentItemID},
                                                       {"AttachmentType", &S::m_AttachmentType},
                                                   });
    return binding;
}

} // namespace

CAttachmentsSet::CAttachmentsSet(CDaoDatabase* pDatabase)
    : CTableSet(pDatabase, "Attachments", Bound().Count())
{
}

CAttachmentsSet::CAttachmentsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CTableSet(context, pDatabase, "Attachments", Bound().Count())
{
}

void CAttachmentsSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    Bound().Exchange(pFX, *this);
}

// For parentKey 42 on "BankNote" the filter is " [ParentItemID] = 42 AND [AttachmentType] = 0";
// any other parent table gets an empty string.
QString CAttachmentsSet::GetReportFilter(qint32 parentKey, const QString& parentTable)
{
    // A type, a variety or a list record may carry the same number as the
    // note: only the note's own kind counts.
    if (parentTable == QLatin1String("BankNote"))
        return QStringLiteral(" [ParentItemID] = %1 AND [AttachmentType] = %2").arg(parentKey).arg(kNoteType);
    return {};
}

qint32 CAttachmentsSet::GetID()
{
    return m_ItemID;
}

QString CAttachmentsSet::GetFieldText(quint16)
{
    return {};
}

QString CAttachmentsSet::GetDisplayName()
{
    return {};
}

// Copies the six bound members field by field and nothing else.
CAttachmentsSet& CAttachmentsSet::CopyFrom(const CAttachmentsSet& other)
{
    m_ItemID = other.m_ItemID;
    m_Description = other.m_Description;
    m_Path = other.m_Path;
    m_Notes = other.m_Notes;
    m_ParentItemID = other.m_ParentItemID;
    m_AttachmentType = other.m_AttachmentType;
    return *this;
}

QString CAttachmentsSet::GetColumnText(int columnCode) const
{
    switch (columnCode) {
    case kColumnName:
        return m_Description;
    case int(NoteColumn::Path):
        return m_Path;
    case int(NoteColumn::Notes):
        return m_Notes;
    default:
        return {};
    }
}

bool CAttachmentsSet::FindItem()
{
    return LocateRow("ItemID", m_ItemID, true);
}

bool CDataServices::FillAttachmentsList(qint32 parentId, IAttachmentsList& list, qint32 attachmentType)
{
    list.ClearItems();
    // The list was cleared first, so a failure part-way through leaves in it the rows added before
    // the failure.
    return ReportFailures(DaoReport::Own, false, [&] {
        CAttachmentsSet set(m_context.Database());
        set.OpenWithValues(dbOpenDynaset, childrowstatements::AttachmentsOfSql(), {parentId, attachmentType});
        for (; !set.IsEOF(); set.MoveNext()) {
            // Each copy is made without a database: it only holds the current row's values and
            // belongs to the list from AddItem on.
            auto copy = std::make_unique<CAttachmentsSet>(nullptr);
            copy->CopyFrom(set);
            list.AddItem(std::move(copy));
        }
        set.Close();
        return true;
    });
}
