// Whether files exist, answered from each folder's listing, read once: a
// long run over many rows (an export naming every row's picture files)
// asks about a few files a row in the same few folders, and a listing read
// once costs less than a look-up on disk for each. What the listing holds is
// the run's view of the disk: a file written into a folder after it was
// listed is not seen. One thread asks at a time.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class CListedFolders
{
public:
    // Whether path names an entry of its folder as listed (the folder read
    // on the first question about it), as QFileInfo::exists would answer
    // then: a folder is an entry too, a link only when it leads somewhere,
    // and the names are matched in their exact letter case. False for an
    // empty path.
    bool Exists(const QString& path);
    // Folders read so far.
    qsizetype FoldersRead() const { return m_folders.size(); }

private:
    QHash<QString, QSet<QString>> m_folders;
};
