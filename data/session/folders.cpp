// Program folders, catalogue picture paths and picture geometry.
#include "data/session/folders.h"

#include "data/session/appsettings.h"
#include "data/session/paths.h"
#include "data/session/picturefolders.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QStandardPaths>

namespace {

// The folder under documents that holds the data, catalogue pictures and installation parts.
const QString kProductFolder = QStringLiteral("Marrowdale");

// Creates the folder when it is missing; "mkdir failed" when that cannot be
// done for any reason other than the folder being there already.
void EnsureFolder(const QString& folder)
{
    // An existing folder is left alone, and mkpath also makes any missing parents.
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        AfxMessageBox(QStringLiteral("mkdir failed"), MB_OK);
}

} // namespace

// Falls back to home/Documents when Qt reports no writable documents location. Trailing slashes
// are stripped, but a lone "/" is kept.
QString GetDocumentsFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::home().filePath(QStringLiteral("Documents"));
    while (docs.size() > 1 && docs.endsWith(u'/'))
        docs.chop(1);
    return docs;
}

// When no folder is set, documents/Marrowdale/Data/ becomes the stored folder, so later calls
// return the same path.
QString CAppSettings::DataFolder()
{
    if (m_strDataDir.isEmpty())
        m_strDataDir = GetDocumentsFolder() + u'/' + kProductFolder + QStringLiteral("/Data/");
    m_strDataDir = WithSeparator(m_strDataDir);
    return m_strDataDir;
}

// For example, "Reports" gives docs/Marrowdale/Reports/. The documents folder is ensured first,
// and the path is returned even when a folder could not be made.
QString GetProductFolder(const QString& subFolder)
{
    const QString docs = GetDocumentsFolder();
    EnsureFolder(docs);
    QString folder = docs + u'/' + kProductFolder + u'/';
    if (!subFolder.isEmpty())
        folder += subFolder + u'/';
    // The whole chain is made: on a first run "Marrowdale" itself is missing.
    EnsureFolder(folder);
    return folder;
}

namespace {

// Every part other than Data falls through to "NoteImages", so the switch needs no default.
QString InstallationPartName(InstallationPart part)
{
    switch (part) {
    case InstallationPart::Data:
        return QStringLiteral("Data");
    case InstallationPart::Pictures:
        break;
    }
    return QStringLiteral("NoteImages");
}

// Keeps a lone "/" so that the root stays a path.
QString WithoutSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

QString GetProductFolderPath()
{
    return GetDocumentsFolder() + u'/' + kProductFolder;
}

// For example, "/home/u/Marrowdale//" with Data gives "/home/u/Marrowdale/Data/", and "/" gives
// "/Data/" without a doubled slash.
QString InstallationFolder(const QString& productFolder, InstallationPart part)
{
    const QString folder = WithoutSeparator(productFolder);
    return (folder == QLatin1String("/") ? folder : folder + u'/') + InstallationPartName(part) + u'/';
}

QString DefaultInstallationFolder(InstallationPart part)
{
    const QString folder = InstallationFolder(GetProductFolderPath(), part);
    // The result of mkpath is ignored: the path is returned even when it could not be made.
    QDir().mkpath(folder);
    return folder;
}

QString PicturesFolderOrDefault(const QString& folder)
{
    return folder.isEmpty() ? DefaultInstallationFolder(InstallationPart::Pictures) : folder;
}

// For example, "/x/Marrowdale/data/" is cleaned to "/x/Marrowdale/data"; its name matches "Data"
// with case ignored, so "/x/Marrowdale" is returned. The root or any other name gives an empty
// string.
QString InstallationOfDataFolder(const QString& dataFolder)
{
    const QString folder = WithoutSeparator(QDir::cleanPath(dataFolder));
    const QFileInfo data(folder);
    if (folder == QLatin1String("/") ||
        data.fileName().compare(InstallationPartName(InstallationPart::Data), Qt::CaseInsensitive) != 0)
        return {};
    return data.path();
}

QString CAppSettings::GetCatalogImagesFolder()
{
    // An unset folder is stored with its separator. A set folder only gets a separator in the
    // value returned, and the stored string is left unchanged.
    if (m_strCatalogImagesDir.isEmpty()) {
        m_strCatalogImagesDir = GetDocumentsFolder() + u'/' + kProductFolder + QStringLiteral("/Images/");
        return m_strCatalogImagesDir;
    }
    return WithSeparator(m_strCatalogImagesDir);
}

void CAppSettings::InitExportsFolder()
{
    // Always resets to the documents default, replacing any folder set before.
    m_strExportsDir = GetDocumentsFolder() + QStringLiteral("/Marrowdale Exports");
    EnsureFolder(m_strExportsDir);
}

QString GetProgramFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString CAppSettings::GetImageNotAvailablePath()
{
    // The placeholder's path is built without checking that the file exists.
    return GetCatalogImagesFolder() + QStringLiteral("ImageNotAvailable.jpg");
}

QString CAppSettings::GetCatalogImagePathByName(bool& bFound, const QString& folderName, const QString& stem,
                                                bool bReverse)
{
    const QString found = picturefolders::Find(picturefolders::Disk(), bFound, GetCatalogImagesFolder(),
                                               folderName, picturefolders::NameCandidates(stem, bReverse));
    // Find's result is used only when bFound is true; otherwise the placeholder path is returned.
    return bFound ? found : GetImageNotAvailablePath();
}

QString CAppSettings::GetCatalogImagePath(bool& bFound, qint32 number, bool bReverse,
                                          const QString& folderName)
{
    const QString found =
        picturefolders::Find(picturefolders::Disk(), bFound, GetCatalogImagesFolder(), folderName,
                             picturefolders::NumberCandidates(number, bReverse));
    return bFound ? found : GetImageNotAvailablePath();
}

QString CAppSettings::GetVarietyImagePath(bool& bFound, const QString& country, int side,
                                          const QString& useGraphic, qint32 typeId)
{
    const QString root = GetCatalogImagesFolder();
    // For example, an empty useGraphic with typeId 512 gives stem "512". On side 1 the back mark
    // is appended here, before the file names are built.
    QString stem = SafePathComponent(useGraphic.isEmpty() ? QString::number(typeId) : useGraphic);
    if (side == 1)
        stem += picturefolders::BackMark();
    // SideFileName is asked for the face name, because any back mark is already in the stem. The
    // bare ".jpg" is the country's own picture.
    const QStringList candidates{picturefolders::SideFileName(stem, false), stem + QStringLiteral(".bmp"),
                                 QStringLiteral(".jpg")};
    const QString found = picturefolders::Find(picturefolders::Disk(), bFound, root, country, candidates);
    return bFound ? found : GetImageNotAvailablePath();
}
