// The translation of long conditions: a WHERE of n terms joined by AND, OR,
// +, & or BETWEEN should take time in proportion to n. Prints the seconds
// each takes, the seconds a bare tokenising of the same text takes, and the
// seconds the queries list takes to learn the statement's kind.
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoquerydef.h"
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    const int top = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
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
    return 0;
}
