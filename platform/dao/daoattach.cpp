// The files a connection attaches beside its own: for reading (an older
// file through an upgraded copy) or for writing (only the program's own
// collection files), and the guard that detaches them again.
#include "platform/core/companions.h"
#include "platform/core/regularfile.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoerrors.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daofilerules.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace dao {

bool Connection::HasSchema(const QString& schema)
{
    Statement st =
        Prepare(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE"),
                Access::Maintenance, jet::StatementKind::Select);
    st.BindText(1, schema);
    return st.Step();
}

namespace {

void CheckAlias(const QString& alias)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(alias).hasMatch())
        ThrowDaoError(3000, QStringLiteral("Invalid database alias."));
}

// The URI name that opens the file at path only for reading. A file in WAL
// mode with neither log nor index beside it (beside the file a link leads
// to, where SQLite looks for them) is opened as unchanging: a reader would
// otherwise leave a -wal and a -shm file beside another program's file.
QString ReadOnlyName(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString name = QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded()) + QLatin1String("?mode=ro");
    QFile file;
    if (!regularfile::Open(file, absolute))
        return name;
    const QByteArray header = file.read(20);
    const bool wal = header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
    const QString target = companions::FileOf(absolute);
    if (wal && !QFileInfo::exists(target + QLatin1String(companions::kLog)) &&
        !QFileInfo::exists(target + QLatin1String(companions::kLogIndex)))
        name += QLatin1String("&immutable=1");
    return name;
}

// A read-only handle of its own on the file at path; nullptr when it can't be opened.
sqlite3* OpenForReading(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ReadOnlyName(path).toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The storage version of the file at path, read through a read-only handle
// of its own.
int StorageVersionOfFile(const QString& path)
{
    sqlite3* db = OpenForReading(path);
    int version = -1;
    if (db) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (version < 0)
        ThrowDaoError(3049, QStringList{path});
    return version;
}

// Whether the file at path is one of the program's collection files (any
// storage): those hold the saved queries' table. Only these are written
// into, as writing brings the whole file to the current storage.
bool IsCollectionFile(const QString& path)
{
    sqlite3* db = OpenForReading(path);
    bool found = false;
    if (db) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'MSysQueryDefs'",
                               -1, &st, nullptr) == SQLITE_OK)
            found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return found;
}

} // namespace

void Connection::AttachFile(const QString& name, const QString& alias, const QString& path)
{
    Statement st = Prepare(QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(alias), Access::Maintenance,
                           jet::StatementKind::Other);
    st.BindText(1, name);
    if (!st.TryStep()) {
        const int rc = sqlite3_extended_errcode(m_db);
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
            ThrowDaoError(3049, QStringList{path});
        ThrowSqliteError(m_db, rc, jet::StatementKind::Other);
    }
}

void Connection::AttachForReading(const QString& path, const QString& alias)
{
    CheckAlias(alias);
    CheckDatabaseFile(path);
    if (StorageVersionOfFile(path) >= kStorageVersion) {
        AttachFile(ReadOnlyName(path), alias, path);
        return;
    }
    if (QFileInfo(path).size() > kMaxOlderFileToRead)
        RefuseOlderFileTooLarge(path);
    // The copy is a temporary file on disk (SQLite removes it), not memory.
    AttachFile(QLatin1String(""), alias, path);
    try {
        sqlite3* source = OpenForReading(path);
        int rc = source ? SQLITE_OK : SQLITE_CANTOPEN;
        if (rc == SQLITE_OK) {
            const QByteArray target = alias.toUtf8();
            sqlite3_backup* copy = sqlite3_backup_init(m_db, target.constData(), source, "main");
            rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
            sqlite3_backup_finish(copy);
        }
        sqlite3_close_v2(source);
        if (rc != SQLITE_DONE)
            ThrowDaoError(3051, QStringList{path});
        UpgradeStorage(*this, alias);
    } catch (...) {
        Detach(alias);
        throw;
    }
}

void Connection::Attach(const QString& path, const QString& alias, bool mayCreate)
{
    CheckAlias(alias);
    const bool exists = QFileInfo::exists(path);
    if (!mayCreate || exists)
        CheckDatabaseFile(path);
    if (exists && !IsCollectionFile(path))
        ThrowDaoError(3051,
                      QStringLiteral("%1 is not a Marrowdale collection, so nothing was written into it.")
                          .arg(QDir::toNativeSeparators(path)));
    AttachFile(PlainName(path), alias, path);
    try {
        if (exists)
            UpgradeStorage(*this, alias);
        else
            MarkStorageCurrent(*this, alias);
    } catch (...) {
        Detach(alias);
        throw;
    }
}

void Connection::Detach(const QString& alias)
{
    Prepare(QStringLiteral("DETACH DATABASE \"%1\"").arg(alias), Access::Maintenance,
            jet::StatementKind::Other)
        .TryStep();
}

AttachGuard::AttachGuard(Connection& c, const QList<jet::AttachedFile>& files) : m_c(c)
{
    try {
        for (const jet::AttachedFile& f : files) {
            if (f.written)
                m_c.Attach(f.path, f.alias, false);
            else
                m_c.AttachForReading(f.path, f.alias);
            m_aliases << f.alias;
        }
    } catch (...) {
        for (const QString& alias : std::as_const(m_aliases))
            m_c.Detach(alias);
        throw;
    }
}

AttachGuard::~AttachGuard()
{
    for (const QString& alias : std::as_const(m_aliases))
        m_c.Detach(alias);
}

} // namespace dao
