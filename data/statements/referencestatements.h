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
// The same for keys of any number (ascending, each once), in one pass over
// the notes: the notes have no index of a list's columns, so a statement per
// chunk of keys would read every note again for each chunk. Only the keys
// notes refer to are in the answer.
QHash<qint32, qint32> ReferringNoteCountsInOnePass(CDaoDatabase& db, const ReferenceDescription& list,
                                                   const QList<qint32>& ascendingKeys);

// The record's name ("" when there is none), and the names of the keys.
// Throw CDaoException* on failure.
QString Name(CDaoDatabase& db, const ReferenceDescription& list, qint32 key);
QHash<qint32, QString> Names(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys);

// Deletes the records. Throws CDaoException* on failure.
void Delete(CDaoDatabase& db, const ReferenceDescription& list, const QList<qint32>& keys);

// The statement of the key and the name of every row.
QString EntriesSql(const QString& table, const QString& keyColumn, const QString& nameColumn);

// The key and the name of the rows whose key lies in [?, ?], in key order:
// a long list is read a slice of keys at a time.
QString EntriesInSql(const QString& table, const QString& keyColumn, const QString& nameColumn);

} // namespace referencestatements
