/*
 * Finds the files installed with the program. DataFolders lists the share folder beside the
 * executable first, then the build-time data folder, and StarterCollection takes the first one
 * holding the file.
 */
#include "app/installedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace installedfiles {

QStringList DataFolders()
{
    return {QDir::cleanPath(
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/marrowdale"))),
            QDir::cleanPath(QStringLiteral(MARROWDALE_DATA_DIR))};
}

QString StarterCollection()
{
    for (const QString& folder : DataFolders()) {
        const QString path = QDir(folder).filePath(QStringLiteral("QUILLDB.MDB"));
        if (QFileInfo(path).isFile())
            return path;
    }
    // No folder holds the file: the empty string is returned.
    return {};
}

} // namespace installedfiles
