/*
 * Keeps the job's declarations in lists that preserve the order of first declaration: tables and
 * relations keyed by id, sort orders keyed by table and id together, and names in m_names, with
 * m_nameIndex mapping each name to its list position. Each Add method overwrites an entry with the
 * same key in place instead of appending a duplicate. Any step that removes names must be followed
 * by Reindex, because the hash stores positions that shift when entries are removed.
 */
#include "reports/engine/declarations.h"

namespace rpt {

QString DeclaredName::tablePart() const
{
    // Only the first dot counts, so "A.B.C" gives "A". A name without a dot gives empty text.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

void CReportDeclarations::Clear()
{
    // m_nameIndex is emptied together with m_names, so no stale positions are left behind.
    m_tables.clear();
    m_relations.clear();
    m_sortOrders.clear();
    m_names.clear();
    m_nameIndex.clear();
}

void CReportDeclarations::AddTable(const QString& id, const QString& displayName, bool root, int options)
{
    // Linear search by id. A table declared again takes all four new values but keeps its old
    // position.
    for (DeclaredTable& t : m_tables) {
        if (t.id == id) {
            t = {id, displayName, root, options};
            return;
        }
    }
    m_tables.append({id, displayName, root, options});
}

void CReportDeclarations::AddRelation(const QString& child, const QString& parent, const QString& id,
                                      const QString& displayName)
{
    for (DeclaredRelation& r : m_relations) {
        if (r.id == id) {
            r = {child, parent, id, displayName};
            return;
        }
    }
    m_relations.append({child, parent, id, displayName});
}

void CReportDeclarations::AddSortOrder(const QString& table, const QString& id, const QString& displayText)
{
    // The key here is the pair of table and id, so the same sort id may exist under several
    // tables. Only the display text can change.
    for (DeclaredSortOrder& s : m_sortOrders) {
        if (s.table == table && s.id == id) {
            s.displayText = displayText;
            return;
        }
    }
    m_sortOrders.append({table, id, displayText});
}

void CReportDeclarations::AddName(const QString& name, quint32 typeCode, const QString& sample, bool variable)
{
    // A name declared again also takes the new variable flag, so it can move between the field and
    // variable groups.
    const auto it = m_nameIndex.constFind(name);
    if (it != m_nameIndex.constEnd()) {
        DeclaredName& n = m_names[*it];
        n.typeCode = typeCode;
        n.sample = sample;
        n.variable = variable;
        return;
    }
    // The index is stored before the append, so it equals the new entry's position: with 3 names
    // declared, the new name gets 3.
    m_nameIndex.insert(name, static_cast<int>(m_names.size()));
    m_names.append({name, typeCode, sample, variable});
}

void CReportDeclarations::ClearVariables()
{
    // removeIf shifts the later names down, which leaves the hash's positions stale until Reindex
    // runs.
    m_names.removeIf([](const DeclaredName& n) { return n.variable; });
    Reindex();
}

void CReportDeclarations::ClearFields()
{
    m_names.removeIf([](const DeclaredName& n) { return !n.variable; });
    Reindex();
}

void CReportDeclarations::ClearSortOrders()
{
    m_sortOrders.clear();
}

void CReportDeclarations::Reindex()
{
    m_nameIndex.clear();
    for (int i = 0; i < m_names.size(); ++i)
        m_nameIndex.insert(m_names[i].name, i);
}

const DeclaredTable* CReportDeclarations::FindTable(const QString& id) const
{
    for (const DeclaredTable& t : m_tables) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

const DeclaredRelation* CReportDeclarations::FindRelation(const QString& id) const
{
    for (const DeclaredRelation& r : m_relations) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

const DeclaredName* CReportDeclarations::FindName(const QString& name) const
{
    const auto it = m_nameIndex.constFind(name);
    // The returned pointer points into m_names, so it stays valid only until the list is next
    // changed.
    return it == m_nameIndex.constEnd() ? nullptr : &m_names[*it];
}

QList<DeclaredSortOrder> CReportDeclarations::SortOrdersOf(const QString& table) const
{
    QList<DeclaredSortOrder> out;
    for (const DeclaredSortOrder& s : m_sortOrders) {
        if (s.table == table)
            out.append(s);
    }
    return out;
}

QStringList CReportDeclarations::FieldNamesOf(const QString& table) const
{
    QStringList out;
    for (const DeclaredName& n : m_names) {
        // Variables are left out even when their name contains a dot.
        if (!n.variable && n.tablePart() == table)
            out.append(n.name);
    }
    return out;
}

} // namespace rpt
