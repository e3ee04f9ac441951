#include "platform/dao/daoconnection.h"

#include "platform/core/companions.h"
#include "platform/core/regularfile.h"
#include "platform/dao/daocolumncache.h"
#include "platform/dao/daocopy.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daofilerules.h"
#include "platform/dao/daokeyreader.h"
#include "platform/dao/daopassword.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetparameters.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <mutex>
#include <sqlite3.h>

namespace dao {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyStepMs = 5;

// The connections that give way to writers (Connection::YieldToWriters).
std::mutex g_yieldingMutex;
QList<sqlite3*> g_yielding;

// sqlite3_busy_timeout's wait, which first interrupts the readers that give
// way: a commit waits for them to let go of the file.
int WaitForLock(void* db, int count)
{
    if (count == 0) {
        const std::lock_guard<std::mutex> lock(g_yieldingMutex);
        for (sqlite3* reader : std::as_const(g_yielding)) {
            if (reader != db)
                sqlite3_interrupt(reader);
        }
    }
    if (count >= kBusyTimeoutMs / kBusyStepMs)
        return 0;
    sqlite3_sleep(kBusyStepMs);
    return 1;
}

bool Is(const char* name, const char* other)
{
    return name && sqlite3_stricmp(name, other) == 0;
}

// The layer's own secret: never readable or writable through SQL text the
// program or the user hands in.
bool IsProtectedTable(const char* name)
{
    return Is(name, "MSysPassword");
}

int Authorize(void* user, int action, const char* a1, const char* a2, const char* dbName, const char* trigger)
{
    const auto* self = static_cast<const Connection*>(user);
    if (self->access() == Access::Maintenance)
        return SQLITE_OK;

    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return IsProtectedTable(a1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        // A pragma with an argument changes a setting.
        return a2 == nullptr ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    // The program makes no code of its own in a file.
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
        return SQLITE_DENY;
    default:
        break;
    }
    if (self->access() == Access::ReadOnly)
        return SQLITE_DENY;

    // Program statements may change data and schema, but not the layer's own tables.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
        if (action == SQLITE_ALTER_TABLE)
            return IsProtectedTable(a2) ? SQLITE_DENY : SQLITE_OK;
        if (action == SQLITE_CREATE_INDEX || action == SQLITE_DROP_INDEX || action == SQLITE_DROP_TRIGGER)
            return IsProtectedTable(a2) ? SQLITE_DENY : SQLITE_OK;
        return IsProtectedTable(a1) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

bool OnlyBlanksAndSemicolons(const char* tail)
{
    if (!tail)
        return true;
    for (const char* p = tail; *p; ++p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            continue;
        return false;
    }
    return true;
}

} // namespace

void CheckDatabaseFile(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        const QFileInfo dir(fi.absolutePath());
        if (!dir.exists() || !dir.isDir())
            ThrowDaoError(3044, QStringList{fi.absolutePath()});
        ThrowDaoError(3024, QStringList{path});
    }
    // A folder, a pipe or a device is never opened: reading one would wait
    // or never end.
    QFile file;
    QString why;
    if (!regularfile::Open(file, path, &why)) {
        if (regularfile::IsPlainFile(path) || !QFileInfo::exists(path))
            ThrowDaoError(3051, QStringList{path});
        ThrowDaoError(3051, QStringLiteral("The file %1 can't be opened as a database: %2.")
                                .arg(QDir::toNativeSeparators(path), why));
    }
    const QByteArray header = file.read(100);
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(kMagic))
        ThrowDaoError(3049, QStringList{path});
}

QString PlainName(const QString& path)
{
    return path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QStringLiteral("./") + path : path;
}

