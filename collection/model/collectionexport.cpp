#include "collection/model/collectionexport.h"

#include "collection/model/exportstatements.h"
#include "collection/model/notesquery.h"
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
#include <exception>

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

bool CreateCollectionFileIfMissing(const QString& path)
{
    // A file written before is written into only when it holds nothing the
    // program never makes (a trigger would run when the layer brings its
    // storage up to date).
    if (QFileInfo::exists(path)) {
        if (const QString why = schemacompare::RefusalOfWrittenFile(path); !why.isEmpty()) {
            AfxMessageBox(
                QStringLiteral("Nothing was exported into %1. %2").arg(QDir::toNativeSeparators(path), why),
                MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return RunReported(DaoReport::Own, [&] {
        if (!QFileInfo::exists(path)) {
            CDaoDatabase target;
            target.Create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
            target.Close();
        }
    });
}

bool ExportIntoCollectionFile(CDaoDatabase& db, const QString& path, QString tableName,
                              const NotesQuery& rows, const TableNameDialog& askTableName)
{
    const QString fileName = QFileInfo(path).fileName();
    for (;;) {
        try {
            exportstatements::CopyIntoFile(db, path, tableName, rows);
            return true;
        } catch (CDaoException* e) {
            // A table of that name in the file: the user names another.
            const bool exists = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == 3010;
            if (!exists)
                e->ReportError();
            e->Delete();
            if (!exists)
                return false;
            if (!askTableName || !askTableName(tableName, fileName) || tableName.isEmpty())
                return false;
        } catch (const std::exception& e) {
            guard::ShowException(e);
            return false;
        }
    }
}

bool ExportToCollectionFile(CDaoDatabase& db, const CollectionExport& choice,
                            const TableNameDialog& askTableName)
{
    if (!CreateCollectionFileIfMissing(choice.path))
        return false;
    for (const auto& [id, label] : choice.collections) {
        const NotesQuery rows =
            NotesQuery(QStringLiteral("[My Collection].*"), CCollectionItemsSet::NotesJoin())
                .AddCondition(NotesOfCollection(id));
        if (!ExportIntoCollectionFile(db, choice.path, label, rows, askTableName))
            return false;
    }
    return true;
}
