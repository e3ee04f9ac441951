// A set of rows as sorted, disjoint, non-adjacent ranges with its count kept:
// a selection scattered over a million rows is held, counted, asked and
// combined in time of its ranges, never of its rows one by one. The ranges
// sit in blocks of a few hundred, so that one row changed (a Ctrl+click)
// costs the log of the ranges and a block's worth of moves, never a move of
// them all.
#pragma once

#include <QList>
#include <cstddef>
#include <iterator>
#include <vector>

class RowRanges
{
public:
    struct Range
    {
        int first = 0;
        int last = 0; // inclusive
        bool operator==(const Range& other) const = default;
    };

private:
    using Block = std::vector<Range>;

public:
    // The ranges in order, block after block.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Range;
        using difference_type = std::ptrdiff_t;
        using pointer = const Range*;
        using reference = const Range&;

        const_iterator() = default;
        reference operator*() const { return (*m_blocks)[m_block][m_at]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++m_at == (*m_blocks)[m_block].size()) {
                ++m_block;
                m_at = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_block == other.m_block && m_at == other.m_at;
        }

    private:
        friend class RowRanges;
        const_iterator(const std::vector<Block>* blocks, size_t block, size_t at)
            : m_blocks(blocks), m_block(block), m_at(at)
        {
        }
        const std::vector<Block>* m_blocks = nullptr;
        size_t m_block = 0;
        size_t m_at = 0;
    };

    RowRanges() = default;
    // From rows in ascending order (repeats allowed), in one pass.
    static RowRanges FromSortedRows(const QList<int>& rows);
    // From ranges in any order, overlapping or not.
    static RowRanges FromRanges(std::vector<Range> ranges);

    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    int RangeCount() const { return m_rangeCount; }
    const_iterator begin() const { return {&m_blocks, 0, 0}; }
    const_iterator end() const { return {&m_blocks, m_blocks.size(), 0}; }
    // Every range, ascending, copied out.
    std::vector<Range> Ranges() const;
    bool Contains(int row) const;
    // The first and the last row, -1 when empty.
    int First() const { return m_blocks.empty() ? -1 : m_blocks.front().front().first; }
    int Last() const { return m_blocks.empty() ? -1 : m_blocks.back().back().last; }
    // The first row of the set at or past `row`; -1 when there is none.
    int NextFrom(int row) const;
    // Every row, ascending.
    QList<int> Rows() const;
    // The ranges that meet [first, last], cut to it.
    std::vector<Range> Between(int first, int last) const;

    // Rows first..last hold exactly the rows of `inside` afterwards (ranges
    // within them, ascending, apart); the rest stay. Time of the log of the
    // ranges and of those it replaces.
    void Assign(int first, int last, const std::vector<Range>& inside);

    RowRanges United(const RowRanges& other) const;
    RowRanges Without(const RowRanges& other) const;
    RowRanges Toggled(const RowRanges& other) const;

    // Rows inserted before row `first` move down; a range the insertion
    // falls inside grows by them.
    void RowsInserted(int first, int count);
    // Rows first..last leave; those after move up.
    void RowsRemoved(int first, int last);

    bool operator==(const RowRanges& other) const;

private:
    // One pass over both sets' boundaries: a row is in the result as keep
    // says from whether it is in the one set and in the other.
    template <class Keep> static RowRanges Combine(const RowRanges& a, const RowRanges& b, Keep keep);
    // Appends a range at or past the end, joining it to the last one when
    // they meet.
    void Append(int first, int last);
    // The first range ending at or past the row (end() when none).
    const_iterator FindEnding(int row) const;
    // Replaces the ranges from `from` up to `to` by `with` (in order, apart
    // from those around them).
    void Splice(const_iterator from, const_iterator to, const std::vector<Range>& with);
    // A block grown past the most is cut in two or more; one fallen below
    // the least joins a neighbour; an empty one goes.
    void Rebalance(size_t block);

    std::vector<Block> m_blocks; // none empty
    int m_count = 0;
    int m_rangeCount = 0;
};
