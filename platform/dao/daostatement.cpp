// A prepared statement of a connection (daoconnection.h): its values
// bound, its steps and the columns of its rows.
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoerrors.h"

#include <sqlite3.h>

namespace dao {

// The source is left holding null, so finalizing it in its destructor does nothing.
Statement::Statement(Statement&& other) noexcept : m_st(other.m_st), m_kind(other.m_kind)
{
    other.m_st = nullptr;
}

// Finalizes the statement this one held before taking over the other's, so no handle leaks and
// none is finalized twice. Self-assignment is skipped because it would finalize the statement
// being kept.
Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_st);
        m_st = other.m_st;
        m_kind = other.m_kind;
        other.m_st = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_st);
}

// Bindings are cleared as well, so a statement run again needs every value bound again; any
// parameter left unbound reads as NULL.
void Statement::Reset()
{
    if (m_st) {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
}

int Statement::ParameterCount() const
{
    return m_st ? sqlite3_bind_parameter_count(m_st) : 0;
}

void Statement::BindNull(int index)
{
    sqlite3_bind_null(m_st, index);
}

void Statement::BindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_st, index, value);
}

void Statement::BindDouble(int index, double value)
{
    sqlite3_bind_double(m_st, index, value);
}

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is destroyed when
// this returns.
void Statement::BindText(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::BindBlob(int index, const QByteArray& bytes)
{
    // A null QByteArray would bind SQL NULL; an empty one is an empty blob.
    sqlite3_bind_blob(m_st, index, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()),
                      SQLITE_TRANSIENT);
}

void Statement::BindColumnOf(int index, const Statement& other, int col)
{
    sqlite3_bind_value(m_st, index, sqlite3_column_value(other.m_st, col));
}

// Returns true while a row is ready and false once the statement is done. Any other result resets
// the statement, so it can be run again, and throws with the kind and table given.
bool Statement::Step(const QString& table)
{
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_st);
    ThrowSqliteError(sqlite3_db_handle(m_st), rc, m_kind, table);
}

void Statement::Run(const QString& table)
{
    while (Step(table)) {
    }
}

// The non-throwing form of Step: it returns false on an error, and row tells a row from the end
// when it succeeds.
bool Statement::TryStep(bool* row)
{
    const int rc = sqlite3_step(m_st);
    if (row)
        *row = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The count belongs to the connection: it is the number of rows changed by the most recently
// completed INSERT, UPDATE or DELETE on it, whichever statement ran it.
int Statement::Changes() const
{
    return sqlite3_changes(sqlite3_db_handle(m_st));
}

int Statement::ColumnCount() const
{
    return sqlite3_column_count(m_st);
}

// The storage class of the value in the current row. It can differ from row to row and means
// something only after Step returned true.
Statement::Storage Statement::ColumnStorage(int col) const
{
    switch (sqlite3_column_type(m_st, col)) {
    case SQLITE_INTEGER:
        return Storage::Integer;
    case SQLITE_FLOAT:
        return Storage::Real;
    case SQLITE_TEXT:
        return Storage::Text;
    case SQLITE_BLOB:
        return Storage::Blob;
    default:
        return Storage::Null;
    }
}

qint64 Statement::Int64(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

int Statement::Int(int col) const
{
    return sqlite3_column_int(m_st, col);
}

double Statement::Double(int col) const
{
    return sqlite3_column_double(m_st, col);
}

// The text is fetched before its length, so the length is that of the UTF-8 form; a NULL gives a
// null QString.
QString Statement::Text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_st, col)) : QString();
}

// A NULL or a zero-length blob gives a null QByteArray.
QByteArray Statement::Blob(int col) const
{
    const void* p = sqlite3_column_blob(m_st, col);
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_st, col));
}

namespace {

QString Utf8OrEmpty(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

QString Statement::ColumnName(int col) const
{
    return Utf8OrEmpty(sqlite3_column_name(m_st, col));
}

QString Statement::DeclaredType(int col) const
{
    return Utf8OrEmpty(sqlite3_column_decltype(m_st, col));
}

// The table, column and database that a result column reads directly; each is empty for an
// expression.
QString Statement::SourceTable(int col) const
{
    return Utf8OrEmpty(sqlite3_column_table_name(m_st, col));
}

QString Statement::SourceColumn(int col) const
{
    return Utf8OrEmpty(sqlite3_column_origin_name(m_st, col));
}

QString Statement::SourceDatabase(int col) const
{
    return Utf8OrEmpty(sqlite3_column_database_name(m_st, col));
}

bool Statement::IsReadOnly() const
{
    return sqlite3_stmt_readonly(m_st) != 0;
}

} // namespace dao
