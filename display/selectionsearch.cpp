// The commands that act on the selected rows of a list: auction and
// marketplace searches, and the rows' pages in the browser. Each walks the
// selection the same way: redrawing off, the rows read beside the window
// where the list allows it, else the list's set moved to each selected row
// (told its record id) and put back where it stood afterwards.
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "data/session/stagingregister.h"
#include "display/notechildrows.h"
#include "display/notepage.h"
#include "display/pagefile.h"
#include "display/recordpage.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/core/beside.h"
#include "platform/ui/besideprogress.h"
#include "platform/ui/waitcursor.h"

#include <QElapsedTimer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// How long the window waits before the progress window shows.
constexpr int kQuietMs = 150;

// The most addresses opened between two turns of the window.
constexpr int kOpensPerTurn = 500;

// Where a walk may read the rows: beside the window when the list allows
// it, or through the list's own set on the window's thread.
enum class Road { Beside, Window };

// Called on the window's thread with the list's set, the road the rows
// will be read on and, beside the window, the ids of the rows in the order
// they come (empty on the window), before the first row.
using BeforeRows = std::function<void(CDisplayRecord& listSet, Road taken, const QList<qint32>& ids)>;

// Calls perRow(set, index, count) on every selected row, in list order;
// false when reading the rows failed (reported) or was cancelled. The list
// draws again in every case. With a use, the rows read beside the window
// hold only what perRow reads for it (the set's columns for it, filled on
// demand); without, every member.
template <class PerRow>
bool WalkSelection(IRecordSelection& list, Road road, PerRow&& perRow, const BeforeRows& before = {},
                   std::optional<CDisplayRecord::RowUse> use = std::nullopt)
{
    list.SetSelectionRedraw(false);
    bool whole = true;
    const bool ok = RunReported(DaoReport::Own, [&] {
        CDisplayRecord* pSet = list.GetSelectionRecordSet();
        const QList<int> rows = list.GetSelectedRowsInOrder();
        if (!pSet || rows.isEmpty())
            return;
        CCollectionFile* pFile = list.SelectionFile();
        if (road == Road::Beside && pFile && besiderows::CanRead(*pSet)) {
            // The rows are read on a connection of their own beside the
            // window; perRow runs there.
            const QList<qint32> ids = besiderows::RowIds(*pSet, rows);
            if (before)
                before(*pSet, Road::Beside, ids);
            CBesideProgress progress(nullptr, QString(), QStringLiteral("Reading the selected rows..."),
                                     kQuietMs);
            const besiderows::Outcome read = besiderows::ReadBeside(
                *pFile, *pSet, ids, [&](CDisplayRecord& row, qsizetype i) { perRow(row, i, ids.size()); },
                [&](qint64 done) {
                    progress.SetDone(done, ids.size());
                    return progress.Turn();
                },
                use ? besiderows::Fill::OnDemand : besiderows::Fill::Whole,
                use ? pSet->ColumnsReadFor(*use) : besiderows::Columns());
            if (read.failure)
                std::rethrow_exception(read.failure);
            whole = !read.cancelled;
            return;
        }
        // A set no other connection can read (a list without a statement of
        // its own). The saved-queries list never comes here: these commands
        // are greyed for it and its menu offers none of them.
        if (before)
            before(*pSet, Road::Window, {});
        CWaitCursor wait;
        const qint32 position = pSet->GetAbsolutePosition();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            pSet->SetAbsolutePosition(rows[i]);
            pSet->SetRecordID(pSet->GetID());
            perRow(*pSet, i, rows.size());
        }
        if (position >= 0)
            pSet->SetAbsolutePosition(position);
    });
    list.SetSelectionRedraw(true);
    return ok && whole;
}

// The search text of several rows: the first row's quoted words, then the
// catalogue numbers in brackets, every "*" taken out.
void AppendSeveral(QString& query, CDisplayRecord& set, qsizetype index)
{
    // Only the new piece is cleaned: the text before it holds no "*" already.
    QString piece = index > 0 ? QStringLiteral(",") : set.GetQuotedSearchText(true) + QStringLiteral(" %2B(");
    piece += set.GetCatalogNumber();
    query += piece.remove(u'*');
}

// Opens each of the texts in the list's order, in batches with the window
// turning between them (input held): a large selection holds hundreds of
// thousands of them.
void OpenInTurns(const QStringList& texts, const std::function<void(const QString&)>& open)
{
    QElapsedTimer batch;
    batch.start();
    int inBatch = 0;
    for (const QString& text : texts) {
        if (++inBatch > kOpensPerTurn || batch.elapsed() >= beside::kTurnMs) {
            beside::TurnEvents(beside::Input::Held);
            batch.restart();
            inBatch = 1;
        }
        open(text);
    }
}

} // namespace

