// The restore of a backup archive: check it whole, unpack it beside the
// data and pictures folders, make sure its database opens, then swap the
// files in by renaming and keep the old ones until the new database opened.
#include "app/backup/backuphost.h"
#include "app/backup/backupnames.h"
#include "app/backup/restoreplan.h"
#include "app/backup/waitcursor.h"
#include "app/backup/zipbackup.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoinfo.h"
#include "platform/ui/prompt.h"
#include "platform/zip/ckzip.h"
#include "platform/zip/ckzipentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <optional>

namespace {

constexpr int kPasswordPrompts = 3;

// Files SQLite keeps beside a database; they belong to the file they sit
// next to and move with it.
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

int DaoErrorCode(const CDaoException* e)
{
    return e && e->m_pErrorInfo ? int(e->m_pErrorInfo->m_lErrorCode) : 0;
}

QString DaoErrorText(CDaoException* e)
{
    QString text;
    if (e && e->GetErrorMessage(text))
        return text;
    return QStringLiteral("unknown error");
}

// Renames done so far, to be undone in reverse order.
class MoveLog
{
public:
    bool Move(const QString& from, const QString& to)
    {
        if (!QFile::rename(from, to)) {
            m_error = QStringLiteral("%1 could not be moved to %2")
                          .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
            return false;
        }
        m_done.append({from, to});
        return true;
    }
    bool Undo()
    {
        bool ok = true;
        for (qsizetype i = m_done.size() - 1; i >= 0; --i)
            ok = QFile::rename(m_done[i].second, m_done[i].first) && ok;
        m_done.clear();
        return ok;
    }
    QString error() const { return m_error; }

private:
    QList<QPair<QString, QString>> m_done;
    QString m_error;
};

// Opens the unpacked database read-only with the password in effect, then
// with typed ones; the password that opened it, or nothing (reported,
// unless the user cancelled).
std::optional<QString> CheckDatabase(IBackupHost& host, const QString& path, const QString& archivePath)
{
    QString password = host.GetDatabasePassword();
    for (int prompts = 0;;) {
        try {
            CDaoDatabase db;
            db.Open(path, false, true, QStringLiteral(";PWD=") + password);
            // A file without the notes table is no collection the program can use.
            CDaoTableDefInfo info;
            db.GetTableDefInfo(QStringLiteral("My Collection"), info);
            db.Close();
            return password;
        } catch (CDaoException* e) {
            const int code = DaoErrorCode(e);
            const QString text = DaoErrorText(e);
            e->Delete();
            if (code == 3031 && prompts < kPasswordPrompts) {
                ++prompts;
                const std::optional<QString> typed = host.AskDatabasePassword();
                if (!typed)
                    return std::nullopt;
                password = *typed;
                continue;
            }
            AfxMessageBox(
                QStringLiteral("The database in %1 could not be opened, so nothing was restored.\r\n\r\n%2")
                    .arg(QDir::toNativeSeparators(archivePath), text),
                MB_OK | MB_ICONEXCLAMATION);
            return std::nullopt;
        }
    }
}

bool SameFileSystem(const QString& a, const QString& b)
{
    const QStorageInfo sa(a);
    const QStorageInfo sb(b);
    return sa.isValid() && sb.isValid() && sa.rootPath() == sb.rootPath() && sa.device() == sb.device();
}

} // namespace

