/*
 * Runs three roads on the selected half of a value list and times each against a bare SQLite
 * equivalent. RunRoad starts the window, lists table kTable through ListTable and selects every
 * other row. It then writes the list as HTML, quick-adds notes for the selection, or adds an
 * attachment to each selected row. Afterwards it counts what changed (table rows in the page, new
 * notes or new attachments) and runs BarePage, BareQuickAdd or BareChangeOnCopy for the bare
 * figure. BarePage reads the very statement that ListTable built for the list.
 */
#include "bench/bench_winsel_values.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "app/shell.h"
#include "bench/support/bareroads.h"
#include "bench/support/baresqlite.h"
#include "bench/support/benchfixture.h"
#include "bench/support/peakresident.h"
#include "bench/support/stallmeter.h"
#include "bench/support/windowroads.h"
#include "bench/support/windowstart.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/htmlexport.h"
#include "collection/lists/listheader.h"
#include "collection/lists/listhtmlexport.h"
#include "collection/lists/selectioncommands.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "notes/attachmentpropertiesdlg.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace winselvalues {

namespace {

using bench::Clock;
using bench::Millis;
using bench::PrintFigure;

const QString kHtml = QStringLiteral("values-html");
const QString kQuickAdd = QStringLiteral("values-quick-add");
const QString kAttach = QStringLiteral("values-attach");
// The attachment dialog is filled in with this path, and attachments are counted by it before and
// after.
const QString kAttachmentPath = QStringLiteral("/tmp/bench-price-list.pdf");
constexpr qint32 kTable = 2;

// Lists the whole value table as the document lists a node; the rows.
int ListTable(CValueListView& list, CCoinCollObject* pTable, QString& sql)
{
    CAppContext& context = theApp().Context();
    // The values manager's current object is set to the table first, then both record sets are
    // built on the same node query.
    CValuesMgr::Of(context)->SetCurrentObject(pTable);
    auto display = std::make_unique<CValueItemsSet>(context, theApp().File().GetDatabase());
    auto sel = std::make_unique<CValueItemsSet>(context, theApp().File().GetDatabase());
    // The whole table, listed with the columns of a country's rows.
    const qint32 kind = CCoinCollObject::kKindValueCountry;
    NotesQuery query = display->BuildNodeQuery(pTable);
    CHeaderMgr& columns = *CCollectionModels::Of(context).Columns();
    query.SetOrderBy(columns.GetOrderByColumns(kind));
    CListHeaders(columns).ShowValueListHeader(kind, list.GetListModel(), 0, true);
    sql = query.ToSql();
    // sel shares display's keyset; ShareKeysetOnNextOpen must come between the two Opens so that
    // sel's Open picks it up.
    query.Open(*display, dbOpenDynaset);
    sel->ShareKeysetOnNextOpen(display.get());
    query.Open(*sel, dbOpenDynaset);
    int rows = 0;
    // The count is taken after MoveLast, and the cursor then returns to the first row. An empty
    // result leaves rows at 0 without moving.
    if (!display->IsEOF()) {
        display->MoveLast();
        rows = display->GetRecordCount();
        display->MoveFirst();
    }
    // release leaves both record sets to the list from here on.
    list.SetRecordSets(display.release(), sel.release(), query);
    list.SetItemCount(rows);
    // Grabbing the viewport paints it once, so the visible rows are drawn before any road starts.
    list.viewport()->grab();
    return rows;
}

// The bare page: the list's statement read through SQLite, a table line of
// each row's cells written to a file. Milliseconds, -1 on an error.
double BarePage(const QString& source, const QString& sql, const QString& out, qint64* rows)
{
    bench::BareDb bare(source);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // The clock starts after the file opens. Each row becomes a <tr> of <td> cells ending in CRLF,
    // a NULL cell gives an empty <td></td>, and rows counts the lines written.
    const auto t0 = Clock::now();
    *rows = 0;
    const double read = bare.EachJet(sql, [&](sqlite3_stmt* st) {
        QByteArray line("<tr>");
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            line += "<td>";
            if (const auto* text = sqlite3_column_text(st, c))
                line += reinterpret_cast<const char*>(text);
            line += "</td>";
        }
        line += "</tr>\r\n";
        file.write(line);
        ++*rows;
    });
    file.close();
    return read >= 0 ? Millis(Clock::now() - t0) : -1;
}

