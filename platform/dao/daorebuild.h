// A database file that comes from elsewhere, taken as data only: a new file
// is made from the program's own schema and the other file's rows are copied
// into it, column by column and by name, each value checked against the
// column it goes to. Nothing of the other file's schema (types, defaults,
// collations, table options, indexes, statistics) reaches the new file; its
// AUTOINCREMENT counters follow the rows copied, or the other file's counter
// where that is higher and still leaves ids a key may hold.
#pragma once

#include "platform/dao/daodefences.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace dao {

// The first value the copy could not take.
struct RebuildFault
{
    enum class Kind {
        Key,       // a key that is not a whole number from 0 to 2^31-1
        NotNumber, // a text or binary data where a number belongs
        NotWhole,  // a fraction where a whole number belongs
        Range,     // a number outside [low, high]
        TooLong,   // a text longer than limit characters
        NotText,   // binary data where a text belongs
        NotBinary, // a text or number where binary data belongs
        Empty,     // no value where the column requires one
        Repeated,  // a key or unique value met a second time (value)
        NoColumn,  // the column is required and the table lacks it
        TooLarge,  // a value (or a row, wholeRow) of more than bytes
    };
    Kind kind = Kind::Key;
    QString table;  // the program's name of the table
    QString column; // for Repeated over several columns, the first
    qint64 row = 0; // 1-based, in the order the other file holds the rows
    qint64 low = 0;
    qint64 high = 0;
    int limit = 0;
    qint64 bytes = 0;
    bool wholeRow = false; // TooLarge: the row's values together; column the largest
    QString value;
};

class RebuildRefused : public std::runtime_error
{
public:
    explicit RebuildRefused(const RebuildFault& fault);
    const RebuildFault& fault() const { return m_fault; }

private:
    RebuildFault m_fault;
};

struct RebuildRules
{
    ProgramSchema schema;
    // The new file's password (empty: none).
    QString password;
    // For a table of the other file the schema does not make: the schema
    // table whose columns and indexes it is made with, or empty to leave it
    // out. Columns are the other file's.
    std::function<QString(const QString& table, const QStringList& columns)> shapeOf;
    // Tables of the schema whose rows are not copied (case ignored).
    QStringList notCopied;
    // Columns holding keys: whole numbers from 0 to 2^31-1 (or empty).
    std::function<bool(const QString& column)> isKey;
    // Where the other file lacks a column, the names it had in an older
    // layout, tried in order.
    struct Alias
    {
        QString table;
        QString column;
        QString older;
    };
    QList<Alias> aliases;
    // The most bytes a value (and a row) may hold; 0 for SQLite's own limit.
    // A larger one refuses the file before it is read into memory.
    qint64 largestValue = 0;
    // Called every few thousand steps of the engine, on the rebuild's
    // thread, with the pages read so far; false stops the rebuild, which
    // then fails (3218) with the target removed.
    std::function<bool(qint64 pagesRead)> turn;
};

struct RebuildReport
{
    QStringList tablesLeftOut;  // the other file's names
    QStringList columnsLeftOut; // "Table.Column"
    qint64 rows = 0;
};

// Makes target (which must not exist) from rules and fills it from source,
// which is only read (a file of an earlier storage from an upgraded copy).
// Throws RebuildRefused for a value or row the program's file cannot hold,
// CDaoException* for a file that cannot be read or written (a full disk or
// a target that cannot be made named with its cause); on any failure target
// is removed.
RebuildReport RebuildFile(const QString& source, const QString& target, const RebuildRules& rules);

} // namespace dao
