// The notes set's copying operations: values from another note, pictures,
// notebook items and attachments.
#include "data/appcontext.h"
#include "data/collectionitemsset.h"
#include "data/guarded.h"
#include "data/notecolumns.h"
#include "data/services_db.h"
#include "platform/dao/jetsql.h"
#include "res/schema/storedfields.h"

#include <QFile>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace {

// A value of a copied row as a Jet literal for a VALUES list.
QString TextLiteral(const COleVariant& value)
{
    // Null and Empty variants become NULL, and so does a value the variant cannot turn into text.
    // Every other value reaches the SQL through jet::quoteText.
    if (value.IsNull() || value.IsEmpty())
        return QStringLiteral("NULL");
    COleVariant text;
    if (!text.ChangeType(VT_BSTR, &value))
        return QStringLiteral("NULL");
    return jet::quoteText(text.bstrVal);
}

// The value is converted to a 32-bit integer, so a numeric field kept as the text "7" writes 7. A
// missing value or one that does not convert writes NULL.
QString NumberLiteral(const COleVariant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return QStringLiteral("NULL");
    COleVariant number;
    if (!number.ChangeType(VT_I4, &value))
        return QStringLiteral("NULL");
    return QString::number(number.lVal);
}

// A date goes through COleDateTime to jet::dateLiteral. A variant that gives an invalid date
// writes NULL, so the copied item gets no date rather than the clone stopping.
QString DateLiteral(const COleVariant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return QStringLiteral("NULL");
    const COleDateTime date(value);
    if (date.GetStatus() != COleDateTime::valid)
        return QStringLiteral("NULL");
    return jet::dateLiteral(date.m_dt);
}

// The cost is read as a COleCurrency and written as a decimal number; a null or invalid amount
// writes NULL.
QString MoneyLiteral(const COleVariant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return QStringLiteral("NULL");
    const COleCurrency amount(value);
    if (amount.GetStatus() != COleCurrency::valid)
        return QStringLiteral("NULL");
    return amount.toDecimalString();
}

} // namespace

// Each column whose definition is flagged as copied is copied through the member pointer it holds.
// Then come the members no column lists, and last the added texts whose field carries kCopied.
void CCollectionItemsSet::CopyValues(const CCollectionItemsSet& source)
{
    // The columns over the note's own members: the texts kept beside the
    // reference ids and the user's own numbers are the note's too, or a clone
    // would lose what the note page and the reports show.
    for (const NoteColumnDef& column : NoteColumnDefs()) {
        // A column without the copied flag keeps this set's current value.
        if (!column.stored.copied)
            continue;
        std::visit(
            [&](auto member) {
                // A column whose stored member is std::monostate has no member to copy. Every
                // other alternative is a pointer to a member, assigned from the source's.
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
    // Only fields that are added note texts and carry the kCopied role are written, each taking
    // what the source's AddedText returns. Added texts of other fields stay as they were.
    for (const storedfields::Field& field : storedfields::NoteFields()) {
        if (storedfields::IsAddedNoteText(field) && (field.roles & storedfields::kCopied))
            m_AddedTexts[QLatin1String(field.name)] = source.AddedText(field.name);
    }
}

// Copies the picture files slot by slot, from 1 to kImageSlots. The loop ends at the first slot
// whose paths are empty, whose source file is missing, or whose remove or copy fails; later slots
// are left untouched.
void CCollectionItemsSet::CopyImagesFrom(CDisplayRecord& source)
{
    for (int slot = 1; slot <= kImageSlots; ++slot) {
        const QString from = source.GetImagePath(slot);
        const QString to = GetImagePath(slot);
        if (from.isEmpty() || to.isEmpty() || !QFile::exists(from))
            return;
        // When both sides are the same file there is nothing to copy, and removing the target
        // first would delete the source.
        if (from == to)
            continue;
        // QFile::copy does not overwrite an existing file, so the old target is removed first.
        if (QFile::exists(to) && !QFile::remove(to))
            return;
        if (!QFile::copy(from, to))
            return;
    }
}

bool CCollectionItemsSet::CloneNotebookItems(qint32 newParentId)
{
    return CloneRows(
        QStringLiteral("SELECT * FROM NotebookItems WHERE [NotebookItems].ParentItemID = %1;").arg(m_ID),
        newParentId, false);
}

bool CCollectionItemsSet::CloneAttachments(qint32 newParentId)
{
    return CloneRows(
        QStringLiteral("SELECT * FROM Attachments WHERE [Attachments].ParentItemID = %1;").arg(m_ID),
        newParentId, true);
}

// Both clones read the rows of this record (m_ID) and write copies under newParentId; bAttachments
// picks the table and the column list.
bool CCollectionItemsSet::CloneRows(const QString& query, qint32 newParentId, bool bAttachments)
{
    // The set's own database is used when it has one, else the context's open file.
    CDaoDatabase* database = m_pDatabase ? m_pDatabase : m_context.Database();
    return ReportFailures(DaoReport::Own, false, [&]() -> bool {
        CDaoRecordset rows(database);
        rows.Open(dbOpenDynaset, query);
        // Each source row becomes one INSERT, executed before the cursor moves on.
        while (!rows.IsEOF()) {
            // Every text goes in through the quoting helper, so apostrophes
            // and quotes in descriptions, paths and notes copy unchanged.
            QString sql;
            // Only the listed columns are written, with ParentItemID replaced. For example, an
            // attachment of note 10 with AttachmentType 2, cloned to note 25, inserts (25, its
            // path, its description, 2, its notes).
            if (bAttachments) {
                sql = QStringLiteral(
                          "INSERT INTO [Attachments]  (ParentItemID, Path, Description, AttachmentType, "
                          "Notes) VALUES (%1,%2,%3,%4,%5);")
                          .arg(QString::number(newParentId),
                               TextLiteral(rows.GetFieldValue(QStringLiteral("Path"))),
                               TextLiteral(rows.GetFieldValue(QStringLiteral("Description"))),
                               NumberLiteral(rows.GetFieldValue(QStringLiteral("AttachmentType"))),
                               TextLiteral(rows.GetFieldValue(QStringLiteral("Notes"))));
            } else {
                // The cost travels with the item: a cloned note keeps its
                // notebook totals.
                sql = QStringLiteral(
                          "INSERT INTO [NotebookItems]  (ParentItemID, ItemDate, Description, Type, Cost) "
                          "VALUES (%1,%2,%3,%4,%5);")
                          .arg(QString::number(newParentId),
                               DateLiteral(rows.GetFieldValue(QStringLiteral("ItemDate"))),
                               TextLiteral(rows.GetFieldValue(QStringLiteral("Description"))),
                               TextLiteral(rows.GetFieldValue(QStringLiteral("Type"))),
                               MoneyLiteral(rows.GetFieldValue(QStringLiteral("Cost"))));
            }
            services::Execute(*database, sql);
            rows.MoveNext();
        }
        rows.Close();
        return true;
    });
}
