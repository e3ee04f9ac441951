/*
 * Holds a row set as sorted, disjoint, non-adjacent inclusive ranges split into blocks, with the
 * row and range counts updated by each edit. Append builds sets by adding only at the end and
 * joining touching ranges. Lookups binary-search the blocks by their last range's end, then search
 * within the block. Assign works out the replacing ranges, Splice swaps them in across blocks, and
 * Rebalance then splits or merges blocks. Set operations walk both sets' boundaries in one pass.
 */
#include "collection/lists/rowranges.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

// Ranges per block: a built set fills them to kBlockFill, an edit lets one
// grow to kBlockMost before it is cut, and one below kBlockLeast joins a
// neighbour.
constexpr size_t kBlockFill = 256;
constexpr size_t kBlockMost = 512;
constexpr size_t kBlockLeast = 64;

int RowsOf(const RowRanges::Range& r)
{
    return r.last - r.first + 1;
}

} // namespace

RowRanges RowRanges::FromSortedRows(const QList<int>& rows)
{
    RowRanges set;
    for (const int row : rows) {
        // Repeats, and any row not above the last one kept, are skipped; consecutive rows join, so
        // 3,4,4,7 gives [3,4],[7,7].
        if (!set.IsEmpty() && row <= set.Last())
            continue;
        set.Append(row, row);
    }
    return set;
}

RowRanges RowRanges::FromRanges(std::vector<Range> ranges)
{
    const auto byFirst = [](const Range& a, const Range& b) { return a.first < b.first; };
    // Ranges cut from a set come in order: no sort is paid for them.
    if (!std::is_sorted(ranges.begin(), ranges.end(), byFirst))
        std::sort(ranges.begin(), ranges.end(), byFirst);
    RowRanges set;
    for (const Range& r : ranges) {
        // Once sorted by first, overlapping or touching ranges merge in Append; empty ones are
        // dropped.
        if (r.last >= r.first)
            set.Append(r.first, r.last);
    }
    return set;
}

void RowRanges::Append(int first, int last)
{
    if (!m_blocks.empty()) {
        Range& back = m_blocks.back().back();
        // The 1LL keeps the + 1 from overflowing at INT_MAX. A range that meets the last one
        // widens it only where it reaches further: with back [3,5], Append(6,9) makes [3,9] and
        // counts 4 more rows, while Append(4,5) changes nothing.
        if (back.last + 1LL >= first) {
            if (last > back.last) {
                m_count += last - back.last;
                back.last = last;
            }
            return;
        }
    }
    if (m_blocks.empty() || m_blocks.back().size() >= kBlockFill) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockFill);
    }
    m_blocks.back().push_back({first, last});
    m_count += last - first + 1;
    ++m_rangeCount;
}

RowRanges::const_iterator RowRanges::FindEnding(int row) const
{
    // Searching blocks by their last range's end needs every block non-empty; the block found is
    // then searched for the first range ending at or past row.
    const auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                            [row](const Block& b) { return b.back().last < row; });
    if (block == m_blocks.end())
        return end();
    const auto at =
        std::partition_point(block->begin(), block->end(), [row](const Range& r) { return r.last < row; });
    return {&m_blocks, size_t(block - m_blocks.begin()), size_t(at - block->begin())};
}

std::vector<RowRanges::Range> RowRanges::Ranges() const
{
    std::vector<Range> ranges;
    ranges.reserve(size_t(m_rangeCount));
    ranges.insert(ranges.end(), begin(), end());
    return ranges;
}

bool RowRanges::Contains(int row) const
{
    const const_iterator at = FindEnding(row);
    return at != end() && at->first <= row;
}

int RowRanges::NextFrom(int row) const
{
    const const_iterator at = FindEnding(row);
    return at == end() ? -1 : std::max(at->first, row);
}

QList<int> RowRanges::Rows() const
{
    QList<int> rows;
    rows.reserve(m_count);
    for (const Range& r : *this) {
        for (int row = r.first; row <= r.last; ++row)
            rows.append(row);
    }
    return rows;
}

std::vector<RowRanges::Range> RowRanges::Between(int first, int last) const
{
    std::vector<Range> cut;
    // With [0,3],[6,9], Between(2,7) gives [2,3],[6,7]; the loop stops at the first range starting
    // past last.
    for (const_iterator at = FindEnding(first); at != end() && at->first <= last; ++at)
        cut.push_back({std::max(at->first, first), std::min(at->last, last)});
    return cut;
}