bool BuildSelectionAuctionSearch(IRecordSelection& list, AuctionSearch& search)
{
    search = AuctionSearch();
    qsizetype selected = 0;
    const bool ok = WalkSelection(
        list, Road::Beside,
        [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
            selected = count;
            search.category = set.GetSearchCategory();
            search.titlesOnly = set.SearchTitlesOnly();
            if (count == 1)
                search.query += set.GetSearchText(true);
            else
                AppendSeveral(search.query, set, index);
        },
        {}, CDisplayRecord::RowUse::SearchWords);
    if (ok && selected > 1)
        search.query += u')';
    return ok;
}

bool BuildVarietyAuctionSearch(IRecordSelection& list, AuctionSearch& search)
{
    search = AuctionSearch();
    QString series;
    bool bSameSeries = true;
    qsizetype selected = 0;
    const bool ok = WalkSelection(
        list, Road::Beside,
        [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
            selected = count;
            search.category = set.GetSearchCategory();
            const QString rowSeries = set.GetSeriesText();
            if (!series.isEmpty() && series != rowSeries)
                bSameSeries = false;
            series = rowSeries;
            search.titlesOnly = set.SearchTitlesOnly();
            if (count == 1)
                search.query += set.GetQuotedSearchText(true) + u' ' + set.GetSearchText(true);
            else
                AppendSeveral(search.query, set, index);
        },
        {}, CDisplayRecord::RowUse::SearchWords);
    if (ok && selected > 1) {
        search.query += u')';
        if (bSameSeries)
            search.query += u' ' + series;
    }
    return ok;
}

void SearchEbayForSelection(IRecordSelection& list, bool bCompleted)
{
    AuctionSearch search;
    if (!BuildSelectionAuctionSearch(list, search))
        return;
    if (bCompleted)
        weblinks::OpenEbayCompletedSearch(search.category, search.query);
    else
        weblinks::OpenEbaySearch(search.category, search.query);
}

void SearchEbayForVarieties(IRecordSelection& list, bool bCompleted)
{
    AuctionSearch search;
    if (!BuildVarietyAuctionSearch(list, search))
        return;
    if (bCompleted)
        weblinks::OpenEbayCompletedSearch(search.category, search.query);
    else
        weblinks::OpenEbaySearch(search.category, search.query);
}

void SearchMarketplaceForSelection(IRecordSelection& list)
{
    QStringList numbers;
    const bool ok = WalkSelection(
        list, Road::Beside,
        [&](CDisplayRecord& set, qsizetype, qsizetype) {
            if (set.HasFRNumber())
                numbers.append(set.GetCatalogNumber());
        },
        {}, CDisplayRecord::RowUse::SearchWords);
    // A failed walk opens none of the numbers collected before it failed.
    if (!ok)
        return;
    OpenInTurns(numbers, [](const QString& number) { weblinks::OpenMarketplaceSearch(number); });
}

void ViewSelectionInBrowser(IRecordSelection& list, const RecordPageMaker& makePage)
{
    // What the pages take from the window is taken on its thread before the
    // rows are read: beside the window each row's page then reads its row
    // and the row's own connection alone and throws a failure, which the
    // walk tells once.
    const PageLook look;
    BesideValues values;
    bool beside = false;
    QList<qint32> ids;
    // The pages are written together, made on the window's thread before
    // the first row; a page that cannot be written stops the walk.
    std::unique_ptr<pagefile::CPageRun> run;
    QStringList paths;
    // A page shows its set's current row, so one page serves every row of
    // the set the walk moves; its markup and field order are made once.
    std::unique_ptr<CRecordPage> page;
    const bool ok = WalkSelection(
        list, Road::Beside,
        [&](CDisplayRecord& set, qsizetype index, qsizetype) {
            if (!page || &page->Record() != &set)
                page = makePage(set, look);
            if (!page)
                return;
            if (beside) {
                // A note's attachments and notebook come with its chunk's.
                if (values.noteChildRows)
                    values.noteChildRows->ReadAhead(*set.OwnOrContextDatabase(), ids, index);
                page->UseBesideValues(values);
            }
            page->SaveThrough(*run);
            QString html;
            const QString path = page->WriteHtmlFile(html);
            if (!run->Failure().isEmpty())
                throw std::runtime_error(run->Failure().toStdString());
            if (!path.isEmpty())
                paths.append(path);
        },
        [&](CDisplayRecord& listSet, Road taken, const QList<qint32>& rowIds) {
            run = std::make_unique<pagefile::CPageRun>(notepage::PageFolder(), StagingRegisterFolder());
            if (!run->Failure().isEmpty())
                throw std::runtime_error(run->Failure().toStdString());
            beside = taken == Road::Beside;
            if (!beside)
                return;
            ids = rowIds;
            if (const std::unique_ptr<CRecordPage> listPage = makePage(listSet, look))
                listPage->TakeBesideValues(values);
        });
    page.reset();
    // The browser opens the pages once all are written, in the list's order;
    // a cancelled or failed walk opens none. The window turns between the
    // pages (input held): thousands of them take a while to hand over.
    if (!ok)
        return;
    OpenInTurns(paths, [](const QString& path) { weblinks::OpenLocalPath(path); });
}
