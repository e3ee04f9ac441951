// The record id each painted row of a list showed, as the cell texts read it:
// a row painted again (its picture) finds its record without moving the
// display set. The rows mean other records after any requery, sort or edit,
// and the list forgets them all then.
#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

class CListRowIds
{
public:
    // Rows kept; past this the cache starts empty again.
    static constexpr int kMaxRows = 4096;

    void Clear() { m_ids.clear(); }
    bool Contains(int row) const { return m_ids.contains(row); }
    void Remember(int row, qint32 id);
    std::optional<qint32> Find(int row) const;
    int Size() const { return int(m_ids.size()); }

private:
    QHash<int, qint32> m_ids;
};

// Thumbnails by the picture file they were made from. Many notes show the
// same catalogue picture or the placeholder (the empty path), which is then
// loaded and scaled once, not once per row.
class CListPictureThumbnails
{
public:
    // Pictures kept; past this the cache starts empty again.
    static constexpr int kMaxPictures = 512;

    void Clear() { m_thumbs.clear(); }
    std::optional<QImage> Find(const QString& path) const;
    void Remember(const QString& path, const QImage& thumb);
    // How many thumbnails were made (remembered) since the list was created.
    int Made() const { return m_nMade; }

private:
    QHash<QString, QImage> m_thumbs;
    int m_nMade = 0;
};

// The files of a notes' pictures folder, listed once: a list asks for the
// first picture of every painted note, and most notes have none, so asking
// the disk note by note costs more than the rest of the row. The list
// forgets the listing whenever it forgets its thumbnails (a picture written
// through the program, a refill of the list).
class CListPictureFiles
{
public:
    // A folder with more entries than this is asked file by file.
    static constexpr int kMaxEntries = 20000;

    void Clear();
    // Whether path names an existing entry, as QFileInfo::exists answers.
    bool Exists(const QString& path);

private:
    bool m_bListed = false;
    bool m_bTooMany = false;
    QString m_folder;
    QSet<QString> m_names;
};
