// Moving and copying the notes selected in a list into another collection:
// the ids from the list, the change beside the window with its progress
// (collection/model/notebatchwork), then the trees and the other panes.

#include "collection/model/collection.h"
#include "collection/model/foldersortbatch.h"
#include "collection/model/notebatchwork.h"
#include "collection/model/typerowcache.h"
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appsettings.h"
#include "data/session/document.h"
#include "data/session/folders.h"
#include "data/session/guarded.h"
#include "data/statements/notestatements.h"
#include "platform/dao/dao.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QSet>
#include <exception>
#include <optional>

namespace {

constexpr int kProgressKindCopy = 5;
constexpr int kProgressKindMove = 6;
constexpr int kCopyingRecordString = str::kCopyingRecord;
constexpr int kMovingRecordString = str::kMovingRecord;

} // namespace

QList<qint32> INoteListSource::GetSelectedIds()
{
    // A list without its keys in memory: the display set on each row. It is
    // put back on the row it stood on.
    QList<qint32> ids;
    CCollectionItemsSet* pDisplay = GetDisplaySet();
    if (!pDisplay || !pDisplay->IsOpen())
        return ids;
    const qint32 position = pDisplay->IsEOF() || pDisplay->IsBOF() ? -1 : pDisplay->GetAbsolutePosition();
    for (int row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row)) {
        pDisplay->SetAbsolutePosition(row);
        ids.append(pDisplay->GetID());
    }
    if (position >= 0)
        RunReported(DaoReport::Quiet, [&] { pDisplay->SetAbsolutePosition(position); });
    return ids;
}

bool CCollection::MoveCopyItems(INoteListSource* pSource, bool bCopy)
{
    if (!pSource)
        return false;
    CCollectionItemsSet* pDisplay = pSource->GetDisplaySet();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDisplay || !pDisplay->IsOpen() || !pDatabase)
        return false;

    notebatchwork::Job job;
    job.change = bCopy ? notebatchwork::Change::Copy : notebatchwork::Change::Move;
    job.target = GetID();
    if (bCopy)
        job.picturesFolder = PicturesFolderOrDefault(m_context.Settings().GetImagesDirectory());
    // The trash can shows no types, and a branch not yet read reads its own.
    job.typeRows = !IsTrashCan() && IsBranchFilled();
    // The collections tree hears of the change.
    job.typesHeld = m_context.Document() != nullptr;
    CCollectionFile& file = m_context.File();
    const bool listed = ReportFailures(file, false, [&] {
        job.ids = pSource->GetSelectedIds();
        return true;
    });
    if (!listed || job.ids.isEmpty())
        return false;
    const int selected = int(job.ids.size());

    std::unique_ptr<IProgressDialog> progress;
    if (selected > kProgressThreshold) {
        progress = pSource->CreateProgress(bCopy ? kProgressKindCopy : kProgressKindMove);
        if (progress)
            progress->SetRange(0, selected);
    }
    const auto showDone = [&](qint32 done) {
        QString status;
        AfxFormatString2(status, bCopy ? kCopyingRecordString : kMovingRecordString, QString::number(done),
                         QString::number(selected));
        progress->SetStatus(status);
        progress->SetPos(done);
    };
    // The whole change runs beside the window, in one transaction: a cancel
    // leaves every note as it was.
    qint32 shown = 0;
    const notebatchwork::Outcome outcome = notebatchwork::RunBeside(file, *pDatabase, job, [&](qint32 done) {
        if (!progress)
            return true;
        if (!progress->IsWindow() || progress->IsCancelled())
            return false;
        if (done > shown) {
            shown = done;
            showDone(done);
        } else {
            // The window's events turn while a chunk runs.
            progress->SetPos(shown);
        }
        return progress->IsWindow() && !progress->IsCancelled();
    });
    if (progress && progress->IsWindow() && !outcome.cancelled && !outcome.failure)
        showDone(selected);
    if (progress && progress->IsWindow())
        progress->DestroyWindow();
    progress.reset();

    // A move: each note the database refused is told, the others moved.
    const auto report = [&file](const std::exception_ptr& failure) {
        ReportFailures(file, false, [&]() -> bool { std::rethrow_exception(failure); });
    };
    for (const std::exception_ptr& refused : outcome.noteFailures)
        report(refused);
    if (outcome.failure) {
        report(outcome.failure);
        return false;
    }
    // Cancelled (rolled back) or no note changed: nothing for the trees and
    // the lists to read again.
    if (outcome.done == 0)
        return false;
    // The target's branch shows the notes' types; the collections tree sorts
    // its items after a copy. The rows of these types alone, read beside the
    // window with the change, and the folders sorted once: thousands of types
    // would cost a statement and a sort each, and the target may hold most
    // of the file. A branch read while the change ran reads each type itself.
    ReportFailures(file, false, [&] {
        if (IsTrashCan() || !IsBranchFilled())
            return true;
        const QList<qint32> typeIds(outcome.types.begin(), outcome.types.end());
        std::optional<CTypeRowCache> rowCache;
        if (job.typeRows)
            rowCache.emplace(m_pTypeRows, typeIds, outcome.typeRows);
        // Ends before the row cache: the sorts read the types' captions.
        CFolderSortBatch sorts(m_pFolderSorts);
        for (qint32 typeId : typeIds)
            AddTypeById(typeId);
        return true;
    });
    if (bCopy && !m_TreeItem.IsNull())
        m_TreeItem.SortChildren();
    // What shows these collections' notes reads them again; the list the
    // notes came from reads itself.
    if (CDocument* pDoc = m_context.Document()) {
        auto* pSender = dynamic_cast<CView*>(pSource);
        QSet<qint32> sources = bCopy ? QSet<qint32>() : outcome.sources;
        sources.insert(GetID());
        for (qint32 id : std::as_const(sources)) {
            CNotesChange change(id, outcome.types);
            if (const auto held = outcome.typesHeld.constFind(id); held != outcome.typesHeld.cend())
                change.typesHeld = *held;
            pDoc->UpdateAllViews(pSender, kHintNotesChanged, CHintObject(&change));
        }
    }
    return true;
}
