/*
 * Keeps the records a list had selected, as ascending lead keys or as ids, merges and toggles
 * them, and maps them back to row positions after a reload. RowsOf uses the display set's lead
 * keys in one pass when it has them, else finds each id through a separate finder set.
 * CKeptSelection holds the pending records and a worker finder. StartFinding gives the worker a
 * copy of the pending keys and stores the scroll; TakeFound hands back the worker's rows with the
 * pending records and that scroll, and resets both.
 */
#include "collection/lists/keptselection.h"

#include "data/records/displayrecord.h"
#include "platform/dao/daokeysetsize.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <utility>

void KeptSelection::Add(const KeptSelection& more)
{
    std::vector<qint64> merged;
    merged.reserve(keys.size() + more.keys.size());
    // std::merge needs both key lists ascending and keeps keys held by both; unique then drops the
    // repeat, e.g. {1,3} and {3,5} merge to {1,3,3,5} and end as {1,3,5}.
    std::merge(keys.begin(), keys.end(), more.keys.begin(), more.keys.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    keys = std::move(merged);
    // Ids carry no order; more's ids are appended after these.
    ids += more.ids;
    if (more.currentKey)
        currentKey = more.currentKey;
    if (more.currentId != 0)
        currentId = more.currentId;
}

void KeptSelection::Toggle(qint64 key, bool selected)
{
    // The binary search keeps keys ascending with no repeats: insert lands at the first key not
    // below key, and erase happens only on an exact match. Deselecting leaves currentKey as it
    // was.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const bool kept = at != keys.end() && *at == key;
    if (selected && !kept)
        keys.insert(at, key);
    else if (!selected && kept)
        keys.erase(at);
    if (selected)
        currentKey = key;
}

namespace keptselection {

KeptRows RowsOf(CDisplayRecord& rows, CDisplayRecord* pFinder, const KeptSelection& kept, int count)
{
    QList<int> found;
    int current = -1;
    if (rows.HasLeadKeys()) {
        // One pass over the keys in memory, the rows known so far.
        found = rows.PositionsOfLeadKeys(kept.keys);
        // Trimming from the back relies on ascending positions, e.g. count 10 and {2,9,10,14}
        // leave {2,9}.
        while (!found.isEmpty() && found.last() >= count)
            found.removeLast();
        if (kept.currentKey) {
            // The current key is searched only among the found rows' keys, so a current record at
            // or past count leaves current at -1.
            const std::vector<qint64> keys = rows.LeadKeysAt(found);
            const auto at = std::find(keys.begin(), keys.end(), *kept.currentKey);
            if (at != keys.end())
                current = found.at(at - keys.begin());
        }
    } else if (pFinder && !kept.ids.isEmpty()) {
        // Each id becomes a criterion such as "<id field> = 42" on the name GetFieldName(-1)
        // gives; FindAmongKnown searches only rows the finder set already knows and moves that set
        // there.
        const QString field = rows.GetFieldName(-1) + QStringLiteral(" = ");
        for (const qint32 id : kept.ids) {
            if (!pFinder->FindAmongKnown(AFX_DAO_FIRST, field + QString::number(id)))
                continue;
            const int row = pFinder->GetAbsolutePosition();
            if (row >= count)
                continue;
            found.append(row);
            if (id == kept.currentId)
                current = row;
        }
        // Ids are found in id order, not row order; FromSortedRows needs them sorted.
        std::sort(found.begin(), found.end());
    }
    return {RowRanges::FromSortedRows(found), current};
}

} // namespace keptselection

CKeptSelection::CKeptSelection() = default;

CKeptSelection::~CKeptSelection() = default;

KeptSelection CKeptSelection::TakePending()
{
    // Hands back what was pending and leaves it empty.
    return std::exchange(m_pending, {});
}

void CKeptSelection::Forget()
{
    m_pending = {};
    StopFinding();
}

bool CKeptSelection::IsFinding() const
{
    return m_pFinder && m_pFinder->IsRunning();
}

void CKeptSelection::StopFinding()
{
    if (m_pFinder)
        m_pFinder->Stop();
    // A later TakeFound then reports -1 (stay where the list is).
    m_nScrollWhenFound = -1;
}

void CKeptSelection::StartFinding(std::vector<qint64> rowKeys, int scrolled, QObject* receiver,
                                  std::function<void()> found)
{
    m_nScrollWhenFound = scrolled;
    if (!m_pFinder)
        m_pFinder = std::make_unique<CKeptRowsFinder>();
    // The records stay pending while the worker looks (a reload meanwhile
    // keeps them): it looks in a copy.
    std::vector<qint64> keptKeys;
    dao::ReserveKeys(keptKeys, m_pending.keys.size());
    // The worker reads this copy, so changing m_pending while it runs does not touch its input.
    keptKeys.assign(m_pending.keys.begin(), m_pending.keys.end());
    m_pFinder->Start(std::move(rowKeys), std::move(keptKeys), m_pending.currentKey, receiver,
                     std::move(found));
}

KeptRows CKeptSelection::TakeFound(int count, KeptSelection& kept, int& scrolled)
{
    // Without a finder there are no found rows.
    KeptRows found = m_pFinder ? m_pFinder->Take() : KeptRows();
    kept = TakePending();
    // The scroll is handed out once and reset to -1.
    scrolled = std::exchange(m_nScrollWhenFound, -1);
    // Rows past the list's count came after it was read (none: the worker
    // read the keys the list shows).
    if (found.rows.Last() >= count)
        found.rows = found.rows.Without(RowRanges::FromRanges({{count, found.rows.Last()}}));
    // Like the rows cut from count up to their last one above, a current row at or past count is
    // dropped: count 50 and current 52 give -1.
    if (found.current >= count)
        found.current = -1;
    return found;
}
