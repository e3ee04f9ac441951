// bench_viewby [--notes N] [--dealers D]
//
// The View By page on a generated collection file (100,000 notes and 40
// dealers by default):
//   - each branch's expansion in the shown tree, as a click opens it, to its
//     items painted (the read, the items, their sort), against the bare
//     read of the branch's statement over all keys in SQLite (its C API)
//     put into a plain QTreeWidget of the same size and painted (<= 2x +
//     20 ms); and the longest stall of the event loop meanwhile (<= 200 ms),
//     with whether the progress window was up; a reference list's branch
//     (dealers, customers...) against the bare read of its keys and names
//     sorted by the same text comparison (a list of millions is shown a
//     batch at a time, so no plain tree of all its rows is made), with the
//     peak of the resident memory while it opened;
//   - listing the status folder with the most notes in the shown View By
//     list, to its first rows painted, against the bare first rows of the
//     same statement: its first 256 keys (as many as the list reads before
//     it shows) and the columns of those rows (<= 2x + 50 ms).
// Trees and lists are painted into images of their viewports (they paint so
// even where the offscreen window is never exposed). Figures only; nothing
// is asserted.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "collection/trees/viewbyfillers.h"
#include "data/statements/services_db.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::Millis;

// One figure with its reference, the ratio and whether it is within
// 2 x bare + slack.
void PrintRow(const QString& what, double ms, double bare, double slackMs)
{
    const bool met = bare >= 0 && ms <= 2 * bare + slackMs;
    std::printf("%-44s %10.2f ms %10.2f ms %8.2fx  %s (<= 2x + %.0f ms)\n", qPrintable(what), ms, bare,
                bare > 0 ? ms / bare : 0.0, met ? "met" : "NOT MET", slackMs);
}

// The branch's statement with its parameters written in: the trash can,
// the want list, and the whole span of keys.
QString WholeSpan(const bench::BareDb& bare, const viewby::BranchQuery& query, qint32 trashId, qint32 wantId)
{
    QList<qint64> values{trashId};
    if (query.wantList)
        values << wantId;
    if (!query.table.isEmpty()) {
        bench::BareDb::Cursor span(
            bare,
            jet::translate(QStringLiteral("SELECT Min(%1), Max(%1) FROM %2").arg(query.key, query.table))
                .sql);
        if (span.Next())
            values << span.Text(0).toLongLong() << span.Text(1).toLongLong();
    }
    QString sql = query.sql;
    for (const qint64 value : values) {
        const auto at = sql.indexOf(QLatin1Char('?'));
        if (at < 0)
            break;
        sql.replace(at, 1, QString::number(value));
    }
    return sql;
}

