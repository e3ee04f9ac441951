// Mapping of SQLite result codes and messages to DAO error numbers.
#pragma once

#include "platform/jetsql/jetsql.h"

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
inline constexpr int kNumericFieldOverflow = jet::kNumericOverflowCode;
// A read or write of a file the system refused (a failing or pulled disk, a
// file-size limit, a used-up quota); its text names the cause.
inline constexpr int kDiskOrNetworkError = 3043;

struct MappedError
{
    int code = 3000;
    QStringList args; // fills the '|' places of the DAO text
    QString detail;   // the engine's own text, kept for the description
};

// The DAO number for an SQLite failure. kind tells what the statement was
// meant to do: a missing column is a missing parameter (3061) in a query
// but a missing field (3381) when a column is dropped.
// sql: the statement refused, and at where SQLite points in it (a character
// of sql, -1 for nowhere): an ORDER BY or GROUP BY term SQLite cannot place
// is named from it.
MappedError MapSqliteError(int extendedCode, const QString& message, jet::StatementKind kind,
                           const QString& table = {}, const QString& sql = {}, qsizetype at = -1);

// Jet asks a parameter for every name it does not know, SQLite names only
// the first: when the translated statement fails for a missing column,
// throws 3061 with missingNames, the translator's count of them (when more
// than one). Nothing happens for a statement that prepares.
void CountMissingNames(Connection& c, const jet::Translation& tr, int missingNames);

// Throws the CDaoException* for the last error of db; sql: the statement
// being prepared, when it is one.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int rc, jet::StatementKind kind, const QString& table = {},
                                   const QString& sql = {});

} // namespace dao
