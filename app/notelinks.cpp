// Following a note link of a record page: the main window shows the note's
// status folder of the View By page, or its type folder in its collection
// when the status has none, and selects its row.
#include "app/mainframe.h"
#include "collection/lists/mdlistview.h"
#include "data/appcontext.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/guarded.h"
#include "platform/dao/dao.h"

void CMainFrame::GoToNote(qint32 noteId)
{
    CCollectApp& app = m_context.Session();
    CDaoDatabase* pDatabase = m_context.Database();
    if (noteId == 0 || !pDatabase)
        return;
    qint32 collectionId = 0;
    qint32 typeId = 0;
    QString status;
    const bool found = ReportFailures(app, false, [&] {
        CCollectionItemsSet note(m_context, pDatabase);
        note.Open(dbOpenDynaset,
                  note.GetSelectSQL() + QStringLiteral(" WHERE [My Collection].[ID] = %1").arg(noteId));
        const bool there = !note.IsEOF();
        if (there) {
            collectionId = note.m_CollectionId;
            typeId = note.m_TypeID;
            status = note.m_Status;
        }
        note.Close();
        return there;
    });
    if (!found)
        return;
    // An empty status, or one of a note in the trash can, has no folder.
    const bool shown =
        (!status.isEmpty() && SelectViewByTreeItem(status)) || SelectCollectionTreeItem(collectionId, typeId);
    if (!shown)
        return;
    if (CMDListView* pList = GetActiveListView())
        pList->SelectRecord(noteId, true, true);
}
