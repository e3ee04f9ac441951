// The translation of long conditions: a WHERE of n terms joined by AND, OR,
// +, & or BETWEEN should take time in proportion to n. Prints the seconds
// each takes, the seconds a bare tokenising of the same text takes, and the
// seconds the queries list takes to learn the statement's kind.
#include "platform/jetsql/jetsql.h"
#include "platform/jetsql/jettokens.h"

#include <QElapsedTimer>
#include <QString>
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
    return 0;
}
