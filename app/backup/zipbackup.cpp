#include "app/backup/zipbackup.h"

#include "app/backup/backuphost.h"
#include "app/backup/backupnames.h"
#include "app/staleworkfiles.h"
#include "data/file/collectionrebuild.h"
#include "data/file/outputtarget.h"
#include "data/work/fileworker.h"
#include "platform/core/workfolder.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"
#include "platform/zip/ckzip.h"
#include "res/strings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const QString kZipFilter = QStringLiteral("ZIP file (*.zip)|*.zip||");
constexpr int kRestoreQuestion = 12;

// A failure of the archive's making, shown on the window's thread as the
// box it names.
struct BackupFailure
{
    QString text;
    unsigned type;
};

[[noreturn]] void KitError(const QString& text)
{
    throw BackupFailure{text + QStringLiteral("\r\n"), MB_OK};
}

// What the archive is made of, read from the host on the window's thread.
struct ArchiveSources
{
    QString database;
    QString password;
    QString pictures;
    QString workRegister; // where the work folders are noted
};

// The compacted copy of the database and the archive of it and the
// pictures, which then takes archivePath's place. Shows nothing and reads
// nothing of the host: it runs on the worker. Throws BackupFailure, or the
// compaction's CDaoException*.
// refusal: what a Restore of the archive would refuse in the copy (empty
// when nothing).
void WriteArchive(const ArchiveSources& sources, const QString& archivePath, const QString& compactionFolder,
                  QString* refusal)
{
    // The compacted copy gets a folder of its own (it must be named
    // QUILLDB.MDB in the archive), which goes in every case. Each work
    // folder is noted in the register, so that the start after a killed
    // backup removes it wherever it was made.
    QDir().mkpath(compactionFolder);
    CWorkFolder stage(compactionFolder, QStringLiteral("compact"), sources.workRegister);
    if (!stage.isValid())
        throw BackupFailure{QStringLiteral("The backup could not be made: the folder %1 can't be written.")
                                .arg(QDir::toNativeSeparators(compactionFolder)),
                            MB_OK | MB_ICONEXCLAMATION};
    const QString copy = stage.filePath(QLatin1String(backupnames::kDatabaseFile));
    CDaoWorkspace::CompactDatabase(sources.database, copy, QString::fromLatin1(dbLangGeneral), 0,
                                   sources.password.isEmpty() ? QStringLiteral(";")
                                                              : QStringLiteral(";PWD=") + sources.password);
    // The copy is checked as a Restore checks it, rebuilt in a stage of its
    // own (gone before the archive is written), so that a backup its own
    // Restore would refuse is told while the file can still be mended.
    {
        CWorkFolder check(compactionFolder, QStringLiteral("compact"), sources.workRegister);
        try {
            if (!check.isValid())
                dao::ThrowDaoError(3044, QStringList{QDir::toNativeSeparators(compactionFolder)});
            collectionrebuild::Rebuild(copy, check.filePath(QLatin1String(backupnames::kDatabaseFile)),
                                       sources.password);
        } catch (const dao::RebuildRefused& e) {
            *refusal = collectionrebuild::FaultText(e.fault());
        } catch (CDaoException* e) {
            QString reason;
            if (!e->GetErrorMessage(reason))
                reason = QStringLiteral("unknown error");
            e->Delete();
            *refusal = QStringLiteral("its copy could not be checked (%1)").arg(reason);
        }
    }

    // The archive is written in a work folder beside its place, and takes
    // that place only when whole.
    const QString archiveFolder = QFileInfo(archivePath).absolutePath();
    std::optional<CWorkFolder> archiveStage;
    if (QFileInfo(archiveFolder).canonicalFilePath() != QFileInfo(compactionFolder).canonicalFilePath()) {
        archiveStage.emplace(archiveFolder, QStringLiteral("compact"), sources.workRegister);
        if (!archiveStage->isValid())
            KitError(QStringLiteral("Cannot create the archive %1: its folder can't be written")
                         .arg(QDir::toNativeSeparators(archivePath)));
    }
    const QString written = (archiveStage ? *archiveStage : stage).filePath(QStringLiteral("archive.zip"));
    CkZip zip;
    if (!zip.NewZip(written))
        KitError(zip.LastErrorText());
    if (!sources.pictures.isEmpty() && QFileInfo(sources.pictures).isDir()) {
        // Every file of the folder, whatever its name.
        zip.put_AppendFromDir(sources.pictures);
        if (!zip.AppendFiles(QDir(sources.pictures).filePath(QStringLiteral("*")), true))
            KitError(zip.LastErrorText());
    }
    if (!zip.AppendOneFileOrDir(copy, false) || !zip.WriteZipAndClose())
        KitError(zip.LastErrorText());
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        const int cause = errno;
        throw BackupFailure{
            QStringLiteral("The backup could not be saved as %1: %2.")
                .arg(QDir::toNativeSeparators(archivePath), QString::fromLocal8Bit(std::strerror(cause))),
            MB_OK | MB_ICONEXCLAMATION};
    }
}

} // namespace

