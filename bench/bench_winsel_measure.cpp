/*
 * Runs the measure roads of bench_winsel in a child process. The main window is started, "My
 * Collection" is listed with its scattered half selected, and one command is pressed while a stall
 * meter, the clock and the peak resident size watch it. A ModalAnswerer answers the dialogs, and a
 * scoped opener records and counts the addresses meant for the browser instead of opening them.
 * Each road then runs its bare counterpart on SQLite (searches, whole rows, an HTML table, or a
 * change on a copy of source) and prints its timings with a done count and an expected count. ok
 * is 1 only when the two match and the answerer's messages stay within what the road allows.
 */
#include "bench/bench_winsel_measure.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/navigationbar.h"
#include "app/shell.h"
#include "bench/bench_winsel_folders.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/rununtil.h"
#include "bench/support/scatteredhalf.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "catalog/valuefoldertree.h"
#include "collection/lists/exporthtmldlg.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/folderdocument.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/displayrecord.h"
#include "data/session/document.h"
#include "display/weblinks.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace winselmeasure {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

// The road names, which Roads lists and which RunRoad and PreparedSource compare against.
const QString kEbayCurrent = QStringLiteral("ebay-current");
const QString kEbayCompleted = QStringLiteral("ebay-completed");
const QString kEbayBoth = QStringLiteral("ebay-both");
const QString kMarketplace = QStringLiteral("marketplace");
const QString kQuickAdd = QStringLiteral("quick-add");
const QString kExportHtml = QStringLiteral("export-html");
const QString kDeleteDealers = QStringLiteral("delete-dealers");

// The columns an export takes when the dialog ticks none.
constexpr int kExportedColumns = 10;

// These are the four roads whose command hands addresses to the browser; RunRoad takes its search
// branch for them.
bool IsSearch(const QString& road)
{
    return road == kEbayCurrent || road == kEbayCompleted || road == kEbayBoth || road == kMarketplace;
}

// Counts every row of the notes' table in the file at path; the quick add compares this count
// before and after the press.
qint64 NotesIn(const QString& path)
{
    return bench::Scalar(path, QStringLiteral("SELECT Count(*) FROM ") + bench::QuotedNotes());
}

// The catalogue numbers a search of several notes lists: "1,2,3" counts 3.
qint64 NumbersIn(const QUrl& url)
{
    // The whole address is decoded first, so the list after the last '(' is read as plain text.
    const QString text = QUrl::fromPercentEncoding(url.toEncoded());
    const qsizetype open = text.lastIndexOf(u'(');
    // For an address ending "(1,2,3)", the part from '(' has two commas, so it counts 3. An
    // address with no '(' counts 1 when it is non-empty and 0 when it is empty.
    return open < 0 ? (text.isEmpty() ? 0 : 1) : text.mid(open).count(u',') + 1;
}

