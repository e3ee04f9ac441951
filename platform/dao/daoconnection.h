// One open SQLite connection of a CDaoDatabase, shared by the objects opened
// on it. Every statement is prepared under an access level that an SQLite
// authorizer enforces: the program's saved and typed queries are read-only,
// the program's own statements may write, and only the layer itself may
// attach files or change settings.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {
enum class StatementKind;
struct AttachedFile;
} // namespace jet

namespace dao {

class ColumnCache;
class CopyWatch;
class KeyReader;

enum class Access {
    ReadOnly,    // one SELECT; no writes, no ATTACH, no PRAGMA writes
    Program,     // the program's own statements: may write, no ATTACH/DETACH/PRAGMA writes
    Maintenance, // the layer's own statements
};

// A prepared statement that finalizes itself. Binding, stepping and reading
// the result go through it, so that the SQLite C API stays in this layer.
class Statement
{
public:
    // How SQLite stores the value of a result column.
    enum class Storage { Integer, Real, Text, Blob, Null };

    Statement() = default;
    Statement(sqlite3_stmt* st, jet::StatementKind kind) : m_st(st), m_kind(kind) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    explicit operator bool() const { return m_st != nullptr; }
    // Ready to run again, with no parameter bound.
    void Reset();

    // Parameters, numbered from 1; the highest number the statement has.
    int ParameterCount() const;
    void BindNull(int index);
    void BindInt64(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindText(int index, const QString& text);
    void BindBlob(int index, const QByteArray& bytes);
    // The value of column col of other's current row, as it is.
    void BindColumnOf(int index, const Statement& other, int col);

    // One step: true when a row is there to read, false at the end. A
    // failure resets the statement and throws the mapped DAO error (table
    // names the table an action statement works on, for its text).
    bool Step(const QString& table = {});
    // Steps to the end, as an action statement runs.
    void Run(const QString& table = {});
    // One step that reports rather than throws: false on any failure.
    bool TryStep(bool* row = nullptr);
    // Rows changed by the last action statement of the connection.
    int Changes() const;

    // The current row; columns are numbered from 0.
    int ColumnCount() const;
    Storage ColumnStorage(int col) const;
    bool IsNull(int col) const { return ColumnStorage(col) == Storage::Null; }
    qint64 Int64(int col) const;
    int Int(int col) const;
    double Double(int col) const;
    QString Text(int col) const; // empty for Null
    QByteArray Blob(int col) const;

    // What SQLite knows of result column col: its name, the declared type of
    // the table column it comes from (empty for an expression), that table,
    // the column's own name there, and the database (main, an alias).
    QString ColumnName(int col) const;
    QString DeclaredType(int col) const;
    QString SourceTable(int col) const;
    QString SourceColumn(int col) const;
    QString SourceDatabase(int col) const;

    // True when the statement cannot change the file.
    bool IsReadOnly() const;

private:
    sqlite3_stmt* m_st = nullptr;
    jet::StatementKind m_kind{};
};

class Connection
{
public:
    // Opens an existing file: 3024/3044 when it is missing, 3049 when it is
    // not a database or its header or schema is damaged (a damaged page
    // elsewhere fails the statement that reads it with 3049), 3031 when
    // password does not match the file's verifier. Never creates a file. A file of an earlier storage
    // is upgraded (daostorage.h).
    static std::shared_ptr<Connection> Open(const QString& path, bool readOnly, const QString& password);
    // Makes the file at path, a copy the program made of a file from
    // elsewhere with its companions, stand alone as SQLite reads it: a hot
    // journal rolled back into it (a read-only open refuses a file with
    // one), the rows of a -wal moved in and the file left in rollback mode.
    // SQLite cannot tell whose companion it applies: the copy is checked
    // after (PRAGMA quick_check), and the companion (companions::kJournal
    // or kLog) it could not be read or failed the check with is answered;
    // nullptr when it stands sound or nothing lies beside it. 3049 when the
    // file's header is not a database's. With watch, the check's pages read
    // count in its Checking stage, and a stop interrupts the check and
    // throws CopyStopped (daocopy.h).
    [[nodiscard]] static const char* SettleCopy(const QString& path, CopyWatch* watch = nullptr);
    // Creates a new file: 3204 when one exists already. pageBytes: the
    // file's page size (0: SQLite's), fixed once the file is made.
    static std::shared_ptr<Connection> Create(const QString& path, const QString& password,
                                              int pageBytes = 0);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    bool readOnly() const { return m_readOnly; }

    // Prepares exactly one statement; text after it is refused (3142).
    Statement Prepare(const QString& sql, Access access, jet::StatementKind kind);
    // The rowid of the last row inserted on this connection, and the rows
    // changed since it opened.
    qint64 LastInsertRowId() const;
    qint64 TotalChanges() const;
    // Prepares and runs one statement of the layer's own, with texts bound
    // to its parameters ?1, ?2 ... in order.
    void Exec(const QString& sql, Access access = Access::Maintenance);
    void Exec(const QString& sql, const QStringList& texts, Access access = Access::Maintenance);
    // A single integer result of the layer's own query, or fallback.
    qint64 QueryInt(const QString& sql, qint64 fallback = 0);

    // The file's password: true when it has none or password matches it;
    // SetPassword replaces it (an empty one removes it).
    bool PasswordMatches(const QString& password) const;
    void SetPassword(const QString& password);

