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
#include <QVariant>
#include <functional>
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

// A number past Currency's range or its field's: its error number and its
// text, as the translator and the Jet functions raise it.
inline constexpr int kNumericOverflowCode = 3349;
inline constexpr const char* kNumericOverflowError = "Numeric field overflow.";

enum class StatementKind {
    Select,     // SELECT (a plain query, read-only)
    SelectInto, // SELECT ... INTO target [IN 'file'] FROM ...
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

// The Jet type of a value, as far as the translator knows it. Currency
// values travel through the translated SQL as exact counts of
// ten-thousandths (how CURRENCY columns store them); every other type as
// its plain value.
enum class ValueType {
    Unknown,
    Null,
    Boolean,
    Byte,
    Integer,
    Long,
    Currency,
    Single,
    Double,
    Date,
    Text,
    Binary
};

// A column of a table, as the layer reports it to the translator.
struct ColumnInfo
{
    QString name;
    ValueType type = ValueType::Unknown;
    int size = 0; // a TEXT(n) column's n; 0 for any other
    // A column of a row (TranslateOptions::rowColumns): the table or alias
    // it was read through, by which a criteria may name it; empty for a
    // computed value.
    QString table = {};
};

// One item of a SELECT list: an expression (with its alias, if any) or a
// star. A star expands to the columns of its table (starTable) or of all
// FROM tables.
struct ResultColumn
{
    QString name; // the alias, the column's name, or empty
    QString sql;  // the translated expression
    ValueType type = ValueType::Unknown;
    bool star = false;
    QString starTable;
};

// An external file named by IN 'file' (or IN "file"). The translated SQL
// refers to its tables through the schema alias; the layer ATTACHes the
// file under that alias before running the statement and DETACHes it after.
struct AttachedFile
{
    QString alias;
    QString path;
    // The type text of a foreign target named as [Excel 8.0;DATABASE=path]
    // or IN 'path' 'Excel 8.0;' ("Excel 8.0", "Paradox 5" ...); empty for a
    // collection file.
    QString connect;
    // The statement writes into the file (the target of INTO, INSERT,
    // UPDATE or DELETE); a file that is only read is never changed.
    bool written = false;
};

// One table (or view) of a SELECT's FROM clause, in FROM order.
struct TableRef
{
    QString name;  // unbracketed table name
    QString alias; // the qualifier the translated SQL uses for it (name when no alias), unquoted
    QString
        schema;  // attached schema alias (or the schema written before the name), empty for the main database
    QString sql; // the table as the translated FROM names it (with its alias)
    // An outer join may give a row without one of this table (its key Null).
    bool outer = false;
};

// A column as the translated SQL names it: the qualifier written before it
// (a table's alias or name; empty when none was written) and its name.
struct ColumnRef
{
    QString table;
    QString name;
};

// One term of a SELECT's ORDER BY, as the translator read it.
struct SortTerm
{
    QString sql;       // the translated expression, without collation or direction
    QString collation; // the collation the translator gave a computed text, or empty
    bool descending = false;
    // A column, or one function of one column (Val(FRNum)): that column, and
    // the SQLite function it is given to ("jet_val"), empty for the column
    // itself. Both empty for any other expression, an alias of the SELECT
    // list or a term in parentheses among them.
    ColumnRef column;
    QString function;
};

// An ON condition that is one equality of two qualified columns
// (Notes.TypeID = Types.TypeID), as written.
struct JoinEquality
{
    ColumnRef left;
    ColumnRef right;
};

// The clauses of a translated SELECT, each already in SQLite syntax and
// without its keyword. The DAO layer builds its keyset and row queries from
// these ("SELECT <alias>.rowid ... FROM <from> WHERE <where> ORDER BY <orderBy>").
struct SelectParts
{
    bool keysetable = false; // one SELECT, no DISTINCT/GROUP BY/aggregate/UNION/TOP, FROM of plain tables
    bool distinct = false;
    bool oneRow = false;   // it gives one row whatever the data (an aggregate without GROUP BY, no FROM)
    bool crosstab = false; // a TRANSFORM: rows of groups, a column for each pivot value
    QString columns;
    QString from;
    QString where;
    QString groupBy;
    QString having;
    QString orderBy;
    // The terms of orderBy, in order (empty where the statement wrote no
    // ORDER BY).
    QList<SortTerm> order;
    QString limit; // from TOP n
    QList<TableRef> tables;
    // The FROM's ON conditions, and whether every join is an INNER JOIN (the
    // tables may then be joined in any order with the conditions in WHERE).
    QStringList joinConditions;
    bool innerJoinsOnly = true;
    // Those of joinConditions that equate two columns, in the same order.
    QList<JoinEquality> joinEqualities;
    // The FROM is written out with a RIGHT JOIN, which SQLite reads without
    // the help of the keys' indexes.
    bool rightJoin = false;
    QList<ResultColumn> resultColumns;
};

struct Translation
{
    StatementKind kind = StatementKind::Other;
    QString sql;                  // SQLite text; for SelectInto, the SELECT part alone
    QList<AttachedFile> attached; // files to ATTACH before running sql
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
    // Select: the clauses, for keyset building.
    SelectParts select;
};

// Translates one Jet statement. A trailing ';' is accepted; a second statement
// after it is an error (SqlError 3000/3142-style "characters found after end").
Translation translate(const QString& jetSql);

// What the layer knows of the open file. With the column types the
// translator gives expressions Jet's types, keeps Currency exact and makes
// the conversions Jet makes on assignment: a date text ('03/01/2024') put
// into a DATETIME column by INSERT ... VALUES or UPDATE ... SET becomes its
// OLE serial, a number put into a CURRENCY column its count of
// ten-thousandths.
struct TranslateOptions
{
    // The columns of a table (of the attached file schema, or of the main
    // database when schema is empty); empty when the table is unknown.
    std::function<QList<ColumnInfo>(const QString& table, const QString& schema)> tableColumns;