// The bare side of the searches: the chosen notes' search fields read, a
// thousand ids a statement, and the addresses made of them (one search of
// every number, or one address per Friedberg number). Milliseconds; the
// numbers taken in *numbers.
double BareSearch(const QString& path, const std::vector<qint64>& keys, bool perNumber, qint64* numbers)
{
    // The database is opened outside the timed part, so only reading and building the addresses
    // are counted.
    const bench::BareDb db(path);
    *numbers = 0;
    QList<QUrl> urls;
    QString query;
    const double ms = bench::Time([&] {
        // Keys go in slices of 1,000: 2,500 keys run three statements, of 1,000, 1,000 and 500
        // ids.
        for (size_t from = 0; from < keys.size(); from += 1000) {
            QStringList ids;
            for (size_t i = from; i < std::min(keys.size(), from + 1000); ++i)
                ids << QString::number(keys[i]);
            db.Each(QStringLiteral("SELECT t.Keywords, v.FRNum, v.PickNum, v.CatNum, v.Series FROM %1 n JOIN "
                                   "Types t ON t.TypeID = n.TypeID LEFT JOIN Varieties v ON v.VarietyID = "
                                   "n.VarietyID WHERE n.ID IN (%2)")
                        .arg(bench::QuotedNotes(), ids.join(u',')),
                    [&](sqlite3_stmt* st) {
                        const QString fr = bench::BareDb::Text(st, 1);
                        // The number named is FRNum when it is set, else PickNum when it is set,
                        // else CatNum.
                        const QString number = !fr.isEmpty() ? fr
                                               : !bench::BareDb::Text(st, 2).isEmpty()
                                                   ? bench::BareDb::Text(st, 2)
                                                   : bench::BareDb::Text(st, 3);
                        // Per number, only rows with an FRNum make an address and are counted; the
                        // other rows are read and passed over.
                        if (perNumber) {
                            if (!fr.isEmpty()) {
                                urls << QUrl(QStringLiteral("https://example.invalid/search?q=") + number);
                                ++*numbers;
                            }
                            return;
                        }
                        // The first row's keywords open the single query and each later number
                        // follows a comma. Two rows numbered A and B give the keywords, then
                        // "%2B(A,B", and the ')' is added after the last slice. Every row read is
                        // counted, even one whose number is empty.
                        if (query.isEmpty())
                            query = bench::BareDb::Text(st, 0) + QStringLiteral(" %2B(");
                        else
                            query += u',';
                        query += number;
                        ++*numbers;
                    });
        }
        // The one address holding all the numbers is made only after every slice has been read.
        if (!perNumber)
            urls << QUrl(QStringLiteral("https://example.invalid/search?q=") + query + u')');
    });
    return ms;
}

// The chosen notes' whole rows as the list reads them (its select list,
// its joins), a thousand ids a statement: what the searches read beside the
// window beyond their fields. Milliseconds, -1 on an error.
double BareWholeRows(const QString& path, const NotesQuery& query, const std::vector<qint64>& keys)
{
    bench::BareDb bare(path);
    // The query's values go to the bare connection before any statement runs.
    bare.SetValues(query.GetValues());
    return bench::Time([&] {
        for (size_t from = 0; from < keys.size(); from += 1000) {
            QStringList ids;
            for (size_t i = from; i < std::min(keys.size(), from + 1000); ++i)
                ids << QString::number(keys[i]);
            // Each slice runs the list's own query, narrowed to those ids by one more condition; a
            // copy of the query is narrowed, so the original stays as it was.
            NotesQuery chunk = query;
            chunk.AddCondition(QStringLiteral("[My Collection].[ID] In (") + ids.join(u',') + u')');
            bare.RunJet(chunk.ToSql());
        }
    });
}

// The HTML cells of a row, escaped, as the export's cells are.
void AppendCell(QByteArray& out, const char* text)
{
    // The cells use the same markup as the program's export, so the two pages' sizes can be
    // compared.
    out += "<td bgcolor=\"#E3F0FF\"><font face=\"Arial\" size=\"2\" color=\"#000000\">";
    // A NULL column is written as an empty cell.
    out += QString::fromUtf8(text ? text : "").toHtmlEscaped().toUtf8();
    out += "</font></td>\n";
}

