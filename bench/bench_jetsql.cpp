// The translation of long conditions: a WHERE of n terms joined by AND, OR,
// +, & or BETWEEN should take time in proportion to n. Prints the seconds
// each takes, the seconds a bare tokenising of the same text takes, and the
// seconds the queries list takes to learn the statement's kind. Then saved
// queries read one inside another (a chain with a join and an IIf at each
// level, and one naming the level below twice: [Twice n] is n + 1 saved
// queries, so 50 is past Jet's limit), the listing of 10,000 saved
// queries, and the upgrade of an older file's text dates, each against the
// same rows read by SQLite alone.
#include "data/file/textdates.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <sqlite3.h>

namespace {

QString Statement(const char* shape, int terms)
{
    QString where;
    where.reserve(terms * 24);
    const QString kind = QString::fromLatin1(shape);
    for (int i = 0; i < terms; ++i) {
        if (kind == u"AND" || kind == u"OR") {
            if (i)
                where += u' ' + kind + u' ';
            where += QStringLiteral("Qty <> %1").arg(i);
        } else if (kind == u"+") {
            where += i ? QStringLiteral(" + %1").arg(i) : QStringLiteral("Qty + 0");
        } else if (kind == u"&") {
            where += i ? QStringLiteral(" & 'x%1'").arg(i) : QStringLiteral("Name & ''");
        } else {
            if (i)
                where += QStringLiteral(" OR ");
            where += QStringLiteral("Qty BETWEEN %1 AND %2").arg(i).arg(i + 1);
        }
    }
    if (kind == u"+")
        where += QStringLiteral(" > 0");
    else if (kind == u"&")
        where += QStringLiteral(" <> ''");
    return QStringLiteral("SELECT * FROM Stock WHERE ") + where;
}

double Seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The seconds SQLite alone takes to read every row of sql on db.
double Bare(sqlite3* db, const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(st);
    return Seconds(timer);
}

// Opens sql as a snapshot and reads its rows: the seconds, or -1 and the
// error's number.
double Open(CDaoDatabase& db, const QString& sql, int* error)
{
    QElapsedTimer timer;
    timer.start();
    *error = 0;
    try {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        for (; !rs.IsEOF(); rs.MoveNext())
            rs.GetFieldValue(0);
    } catch (CDaoException* e) {
        *error = e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : -1;
        e->Delete();
    }
    return Seconds(timer);
}

void Save(CDaoDatabase& db, const QString& name, const QString& sql)
{
    CDaoQueryDef def(&db);
    def.Create(name, sql);
    def.Append();
}

void SavedQueries(const QString& folder, const QList<int>& chains, const QList<int>& twice, int listed)
{
    CDaoDatabase db;
    db.Create(folder + QStringLiteral("/SAVED.MDB"));
    db.Execute(QStringLiteral("CREATE TABLE Stock (ID COUNTER, Name TEXT(50), Qty LONG)"), dbFailOnError);
    sqlite3* bare = db.connection()->handle();
    sqlite3_exec(bare,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                 "INSERT INTO Stock (Name, Qty) SELECT 'n' || i, i % 7 FROM n",
                 nullptr, nullptr, nullptr);
    const int deepest = chains.isEmpty() ? 0 : *std::max_element(chains.begin(), chains.end());
    Save(db, QStringLiteral("Deep 0"), QStringLiteral("SELECT ID, Name, Qty FROM Stock"));
    for (int k = 1; k < deepest; ++k)
        Save(db, QStringLiteral("Deep %1").arg(k),
             QStringLiteral(
                 "SELECT D.ID, D.Name, IIf(D.Qty > 2, D.Qty, 0) AS Qty FROM [Deep %1] AS D INNER JOIN "
                 "Stock ON D.ID = Stock.ID")
                 .arg(k - 1));
    std::printf("\n%-34s %10s %10s %s\n", "saved queries (1,000 rows)", "open s", "bare s", "");
    for (const int levels : chains) {
        int error = 0;
        const QString sql = QStringLiteral("SELECT Count(*) FROM [Deep %1] WHERE Qty > 0").arg(levels - 1);
        const double open = Open(db, sql, &error);
        // The same count read from the table at once.
        const double bareSeconds = Bare(
            bare,
            QStringLiteral("SELECT count(*) FROM Stock WHERE CASE WHEN Qty > 2 THEN Qty ELSE 0 END > 0"));
        std::printf("%-34s %10.3f %10.3f %s\n",
                    qPrintable(QStringLiteral("chain of %1, join + IIf").arg(levels)), open, bareSeconds,
                    error ? qPrintable(QStringLiteral("error %1").arg(error)) : "");
    }
    const int twiceTop = twice.isEmpty() ? 0 : *std::max_element(twice.begin(), twice.end());
    Save(db, QStringLiteral("Twice 0"), QStringLiteral("SELECT ID, Name FROM Stock WHERE Qty = 3"));
    for (int k = 1; k <= twiceTop; ++k)
        Save(db, QStringLiteral("Twice %1").arg(k),
             QStringLiteral(
                 "SELECT A.ID, B.Name FROM [Twice %1] AS A INNER JOIN [Twice %1] AS B ON A.ID = B.ID")
                 .arg(k - 1));
    for (const int levels : twice) {
        int error = 0;
        const double open = Open(db, QStringLiteral("SELECT Count(*) FROM [Twice %1]").arg(levels), &error);
        const double bareSeconds = Bare(bare, QStringLiteral("SELECT count(*) FROM Stock WHERE Qty = 3"));
        std::printf("%-34s %10.3f %10.3f %s\n",
                    qPrintable(QStringLiteral("named twice at each of %1 levels").arg(levels)), open,
                    bareSeconds, error ? qPrintable(QStringLiteral("error %1").arg(error)) : "");
    }
    if (listed <= 0)
        return;
    const QString fill =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO MSysQueryDefs (Name, SQL) SELECT 'Listed ' || i, 'SELECT "
                       "Name FROM Stock' FROM n")
            .arg(listed);
    sqlite3_exec(bare, fill.toUtf8().constData(), nullptr, nullptr, nullptr);
    QElapsedTimer listing;
    listing.start();
    for (int i = 0; i < db.GetQueryDefCount(); ++i) {
        CDaoQueryDefInfo info;
        db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
    }
    const double listSeconds = Seconds(listing);
    const double bareSeconds =
        Bare(bare, QStringLiteral("SELECT Name, SQL FROM MSysQueryDefs ORDER BY Name"));
    std::printf("%-34s %10.3f %10.3f\n", qPrintable(QStringLiteral("listing %1 saved queries").arg(listed)),
                listSeconds, bareSeconds);
}

