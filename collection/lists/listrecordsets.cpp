#include "collection/lists/listrecordsets.h"

#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/dao/daokeysetsize.h"
#include "platform/dao/daorowblock.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Rows whose keys are asked for at once when every row's are taken: a
// stretch of rows at a time, not a list of a million positions.
constexpr int kKeysAskedAtOnce = 65536;

} // namespace

CListRecordSets::CListRecordSets(RecordSetsEvents events) : m_events(std::move(events)) {}

CListRecordSets::~CListRecordSets()
{
    // Whoever showed a record of the sets has gone before them.
    m_events = {};
    Take(nullptr, nullptr);
}

void CListRecordSets::Take(CDisplayRecord* pDisplay, CDisplayRecord* pSelection, NotesQuery query)
{
    // The views showing a record of the sets let go of it before the sets
    // go: none may draw from a freed record afterwards. Each is told of the
    // set it may show; a view showing a record of another list keeps it.
    const auto freed = [&](const CDisplayRecord* old) { return old && old != pDisplay && old != pSelection; };
    if (m_events.letGo) {
        if (freed(m_pSelection))
            m_events.letGo(*m_pSelection);
        if (freed(m_pDisplay) && m_pDisplay != m_pSelection)
            m_events.letGo(*m_pDisplay);
    }
    for (CDisplayRecord* old : {m_pDisplay, m_pSelection}) {
        if (freed(old))
            Free(old);
    }
    m_pDisplay = pDisplay;
    m_pSelection = pSelection;
    m_query = std::move(query);
    WatchKeys();
}

void CListRecordSets::Free(CDisplayRecord* pSet)
{
    // A set that will not close is let go all the same.
    RunReported(DaoReport::Quiet, [pSet] {
        if (pSet->IsOpen())
            pSet->Close();
    });
    delete pSet;
}

void CListRecordSets::ForgetRows()
{
    m_displayRow = -1;
    m_selectionRow = -1;
}

void CListRecordSets::PutDisplayOn(int row, bool absolute, int count)
{
    if (m_displayRow == -1) {
        if (absolute) {
            m_pDisplay->SetAbsolutePosition(row);
        } else {
            m_pDisplay->MoveFirst();
            m_pDisplay->Move(row);
        }
        m_displayRow = row;
    } else if (m_displayRow != row && m_pDisplay->IsOpen() && !m_pDisplay->IsEOF() && row < count) {
        m_pDisplay->Move(row - m_displayRow);
        m_displayRow = row;
    }
}

void CListRecordSets::PutSelectionOn(int row, int count)
{
    // Straight to the row when the set stands on none: a move to the first
    // row on the way would read that row as well.
    if (m_selectionRow == -1) {
        m_pSelection->SetAbsolutePosition(row);
    } else if (!m_pSelection->IsEOF() && row < count) {
        m_pSelection->Move(row - m_selectionRow);
    } else {
        m_pSelection->SetAbsolutePosition(row);
    }
    m_selectionRow = row;
}

bool CListRecordSets::HasAllKeys() const
{
    const auto complete = [](const CDisplayRecord* set) {
        return !set || !set->IsOpen() || set->IsKeysetComplete();
    };
    return complete(m_pDisplay) && complete(m_pSelection);
}

void CListRecordSets::WatchKeys()
{
    CDisplayRecord* set = m_pDisplay;
    if (!set || !set->IsOpen() || set->IsKeysetComplete())
        return;
    // Called from the event loop while the set is still open; the list may
    // have other sets by then.
    set->SetKeysetCompleteHandler([this, set] {
        if (set == m_pDisplay && m_events.allKeysCame)
            m_events.allKeysCame();
    });
    set->SetFirstKeysHandler([this, set] {
        if (set == m_pDisplay && m_events.firstKeysCame)
            m_events.firstKeysCame();
    });
}

bool CListRecordSets::TakeFirstKeys()
{
    if (!m_pDisplay || !m_pDisplay->TakeFirstKeys())
        return false;
    if (m_pSelection && m_pSelection->IsOpen())
        m_pSelection->TakeFirstKeys();
    return true;
}

bool CListRecordSets::CompleteKeysets()
{
    bool kept = !m_pDisplay || m_pDisplay->CompleteKeyset();
    if (m_pSelection && m_pSelection->IsOpen())
        kept = m_pSelection->CompleteKeyset() && kept;
    return kept;
}

std::vector<qint64> CListRecordSets::LeadKeysOfAllRows(int count) const
{
    std::vector<qint64> keys;
    if (!m_pDisplay)
        return keys;
    dao::ReserveKeys(keys, size_t(count));
    QList<int> stretch;
    for (int first = 0; first < count; first += kKeysAskedAtOnce) {
        stretch.resize(std::min(kKeysAskedAtOnce, count - first));
        std::iota(stretch.begin(), stretch.end(), first);
        const std::vector<qint64> some = m_pDisplay->LeadKeysAt(stretch);
        keys.insert(keys.end(), some.begin(), some.end());
    }
    return keys;
}

CListRecordSets::Reopened CListRecordSets::Reopen(const QString& sql, const QList<QVariant>& values,
                                                  bool inBackground, int rowsInUse)
{
    for (CDisplayRecord* set : {m_pDisplay, m_pSelection}) {
        if (!set)
            continue;
        if (set->IsOpen())
            set->Close();
        // The selection set takes the list's fresh keys rather than query them again.
        if (set == m_pSelection && m_pDisplay && m_pDisplay->IsOpen())
            set->ShareKeysetOnNextOpen(m_pDisplay);
        // The painted rows come a block at a time, the keys past the first
        // rows on the connection's reader.
        set->OpenWithValues(
            dbOpenDynaset, sql, values,
            set == m_pDisplay ? dbReadRowsInBlocks | (inBackground ? dbReadKeysInBackground : 0) : 0);
    }
    if (!m_pDisplay)
        return {};
    // Rows in use past the first ones come with the rest of the keys, on
    // the reader; keys read at once are all there is.
    Reopened reopened;
    if (m_pDisplay->GetRecordCount() < rowsInUse) {
        if (inBackground && !m_pDisplay->IsKeysetComplete()) {
            reopened.rowsInUseToCome = true;
        } else {
            m_pDisplay->CompleteKeyset();
            if (m_pSelection)
                m_pSelection->CompleteKeyset();
        }
    }
    WatchKeys();
    reopened.count = m_pDisplay->GetRecordCount();
    return reopened;
}
