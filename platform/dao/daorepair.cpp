// Repair of a damaged collection file: the rows that can still be read are
// copied into a fresh file, which then takes the damaged one's place.
#include "platform/dao/daorepair.h"

#include "platform/dao/daoexception.h"
#include "platform/dao/daoschema.h"
#include "platform/jetsql/jetsql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace dao {
namespace {

// A NULL column, for which SQLite returns a null pointer, becomes a null QString rather than an
// empty one.
QString ColumnText(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p) : QString();
}

// Copies the rows of one table from src into the same table of dst, by
// rowid ranges, passing over the stretches that cannot be read.
void SalvageTable(sqlite3* src, sqlite3* dst, const QString& table)
{
    const QString quoted = QuoteIdent(table);
    const QByteArray readSql =
        QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ?1 ORDER BY rowid").arg(quoted).toUtf8();
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(src, readSql.constData(), -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return;
    }
    // Column 0 is the rowid, so the count is the table's columns plus one.
    const int columns = sqlite3_column_count(read);
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    // The rowid goes in as well, so every copied row keeps its id and the AutoNumber values stay
    // as they were.
    QStringList names = {QStringLiteral("rowid")};
    for (int i = 1; i < columns; ++i)
        names << QuoteIdent(QString::fromUtf8(sqlite3_column_name(read, i)));
    // OR IGNORE skips a row that breaks a constraint of the new table instead of failing the copy.
    const QByteArray insertSql =
        QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
            .arg(quoted, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))
            .toUtf8();
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(dst, insertSql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        sqlite3_finalize(insert);
        return;
    }

    // True when reading from start works for at least its first row or ends cleanly.
    auto readable = [&](qint64 start) {
        // Reset before and after the single step, so a probe leaves the statement idle for the
        // next scan.
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, start);
        const int rc = sqlite3_step(read);
        sqlite3_reset(read);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };

    // Starting at the smallest rowid takes in negative rowids too.
    qint64 start = std::numeric_limits<qint64>::min();
    for (;;) {
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, start);
        qint64 last = start - 1;
        int rc;
        // Each read row is bound whole into the insert; a failed insert is not checked, so that
        // row is simply left out.
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            last = sqlite3_column_int64(read, 0);
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(insert, i + 1, sqlite3_column_value(read, i));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // SQLITE_DONE means the scan reached the table's end; any other code means it stopped on a
        // damaged page after row last.
        if (rc == SQLITE_DONE)
            break;
        // A damaged stretch: find the next rowid from which reading works,
        // doubling the jump, then narrowing it down again.
        qint64 bad = last + 1;
        qint64 step = 1;
        qint64 good = 0;
        bool found = false;
        // Example: bad = 100 probes 101, 102, 104, 108; if 108 is the first readable probe, good =
        // 108. The probing stops before bad + step would pass the largest rowid.
        while (step > 0 && bad <= std::numeric_limits<qint64>::max() - step) {
            if (readable(bad + step)) {
                good = bad + step;
                found = true;
                break;
            }
            step *= 2;
        }
        // No readable start above the damaged stretch: the rest of the table is lost.
        if (!found)
            break;
        qint64 lo = bad; // unreadable
        // The search keeps lo unreadable and good readable; from lo 100, good 108 it tries 104,
        // then 102 or 106, and so on until the two are one apart.
        while (good - lo > 1) {
            const qint64 mid = lo + (good - lo) / 2;
            if (readable(mid))
                good = mid;
            else
                lo = mid;
        }
        // The rows between the damaged row and good are passed over; scanning resumes at good.
        start = good;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
}

bool IntegrityOk(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW && ColumnText(st, 0) == QLatin1String("ok");
    sqlite3_finalize(st);
    return ok;
}

// The finished copy, read afresh from the disk.
bool CopyIsSound(const QString& path)
{
    sqlite3* db = nullptr;
    // A separate read-only connection checks what was actually written to disk.
    bool ok =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        jet::registerFunctions(db);
        ok = IntegrityOk(db);
    }
    // The handle is closed even when the open failed, since SQLite may still have allocated one.
    sqlite3_close_v2(db);
    return ok;
}

// Called by RepairFile once the copy is committed and closed; empty unless a hook was set.
std::function<void(const QString&)> g_copyWritten;

} // namespace

std::function<void(const QString&)> SetRepairCopyWrittenHook(std::function<void(const QString&)> hook)
{
    // The previous hook is returned so the caller can put it back.
    return std::exchange(g_copyWritten, std::move(hook));
}

