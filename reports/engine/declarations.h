// What a job knows of the program's data: the tables a project may draw on,
// the relations that make child tables, the sort orders per table, and the
// fields and variables with their type codes and sample values. The designer
// offers exactly these names; formulas are checked against them.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace rpt {

struct DeclaredTable
{
    QString id;
    QString displayName;
    bool root = false;
    int options = 0;
};

struct DeclaredRelation
{
    QString childTable;
    QString parentTable;
    QString id;
    QString displayName;
};

struct DeclaredSortOrder
{
    QString table;
    QString id;
    QString displayText;
};

struct DeclaredName
{
    QString name;
    quint32 typeCode = kTypeText;
    QString sample;
    bool variable = false;

    ValueType type() const { return ValueTypeOfCode(typeCode); }
    // "BankNote" of "BankNote.Country"; empty for names without a table part.
    QString tablePart() const;
};

class CReportDeclarations
{
public:
    void Clear();

    void AddTable(const QString& id, const QString& displayName, bool root, int options);
    void AddRelation(const QString& child, const QString& parent, const QString& id,
                     const QString& displayName);
    void AddSortOrder(const QString& table, const QString& id, const QString& displayText);
    // A name declared again keeps its place and takes the new type and sample.
    void AddName(const QString& name, quint32 typeCode, const QString& sample, bool variable);

    void ClearVariables();
    void ClearFields();
    void ClearSortOrders();

    const QList<DeclaredTable>& Tables() const { return m_tables; }
    const QList<DeclaredRelation>& Relations() const { return m_relations; }
    const QList<DeclaredSortOrder>& SortOrders() const { return m_sortOrders; }
    const QList<DeclaredName>& Names() const { return m_names; }

    const DeclaredTable* FindTable(const QString& id) const;
    const DeclaredRelation* FindRelation(const QString& id) const;
    const DeclaredName* FindName(const QString& name) const;
    QList<DeclaredSortOrder> SortOrdersOf(const QString& table) const;
    QStringList FieldNamesOf(const QString& table) const;

private:
    void Reindex();

    QList<DeclaredTable> m_tables;
    QList<DeclaredRelation> m_relations;
    QList<DeclaredSortOrder> m_sortOrders;
    QList<DeclaredName> m_names;
    QHash<QString, int> m_nameIndex;
};

} // namespace rpt