// The bare export: the list's rows in its order, columns cells of each,
// written to html as they are read. Milliseconds, -1 on an error.
double BareHtml(const bench::BareDb& bare, const QString& rowsJetSql, int columns, const QString& html,
                qint64* rows)
{
    *rows = 0;
    return bench::Time([&] {
        QFile file(html);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QByteArray out = "<html><body><table>\n";
        bare.EachJet(rowsJetSql, [&](sqlite3_stmt* st) {
            out += "<tr height=\"50\" bgcolor=\"#FFFFFF\">";
            // Only the first columns cells of a row are written, fewer when the statement has
            // fewer columns: columns 10 on a 40-column row writes 10 cells.
            const int n = std::min(columns, sqlite3_column_count(st));
            for (int c = 0; c < n; ++c)
                AppendCell(out, reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out += "</tr>\n";
            ++*rows;
            // The page is held in memory and written out whenever the buffer passes 1 MiB, which
            // bounds the bare side's memory on a long list.
            if (out.size() > (1 << 20)) {
                file.write(out);
                out.clear();
            }
        });
        // The closing tags are written together with the last rows not yet written.
        out += "</table></body></html>\n";
        file.write(out);
    });
}

// The rows of an exported page: its row starts.
qint64 RowsInPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 rows = 0;
    QByteArray tail;
    // The page is read 1 MiB at a time, so a large export need not fit in memory.
    while (!file.atEnd()) {
        const QByteArray chunk = tail + file.read(1 << 20);
        rows += chunk.count("<tr height=");
        // A row start across two chunks is counted in the next.
        const qsizetype keep = std::min<qsizetype>(chunk.size(), 10);
        tail = chunk.right(keep);
        rows -= tail.count("<tr height=");
    }
    return rows + tail.count("<tr height=");
}

// The resident size and the heap malloc holds free, at a step of the road.
// The free heap counts pages a trim gave back as well: what it kept is the
// resident size a trim takes away.
void PrintHeap(const char* step)
{
    // fordblks is the free space malloc holds. VmRSS is read from the process status in kB and
    // printed in MB.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  %s: resident %.1f MB, free in malloc's heap %.1f MB\n", step,
                double(bench::ProcessStatusKb("VmRSS")) / 1024, double(heap.fordblks) / (1 << 20));
    // MARROWDALE_BENCH_TRIM_AT=STEP: the freed heap given back there (a trial).
    if (qEnvironmentVariable("MARROWDALE_BENCH_TRIM_AT") == QLatin1String(step)) {
        // The trim runs only at the step the variable names, and the resident size after it is
        // printed at once.
        malloc_trim(0);
        std::printf("  trimmed: resident %.1f MB\n", double(bench::ProcessStatusKb("VmRSS")) / 1024);
    }
}

} // namespace

QStringList Roads()
{
    // The seven roads, in the order they are listed.
    return {kEbayCurrent, kEbayCompleted, kEbayBoth, kMarketplace, kQuickAdd, kExportHtml, kDeleteDealers};
}

// Only delete-dealers needs another file: it borrows the one winselfolders prepares for
// attach-dealers, so both roads list the same dealers.
QString PreparedSource(const QString& road, const QString& file, const QString& folder)
{
    // The dealers' file of the View By roads: as many dealers as notes.
    return road == kDeleteDealers
               ? winselfolders::PreparedSource(QStringLiteral("attach-dealers"), file, folder)
               : file;
}

