// The notes set's copying operations: values from another note, pictures,
// notebook items and attachments.
#include "data/context/appcontext.h"
#include "data/pictures/notepicturecopy.h"
#include "data/records/collectionitemsset.h"
#include "data/records/notecolumns.h"
#include "data/session/guarded.h"
#include "data/statements/childrowstatements.h"
#include "res/schema/storedfields.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

void CCollectionItemsSet::CopyValues(const CCollectionItemsSet& source)
{
    // The columns over the note's own members: the texts kept beside the
    // reference ids and the user's own numbers are the note's too, or a clone
    // would lose what the note page and the reports show.
    for (const NoteColumnDef& column : NoteColumnDefs()) {
        if (!column.stored.copied)
            continue;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    this->*member = source.*member;
            },
            column.stored.member);
    }
    // The members no column shows.
    m_VarietyID = source.m_VarietyID;
    m_TypeID = source.m_TypeID;
    m_ShortDesc = source.m_ShortDesc;
    m_AskingPrice = source.m_AskingPrice;
    m_UserValue = source.m_UserValue;
    m_Sell = source.m_Sell;
    m_Show_Sell_Info = source.m_Show_Sell_Info;
    m_Show_Buy_Info = source.m_Show_Buy_Info;
    m_DealerId = source.m_DealerId;
    m_GradingServiceId = source.m_GradingServiceId;
    m_LocationId = source.m_LocationId;
    m_CustomerId = source.m_CustomerId;
    m_CollectionId = source.m_CollectionId;
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (storedfields::IsAddedNoteText(field) && (field.roles & storedfields::kCopied))
            m_AddedTexts[QLatin1String(field.name)] = source.AddedText(field.name);
    }
}

void CCollectionItemsSet::CopyImagesFrom(CDisplayRecord& source)
{
    notepicture::CopySlots([&](int slot) { return source.GetImagePath(slot); },
                           [&](int slot) { return GetImagePath(slot); });
}

bool CCollectionItemsSet::CloneNotebookItems(qint32 newParentId)
{
    return CloneRows(childrowstatements::ChildTable::NotebookItems, newParentId);
}

bool CCollectionItemsSet::CloneAttachments(qint32 newParentId)
{
    return CloneRows(childrowstatements::ChildTable::Attachments, newParentId);
}

bool CCollectionItemsSet::CloneRows(childrowstatements::ChildTable table, qint32 newParentId)
{
    CDaoDatabase* database = m_pDatabase ? m_pDatabase : m_context.Database();
    return ReportFailures(DaoReport::Own, false, [&] {
        childrowstatements::CopyRows(*database, table, m_ID, newParentId);
        return true;
    });
}
