// Translation of the program's Jet (Access) SQL dialect into SQLite SQL, and
// the Jet functions and collation that every connection registers.
//
// The translator works on tokens, never on raw text: string literals ('..'
// and "..", doubled quotes inside), [bracketed names] with ]] escapes,
// #date# literals, numbers and comments are recognised first, so that a '*',
// '#' or keyword inside a literal or a bracketed name is left alone.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct sqlite3;

namespace jet {

// A statement the translator cannot accept. code is the DAO error number the
// layer raises for it (3000 syntax error unless a more specific one applies).
class SqlError : public std::runtime_error
{
public:
    SqlError(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }
    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

enum class StatementKind {
    Select,      // SELECT (a plain query, read-only)
    SelectInto,  // SELECT ... INTO target [IN 'file'] FROM ...
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateIndex,
    AlterTable,
    DropTable,
    DropIndex,
    Other,
};

// An external file named by IN 'file' (or IN "file"). The translated SQL
// refers to its tables through the schema alias; the layer ATTACHes the
// file under that alias before running the statement and DETACHes it after.
struct AttachedFile
{
    QString alias;
    QString path;
};

struct Translation
{
    StatementKind kind = StatementKind::Other;
    QString sql;                   // SQLite text; for SelectInto, the SELECT part alone
    QList<AttachedFile> attached;  // files to ATTACH before running sql
    // SelectInto: the new table, and the alias of the file it is created in
    // (empty: the main database).
    QString intoTable;
    QString intoSchema;
    // CreateTable / CreateIndex / AlterTable / DropTable / DropIndex: the table the
    // statement works on, unbracketed. CreateIndex/DropIndex: indexName is the Jet
    // index name ("PrimaryKey"); the SQLite index is called "<table>.<index>".
    QString table;
    QString indexName;
    // Number of '?' / PARAMETERS placeholders the statement expects.
    int parameterCount = 0;
};

// Translates one Jet statement. A trailing ';' is accepted; a second statement
// after it is an error (SqlError 3000/3142-style "characters found after end").
Translation translate(const QString& jetSql);

// Translates a Jet boolean expression as used by FindFirst/FindNext criteria
// and by filter texts ("[ID] = 12", "Country = 'Côte d''Ivoire'", "Imported = yes").
QString translateExpression(const QString& jetExpr);

// The single quoting helper: a Jet text literal ('It''s') for a value that must
// be spliced into SQL text. Bound parameters are preferred wherever possible.
QString quoteText(const QString& value);

// A bracketed Jet name ([My Collection]); ']' is doubled.
QString quoteName(const QString& name);

// A #m/d/yyyy hh:nn:ss# literal for an OLE date serial.
QString dateLiteral(double oleDate);

// Registers the Jet functions (Val, IIf, Nz, Format, Year, Month, Day,
// DateValue, CLng, CStr, Left, Right, Mid, Len, InStr, UCase, LCase, Trim, the
// Jet LIKE matcher, the & concatenation that treats NULL as empty) and the
// NOCASE-compatible collation on a connection. Called on every connection.
void registerFunctions(sqlite3* db);

}  // namespace jet
