#include "collection/lists/rowranges.h"

#include <algorithm>
#include <climits>

RowRanges RowRanges::FromSortedRows(const QList<int>& rows)
{
    RowRanges set;
    for (const int row : rows) {
        if (!set.m_ranges.empty() && row <= set.m_ranges.back().last)
            continue;
        set.Append(row, row);
    }
    return set;
}

RowRanges RowRanges::FromRanges(std::vector<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    RowRanges set;
    for (const Range& r : ranges) {
        if (r.last < r.first)
            continue;
        if (!set.m_ranges.empty() && r.first <= set.m_ranges.back().last) {
            Range& back = set.m_ranges.back();
            if (r.last > back.last) {
                set.m_count += r.last - back.last;
                back.last = r.last;
            }
            continue;
        }
        set.Append(r.first, r.last);
    }
    return set;
}

void RowRanges::Append(int first, int last)
{
    if (!m_ranges.empty() && m_ranges.back().last + 1 >= first) {
        Range& back = m_ranges.back();
        if (last > back.last) {
            m_count += last - back.last;
            back.last = last;
        }
        return;
    }
    m_ranges.push_back({first, last});
    m_count += last - first + 1;
}

bool RowRanges::Contains(int row) const
{
    // The first range ending at or past the row.
    const auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), row,
                                     [](const Range& r, int value) { return r.last < value; });
    return at != m_ranges.end() && at->first <= row;
}

QList<int> RowRanges::Rows() const
{
    QList<int> rows;
    rows.reserve(m_count);
    for (const Range& r : m_ranges) {
        for (int row = r.first; row <= r.last; ++row)
            rows.append(row);
    }
    return rows;
}

std::vector<RowRanges::Range> RowRanges::Between(int first, int last) const
{
    std::vector<Range> cut;
    auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                               [](const Range& r, int value) { return r.last < value; });
    for (; at != m_ranges.end() && at->first <= last; ++at)
        cut.push_back({std::max(at->first, first), std::min(at->last, last)});
    return cut;
}

namespace {

// One pass over both sets' boundaries: a row is in the result as keep says
// from whether it is in this set and in the other.
template <class Keep> RowRanges Combine(const RowRanges& a, const RowRanges& b, Keep keep)
{
    // The boundaries where membership changes, in order: a range's first row
    // and the row past its last.
    std::vector<RowRanges::Range> out;
    const auto& ra = a.Ranges();
    const auto& rb = b.Ranges();
    size_t i = 0;
    size_t j = 0;
    long long row = std::min(ra.empty() ? INT_MAX : ra[0].first, rb.empty() ? INT_MAX : rb[0].first);
    while (i < ra.size() || j < rb.size()) {
        const bool inA = i < ra.size() && ra[i].first <= row;
        const bool inB = j < rb.size() && rb[j].first <= row;
        // Where the state next changes.
        long long next = LLONG_MAX;
        if (i < ra.size())
            next = std::min(next, inA ? ra[i].last + 1LL : ra[i].first);
        if (j < rb.size())
            next = std::min(next, inB ? rb[j].last + 1LL : rb[j].first);
        if (keep(inA, inB))
            out.push_back({int(row), int(next - 1)});
        row = next;
        if (i < ra.size() && ra[i].last < row)
            ++i;
        if (j < rb.size() && rb[j].last < row)
            ++j;
    }
    return RowRanges::FromRanges(std::move(out));
}

} // namespace

RowRanges RowRanges::United(const RowRanges& other) const
{
    return Combine(*this, other, [](bool a, bool b) { return a || b; });
}

RowRanges RowRanges::Without(const RowRanges& other) const
{
    return Combine(*this, other, [](bool a, bool b) { return a && !b; });
}

RowRanges RowRanges::Toggled(const RowRanges& other) const
{
    return Combine(*this, other, [](bool a, bool b) { return a != b; });
}

void RowRanges::RowsInserted(int first, int count)
{
    if (count <= 0)
        return;
    for (Range& r : m_ranges) {
        if (r.first >= first) {
            r.first += count;
            r.last += count;
        } else if (r.last >= first) {
            r.last += count;
            m_count += count;
        }
    }
}

void RowRanges::RowsRemoved(int first, int last)
{
    if (last < first)
        return;
    const int gone = last - first + 1;
    std::vector<Range> kept;
    kept.reserve(m_ranges.size());
    for (const Range& r : m_ranges) {
        if (r.last < first) {
            kept.push_back(r);
        } else if (r.first > last) {
            kept.push_back({r.first - gone, r.last - gone});
        } else {
            // What is left of a range the removal cuts.
            const int before = first - r.first;
            const int after = r.last - last;
            const int start = std::min(r.first, first);
            const int length = std::max(0, before) + std::max(0, after);
            if (length > 0)
                kept.push_back({start, start + length - 1});
        }
    }
    *this = FromRanges(std::move(kept));
}
