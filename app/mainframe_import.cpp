// The import commands of the File and Tools menus: importing another
// collection file or a history file, and removing duplicate notes.
#include "app/mainframe_import.h"

#include "app/collectapp.h"
#include "app/mainframe.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/import/picturefolderprobe.h"
#include "data/session/appinterfaces.h"
#include "platform/ui/prompt.h"
#include "res/commands.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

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
    // The other installation's note pictures: its layout's folder, or the
    // one beside the file; a folder that holds none of them is chosen again.
    const QString path = file.absoluteFilePath();
    const QStringList proposed = import::ProposedPictureFolders(path);
    QString initial = proposed.isEmpty() ? file.absolutePath() : proposed.first();
    import::PictureFolderProbe probe(context.File(), path);
    std::optional<QString> folder;
    for (;;) {
        folder = Prompts().ChooseFolder(QStringLiteral("Folder of the imported notes' pictures"), initial,
                                        HelpContext::ImportFile);
        if (!folder)
            return;
        const import::PictureFolderStep step = probe.Check(*folder);
        if (step == import::PictureFolderStep::Stop)
            return;
        if (step == import::PictureFolderStep::Import)
            break;
        // Again from a proposed folder other than the one chosen.
        const auto untried = std::find_if(proposed.cbegin(), proposed.cend(), [&](const QString& candidate) {
            return QDir(candidate) != QDir(*folder);
        });
        initial = untried != proposed.cend() ? *untried : *folder;
    }
    context.File().ImportFromFile(path, *folder, probe.Source());
}

} // namespace

void ConnectImportCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(cmd::ID_FILE_IMPORT, [&frame] { OnImportFile(frame.Context()); });
    frame.SetCommandHandler(cmd::ID_REMOVE_DUPLICATES,
                            [&frame] { frame.Context().File().RemoveDuplicateRecords(); });
}
