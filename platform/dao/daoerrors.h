// Mapping of SQLite result codes and messages to DAO error numbers.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace jet {
enum class StatementKind;
struct Translation;
} // namespace jet

namespace dao {

class Connection;

// A value past its field's or Currency's range.
inline constexpr int kNumericFieldOverflow = 3349;

struct MappedError
{
    int code = 3000;
    QStringList args; // fills the '|' places of the DAO text
    QString detail;   // the engine's own text, kept for the description
};

// The DAO number for an SQLite failure. kind tells what the statement was
// meant to do: a missing column is a missing parameter (3061) in a query
// but a missing field (3381) when a column is dropped.
MappedError MapSqliteError(int extendedCode, const QString& message, jet::StatementKind kind,
                           const QString& table = {});

// Jet asks a parameter for every name it does not know, SQLite names only
// the first: when the translated statement fails for a missing column,
// throws 3061 with missingNames, the translator's count of them (when more
// than one). Nothing happens for a statement that prepares.
void CountMissingNames(Connection& c, const jet::Translation& tr, int missingNames);

// Throws the CDaoException* for the last error of db.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int rc, jet::StatementKind kind, const QString& table = {});

} // namespace dao