CZipBackup::CZipBackup(IBackupHost& host)
    : m_host(host), m_freeSpace([](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); })
{
}

QString CZipBackup::BackupFolder()
{
    const QString folder = m_host.GetBackupDirectory();
    return folder.isEmpty() ? m_host.GetDefaultBackupDirectory() : folder;
}

bool CZipBackup::GetInternetBackupPath(QString& path)
{
    path = QDir(BackupFolder()).filePath(QStringLiteral(".zip"));
    return true;
}

QString CZipBackup::UniqueArchivePath(const QString& folder) const
{
    // Two backups within one second must not overwrite each other (the
    // safety backup of a restore could replace the very file chosen next).
    const QString name = backupnames::BackupFileName(QDateTime::currentDateTime());
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QString stem = name.chopped(4);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1).zip").arg(n));
    return path;
}

bool CZipBackup::BackupToZip(bool bAsk)
{
    return Backup(bAsk, true);
}

bool CZipBackup::Backup(bool bAsk, bool bTurnEvents)
{
    CWaitCursor wait;
    const QString folder = BackupFolder();
    QString archive;
    QString compactionFolder;
    if (bAsk) {
        FileDialogRequest request;
        request.title = QStringLiteral("Backup Marrowdale Data");
        request.defaultExt = QStringLiteral("zip");
        request.fileName = backupnames::BackupFileName(QDateTime::currentDateTime());
        request.filter = kZipFilter;
        request.initialDir = folder;
        request.overwritePrompt = true;
        const FileDialogResult chosen = Prompts().GetSaveFileName(request);
        if (!chosen.accepted || chosen.path.isEmpty())
            return false;
        // The archive would take the place of the collection file itself.
        if (const QString why =
                RefusalOfOutputTarget(m_host.GetDatabasePath(), chosen.path, OutputKind::Backup);
            !why.isEmpty()) {
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        archive = chosen.path;
        compactionFolder = m_host.GetDefaultBackupDirectory();
    } else {
        if (!QDir().mkpath(folder)) {
            AfxMessageBox(QStringLiteral("The backup folder %1 can't be created.")
                              .arg(QDir::toNativeSeparators(folder)),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        archive = UniqueArchivePath(folder);
        compactionFolder = folder;
    }
    return MakeArchive(archive, compactionFolder, bTurnEvents);
}

bool CZipBackup::AutomaticBackup()
{
    // At exit no window is left to keep painting.
    if (!Backup(false, false))
        return false;
    m_host.ResetStartCounter();
    return true;
}

bool CZipBackup::BackupToBackupFolder(QString& path)
{
    GetInternetBackupPath(path);
    CWaitCursor wait;
    const QString folder = BackupFolder();
    if (!QDir().mkpath(folder)) {
        AfxMessageBox(
            QStringLiteral("The backup folder %1 can't be created.").arg(QDir::toNativeSeparators(folder)),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return MakeArchive(path, folder, true);
}

bool CZipBackup::MakeArchive(const QString& archivePath, const QString& compactionFolder, bool bTurnEvents)
{
    try {
        const ArchiveSources sources{m_host.GetDatabasePath(), m_host.GetDatabasePassword(),
                                     m_host.GetImagesDirectory(), StagingRegisterFolder()};
        // The copy, its check and the archive run off the window's thread.
        QString refusal;
        fileworker::Run([&] { WriteArchive(sources, archivePath, compactionFolder, &refusal); },
                        bTurnEvents ? fileworker::Wait::TurningEvents : fileworker::Wait::InPlace);
        if (!refusal.isEmpty())
            AfxMessageBox(
                QStringLiteral("The backup %1 was made, but Restore would refuse it: %2. Correct that "
                               "and make the backup again.")
                    .arg(QDir::toNativeSeparators(archivePath), refusal),
                MB_OK | MB_ICONEXCLAMATION);
        return true;
    } catch (const BackupFailure& failure) {
        AfxMessageBox(failure.text, failure.type);
    } catch (CDaoException* e) {
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        AfxMessageBox(QString::fromLocal8Bit(e.what()), MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

bool CZipBackup::RestoreBackup(bool bReload)
{
    if (AfxMessageBox(kRestoreQuestion, MB_ICONERROR | MB_YESNO) != IDYES)
        return false;
    // Without a safety backup nothing is replaced.
    if (!BackupToZip(false))
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Restore Backup File");
    request.defaultExt = QStringLiteral("zip");
    request.filter = kZipFilter;
    request.initialDir = BackupFolder();
    const FileDialogResult chosen = Prompts().GetOpenFileName(request);
    if (!chosen.accepted || chosen.path.isEmpty())
        return false;
    return RestoreArchive(chosen.path, bReload);
}

bool CZipBackup::RestoreFromZip(const QString& path)
{
    if (AfxMessageBox(kRestoreQuestion, MB_ICONERROR | MB_YESNO) != IDYES)
        return false;
    if (!BackupToZip(false))
        return false;
    return RestoreArchive(path, true);
}
