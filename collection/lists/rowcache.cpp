#include "collection/lists/rowcache.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

void CListRowIds::Remember(int row, qint32 id)
{
    // Scrolling through a long list would otherwise keep every row.
    if (m_ids.size() >= kMaxRows && !m_ids.contains(row))
        m_ids.clear();
    m_ids.insert(row, id);
}

std::optional<qint32> CListRowIds::Find(int row) const
{
    const auto it = m_ids.constFind(row);
    if (it == m_ids.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

// A picture file is known by its path, its modification time and its size:
// a picture replaced under the same name is made again. The empty path
// names the placeholder.
QString Key(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo file(path);
    return path + QLatin1Char('\n') + QString::number(file.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('\n') + QString::number(file.size());
}

} // namespace

std::optional<QImage> CListPictureThumbnails::Find(const QString& path) const
{
    const auto it = m_thumbs.constFind(Key(path));
    if (it == m_thumbs.constEnd())
        return std::nullopt;
    return *it;
}

void CListPictureThumbnails::Remember(const QString& path, const QImage& thumb)
{
    const QString key = Key(path);
    if (m_thumbs.size() >= kMaxPictures && !m_thumbs.contains(key))
        m_thumbs.clear();
    m_thumbs.insert(key, thumb);
    ++m_nMade;
}

void CListPictureFiles::Clear()
{
    m_bListed = false;
    m_bTooMany = false;
    m_folder.clear();
    m_names.clear();
}

bool CListPictureFiles::Exists(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QFileInfo::exists(path);
    const QString folder = path.left(slash);
    if (!m_bListed || folder != m_folder) {
        Clear();
        m_bListed = true;
        m_folder = folder;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (m_names.size() >= kMaxEntries) {
                m_bTooMany = true;
                m_names.clear();
                break;
            }
            // A link whose target is gone is listed but does not exist.
            const QFileInfo entry = it.fileInfo();
            if (!entry.isSymLink() || entry.exists())
                m_names.insert(entry.fileName());
        }
    }
    if (m_bTooMany)
        return QFileInfo::exists(path);
    return m_names.contains(path.mid(slash + 1));
}
