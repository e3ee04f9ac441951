#include "collection/model/collectionexport.h"

#include "collection/model/exportstatements.h"
#include "collection/model/notesquery.h"
#include "collection/model/stagedcollectionfile.h"
#include "collection/model/workbookexport.h"
#include "data/file/outputtarget.h"
#include "data/file/schemacompare.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"
#include "platform/output/filetypes.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFileInfo>

BoundCondition NotesOfCollection(qint32 collectionId)
{
    return {QStringLiteral("[My Collection].[CollectionId] = ?"), {collectionId}};
}

QString CollectionExportFilter()
{
    // The file holds the exported tables: it is not a collection the
    // program opens.
    return QStringLiteral("Database of exported tables (*.mdb)|*.mdb|") +
           QString::fromUtf8(output::kWorkbookFile.filter);
}

bool ExportCollections(CDaoDatabase& db, const CollectionExport& choice, const TableNameDialog& askTableName)
{
    if (!OutputTargetAllowed(db, choice.path, OutputKind::Export))
        return false;
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == QLatin1String("mdb"))
        return ExportToCollectionFile(db, choice, askTableName);
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return ExportToWorkbook(db, choice);
    AfxMessageBox(QStringLiteral("%1 cannot be exported to: choose a .mdb or .xlsx file.").arg(choice.path),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

namespace {

// Whether a file already at path may take the export's tables: one written
// before is written into only when it holds nothing the program never makes
// (a trigger would run when the layer brings its storage up to date). The
// refusal is shown.
bool AcceptsExport(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString why = schemacompare::RefusalOfWrittenFile(path);
    if (why.isEmpty())
        return true;
    AfxMessageBox(QStringLiteral("Nothing was exported into %1. %2").arg(QDir::toNativeSeparators(path), why),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The rows into a new table of the staged file, named tableName or, when
// the file holds that name already, as the user names it again; false
// after a reported failure or a Cancel. Appends the name written.
bool CopyRows(CDaoDatabase& db, const CStagedCollectionFile& staged, const QString& fileName,
              QString tableName, const NotesQuery& rows, const TableNameDialog& askTableName,
              QStringList& written)
{
    for (;;) {
        bool taken = false;
        const bool copied = RunReported(DaoReport::Own, [&] {
            try {
                exportstatements::CopyIntoFile(db, staged.Path(), tableName, rows);
            } catch (CDaoException* e) {
                // A table of that name in the file: the user names another.
                taken = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3010;
                if (!taken)
                    throw;
                e->Delete();
            }
        });
        if (!copied)
            return false;
        if (!taken) {
            written << tableName;
            return true;
        }
        if (!askTableName || !askTableName(tableName, fileName) || tableName.isEmpty())
            return false;
    }
}

// Each query's rows into a table of the collection file at path, the file
// replaced only once every table is in it.
bool ExportQueries(CDaoDatabase& db, const QString& path, const QList<QPair<QString, NotesQuery>>& tables,
                   const TableNameDialog& askTableName)
{
    if (!AcceptsExport(path))
        return false;
    CStagedCollectionFile staged(path);
    if (!RunReported(DaoReport::Own, [&] { staged.Prepare(); }))
        return false;
    const QString fileName = QFileInfo(path).fileName();
    QStringList written;
    for (const auto& [table, rows] : tables) {
        if (!CopyRows(db, staged, fileName, table, rows, askTableName, written))
            return false;
    }
    return RunReported(DaoReport::Own, [&] { staged.Commit(written); });
}

} // namespace

bool ExportIntoCollectionFile(CDaoDatabase& db, const QString& path, QString tableName,
                              const NotesQuery& rows, const TableNameDialog& askTableName)
{
    return ExportQueries(db, path, {{tableName, rows}}, askTableName);
}

bool ExportToCollectionFile(CDaoDatabase& db, const CollectionExport& choice,
                            const TableNameDialog& askTableName)
{
    QList<QPair<QString, NotesQuery>> tables;
    for (const auto& [id, label] : choice.collections)
        tables.append(
            {label, NotesQuery(QStringLiteral("[My Collection].*"), CCollectionItemsSet::NotesJoin())
                        .AddCondition(NotesOfCollection(id))});
    return ExportQueries(db, choice.path, tables, askTableName);
}
