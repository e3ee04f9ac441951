// bench_find [--notes N]
//
// Find over all text fields of the notes (and their notebook items) on a
// generated collection file (100,000 notes by default), for a text that
// matches about one note in a hundred, one that matches nothing and one
// with an accented letter, each against a bare SQLite LIKE scan of the same
// columns through the C API. The Find statement opens and counts its rows as
// the dialog does; the ratio is printed.
#include "bench/support/benchfixture.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "notes/findquery.h"

#include <QApplication>
#include <QString>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::Millis;

// The same columns in SQLite's quoting over aliases m, t, v.
QString BareColumn(QString column)
{
    column.replace(QLatin1String("[My Collection]."), QLatin1String("m."));
    column.replace(QLatin1String("[Types]."), QLatin1String("t."));
    column.replace(QLatin1String("[Varieties]."), QLatin1String("v."));
    column.replace(u'[', u'"');
    column.replace(u']', u'"');
    return column;
}

// The bare scan: the same join and columns with SQLite's own LIKE.
double BareScan(sqlite3* db, const QString& text, int& rows)
{
    QStringList conditions;
    for (const QString& column : findquery::AllNoteColumns())
        conditions << BareColumn(column) + QStringLiteral(" LIKE ?1");
    conditions << QStringLiteral("EXISTS (SELECT * FROM NotebookItems n WHERE n.Description LIKE ?1 AND "
                                 "n.ParentItemID = m.ID)");
    const QString sql =
        QStringLiteral("SELECT m.* FROM \"My Collection\" m JOIN Types t ON m.TypeID = t.TypeID "
                       "JOIN Varieties v ON m.VarietyID = v.VarietyID WHERE ") +
        conditions.join(QStringLiteral(" OR "));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare statement: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    const QByteArray pattern = (u'%' + text + u'%').toUtf8();
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    rows = 0;
    const auto t0 = Clock::now();
    while (sqlite3_step(st) == SQLITE_ROW)
        ++rows;
    const double ms = Millis(Clock::now() - t0);
    sqlite3_finalize(st);
    return ms;
}

// Find's road: the statement of a search over all fields, opened and counted.
double FindScan(const QString& text, int& rows)
{
    CCollectionItemsSet set(theApp().GetDatabase());
    const NotesQuery query =
        findquery::NotesSearchQuery(set, nullptr, findquery::AllNoteColumns(), true, text);
    const auto t0 = Clock::now();
    set.Open(dbOpenDynaset, query.ToSql());
    rows = 0;
    if (!set.IsEOF()) {
        set.MoveLast();
        rows = set.GetRecordCount();
        set.MoveFirst();
    }
    return Millis(Clock::now() - t0);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::Main(
        argc, argv, "bench_find", {bench::kNotes}, tools::GenOptions(),
        [](bench::Fixture& fixture, const tools::GenOptions& o) {
            const QString& path = fixture.DatabasePath();
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
                return 1;
            // A serial-number prefix of the generated notes matches about one in
            // a hundred; the first that does is taken.
            QString common;
            for (int prefix = 10; prefix < 100 && common.isEmpty(); ++prefix) {
                int rows = 0;
                const QString text = QString::number(prefix) + QStringLiteral("4");
                if (BareScan(db, text, rows) >= 0 && rows >= o.notes / 200 && rows <= o.notes / 50)
                    common = text;
            }
            if (common.isEmpty())
                common = QStringLiteral("123");
            std::printf("find over all fields, %d notes\n", o.notes);
            std::printf("%-12s %10s %10s %10s %10s %7s\n", "text", "rows", "find ms", "rows", "bare ms",
                        "ratio");
            for (const QString& text : {common, QStringLiteral("zzqxzz"), QStringLiteral("é")}) {
                int findRows = 0;
                int bareRows = 0;
                FindScan(text, findRows); // warm the cache alike for both
                const double find = FindScan(text, findRows);
                const double bare = BareScan(db, text, bareRows);
                std::printf("%-12s %10d %10.1f %10d %10.1f %7.2f\n", qPrintable(text), findRows, find,
                            bareRows, bare, bare > 0 ? find / bare : 0.0);
            }
            sqlite3_close(db);
            return 0;
        });
}
