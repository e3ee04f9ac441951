// The reference side of the benchmarks: the collection file read through
// SQLite's own C API on one read-only connection, with nothing of the
// program's layers between (the Jet texts are only translated).
#pragma once

#include <QString>

struct sqlite3;

namespace bench {

class BareDb
{
public:
    explicit BareDb(const QString& path);
    ~BareDb();
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;

    bool IsOpen() const { return m_db != nullptr; }

    // How the first column of each row is taken.
    enum class Read {
        Text,    // as a reader of the rows' texts takes it
        Integer, // as a keyset takes its row keys
    };

    // Runs an SQLite statement to its end, reading the first column of each
    // row; ?1, when given, is bound to text. Milliseconds, or -1.
    double Run(const QString& sql, int* rows = nullptr, const QString* text = nullptr,
               Read read = Read::Text) const;
    // A Jet SELECT, translated, run as above.
    double RunJet(const QString& jetSql, int* rows = nullptr) const;
    // The keys of a Jet SELECT in its order, read as integers as a list's
    // keyset reads them.
    double Keyset(const QString& jetSql, int* rows = nullptr) const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace bench
