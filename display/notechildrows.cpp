/*
 * Keeps one chunk of notes' child rows in CNoteChildRows. ReadAhead replaces the held chunk only
 * when the asked index falls outside it, reading attachments and notebook items with one statement
 * each. Of then finds a held note's rows by id.
 */
#include "display/notechildrows.h"

#include "data/statements/childrowstatements.h"
#include "display/recordhtml.h"

#include <algorithm>

namespace {

// Notes a chunk: one statement each for their attachments and notebook.
constexpr qsizetype kNotesPerChunk = 1000;

// A page's own attachments: the ones of the first kind.
constexpr qint32 kNoteAttachments = 0;

} // namespace

void CNoteChildRows::ReadAhead(CDaoDatabase& db, const QList<qint32>& noteIds, qsizetype index)
{
    if (index >= m_from && index < m_end)
        return;
    // A failed reading holds nothing.
    m_rows.clear();
    // Emptying the range before reading means that if a statement throws, the next call reads
    // again instead of trusting a half-filled chunk.
    m_from = m_end = index;
    const QList<qint32> chunk = noteIds.mid(index, kNotesPerChunk);
    QHash<qint32, Rows> rows;
    rows.reserve(chunk.size());
    // Every id of the chunk gets an entry before reading, so Of answers empty lists, not null, for
    // a note with no rows.
    for (const qint32 id : chunk)
        rows.insert(id, Rows());
    using namespace childrowstatements;
    ForEachAttachmentOf(db, kNoteAttachments, chunk, [&](const AttachmentRow& row) {
        rows[row.parentId].attachments.append({recordhtml::TextOf(row.description),
                                               recordhtml::TextOf(row.path), recordhtml::TextOf(row.notes)});
    });
    ForEachNotebookItemOf(db, chunk, [&](const NotebookItemRow& row) {
        rows[row.parentId].notebook.append({COleDateTime(row.date), recordhtml::TextOf(row.description),
                                            recordhtml::TextOf(row.type), COleCurrency(row.cost)});
    });
    // The rows take effect only after both statements succeed; then, for example, index 1000 of
    // 2500 ids holds notes 1000 to 1999.
    m_rows.swap(rows);
    m_end = index + chunk.size();
}

const CNoteChildRows::Rows* CNoteChildRows::Of(qint32 noteId) const
{
    const auto it = m_rows.constFind(noteId);
    return it == m_rows.constEnd() ? nullptr : &*it;
}