// An older file whose Date Sold holds texts: half name a date, half none.
void TextDates(const QString& folder, const QList<int>& sizes)
{
    // No progress window here: it would need the window's event loop.
    const ScopedSlicePacing pacing(SlicePacing{1024, 40, std::numeric_limits<int>::max()});
    std::printf("\n%-34s %10s %10s\n", "older file's text dates", "upgrade s", "bare s");
    for (const int texts : sizes) {
        const QString path = folder + QStringLiteral("/TEXTDATES%1.MDB").arg(texts);
        sqlite3* db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            return;
        // As every connection of the program: an unknown "name" is no text.
        jet::registerFunctions(db);
        const QString fill =
            QStringLiteral(
                "CREATE TABLE [My Collection] (ID INTEGER, Quantity INTEGER, [Date Sold] DATETIME);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT "
                "INTO [My Collection] SELECT i, 1, CASE WHEN i % 2 = 0 THEN '3/4/2001' ELSE 'later ' || "
                "i END FROM n;")
                .arg(2 * texts);
        sqlite3_exec(db, fill.toUtf8().constData(), nullptr, nullptr, nullptr);
        // SQLite alone reading the texts and the rows once.
        const double bareSeconds =
            Bare(db, QStringLiteral("SELECT rowid, [Date Sold] FROM [My Collection] WHERE "
                                    "typeof([Date Sold]) = 'text' ORDER BY rowid")) +
            Bare(db, QStringLiteral("SELECT rowid FROM [My Collection] ORDER BY rowid"));
        QElapsedTimer timer;
        timer.start();
        qsizetype left = 0;
        try {
            left = textdates::BringToDates(db).size();
        } catch (CDaoException* e) {
            e->Delete();
        }
        std::printf("%-34s %10.3f %10.3f\n",
                    qPrintable(QStringLiteral("%1 texts that name no date (%2 left)").arg(texts).arg(left)),
                    Seconds(timer), bareSeconds);
        sqlite3_close(db);
    }
}

