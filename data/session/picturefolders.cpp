/*
 * Looks up catalogue picture files below a root folder. The candidate lists give file names in the
 * order they are tried. Find resolves the folder and each name through a Reader and accepts the
 * first regular file that lies under root. Disk() hands out the single Reader that queries the
 * file system on every call.
 */
#include "data/session/picturefolders.h"

#include "data/session/paths.h"

#include <QDir>
#include <QFileInfo>

namespace picturefolders {

namespace {

class DiskReader : public Reader
{
public:
    QString ResolveEntry(const QString& dir, const QString& name) override
    {
        // The exact name is checked first; the folder listing is read only when that check fails.
        const QString exact = QDir(dir).filePath(name);
        if (QFileInfo::exists(exact))
            return exact;
        const QStringList entries =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return QDir(dir).filePath(entry);
        }
        // With no match, the exact path comes back; it does not exist, so IsFile later turns it
        // down.
        return exact;
    }
    bool IsFile(const QString& path) override { return QFileInfo(path).isFile(); }
};

bool IsInside(const QString& path, const QString& folder)
{
    // The trailing '/' keeps a sibling such as /pics2/a.jpg from passing as inside /pics, and the
    // root itself does not pass either.
    const QString root = WithSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

} // namespace

Reader& Disk()
{
    static DiskReader reader;
    return reader;
}

QString BackMark()
{
    return QStringLiteral("(2)");
}

QString SideFileName(const QString& stem, bool back)
{
    return stem + (back ? BackMark() : QString()) + QStringLiteral(".jpg");
}

QStringList NumberCandidates(qint32 number, bool bReverse)
{
    const QString name = QString::number(number);
    // For number 12 on a back, this gives 12(2).jpg, then 12.bmp, then (2).jpg.
    return {SideFileName(name, bReverse), name + QStringLiteral(".bmp"), SideFileName(QString(), bReverse)};
}

QStringList NameCandidates(const QString& stem, bool bReverse)
{
    const QString name = SafePathComponent(stem);
    return {SideFileName(name, bReverse), name + QStringLiteral(".bmp"), QStringLiteral(".jpg")};
}

QString Find(Reader& reader, bool& bFound, const QString& root, const QString& folderName,
             const QStringList& fileNames)
{
    const QString folderPart = SafePathComponent(folderName);
    // An empty folder name searches root itself; a non-empty one is made safe first, so ".."
    // becomes "__".
    const QString folder = folderPart.isEmpty() ? root : reader.ResolveEntry(root, folderPart);
    for (const QString& fileName : fileNames) {
        const QString candidate = reader.ResolveEntry(folder, fileName);
        if (IsInside(candidate, root) && reader.IsFile(candidate)) {
            bFound = true;
            return candidate;
        }
    }
    bFound = false;
    return {};
}

} // namespace picturefolders
