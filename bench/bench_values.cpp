// bench_values [--notes N] [--varieties N] [--types N]
//
// The value tables over a generated collection file (100,000 notes, 20,000
// varieties, 5,000 types by default, its value table "MDVal~1"):
//   - creating a table from the template (one row per variety; the median
//     of three) and updating it, against a bare INSERT ... SELECT of the
//     same rows (target <= 1.5x);
//   - Apply Values over every collection behind its progress window, against
//     one bare UPDATE of the same rows with the program's grade expression,
//     on a connection with the page cache of the program's apply and no
//     memory map (target <= 2x), and the longest stall of the event loop
//     meanwhile (<= 200 ms);
//   - the first expansion of the table in the value tree, against the bare
//     SELECT plus the same items put into a bare QTreeWidget (target <= 2x);
//   - listing a country and a type in the value list up to the first
//     painted page, against the same statement's keys and its first page's
//     columns read bare and painted in a plain QTableView shaped as the
//     list; sorting the country on a text and on a price column, against
//     the bare keyset open of the same statement; and scrolling
//     1,000 rows of the whole table, painted a page at a time, against a
//     plain QTableView of the same size holding the same texts (target
//     <= 2x + 50 ms);
//   - the heap the list holds per row: listing the whole table against
//     listing one type, per extra row (target <= 64 bytes).
// Every bare side is plain SQLite through its C API on connections of its
// own (the Jet texts only translated). Figures only; nothing is asserted.
#include "app/collectapp.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/plainview.h"
#include "bench/support/stallmeter.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/qtreecontrol.h"
#include "data/statements/services_db.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "res/grades.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::HeapBytesInUse;
using bench::Millis;
using bench::Time;

QList<qint64> CollectionIds(const QList<CCoinCollObject*>& collections)
{
    QList<qint64> ids;
    for (const CCoinCollObject* pCollection : collections)
        ids << pCollection->GetID();
    return ids;
}

void PrintRow(const char* what, double ms, double bare, double factor, double extra)
{
    const double target = factor * bare + extra;
    std::printf("%-46s %10.1f ms %10.1f ms %8.2fx  (target %.1f ms: %s)\n", what, ms, bare,
                bare > 0 ? ms / bare : 0.0, target, ms <= target ? "met" : "missed");
}

// Lists a node in the value list as the document does, to the first paint.
double ListNode(CValueListView& list, CCoinCollObject* pNode, qint32 kind, qint32 typeId, QString& sql,
                int& rows)
{
    return Time([&] {
        CValuesMgr::Of(theApp().Context())->SetCurrentObject(pNode);
        auto display = std::make_unique<CValueItemsSet>(theApp().Context(), theApp().File().GetDatabase());
        auto sel = std::make_unique<CValueItemsSet>(theApp().Context(), theApp().File().GetDatabase());
        NotesQuery query = display->BuildNodeQuery(pNode);
        query.SetOrderBy(CCollectionModels::Of(theApp().Context()).Columns()->GetOrderByColumns(kind));
        CListHeaders(*CCollectionModels::Of(theApp().Context()).Columns())
            .ShowValueListHeader(kind, list.GetListModel(), typeId, true);
        sql = query.ToSql();
        query.Open(*display, dbOpenDynaset);
        sel->ShareKeysetOnNextOpen(display.get());
        query.Open(*sel, dbOpenDynaset);
        rows = 0;
        if (!display->IsEOF()) {
            display->MoveLast();
            rows = display->GetRecordCount();
            display->MoveFirst();
        }
        list.SetRecordSets(display.release(), sel.release(), query);
        list.SetItemCount(rows);
        // grab() paints even where the offscreen window is never exposed.
        list.viewport()->grab();
    });
}

