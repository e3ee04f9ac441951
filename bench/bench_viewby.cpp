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
#include "collection/lists/otherlistview.h"
#include "collection/model/viewbynodes.h"
#include "collection/trees/otherfoldertree.h"
#include "collection/trees/viewbyfillers.h"
#include "data/collectapp.h"
#include "data/services_db.h"
#include "platform/dao/dao.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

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

double KeysetOpen(const QString& sql)
{
    const auto t0 = Clock::now();
    CDaoRecordset rs(theApp().GetDatabase());
    rs.Open(dbOpenDynaset, sql);
    const qint32 count = rs.GetRecordCount();
    rs.Close();
    const double ms = Millis(Clock::now() - t0);
    return count >= 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tools::GenOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--notes") {
            o.notes = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_viewby [--notes N]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath(QStringLiteral("Documents")).toUtf8());
    const QString path = theApp().GetDatabasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!tools::GenerateCollectionFile(path, o, &error)) {
        std::fprintf(stderr, "cannot generate the file: %s\n", qPrintable(error));
        return 1;
    }
    try {
        if (!theApp().OpenDatabase(true)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return 1;
        }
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
            PrintRow(QStringLiteral("list status \"%1\" (%2 notes)").arg(status).arg(list.GetItemCount()), ms,
                     KeysetOpen(list.GetQuery().ToSql()));
            doc.SetViewByObject(nullptr);
            list.ClearList();
        }
    } catch (CDaoException* e) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : QString()));
        e->Delete();
        return 1;
    }
    theApp().CloseDatabase(false);
    return 0;
}
