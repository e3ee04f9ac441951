/*
 * Times statements run straight on one SQLite connection, to set beside the program's own reads.
 * BareDb opens the file and registers the Jet functions. Run and Each prepare a statement, bind
 * it, step it to the end and finalize it; ?1 takes an optional text, and BindValues puts the
 * values SetValues stored into the last parameters. RunJet, EachJet and Keyset first translate a
 * Jet text with jet::translate. Cursor steps a statement a row at a time on a BareDb's connection,
 * and AtOnce times two bodies run on two threads together.
 */
#include "bench/support/baresqlite.h"

#include "bench/support/benchfixture.h"
#include "platform/jetsql/jetsql.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace bench {

BareDb::BareDb(const QString& path, Access access)
{
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed before
    // m_db is cleared. A BareDb whose open failed keeps a null m_db, which Run, Each and Cursor
    // check.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: cannot open %s\n", qPrintable(path));
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // The collation and functions the translated statements name.
    jet::registerFunctions(m_db);
    // A writer waits for the program's readers to let go of the file.
    if (access == Access::ReadWrite)
        sqlite3_busy_timeout(m_db, 5000);
}

BareDb::~BareDb()
{
    // Closing a null handle does nothing, so a failed open needs no check here.
    sqlite3_close(m_db);
}

double BareDb::Run(const QString& sql, int* rows, const QString* text, Read read) const
{
    if (!m_db)
        return -1;
    // The time covers preparing, binding, stepping and finalizing.
    const auto t0 = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
        return -1;
    }
    // bound outlives the bind call, and SQLITE_TRANSIENT has SQLite take its own copy.
    const QByteArray bound = text ? text->toUtf8() : QByteArray();
    if (text)
        sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    BindValues(st);
    int n = 0;
    // Summed so that no read is left out; never negative for texts' sizes.
    qint64 sum = 0;
    int rc = SQLITE_ROW;
    // Integer counts each non-zero key. Text asks for the text first, so that column_bytes answers
    // the size of its UTF-8 form, and adds up those sizes.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (read == Read::Integer) {
            sum += sqlite3_column_int64(st, 0) != 0 ? 1 : 0;
        } else {
            sqlite3_column_text(st, 0);
            sum += sqlite3_column_bytes(st, 0);
        }
        ++n;
    }
    sqlite3_finalize(st);
    // rows gets the number of rows stepped even when stepping ends in an error.
    if (rows)
        *rows = n;
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
        return -1;
    }
    return sum >= 0 ? Millis(Clock::now() - t0) : -1;
}

double BareDb::Each(const QString& sql, const std::function<void(sqlite3_stmt*)>& row,
                    const QString* text) const
{
    if (!m_db)
        return -1;
    const auto t0 = Clock::now();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
        return -1;
    }
    const QByteArray bound = text ? text->toUtf8() : QByteArray();
    if (text)
        sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    BindValues(st);
    int rc = SQLITE_ROW;
    // Each row is handed to row while the statement is on it, so row must read its columns before
    // it returns.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (row)
            row(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(m_db));
        return -1;
    }
    return Millis(Clock::now() - t0);
}

void BareDb::BindValues(sqlite3_stmt* st) const
{
    // Values go to the last n parameters: with 3 parameters and 2 values, the index runs 2 and 3.
    // A statement with fewer parameters than values gets none of them bound.
    const int count = sqlite3_bind_parameter_count(st);
    const int n = int(m_values.size());
    if (n == 0 || count < n)
        return;
    for (int i = 0; i < n; ++i) {
        const int index = count - n + 1 + i;
        const QVariant& v = m_values.at(i);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(st, index);
            break;
        case QMetaType::Bool:
            // true is bound as -1 and false as 0.
            sqlite3_bind_int(st, index, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, index, v.toDouble());
            break;
        // Any other type, dates and texts among them, is bound as the QVariant's text.
        default: {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
}

double BareDb::EachJet(const QString& jetSql, const std::function<void(sqlite3_stmt*)>& row) const
{
    return Each(jet::translate(jetSql).sql, row);
}

QString BareDb::Text(sqlite3_stmt* st, int column)
{
    // A NULL column gives a null pointer and so an empty QString; the byte count is read after the
    // text, so it is the size of that text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, column)) : QString();
}

double BareDb::RunJet(const QString& jetSql, int* rows) const
{
    return Run(jet::translate(jetSql).sql, rows);
}

double BareDb::Keyset(const QString& jetSql, int* rows, const QString* text, int limit) const
{
    const jet::Translation t = jet::translate(jetSql);
    const jet::SelectParts& s = t.select;
    // Only a select the translator marks keysetable, with at least one table, gives a keyset;
    // otherwise the answer is -1 and nothing is run.
    if (!s.keysetable || s.tables.isEmpty())
        return -1;
    // The keys are the rowids of the first table, named by its alias. With alias t, an order by
    // t.ID and a limit of 50, this gives SELECT "t".rowid FROM … ORDER BY t.ID LIMIT 50.
    QString sql = QStringLiteral("SELECT \"%1\".rowid FROM %2").arg(s.tables.first().alias, s.from);
    if (!s.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + s.where;
    if (!s.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + s.orderBy;
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    return Run(sql, rows, text, Read::Integer);
}

BareDb::Cursor::Cursor(const BareDb& db, const QString& sql)
{
    // With no connection, m_st stays null and IsOpen answers false.
    if (db.m_db && sqlite3_prepare_v2(db.m_db, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db.m_db));
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }
}

BareDb::Cursor::~Cursor()
{
    sqlite3_finalize(m_st);
}

bool BareDb::Cursor::Next()
{
    if (!m_st)
        return false;
    const int rc = sqlite3_step(m_st);
    // SQLITE_DONE is a normal end; any other code that is not a row is printed.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_st)));
    return rc == SQLITE_ROW;
}

double AtOnce(const std::function<void()>& first, const std::function<void()>& second)
{
    // The time runs until both bodies have ended, so it covers the slower of the two and the
    // thread's start and join.
    const auto t0 = Clock::now();
    std::thread other(first);
    second();
    other.join();
    return Millis(Clock::now() - t0);
}

} // namespace bench