// The bare side of listing a node, to the same end as the list: the keys of
// the list's statement in its order (its '?' bound to bound), then the first
// page's rows read by key with every column the statement names, their
// texts put in a plain model and painted in the QTableView plain (shaped as
// the list beforehand). Milliseconds, or -1.
double BareListPage(const bench::BareDb& bare, const QString& sql, const QString& bound, QTableView& plain,
                    bench::PlainModel& model, int pageRows, int* rows)
{
    const jet::SelectParts parts = jet::translate(sql).select;
    if (!parts.keysetable || parts.tables.isEmpty())
        return -1;
    const QString alias = u'"' + parts.tables.first().alias + u'"';
    QString keysSql = QStringLiteral("SELECT %1.rowid FROM %2").arg(alias, parts.from);
    if (!parts.where.isEmpty())
        keysSql += QStringLiteral(" WHERE ") + parts.where;
    if (!parts.orderBy.isEmpty())
        keysSql += QStringLiteral(" ORDER BY ") + parts.orderBy;
    const int columns = model.columnCount();
    bool read = true;
    const double ms = Time([&] {
        QList<qint64> keys;
        read = bare.Each(
                   keysSql, [&](sqlite3_stmt* st) { keys << sqlite3_column_int64(st, 0); }, &bound) >= 0;
        *rows = int(keys.size());
        // The page's rows by key, put back in the keys' order.
        const QList<qint64> page = keys.mid(0, pageRows);
        QStringList ids;
        for (qint64 key : page)
            ids << QString::number(key);
        QHash<qint64, QStringList> byKey;
        if (read && !page.isEmpty()) {
            read = bare.Each(QStringLiteral("SELECT %1.rowid, %2 FROM %3 WHERE %1.rowid IN (%4)")
                                 .arg(alias, parts.columns, parts.from, ids.join(u',')),
                             [&](sqlite3_stmt* st) {
                                 QStringList texts;
                                 for (int c = 0; c < columns; ++c)
                                     texts
                                         << (c + 1 < sqlite3_column_count(st) ? bench::BareDb::Text(st, c + 1)
                                                                              : QString());
                                 byKey.insert(sqlite3_column_int64(st, 0), texts);
                             }) >= 0;
        }
        QList<QStringList> texts;
        for (qint64 key : page)
            texts << byKey.value(key);
        model.Append(texts);
        // Painted as the list's first page is.
        plain.viewport()->grab();
    });
    return read ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_values", {bench::kNotes, bench::kVarieties, bench::kTypes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            theApp().File().LoadIDSeeds();
            CCollectionMgr* pCollections = CCollectionMgr::CreateFor(theApp().Context());
            std::unique_ptr<CValuesMgr> values = CValuesMgr::CreateFor(theApp().Context());
            CValuesMgr* pMgr = values.get();
            // The bare sides: plain SQLite connections to the same file.
            const bench::BareDb bare(fixture.DatabasePath());
            const bench::BareDb bareWrite(fixture.DatabasePath(), bench::BareDb::Access::ReadWrite);
            if (!bare.IsOpen() || !bareWrite.IsOpen())
                return 1;
            std::printf("%d notes, %d varieties, %d types, %lld value tables\n", o.notes, o.varieties,
                        o.types, qlonglong(pMgr->GetTables().size()));
            std::printf("%-46s %13s %13s %9s\n", "measure", "program", "bare", "ratio");

            // Creating a table from the template, and updating it. Both sides
            // read every variety: read them once untimed.
            bare.RunJet(QStringLiteral("SELECT [TypeID], [VarietyID] FROM Varieties"));
            // Three rounds, each side in turn; the medians count (a commit on
            // the shared disk varies by more than the difference measured).
            CValueTable* pNew = nullptr;
            QList<double> creates;
            QList<double> createsBare;
            for (int round = 0; round < 3; ++round) {
                creates << Time([&] {
                    CValueTable* pTable = pMgr->CreateTableFrom(theApp().File().NextValueTableNumber(),
                                                                QStringLiteral("Bench %1").arg(round),
                                                                QString(), QStringLiteral("ValueTemplate"));
                    if (!pNew)
                        pNew = pTable;
                });
                const QString bareTable =
                    round == 0 ? QStringLiteral("BareCopy") : QStringLiteral("BareCopy%1").arg(round);
                theApp().File().CopyTable(QStringLiteral("ValueTemplate"), bareTable);
                createsBare << bareWrite.EachJet(QStringLiteral("INSERT INTO ") + jet::quoteName(bareTable) +
                                                 QStringLiteral(" ([TypeID], [VarietyID]) SELECT [TypeID], "
                                                                "[VarietyID] FROM Varieties"));
            }
            std::sort(creates.begin(), creates.end());
            std::sort(createsBare.begin(), createsBare.end());
            const double create = creates.at(1);
            const double createBare = createsBare.at(1);
            PrintRow("create a table (rows of every variety)", create, createBare, 1.5, 0);
            if (pNew) {
                const QString t = jet::quoteName(pNew->GetTableName());
                services::Execute(*theApp().File().GetDatabase(),
                                  QStringLiteral("DELETE * FROM ") + t +
                                      QStringLiteral(" WHERE [VarietyID] MOD 10 = 0"));
                bareWrite.EachJet(QStringLiteral("DELETE * FROM [BareCopy] WHERE [VarietyID] MOD 10 = 0"));
                const double update = Time([&] { pMgr->UpdateTable(pNew->GetTableName()); });
                const double updateBare = bareWrite.EachJet(
                    QStringLiteral("INSERT INTO [BareCopy] ([TypeID], [VarietyID]) SELECT [TypeID], "
                                   "[VarietyID] FROM Varieties WHERE NOT EXISTS (SELECT * FROM "
                                   "[BareCopy] WHERE [BareCopy].[VarietyID] = Varieties.[VarietyID])"));
                PrintRow("update a table missing every tenth row", update, updateBare, 1.5, 0);
            }

            // Apply Values over every collection.
            // The generated table, pricing every variety.
            CValueTable* pPriced = pMgr->FindTable(tools::kGenValueTableId);
            QList<CCoinCollObject*> collections;
            for (CCollection* pCollection : pCollections->GetCollections())
                collections.append(pCollection);
            if (pPriced) {
                // Behind its progress window, as the command runs it.
                bench::ProgressWatch watch;
                double apply = 0;
                const double stall = bench::LongestStall([&] {
                    apply = Time([&] { pMgr->ApplyValuesToCollections(pPriced, collections, true, true); });
                });
                const bool windowUp = watch.Seen();
                const QString t = jet::quoteName(pPriced->GetTableName());
                const double applyBare = bench::BareApplyValues(
                    fixture.DatabasePath(), pPriced->GetTableName(), CollectionIds(collections));
                PrintRow("Apply Values: program / bare same UPDATE+cache", apply, applyBare, 2, 0);
                bench::PrintStall(QStringLiteral("Apply Values to every collection"), stall, windowUp);

                // The first expansion of the table.
                const QString typesSql =
                    QStringLiteral("SELECT [Description], Country, Denomination, DenomWeight, TypeWeight, "
                                   "[TypeID] FROM Types WHERE [TypeID] IN (SELECT DISTINCT [TypeID] FROM ") +
                    t + QLatin1Char(')');
                // Both sides read the same pages: read them once untimed.
                bare.RunJet(typesSql);
                // Three rounds, each into a fresh tree, the side that goes
                // first alternating (a side's heap left-overs slowed the
                // other by up to half); the medians count. The last round's
                // nodes stay for the lists below.
                std::array<CTreeCtrlEx, 3> trees;
                std::array<QTreeWidget, 3> bares;
                QList<double> expands;
                QList<double> expandsBare;
                for (int round = 0; round < 3; ++round) {
                    const auto program = [&] {
                        pPriced->ClearChildren();
                        pPriced->AddTableToTree(&trees[round]);
                        expands << Time([&] { pPriced->BuildTypeNodes(); });
                    };
                    const auto bareSide = [&] {
                        expandsBare << bare.EachJet(typesSql, [&](sqlite3_stmt* st) {
                            new QTreeWidgetItem(&bares[round], QStringList{bench::BareDb::Text(st, 0)});
                        });
                    };
                    if (round % 2 == 0) {
                        program();
                        bareSide();
                    } else {
                        bareSide();
                        program();
                    }
                }
                std::sort(expands.begin(), expands.end());
                std::sort(expandsBare.begin(), expandsBare.end());
                PrintRow("first expansion of the table", expands.at(1), expandsBare.at(1), 2, 0);

                // Listing a country and a type, sorting, scrolling.
                CValueListView list(theApp().Context());
                list.resize(1000, 700);
                list.OnInitialUpdate();
                list.show();
                CCountry* pCountry = nullptr;
                for (CCountry* p : pPriced->GetCountries())
                    if (!p->GetDenominations().isEmpty() &&
                        (!pCountry || p->GetDenominations().size() > pCountry->GetDenominations().size()))
                        pCountry = p;
                if (pCountry) {
                    QString sql;
                    int rows = 0;
                    // The bare side of a listing: a plain view shaped as the
                    // list, with the list's headers, painted the same way.
                    const int firstPageRows =
                        std::max(1, list.viewport()->height() /
                                        std::max(1, list.verticalHeader()->defaultSectionSize()));
                    QString bareDone;
                    const auto bareList = [&](const QString& bound, int* bareRows) {
                        bench::PlainModel model;
                        const CMDListModel* pModel = list.GetListModel();
                        for (int c = 0; c < pModel->columnCount(); ++c)
                            model.headers << pModel->headerData(c, Qt::Horizontal).toString();
                        QTableView plain;
                        plain.setModel(&model);
                        bench::ShapeLike(&plain, &list);
                        plain.show();
                        const double ms =
                            BareListPage(bare, sql, bound, plain, model, firstPageRows, bareRows);
                        int cells = 0;
                        for (const QStringList& row : std::as_const(model.texts))
                            cells += int(std::count_if(row.cbegin(), row.cend(),
                                                       [](const QString& text) { return !text.isEmpty(); }));
                        bareDone =
                            QStringLiteral("  bare: the keys of %1 rows, then %2 rows of %3 columns read and "
                                           "painted (%4 cells with text)\n")
                                .arg(*bareRows)
                                .arg(model.texts.size())
                                .arg(model.headers.size())
                                .arg(cells);
                        return ms;
                    };
                    CCollectionModels::Of(theApp().Context()).SetCurrentNode(pCountry);
                    const double country = ListNode(list, pCountry, kKindValueCountry, 0, sql, rows);
                    const QString countryName = pCountry->GetCountry();
                    int bareRows = 0;
                    PrintRow(qPrintable(QStringLiteral("list a country (%1 rows)").arg(rows)), country,
                             bareList(countryName, &bareRows), 2, 50);
                    std::printf("%s", qPrintable(bareDone));

                    // Header clicks on a text and a price column.
                    const CMDListModel* pModel = list.GetListModel();
                    int textColumn = -1;
                    int priceColumn = -1;
                    for (int c = 0; c < pModel->GetColumnCount(); ++c) {
                        const int code = pModel->GetColumnCode(c);
                        if (grades::IndexOfColumnCode(code) >= 0) {
                            if (priceColumn < 0)
                                priceColumn = c;
                        } else if (textColumn < 0) {
                            textColumn = c;
                        }
                    }
                    for (const auto& [column, what] :
                         {std::pair{textColumn, "sort the country on a text column"},
                          std::pair{priceColumn, "sort the country on a price column"}}) {
                        if (column < 0)
                            continue;
                        const double sort = Time([&] {
                            list.OnColumnClick(column);
                            list.viewport()->grab();
                        });
                        PrintRow(what, sort,
                                 bare.Keyset(list.GetRecordSet()->GetSQL(), nullptr, &countryName), 2, 50);
                    }

                    CType* pType = pCountry->GetDenominations().first()->GetTypes().first();
                    CCollectionModels::Of(theApp().Context()).SetCurrentNode(pType);
                    const double type = ListNode(list, pType, kKindValueType, pType->GetID(), sql, rows);
                    const QString typeId = QString::number(pType->GetID());
                    PrintRow(qPrintable(QStringLiteral("list a type (%1 rows)").arg(rows)), type,
                             bareList(typeId, &bareRows), 2, 50);
                    std::printf("%s", qPrintable(bareDone));

                    // What the list holds per row: the heap held by listing the
                    // whole table (with a country's columns) less that of
                    // listing one type, per extra row.
                    const auto held = [&](CCoinCollObject* pNode, qint32 kind, qint32 typeId, int& n) {
                        list.SetRecordSets(nullptr, nullptr);
                        list.SetItemCount(0);
                        const qint64 before = HeapBytesInUse();
                        ListNode(list, pNode, kind, typeId, sql, n);
                        return HeapBytesInUse() - before;
                    };
                    int fewRows = 0;
                    int manyRows = 0;
                    const qint64 few = held(pType, kKindValueType, pType->GetID(), fewRows);
                    CCollectionModels::Of(theApp().Context()).SetCurrentNode(pPriced);
                    const qint64 many = held(pPriced, kKindValueCountry, 0, manyRows);
                    const double perRow =
                        manyRows > fewRows ? double(many - few) / (manyRows - fewRows) : 0.0;
                    std::printf("%-46s %10.1f bytes (target 64: %s; %lld bytes for %d rows, %lld for %d)\n",
                                "list memory per row", perRow, perRow <= 64 ? "met" : "missed",
                                qlonglong(many), manyRows, qlonglong(few), fewRows);

                    // Scrolling 1,000 rows a page at a time, each page painted,
                    // against a plain view of the same size holding the same
                    // texts, painted the same way.
                    const int scrolled = std::min(manyRows, 1000);
                    const int pageRows =
                        std::max(1, list.viewport()->height() /
                                        std::max(1, list.verticalHeader()->defaultSectionSize()));
                    const int pages = (scrolled + pageRows - 1) / pageRows;
                    int listRows = 0;
                    int listPaints = 0;
                    const double scroll = bench::ScrollPages(&list, pages, &listRows, &listPaints) * listRows;
                    bench::PlainModel texts;
                    bench::CopyRows(&list, listRows + 2 * pageRows, &texts);
                    QTableView plain;
                    plain.setModel(&texts);
                    bench::ShapeLike(&plain, &list);
                    plain.show();
                    int plainRows = 0;
                    int plainPaints = 0;
                    const double scrollBare =
                        bench::ScrollPages(&plain, pages, &plainRows, &plainPaints) * plainRows;
                    PrintRow(qPrintable(QStringLiteral("scroll %1 rows").arg(listRows)), scroll, scrollBare,
                             2, 50);
                    std::printf("  %d rows in %d paints; plain view %d rows in %d paints\n", listRows,
                                listPaints, plainRows, plainPaints);
                }
                list.SetRecordSets(nullptr, nullptr);
            }
            CValuesMgr::Destroy(values);
            return 0;
        },
        bench::Columns::Defaults);
}