QString PasswordFromConnect(const QString& connect)
{
    // ";PWD=secret" possibly among other ";KEY=value" parts. The password runs
    // to the end of the text when it is the last part, so it may hold ';'.
    const qsizetype at = connect.indexOf(QLatin1String("PWD="), 0, Qt::CaseInsensitive);
    if (at < 0 || (at > 0 && connect.at(at - 1) != u';'))
        return {};
    QString rest = connect.mid(at + 4);
    static const QRegularExpression nextKey(QStringLiteral(";(LANGID|CP|COUNTRY|DATABASE|UID)="),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nextKey.match(rest);
    if (m.hasMatch())
        rest = rest.left(m.capturedStart());
    return rest;
}

bool Connection::IsSystemTableName(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

std::shared_ptr<Connection> Connection::OpenHandle(const QString& path, int flags, bool checkFile)
{
    if (checkFile)
        CheckDatabaseFile(path);
    sqlite3* db = nullptr;
    // URI names are understood so that a file can be attached read-only.
    const int rc = sqlite3_open_v2(QFile::encodeName(PlainName(path)).constData(), &db,
                                   flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT)
            ThrowDaoError(3049, QStringList{path});
        ThrowDaoError(3051, QStringList{path});
    }
    std::shared_ptr<Connection> c(new Connection);
    c->m_db = db;
    c->m_path = path;
    c->m_readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    c->Configure();
    return c;
}

void Connection::EndStaleJournal(Connection& c)
{
    // A hot journal was rolled back by the first read above. A run killed
    // before its journal was first synced leaves one whose header is not
    // written yet: SQLite does not take it for hot (the file itself was
    // never touched then) and would leave it until the next write. Leaving
    // the persistent journal mode has SQLite remove it under its own locks,
    // never while another connection holds a write transaction.
    const char* journal = sqlite3_filename_journal(sqlite3_db_filename(c.m_db, "main"));
    if (!journal || !QFileInfo::exists(QFile::decodeName(journal)) ||
        sqlite3_db_readonly(c.m_db, "main") == 1)
        return;
    sqlite3_exec(c.m_db, "PRAGMA main.journal_mode = PERSIST", nullptr, nullptr, nullptr);
    sqlite3_exec(c.m_db, "PRAGMA main.journal_mode = DELETE", nullptr, nullptr, nullptr);
}

namespace {

// Whether the file open on db passes SQLite's quick check of its pages: its
// first row is "ok" for a sound file; a page too damaged to check fails the
// statement.
bool PassesQuickCheck(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    const bool ok = sqlite3_prepare_v2(db, "PRAGMA main.quick_check", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW &&
                    qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    return ok;
}

// While it lives, the statements of db count the pages they read into the
// watch's Checking stage (each page is read from the file once: SQLite
// counts a read as a miss of its cache), and stop once the watch is stopped:
// between the engine's steps, and inside the one that walks every page, by
// the watch's interrupt.
// TODO: SQLite 3.40 walks the pages in one step of its engine, which calls no
// progress handler: the count moves only once the walk is over, so the
// check's progress is shown without a share until a SQLite that reports it.
class CheckWatched
{
public:
    CheckWatched(sqlite3* db, CopyWatch* watch) : m_db(db), m_watch(watch)
    {
        if (!m_watch)
            return;
        sqlite3_stmt* st = nullptr;
        qint64 pages = 0;
        if (sqlite3_prepare_v2(db, "PRAGMA main.page_count", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            pages = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        m_watch->Begin(CopyWatch::Stage::Checking, pages);
        int current = 0;
        int highest = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        m_missesBefore = current;
        m_watch->Watch(db);
        // A few thousand steps of the engine: well under a millisecond.
        sqlite3_progress_handler(db, 4000, &CheckWatched::Look, this);
    }
    ~CheckWatched()
    {
        if (!m_watch)
            return;
        m_watch->Unwatch();
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    CheckWatched(const CheckWatched&) = delete;
    CheckWatched& operator=(const CheckWatched&) = delete;

    // Throws CopyStopped when the watch was stopped: whatever the
    // statements answered, the answer is the user's stop.
    void ThrowIfStopped() const
    {
        if (m_watch)
            m_watch->ThrowIfStopped();
    }

private:
    static int Look(void* self)
    {
        const auto* w = static_cast<CheckWatched*>(self);
        int current = 0;
        int highest = 0;
        sqlite3_db_status(w->m_db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        w->m_watch->Reach(current - w->m_missesBefore);
        return w->m_watch->Stopped() ? 1 : 0;
    }

    sqlite3* m_db;
    CopyWatch* m_watch;
    int m_missesBefore = 0;
};

} // namespace

const char* Connection::SettleCopy(const QString& path, CopyWatch* watch)
{
    if (watch)
        watch->ThrowIfStopped();
    const bool journal = QFileInfo::exists(path + QLatin1String(companions::kJournal));
    if (!journal && !QFileInfo::exists(path + QLatin1String(companions::kLog)))
        return nullptr;
    const char* const companion = journal ? companions::kJournal : companions::kLog;
    const std::shared_ptr<Connection> c = OpenHandle(path, SQLITE_OPEN_READWRITE, true);
    sqlite3_stmt* st = nullptr;
    const bool read =
        sqlite3_prepare_v2(c->m_db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!read)
        return companion;
    EndStaleJournal(*c);
    LeaveWalMode(*c);
    const CheckWatched watched(c->m_db, watch);
    const bool sound = PassesQuickCheck(c->m_db);
    watched.ThrowIfStopped();
    return sound ? nullptr : companion;
}

void Connection::LeaveWalMode(Connection& c)
{
    sqlite3_stmt* jm = nullptr;
    if (sqlite3_prepare_v2(c.m_db, "PRAGMA journal_mode", -1, &jm, nullptr) == SQLITE_OK &&
        sqlite3_step(jm) == SQLITE_ROW &&
        qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(jm, 0)), "wal") == 0) {
        sqlite3_finalize(jm);
        jm = nullptr;
        sqlite3_exec(c.m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(jm);
}

void Connection::Configure()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &WaitForLock, m_db);
    sqlite3_exec(m_db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    ApplyDefences(m_db);
    jet::registerFunctions(m_db);
    sqlite3_set_authorizer(m_db, &Authorize, this);
}

std::shared_ptr<Connection> Connection::Open(const QString& path, bool readOnly, const QString& password)
{
    auto c = OpenHandle(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, true);
    // Only the header and the schema are read here: checking every page
    // would cost time with the size of the file at each open. A damaged
    // page met later fails its statement with 3049 (daoerrors.cpp).
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c->m_db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    const bool healthy = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!healthy) {
        const int code = sqlite3_extended_errcode(c->m_db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            ThrowDaoError(3218);
        ThrowDaoError(3049, QStringList{path});
    }
    if (!c->PasswordMatches(password))
        ThrowDaoError(3031);
    if (!readOnly)
        EndStaleJournal(*c);
    // A file left in WAL mode by some other tool goes back to a single file.
    if (!readOnly)
        LeaveWalMode(*c);
    if (StorageVersion(*c) < kStorageVersion) {
        // A file of an earlier storage is upgraded once; one that may not
        // be written (asked so, or write-protected) is read from an
        // upgraded copy.
        if (readOnly || sqlite3_db_readonly(c->m_db, "main") == 1)
            c->ReadFromCopy();
        UpgradeStorage(*c);
    }
    EnsureQueryDefIds(*c);
    return c;
}

void RefuseOlderFileTooLarge(const QString& path)
{
    ThrowDaoError(3051,
                  QStringLiteral("The file %1 is of an older storage and larger than %2: it would have to "
                                 "be copied whole to be read, so it is not read.")
                      .arg(QDir::toNativeSeparators(path), regularfile::SizeText(kMaxOlderFileToRead)));
}

void Connection::ReadFromCopy()
{
    if (QFileInfo(PlainName(m_path)).size() > kMaxOlderFileToRead)
        RefuseOlderFileTooLarge(m_path);
    // The copy is a temporary file on disk (SQLite removes it), not memory.
    sqlite3* copyDb = nullptr;
    if (sqlite3_open_v2("", &copyDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(copyDb);
        ThrowDaoError(3051, QStringList{m_path});
    }
    sqlite3_backup* copy = sqlite3_backup_init(copyDb, "main", m_db, "main");
    const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) {
        sqlite3_close_v2(copyDb);
        ThrowDaoError(3051, QStringList{m_path});
    }
    sqlite3_close_v2(m_db);
    m_db = copyDb;
    m_readOnly = true;
    m_bCopy = true;
    Configure();
}

std::shared_ptr<Connection> Connection::Create(const QString& path, const QString& password, int pageBytes)
{
    const QFileInfo fi(path);
    if (fi.exists())
        ThrowDaoError(3204);
    const QFileInfo dir(fi.absolutePath());
    if (!dir.exists() || !dir.isDir())
        ThrowDaoError(3044, QStringList{fi.absolutePath()});
    auto c = OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
    if (pageBytes > 0)
        c->Exec(QStringLiteral("PRAGMA main.page_size = %1").arg(pageBytes));
    // One transaction: the new file's first pages are synced once.
    c->Exec(QStringLiteral("SAVEPOINT dao_create"));
    try {
        MarkStorageCurrent(*c);
        EnsureQueryDefTable(*c);
        c->Exec(QStringLiteral("RELEASE dao_create"));
    } catch (...) {
        c->UndoSavepoint("dao_create");
        throw;
    }
    if (!password.isEmpty())
        c->SetPassword(password);
    return c;
}

bool Connection::PasswordMatches(const QString& password) const
{
    return CheckPassword(m_db, password);
}

void Connection::SetPassword(const QString& password)
{
    if (!SetPasswordVerifier(m_db, password))
        ThrowSqliteError(m_db, sqlite3_errcode(m_db), jet::StatementKind::Other);
}

Connection::~Connection()
{
    // The readers stop before the file goes.
    m_pLeadReader.reset();
    m_pKeyReader.reset();
    if (m_bYields) {
        const std::lock_guard<std::mutex> lock(g_yieldingMutex);
        g_yielding.removeAll(m_db);
    }
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::YieldToWriters()
{
    if (m_bYields || !m_db)
        return;
    const std::lock_guard<std::mutex> lock(g_yieldingMutex);
    g_yielding.append(m_db);
    m_bYields = true;
}

KeyReader* Connection::Keys()
{
    if (m_pKeyReader)
        return m_pKeyReader.get();
    if (m_bCopy || !m_db || m_path.isEmpty() || !QFileInfo::exists(PlainName(m_path)))
        return nullptr;
    const QString path = m_path;
    // The file's password was checked by this connection.
    m_pKeyReader =
        std::make_unique<KeyReader>([path] { return OpenHandle(path, SQLITE_OPEN_READONLY, true); });
    return m_pKeyReader.get();
}

KeyReader* Connection::LeadKeys()
{
    if (m_pLeadReader)
        return m_pLeadReader.get();
    if (!Keys())
        return nullptr;
    const QString path = m_path;
    m_pLeadReader =
        std::make_unique<KeyReader>([path] { return OpenHandle(path, SQLITE_OPEN_READONLY, true); });
    return m_pLeadReader.get();
}

bool Connection::InTransaction() const
{
    return m_transDepth > 0 || (m_db && sqlite3_get_autocommit(m_db) == 0);
}

qint64 Connection::DataVersion()
{
    return QueryInt(QStringLiteral("PRAGMA data_version"), -1);
}

TimeLimit::TimeLimit(Connection& c, int milliseconds)
    : m_c(c), m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds))
{
    // Checked every few thousand steps of the engine: a few microseconds apart.
    if (c.handle())
        sqlite3_progress_handler(c.handle(), 4000, &TimeLimit::Check, this);
}

TimeLimit::~TimeLimit()
{
    if (m_c.handle())
        sqlite3_progress_handler(m_c.handle(), 0, nullptr, nullptr);
}

int TimeLimit::Check(void* self)
{
    auto* limit = static_cast<TimeLimit*>(self);
    if (std::chrono::steady_clock::now() >= limit->m_end)
        limit->m_bSpent = true;
    return limit->m_bSpent ? 1 : 0;
}

void Connection::Interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

void Connection::SyncWritten()
{
    if (!m_db)
        return;
    // The connection's own mutex: a statement from another thread waits
    // until the syncs are done.
    sqlite3_mutex* mutex = sqlite3_db_mutex(m_db);
    sqlite3_mutex_enter(mutex);
    for (const int op : {SQLITE_FCNTL_JOURNAL_POINTER, SQLITE_FCNTL_FILE_POINTER}) {
        sqlite3_file* pFile = nullptr;
        if (sqlite3_file_control(m_db, "main", op, &pFile) == SQLITE_OK && pFile && pFile->pMethods)
            pFile->pMethods->xSync(pFile, SQLITE_SYNC_NORMAL);
    }
    sqlite3_mutex_leave(mutex);
}

Statement Connection::Prepare(const QString& sql, Access access, jet::StatementKind kind)
{
    const QByteArray utf8 = jet::PlainParameters(sql.toUtf8());
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const Access previous = m_access;
    m_access = access;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, &tail);
    m_access = previous;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        ThrowSqliteError(m_db, rc, kind, {}, sql);
    }
    Statement statement(st, kind);
    if (!OnlyBlanksAndSemicolons(tail))
        ThrowDaoError(3142);
    if (!st)
        ThrowDaoError(3000, QStringLiteral("The statement is empty."));
    if (access == Access::ReadOnly && !statement.IsReadOnly())
        ThrowDaoError(3027);
    return statement;
}

qint64 Connection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 Connection::TotalChanges() const
{
    return sqlite3_total_changes64(m_db);
}

void Connection::Exec(const QString& sql, Access access)
{
    Prepare(sql, access, jet::StatementKind::Other).Run();
}

void Connection::Exec(const QString& sql, const QStringList& texts, Access access)
{
    Statement st = Prepare(sql, access, jet::StatementKind::Other);
    for (int i = 0; i < texts.size(); ++i)
        st.BindText(i + 1, texts.at(i));
    st.Run();
}

qint64 Connection::QueryInt(const QString& sql, qint64 fallback)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return fallback;
    }
    qint64 value = fallback;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

bool Connection::PagesAreSound()
{
    sqlite3_stmt* st = nullptr;
    const Access previous = m_access;
    m_access = Access::Maintenance;
    const bool sound = sqlite3_prepare_v2(m_db, "PRAGMA main.quick_check", -1, &st, nullptr) == SQLITE_OK &&
                       sqlite3_step(st) == SQLITE_ROW &&
                       qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    m_access = previous;
    sqlite3_finalize(st);
    return sound;
}

} // namespace dao
