// The rows of a list: the two record sets it reads them from, owned here, the
// query they were opened on, the row each set stands on, and the sets' keys as
// the connection's reader hands them over. The display set is moved by the
// difference from the row it stood on (the set is never searched); the
// selection set stands on the selected row apart from it, so that reading
// the rows never moves the record the panes show.
#pragma once

#include "collection/model/notesquery.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

class CDisplayRecord;

// What the sets tell the list that shows them.
struct RecordSetsEvents
{
    // A set about to be deleted: whatever shows one of its records lets go
    // of it first.
    std::function<void(CDisplayRecord& set)> letGo;
    // Called from the event loop: the display set's first keys can be taken
    // (TakeFirstKeys) before the rest, or every key can (CompleteKeysets).
    std::function<void()> firstKeysCame;
    std::function<void()> allKeysCame;
};

class CListRecordSets
{
public:
    explicit CListRecordSets(RecordSetsEvents events);
    // The sets still held are closed and deleted; nothing is told.
    ~CListRecordSets();
    CListRecordSets(const CListRecordSets&) = delete;
    CListRecordSets& operator=(const CListRecordSets&) = delete;

    // Takes both sets (either may be null) and the query they were opened on
    // (none: no sorting). A set held before and given neither time is let go
    // of, closed (one that will not close all the same) and deleted. The
    // rows the sets stand on are left as they were.
    void Take(CDisplayRecord* pDisplay, CDisplayRecord* pSelection, NotesQuery query = {});
    CDisplayRecord* const& Display() const { return m_pDisplay; }
    CDisplayRecord* const& Selection() const { return m_pSelection; }
    const NotesQuery& Query() const { return m_query; }
    // The query the sets were reopened on (a sort).
    void SetQuery(NotesQuery query) { m_query = std::move(query); }

    // ---- the row each set stands on (-1: none known, and the next move
    // goes straight to its row); whoever moves a set otherwise forgets it
    qint32 DisplayRow() const { return m_displayRow; }
    qint32 SelectionRow() const { return m_selectionRow; }
    void ForgetRows();
    void ForgetDisplayRow() { m_displayRow = -1; }
    void ForgetSelectionRow() { m_selectionRow = -1; }
    // The selection set was put on a row by a search of its own.
    void SetSelectionRow(qint32 row) { m_selectionRow = row; }
    // Puts the display set on a row of the count the list shows: by the
    // difference from its row, or when it stands on none, absolutely or from
    // the first row (absolute false). A row past the count leaves it where it
    // stood. Throws what the set throws.
    void PutDisplayOn(int row, bool absolute, int count);
    // Puts the selection set on a row of the count the list shows: straight
    // there when it stands on none or past the end, else by the difference.
    // Throws what the set throws.
    void PutSelectionOn(int row, int count);

    // ---- the keys
    // Whether every key of both sets is in (a set not open has them all).
    bool HasAllKeys() const;
    // Has the events told when the display set's first keys, or the rest,
    // can be taken (nothing when it has them all).
    void WatchKeys();
    // Takes the display set's first keys when they came before the rest (and
    // the selection set's); false when there were none to take.
    bool TakeFirstKeys();
    // Waits for the rest of both sets' keys and takes them; false when the
    // rows known before came back in another order.
    bool CompleteKeysets();
    // The note's key of every row below count, in order.
    std::vector<qint64> LeadKeysOfAllRows(int count) const;

    // ---- reopening
    struct Reopened
    {
        // Rows of the display set now.
        int count = 0;
        // The rows in use are past those read at once: they come with the
        // rest of the keys.
        bool rowsInUseToCome = false;
    };
    // Closes both sets and opens them again on a statement with the values
    // of its '?', the selection set taking the display set's keys. The keys
    // past the first rows are read beside the window when inBackground;
    // rowsInUse are waited for unless they come that way. Throws what the
    // sets throw.
    Reopened Reopen(const QString& sql, const QList<QVariant>& values, bool inBackground, int rowsInUse);

private:
    void Free(CDisplayRecord* pSet);

    RecordSetsEvents m_events;
    CDisplayRecord* m_pDisplay = nullptr;
    CDisplayRecord* m_pSelection = nullptr;
    NotesQuery m_query;
    qint32 m_displayRow = -1;
    qint32 m_selectionRow = -1;
};
