// Small read helpers over the SQLite C API for the tools' tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace toolstest {

// Deleter for Db, so a connection closes when its unique_ptr goes out of scope, even when an
// ASSERT returns early from a test.
struct DbCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Opens an existing file without the CREATE flag, so a missing path fails instead of making an
// empty database. On failure it records a non-fatal test failure and returns an empty Db; callers
// follow with ASSERT_TRUE.
inline Db OpenReadOnly(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << qPrintable(path);
        // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed
        // before the empty Db is returned.
        sqlite3_close(db);
        return nullptr;
    }
    return Db(db);
}

// Same as OpenReadOnly but writable; the file must still exist already.
inline Db OpenReadWrite(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << qPrintable(path);
        sqlite3_close(db);
        return nullptr;
    }
    return Db(db);
}

// Picks the conversion by the value's storage class, not the column's declared type: integers
// become qint64, reals double, text QString, blobs QByteArray, and NULL an invalid QVariant. So
// text '00123' stays the string "00123".
inline QVariant ColumnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}

// Every row of a query, each a list of its values.
inline QList<QVariantList> Rows(sqlite3* db, const QString& sql)
{
    QList<QVariantList> rows;
    sqlite3_stmt* st = nullptr;
    // A prepare error records a failure and yields no rows, so a bad query shows up both as a
    // failed test and as an empty result.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot prepare " << qPrintable(sql) << ": " << sqlite3_errmsg(db);
        return rows;
    }
    // Stepping ends at the first result that is not SQLITE_ROW, so a step error ends the list
    // quietly with the rows read so far.
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row.append(ColumnValue(st, i));
        rows.append(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// The single value of a query (invalid when there is no row).
inline QVariant Scalar(sqlite3* db, const QString& sql)
{
    const QList<QVariantList> rows = Rows(db, sql);
    // Takes the first column of the first row and ignores any further rows or columns.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

inline qint64 Count(sqlite3* db, const QString& sql)
{
    // An invalid QVariant converts to 0, so a query with no row, or a MAX over an empty table
    // (NULL), counts as 0.
    return Scalar(db, sql).toLongLong();
}

// The first column of every row, as texts.
inline QStringList Column(sqlite3* db, const QString& sql)
{
    QStringList out;
    for (const QVariantList& r : Rows(db, sql))
        out.append(r.value(0).toString());
    return out;
}

inline bool Exec(sqlite3* db, const QString& sql, QString* error = nullptr)
{
    char* msg = nullptr;
    // sqlite3_exec runs the statements in sql one after another and stops at the first error. Its
    // message is allocated by SQLite and is freed below whether or not it was copied.
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(msg ? msg : "");
    sqlite3_free(msg);
    return ok;
}

// Column names of a table in table order.
inline QStringList ColumnNames(sqlite3* db, const QString& table)
{
    QStringList names;
    for (const QVariantList& r : Rows(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                              .arg(QString(table).replace(u'\'', QStringLiteral("''")))))
        names.append(r.value(0).toString());
    return names;
}

} // namespace toolstest
