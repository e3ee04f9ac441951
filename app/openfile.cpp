// File/Open Marrowdale File, the recent files and a collection file named
// on the command line: another QUILLDB.MDB takes the open file's place, or
// a history file (HISTORY.TND) adds its names to the open one.
#include "app/appcommands.h"
#include "app/mainframe.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/file/collectionfile.h"
#include "data/file/filecheckprogress.h"
#include "data/file/schemacompare.h"
#include "data/session/appinterfaces.h"
#include "data/session/guarded.h"
#include "platform/ui/prompt.h"
#include "platform/ui/waitcursor.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString kCollectionFileName = QStringLiteral("QUILLDB.MDB");
const QString kHistoryFileName = QStringLiteral("HISTORY.TND");

// What the file chooser of the open and import commands tells the user.
const QString kImportNotice =
    QStringLiteral("IMPORTANT:  Only files created by Marrowdale can be imported using  this\n"
                   "feature.  This includes files exported using the \"EXPORT...\" command or\n"
                   "QUILLDB.MDB files created by a current or previous version of Marrowdale.");

} // namespace

bool CAppCommands::OpenCollectionFile(const QString& path)
{
    CWaitCursor wait;
    // A file that is not the program's own collection is refused before the
    // open one closes, so nothing is switched or written. The open takes
    // this check's answer while the file stays as it was. A check the user
    // cancels opens nothing.
    std::optional<schemacompare::FileCheck> checked;
    if (!RunReported(DaoReport::Own, [&] { checked = schemacompare::CheckFileShowingProgress(path); }) ||
        !checked)
        return false;
    const schemacompare::FileCheck& check = *checked;
    if (!check.refusal.isEmpty()) {
        AfxMessageBox(schemacompare::RefusalMessage(path, check.refusal), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QString previousFolder = m_app.Settings().GetDataDirectory();
    const QString previousPassword = m_app.File().GetTypedPassword();
    if (IAppViews* pViews = m_app.Run().GetViews())
        pViews->ReleaseRecordsets();
    m_app.File().CloseDatabase(false);

    // The folder is the program's only while the file opens: the setting is
    // written once it did.
    m_app.Settings().UseDataDirectory(folder);
    const bool opened = m_app.File().OpenDatabase(false, &check);
    if (opened) {
        m_app.Settings().SetDataDirectory(folder);
        // A file waiting in the new folder's import folder joins it.
        m_app.File().ScanImportFolder(true);
    } else {
        m_app.Settings().UseDataDirectory(previousFolder);
        m_app.File().SetTypedPassword(previousPassword);
        // Neither opens: the views stay empty and the file's commands off.
        if (!m_app.File().OpenDatabase(false))
            m_app.File().CloseDatabase(true);
    }
    if (IAppViews* pViews = m_app.Run().GetViews())
        pViews->ReloadAll();
    return opened;
}

void CAppCommands::OnOpenFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open Marrowdale File");
    request.defaultExt = QStringLiteral("mdb");
    request.fileName = kCollectionFileName;
    // File names are case-sensitive here: the list offers the program's two
    // file names as they are written, and every file on request.
    request.filter =
        QStringLiteral("Marrowdale Files (QUILLDB.MDB)|QUILLDB.MDB;HISTORY.TND|All Files (*)|*||");
    request.initialDir = QFileInfo(m_app.File().GetDatabasePath()).absolutePath();
    request.overwritePrompt = false;
    request.notice = kImportNotice;
    request.help = HelpContext::OpenFile;
    const FileDialogResult chosen = Prompts().GetOpenFileName(request);
    if (!chosen.accepted || chosen.path.isEmpty())
        return;

    const QFileInfo info(chosen.path);
    if (info.fileName().compare(kHistoryFileName, Qt::CaseInsensitive) == 0) {
        // The names join the open file, which stays open.
        m_app.Context().DataServices().ImportHistoryFile(info.absoluteFilePath());
        if (IAppViews* pViews = m_app.Run().GetViews())
            pViews->ReloadAll();
        return;
    }
    if (info.suffix().compare(QStringLiteral("mdb"), Qt::CaseInsensitive) != 0) {
        AfxMessageBox(QStringLiteral("Marrowdale cannot import files of this type"), MB_OK);
        return;
    }
    if (info.fileName() != kCollectionFileName) {
        // Another file of that folder would be opened in its place.
        AfxMessageBox(QStringLiteral("Marrowdale opens only collection files named QUILLDB.MDB; %1 was not "
                                     "opened.")
                          .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (OpenCollectionFile(info.absoluteFilePath()))
        AddRecentFile(info.absoluteFilePath());
}
