/*
 * Builds the path of a "staging" folder inside this user's application-local data folder.
 */
#include "data/session/stagingregister.h"

#include <QDir>
#include <QStandardPaths>

QString StagingRegisterFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("staging"));
}
