// The notes of a sorted report table read for a page range. The whole
// statement sorts every note with all its columns before its first row (at
// a million notes, seconds of SQLite's sorter carrying whole rows); here
// only the keys are sorted, and the rows are read a slice of keys at a
// time, each slice sorted again by the same order. The order ends with the
// note's key, so every slice gives its rows in the order of the key list
// and the pages are those of the whole report.
#pragma once

#include "collection/model/notesquery.h"
#include "reports/drivers/reportrowfeed.h"

#include <QList>
#include <QVariant>
#include <memory>

class CDaoDatabase;
class CDaoRecordset;
class CDisplayRecord;

namespace reports {

class CKeyedNoteRows
{
public:
    // set: the table's notes set on pDb; query: its statement, sorted by an
    // order that ends with the note's key.
    CKeyedNoteRows(CDaoDatabase* pDb, CDisplayRecord& set, NotesQuery query);
    ~CKeyedNoteRows();
    CKeyedNoteRows(const CKeyedNoteRows&) = delete;
    CKeyedNoteRows& operator=(const CKeyedNoteRows&) = delete;

    // Whether the statement can be read so: sorted, and no saved query's
    // text (its clauses are not known).
    static bool Fits(const NotesQuery& query);

    // Sorts the keys and opens the set on the first slice (the slow part:
    // it runs on the reader's worker). Throws CDaoException* on failure.
    void Open();
    // With the set past the last row of its slice: opens it on the rows of
    // the next keys; false, the set left at its end, when none are left.
    // Throws CDaoException* on failure.
    bool NextSlice();
    // Ends the key statement (the set is the caller's).
    void Close();
    // Chunks of the rows of every slice: read reads the set's rows until
    // its slice ends, and then the next slice is opened, both where the
    // feed's runner runs them (beside the window). The feed reads a chunk
    // only as the pages take its rows, so the reading stops at the range's
    // last page.
    CRowFeed::ChunkReader Chunks(CRowFeed::ChunkReader read);

    // Keys a slice takes: few first, so that the first page comes at once.
    static constexpr int kFirstSlice = 64;
    static constexpr int kLargestSlice = 1024;

private:
    CDaoDatabase* m_pDb;
    CDisplayRecord& m_set;
    NotesQuery m_query;
    std::unique_ptr<CDaoRecordset> m_keys;
    int m_slice = kFirstSlice;
};

} // namespace reports
