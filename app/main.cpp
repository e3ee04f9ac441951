// The program's entry: the Qt application, the application object's start-up,
// the event loop and the exit steps.
#include "app/runtimeneeds.h"
#include "data/collectapp.h"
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

    CCollectApp& collectApp = theApp();
    collectApp.SetCommandLine(QCoreApplication::arguments().mid(1));
    int rc = 1;
    if (collectApp.InitInstance())
        rc = app.exec();
    // A failed start runs the exit too; it then saves nothing.
    collectApp.ExitInstance();
    return rc;
}
