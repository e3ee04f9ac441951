// The import commands of the File and Tools menus: importing another
// collection file or a history file, and removing duplicate notes.
#include "app/mainframe_import.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "data/session/appcontext.h"
#include "data/session/appinterfaces.h"
#include "data/session/dataservices.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"

#include <QDir>
#include <QFileInfo>

namespace {

// File > Import: the other file, then the folder of its pictures.
void OnImportFile(CAppContext& context)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Import Marrowdale File");
    request.filter = QStringLiteral("Access Files (*.mdb)|*.mdb|Marrowdale TND Files (*.tnd)|*.tnd||");
    request.help = HelpContext::ImportFile;
    const FileDialogResult chosen = Prompts().GetOpenFileName(request);
    if (!chosen.accepted || chosen.path.isEmpty())
        return;
    const QFileInfo file(chosen.path);
    if (file.fileName().compare(QLatin1String("HISTORY.TND"), Qt::CaseInsensitive) == 0) {
        // Its dealers, locations and grading services join the open file.
        context.DataServices().ImportHistoryFile(file.absoluteFilePath());
        if (IAppViews* pViews = context.Run().GetViews())
            pViews->ReloadAll();
        return;
    }
    if (file.suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) != 0) {
        AfxMessageBox(QStringLiteral("Marrowdale cannot import files of this type"), MB_OK);
        return;
    }
    // The other installation's note pictures, by default in the folder
    // "NoteImages" beside its file.
    const QString pictures = file.absoluteDir().filePath(QStringLiteral("NoteImages"));
    const std::optional<QString> folder = Prompts().ChooseFolder(
        QStringLiteral("Folder of the imported notes' pictures"),
        QFileInfo(pictures).isDir() ? pictures : file.absolutePath(), HelpContext::ImportFile);
    if (!folder)
        return;
    context.File().ImportFromFile(file.absoluteFilePath(), *folder);
}

} // namespace

void ConnectImportCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(cmd::ID_FILE_IMPORT, [&frame] { OnImportFile(frame.Context()); });
    frame.SetCommandHandler(cmd::ID_REMOVE_DUPLICATES,
                            [&frame] { frame.Context().File().RemoveDuplicateRecords(); });
}
