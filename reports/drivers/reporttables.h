// The record sets behind the report tables, by table name, and the opening
// of one table for a print: the statement of the folder node, the child
// filter of the parent row and the ORDER BY of the project's sort order,
// joined as clauses.
#pragma once

#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "reports/drivers/reportcatalog.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class CCoinCollObject;
class CAppContext;
class CDaoDatabase;

namespace reports {

// The record sets of the eight tables, made once for the main window.
class CReportTables
{
public:
    CReportTables(CAppContext& context, CDaoDatabase* pDatabase, const IReportCatalog& catalog);
    ~CReportTables();
    // Null for a name that is no report table (names compare exactly).
    CDisplayRecord* Find(const QString& table) const;

private:
    std::map<QString, std::unique_ptr<CDisplayRecord>> m_sets;
};

// The query of a table for a print, its values to bind as it opens
// (NotesQuery::Open); empty when the table has none (no current value
// table). The catalogue and value rows of a Database-page folder are those
// of its country, denomination or type, and the value rows those of its
// value table.
NotesQuery ReportTableQuery(CDisplayRecord& set, const QString& table, CCoinCollObject* pNode,
                            const QString& sortText, qint32 parentKey, const QString& parentTable,
                            const IReportCatalog& catalog);

// The table behind a report table read whole by its record set
// ("[Customers]" for "Customer"); empty for the others.
QString ReportTableFrom(const QString& table);

// Whether the node is a folder of the Database page whose catalogue rows
// narrow to it (the country, denomination or type of a value table, or the
// country or series folder of the "Country / Series" branch).
bool IsCatalogFolder(CCoinCollObject* pNode);

} // namespace reports
