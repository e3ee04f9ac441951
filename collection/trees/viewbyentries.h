// The entries of a reference list's View By branch (dealers, customers,
// sets, grading services, locations) as the branch shows them, kept compact:
// a key and where its name starts in a block's text per row, so that a list
// of millions costs a few bytes a row beside its names, and grows a block at
// a time rather than by copying (and faulting in) all of it again. The tree makes items
// for them a batch at a time (COtherFolderTree).
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>

namespace viewby {

class EntryList
{
public:
    void Append(qint32 id, QStringView name);
    // Lets go of the room the reading kept for growth.
    void Squeeze();

    qsizetype Size() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    // The entry at a position of the shown order (the read order until sorted).
    qint32 Id(qsizetype at) const
    {
        const qsizetype row = Row(at);
        return m_blocks[row / kBlockRows].ids[row % kBlockRows];
    }
    QStringView Name(qsizetype at) const { return NameOfRow(Row(at)); }
    // The first position at or after from that holds the key; -1 for none.
    qsizetype Find(qint32 id, qsizetype from = 0) const;

    // Orders the entries by their names as the tree's own text sort does
    // (QString::localeAwareCompare), equal names in the read order. A long
    // list is sorted on worker threads (parts side by side, then merged)
    // while wait is called with the thousandths done (it turns the caller's
    // events); wait answers false to stop the sort, which leaves the read
    // order. False when stopped.
    bool Sort(const std::function<bool(int permille)>& wait);
    // Lists shorter than this are sorted in the caller's thread.
    static constexpr qsizetype kWorkerFrom = 50000;
    // The rows of a block.
    static constexpr qsizetype kBlockRows = 1 << 15;

private:
    qsizetype Row(qsizetype at) const { return m_order.isEmpty() ? at : m_order[at]; }
    QStringView NameOfRow(qsizetype row) const;

    struct Block
    {
        QList<qint32> ids;
        // Where each row's name starts in text.
        QList<qsizetype> starts;
        QString text;
    };
    QList<Block> m_blocks;
    qsizetype m_nSize = 0;
    // The rows in the shown order, once sorted.
    QList<qint32> m_order;
};

} // namespace viewby
