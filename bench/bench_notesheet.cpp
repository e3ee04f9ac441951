// bench_notesheet [--notes N]
//
// The note sheet in the main window over a generated collection file
// (100,000 notes by default), the notes list showing "My Collection":
//   - Add Note(s) to the first painted sheet, its catalogue tree filled and
//     the varieties of the type it preselects (the type with the most
//     varieties) listed, against the bare SELECTs of the countries, of the
//     preselected type's country branch and of those varieties put into a
//     plain QTreeWidget and QTableView (target <= 2x);
//   - OK of a one-note add until the notes list shows the new note selected
//     and painted, against a bare INSERT of one note plus the bare keyset
//     of the list's statement read to its end (target <= 2x + 50 ms).
// The bare sides are plain SQLite through its C API on a connection of
// their own.
// Each figure is the median of five runs. Figures only.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/mainframe_notesheet.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "catalog/valuesmgr.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "notes/coin1page.h"
#include "notes/coinformsheet.h"
#include "notes/notesheetopener.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "tools/collectiongen.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Clock;
using bench::Millis;

constexpr int kRuns = 5;

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintRow(const char* what, double ms, double bare, double slack)
{
    const double target = 2 * bare + slack;
    std::printf("%-50s %10.1f ms %10.1f ms %8.2fx  (target %.1f ms: %s)\n", what, ms, bare,
                bare > 0 ? ms / bare : 0.0, target, ms <= target ? "met" : "missed");
}

// The bare side of the first paint, as the sheet builds it: the countries
// as the tree's first level (each shown with children to come), the branch
// of the preselected type's country filled and the type selected, the
// type's varieties into a table, both painted once.
double BareSheet(const bench::BareDb& bare, qint32 typeId)
{
    const auto t0 = Clock::now();
    QWidget window;
    auto* splitter = new QSplitter(&window);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    auto* table = new QTableView(splitter);
    auto* model = new QStandardItemModel(table);
    table->setModel(model);

    QString typeCountry;
    bare.Each(QStringLiteral("SELECT [Country] FROM [Types] WHERE [TypeID] = %1").arg(typeId),
              [&](sqlite3_stmt* st) { typeCountry = bench::BareDb::Text(st, 0); });
    QTreeWidgetItem* country = nullptr;
    bare.Each(QStringLiteral("SELECT DISTINCT [Country] FROM [Types] ORDER BY [Country]"),
              [&](sqlite3_stmt* st) {
                  auto* item = new QTreeWidgetItem(tree, {bench::BareDb::Text(st, 0)});
                  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                  if (item->text(0) == typeCountry)
                      country = item;
              });
    QTreeWidgetItem* denomination = nullptr;
    QTreeWidgetItem* type = nullptr;
    if (country) {
        bare.Each(
            QStringLiteral("SELECT [Denomination], [Description], [TypeID] FROM [Types] WHERE [Country] = "
                           "(SELECT [Country] FROM [Types] WHERE [TypeID] = %1) ORDER BY [DenomWeight], "
                           "[Denomination], [TypeWeight]")
                .arg(typeId),
            [&](sqlite3_stmt* st) {
                const QString d = bench::BareDb::Text(st, 0);
                if (!denomination || denomination->text(0) != d)
                    denomination = new QTreeWidgetItem(country, {d});
                auto* item = new QTreeWidgetItem(denomination, {bench::BareDb::Text(st, 1)});
                if (sqlite3_column_int(st, 2) == typeId)
                    type = item;
            });
        country->setExpanded(true);
    }
    if (type) {
        tree->setCurrentItem(type);
        tree->scrollToItem(type);
    }
    bare.Each(
        QStringLiteral("SELECT * FROM [Varieties] WHERE [TypeID] = %1 ORDER BY CAST([FRNum] AS INTEGER)")
            .arg(typeId),
        [&](sqlite3_stmt* st) {
            const int columns = sqlite3_column_count(st);
            if (model->columnCount() < columns)
                model->setColumnCount(columns);
            QList<QStandardItem*> row;
            for (int i = 0; i < columns; ++i)
                row.append(new QStandardItem(bench::BareDb::Text(st, i)));
            model->appendRow(row);
        });
    window.resize(960, 620);
    splitter->resize(window.size());
    window.show();
    const QPixmap painted = window.grab();
    const double ms = Millis(Clock::now() - t0);
    return painted.isNull() || !type ? -1 : ms;
}

