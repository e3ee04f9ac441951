// Statements on the five reference lists a note names by key (dealers,
// customers, sets, locations, grading services): the notes that refer to a
// record, its name, deleting records. Values are bound (data/statements/boundsql.h).
#pragma once

#include "data/session/referencetables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class CDaoDatabase;

namespace referencestatements {

// The statement of a record set on the whole list.
QString WholeTableSql(const ReferenceDescription& list);

// The number of notes that refer to the record, leaving out those of the
// collection leaveOut when one is given. Throws CDaoException* on failure.
qint32 ReferringNoteCount(CDaoDatabase& db, const ReferenceDescription& list, qint32 key,
                          std::optional<qint32> leaveOut = std::nullopt);
// How many notes refer to each of the keys; a note that names a set twice
// counts once. Throws CDaoException* on failure.
QHash<qint32, qint32> ReferringNoteCounts(CDaoDatabase& db, const ReferenceDescription& list,
                                          const QList<qint32>& keys);

// The record's name ("" when there is none), and the names of the keys.
// Throw CDaoException* on failure.
QString Name(CDaoDatabase& db, const ReferenceDescription& list, qint32 key);
QHash<qint32, QString> Names(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys);

// Deletes the records. Throws CDaoException* on failure.
void Delete(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys);

struct Entry
{
    qint32 id = 0;
    QString name;
};

// The statement of the key and the name of every row.
QString EntriesSql(const QString& table, const QString& keyColumn, const QString& nameColumn);

// Every row's key and name, in the table's order. Throws CDaoException* on
// failure.
QList<Entry> ReadEntries(CDaoDatabase& db, const QString& table, const QString& keyColumn,
                         const QString& nameColumn);

} // namespace referencestatements
