// The File menu's list of the collection files opened last: four entries,
// newest first, kept in the settings (section "Recent File List", entries
// "File1" to "File4") and shown above Exit.
#pragma once

#include "res/commands.h"

#include <QString>
#include <QStringList>

class CRecentFileList
{
public:
    static constexpr int kSize = 4;
    // Command ids of the entries: ID_FILE_MRU_FILE1 and on.
    static constexpr int kFirstCommand = cmd::ID_FILE_MRU_FILE1;

    explicit CRecentFileList(int size = kSize) : m_nSize(size) {}

    void Load();
    void Save() const;

    // Puts the file at the top (moving it up when listed); the oldest beyond
    // the size goes.
    void Add(const QString& path);
    void Remove(int index);

    const QStringList& Files() const { return m_files; }
    int GetSize() const { return m_nSize; }
    // "&1 /home/me/Documents/Marrowdale/Data/QUILLDB.MDB"
    QString MenuText(int index) const;

private:
    int m_nSize;
    QStringList m_files;
};
