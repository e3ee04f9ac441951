/*
 * Damages one b-tree leaf page of a table in an SQLite file on disk. MiddleLeafPage opens the file
 * read-only and picks a leaf page from dbstat, while OverwritePage writes fill bytes over a whole
 * page, using the page size the file itself reports.
 */
#include "pagedamage.h"

#include <QFile>
#include <QList>
#include <sqlite3.h>

namespace testsupport {

namespace {

qint64 PageSize(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    qint64 size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        size = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return size;
}

qint64 FilePageSize(const QString& path)
{
    sqlite3* db = nullptr;
    qint64 size = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        size = PageSize(db);
    // Closed even when the open failed, since a failed open can still hand back a handle.
    sqlite3_close_v2(db);
    return size;
}

} // namespace

qint64 MiddleLeafPage(const QString& path, const QString& table)
{
    sqlite3* db = nullptr;
    QList<qint64> leaves;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // dbstat walks the table's b-tree; its path orders the pages by key.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                               "AND path <> '/' ORDER BY path",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                leaves.append(sqlite3_column_int64(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    // With five leaves this picks index 2, the third page in key order. With none it returns 0,
    // which OverwritePage refuses.
    return leaves.isEmpty() ? 0 : leaves.at(leaves.size() / 2);
}

bool OverwritePage(const QString& path, qint64 page, char fill)
{
    const qint64 size = FilePageSize(path);
    if (page < 1 || size <= 0)
        return false;
    QFile f(path);
    // Pages count from 1, so page 3 of 4096 bytes starts at 8192. The file must hold that whole
    // page, or nothing is written.
    if (!f.open(QIODevice::ReadWrite) || f.size() < page * size || !f.seek((page - 1) * size))
        return false;
    return f.write(QByteArray(size, fill)) == size;
}

bool DamageMiddleLeafPage(const QString& path, const QString& table, char fill)
{
    return OverwritePage(path, MiddleLeafPage(path, table), fill);
}

} // namespace testsupport