void RowRanges::Assign(int first, int last, const std::vector<Range>& inside)
{
    if (last < first)
        return;
    // The ranges that meet first..last or touch it: what they hold outside
    // it stays, joined to what comes inside where they meet.
    const const_iterator from = FindEnding(first - 1);
    const_iterator to = from;
    std::vector<Range> with;
    with.reserve(inside.size() + 2);
    // add keeps with ascending and apart: it drops empty pieces and joins a piece that meets or
    // touches the previous one.
    const auto add = [&with](int a, int b) {
        if (b < a)
            return;
        if (!with.empty() && with.back().last + 1LL >= a)
            with.back().last = std::max(with.back().last, b);
        else
            with.push_back({a, b});
    };
    int gone = 0;
    int goneRanges = 0;
    Range right{0, -1};
    // Each range met, up to one starting at last + 1, is taken out whole; the first keeps its part
    // before first, and one reaching past last keeps its tail as right. Example: [0,3],[10,12]
    // with Assign(2,11,{[5,6]}) gives [0,1],[5,6],[12,12]; the count goes from 7 to 5 and the
    // ranges from 2 to 3.
    for (; to != end() && to->first <= last + 1LL; ++to) {
        if (to == from)
            add(to->first, std::min(to->last, first - 1));
        if (to->last > last)
            right = {std::max(to->first, last + 1), to->last};
        gone += RowsOf(*to);
        ++goneRanges;
    }
    for (const Range& r : inside)
        add(std::max(r.first, first), std::min(r.last, last));
    add(right.first, right.last);
    for (const Range& r : with)
        m_count += RowsOf(r);
    m_count -= gone;
    m_rangeCount += int(with.size()) - goneRanges;
    Splice(from, to, with);
}

void RowRanges::Splice(const_iterator from, const_iterator to, const std::vector<Range>& with)
{
    if (m_blocks.empty()) {
        if (!with.empty()) {
            m_blocks.push_back(with);
            Rebalance(0);
        }
        return;
    }
    // The end is the place past the last block's last range.
    size_t b1 = from.m_block;
    size_t i1 = from.m_at;
    size_t b2 = to.m_block;
    size_t i2 = to.m_at;
    // end() names the block count with index 0; it becomes the place after the last block's last
    // range, so both ends name a real block.
    if (b1 == m_blocks.size()) {
        b1 = m_blocks.size() - 1;
        i1 = m_blocks[b1].size();
    }
    if (b2 == m_blocks.size()) {
        b2 = m_blocks.size() - 1;
        i2 = m_blocks[b2].size();
    }
    // An end at the start of a later block moves to the end of the block before it, leaving that
    // later block untouched.
    if (b2 > b1 && i2 == 0) {
        --b2;
        i2 = m_blocks[b2].size();
    }
    if (b1 == b2) {
        Block& block = m_blocks[b1];
        const auto at = block.erase(block.begin() + std::ptrdiff_t(i1), block.begin() + std::ptrdiff_t(i2));
        block.insert(at, with.begin(), with.end());
        Rebalance(b1);
        return;
    }
    Block& head = m_blocks[b1];
    head.erase(head.begin() + std::ptrdiff_t(i1), head.end());
    head.insert(head.end(), with.begin(), with.end());
    Block& tail = m_blocks[b2];
    tail.erase(tail.begin(), tail.begin() + std::ptrdiff_t(i2));
    m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b1 + 1), m_blocks.begin() + std::ptrdiff_t(b2));
    // The tail is rebalanced first: a split or merge there changes blocks from b1 + 1 on or merges
    // into b1, so index b1 stays valid for the head.
    Rebalance(b1 + 1);
    Rebalance(b1);
}

