// Builds a new collection file from the embedded SQL: the tables, optionally
// the starter rows, and the password verifier. Shared by the tools and the
// test support; header-only so that each user links its own res and dao
// libraries without a library of its own.
#pragma once

#include "platform/dao/daopassword.h"
#include "platform/dao/daostorage.h"
#include "platform/jetsql/jetsql.h"
#include "res/defaults.h"
#include "res/schema/schemaresources.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace tools {

// Runs a script of several statements; on failure stores SQLite's message.
inline bool ExecScript(sqlite3* db, const QByteArray& sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

// Opens (creating) an SQLite file at path, replacing any file already there,
// with the DAO layer's functions and text collation on the connection.
inline sqlite3* OpenNewFile(const QString& path, QString* error)
{
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(path);
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    jet::registerFunctions(db);
    return db;
}

// Creates the schema (and the starter rows when asked) in an open, empty
// database, in one transaction, marks it as written in the DAO layer's
// current storage, and sets the password verifier (an empty password leaves
// the file unprotected).
inline bool WriteCollectionSchema(sqlite3* db, bool withStarterRows, const QString& password, QString* error)
{
    const QByteArray schema = res::CollectionSchemaSql();
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("the schema resource is missing");
        return false;
    }
    QByteArray rows;
    if (withStarterRows) {
        rows = res::StarterRowsSql();
        if (rows.isEmpty()) {
            if (error)
                *error = QStringLiteral("the starter rows resource is missing");
            return false;
        }
    }
    if (!ExecScript(db, "BEGIN", error))
        return false;
    const QByteArray storage = "PRAGMA user_version = " + QByteArray::number(dao::kStorageVersion);
    const bool ok = ExecScript(db, schema, error) && (!withStarterRows || ExecScript(db, rows, error)) &&
                    ExecScript(db, storage, error) && dao::SetPasswordVerifier(db, password);
    if (!ok) {
        if (error && error->isEmpty())
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        ExecScript(db, "ROLLBACK", nullptr);
        return false;
    }
    return ExecScript(db, "COMMIT", error);
}

// Writes a new collection file at path (replacing it). False with a message
// in error when anything fails; a half-written file is removed.
inline bool CreateCollectionFile(const QString& path, bool withStarterRows,
                                 const QString& password = QString::fromLatin1(kDefaultDatabasePassword),
                                 QString* error = nullptr)
{
    sqlite3* db = OpenNewFile(path, error);
    if (!db)
        return false;
    const bool ok = WriteCollectionSchema(db, withStarterRows, password, error);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace tools
