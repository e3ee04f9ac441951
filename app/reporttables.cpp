#include "app/reporttables.h"

#include "catalog/valueitemsset.h"
#include "catalog/varietiesset.h"
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/model/seriesnodes.h"
#include "data/appinterfaces.h"
#include "data/attachmentsset.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/contactsets.h"
#include "data/nationaldataset.h"
#include "data/notebookitemset.h"
#include "data/reportkeys.h"
#include "platform/dao/jetsql.h"

#include <QStringList>

namespace reports {

CReportTables::CReportTables(CAppContext& context, CDaoDatabase* pDatabase)
{
    m_sets[QStringLiteral("BankNote")] = std::make_unique<CCollectionItemsSet>(context, pDatabase);
    m_sets[QStringLiteral("Database")] = std::make_unique<CVarietiesSet>(context, pDatabase);
    m_sets[QStringLiteral("Attachment")] = std::make_unique<CAttachmentsSet>(pDatabase);
    m_sets[QStringLiteral("NotebookItem")] = std::make_unique<CNotebookItemSet>(context, pDatabase);
    m_sets[QStringLiteral("Dealer")] = std::make_unique<CDealersSet>(context, pDatabase);
    m_sets[QStringLiteral("Customer")] = std::make_unique<CCustomersSet>(context, pDatabase);
    m_sets[QStringLiteral("NationalNote")] = std::make_unique<CNationalDataSet>(pDatabase);
    m_sets[QStringLiteral("Values")] = std::make_unique<CValueItemsSet>(context, pDatabase);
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
                            const QString& sortText, qint32 parentKey, const QString& parentTable)
{
    // The sort name comes from a project file: only the names a set knows
    // become columns (some hand any other back unchanged).
    QString order = set.GetReportOrderBy(sortText);
    if (order == sortText)
        order.clear();
    if (auto* pVarieties = dynamic_cast<CVarietiesSet*>(&set)) {
        NotesQuery query = pVarieties->BuildNodeQuery(pNode, pVarieties, false, QString());
        if (!order.isEmpty())
            query.SetOrderBy(order);
        return query;
    }
    NotesQuery query;
    if (table == QLatin1String("BankNote")) {
        query = NodeNotesQuery(pNode, set, nullptr);
        // Notes of one sort value keep one order on every road (the whole
        // report, a page range read by keys). A saved query's own text may
        // name its tables otherwise: it keeps the order as chosen.
        if (!query.IsStatement())
            order = reportkeys::NoteReportOrder(order);
    } else if (const QString from = ReportTableFrom(table); !from.isEmpty()) {
        query = NotesQuery(QStringLiteral("*"), from);
    } else if (dynamic_cast<CValueItemsSet*>(&set)) {
        // The value list's own statement over the folder's value table.
        const QString name = CCollectionModels::Of(theApp().Context()).ValueTableOfNode(pNode);
        if (!name.isEmpty()) {
            query = NotesQuery(CValueItemsSet::SelectList(name), CValueItemsSet::FromTables(name));
            // A series folder narrows the rows as the value list does.
            if (IsCatalogFolder(pNode))
                CValueItemsSet::AddNodeConditions(query, pNode);
        }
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