// The two measures on the opened file at path.
int Run(const QString& path, const tools::GenOptions& o)
{
    theApp().File().LoadIDSeeds();
    CCollectionMgr* pMgr = CCollectionMgr::CreateFor(theApp().Context());
    if (!pMgr || !pMgr->LoadCatalog()) {
        std::fprintf(stderr, "cannot load the catalogue\n");
        return 1;
    }
    const std::unique_ptr<CValuesMgr> values = CValuesMgr::CreateFor(theApp().Context());
    theApp().Run().SetNoteSheet(&MainFrameNoteSheets());
    CCollectionModels::Of(theApp().Context()).SetNoteSheet(&MainFrameNoteSheets());

    bench::BareDb bare(path, bench::BareDb::Access::ReadWrite);
    if (!bare.IsOpen()) {
        std::fprintf(stderr, "cannot open %s with SQLite\n", qPrintable(path));
        return 1;
    }
    // The type the sheet preselects: the one with the most varieties.
    qint32 typeId = -1;
    int varietyCount = 0;
    bare.Each(QStringLiteral(
                  "SELECT [TypeID], COUNT(*) FROM [Varieties] GROUP BY [TypeID] ORDER BY 2 DESC LIMIT 1"),
              [&](sqlite3_stmt* st) {
                  typeId = sqlite3_column_int(st, 0);
                  varietyCount = sqlite3_column_int(st, 1);
              });
    Settings::WriteProfileInt(QString(), QString::fromLatin1(CCoin1Page::kLastTypeSetting), typeId);

    CCollectDoc doc;
    doc.OnNewDocument();
    CMainFrame frame(theApp().Context());
    if (!frame.Create(&doc)) {
        std::fprintf(stderr, "cannot create the main window\n");
        return 1;
    }
    frame.resize(1000, 760);
    frame.show();
    QApplication::processEvents();
    CCollection* pMine = nullptr;
    for (CCollection* pCollection : pMgr->GetCollections())
        if (pCollection && pCollection->GetLabel() == QLatin1String("My Collection"))
            pMine = pCollection;
    if (!pMine) {
        std::fprintf(stderr, "no collection to list\n");
        return 1;
    }
    pMgr->SetCurrentCollection(pMine);
    doc.ShowCollectionObject(pMine, false);
    QApplication::processEvents();
    CMDListView* pList = frame.GetActiveListView();
    if (!pList) {
        std::fprintf(stderr, "no notes list\n");
        return 1;
    }
    const int listedBefore = pList->GetItemCount();

    std::vector<double> open, openBare, add, addBare;
    int shownAdds = 0;
    int listedAfter = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = Clock::now();
        frame.AddNotes(QString());
        CNoteSheetOpener& opener = MainFrameNoteSheets();
        CCoinFormSheet* pSheet = opener.GetOpenSheet();
        if (!pSheet) {
            std::fprintf(stderr, "the sheet did not open\n");
            return 1;
        }
        pSheet->resize(960, 620);
        const QPixmap first = pSheet->grab();
        open.push_back(Millis(Clock::now() - t0));
        CCoin1Page* pPage = pSheet->GetGeneralPage();
        if (first.isNull() || pPage->GetSelectedTypeId() != typeId ||
            pPage->GetVarietyList()->GetItemCount() != varietyCount) {
            std::fprintf(stderr, "the sheet did not show the type's %d varieties\n", varietyCount);
            return 1;
        }
        openBare.push_back(BareSheet(bare, typeId));

        // One variety, a condition, OK.
        CYearsListCtrl* pVarieties = pPage->GetVarietyList();
        pVarieties->selectionModel()->select(pVarieties->model()->index(run % varietyCount, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        pPage->GetConditionCombo()->setCurrentText(QStringLiteral("VF"));
        t0 = Clock::now();
        pSheet->DoOK();
        pList->grab();
        add.push_back(Millis(Clock::now() - t0));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pList->SyncSelRecordSet();
        CDisplayRecord* pShown = pList->GetSelRecordSet();
        const qint32 newest = [&] {
            qint32 id = -1;
            bare.Each(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"),
                      [&](sqlite3_stmt* st) { id = sqlite3_column_int(st, 0); });
            return id;
        }();
        if (pList->GetSelectedCount() == 1 && pShown && pShown->GetID() == newest)
            ++shownAdds;

        const QString insert =
            QStringLiteral("INSERT INTO [My Collection] ([TypeID], [VarietyID], [CollectionId], "
                           "[Quantity], [Grade], [Want], [Sell]) VALUES (%1, (SELECT MIN([VarietyID]) "
                           "FROM [Varieties] WHERE [TypeID] = %1), %2, 1, 'VF', 0, 0)")
                .arg(typeId)
                .arg(pMine->GetID());
        const double insertMs = bare.Each(insert, {});
        // The list binds its folder's values; so does the bare side.
        bare.SetValues(pList->GetQuery().GetValues());
        const double keyset = bare.Keyset(pList->GetQuery().ToSql(), &listedAfter);
        bare.SetValues({});
        const bool inserted = insertMs >= 0;
        addBare.push_back(inserted && keyset >= 0 ? insertMs + keyset : -1);
        QApplication::processEvents();
    }

    std::printf("%d notes in the file, %d listed in \"My Collection\"; the preselected type has %d "
                "varieties; median of %d runs\n",
                o.notes, listedBefore, varietyCount, kRuns);
    std::printf("%-50s %13s %13s %9s\n", "measure", "program", "bare", "ratio");
    PrintRow("Add Note(s) to the painted sheet (tree, varieties)", Median(open), Median(openBare), 0);
    PrintRow("OK of one note until the list shows it", Median(add), Median(addBare), 50);
    std::printf("the new note was the one selected row after %d of %d adds; the list then held %d notes\n",
                shownAdds, kRuns, listedAfter);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_notesheet", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) { return Run(fixture.DatabasePath(), o); },
        bench::Columns::Defaults);
}
