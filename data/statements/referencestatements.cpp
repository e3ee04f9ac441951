/*
 * Builds and runs statements on a reference list described by a ReferenceDescription: its table,
 * its key and name columns, and the [My Collection] columns that hold its keys. ReferringNoteCount
 * lets the database count the notes for one key. ReferringNoteCounts and
 * ReferringNoteCountsInOnePass instead read the referring columns row by row through CountNamed,
 * which needs its wanted keys sorted and unique for its binary search. Name and Names open
 * read-only, forward-only record sets and close them before returning. The ...Sql functions return
 * text only.
 */
#include "data/statements/referencestatements.h"

#include "data/statements/boundsql.h"
#include "data/statements/services_db.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daorecordset.h"
#include "platform/jetsql/jetsql.h"

#include <algorithm>

namespace referencestatements {

namespace {

// Takes a C string, as the table and column fields of ReferenceDescription are passed here.
QString Quoted(const char* name)
{
    return jet::quoteName(QLatin1String(name));
}

// " In (?, ?)" for the keys.
QString KeysIn(const QList<qint32>& keys)
{
    return QStringLiteral(" In (") + boundsql::Placeholders(keys.size()) + QLatin1Char(')');
}

} // namespace

QString WholeTableSql(const ReferenceDescription& list)
{
    return QStringLiteral("SELECT * FROM ") + Quoted(list.table);
}

qint32 ReferringNoteCount(CDaoDatabase& db, const ReferenceDescription& list, qint32 key,
                          std::optional<qint32> leaveOut)
{
    QStringList conditions;
    // One condition per note column, each bound to the same key.
    for (const QString& column : list.noteColumns)
        conditions << jet::quoteName(column) + QStringLiteral(" = ?");
    QList<QVariant> values(conditions.size(), key);
    // The OR group is put in parentheses so the optional AND applies to all of it. With columns
    // {A, B}, key 7 and collection 3 left out, this gives "([A] = ? OR [B] = ?) AND [CollectionId]
    // <> ?" bound to {7, 7, 3}.
    QString sql = QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE (") +
                  conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (leaveOut) {
        sql += QStringLiteral(" AND [CollectionId] <> ?");
        values << *leaveOut;
    }
    return qint32(boundsql::FirstInt(db, sql, values));
}

namespace {

// Counts, for the notes the statement lists (the list's columns in its
// order), how many name each wanted key (ascending, each once); a note naming
// a key twice counts once. The rows are read one at a time as they come, and
// only the keys named get a count: a pass over every note holds neither the
// notes nor a count of each wanted key.
QHash<qint32, qint32> CountNamed(CDaoDatabase& db, const ReferenceDescription& list, const QString& where,
                                 const QList<QVariant>& values, const QList<qint32>& wanted)
{
    QStringList selected;
    for (const QString& column : list.noteColumns)
        selected << jet::quoteName(column);
    const int columns = int(selected.size());
    QHash<qint32, qint32> counts;
    QList<qint32> named;
    boundsql::ForEachRow(db,
                         QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM [My Collection]") + where,
                         values, [&](const dao::Statement& row) {
                             // named holds the keys this note has already counted and is reset for
                             // each row.
                             named.clear();
                             for (int i = 0; i < columns; ++i) {
                                 // A Null column is taken as key 0, and the 64-bit value is
                                 // narrowed to qint32.
                                 const qint32 key = row.IsNull(i) ? 0 : qint32(row.Int64(i));
                                 if (!named.contains(key) &&
                                     std::binary_search(wanted.cbegin(), wanted.cend(), key)) {
                                     named.append(key);
                                     ++counts[key];
                                 }
                             }
                         });
    return counts;
}

QList<qint32> Ascending(QList<qint32> keys)
{
    std::sort(keys.begin(), keys.end());
    // Sorts, then drops adjacent repeats: {5, 2, 5} becomes {2, 5}.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

QHash<qint32, qint32> ReferringNoteCounts(CDaoDatabase& db, const ReferenceDescription& list,
                                          const QList<qint32>& keys)
{
    const QString inList = KeysIn(keys);
    QStringList conditions;
    QList<QVariant> values;
    // The same In list is repeated for each column, so the keys are bound once per column: two
    // columns and keys {4, 9} bind {4, 9, 4, 9}.
    for (const QString& column : list.noteColumns) {
        conditions << jet::quoteName(column) + inList;
        values += boundsql::IdValues(keys);
    }
    return CountNamed(db, list, QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR ")), values,
                      Ascending(keys));
}

QHash<qint32, qint32> ReferringNoteCountsInOnePass(CDaoDatabase& db, const ReferenceDescription& list,
                                                   const QList<qint32>& ascendingKeys)
{
    if (ascendingKeys.isEmpty())
        return {};
    // No WHERE clause, so every note is read. The keys are passed as given, so the caller must
    // supply them ascending and each once.
    return CountNamed(db, list, QString(), {}, ascendingKeys);
}

QString Name(CDaoDatabase& db, const ReferenceDescription& list, qint32 key)
{
    CDaoRecordset set(&db);
    // A snapshot that is read-only and forward-only, bound to the one key.
    set.OpenWithValues(dbOpenSnapshot,
                       QStringLiteral("SELECT ") + Quoted(list.nameColumn) + QStringLiteral(" FROM ") +
                           Quoted(list.table) + QStringLiteral(" WHERE ") + Quoted(list.keyColumn) +
                           QStringLiteral(" = ?"),
                       {key}, dbReadOnly | dbForwardOnly | dbSeeChanges);
    // No matching row gives an empty string; only the first row is read.
    const QString name = set.IsEOF() ? QString() : services::VarText(set.GetFieldValue(0));
    set.Close();
    return name;
}

QHash<qint32, QString> Names(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys)
{
    const QString key = Quoted(list.keyColumn);
    CDaoRecordset set(&db);
    set.OpenWithValues(dbOpenSnapshot,
                       QStringLiteral("SELECT ") + key + QStringLiteral(", ") + Quoted(list.nameColumn) +
                           QStringLiteral(" FROM ") + Quoted(list.table) + QStringLiteral(" WHERE ") + key +
                           KeysIn(keys),
                       boundsql::IdValues(keys), dbReadOnly | dbForwardOnly);
    QHash<qint32, QString> names;
    for (; !set.IsEOF(); set.MoveNext())
        names.insert(services::VarLong(set.GetFieldValue(0)), services::VarText(set.GetFieldValue(1)));
    set.Close();
    return names;
}

void Delete(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys)
{
    // An empty list returns before any statement runs.
    if (keys.isEmpty())
        return;
    boundsql::Execute(db,
                      QStringLiteral("DELETE * FROM ") + Quoted(list.table) + QStringLiteral(" WHERE ") +
                          Quoted(list.keyColumn) + KeysIn(keys) + QStringLiteral(";"),
                      boundsql::IdValues(keys));
}

QString EntriesSql(const QString& table, const QString& keyColumn, const QString& nameColumn)
{
    return QStringLiteral("SELECT ") + jet::quoteName(keyColumn) + QStringLiteral(", ") +
           jet::quoteName(nameColumn) + QStringLiteral(" FROM ") + jet::quoteName(table);
}

QString EntriesInSql(const QString& table, const QString& keyColumn, const QString& nameColumn)
{
    const QString key = jet::quoteName(keyColumn);
    // BETWEEN includes both ends; the two '?' marks take the first and last key of the range, and
    // rows come back in key order.
    return EntriesSql(table, keyColumn, nameColumn) + QStringLiteral(" WHERE ") + key +
           QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + key;
}

} // namespace referencestatements
