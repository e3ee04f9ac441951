// Following a note link of a record page: the main window shows the note's
// status folder of the View By page, or its type folder in its collection
// when the status has none, and selects its row. A note found by a search
// is shown in its collection.
#include "app/collectapp.h"
#include "app/mainframe.h"
#include "collection/lists/mdlistview.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"

#include <optional>

namespace {

struct NotePlace
{
    qint32 collectionId = 0;
    qint32 typeId = 0;
    QString status;
};

// Where the note lies; nothing for a note that is not there.
std::optional<NotePlace> ReadNotePlace(CAppContext& context, qint32 noteId)
{
    CDaoDatabase* pDatabase = context.Database();
    if (noteId == 0 || !pDatabase)
        return std::nullopt;
    NotePlace place;
    const bool found = ReportFailures(context.File(), false, [&] {
        CCollectionItemsSet note(context, pDatabase);
        note.OpenWithValues(
            dbOpenDynaset, note.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[ID] = ?"), {noteId});
        const bool there = !note.IsEOF();
        if (there) {
            place.collectionId = note.m_CollectionId;
            place.typeId = note.m_TypeID;
            place.status = note.m_Status;
        }
        note.Close();
        return there;
    });
    if (!found)
        return std::nullopt;
    return place;
}

} // namespace

void CMainFrame::GoToNote(qint32 noteId)
{
    const std::optional<NotePlace> place = ReadNotePlace(m_context, noteId);
    if (!place)
        return;
    // An empty status, or one of a note in the trash can, has no folder.
    const bool shown = (!place->status.isEmpty() && SelectViewByTreeItem(place->status)) ||
                       SelectCollectionTreeItem(place->collectionId, place->typeId);
    if (!shown)
        return;
    if (CMDListView* pList = GetActiveListView())
        pList->SelectRecord(noteId, true, true);
}

bool CMainFrame::GoToNoteInCollection(qint32 noteId)
{
    const std::optional<NotePlace> place = ReadNotePlace(m_context, noteId);
    // A search runs over collections: the note is shown in its own.
    if (!place || !SelectCollectionTreeItem(place->collectionId, place->typeId))
        return false;
    if (CMDListView* pList = GetActiveListView())
        pList->SelectRecord(noteId, true, false);
    return true;
}
