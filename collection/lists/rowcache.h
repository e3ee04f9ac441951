// The record id each painted row of a list showed, as the cell texts read it:
// a row painted again (its picture) finds its record without moving the
// display set. The rows mean other records after any requery, sort or edit,
// and the list forgets them all then.
#pragma once

#include <QHash>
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
