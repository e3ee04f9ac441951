// The reference side of the benchmarks: the collection file read through
// SQLite's own C API on one read-only connection, with nothing of the
// program's layers between (the Jet texts are only translated).
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

class BareDb
{
public:
    enum class Access { ReadOnly, ReadWrite };
    explicit BareDb(const QString& path, Access access = Access::ReadOnly);
    ~BareDb();
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;

    bool IsOpen() const { return m_db != nullptr; }

    // The values of a list's '?' (its folder's ids and names, in order): from
    // now on bound to the last parameters of every statement run here that
    // has that many, as the program binds them to its own statements.
    void SetValues(const QList<QVariant>& values) { m_values = values; }

    // How the first column of each row is taken.
    enum class Read {
        Text,    // as a reader of the rows' texts takes it
        Integer, // as a keyset takes its row keys
    };

    // Runs an SQLite statement to its end, reading the first column of each
    // row; ?1, when given, is bound to text. Milliseconds, or -1 (the error
    // printed).
    double Run(const QString& sql, int* rows = nullptr, const QString* text = nullptr,
               Read read = Read::Text) const;
    // A Jet SELECT, translated, run as above.
    double RunJet(const QString& jetSql, int* rows = nullptr) const;
    // The keys of a Jet SELECT in its order, read as integers as a list's
    // keyset reads them; its one '?', when given, is bound to text. A limit
    // of 0 or more reads that many first keys, as a list's first rows do.
    double Keyset(const QString& jetSql, int* rows = nullptr, const QString* text = nullptr,
                  int limit = -1) const;

    // Runs an SQLite statement to its end, handing each row to row (its
    // columns read with the C API); ?1, when given, is bound to text.
    // Milliseconds, or -1.
    double Each(const QString& sql, const std::function<void(sqlite3_stmt*)>& row,
                const QString* text = nullptr) const;
    // A Jet statement (a SELECT or an action query), translated, run as Each.
    double EachJet(const QString& jetSql, const std::function<void(sqlite3_stmt*)>& row = {}) const;
    // Binds the values set by SetValues to a prepared statement.
    void BindValues(sqlite3_stmt* st) const;

    // A column of a row as a text (empty for NULL).
    static QString Text(sqlite3_stmt* st, int column);

    // A statement its reader steps a row at a time.
    class Cursor
    {
    public:
        Cursor(const BareDb& db, const QString& sql);
        ~Cursor();
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        bool IsOpen() const { return m_st != nullptr; }
        // To the next row; false at the end (or on an error, printed).
        bool Next();
        QString Text(int column) const { return BareDb::Text(m_st, column); }

    private:
        sqlite3_stmt* m_st = nullptr;
    };

private:
    sqlite3* m_db = nullptr;
    QList<QVariant> m_values;
};

// Runs first on a thread of its own and second on the calling thread, both
// at once (each on a connection of its own: one connection never serves two
// threads); answers the milliseconds until both have ended.
double AtOnce(const std::function<void()>& first, const std::function<void()>& second);

} // namespace bench