    // A reader that gives way: while it runs a statement, another
    // connection of this process that waits for the file's lock (a commit)
    // interrupts it, and the statement fails with 3218. For reads in the
    // background that the user does not wait for.
    void YieldToWriters();
    // The thread that reads large keysets of this connection's dynasets on
    // a read-only connection of its own, started at the first use; null
    // where no second connection can see what this one sees (a copy in
    // memory, a file not yet on disk).
    KeyReader* Keys();
    // A second such reader, for the first keys of a sort read by another
    // road while the first reads the whole keyset.
    KeyReader* LeadKeys();
    // True while a transaction is open: no other connection sees its writes.
    bool InTransaction() const;
    // Changes whenever another connection commits to the file.
    qint64 DataVersion();

    // Stops the statement running on this connection (from any thread);
    // it fails with 3218.
    void Interrupt();

    // Syncs to disk what an open transaction has written to the file and its
    // journal so far, so that its commit finds little left to sync. From any
    // thread; the connection is held meanwhile. The commit syncs as ever, so
    // nothing rests on it; a failure is left for the commit to meet.
    void SyncWritten();

    // Reads every page of the main file: true when it is sound. Time grows
    // with the file; for the road after a damage error, not for every open.
    bool PagesAreSound();

    // The column lists of the main file's tables read so far.
    ColumnCache& Columns();

    // True when schema ("main" or an alias) is a file of the connection.
    bool HasSchema(const QString& schema);

    // Attaches a file for one statement under alias (Maintenance only), to
    // be written: a file of an earlier storage is upgraded first.
    void Attach(const QString& path, const QString& alias, bool mayCreate);
    // Attaches a file that is only read: it is opened read-only and never
    // changed; one of an earlier storage (another program's file) is read
    // from an upgraded copy in memory.
    void AttachForReading(const QString& path, const QString& alias);
    void Detach(const QString& alias);

    // Transactions, nested through savepoints. SQLite ends the whole
    // transaction on its own after some failures (a write interrupted, a
    // full disk, an I/O error, no memory): the levels it ended are still
    // closed by their callers' Rollback or CommitTrans, which then run no
    // SQL and raise no second error.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    // The savepoints SQLite holds: 0 exactly when it is in autocommit mode
    // (or in a transaction of the layer's own statements).
    int transactionDepth() const;
    // The levels SQLite ended that their callers have yet to close.
    int endedLevels() const;
    // Every level still to be closed: transactionDepth() + endedLevels().
    int openLevels() const { return transactionDepth() + endedLevels(); }
    // Rolls back to the layer's own savepoint name and releases it, after a
    // failure inside it; nothing when SQLite ended the transaction already.
    // Never throws: the failure that led here is the one to tell.
    void UndoSavepoint(const char* name) noexcept;
    // Rolls back whatever is open and forgets every level; never throws.
    // For closing.
    void AbandonTransactions() noexcept;

    // Holds the access level the authorizer applies while preparing.
    Access access() const { return m_access; }

    // True for a table whose name marks it as the layer's or the engine's own.
    static bool IsSystemTableName(const QString& name);

private:
    Connection() = default;
    static std::shared_ptr<Connection> OpenHandle(const QString& path, int flags, bool checkFile);
    void Configure();
    // Has SQLite remove a journal a killed run left that it does not take
    // for hot, on a connection that may write.
    static void EndStaleJournal(Connection& c);
    // Moves the rows of a -wal into the file and leaves WAL mode.
    static void LeaveWalMode(Connection& c);
    // Goes on with a copy of the file on disk, which may be changed; a file
    // too large to copy is refused.
    void ReadFromCopy();
    // ATTACH name AS alias; errors name path.
    void AttachFile(const QString& name, const QString& alias, const QString& path);

    sqlite3* m_db = nullptr;
    QString m_path;
    // Set where the connection reads its file from a copy.
    bool m_bCopy = false;
    std::unique_ptr<KeyReader> m_pKeyReader;
    std::unique_ptr<KeyReader> m_pLeadReader;
    std::unique_ptr<ColumnCache> m_pColumns;
    bool m_readOnly = false;
    Access m_access = Access::Maintenance;
    // Counts the savepoints SQLite ended as ended levels, when it did.
    void TakeEndedTransaction() const;
    // Closes the innermost level when SQLite already ended it (true); throws
    // 3034 when no level is open at all.
    bool CloseEndedLevel();

    // Mutable: what SQLite did on its own is taken in when asked.
    mutable int m_transDepth = 0;
    mutable int m_endedLevels = 0;
    bool m_bYields = false;
};

// While it lives, a statement that runs on the connection past a time limit
// is stopped and fails with 3218 (Spent() then tells why). For a read the
// window's thread may hand elsewhere when it takes long.
class TimeLimit
{
public:
    TimeLimit(Connection& c, int milliseconds);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
    bool Spent() const { return m_bSpent; }

private:
    static int Check(void* self);
    Connection& m_c;
    std::chrono::steady_clock::time_point m_end;
    bool m_bSpent = false;
};

// Attaches the files a statement names (IN 'file') for as long as it
// lives, and detaches them again, also when the statement fails.
class AttachGuard
{
public:
    AttachGuard(Connection& c, const QList<jet::AttachedFile>& files);
    ~AttachGuard();
    AttachGuard(const AttachGuard&) = delete;
    AttachGuard& operator=(const AttachGuard&) = delete;

private:
    Connection& m_c;
    QStringList m_aliases;
};

// The password of a ";PWD=..." connect string (empty when none).
QString PasswordFromConnect(const QString& connect);

} // namespace dao