// The rows of the dealers' list.
constexpr bench::SizeOption kDealers{"--dealers", &tools::GenOptions::dealers};

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_viewby", {bench::kNotes, kDealers}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            bench::BareDb bare(fixture.DatabasePath());
            CDaoDatabase& db = *theApp().File().GetDatabase();
            const qint32 trashId = services::TrashCanId(theApp().File(), db);
            const qint32 wantId = services::WantListId(theApp().File(), db);

            CCollectDoc doc;
            doc.OnNewDocument();
            COtherListView list(theApp().Context());
            doc.AddView(&list);
            list.OnInitialUpdate();
            list.resize(1000, 600);
            list.show();
            COtherFolderTree tree(theApp().Context());
            tree.FillTree(1, true);
            tree.resize(300, 600);
            tree.show();
            QTreeWidget plainTree;
            plainTree.setHeaderHidden(true);
            plainTree.setFont(tree.font());
            plainTree.resize(tree.size());
            plainTree.show();
            QApplication::processEvents();

            std::printf("%d notes, %d dealers\n%-44s %13s %13s %9s\n", o.notes, o.dealers, "what", "program",
                        "bare", "ratio");
            for (int branch = COtherFolderTree::kSets; branch < COtherFolderTree::kBranchCount; ++branch) {
                const auto which = static_cast<COtherFolderTree::Branch>(branch);
                const viewby::BranchQuery query = viewby::BranchStatement(branch);
                if (query.sql.isEmpty())
                    continue;
                const auto root = tree.GetBranchItem(which);
                const bool reference = query.entries;
                // A click on the branch's closed node: it is read as it opens.
                double stall = 0;
                bool boxUp = false;
                const auto expand = [&] {
                    tree.Collapse(root);
                    bench::ProgressWatch watch;
                    double ms = 0;
                    stall = bench::LongestStall([&] {
                        const auto t0 = Clock::now();
                        tree.Expand(root);
                        tree.viewport()->grab();
                        ms = Millis(Clock::now() - t0);
                    });
                    boxUp = watch.Seen();
                    return ms;
                };
                // The bare side: the branch's rows as items of a plain tree,
                // the days of a month branch as their months.
                const auto bareExpand = [&] {
                    if (reference) {
                        // The keys and names read, and ordered as the branch orders them.
                        const auto t0 = Clock::now();
                        QList<qint32> ids;
                        QStringList names;
                        if (bare.EachJet(query.sql, [&](sqlite3_stmt* st) {
                                ids.append(sqlite3_column_int(st, 0));
                                names.append(bench::BareDb::Text(st, 1));
                            }) < 0)
                            return -1.0;
                        QList<qint32> order(names.size());
                        std::iota(order.begin(), order.end(), 0);
                        std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
                            return QString::localeAwareCompare(names[a], names[b]) < 0;
                        });
                        return Millis(Clock::now() - t0);
                    }
                    plainTree.clear();
                    const auto t0 = Clock::now();
                    const QString sql = WholeSpan(bare, query, trashId, wantId);
                    auto* top = new QTreeWidgetItem(&plainTree, {tree.GetItemText(root)});
                    QSet<QString> months;
                    if (bare.EachJet(sql, [&](sqlite3_stmt* st) {
                            if (!query.months) {
                                new QTreeWidgetItem(top, {bench::BareDb::Text(st, 0)});
                                return;
                            }
                            const QString month = viewby::MonthText(sqlite3_column_double(st, 0));
                            if (!months.contains(month)) {
                                months.insert(month);
                                new QTreeWidgetItem(top, {month});
                            }
                        }) < 0)
                        return -1.0;
                    top->sortChildren(0, Qt::AscendingOrder);
                    top->setExpanded(true);
                    plainTree.viewport()->grab();
                    return Millis(Clock::now() - t0);
                };
                // Once each to warm the file's pages, then measured.
                expand();
                bareExpand();
                tree.Collapse(root);
                const double baseMb = double(bench::ProcessStatusKb("VmRSS")) / 1024.0;
                bench::ResetPeakResident();
                const double ms = expand();
                const double peakMb = double(bench::ProcessStatusKb("VmHWM")) / 1024.0;
                const double bareMs = bareExpand();
                // The item's own count: a walk by siblings costs a search each.
                const int children = COtherFolderTree::ItemOf(root)->childCount();
                const QString what =
                    QStringLiteral("expand %1 (%2 items)").arg(tree.GetItemText(root)).arg(children);
                PrintRow(what, ms, bareMs, 20);
                bench::PrintStall(what, stall, boxUp);
                if (reference)
                    std::printf("%-44s %10.0f MB resident at its peak (%.0f MB before)\n", qPrintable(what),
                                peakMb, baseMb);
                if (reference) {
                    // A click on the branch: its list shows, and its rows
                    // that are still read come as the window turns.
                    CCoinCollObject* node = tree.GetItemData(root);
                    double firstMs = 0;
                    double allMs = 0;
                    const auto show = [&] {
                        doc.SetViewByObject(nullptr);
                        list.ClearList();
                        bench::ProgressWatch watch;
                        const double listStall = bench::LongestStall([&] {
                            const auto t0 = Clock::now();
                            doc.ShowViewByObject(node);
                            list.viewport()->grab();
                            firstMs = Millis(Clock::now() - t0);
                            while (!list.HasAllRows())
                                QApplication::processEvents(QEventLoop::AllEvents, 20);
                            allMs = Millis(Clock::now() - t0);
                        });
                        boxUp = watch.Seen();
                        return listStall;
                    };
                    show();
                    const double listBase = double(bench::ProcessStatusKb("VmRSS")) / 1024.0;
                    bench::ResetPeakResident();
                    const double listStall = show();
                    const double listPeak = double(bench::ProcessStatusKb("VmHWM")) / 1024.0;
                    const QString listed = QStringLiteral("list %1 (%2 rows)")
                                               .arg(tree.GetItemText(root))
                                               .arg(list.GetItemCount());
                    PrintRow(listed + QStringLiteral(": first rows"), firstMs, bareMs, 20);
                    PrintRow(listed + QStringLiteral(": every row"), allMs, bareMs, 20);
                    bench::PrintStall(listed, listStall, boxUp);
                    std::printf("%-44s %10.0f MB resident at its peak (%.0f MB before)\n", qPrintable(listed),
                                listPeak, listBase);
                    doc.SetViewByObject(nullptr);
                    list.ClearList();
                }
                tree.Collapse(root);
            }

            // The status most notes carry.
            CDaoRecordset top(&db);
            top.Open(dbOpenSnapshot,
                     QStringLiteral(
                         "SELECT TOP 1 [Status], COUNT(*) AS N FROM [My Collection] WHERE [CollectionId] <> "
                         "%1 AND [Status] IS NOT NULL GROUP BY [Status] ORDER BY COUNT(*) DESC")
                         .arg(trashId),
                     dbReadOnly);
            const QString status = top.IsEOF() ? QString() : services::VarText(top.GetFieldValue(0));
            top.Close();
            if (!status.isEmpty()) {
                CViewStatus node(status);
                doc.ShowViewByObject(&node);
                list.viewport()->grab();
                doc.SetViewByObject(nullptr);
                list.ClearList();
                const auto t0 = Clock::now();
                doc.ShowViewByObject(&node);
                list.viewport()->grab();
                const double ms = Millis(Clock::now() - t0);
                const QString sql = list.GetQuery().ToSql();
                // The list binds its folder's values; so does the bare side.
                bare.SetValues(list.GetQuery().GetValues());
                const int first = CDaoRecordset::kFirstKeys;
                const QString rowsSql = jet::translate(sql).sql + QStringLiteral(" LIMIT %1").arg(first);
                const auto bareFirst = [&] {
                    const double keys = bare.Keyset(sql, nullptr, nullptr, first);
                    const double rows = bare.Each(rowsSql, [](sqlite3_stmt* st) {
                        for (int c = 0; c < sqlite3_column_count(st); ++c)
                            bench::BareDb::Text(st, c);
                    });
                    return keys < 0 || rows < 0 ? -1.0 : keys + rows;
                };
                // The folder's notes: the list knows only its first rows yet.
                int notes = 0;
                bare.Keyset(sql, &notes);
                bareFirst();
                PrintRow(QStringLiteral("list status \"%1\" (%2 notes): first rows / bare first %3")
                             .arg(status)
                             .arg(notes)
                             .arg(first),
                         ms, bareFirst(), 50);
                bare.SetValues({});
                doc.SetViewByObject(nullptr);
                list.ClearList();
            }
            theApp().File().CloseDatabase(false);
            return 0;
        });
}
