/*
 * Sets up and runs the print of the saved-queries list, reusing bench_winsel_print for showing the
 * list, printing it and the bare side. PreparedSource adds the queries to a copy of the file
 * through bench::PreparedCopy. RunRoad shows View By > Queries and makes the name and the
 * statement the print columns. PrintShownList then does the rest, with a bare print that reads
 * MSysQueryDefs in name order.
 */
#include "bench/bench_winsel_savedq.h"

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/bench_winsel_print.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listprintpages.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "data/records/querydisplayset.h"

#include <QDir>
#include <QFileInfo>

namespace winselsavedq {

namespace {

using bench::PrintFigure;

// An unset, unparsable, zero or negative MARROWDALE_BENCH_QUERIES gives 10,000.
int QueryCount()
{
    const int n = qEnvironmentVariableIntValue("MARROWDALE_BENCH_QUERIES");
    return n > 0 ? n : 10000;
}

// The bare side: the queries' names and statements read in name order and
// drawn as the table pages hold them.
double BarePrint(const QString& file, const listprint::TableLayout& layout, const QString& path, int* pages)
{
    return winselprint::BarePrintRows(
        file, QStringLiteral("SELECT Name, SQL FROM MSysQueryDefs ORDER BY Name"), layout, path, pages);
}

} // namespace

QStringList Roads()
{
    return {QStringLiteral("print-queries")};
}

QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    // Only print-queries gets a prepared file. Ids continue from the largest existing Id, so a
    // largest Id of 40 gives the queries 41 onward. The six-digit padding keeps name order equal
    // to i, and the doubled quotes leave 'VF' quoted in each stored statement.
    if (!Roads().contains(road))
        return file;
    // Names with letters outside ASCII, statements as long as a user's.
    return bench::PreparedCopy(
        file, folder, QStringLiteral("-queries-%1.mdb").arg(QueryCount()),
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO MSysQueryDefs (Name, SQL, Id) SELECT printf('Abfrage %06d \u00fcber "
                        "<Scheine>', i), printf('SELECT * FROM [My Collection] WHERE [Quantity] > %d AND "
                        "[Grade] = ''VF''', i), (SELECT COALESCE(MAX(Id), 0) FROM MSysQueryDefs) + i FROM n")
             .arg(QueryCount())},
        QStringLiteral("%1 saved queries added").arg(QueryCount()));
}

int RunRoad(const QString& road)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    // The list is shown through this node, which stays alive until the print is done.
    CQuery allQueries;
    COtherListView* list = winselprint::ShowViewByList(*frame, allQueries, "Queries");
    // A list that shows but is not the queries list fails the road too.
    if (!list || !list->IsQueriesList()) {
        std::fprintf(stderr, "the saved-queries list does not show\n");
        shell.ExitInstance();
        return 1;
    }
    const int rows = list->GetItemCount();
    PrintFigure("rows", rows);
    PrintFigure("half", rows);
    CHeaderMgr* mgr = CCollectionModels::Of(theApp().Context()).Columns();
    CColumnArray columns;
    QList<const CColumnInfo*> printed;
    for (const int code : {int(CQueryDisplaySet::kCodeName), int(CQueryDisplaySet::kCodeSql)}) {
        // The name column comes from the contact columns and the statement column from the master
        // columns. The statement gets 528 against the name's 192.
        CColumnInfo* column =
            code == CQueryDisplaySet::kCodeName ? mgr->FindContactColumn(code) : mgr->FindMasterColumn(code);
        if (column) {
            column->SetWidth(code == CQueryDisplaySet::kCodeName ? 192 : 528);
            columns.append(column);
            printed.append(column);
        }
    }
    mgr->SetPrintColumns(COtherListView::PrintFieldKindOf(COtherListView::kModeQueries), columns);

    // The print counts as shown only when the list holds at least the added queries. With 10,000
    // added, 10,003 rows pass and 9,999 do not.
    return winselprint::PrintShownList(shell, *frame, *list, QStringLiteral("Queries"), printed, BarePrint,
                                       rows >= QueryCount());
}

} // namespace winselsavedq
