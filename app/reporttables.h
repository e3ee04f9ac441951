// The record sets behind the report tables, by table name, and the opening
// of one table for a print: the statement of the folder node, the child
// filter of the parent row and the ORDER BY of the project's sort order,
// joined as clauses.
#pragma once

#include "data/displayrecord.h"

#include <QString>
#include <map>
#include <memory>

class CCoinCollObject;
class CDaoDatabase;

namespace reports {

// Column aliases the catalogue and value statements give the type's columns
// (the variety has columns of the same names).
inline constexpr const char kColCountry[] = "TypeCountry";
inline constexpr const char kColTypeId[] = "TypeKey";
inline constexpr const char kColVarietyId[] = "VarietyKey";
inline constexpr const char kColTypeDescription[] = "TypeDescription";
inline constexpr const char kColTypeDenomination[] = "TypeDenomination";

// One report table other than the notes, read through its statement.
// TODO: the catalogue, value-table, contact, attachment, notebook and
// national-bank record sets take these tables over once they land.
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
    // Attachments and notebook entries below a note: its key.
    QString GetReportFilter(qint32 parentKey, const QString& parentTable) override;
    qint32 GetID() override;
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }

private:
    QString m_table;
};

// The sets of the eight tables, made once for the main window.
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
// current value table).
QString ReportTableSql(CDisplayRecord& set, const QString& table, const CCoinCollObject* pNode,
                       const QString& sortText, qint32 parentKey, const QString& parentTable);

} // namespace reports
