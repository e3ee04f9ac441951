#include "collection/lists/folderrows.h"

#include "collection/lists/listheader.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/listablequery.h"
#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "platform/dao/dao.h"
#include "platform/dao/daorowblock.h"
#include "platform/ui/prompt.h"

#include <QDebug>
#include <QLoggingCategory>

// The statements the lists run, for tracing (off unless enabled through
// QT_LOGGING_RULES="marrowdale.listsql.debug=true").
Q_LOGGING_CATEGORY(lcListSql, "marrowdale.listsql", QtWarningMsg)

namespace folderrows {

namespace {

// Whether the list can show a saved statement's rows; the user is told why
// it cannot (instead of the layer's failure as it opens).
bool IsListed(CDaoDatabase& db, const NotesQuery& query, const Listing& how)
{
    if (!query.IsStatement())
        return true;
    const QString why = listablequery::WhyNotListed(db, how.statement);
    if (why.isEmpty())
        return true;
    AfxMessageBox(listablequery::NotListedText(how.name, why), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Opens the painting and selection sets on one statement; the second
// borrows the first's keys. A failure is reported.
bool OpenSets(CDisplayRecord& display, CDisplayRecord& selection, const NotesQuery& query, bool readInBlocks)
{
    return RunReported(DaoReport::Own, [&] {
        if (readInBlocks) {
            qCDebug(lcListSql).noquote() << query.ToSql();
            // The list paints the display set's rows a block at a time; the
            // keys past its first rows are read off the window's thread.
            query.Open(display, dbOpenDynaset, dbReadRowsInBlocks | dbReadKeysInBackground);
        } else {
            query.Open(display, dbOpenDynaset);
        }
        selection.ShareKeysetOnNextOpen(&display);
        query.Open(selection, dbOpenDynaset);
    });
}

void Prepare(CMDListView& list, const Listing& how)
{
    list.ClearList();
    if (how.prepare)
        how.prepare(list.GetListModel());
}

bool HandOver(CMDListView& list, std::unique_ptr<CDisplayRecord> display,
              std::unique_ptr<CDisplayRecord> selection, const NotesQuery& query, bool selectFirst)
{
    return RunReported(DaoReport::Own, [&] {
        // The rows known now; a list whose keys are still read grows later.
        const int count = display->IsEOF() ? 0 : display->GetRecordCount();
        list.ResetRecordPositions();
        if (count >= 1)
            selection->MoveFirst();
        // From here on the list owns the sets.
        list.SetRecordSets(display.release(), selection.release(), query);
        list.SetItemCount(count);
        if (selectFirst)
            list.SelectFirstWhenKnown();
        list.viewport()->update();
    });
}

} // namespace

Shown ShowFolderRows(CDaoDatabase& db, CMDListView& list, std::unique_ptr<CDisplayRecord> display,
                     std::unique_ptr<CDisplayRecord> selection, const NotesQuery& query, const Listing& how)
{
    if (!IsListed(db, query, how)) {
        list.ClearList();
        return Shown::NotListable;
    }
    if (how.clearFirst)
        Prepare(list, how);
    if (!OpenSets(*display, *selection, query, how.readInBlocks))
        return Shown::Failed;
    if (!how.clearFirst)
        Prepare(list, how);
    if (query.IsStatement())
        CListHeaders::ClearSortArrows(list.GetListModel());
    if (!HandOver(list, std::move(display), std::move(selection), query, how.selectFirst))
        return Shown::Failed;
    return Shown::Listed;
}

} // namespace folderrows
