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

bool ExportCollections(const ExportSource& source, const CollectionExport& choice,
                       const TableNameDialog& askTableName)
{
    if (!OutputTargetAllowed(source.db, choice.path, OutputKind::Export))
        return false;
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == QLatin1String("mdb"))
        return ExportToCollectionFile(source, choice, askTableName);
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return ExportToWorkbook(source, choice);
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

// A table's name and the rows it takes.
struct TableRows
{
    QString table;
    NotesQuery rows;
};

// The rows into a new table of the staged file on the road, named
// tableName or, when the file holds that name already, as the user names it
// again; false after a reported failure or a Cancel. Appends the name
// written; done counts the rows copied so far. The rows are read once, by
// the copy: their number is known once they are written, and the progress
// tells the total after the last table.
bool CopyRows(exportroad::CRoad& road, const CStagedCollectionFile& staged, const QString& fileName,
              QString tableName, const NotesQuery& rows, bool last, qint64& done,
              const TableNameDialog& askTableName, QStringList& written)
{
    for (;;) {
        bool taken = false;
        qint64 copied = 0;
        const bool ran = ReportFailures(DaoReport::Own, false, [&] {
            return road.Run(exportroad::Stage::Rows, [&](CDaoDatabase& reader, const exportroad::Step& step) {
                step(done, 0);
                try {
                    copied = exportstatements::CopyIntoFile(reader, staged.Path(), tableName, rows);
                } catch (CDaoException* e) {
                    // A table of that name in the file: the user names another.
                    taken = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3010;
                    if (!taken)
                        throw;
                    e->Delete();
                    return;
                }
                step(done + copied, last ? done + copied : 0);
            });
        });
        if (!ran)
            return false;
        if (!taken) {
            done += copied;
            written << tableName;
            return true;
        }
        if (!askTableName || !askTableName(tableName, fileName) || tableName.isEmpty())
            return false;
    }
}

// Each query's rows into a table of the collection file at path, the file
// replaced only once every table is in it. The staged copy is made, filled
// and checked on the road; a Cancel at any stage leaves the target as it
// was and removes the work folder.
bool ExportQueries(const ExportSource& source, const QString& path, const QList<TableRows>& tables,
                   const TableNameDialog& askTableName)
{
    if (!AcceptsExport(path))
        return false;
    exportroad::CRoad road(source.file, source.db, QStringLiteral("Export"), source.turn);
    CStagedCollectionFile staged(path);
    const bool prepared = ReportFailures(DaoReport::Own, false, [&] {
        return road.Run(exportroad::Stage::Rows, [&](CDaoDatabase&, const exportroad::Step& step) {
            staged.Prepare();
            step(0, 0);
        });
    });
    if (!prepared)
        return false;
    const QString fileName = QFileInfo(path).fileName();
    QStringList written;
    qint64 done = 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (!CopyRows(road, staged, fileName, tables[i].table, tables[i].rows, i + 1 == tables.size(), done,
                      askTableName, written))
            return false;
    }
    const bool checked = ReportFailures(DaoReport::Own, false, [&] {
        return road.Run(exportroad::Stage::Checking,
                        [&](CDaoDatabase&, const exportroad::Step&) { staged.Check(written); });
    });
    return checked && RunReported(DaoReport::Own, [&] { staged.Replace(); });
}

} // namespace

bool ExportIntoCollectionFile(const ExportSource& source, const QString& path, QString tableName,
                              const NotesQuery& rows, const TableNameDialog& askTableName)
{
    return ExportQueries(source, path, {{tableName, rows}}, askTableName);
}

bool ExportToCollectionFile(const ExportSource& source, const CollectionExport& choice,
                            const TableNameDialog& askTableName)
{
    QList<TableRows> tables;
    for (const auto& [id, label] : choice.collections)
        tables.append(
            {label, NotesQuery(QStringLiteral("[My Collection].*"), CCollectionItemsSet::NotesJoin())
                        .AddCondition(NotesOfCollection(id))});
    return ExportQueries(source, choice.path, tables, askTableName);
}