void RepairFile(const QString& lpszName)
{
    // Validates the path and the file header (3024/3044/3049).
    {
        const QFileInfo fi(lpszName);
        // Telling a missing folder (3044) from a missing file (3024) before opening, which would
        // otherwise fail with 3049.
        if (!fi.exists()) {
            if (!QFileInfo(fi.absolutePath()).isDir())
                ThrowDaoError(3044, QStringList{fi.absolutePath()});
            ThrowDaoError(3024, QStringList{lpszName});
        }
    }
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(lpszName).constData(), &src, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(src);
        ThrowDaoError(3049, QStringList{lpszName});
    }
    // The file's indexes are checked in its own collation.
    jet::registerFunctions(src);
    // A file that passes the check is left untouched and no copy is written.
    if (IntegrityOk(src)) {
        sqlite3_close_v2(src);
        return;
    }

    struct Obj
    {
        QString type, name, sql;
    };
    QList<Obj> objects;
    {
        sqlite3_stmt* st = nullptr;
        // Internal sqlite_ objects are left out (the underscore is escaped so LIKE takes it
        // literally), as are automatic indexes, which have no sql. Tables come first, then
        // indexes, then the rest, each in the order of their rowid.
        if (sqlite3_prepare_v2(
                src,
                "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                "'sqlite\\_%' ESCAPE '\\' ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 "
                "ELSE 2 END, rowid",
                -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            sqlite3_close_v2(src);
            ThrowDaoError(3049, QStringList{lpszName});
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            objects << Obj{ColumnText(st, 0), ColumnText(st, 1), ColumnText(st, 2)};
        sqlite3_finalize(st);
        // A schema that cannot be read to its end, or that lists nothing, leaves nothing to
        // rebuild.
        if (rc != SQLITE_DONE || objects.isEmpty()) {
            sqlite3_close_v2(src);
            ThrowDaoError(3049, QStringList{lpszName});
        }
    }

    const QString tmpPath = lpszName + QStringLiteral(".repair");
    // A copy left behind by an earlier attempt is removed so the new one starts empty.
    QFile::remove(tmpPath);
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tmpPath).constData(), &dst,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(dst);
        sqlite3_close_v2(src);
        ThrowDaoError(3051, QStringList{tmpPath});
    }
    // The copy's CREATE statements may name the jet collation and functions, so they are
    // registered before any DDL runs.
    jet::registerFunctions(dst);
    // All writes to the copy go into one transaction; the results of BEGIN and of each DDL
    // statement are not checked.
    sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
    // The copy keeps the storage the rows were written in.
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(src, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const QByteArray pragma =
                "PRAGMA user_version = " + QByteArray::number(sqlite3_column_int(st, 0));
            sqlite3_exec(dst, pragma.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(st);
    }
    // Tables are created and filled before any index or trigger exists, so the inserts neither
    // maintain indexes nor fire triggers.
    for (const Obj& o : objects) {
        if (o.type == QLatin1String("table"))
            sqlite3_exec(dst, o.sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    for (const Obj& o : objects) {
        if (o.type == QLatin1String("table"))
            SalvageTable(src, dst, o.name);
    }
    // The AutoNumber counters: what the damaged file still tells, and at
    // least the highest id now present, so that no id is handed out twice.
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(src, "SELECT name, seq FROM sqlite_sequence", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                // The rowid inserts have already raised the copy's counters to the highest copied
                // id; max() keeps the larger of that and the damaged file's value, and the INSERT
                // covers a table that got no rows. Example: stored 500, highest copied 480, result
                // 500.
                for (const char* sql :
                     {"UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1",
                      "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                      "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)"}) {
                    sqlite3_stmt* ins = nullptr;
                    // A statement that fails to prepare, as when the copy has no sqlite_sequence,
                    // is skipped.
                    if (sqlite3_prepare_v2(dst, sql, -1, &ins, nullptr) == SQLITE_OK) {
                        sqlite3_bind_value(ins, 1, sqlite3_column_value(st, 0));
                        sqlite3_bind_value(ins, 2, sqlite3_column_value(st, 1));
                        sqlite3_step(ins);
                    }
                    sqlite3_finalize(ins);
                }
            }
        }
        sqlite3_finalize(st);
    }
    for (const Obj& o : objects) {
        if (o.type != QLatin1String("table"))
            sqlite3_exec(dst, o.sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
    // Runs with the copy on disk before it is checked, so a test can change the file first.
    if (g_copyWritten)
        g_copyWritten(tmpPath);
    // A copy that fails its own check is thrown away and the damaged file stays where it was.
    if (!CopyIsSound(tmpPath)) {
        QFile::remove(tmpPath);
        ThrowDaoError(3049, QStringList{lpszName});
    }
    QString keep = lpszName + QStringLiteral(".damaged");
    // An earlier .damaged file is not overwritten; this one gets the local time, to the second, as
    // a suffix.
    if (QFileInfo::exists(keep))
        keep = lpszName + QStringLiteral(".damaged-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // If the damaged file cannot be moved aside, nothing has changed apart from the removed copy.
    if (!QFile::rename(lpszName, keep)) {
        QFile::remove(tmpPath);
        ThrowDaoError(3051, QStringList{lpszName});
    }
    if (!QFile::rename(tmpPath, lpszName)) {
        // The damaged file is moved back under its own name; the copy stays under the .repair
        // name.
        QFile::rename(keep, lpszName);
        ThrowDaoError(3051, QStringList{lpszName});
    }
}

} // namespace dao
