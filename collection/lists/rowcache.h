// The record id each painted row of a list showed, as the cell texts read it:
// a row painted again (its picture) finds its record without moving the
// display set. The rows mean other records after any requery, sort or edit,
// and the list forgets them all then.
#pragma once

#include <QHash>
#include <QImage>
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