QList<int> Numbers(const char* list)
{
    QList<int> numbers;
    for (const QString& n : QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts)) {
        if (n.toInt() > 0)
            numbers << n.toInt();
    }
    return numbers;
}

} // namespace

int main(int argc, char** argv)
{
    // bench_jetsql [terms [chains [twice [listed [texts]]]]]: the lists are
    // comma-separated sizes, "-" for none.
    const int top = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    const QList<int> chains = Numbers(argc > 2 ? argv[2] : "16,50");
    const QList<int> twice = Numbers(argc > 3 ? argv[3] : "12,14,16,18,49,50");
    const int listed = argc > 4 ? QString::fromLatin1(argv[4]).toInt() : 10000;
    const QList<int> texts = Numbers(argc > 5 ? argv[5] : "20000,50000,200000");
    std::printf("%-8s %8s %10s %12s %8s\n", "shape", "terms", "bare s", "translate s", "kind s");
    for (const char* shape : {"AND", "OR", "+", "&", "BETWEEN"}) {
        for (const int terms : {10000, 40000, 100000}) {
            if (terms > top)
                continue;
            const QString sql = Statement(shape, terms);
            QElapsedTimer bare;
            bare.start();
            const qsizetype tokens = jet::tokenize(sql, true).size();
            const double bareSeconds = bare.nsecsElapsed() / 1e9;
            QElapsedTimer timer;
            timer.start();
            QString failure;
            try {
                jet::translate(sql);
            } catch (const jet::SqlError& e) {
                failure = e.message();
            }
            const double translateSeconds = timer.nsecsElapsed() / 1e9;
            QElapsedTimer kind;
            kind.start();
            jet::statementKind(sql);
            std::printf("%-8s %8d %10.3f %12.3f %8.3f %s\n", shape, terms, bareSeconds, translateSeconds,
                        kind.nsecsElapsed() / 1e9, qPrintable(failure.left(60)));
            (void)tokens;
        }
    }
    // What the View By tree does on the window's thread when its Queries
    // branch is expanded: every saved query's name and kind, here of a file
    // holding two statements of the longest size.
    QTemporaryDir dir;
    CDaoDatabase db;
    db.Create(dir.filePath(QStringLiteral("QUERIES.MDB")));
    db.Execute(QStringLiteral("CREATE TABLE Stock (ID COUNTER, Name TEXT(50), Qty LONG)"), dbFailOnError);
    const QString sql = Statement("AND", top);
    for (const char* name : {"Long One", "Long Two"}) {
        CDaoQueryDef def(&db);
        def.Create(QString::fromLatin1(name), sql);
        def.Append();
    }
    QElapsedTimer listing;
    listing.start();
    for (int i = 0; i < db.GetQueryDefCount(); ++i) {
        CDaoQueryDefInfo info;
        db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
    }
    std::printf("listing two saved queries of %d terms: %.3f s\n", top, listing.nsecsElapsed() / 1e9);
    db.Close();
    SavedQueries(dir.path(), chains, twice, listed);
    TextDates(dir.path(), texts);
    return 0;
}