    // For an expression alone (translateExpression): the FROM tables its
    // names refer to, and the SELECT items whose aliases stand for their
    // expressions (a criteria text may name a result column defined with AS).
    QList<TableRef> tables;
    QList<ResultColumn> aliases;
    // Or, instead, the columns of the one row it is evaluated on (a
    // snapshot's result read again as a table), a column named through its
    // table (Notes.Pick) read as the row's column of its name; a column
    // may be listed once for each name of its table.
    QList<ColumnInfo> rowColumns;
    // A Find's criteria: a name no field has is refused (3070), not asked
    // for as a parameter, and a broken expression is Jet's 3077.
    bool findCriteria = false;

    // When above 0, the n-th '?' of the text (or the n-th PARAMETERS name)
    // becomes ?(parameterBase + n), so that a caller's own numbered placeholders can share the
    // statement with the values; 0 keeps a plain '?'.
    int parameterBase = 0;

    // The values a TRANSFORM's PIVOT column takes, in order, read with the
    // SQLite statement given (the column's distinct values); unset, a
    // TRANSFORM without an IN list has no pivot columns.
    std::function<QList<QVariant>(const QString& sql)> pivotValues;

    // The statement of the saved query of that name where the file has no
    // table of the name, else empty: the name then stands for the query's
    // rows wherever a table's name may, its parameters the statement's own.
    std::function<QString(const QString& name)> savedQuery;

    // Where set, a saved query the statement reads through others at more
    // than one place is read into a table of the connection first (SQLite
    // copies a WITH table at each place it is named, and the levels below
    // it at each copy again): shareRows is called with the table's name
    // (sharedPrefix, then the query's number), the SELECT that fills it and
    // its result columns with their types, in the order they are to be
    // filled; the statement then names the table, and reads its columns as
    // of those types. The SELECT binds the statement's values as the
    // statement does.
    QString sharedPrefix;
    std::function<void(const QString& table, const QString& sql, const QList<ResultColumn>& columns)>
        shareRows;
};
Translation translate(const QString& jetSql, const TranslateOptions& options);

// The kind of a statement read from its first words alone (a SELECT with
// INTO is SelectInto), without translating it: for listing statements,
// whatever their length. Other for a text that starts no statement.
StatementKind statementKind(const QString& jetSql);

// Translates a Jet boolean expression as used by FindFirst/FindNext criteria
// and by filter texts ("[ID] = 12", "Country = 'Côte d''Ivoire'", "Imported = yes").
QString translateExpression(const QString& jetExpr);
// parameterCount, when given, receives the number of '?' the expression holds.
QString translateExpression(const QString& jetExpr, const TranslateOptions& options,
                            int* parameterCount = nullptr);

// The single quoting helper: a Jet text literal ('It''s') for a value that must
// be spliced into SQL text. Bound parameters are preferred wherever possible.
QString quoteText(const QString& value);

// A bracketed Jet name ([My Collection]); ']' is doubled.
QString quoteName(const QString& name);

// A #m/d/yyyy hh:nn:ss# literal for an OLE date serial (#m/d/yyyy# when the
// time is midnight; 24-hour clock).
QString dateLiteral(double oleDate);

// A name in SQLite quoting ("My Collection"; '"' doubled), as the translated
// SQL writes names.
QString sqliteName(const QString& name);

// The collation of text columns: texts compare, sort, group and DISTINCT
// without regard to case for every letter, as Jet compares them. Declared
// on text columns and added by the translator to compares of texts that are
// not columns.
inline constexpr const char* kTextCollation = "JETTEXT";

// Registers the Jet functions (Val, Nz, Format, Year, Month, Day, DateValue,
// CLng, CStr, Left, Right, Mid, Len, InStr, UCase, LCase, Trim and the others
// the translator maps, the Jet LIKE matcher jet_like(pattern, value), the &
// concatenation jet_concat that treats NULL as empty, the exact Currency
// arithmetic jet_cy*) and the JETTEXT collation on a connection, under the
// names jet_<function>. IIf is translated to CASE and needs none. Also
// switches off SQLite's reading of an unknown "name" as a text, so that a
// misspelt name fails instead of matching nothing. Called on every
// connection.
void registerFunctions(sqlite3* db);

} // namespace jet
