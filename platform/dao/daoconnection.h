// One open SQLite connection of a CDaoDatabase, shared by the objects opened
// on it. Every statement is prepared under an access level that an SQLite
// authorizer enforces: the program's saved and typed queries are read-only,
// the program's own statements may write, and only the layer itself may
// attach files or change settings.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {
enum class StatementKind;
}

namespace dao {

enum class Access {
    ReadOnly,    // one SELECT; no writes, no ATTACH, no PRAGMA writes
    Program,     // the program's own statements: may write, no ATTACH/DETACH/PRAGMA writes
    Maintenance, // the layer's own statements
};

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* st) : m_st(st) {}
    Statement(Statement&& other) noexcept : m_st(other.m_st) { other.m_st = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return m_st; }
    explicit operator bool() const { return m_st != nullptr; }
    void reset();

private:
    sqlite3_stmt* m_st = nullptr;
};

class Connection
{
public:
    // Opens an existing file: 3024/3044 when it is missing, 3049 when it is
    // not a database or damaged, 3031 when password does not match the
    // file's verifier. Never creates a file.
    static std::shared_ptr<Connection> Open(const QString& path, bool readOnly, const QString& password);
    // Creates a new file: 3204 when one exists already.
    static std::shared_ptr<Connection> Create(const QString& path, const QString& password);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    bool readOnly() const { return m_readOnly; }

    // Prepares exactly one statement; text after it is refused (3142).
    Statement Prepare(const QString& sql, Access access, jet::StatementKind kind);
    // Steps st to the end; throws the mapped error on failure.
    void StepToEnd(sqlite3_stmt* st, jet::StatementKind kind);
    // Prepares and runs one statement of the layer's own.
    void Exec(const QString& sql, Access access = Access::Maintenance);
    // A single integer result of the layer's own query, or fallback.
    qint64 QueryInt(const QString& sql, qint64 fallback = 0);

    // Attaches a file for one statement under alias (Maintenance only).
    void Attach(const QString& path, const QString& alias, bool mayCreate);
    void Detach(const QString& alias);

    // Transactions, nested through savepoints.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return m_transDepth; }

    // Holds the access level the authorizer applies while preparing.
    Access access() const { return m_access; }

    // True for a table whose name marks it as the layer's or the engine's own.
    static bool IsSystemTableName(const QString& name);

private:
    Connection() = default;
    static std::shared_ptr<Connection> OpenHandle(const QString& path, int flags, bool checkFile);
    void Configure();

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    Access m_access = Access::Maintenance;
    int m_transDepth = 0;
};

// The password of a ";PWD=..." connect string (empty when none).
QString PasswordFromConnect(const QString& connect);

} // namespace dao