bool CZipBackup::RestoreArchive(const QString& path, bool bReload)
{
    CBackupWaitCursor wait;
    CkZip zip;
    if (!zip.OpenZip(path)) {
        AfxMessageBox(zip.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
        return false;
    }
    RestorePlan plan;
    if (const std::optional<QString> refusal =
            PlanRestore(zip, path, kMaxDatabaseSize, kMaxPictureSize, plan)) {
        AfxMessageBox(*refusal, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    const QString live = QFileInfo(m_host.GetDatabasePath()).absoluteFilePath();
    const QString dataFolder = QFileInfo(live).absolutePath();
    const QString pictureFolder = QFileInfo(m_host.GetImagesDirectory()).absoluteFilePath();
    if (!QDir().mkpath(pictureFolder)) {
        AfxMessageBox(QStringLiteral("The pictures folder %1 can't be created, so nothing was restored.")
                          .arg(QDir::toNativeSeparators(pictureFolder)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Old and new files are both on disk until the end.
    const bool shared = SameFileSystem(dataFolder, pictureFolder);
    const qint64 dataNeed = plan.databaseSize + (shared ? plan.picturesSize : 0);
    if (dataNeed >= m_freeSpace(dataFolder) || (!shared && plan.picturesSize >= m_freeSpace(pictureFolder))) {
        AfxMessageBox(QStringLiteral("There is not enough free disk space to restore %1.")
                          .arg(QDir::toNativeSeparators(path)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Unpacked beside the folders they go to, so that the swap is a rename.
    QTemporaryDir dataStage(QDir(dataFolder).filePath(QStringLiteral(".restore-XXXXXX")));
    QTemporaryDir pictureStage(QDir(pictureFolder).filePath(QStringLiteral(".restore-XXXXXX")));
    const QString newData = dataStage.filePath(QStringLiteral("new"));
    const QString oldData = dataStage.filePath(QStringLiteral("previous"));
    const QString newPictures = pictureStage.filePath(QStringLiteral("new"));
    const QString oldPictures = pictureStage.filePath(QStringLiteral("previous"));
    if (!dataStage.isValid() || !pictureStage.isValid() || !QDir().mkpath(newData) ||
        !QDir().mkpath(oldData) || !QDir().mkpath(newPictures) || !QDir().mkpath(oldPictures)) {
        AfxMessageBox(QStringLiteral("The backup could not be unpacked beside %1, so nothing was restored.")
                          .arg(QDir::toNativeSeparators(dataFolder)),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!zip.GetEntryByIndex(plan.databaseIndex)->ExtractInto(newData)) {
        AfxMessageBox(zip.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
        return false;
    }
    // The entry is unpacked under its stored name, whatever its case.
    const QString stagedDatabase =
        QDir(newData).filePath(QFileInfo(zip.GetEntryByIndex(plan.databaseIndex)->FileName()).fileName());
    for (const RestorePlan::Picture& picture : std::as_const(plan.pictures)) {
        if (!zip.GetEntryByIndex(picture.index)->ExtractInto(newPictures)) {
            AfxMessageBox(zip.LastErrorText() + QStringLiteral("\r\n"), MB_OK);
            return false;
        }
    }
    zip.CloseZip();

    const std::optional<QString> password = CheckDatabase(m_host, stagedDatabase, path);
    if (!password)
        return false;

    // The swap: the old files go into the stages, the new ones take their places.
    const QString previousPassword = m_host.GetDatabasePassword();
    m_host.CloseDatabase();
    MoveLog moves;
    bool swapped = true;
    const QString liveName = QFileInfo(live).fileName();
    if (QFileInfo::exists(live))
        swapped = moves.Move(live, QDir(oldData).filePath(liveName));
    for (const char* sidecar : kSidecars) {
        const QString file = live + QLatin1String(sidecar);
        if (swapped && QFileInfo::exists(file))
            swapped = moves.Move(file, QDir(oldData).filePath(liveName + QLatin1String(sidecar)));
    }
    if (swapped)
        swapped = moves.Move(stagedDatabase, live);
    const QStringList current = QDir(pictureFolder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : current) {
        if (swapped && backupnames::IsProgramPicture(name))
            swapped = moves.Move(QDir(pictureFolder).filePath(name), QDir(oldPictures).filePath(name));
    }
    const QStringList restored = QDir(newPictures).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : restored) {
        if (swapped)
            swapped = moves.Move(QDir(newPictures).filePath(name), QDir(pictureFolder).filePath(name));
    }

    if (swapped && m_host.OpenDatabase(*password)) {
        if (bReload)
            m_host.ReloadAll();
        return true;
    }

    // Anything failed: the old files come back and are opened again.
    const QString reason =
        swapped ? QStringLiteral("the restored database could not be opened") : moves.error();
    m_host.CloseDatabase();
    if (!moves.Undo()) {
        dataStage.setAutoRemove(false);
        pictureStage.setAutoRemove(false);
        AfxMessageBox(
            QStringLiteral("The backup could not be restored (%1), and your previous data could not be put "
                           "back in place. It is kept in %2 and %3.")
                .arg(reason, QDir::toNativeSeparators(oldData), QDir::toNativeSeparators(oldPictures)),
            MB_OK | MB_ICONERROR);
        return false;
    }
    m_host.OpenDatabase(previousPassword);
    if (bReload)
        m_host.ReloadAll();
    AfxMessageBox(
        QStringLiteral("The backup could not be restored (%1); your previous data was put back.").arg(reason),
        MB_OK | MB_ICONEXCLAMATION);
    return false;
}
