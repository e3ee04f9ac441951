/*
 * Keeps up to m_nSize absolute, cleaned paths, newest first, mirrored in the settings as entries
 * File1 onward. Add and Remove write the list back at once, and Load drops empty and repeated
 * entries.
 */
#include "app/recentfiles.h"

#include "platform/core/settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString Entry(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// Gives one spelling per file, so "docs/../a.mdb" and an absolute path to the same file match in
// contains and removeAll.
QString Normal(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void CRecentFileList::Load()
{
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString path = Settings::GetProfileString(kSection, Entry(i)).trimmed();
        if (!path.isEmpty() && !m_files.contains(Normal(path)))
            m_files.append(Normal(path));
    }
}

void CRecentFileList::Save() const
{
    // Entries past the list's end are deleted, so a shorter list leaves no stale File entries
    // behind.
    for (int i = 0; i < m_nSize; ++i) {
        if (i < m_files.size())
            Settings::WriteProfileString(kSection, Entry(i), m_files[i]);
        else
            Settings::DeleteEntry(kSection, Entry(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString normal = Normal(path);
    m_files.removeAll(normal);
    m_files.prepend(normal);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
    Save();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    Save();
}

QString CRecentFileList::MenuText(int index) const
{
    if (index < 0 || index >= m_files.size())
        return {};
    // An ampersand in a folder name is shown, not taken as a mnemonic.
    QString path = QDir::toNativeSeparators(m_files[index]);
    path.replace(u'&', QStringLiteral("&&"));
    // Index 0 gives the mnemonic "&1" before the path.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}