void RowRanges::Rebalance(size_t b)
{
    if (b >= m_blocks.size())
        return;
    const auto place = [this](size_t i) { return m_blocks.begin() + std::ptrdiff_t(i); };
    const size_t size = m_blocks[b].size();
    if (size > kBlockMost) {
        // Cut into even blocks about as full as a built set's.
        Block whole = std::move(m_blocks[b]);
        // For example, 600 ranges give (600 + 255) / 256 = 3 pieces of 200.
        const size_t pieces = (size + kBlockFill - 1) / kBlockFill;
        std::vector<Block> cut;
        cut.reserve(pieces);
        for (size_t k = 0; k < pieces; ++k) {
            cut.emplace_back(whole.begin() + std::ptrdiff_t(size * k / pieces),
                             whole.begin() + std::ptrdiff_t(size * (k + 1) / pieces));
        }
        m_blocks.erase(place(b));
        m_blocks.insert(place(b), std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
        return;
    }
    if (size >= kBlockLeast)
        return;
    // A thin block joins the next one if both fit in kBlockMost, else the previous one; when
    // neither fits, only an empty block is erased.
    if (b + 1 < m_blocks.size() && size + m_blocks[b + 1].size() <= kBlockMost) {
        m_blocks[b].insert(m_blocks[b].end(), m_blocks[b + 1].begin(), m_blocks[b + 1].end());
        m_blocks.erase(place(b + 1));
    } else if (b > 0 && m_blocks[b - 1].size() + size <= kBlockMost) {
        m_blocks[b - 1].insert(m_blocks[b - 1].end(), m_blocks[b].begin(), m_blocks[b].end());
        m_blocks.erase(place(b));
    } else if (size == 0) {
        m_blocks.erase(place(b));
    }
}

template <class Keep> RowRanges RowRanges::Combine(const RowRanges& a, const RowRanges& b, Keep keep)
{
    // The boundaries where membership changes, in order: a range's first row
    // and the row past its last.
    RowRanges out;
    const_iterator ia = a.begin();
    const_iterator ib = b.begin();
    const const_iterator ea = a.end();
    const const_iterator eb = b.end();
    long long row = std::min(ia != ea ? ia->first : LLONG_MAX, ib != eb ? ib->first : LLONG_MAX);
    while (ia != ea || ib != eb) {
        const bool inA = ia != ea && ia->first <= row;
        const bool inB = ib != eb && ib->first <= row;
        // Where the state next changes.
        long long next = LLONG_MAX;
        if (ia != ea)
            next = std::min(next, inA ? ia->last + 1LL : ia->first);
        if (ib != eb)
            next = std::min(next, inB ? ib->last + 1LL : ib->first);
        // Pieces come in ascending order and Append joins adjacent kept ones. United of [2,5] and
        // [4,8] keeps pieces 2..3, 4..5 and 6..8, which join into [2,8]. A gap in both sets
        // reaches keep as false, false, which none of the callers keep.
        if (keep(inA, inB))
            out.Append(int(row), int(next - 1));
        row = next;
        if (ia != ea && ia->last < row)
            ++ia;
        if (ib != eb && ib->last < row)
            ++ib;
    }
    return out;
}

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
    for (Block& block : m_blocks) {
        // Blocks ending before first stay as they are. Elsewhere, a range at or past first shifts
        // by count, and a range spanning first grows by it: [2,5] with RowsInserted(4,3) becomes
        // [2,8].
        if (block.back().last < first)
            continue;
        for (Range& r : block) {
            if (r.first >= first) {
                r.first += count;
                r.last += count;
            } else if (r.last >= first) {
                r.last += count;
                m_count += count;
            }
        }
    }
}

void RowRanges::RowsRemoved(int first, int last)
{
    if (last < first)
        return;
    const int gone = last - first + 1;
    // The set is rebuilt through Append, so pieces the removal leaves adjacent join: [1,3] and
    // [7,8], less rows 4..6, become [1,5].
    RowRanges kept;
    for (const Range& r : *this) {
        if (r.last < first) {
            kept.Append(r.first, r.last);
        } else if (r.first > last) {
            kept.Append(r.first - gone, r.last - gone);
        } else {
            // What is left of a range the removal cuts.
            const int before = first - r.first;
            const int after = r.last - last;
            const int start = std::min(r.first, first);
            const int length = std::max(0, before) + std::max(0, after);
            if (length > 0)
                kept.Append(start, start + length - 1);
        }
    }
    *this = std::move(kept);
}

bool RowRanges::operator==(const RowRanges& other) const
{
    // The counts reject unequal sets cheaply first; the ranges are then compared in order, so sets
    // split into blocks differently can still be equal.
    return m_count == other.m_count && m_rangeCount == other.m_rangeCount &&
           std::equal(begin(), end(), other.begin(), other.end());
}
