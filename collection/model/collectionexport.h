// Whole collections written out of the collection file, as the notes list's
// Export command chooses them: each into a table of another collection file,
// or each onto a sheet of an .xlsx workbook (collection/model/workbookexport.h).
#pragma once

#include "collection/model/boundcondition.h"
#include "collection/model/exportroad.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <functional>

class CCollectionFile;
class CDaoDatabase;
class NotesQuery;

// Where an export reads its notes, and how it tells its progress.
struct ExportSource
{
    ExportSource(CCollectionFile& file, CDaoDatabase& db, exportroad::Turn turn = {})
        : file(file), db(db), turn(std::move(turn))
    {
    }

    // The open file: the rows are read on a connection of the export's own
    // to it, beside the window.
    CCollectionFile& file;
    // The window's connection: the target's checks, and the rows when no
    // second connection opens.
    CDaoDatabase& db;
    // Empty: a progress window with Cancel once the export takes a while.
    exportroad::Turn turn;
};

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
// True when every chosen collection was written; failures are reported, a
// Cancel is not.
bool ExportCollections(const ExportSource& source, const CollectionExport& choice,
                       const TableNameDialog& askTableName);
// Each collection into a table named after it; a name already taken in the
// file is asked for again. The file (made when missing) takes the place of
// the one at the path only once every table is in it: a failure or a Cancel
// leaves that as it was. The file is staged, filled and checked beside the
// window (collection/model/exportroad.h).
bool ExportToCollectionFile(const ExportSource& source, const CollectionExport& choice,
                            const TableNameDialog& askTableName);

// The rows into a new table tableName of the file at path, as
// ExportToCollectionFile writes one collection; a table name the file holds
// already is asked for again until a free one or Cancel. Failures are
// reported.
bool ExportIntoCollectionFile(const ExportSource& source, const QString& path, QString tableName,
                              const NotesQuery& rows, const TableNameDialog& askTableName);

// The condition on the notes of one collection.
BoundCondition NotesOfCollection(qint32 collectionId);
