#include "reports/drivers/reporttables.h"

#include "collection/columns/listkinds.h"
#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "data/records/attachmentsset.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/nationaldataset.h"
#include "data/records/notebookitemset.h"
#include "data/statements/reportkeys.h"

#include <QStringList>

namespace reports {

CReportTables::CReportTables(CAppContext& context, CDaoDatabase* pDatabase, const IReportCatalog& catalog)
{
    m_sets[QStringLiteral("BankNote")] = std::make_unique<CCollectionItemsSet>(context, pDatabase);
    m_sets[QStringLiteral("Database")] = catalog.MakeVarieties(context, pDatabase);
    m_sets[QStringLiteral("Attachment")] = std::make_unique<CAttachmentsSet>(pDatabase);
    m_sets[QStringLiteral("NotebookItem")] = std::make_unique<CNotebookItemSet>(context, pDatabase);
    m_sets[QStringLiteral("Dealer")] = std::make_unique<CDealersSet>(context, pDatabase);
    m_sets[QStringLiteral("Customer")] = std::make_unique<CCustomersSet>(context, pDatabase);
    m_sets[QStringLiteral("NationalNote")] = std::make_unique<CNationalDataSet>(pDatabase);
    m_sets[QStringLiteral("Values")] = catalog.MakeValues(context, pDatabase);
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

bool IsCatalogFolder(CCoinCollObject* pNode)
{
    // Only the folders of the Database page: a value table's and those of
    // its "Country / Series" branch.
    CCoinCollObject* pTop = pNode ? pNode->GetCollection() : nullptr;
    return pTop && pNode != pTop && (pTop->IsValueTable() || pTop->GetKind() == kKindCountrySeries);
}

NotesQuery ReportTableQuery(CDisplayRecord& set, const QString& table, CCoinCollObject* pNode,
                            const QString& sortText, qint32 parentKey, const QString& parentTable,
                            const IReportCatalog& catalog)
{
    // The sort name comes from a project file: only the names a set knows
    // become columns (some hand any other back unchanged).
    QString order = set.GetReportOrderBy(sortText);
    if (order == sortText)
        order.clear();
    NotesQuery query;
    if (catalog.VarietiesQuery(set, pNode, query)) {
        if (!order.isEmpty())
            query.SetOrderBy(order);
        return query;
    }
    if (table == QLatin1String("BankNote")) {
        query = NodeNotesQuery(pNode, set, nullptr);
        // Notes of one sort value keep one order on every road (the whole
        // report, a page range read by keys). A saved query's own text may
        // name its tables otherwise: it keeps the order as chosen.
        if (!query.IsStatement())
            order = reportkeys::NoteReportOrder(order);
    } else if (const QString from = ReportTableFrom(table); !from.isEmpty()) {
        query = NotesQuery(QStringLiteral("*"), from);
    } else if (catalog.ValuesQuery(set, pNode, query)) {
        // The value list's own statement over the folder's value table.
    } else {
        query = NotesQuery(set);
    }
    if (query.IsEmpty())
        return {};
    const QString filter = set.GetReportFilter(parentKey, parentTable).trimmed();
    if (!filter.isEmpty())
        query.AddCondition(filter);
    query.SetOrderBy(order);
    return query;
}

} // namespace reports
