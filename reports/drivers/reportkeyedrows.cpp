/*
 * Reads a sorted notes statement one slice of keys at a time. Open runs the statement for its key
 * column alone, in the same order, on a forward-only key set. NextSlice takes the next keys from
 * that set and reopens the caller's notes set on just those notes. Slices start at kFirstSlice
 * keys and double up to kLargestSlice. Chunks chains a row reader to NextSlice, so the feed moves
 * on when a slice's rows run out. The key set is owned here and ended by Close, by a new Open or
 * on destruction, while the notes set stays the caller's.
 */
#include "reports/drivers/reportkeyedrows.h"

#include "data/records/displayrecord.h"
#include "data/statements/reportkeys.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daorecordset.h"

#include <utility>

namespace reports {

CKeyedNoteRows::CKeyedNoteRows(CDaoDatabase* pDb, CDisplayRecord& set, NotesQuery query)
    : m_pDb(pDb), m_set(set), m_query(std::move(query))
{
}

CKeyedNoteRows::~CKeyedNoteRows()
{
    Close();
}

bool CKeyedNoteRows::Fits(const NotesQuery& query)
{
    // Only a non-empty statement that is not a saved query's text and has an ORDER BY qualifies.
    return !query.IsEmpty() && !query.IsStatement() && !query.GetOrderBy().isEmpty();
}

void CKeyedNoteRows::Open()
{
    Close();
    m_keys = std::make_unique<CDaoRecordset>(m_pDb);
    const NotesQuery keys =
        m_query.WithSelectList(reportkeys::NoteKeyColumn()).SetOrderBy(m_query.GetOrderBy());
    keys.Open(*m_keys, dbOpenForwardOnly, dbReadOnly);
    m_slice = kFirstSlice;
    if (m_set.IsOpen())
        m_set.Close();
    // An empty key list leaves the set open on no rows, as the whole
    // statement would.
    if (!NextSlice() && !m_set.IsOpen()) {
        NotesQuery none = m_query;
        none.AddCondition(QStringLiteral("False")).Open(m_set, dbOpenForwardOnly, dbReadOnly);
    }
}

bool CKeyedNoteRows::NextSlice()
{
    while (m_keys && m_keys->IsOpen() && !m_keys->IsEOF()) {
        QList<QVariant> keys;
        keys.reserve(m_slice);
        while (keys.size() < m_slice && !m_keys->IsEOF()) {
            keys.append(m_keys->GetFieldValue(0).lVal);
            m_keys->MoveNext();
        }
        // For example, slices take 64 keys, then 128, 256 and 512, then 1024 each from then on;
        // the last slice takes whatever keys are left.
        m_slice = qMin(m_slice * 2, kLargestSlice);
        NotesQuery slice = m_query;
        slice.AddCondition(reportkeys::NoteKeySliceCondition(keys.size()), keys);
        if (m_set.IsOpen())
            m_set.Close();
        slice.Open(m_set, dbOpenForwardOnly, dbReadOnly);
        // The notes of a slice may all have gone meanwhile: on to the next.
        if (!m_set.IsEOF())
            return true;
    }
    return false;
}

CRowFeed::ChunkReader CKeyedNoteRows::Chunks(CRowFeed::ChunkReader read)
{
    return [this, read = std::move(read)](std::vector<CRecordedRow>& rows,
                                          const std::function<CRecordedRow()>& make) {
        // A new slice is opened only when read returns false, that is, when the current set has
        // run out.
        return read(rows, make) || NextSlice();
    };
}

void CKeyedNoteRows::Close()
{
    if (m_keys && m_keys->IsOpen())
        m_keys->Close();
    m_keys.reset();
}

} // namespace reports
