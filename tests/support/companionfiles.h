// Files SQLite keeps beside a database, left as other runs leave them: the
// hot journal of a run killed in the middle of a write (the pages of rows
// never committed already in the file), and the -wal of a program that
// ended without moving its rows into the file.
#pragma once

#include "platform/jetsql/jetsql.h"
#include "support/killedrun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

// Twenty notes whose Comments say "UNCOMMITTED".
inline constexpr char kUncommittedNotes[] =
    "WITH RECURSIVE n(i) AS (SELECT 500 UNION ALL SELECT i + 1 FROM n WHERE i < 519) INSERT INTO "
    "[My Collection] (ID, Quantity, CollectionId, TypeID, VarietyID, Comments) SELECT i, 1, 2, 100001, "
    "5000001, 'UNCOMMITTED' FROM n";

inline QByteArray DigestOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Runs sql in a transaction on the file at path in a child that writes the
// transaction's pages into the file (as a large write does once its cache
// is full) and is killed before the commit.
inline void LeaveHotJournal(const QString& path, const char* sql = kUncommittedNotes)
{
    const QByteArray before = DigestOfFile(path);
    ASSERT_TRUE(RunKilledAtHook([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("the file does not open");
        jet::registerFunctions(db);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_db_cacheflush(db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        KillThisProcess();
    }));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-journal")).size(), 0);
    ASSERT_NE(DigestOfFile(path), before) << "no page of the write reached the file";
}

// Runs sql on the file at path in WAL mode and leaves what it wrote in the
// file's -wal (with its -shm), as a program that ends without a checkpoint
// does.
inline void LeaveInLog(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    jet::registerFunctions(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr,
                          nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 32);
}

} // namespace testsupport
