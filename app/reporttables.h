// The record sets behind the report tables, by table name, and the opening
// of one table for a print: the statement of the folder node, the child
// filter of the parent row and the ORDER BY of the project's sort order,
// joined as clauses.
#pragma once

#include "data/displayrecord.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class CCoinCollObject;
class CDaoDatabase;

namespace reports {

// Column aliases the value statement gives the type's columns (the variety
// has columns of the same names).
inline constexpr const char kColCountry[] = "TypeCountry";
inline constexpr const char kColTypeId[] = "TypeKey";
inline constexpr const char kColVarietyId[] = "VarietyKey";
inline constexpr const char kColTypeDescription[] = "TypeDescription";
inline constexpr const char kColTypeDenomination[] = "TypeDenomination";

// The value rows of a value table, read through their statement.
// TODO: the value tables' own record set takes this table over once it
// lands.
class CReportRowSet : public CDisplayRecord
{
public:
    CReportRowSet(CDaoDatabase* pDatabase, QString table);
    const QString& Table() const { return m_table; }

    QString GetSelectSQL(const QString& tableName = QString()) override;
    // The select list without SELECT, and the FROM tables.
    QString GetSelectList() override;
    QString GetFromTables() override;
    // Known sort names of the table become columns; any other gives none.
    QString GetReportOrderBy(const QString& sortText) override;
    qint32 GetID() override;
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
    // "Values": the value table read; until set, the current one.
    void SetValueTable(const QString& tableName) { m_valueTable = tableName; }

private:
    QString ValueTableName() const;

    QString m_table;
    QString m_valueTable;
};

// The record sets of the eight tables, made once for the main window.
class CReportTables
{
public:
    explicit CReportTables(CDaoDatabase* pDatabase);
    ~CReportTables();
    // Null for a name that is no report table (names compare exactly).
    CDisplayRecord* Find(const QString& table) const;

private:
    std::map<QString, std::unique_ptr<CDisplayRecord>> m_sets;
};

// The statement of a table for a print; empty when the table has none (no
// current value table). The catalogue and value rows of a Database-page
// folder are those of its country, denomination or type, and the value
// rows those of its value table.
QString ReportTableSql(CDisplayRecord& set, const QString& table, CCoinCollObject* pNode,
                       const QString& sortText, qint32 parentKey, const QString& parentTable);

// The table behind a report table read whole by its record set
// ("[Customers]" for "Customer"); empty for the others.
QString ReportTableFrom(const QString& table);

// The conditions narrowing catalogue rows to a Database-page folder (the
// country, denomination or type of a value table or of the "Country /
// Series" branch); none for any other node.
QStringList CatalogNodeConditions(CCoinCollObject* pNode);

} // namespace reports
