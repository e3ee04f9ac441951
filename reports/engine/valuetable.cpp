/*
 * Holds the current value of each slot of a compiled project and empties stale fields table by
 * table. Reset must come first: it nulls every slot to its declared type and groups slots by the
 * table name before the first dot. RowPrinted and RecordPrinted mark groups pending, and the next
 * Define into a pending group first nulls every slot of that group, so a field left undefined for
 * the new row reads as empty rather than the previous row's value.
 */
#include "reports/engine/valuetable.h"

namespace rpt {

void CValueTable::Reset(const CCompiledProject& project)
{
    const int n = project.SlotCount();
    m_values.resize(n);
    m_types.resize(n);
    m_prefix.fill(-1, n);
    m_prefixIndex.clear();
    m_pending.clear();
    m_prefixSlots.clear();
    for (int i = 0; i < n; ++i) {
        m_types[i] = project.SlotType(i);
        m_values[i] = Value::Null(m_types[i]);
        const QString& name = project.SlotName(i);
        const int dot = name.indexOf(QLatin1Char('.'));
        // A name without a dot, or starting with one (dot at 0), belongs to no group and keeps
        // prefix -1.
        if (dot <= 0)
            continue;
        const QString table = name.left(dot);
        auto it = m_prefixIndex.find(table);
        if (it == m_prefixIndex.end()) {
            it = m_prefixIndex.insert(table, static_cast<int>(m_pending.size()));
            m_pending.append(false);
            m_prefixSlots.append(QVector<int>());
        }
        m_prefix[i] = *it;
        m_prefixSlots[*it].append(i);
    }
}

void CValueTable::Define(int slot, const Value& value)
{
    if (slot < 0 || slot >= m_values.size())
        return;
    const int p = m_prefix[slot];
    if (p >= 0 && m_pending[p]) {
        m_pending[p] = false;
        for (int i : m_prefixSlots[p])
            m_values[i] = Value::Null(m_types[i]);
    }
    m_values[slot] = value;
    // The declared type wins, except that a Text slot takes a text-like value's own type, so a
    // Picture value stays Picture.
    m_values[slot].type =
        m_types[slot] == ValueType::Text && IsTextLike(value.type) ? value.type : m_types[slot];
}

void CValueTable::RowPrinted(const QString& table)
{
    const auto it = m_prefixIndex.constFind(table);
    if (it != m_prefixIndex.constEnd())
        m_pending[*it] = true;
}

void CValueTable::RecordPrinted()
{
    m_pending.fill(true);
}

} // namespace rpt
