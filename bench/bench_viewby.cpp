// bench_viewby [--notes N]
//
// The View By page on a generated collection file (100,000 notes by
// default):
//   - each branch's expansion (the tree's read, its items and sort) against
//     the bare read of the branch's statement;
//   - listing the status folder with the most notes in the View By list
//     against the bare keyset open of the same statement.
// Figures only; nothing is asserted.
#include "app/collectdoc.h"
#include "bench/support/benchfixture.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "collection/trees/viewbyfillers.h"
#include "data/collectapp.h"
#include "data/services_db.h"
#include "platform/dao/dao.h"

#include <QApplication>
#include <cstdio>

namespace {

using bench::Clock;
using bench::KeysetOpen;
using bench::Millis;

void PrintRow(const QString& what, double ms, double bare)
{
    std::printf("%-44s %10.2f ms %10.2f ms %8.2fx\n", qPrintable(what), ms, bare, bare > 0 ? ms / bare : 0.0);
}

// The branch's statement read row by row, nothing else.
double BareRead(const QString& sql)
{
    const auto t0 = Clock::now();
    CDaoRecordset rs(theApp().GetDatabase());
    rs.Open(dbOpenSnapshot, sql, dbReadOnly | dbForwardOnly);
    qint64 chars = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        chars += services::VarText(rs.GetFieldValue(0)).size();
    rs.Close();
    const double ms = Millis(Clock::now() - t0);
    return chars >= 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_viewby", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            CDaoDatabase& db = *theApp().GetDatabase();
            const qint32 trashId = services::TrashCanId(theApp(), db);
            const qint32 wantId = services::WantListId(theApp(), db);

            CCollectDoc doc;
            doc.OnNewDocument();
            COtherListView list;
            doc.AddView(&list);
            list.OnInitialUpdate();
            COtherFolderTree tree;
            tree.FillTree(1, true);

            std::printf("%d notes\n%-44s %13s %13s %9s\n", o.notes, "what", "program", "bare", "ratio");
            for (int branch = COtherFolderTree::kSets; branch < COtherFolderTree::kBranchCount; ++branch) {
                const auto which = static_cast<COtherFolderTree::Branch>(branch);
                const QString sql = viewby::BranchStatement(branch, trashId, wantId);
                if (sql.isEmpty())
                    continue;
                // Once to warm the file's pages, then measured.
                tree.ReadBranch(which);
                const auto t0 = Clock::now();
                tree.ReadBranch(which);
                const double ms = Millis(Clock::now() - t0);
                int children = 0;
                for (auto h = tree.GetChildItem(tree.GetBranchItem(which)); h; h = tree.GetNextSiblingItem(h))
                    ++children;
                PrintRow(QStringLiteral("expand %1 (%2 items)")
                             .arg(tree.GetItemText(tree.GetBranchItem(which)))
                             .arg(children),
                         ms, BareRead(sql));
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
                const auto t0 = Clock::now();
                doc.ShowViewByObject(&node);
                const double ms = Millis(Clock::now() - t0);
                PrintRow(QStringLiteral("list status \"%1\" (%2 notes)").arg(status).arg(list.GetItemCount()),
                         ms, KeysetOpen(list.GetQuery().ToSql()));
                doc.SetViewByObject(nullptr);
                list.ClearList();
            }
            theApp().CloseDatabase(false);
            return 0;
        });
}
