#include "app/reporttables.h"

#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "data/appinterfaces.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "platform/dao/jetsql.h"

#include <QStringList>

namespace reports {

namespace {

struct SortColumns
{
    const char* name;
    const char* columns;
};

constexpr SortColumns kValueSorts[] = {
    {"Values.Country", "[Types].[Country]"},           {"Values.Denomination", "[Types].[DenomWeight]"},
    {"Values.FriedbergNumber", "[Varieties].[FRNum]"}, {"Values.Type", "[Types].[Description]"},
    {"Values.Series", "[Varieties].[Series]"},
};

constexpr SortColumns kNationalSorts[] = {
    {"NationalNote.City", "[City]"},
    {"NationalNote.Bank", "[Bank]"},
    {"NationalNote.State", "[State]"},
    {"NationalNote.CharterNumber", "[CharterNumber]"},
    {"NationalNote.State > City > Bank", "[State], [City], [Bank]"},
    {"NationalNote.State > City > Charter #", "[State], [City], [CharterNumber]"},
    {"NationalNote.State > Bank", "[State], [Bank]"},
};

template <std::size_t N> QString Lookup(const SortColumns (&table)[N], const QString& name)
{
    for (const SortColumns& row : table)
        if (name == QLatin1String(row.name))
            return QLatin1String(row.columns);
    return {};
}

// The variety and type columns the catalogue and value rows share.
QString CatalogColumns()
{
    return QStringLiteral(
        "[Varieties].[VarietyID] AS VarietyKey, [Varieties].[TypeID] AS TypeKey, [Types].[Country] AS "
        "TypeCountry, "
        "[Types].[Description] AS TypeDescription, [Types].[Denomination] AS TypeDenomination, "
        "[Varieties].[FRNum], [Varieties].[PickNum], [Varieties].[KLNum], [Varieties].[Series], "
        "[Varieties].[Variety], [Varieties].[VarietyDenomination], [Varieties].[Seal], [Varieties].[Color], "
        "[Varieties].[GovtSignatures], [Varieties].[BankSignatures], [Varieties].[City], "
        "[Varieties].[QtyPrinted], [Varieties].[Rarity], [Varieties].[Bank], [Varieties].[Printer], "
        "[Varieties].[Signatures], [Varieties].[State], [Varieties].[UseGraphic]");
}

QString ValueTableName()
{
    IValueTables* pTables = theApp().GetValueTables();
    return pTables ? pTables->GetCurrentTableName() : QString();
}

} // namespace

CReportRowSet::CReportRowSet(CDaoDatabase* pDatabase, QString table)
    : CDisplayRecord(pDatabase), m_table(std::move(table))
{
}

QString CReportRowSet::GetSelectList()
{
    if (m_table == QLatin1String("Database"))
        return CatalogColumns();
    if (m_table == QLatin1String("Values")) {
        const QString name = ValueTableName();
        if (name.isEmpty())
            return {};
        const QString t = jet::quoteName(name);
        QStringList grades;
        for (const char* grade : {"POOR", "FAIR", "G", "VG", "F", "VF", "EF", "AU", "UNC", "CH CU", "GEM CU"})
            grades.append(t + QLatin1Char('.') + jet::quoteName(QLatin1String(grade)));
        return CatalogColumns() + QStringLiteral(", ") + grades.join(QStringLiteral(", "));
    }
    return QStringLiteral("*");
}

QString CReportRowSet::GetFromTables()
{
    if (m_table == QLatin1String("Database"))
        return QStringLiteral("[Varieties] INNER JOIN [Types] ON [Varieties].[TypeID] = [Types].[TypeID]");
    if (m_table == QLatin1String("Values")) {
        const QString name = ValueTableName();
        if (name.isEmpty())
            return {};
        const QString t = jet::quoteName(name);
        return QStringLiteral("(") + t + QStringLiteral(" INNER JOIN [Varieties] ON ") + t +
               QStringLiteral(".[VarietyID] = [Varieties].[VarietyID]) INNER JOIN [Types] ON "
                              "[Varieties].[TypeID] = [Types].[TypeID]");
    }
    static const std::pair<const char*, const char*> kTables[] = {
        {"Customer", "[Customers]"},        {"Dealer", "[Dealers]"},
        {"Attachment", "[Attachments]"},    {"NotebookItem", "[NotebookItems]"},
        {"NationalNote", "[NationalData]"},
    };
    for (const auto& [report, sqlTable] : kTables)
        if (m_table == QLatin1String(report))
            return QLatin1String(sqlTable);
    return {};
}

QString CReportRowSet::GetSelectSQL(const QString&)
{
    const QString select = GetSelectList();
    const QString from = GetFromTables();
    if (select.isEmpty() || from.isEmpty())
        return {};
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from;
}

QString CReportRowSet::GetReportOrderBy(const QString& sortText)
{
    // The sort name comes from a project file: only names the table knows
    // become columns.
    if (m_table == QLatin1String("Database"))
        return CCollectApp::ReportSortToSQL(sortText);
    if (m_table == QLatin1String("Values"))
        return Lookup(kValueSorts, sortText);
    if (m_table == QLatin1String("NationalNote"))
        return Lookup(kNationalSorts, sortText);
    return {};
}

QString CReportRowSet::GetReportFilter(qint32 parentKey, const QString& parentTable)
{
    if (parentTable != QLatin1String("BankNote"))
        return {};
    if (m_table == QLatin1String("NotebookItem"))
        return QStringLiteral("[ParentItemID] = ") + QString::number(parentKey);
    // Attachments of varieties and other records share the key space: only
    // the notes' own (type 0) belong below a note.
    if (m_table == QLatin1String("Attachment"))
        return QStringLiteral("[ParentItemID] = ") + QString::number(parentKey) +
               QStringLiteral(" AND [AttachmentType] = 0");
    return {};
}

qint32 CReportRowSet::GetID()
{
    static const std::pair<const char*, const char*> kKeys[] = {
        {"Database", "VarietyKey"},        {"Values", "VarietyKey"},
        {"Customer", "CustomerID"},        {"Dealer", "DealerId"},
        {"Attachment", "ItemID"},          {"NotebookItem", "ItemID"},
        {"NationalNote", "CharterNumber"},
    };
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    for (const auto& [table, column] : kKeys)
        if (m_table == QLatin1String(table))
            return VariantToText(GetFieldValue(QLatin1String(column))).toInt();
    return 0;
}

CReportTables::CReportTables(CDaoDatabase* pDatabase)
{
    m_sets[QStringLiteral("BankNote")] = std::make_unique<CCollectionItemsSet>(pDatabase);
    for (const char* table :
         {"Attachment", "NotebookItem", "Dealer", "Customer", "NationalNote", "Database", "Values"})
        m_sets[QLatin1String(table)] = std::make_unique<CReportRowSet>(pDatabase, QLatin1String(table));
}

CReportTables::~CReportTables() = default;

CDisplayRecord* CReportTables::Find(const QString& table) const
{
    const auto it = m_sets.find(table);
    return it == m_sets.end() ? nullptr : it->second.get();
}

QString ReportTableSql(CDisplayRecord& set, const QString& table, const CCoinCollObject* pNode,
                       const QString& sortText, qint32 parentKey, const QString& parentTable)
{
    NotesQuery query;
    if (table == QLatin1String("BankNote")) {
        query = NodeNotesQuery(pNode, set, nullptr);
    } else {
        // TODO: narrow the catalogue and value rows to a Database-page node
        // once the catalogue record sets give their node statements.
        query = NotesQuery(set);
    }
    if (query.IsEmpty())
        return {};
    const QString filter = set.GetReportFilter(parentKey, parentTable);
    if (!filter.isEmpty())
        query.AddCondition(filter);
    query.SetOrderBy(set.GetReportOrderBy(sortText));
    return query.ToSql();
}

} // namespace reports
