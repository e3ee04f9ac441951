// The program's entry: the Qt application, the shell's start-up, the event
// loop and the exit steps.
#include "app/collectapp.h"
#include "app/runtimeneeds.h"
#include "app/shell.h"
#include "platform/core/settings.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/prompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(Settings::kOrganization));
    QApplication::setApplicationName(QString::fromLatin1(Settings::kApplication));

    // Database errors that the code reports itself reach the user through
    // the same message boxes as every other question.
    SetDaoErrorReporter([](const QString& message, unsigned nType) { return AfxMessageBox(message, nType); });

    // A plugin, font or helper missing on this machine is named once here.
    CheckRuntimeNeeds();

    CShell shell(theApp());
    shell.SetCommandLine(QCoreApplication::arguments().mid(1));
    int rc = 1;
    if (shell.InitInstance())
        rc = app.exec();
    // A failed start runs the exit too; it then saves nothing.
    shell.ExitInstance();
    return rc;
}