int RunRoad(const QString& road, const QString& source)
{
    // Each failure after the window has a list exits the shell before returning 1.
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    if (!window.list)
        return 1;
    CMainFrame* frame = window.frame;
    CMDListView* list = window.list;
    PrintHeap("started");
    // The heap is printed before and after the scattered half is selected, so its memory can be
    // seen apart from the window's start.
    const bench::ScatteredHalf shown = bench::ShowScatteredHalfOfMyCollection(window);
    PrintHeap("half");
    if (shown.rows < 0) {
        shell.ExitInstance();
        return 1;
    }
    // The selection's keys are kept before any command can change it; the searches' bare side
    // reads these notes.
    const std::vector<qint64> keys = list->KeepSelection().keys;
    PrintFigure("rows", shown.rows);
    PrintFigure("half", shown.half);
    // This is the file the window has open. The program's counts are read from it, while the bare
    // sides read source or a copy of it.
    const QString path = theApp().File().GetDatabase()->GetName();

    // The addresses the program hands to the browser, recorded instead.
    // Only the first two are kept (the checks read no more): a record of
    // every one of 300,000 addresses would weigh on the window's peak.
    QList<QUrl> opened;
    // Every address is counted, and the time of the first is stamped, even past the two that are
    // kept.
    qsizetype openedCount = 0;
    Clock::time_point firstOpened;
    const weblinks::ScopedUrlOpener recorder([&](const QUrl& url) {
        if (openedCount++ == 0)
            firstOpened = Clock::now();
        if (opened.size() < 2)
            opened << url;
        return true;
    });

    bench::StallMeter meter;
    Clock::time_point start;
    // begin starts the figures in this order: the heap printed, the peak reset, the stall meter
    // started, the clock stamped. Printing first keeps the print's own cost before the start.
    const auto begin = [&] {
        PrintHeap("pressed");
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    // Delete's question is the road's own; no other is expected.
    bench::ModalAnswerer answerer(road == kDeleteDealers ? bench::Questions::YesUnnoted
                                                         : bench::Questions::Refused);
    // The export's page goes into the home folder, where RowsInPage reads it back after the
    // export.
    const QString html = QDir::home().filePath(QStringLiteral("export.html"));
    int exported = 0;
    bool picturesFirst = false;
    answerer.On<CExportHTMLDlg>([&](CExportHTMLDlg* dialog) {
        dialog->GetPathEdit()->setText(html);
        QListWidget* fields = dialog->GetFieldList();
        for (int i = 0; i < fields->count(); ++i)
            exported += fields->item(i)->checkState() == Qt::Checked ? 1 : 0;
        // Fields are ticked only when the count above found none: a list of 25 fields with none
        // ticked gets the first 10, and a list of 6 gets all 6.
        for (int i = 0; exported == 0 && i < fields->count() && i < kExportedColumns; ++i)
            fields->item(i)->setCheckState(Qt::Checked);
        // The fields are counted again, so exported is the number of ticked fields the export
        // uses; the bare page writes that many cells per row.
        exported = 0;
        for (int i = 0; i < fields->count(); ++i)
            exported += fields->item(i)->checkState() == Qt::Checked ? 1 : 0;
        // MARROWDALE_BENCH_HTML_PICTURES=0: the pictures' column left out.
        if (qEnvironmentVariable("MARROWDALE_BENCH_HTML_PICTURES") == QLatin1String("0"))
            dialog->GetShowFirst()->setChecked(false);
        // Read after the variable may have unticked it, for the summary line.
        picturesFirst = dialog->GetShowFirst()->isChecked();
        // begin runs inside the answer, just before OK, so the time spent in the dialog is not
        // measured.
        begin();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });

    double whole = -1;
    double stall = -1;
    double bareMs = -1;
    qint64 did = -1;
    qint64 expected = -1;
    if (IsSearch(road)) {
        // Each search road maps to its menu command; marketplace is the one left.
        const int command = road == kEbayCurrent     ? cmd::ID_EBAY_CURRENT
                            : road == kEbayCompleted ? cmd::ID_EBAY_COMPLETED
                            : road == kEbayBoth      ? cmd::ID_EBAY_BOTH
                                                     : cmd::ID_MARKETPLACE;
        const bool perNumber = road == kMarketplace;
        qint64 numbers = 0;
        // What the searches should name, read before the command.
        bareMs = BareSearch(source, keys, perNumber, &numbers);
        // The bare side's freed heap given back: the peak is the window's.
        malloc_trim(0);
        // Per number, the wait is for as many addresses as the bare side made. Otherwise it is for
        // one: for ebay-both, the current search's.
        const qsizetype urls = perNumber ? qsizetype(numbers) : 1;
        begin();
        if (!bench::TriggerCommand(frame, command)) {
            shell.ExitInstance();
            return 1;
        }
        // The wait ends when enough addresses are recorded and the progress window is gone.
        bench::RunUntil([&] { return openedCount >= urls && !bench::ProgressShown(); }, 3600000);
        const auto done = Clock::now();
        whole = Millis(done - start);
        stall = meter.Stop();
        // The figure is -1 when no address came.
        PrintFigure("first_opened_ms", openedCount == 0 ? -1 : Millis(firstOpened - start));
        if (road == kEbayBoth) {
            // The completed search after the program's pause: checked, not timed.
            bench::RunUntil([&] { return openedCount >= 2; }, 15000);
            PrintFigure("completed_opened", openedCount >= 2 ? 1 : 0);
        }
        PrintFigure("urls", double(openedCount));
        expected = numbers;
        // Per number, done is the count of addresses. Otherwise it is the count of numbers in the
        // first address, 3 for one ending "(a,b,c)", set against the bare side's count.
        did = perNumber ? qint64(openedCount) : (opened.isEmpty() ? 0 : NumbersIn(opened.first()));
        // ebay-both counts as done only when exactly two addresses came and the second lists as
        // many numbers as the first.
        if (road == kEbayBoth && (openedCount != 2 || NumbersIn(opened.value(1)) != did))
            did = -1;
        if (!opened.isEmpty())
            std::printf("  first address: %s...\n", qPrintable(opened.first().toString().left(160)));
        // The whole rows are read bare here, after the figures are taken, so they add nothing to
        // the window's timing.
        std::printf("  %lld addresses recorded, the first %.1f ms after the press; the selected notes' whole "
                    "rows read as the list reads them, bare: %.1f ms\n",
                    qint64(openedCount), openedCount == 0 ? -1.0 : Millis(firstOpened - start),
                    BareWholeRows(source, list->GetQuery(), keys));
    } else if (road == kQuickAdd) {
        // Switches to the Database page before the value tree is searched.
        frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
        // The country with the most varieties, under the current value table.
        const qint64 type = bench::Scalar(
            source,
            QStringLiteral("SELECT Min(t.TypeID) FROM Types t JOIN Varieties v ON v.TypeID = t.TypeID "
                           "GROUP BY t.Country ORDER BY Count(*) DESC LIMIT 1"));
        CValueFolderTree* tree = frame->GetValueTree();
        // The country's lowest type id is looked up in the value tree; with no tree or no type
        // there is no item.
        ITreeControl::Handle item = tree && type > 0 ? tree->FindTableTypeItem(qint32(type)) : 0;
        // The loop climbs while the item's parent still has a parent, so it ends on an item at the
        // second level, whatever depth it was found at.
        while (item && tree->GetParentItem(item) && tree->GetParentItem(tree->GetParentItem(item)))
            item = tree->GetParentItem(item);
        if (!item) {
            std::fprintf(stderr, "no country of the value table shows\n");
            shell.ExitInstance();
            return 1;
        }
        std::printf("  listing %s\n", qPrintable(tree->GetItemText(item)));
        frame->SelectValueTreeItem(tree->GetItemData(item));
        CMDListView* values = frame->GetActiveListView();
        // Waits until the value list has all its rows; a missing list ends the wait only at the
        // time limit.
        bench::RunUntil([&] { return values && values->HasAllRows(); }, 3600000);
        if (!values || values->GetItemCount() == 0) {
            std::fprintf(stderr, "the value list has no rows\n");
            shell.ExitInstance();
            return 1;
        }
        bench::SelectScatteredHalfAsKept(*values);
        // The predicate is never true, so this runs the event loop for the whole 500 before the
        // selection is read.
        bench::RunUntil([] { return false; }, 500);
        // Expected is the number of value rows selected: one note for each.
        expected = values->GetSelectedCount();
        PrintFigure("value_rows", values->GetItemCount());
        std::printf("  %d value rows listed, %d selected\n", values->GetItemCount(),
                    values->GetSelectedCount());
        // The collection that new notes go into and the highest note id before the press together
        // mark which rows the quick add made.
        const qint64 target = theApp().Context().DataServices().GetCollectionForNewNotes();
        const qint64 before = NotesIn(path);
        const qint64 lastId =
            bench::Scalar(path, QStringLiteral("SELECT Coalesce(Max(ID), 0) FROM ") + bench::QuotedNotes());
        begin();
        values->DoContextCommand(cmd::ID_QUICK_ADD);
        bench::RunUntil([] { return !bench::ProgressShown(); }, 3600000);
        whole = Millis(Clock::now() - start);
        stall = meter.Stop();
        // Done is the growth of the notes' table, whichever collection the new notes landed in.
        did = NotesIn(path) - before;
        // The varieties added, in the notes' order: the bare side adds the same.
        std::vector<qint64> varieties;
        const bench::BareDb db(path);
        // Only notes past lastId and in the target collection are taken, in id order, so the bare
        // insert adds the same varieties in the same order.
        db.Each(QStringLiteral("SELECT VarietyID FROM %1 WHERE ID > %2 AND CollectionID = %3 ORDER BY ID")
                    .arg(bench::QuotedNotes())
                    .arg(lastId)
                    .arg(target),
                [&](sqlite3_stmt* st) { varieties.push_back(sqlite3_column_int64(st, 0)); });
        // If the count of new notes in the target collection differs from the count of notes
        // added, the road is marked not done.
        if (qint64(varieties.size()) != did)
            did = -1;
        // The insert runs on a copy of source with the varieties as the chosen ids, giving one row
        // of quantity 1 per variety.
        bareMs = bench::BareChangeOnCopy(
            source, varieties,
            {QStringLiteral(
                 "INSERT INTO %1 (Quantity, CollectionID, TypeID, VarietyID) SELECT 1, %2, TypeID, "
                 "VarietyID FROM Varieties WHERE VarietyID IN (SELECT id FROM chosen)")
                 .arg(bench::QuotedNotes())
                 .arg(target)});
    } else if (road == kDeleteDealers) {
        // View By > Dealers, every dealer in, every other one selected.
        CDealer dealers(-1);
        // The folder document shows View By with this dealer object; a missing document, or a show
        // that fails, ends the road.
        IFolderDocument* folders = CCollectionModels::Of(theApp().Context()).FolderDocument();
        CDocument* doc = theApp().Context().Document();
        if (!folders || !doc || !folders->ShowViewByObject(&dealers)) {
            std::fprintf(stderr, "View By > Dealers does not show\n");
            shell.ExitInstance();
            return 1;
        }
        // The resident size before View By > Dealers shows, and before Delete.
        const double listMb = double(bench::ProcessStatusKb("VmRSS")) / 1024;
        auto* dealerList = dynamic_cast<CMDListView*>(doc->GetViewByListView());
        // Waits until the dealers' list has read all its rows.
        bench::RunUntil([&] { return dealerList && dealerList->HasAllRows(); }, 3600000);
        PrintHeap("dealers");
        bench::SelectScatteredHalfAsKept(*dealerList);
        // Again the event loop runs for 500 before the keys are taken.
        bench::RunUntil([] { return false; }, 500);
        PrintHeap("selected");
        // The chosen dealers' ids are the record set's lead keys at the selected rows.
        const std::vector<qint64> chosen =
            dealerList->GetRecordSet()->LeadKeysAt(dealerList->GetSelectedRows());
        PrintFigure("dealers", dealerList->GetItemCount());
        const QString count = QStringLiteral("SELECT Count(*) FROM Dealers");
        // The chosen dealers no note refers to go; the others stay and are
        // named. Found in one pass over the notes (no index on their dealer).
        QSet<qint64> referred;
        bench::BareDb(path).Each(QStringLiteral("SELECT DISTINCT DealerId FROM %1").arg(bench::QuotedNotes()),
                                 [&](sqlite3_stmt* st) { referred.insert(sqlite3_column_int64(st, 0)); });
        // Expected counts only the chosen dealers absent from the set: of 4 chosen with 1 referred
        // to, 3 go.
        expected = 0;
        for (qint64 key : chosen)
            expected += referred.contains(key) ? 0 : 1;
        // The dealers are counted before Delete; done is the drop in this count.
        const qint64 before = bench::Scalar(path, count);
        std::printf("  resident: %.1f MB with the notes' list, %.1f MB with View By > Dealers when Delete is "
                    "pressed\n",
                    listMb, double(bench::ProcessStatusKb("VmRSS")) / 1024);
        begin();
        dealerList->DoContextCommand(cmd::ID_DELETE);
        // Done when the progress window is gone and the list has read its rows again.
        bench::RunUntil([&] { return !bench::ProgressShown() && dealerList->HasAllRows(); }, 3600000);
        whole = Millis(Clock::now() - start);
        stall = meter.Stop();
        did = before - bench::Scalar(path, count);
        PrintFigure("dealers_after", dealerList->GetItemCount());
        // The bare delete on a copy removes the chosen ids less every dealer a note refers to,
        // matching how expected is counted.
        bareMs = bench::BareChangeOnCopy(
            source, chosen,
            {QStringLiteral(
                 "DELETE FROM Dealers WHERE DealerId IN (SELECT id FROM chosen EXCEPT SELECT DealerId "
                 "FROM %1)")
                 .arg(bench::QuotedNotes())});
    } else {
        // The whole list is exported, so every listed row is expected on the page.
        expected = shown.rows;
        // The dialog's answer calls begin, so the figures start there, not at this trigger.
        if (!bench::TriggerCommand(frame, cmd::ID_FILE_EXPORT_HTML)) {
            shell.ExitInstance();
            return 1;
        }
        bench::RunUntil([] { return !bench::ProgressShown(); }, 3600000);
        whole = Millis(Clock::now() - start);
        stall = meter.Stop();
        // Done is the number of row starts counted in the written page.
        did = RowsInPage(html);
        PrintFigure("page_mb", double(QFile(html).size()) / 1e6);
        // MARROWDALE_BENCH_HTML_COPY=FILE: the page copied there, to compare.
        if (const QString copy = qEnvironmentVariable("MARROWDALE_BENCH_HTML_COPY"); !copy.isEmpty())
            QFile::copy(html, copy);
        PrintFigure("urls", double(openedCount));
        bench::BareDb bare(path);
        bare.SetValues(list->GetQuery().GetValues());
        qint64 bareRows = 0;
        const QString bareHtml = QDir::home().filePath(QStringLiteral("bare.html"));
        // The bare export reads every column of the list's table in the query's order and writes
        // as many cells as the dialog ticked.
        bareMs = BareHtml(bare, list->GetQuery().WithSelectList(QStringLiteral("[My Collection].*")).ToSql(),
                          exported, bareHtml, &bareRows);
        PrintFigure("bare_rows", double(bareRows));
        PrintFigure("bare_page_mb", double(QFile(bareHtml).size()) / 1e6);
        std::printf(
            "  %d columns, pictures first: %s; the page %.1f MB, %lld addresses opened; bare %lld rows, "
            "%.1f MB\n",
            exported, picturesFirst ? "yes" : "no", double(QFile(html).size()) / 1e6, qint64(openedCount),
            bareRows, double(QFile(bareHtml).size()) / 1e6);
    }
    // The peak resident size since the last begin reset it.
    const double peak = bench::PeakResidentMb();
    bench::PrintTimings(stall, whole, bareMs, peak, bench::LoadAverage1());
    PrintFigure("done", double(did));
    PrintFigure("expected", double(expected));
    // Delete names the dealers notes refer to, which stay: its one message.
    const bool told = road == kDeleteDealers ? answerer.messages.size() <= 1 : answerer.messages.isEmpty();
    // ok is 1 only when done equals expected and the messages stay within what the road allows.
    PrintFigure("ok", did == expected && told ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselmeasure
