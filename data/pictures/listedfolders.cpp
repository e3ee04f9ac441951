#include "data/pictures/listedfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

bool CListedFolders::Exists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The folder and the name by the last separator: asked a few times a
    // row, without a file information's own copies.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash > 0    ? path.left(slash)
                           : slash == 0 ? QStringLiteral("/")
                                        : QFileInfo(path).absolutePath();
    auto it = m_folders.constFind(folder);
    if (it == m_folders.constEnd()) {
        // Without QDir::System a link leading nowhere is left out, as exists
        // leaves it out.
        QSet<QString> names;
        QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        while (entries.hasNext()) {
            entries.next();
            names.insert(entries.fileName());
        }
        it = m_folders.insert(folder, std::move(names));
    }
    return it->contains(QStringView(path).mid(slash + 1).toString());
}
