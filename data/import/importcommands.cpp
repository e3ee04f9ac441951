// The application's import members: the import command's run with its
// progress window, the import folder scanned at start-up, and the repairs of
// the collections that run around both.
#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "data/file/idmarks.h"
#include "data/file/specialcollections.h"
#include "data/file/writerlock.h"
#include "data/file/writerlocktexts.h"
#include "data/import/collectionimport.h"
#include "data/import/importsource.h"
#include "data/import/importworker.h"
#include "data/session/appinterfaces.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/session/runstate.h"
#include "data/statements/catalogstatements.h"
#include "data/statements/services_db.h"
#include "platform/core/companions.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

const QString kImportFileName = QStringLiteral("QUILLDB.MDB");
const QString kKeptImportFileName = QStringLiteral("QUILLDB2024.MDB");
const QString kReplacedValueTable = QStringLiteral("MDVal~2024");

constexpr int kImportSteps = 16;

// Whether two paths name one file (links followed, a hard link too).
bool IsSameFile(const QString& one, const QString& other)
{
    struct stat a;
    struct stat b;
    return !one.isEmpty() && ::stat(QFile::encodeName(one).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

QString CCollectionFile::GetImportFolder()
{
    return GetDocumentsFolder() + QStringLiteral("/Marrowdale/Import");
}

bool CCollectionFile::ImportFromFile(const QString& path, const QString& pictureFolder,
                                     const std::shared_ptr<import::ImportSource>& source)
{
    CProgressDlg dlg(str::kImportCaption);
    dlg.Create();
    dlg.setWindowTitle(QDir::toNativeSeparators(path));
    dlg.SetRange(0, kImportSteps);
    import::ImportSummary summary;
    const import::ImportOptions options{pictureFolder, m_host.ImagesFolder(), source};
    const bool imported =
        RunReported(DaoReport::Own, [&] { summary = import::ImportWithProgress(*this, path, options, dlg); });
    dlg.DestroyWindow();
    if (!imported)
        return false;
    if (m_run.GetViews())
        m_run.GetViews()->ReloadAll();
    AfxMessageBox(summary.Text(), MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CCollectionFile::ImportUpdateDatabase(const QString& path)
{
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        import::RefuseNonPlainFile(path);
        const QString password = PasswordInEffectOrStored();
        import::ImportSource source(path, password);
        for (const char* needed : {"Types", "Varieties", "ValueTables"}) {
            if (!source.Has(QLatin1String(needed)))
                throw import::ImportRefused(
                    QStringLiteral("%1 does not appear to be a Marrowdale collection file.")
                        .arg(QDir::toNativeSeparators(path))
                        .toStdString());
        }
        import::ImportSummary summary;
        import::InImportTransaction(db, source, [&] {
            idmarks::RaiseToCounters(db, *this);
        import::CreateKeyMap(db);
        import::ImportTypesAndVarieties(db, source, summary, true);
        import::CopyAttachments(db, source, summary, false);
        QStringList replaced;
        // The year's price table is replaced whole; the drop and the copy
        // commit together, so a failed copy keeps the old table.
        if (source.Has(kReplacedValueTable)) {
            if (TableExists(kReplacedValueTable))
                import::Exec(db, QStringLiteral("DROP TABLE [MDVal~2024]"));
            import::CreatePriceTable(db, source, kReplacedValueTable, kReplacedValueTable, 2024, true);
            replaced << kReplacedValueTable;
        }
        import::ImportValueTables(db, source, summary, replaced);
        import::DropKeyMap(db);
    });
    // The counters go on from the file's raised marks.
    LoadIDSeeds();
    return true;
});
}

bool CCollectionFile::ScanImportFolder(bool bAfterUpgrade)
{
    const QDir folder(GetImportFolder());
    if (!folder.exists())
        return false;
    const QString name = bAfterUpgrade ? kKeptImportFileName : kImportFileName;
    const QString path = folder.filePath(name);
    if (!QFileInfo(path).isFile())
        return false;
    // An import folder that is the data folder holds the program's own
    // collection file: nothing to merge, and never to be removed.
    if (HoldsWriterLockOf(path) || (m_pDatabase && IsSameFile(m_pDatabase->GetName(), path)))
        return false;
    // A merged file is removed: one another program writes (an import
    // folder that is its data folder) is left alone, and one no program
    // writes is held until it is gone.
    CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
    qint64 holder = 0;
    const std::unique_ptr<CWriterLock> held = CWriterLock::Take(path, &outcome, &holder);
    if (outcome == CWriterLock::Outcome::HeldElsewhere) {
        AfxMessageBox(QStringLiteral("%1 in the import folder is open in %2, so it was not merged.")
                          .arg(QDir::toNativeSeparators(path), writerlocktexts::HolderName(holder)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    const QString question =
        QStringLiteral("A Marrowdale file was found in the import folder:\n%1\n\nMerge its "
                       "catalogue and value tables into your collection now?")
            .arg(QDir::toNativeSeparators(path));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && ImportUpdateDatabase(path) &&
        name != kKeptImportFileName) {
        // The merged file is kept under the name later scans look for, as
        // one file holding what was merged (a write a killed run left
        // unfinished rolled back, the rows of a -wal moved in); the copy is
        // made beside it first, so a failed copy loses nothing.
        const QString kept = folder.filePath(kKeptImportFileName);
        const QString partial = kept + QStringLiteral(".part");
        import::RemoveWithCompanions(partial);
        bool copied = ReportFailures(
            DaoReport::Own, false,
            [&] {
                import::CopyStandalone(path, partial);
                return true;
            },
            [&] { import::RemoveWithCompanions(partial); });
        // Companions of an earlier kept file would be read with this one.
        if (copied && QFileInfo::exists(kept)) {
            copied = QFile::remove(kept);
            for (const char* beside : companions::kAll)
                QFile::remove(kept + QLatin1String(beside));
        }
        copied = copied && QFile::rename(partial, kept);
        import::RemoveWithCompanions(partial);
        if (copied) {
            // What SQLite kept beside the merged file goes with it; beside
            // the file a link leads to it stays with that file.
            const bool link = QFileInfo(path).isSymLink();
            QFile read(path);
            if (!read.remove())
                AfxMessageBox(QStringLiteral("Failed to delete file %1\n").arg(int(read.error())), MB_OK);
            else if (!link)
                import::RemoveWithCompanions(path);
        }
    }
    EnsureWantListCollection();
    return true;
}

void CCollectionFile::EnsureWantListCollection()
{
    RunReported(DaoReport::Own, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        if (services::CollectionIdOfType(db, kWantListType) == 0)
            services::Execute(
                db, QStringLiteral("INSERT INTO [Collections] (Name, Type) VALUES (\"Want List\", 7777)"));
    });
}

bool CCollectionFile::FixOrphanedRecords(CProgressDlg* pProgress)
{
    if (pProgress)
        pProgress->SetStatus(QStringLiteral("Checking for Orphaned Records"));
    RunReported(DaoReport::Own, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        if (!import::HasOrphans(db))
            return;
        QString name = QStringLiteral("Orphaned Records");
        qint32 id = 0;
        if (!catalogstatements::AddCollection(*this, name, id) || id <= 0)
            return;
        import::MoveOrphans(db, id);
    });
    return true;
}
