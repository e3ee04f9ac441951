// Moving and copying the notes selected in a list into another collection.

#include "collection/model/collection.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "platform/dao/dao.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QSet>
#include <exception>

namespace {

constexpr int kProgressKindCopy = 5;
constexpr int kProgressKindMove = 6;
constexpr int kCopyingRecordString = str::kCopyingRecord;
constexpr int kMovingRecordString = str::kMovingRecord;

// Puts the display set back on the row it showed before the walk.
void RestorePosition(CCollectionItemsSet& display, qint32 position)
{
    if (position < 0 || !display.IsOpen())
        return;
    // The row may have gone; the list requeries itself after a move.
    RunReported(DaoReport::Quiet, [&] { display.SetAbsolutePosition(position); });
}

} // namespace

bool CCollection::MoveNote(CCollectionItemsSet& display, QSet<qint32>& sources, QSet<qint32>& types)
{
    // One note's failure is reported and the walk goes on with the next.
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase)
        return false;
    return ReportFailures(m_context.File(), false, [&] {
        const qint32 source = display.m_CollectionId;
        notestatements::MoveToCollection(*pDatabase, GetID(), {display.GetID()});
        sources.insert(source);
        types.insert(display.m_TypeID);
        AddTypeById(display.m_TypeID);
        return true;
    });
}

void CCollection::CopyNote(CCollectionItemsSet& display)
{
    // Errors reach the walk, which ends on them.
    CCollectionItemsSet copy(m_context, m_context.Database());
    copy.Open(dbOpenDynaset, copy.GetSelectSQL());
    copy.AddNew();
    const qint32 newId = copy.m_ID;
    copy.CopyValues(display);
    copy.m_ID = newId;
    copy.m_CollectionId = GetID();
    copy.Update();
    copy.SetBookmark(copy.GetLastModifiedBookmark());
    copy.CopyImagesFrom(display);
    AddTypeById(display.m_TypeID);
    copy.Close();
    if (!m_TreeItem.IsNull())
        m_TreeItem.SortChildren();
}

bool CCollection::MoveCopyItems(INoteListSource* pSource, bool bCopy)
{
    if (!pSource)
        return false;
    CCollectionItemsSet* pDisplay = pSource->GetDisplaySet();
    if (!pDisplay || !pDisplay->IsOpen())
        return false;

    const int selected = pSource->GetSelectedCount();
    std::unique_ptr<IProgressDialog> progress;
    if (selected > kProgressThreshold) {
        progress = pSource->CreateProgress(bCopy ? kProgressKindCopy : kProgressKindMove);
        if (progress)
            progress->SetRange(0, selected);
    }
    auto endProgress = [&progress]() {
        if (progress && progress->IsWindow())
            progress->DestroyWindow();
        progress.reset();
    };

    const qint32 position =
        ReportFailures(DaoReport::Quiet, qint32(-1), [&] { return pDisplay->GetAbsolutePosition(); });

    int row = -1;
    int done = 0;
    // The collections notes were moved out of, and the types of the notes.
    QSet<qint32> sources;
    QSet<qint32> types;
    const bool walked = ReportFailures(m_context.File(), false, [&] {
        for (;;) {
            if (progress && (!progress->IsWindow() || progress->IsCancelled()))
                break;
            row = pSource->GetNextSelectedItem(row);
            if (row < 0)
                break;
            pDisplay->SetAbsolutePosition(row);
            if (bCopy) {
                CopyNote(*pDisplay);
                types.insert(pDisplay->m_TypeID);
            } else {
                MoveNote(*pDisplay, sources, types);
            }
            ++done;
            if (progress) {
                QString status;
                AfxFormatString2(status, bCopy ? kCopyingRecordString : kMovingRecordString,
                                 QString::number(done), QString::number(selected));
                progress->SetStatus(status);
                if (progress->StepIt() == -1)
                    break;
            }
        }
        return true;
    });
    RestorePosition(*pDisplay, position);
    endProgress();
    // What shows these collections' notes reads them again (a copy that
    // failed half way kept what it copied); the list the notes came from
    // reads itself.
    if (done > 0) {
        if (CDocument* pDoc = m_context.Document()) {
            auto* pSender = dynamic_cast<CView*>(pSource);
            sources.insert(GetID());
            for (qint32 id : std::as_const(sources)) {
                CNotesChange change(id, types);
                pDoc->UpdateAllViews(pSender, kHintNotesChanged, CHintObject(&change));
            }
        }
    }
    return walked;
}