// The bare quick add: the notes of the varieties on a fresh copy of the
// source, in one transaction. Milliseconds, -1 on an error.
double BareQuickAdd(const QString& source, const QString& copy, qint32 target, const QList<qint32>& varieties)
{
    // Any old copy is removed first, since QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        return -1;
    QStringList ids;
    for (const qint32 id : varieties)
        ids << QString::number(id);
    // One exec runs BEGIN, the INSERT and COMMIT, so all notes go in together. Each variety id
    // gives one note of quantity 1 in target: ids 5 and 8 insert two notes.
    const QString sql =
        QStringLiteral("BEGIN; INSERT INTO %1 (Quantity, CollectionID, TypeID, VarietyID) SELECT 1, %2, "
                       "TypeID, VarietyID FROM Varieties WHERE VarietyID IN (%3); COMMIT;")
            .arg(bench::QuotedNotes())
            .arg(target)
            .arg(ids.join(u','));
    sqlite3* db = nullptr;
    // sqlite3_open can allocate a handle even when it fails, so the handle is closed on this path
    // too.
    if (sqlite3_open(QFile::encodeName(copy).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    // Only the exec is timed; the copy and the open stay out.
    const auto t0 = Clock::now();
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    const double ms = Millis(Clock::now() - t0);
    if (!ok)
        std::fprintf(stderr, "bare quick add: %s\n", error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return ok ? ms : -1;
}

} // namespace

QStringList Roads()
{
    return {kHtml, kQuickAdd, kAttach};
}

int RunRoad(const QString& road, const QString& source)
{
    CShell shell(theApp());
    const bench::StartedWindow window = bench::StartWindow(shell);
    // Each lookup is skipped once an earlier one has failed, so a missing frame, table or value
    // list ends in the single message below.
    CValuesMgr* pMgr = window.frame ? CValuesMgr::Of(theApp().Context()) : nullptr;
    CValueTable* pTable = pMgr ? pMgr->FindTable(kTable) : nullptr;
    auto* list = window.frame && window.frame->ShowValueListView(true)
                     ? dynamic_cast<CValueListView*>(window.frame->GetActiveListView())
                     : nullptr;
    if (!pTable || !list) {
        std::fprintf(stderr, "no value list of table %d\n", kTable);
        shell.ExitInstance();
        return 1;
    }
    QString sql;
    const int rows = ListTable(*list, pTable, sql);
    PrintFigure("rows", rows);
    QList<int> half;
    // Rows 0, 2, 4 and so on are taken: 5 rows give 0, 2 and 4, so half has 3 rows, rounded up.
    for (int row = 0; row < rows; row += 2)
        half << row;
    PrintFigure("half", double(half.size()));
    // The list's selection is the half too, as the user's Ctrl+clicks make it.
    list->DeselectAll();
    for (const int row : std::as_const(half))
        list->SelectRow(row);
    QTemporaryDir scratch;
    const QString target =
        QDir(scratch.path())
            .filePath(road == kHtml ? QStringLiteral("values.htm") : QStringLiteral("values.pdf"));
    // The collection for new notes is read before the road, so the bare quick add inserts into the
    // same one.
    const qint32 collection = theApp().Context().DataServices().GetCollectionForNewNotes();
    PrintFigure("selected", list->GetSelectedCount());
    // The selected rows' keys: the value table's rows.
    const std::vector<qint64> keys = list->KeepSelection().keys;
    // The quick add's new notes are counted against this total, taken from the source before the
    // road.
    const qint64 notesBefore =
        bench::Scalar(source, QStringLiteral("SELECT Count(*) FROM %1").arg(bench::QuotedNotes()));

    htmlexport::Options options;
    if (const CColumnArray* pColumns = CCollectionModels::Of(theApp().Context())
                                           .Columns()
                                           ->GetColumnArray(CCoinCollObject::kKindValueCountry))
        for (CColumnInfo* pColumn : *pColumns)
            options.columns << pColumn;
    options.showInBrowser = false;

    const QString attachmentsSql =
        QStringLiteral("SELECT Count(*) FROM Attachments WHERE Path = '%1'").arg(kAttachmentPath);
    const qint64 attachmentsBefore = bench::Scalar(source, attachmentsSql);

    bench::StallMeter meter;
    Clock::time_point start;
    const auto begin = [&] {
        bench::ResetPeakResident();
        meter.Start();
        start = Clock::now();
    };
    // Add an Attachment's figures start at the dialog's OK.
    bench::ModalAnswerer answerer(bench::Questions::Refused);
    // The attachment dialog is filled in, and the clock restarts just before its OK, so typing
    // into it stays out of the figures.
    answerer.On<CAttachmentPropertiesDlg>([&](CAttachmentPropertiesDlg* attachment) {
        attachment->GetDescriptionEdit()->setText(QStringLiteral("Price list"));
        attachment->GetPathEdit()->setText(kAttachmentPath);
        begin();
        attachment->GetOkButton()->click();
    });
    // The clock starts here for the HTML and quick-add roads; the attach road restarts it in the
    // dialog handler above.
    begin();
    bool ran = true;
    if (road == kHtml)
        ran = htmlexport::WriteList(*list, target, options);
    else if (road == kQuickAdd)
        ran = list->SelectionCommands().QuickAdd(half);
    else
        list->SelectionCommands().AddAttachment();
    const double whole = Millis(Clock::now() - start);
    const double stall = meter.Stop();
    const double peak = bench::PeakResidentMb();
    const double load = bench::LoadAverage1();

    double did = -1;
    double expected = rows;
    double bareMs = -1;
    if (ran && road == kHtml) {
        QFile page(target);
        // The export starts each table row with '<tr height=', so counting that string gives the
        // rows written. It is checked against every row of the list.
        did = page.open(QIODevice::ReadOnly) ? double(page.readAll().count("<tr height=")) : -1;
        qint64 bareRows = 0;
        bareMs = BarePage(source, sql, QDir(scratch.path()).filePath(QStringLiteral("bare.htm")), &bareRows);
    } else if (ran && road == kQuickAdd) {
        const QString path = theApp().File().GetDatabasePath();
        did =
            double(bench::Scalar(path, QStringLiteral("SELECT Count(*) FROM %1").arg(bench::QuotedNotes())) -
                   notesBefore);
        expected = double(half.size());
        QList<qint32> varieties;
        bench::BareDb added(path);
        // The varieties are read from the notes with the highest rowids, taken as the ones just
        // added: a largest rowid of 1000 and a half of 3 give rowids 998 to 1000.
        added.Each(QStringLiteral("SELECT VarietyID FROM %1 WHERE rowid > (SELECT Max(rowid) FROM %1) - %2")
                       .arg(bench::QuotedNotes())
                       .arg(half.size()),
                   [&](sqlite3_stmt* st) { varieties << sqlite3_column_int(st, 0); });
        bareMs = BareQuickAdd(source, QDir(scratch.path()).filePath(QStringLiteral("bare.mdb")), collection,
                              varieties);
    } else if (ran && road == kAttach) {
        const QString path = theApp().File().GetDatabasePath();
        did = double(bench::Scalar(path, attachmentsSql) - attachmentsBefore);
        expected = double(half.size());
        // The same work bare: each selected row's variety read by its key,
        // an attachment of the value list's kind inserted for it.
        bareMs = bench::BareChangeOnCopy(
            source, keys,
            {QStringLiteral(
                 "INSERT INTO Attachments (ParentItemID, Description, Path, Notes, AttachmentType) "
                 "SELECT t.VarietyID, 'Price list', '%1', '', %2 FROM chosen INNER JOIN \"%3\" t "
                 "ON t.rowid = chosen.id ORDER BY t.VarietyID")
                 .arg(kAttachmentPath)
                 .arg(CMDListView::kKindValues)
                 .arg(pTable->GetTableName())});
    }
    bench::PrintTimings(stall, whole, bareMs, peak, load);
    PrintFigure("done", did);
    PrintFigure("expected", expected);
    // ok needs the count to match exactly and no message to have been answered. A road that did
    // not run keeps did at -1.
    PrintFigure("ok", did == expected && answerer.messages.isEmpty() ? 1 : 0);
    shell.ExitInstance();
    return 0;
}

} // namespace winselvalues
