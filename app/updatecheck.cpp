// Help/Check For Updates: Marrowdale is built from its source and no package
// of it exists, so the command only says which version runs and how a newer
// one is brought in. Nothing is downloaded or started.
#include "app/appcommands.h"
#include "platform/ui/prompt.h"

void CAppCommands::RunUpdateChecker()
{
    AfxMessageBox(QStringLiteral("This is Marrowdale %1.\n\n"
                                 "Marrowdale is built from its source by tools/setup.sh; no package of it "
                                 "exists. To bring in a newer version, get the newer source and run "
                                 "\"bash tools/setup.sh run\" again from the top of its checkout.")
                      .arg(QStringLiteral(MARROWDALE_VERSION)),
                  MB_OK | MB_ICONINFORMATION);
}
