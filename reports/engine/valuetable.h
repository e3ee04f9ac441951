// The current values of the declared names while a job prints. A value the
// driver does not define again for the next row must not print with that
// row: once a row of a table has printed, the first definition of one of the
// table's names clears all of them.
#pragma once

#include "reports/engine/compiledproject.h"
#include "reports/engine/reportvalue.h"

#include <QHash>
#include <QVector>

namespace rpt {

class CValueTable
{
public:
    void Reset(const CCompiledProject& project);

    const QVector<Value>& Values() const { return m_values; }
    void Define(int slot, const Value& value);
    // A row of the table whose names start with "<table>." has printed.
    void RowPrinted(const QString& table);
    // A card or label has printed: every "<table>." name starts again.
    void RecordPrinted();

private:
    QVector<Value> m_values;
    QVector<ValueType> m_types;
    QVector<int> m_prefix; // per slot: index into m_pending, -1 without a table part
    QHash<QString, int> m_prefixIndex;
    QVector<bool> m_pending;
    QVector<QVector<int>> m_prefixSlots; // per table: its slots
};

} // namespace rpt
