// Whole collections written out of the collection file, as the notes list's
// Export command chooses them: each into a table of another collection file,
// or each onto a sheet of an .xlsx workbook (collection/model/workbookexport.h).
#pragma once

#include "collection/model/boundcondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;
class NotesQuery;

// What the export dialog gives back.
struct CollectionExport
{
    QString path;
    // Collections in check-list order (sorted by label): id and label.
    QList<QPair<qint32, QString>> collections;
};

// Asks for another table name when one exists already; false: cancel.
using TableNameDialog = std::function<bool(QString& tableName, const QString& fileName)>;

// The file types the export offers.
QString CollectionExportFilter();

// By the path's suffix: .mdb a collection file, .xlsx (or .xls) a workbook.
// True when every chosen collection was written; failures are reported.
bool ExportCollections(CDaoDatabase& db, const CollectionExport& choice, const TableNameDialog& askTableName);
// Each collection into a table named after it; a name already taken in the
// file is asked for again. The file (made when missing) takes the place of
// the one at the path only once every table is in it: a failure or a Cancel
// leaves that as it was.
bool ExportToCollectionFile(CDaoDatabase& db, const CollectionExport& choice,
                            const TableNameDialog& askTableName);

// The rows into a new table tableName of the file at path, as
// ExportToCollectionFile writes one collection; a table name the file holds
// already is asked for again until a free one or Cancel. Failures are
// reported.
bool ExportIntoCollectionFile(CDaoDatabase& db, const QString& path, QString tableName,
                              const NotesQuery& rows, const TableNameDialog& askTableName);

// The condition on the notes of one collection.
BoundCondition NotesOfCollection(qint32 collectionId);
