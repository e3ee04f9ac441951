/*
 * Serves the two reference tables that hold just a key, a name and a description: locations and
 * sets. A Layout names the table and whether the description column sorts; BindingOf maps the
 * table's columns onto the three members, which DoFieldExchange then moves as output columns. The
 * contract methods read those members back by column code, and CLocationsSet and CSetsSet only
 * supply their layout and a typed CopyFrom built on CopyNamed.
 */
#include "data/records/namedlistsets.h"

#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "data/records/storedbinding.h"
#include "platform/jetsql/jetsql.h"

namespace {

using S = CNamedListSet;
using storedbinding::Binding;

// The key, the name and the description, one binding per table.
const Binding<S>& BindingOf(const S::Layout& layout)
{
    // The key and name columns come from the table's description; the description column is named
    // "Description" in both tables.
    const auto make = [&layout] {
        const ReferenceDescription& description = Describe(layout.table);
        return Binding<S>(description.table, {
                                                 {description.keyColumn, &S::m_lId},
                                                 {description.nameColumn, &S::m_strName},
                                                 {"Description", &S::m_strDescription},
                                             });
    };
    if (layout.table == ReferenceTable::Locations) {
        static const Binding<S> locations = make();
        return locations;
    }
    // Any layout other than Locations gets this binding, built once from the layout of the first
    // call that reaches it.
    static const Binding<S> sets = make();
    return sets;
}

} // namespace

// The binding's count goes to the base; BindingOf takes the parameter because m_layout is not yet
// set here.
CNamedListSet::CNamedListSet(CAppContext& context, CDaoDatabase* pDatabase, const Layout& layout)
    : CReferenceSet(context, pDatabase, layout.table, Opening::WholeTable, BindingOf(layout).Count()),
      m_layout(layout)
{
}

void CNamedListSet::DoFieldExchange(CDaoFieldExchange* pFX)
{
    pFX->SetFieldType(CDaoFieldExchange::outputColumn);
    BindingOf(m_layout).Exchange(pFX, *this);
}

qint32 CNamedListSet::GetID()
{
    return m_lId;
}

QString CNamedListSet::GetFieldText(quint16 columnCode)
{
    switch (columnCode) {
    case kColumnName:
        return m_strName;
    // The description is shown under the comments column code.
    case int(NoteColumn::Comments):
        return m_strDescription;
    default:
        return QStringLiteral("NYI");
    }
}

QString CNamedListSet::GetDisplayName()
{
    return m_strName;
}

QString CNamedListSet::GetFieldName(int columnCode)
{
    switch (columnCode) {
    case kColumnName:
        return QLatin1String(Description().nameColumn);
    case int(NoteColumn::Comments):
        return QStringLiteral("Description");
    // Both key codes name the same key column.
    case -1:
    case -2:
        return QLatin1String(Description().keyColumn);
    default:
        return {};
    }
}

int CNamedListSet::CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction)
{
    auto* pNamed = dynamic_cast<CNamedListSet*>(pOther);
    // Locations sort by name only; sets by name and by description.
    const bool known = columnCode == 68 || (columnCode == 22 && m_layout.sortsByDescription);
    if (!pNamed || !known)
        return 0;
    const QString& mine = columnCode == 68 ? m_strName : m_strDescription;
    const QString& theirs = columnCode == 68 ? pNamed->m_strName : pNamed->m_strDescription;
    // Compared case-sensitively; SortSign applies the direction.
    return SortSign(mine.compare(theirs, Qt::CaseSensitive), direction);
}

std::unique_ptr<CReferenceSet> CNamedListSet::DetachedCopy()
{
    // A null database makes the copy detached; the cast relies on MakeReferenceSet returning a
    // named-list set for this table.
    std::unique_ptr<CReferenceSet> pCopy = MakeReferenceSet(Context(), nullptr, m_layout.table);
    static_cast<CNamedListSet*>(pCopy.get())->CopyNamed(*this);
    return pCopy;
}

void CNamedListSet::CopyNamed(const CNamedListSet& other)
{
    m_lId = other.m_lId;
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
}

// ---------------------------------------------------------------- locations

const CNamedListSet::Layout& CLocationsSet::GetLocationsLayout()
{
    // Locations do not sort by description.
    static const Layout layout{ReferenceTable::Locations, false};
    return layout;
}

CLocationsSet::CLocationsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CNamedListSet(context, pDatabase, GetLocationsLayout())
{
}

CLocationsSet& CLocationsSet::CopyFrom(const CLocationsSet& other)
{
    CopyNamed(other);
    return *this;
}

// --------------------------------------------------------------------- sets

const CNamedListSet::Layout& CSetsSet::GetSetsLayout()
{
    // Sets also sort by description.
    static const Layout layout{ReferenceTable::Sets, true};
    return layout;
}

CSetsSet::CSetsSet(CAppContext& context, CDaoDatabase* pDatabase)
    : CNamedListSet(context, pDatabase, GetSetsLayout())
{
}

CSetsSet& CSetsSet::CopyFrom(const CSetsSet& other)
{
    CopyNamed(other);
    return *this;
}
