// Running one translated Jet statement of the program's own code.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace jet {
struct Translation;
}

namespace dao {

class Connection;
class SharedRows;

// Translates jetSql (one statement; a SELECT is refused with 3065) and runs
// it, attaching IN 'file' databases for its duration. Returns the number of
// rows changed.
int ExecuteJet(Connection& c, const QString& jetSql, int options);
// The same with values bound to the statement's '?' in order (a make-table
// statement's SELECT included); 3061 when their number differs.
int ExecuteJet(Connection& c, const QString& jetSql, const QList<QVariant>& values, int options);

// jet::translate with its errors raised as CDaoException*; with the
// connection, the translation knows the types of its tables' columns;
// parameterBase numbers its '?' from parameterBase + 1 (jet::TranslateOptions).
jet::Translation Translate(const QString& jetSql);
// values: those of the statement's parameters, with which a crosstab reads
// its pivot values (none: read without them). shared, when given, takes the
// saved queries the statement reads at more than one place (and keeps them
// while the statement's rows are read).
jet::Translation Translate(Connection& c, const QString& jetSql, int parameterBase = 0,
                           const QList<QVariant>& values = {}, SharedRows* shared = nullptr);

} // namespace dao
