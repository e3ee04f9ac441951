#include "app/reporttables.h"

#include "catalog/varietiesset.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "data/appinterfaces.h"
#include "data/attachmentsset.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/contactsets.h"
#include "data/nationaldataset.h"
#include "data/notebookitemset.h"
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

} // namespace

QString CReportRowSet::ValueTableName() const
{
    if (!m_valueTable.isEmpty())
        return m_valueTable;
    IValueTables* pTables = theApp().GetValueTables();
    return pTables ? pTables->GetCurrentTableName() : QString();
}

CReportRowSet::CReportRowSet(CDaoDatabase* pDatabase, QString table)
    : CDisplayRecord(pDatabase), m_table(std::move(table))
{
}

QString CReportRowSet::GetSelectList()
{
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
    if (m_table == QLatin1String("Values")) {
        const QString name = ValueTableName();
        if (name.isEmpty())
            return {};
        const QString t = jet::quoteName(name);
        return QStringLiteral("(") + t + QStringLiteral(" INNER JOIN [Varieties] ON ") + t +
               QStringLiteral(".[VarietyID] = [Varieties].[VarietyID]) INNER JOIN [Types] ON "
                              "[Varieties].[TypeID] = [Types].[TypeID]");
    }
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
    if (m_table == QLatin1String("Values"))
        return Lookup(kValueSorts, sortText);
    return {};
}

qint32 CReportRowSet::GetID()
{
    if (m_table != QLatin1String("Values") || !IsOpen() || IsEOF() || IsBOF())
        return 0;
    return VariantToText(GetFieldValue(QLatin1String(kColVarietyId))).toInt();
}

CReportTables::CReportTables(CDaoDatabase* pDatabase)
{
    m_sets[QStringLiteral("BankNote")] = std::make_unique<CCollectionItemsSet>(pDatabase);
    m_sets[QStringLiteral("Database")] = std::make_unique<CVarietiesSet>(pDatabase);
    m_sets[QStringLiteral("Attachment")] = std::make_unique<CAttachmentsSet>(pDatabase);
    m_sets[QStringLiteral("NotebookItem")] = std::make_unique<CNotebookItemSet>(pDatabase);
    m_sets[QStringLiteral("Dealer")] = std::make_unique<CDealersSet>(pDatabase);
    m_sets[QStringLiteral("Customer")] = std::make_unique<CCustomersSet>(pDatabase);
    m_sets[QStringLiteral("NationalNote")] = std::make_unique<CNationalDataSet>(pDatabase);
    m_sets[QStringLiteral("Values")] = std::make_unique<CReportRowSet>(pDatabase, QStringLiteral("Values"));
}

CReportTables::~CReportTables() = default;

CDisplayRecord* CReportTables::Find(const QString& table) const
{
    const auto it = m_sets.find(table);
    return it == m_sets.end() ? nullptr : it->second.get();
}

QString ReportTableFrom(const QString& table)
{
    static const std::pair<const char*, const char*> kTables[] = {
        {"Customer", "[Customers]"},        {"Dealer", "[Dealers]"},
        {"Attachment", "[Attachments]"},    {"NotebookItem", "[NotebookItems]"},
        {"NationalNote", "[NationalData]"},
    };
    for (const auto& [report, sqlTable] : kTables)
        if (table == QLatin1String(report))
            return QLatin1String(sqlTable);
    return {};
}

QStringList CatalogNodeConditions(CCoinCollObject* pNode)
{
    // Only the folders of the Database page: a value table's and those of
    // its "Country / Series" branch.
    CCoinCollObject* pTop = pNode ? pNode->GetCollection() : nullptr;
    if (!pTop || pNode == pTop || !(pTop->IsValueTable() || pTop->GetKind() == kKindCountrySeries))
        return {};
    const QString country = QStringLiteral("[Types].[Country] = ") + jet::quoteText(pNode->GetCountry());
    if (dynamic_cast<CCountry*>(pNode))
        return {country};
    if (dynamic_cast<CDenomination*>(pNode))
        return {country,
                QStringLiteral("[Types].[Denomination] = ") + jet::quoteText(pNode->GetDenomination())};
    if (dynamic_cast<CType*>(pNode))
        return {QStringLiteral("[Varieties].[TypeID] = ") + QString::number(pNode->GetID())};
    return {};
}

QString ReportTableSql(CDisplayRecord& set, const QString& table, CCoinCollObject* pNode,
                       const QString& sortText, qint32 parentKey, const QString& parentTable)
{
    // The sort name comes from a project file: only the names a set knows
    // become columns (some hand any other back unchanged).
    QString order = set.GetReportOrderBy(sortText);
    if (order == sortText)
        order.clear();
    if (auto* pVarieties = dynamic_cast<CVarietiesSet*>(&set)) {
        QString sql = pVarieties->BuildNodeSQL(pNode, pVarieties, false, QString());
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        return sql;
    }
    NotesQuery query;
    if (table == QLatin1String("BankNote")) {
        query = NodeNotesQuery(pNode, set, nullptr);
    } else if (const QString from = ReportTableFrom(table); !from.isEmpty()) {
        query = NotesQuery(QStringLiteral("*"), from);
    } else {
        if (auto* pRows = dynamic_cast<CReportRowSet*>(&set); pRows && table == QLatin1String("Values")) {
            const IValueTables* pTables = theApp().GetValueTables();
            pRows->SetValueTable(pTables ? pTables->GetTableNameForNode(pNode) : QString());
        }
        query = NotesQuery(set);
        if (table == QLatin1String("Values")) {
            for (const QString& condition : CatalogNodeConditions(pNode))
                query.AddCondition(condition);
        }
    }
    if (query.IsEmpty())
        return {};
    const QString filter = set.GetReportFilter(parentKey, parentTable).trimmed();
    if (!filter.isEmpty())
        query.AddCondition(filter);
    query.SetOrderBy(order);
    return query.ToSql();
}

} // namespace reports
