// The notes a list keeps selected across a reload of its rows (a sort, a
// requery after a change): the records it had selected, those it has still to
// select because their rows are still being read, and the search for their
// rows among a long list's new keys, on a worker. The list asks this part
// which rows to select; selecting them is the list's.
#pragma once

#include "collection/lists/mdlistview_keptrows.h"

#include <QList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDisplayRecord;
class QObject;

// The records of the selected rows and of the current row: by the rows' lead
// keys (a note's [ID]) where the sets have them, which costs no read of a
// row, else by the records' ids (a snapshot's rows are in memory).
struct KeptSelection
{
    // Ascending, none twice.
    std::vector<qint64> keys;
    std::optional<qint64> currentKey;
    QList<qint32> ids;
    qint32 currentId = 0;
    bool IsEmpty() const { return keys.empty() && ids.isEmpty(); }

    // The records of more kept too (their keys ascending); its current
    // record, when it has one, becomes the current one.
    void Add(const KeptSelection& more);
    // The note of key as a click left its row: kept when selected (and then
    // current), else no longer kept.
    void Toggle(qint64 key, bool selected);
};

namespace keptselection {

// The rows below count that the kept records have in the list's sets now, in
// order, and the current record's (-1: not among them): by the display set's
// lead keys in one pass, else each record's id found among the rows the
// selection set knows (it is moved). Throws what the sets throw.
KeptRows RowsOf(CDisplayRecord& rows, CDisplayRecord* pFinder, const KeptSelection& kept, int count);

} // namespace keptselection

class CKeptSelection
{
public:
    CKeptSelection();
    ~CKeptSelection();
    CKeptSelection(const CKeptSelection&) = delete;
    CKeptSelection& operator=(const CKeptSelection&) = delete;

    // The records still to select once their rows come.
    const KeptSelection& Pending() const { return m_pending; }
    void SetPending(KeptSelection pending) { m_pending = std::move(pending); }
    KeptSelection TakePending();
    // The rows went (other sets): nothing pending, no search.
    void Forget();

    // ---- the rows of the pending records among every row, found on a worker
    bool IsFinding() const;
    // The search stops; the records stay pending, the scroll is dropped.
    void StopFinding();
    // Starts the search in rowKeys (every row's lead key) for a copy of the
    // pending keys; found is called on receiver's thread once they are. The
    // list goes back to scrolled (-1: stays) when they are selected.
    void StartFinding(std::vector<qint64> rowKeys, int scrolled, QObject* receiver,
                      std::function<void()> found);
    // Waits for the search's rows and takes them with the pending records:
    // rows at or past count (come since) are left out. scrolled gets where
    // the list goes back to.
    KeptRows TakeFound(int count, KeptSelection& kept, int& scrolled);

private:
    KeptSelection m_pending;
    std::unique_ptr<CKeptRowsFinder> m_pFinder;
    int m_nScrollWhenFound = -1;
};
