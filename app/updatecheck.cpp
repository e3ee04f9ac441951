// Help/Check For Updates: the program is installed and updated by the
// system's package manager, so the command only says which version runs
// and where its updates come from. Nothing is downloaded or started.
#include "app/appcommands.h"
#include "platform/ui/prompt.h"

void CAppCommands::RunUpdateChecker()
{
    AfxMessageBox(QStringLiteral("This is Marrowdale %1.\n\n"
                                 "Updates of Marrowdale come with the updates of your system: install them "
                                 "with your system's package manager (on Debian, for example, with the "
                                 "Software Updater or \"sudo apt update && sudo apt upgrade\").")
                      .arg(QStringLiteral(MARROWDALE_VERSION)),
                  MB_OK | MB_ICONINFORMATION);
}
