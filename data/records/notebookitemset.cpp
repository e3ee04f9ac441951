/*
 * Binds six columns of [NotebookItems] to the set, maps the report's sorts and its per-note
 * filter, and gives each notebook column code a display text and an ordering.
 * FillNotebookItemsList opens a set on one note's entries, copies each row into a detached set
 * with a null database, and hands ownership of each copy to the list. DeleteRecords does not use
 * the open set; it runs one statement against the context's file. The set keeps the context
 * because the cost text reads the money settings from it.
 */
#include "data/records/notebookitemset.h"

#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/notecolumns.h"
#include "data/records/storedbinding.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/services_db.h"
#include "data/values/money.h"

#include <QLocale>
#include <QStringList>

namespace {

using S = CNotebookItemSet;

// The columns of a notebook item but [Imported], which only the import reads.
const storedbinding::Binding<S>& Bound()
{
    // Built once on the first call; it supplies both the constructor's field count and the
    // exchange.
    static const storedbinding::Binding<S> binding("NotebookItems", {
                                                                        {"ItemID", &S::m_ItemID},
                                                                        {"ItemDate", &S::m_ItemDate},
                                                                        {"Description", &S::m_Description},
                                                                        {"Type", &S::m_Type},
                                                                        {"Cost", &S::m_Cost},
                                                                        {"ParentItemID", &S::m_ParentItemID},
                                                                    });
    return binding;
}

} // namespace

CNotebookItemSet::CNotebookItemSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CTableSet(context, pDatabase, "NotebookItems", Bound().Count()), m_context(context)
{
}

void CNotebookItemSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    // The field type is set before the binding exchanges the members.
    Bound().Exchange(pFX, *this);
}

QString CNotebookItemSet::GetReportOrderBy(const QString& sortText)
{
    static const struct
    {
        const char* name;
        const char* orderBy;
    } kOrders[] = {
        {"NotebookItem.Type", "[Type]"},
        {"NotebookItem.Cost", "[Cost]"},
        {"NotebookItem.ItemDate DESC", "[ItemDate] DESC"},
        {"NotebookItem.ItemDate ASC", "[ItemDate] ASC"},
    };
    for (const auto& order : kOrders) {
        if (sortText == QLatin1String(order.name))
            return QLatin1String(order.orderBy);
    }
    return sortText;
}

QString CNotebookItemSet::GetReportFilter(qint32 parentKey, const QString& parentTable)
{
    // Only a "BankNote" parent gets a filter: parentKey 42 yields " [ParentItemID] = 42", with its
    // leading space. Any other parent gets an empty filter.
    if (parentTable == QLatin1String("BankNote"))
        return QStringLiteral(" [ParentItemID] = %1").arg(parentKey);
    return {};
}

qint32 CNotebookItemSet::GetID()
{
    return m_ItemID;
}

QString CNotebookItemSet::GetFieldText(quint16 columnCode)
{
    return GetColumnText(columnCode);
}

QString CNotebookItemSet::GetDisplayName()
{
    return m_Description;
}

QString CNotebookItemSet::GetFieldName(int columnCode)
{
    // Both -1 and -2 name the key column, and any other code has no field name.
    return columnCode == -1 || columnCode == -2 ? QStringLiteral("ItemID") : QString();
}

bool CNotebookItemSet::DeleteRecords(const QList<qint32>& ids)
{
    // An empty list succeeds without opening the database.
    if (ids.isEmpty())
        return true;
    // A database error thrown inside the lambda is reported, and the call then returns false.
    return ReportFailures(DaoReport::Own, false, [&] {
        childrowstatements::Delete(services::OpenDb(m_context.File()),
                                   childrowstatements::ChildTable::NotebookItems, ids);
        return true;
    });
}

// Copies only the six bound values. The context reference and the set's open state stay as they
// were, so a detached copy stays detached.
CNotebookItemSet& CNotebookItemSet::CopyFrom(const CNotebookItemSet& other)
{
    m_ItemID = other.m_ItemID;
    m_ItemDate = other.m_ItemDate;
    m_Description = other.m_Description;
    m_Type = other.m_Type;
    m_Cost = other.m_Cost;
    m_ParentItemID = other.m_ParentItemID;
    return *this;
}

QString CNotebookItemSet::GetColumnText(int columnCode) const
{
    switch (columnCode) {
    case int(NoteColumn::ItemDate):
        // A null or invalid date shows as empty text.
        if (m_ItemDate.GetStatus() != COleDateTime::valid)
            return {};
        return QLocale().toString(m_ItemDate.toQDate(), QLocale::ShortFormat);
    case int(NoteColumn::ItemDescription):
        return m_Description;
    case int(NoteColumn::ItemType):
        return m_Type;
    case int(NoteColumn::ItemCost): {
        // No cost and a zero cost read alike.
        if (m_Cost.GetStatus() == COleCurrency::null ||
            (m_Cost.GetStatus() == COleCurrency::valid && m_Cost.m_cur == 0))
            return QStringLiteral("----");
        return Money(m_Cost).ShownConverted(m_context.Settings().GetMoneySettings(), Money::NullAsDashes);
    }
    default:
        return {};
    }
}

int CNotebookItemSet::CompareColumn(const CNotebookItemSet& other, int columnCode) const
{
    // This helper turns any two values ordered by operator< into -1, 0 or 1.
    const auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (columnCode) {
    case int(NoteColumn::ItemDate): {
        const bool mine = m_ItemDate.GetStatus() == COleDateTime::valid;
        const bool theirs = other.m_ItemDate.GetStatus() == COleDateTime::valid;
        // Here at least one date is invalid. Both invalid gives 0. Only this date invalid gives
        // sign(0,1) = -1, so it sorts first; only the other's invalid gives 1.
        if (!mine || !theirs)
            return sign(int(mine), int(theirs));
        return sign(m_ItemDate.m_dt, other.m_ItemDate.m_dt);
    }
    case int(NoteColumn::ItemDescription):
        // The compare result is clamped to -1, 0 or 1 by comparing it with 0.
        return sign(m_Description.compare(other.m_Description, Qt::CaseSensitive), 0);
    case int(NoteColumn::ItemType):
        return sign(m_Type.compare(other.m_Type, Qt::CaseSensitive), 0);
    case int(NoteColumn::ItemCost):
        // If either cost is not valid, the two compare equal, so null costs keep no fixed place in
        // a sort.
        if (m_Cost.GetStatus() != COleCurrency::valid || other.m_Cost.GetStatus() != COleCurrency::valid)
            return 0;
        // Raw currency units are compared, without any conversion.
        return sign(m_Cost.m_cur, other.m_Cost.m_cur);
    default:
        return 0;
    }
}

bool CNotebookItemSet::FindItem()
{
    return LocateRow("ItemID", m_ItemID, true);
}

bool CDataServices::FillNotebookItemsList(qint32 noteId, INotebookItemsList& list)
{
    // The list is cleared first. If an error occurs part way through, the copies already added
    // stay in it.
    list.ClearItems();
    return ReportFailures(DaoReport::Own, false, [&] {
        CNotebookItemSet set(m_context, m_context.Database());
        // The note id fills the statement's only parameter.
        set.OpenWithValues(dbOpenDynaset, childrowstatements::NotebookItemsOfSql(), {noteId});
        for (; !set.IsEOF(); set.MoveNext()) {
            // The copy has a null database, so it is detached and holds one row's values; the list
            // takes ownership of it.
            auto copy = std::make_unique<CNotebookItemSet>(m_context, nullptr);
            copy->CopyFrom(set);
            list.AddItem(std::move(copy));
        }
        set.Close();
        return true;
    });
}
