// A set of rows as sorted, disjoint, non-adjacent ranges with its count kept:
// a selection scattered over a million rows is held, counted, asked and
// combined in time of its ranges, never of its rows one by one.
#pragma once

#include <QList>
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

    RowRanges() = default;
    // From rows in ascending order (repeats allowed), in one pass.
    static RowRanges FromSortedRows(const QList<int>& rows);
    // From ranges in any order, overlapping or not.
    static RowRanges FromRanges(std::vector<Range> ranges);

    bool IsEmpty() const { return m_ranges.empty(); }
    int Count() const { return m_count; }
    const std::vector<Range>& Ranges() const { return m_ranges; }
    bool Contains(int row) const;
    // The last row, -1 when empty.
    int Last() const { return m_ranges.empty() ? -1 : m_ranges.back().last; }
    // Every row, ascending.
    QList<int> Rows() const;
    // The ranges that meet [first, last], cut to it.
    std::vector<Range> Between(int first, int last) const;

    RowRanges United(const RowRanges& other) const;
    RowRanges Without(const RowRanges& other) const;
    RowRanges Toggled(const RowRanges& other) const;

    // Rows inserted before row `first` move down; a range the insertion
    // falls inside grows by them.
    void RowsInserted(int first, int count);
    // Rows first..last leave; those after move up.
    void RowsRemoved(int first, int last);

    bool operator==(const RowRanges& other) const { return m_ranges == other.m_ranges; }

private:
    // Appends a range at or past the end, joining it to the last one when
    // they meet.
    void Append(int first, int last);

    std::vector<Range> m_ranges;
    int m_count = 0;
};
