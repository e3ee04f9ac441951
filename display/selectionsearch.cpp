// The commands that act on the selected rows of a list: auction and
// marketplace searches, and the rows' pages in the browser. Each walks the
// selection the same way: redrawing off, the set moved to each selected row
// (told its record id) and put back where it stood afterwards.
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "display/recordpage.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/core/beside.h"
#include "platform/ui/besideprogress.h"
#include "platform/ui/waitcursor.h"

#include <QElapsedTimer>
#include <exception>

namespace {

// How long the window waits before the progress window shows.
constexpr int kQuietMs = 150;

// The most addresses opened between two turns of the window.
constexpr int kOpensPerTurn = 500;

// Where a walk may read the rows: beside the window when the list allows
// it, or through the list's own set on the window's thread.
enum class Road { Beside, Window };

// Calls perRow(set, index, count) on every selected row, in list order;
// false when reading the rows failed (reported) or was cancelled. The list
// draws again in every case.
template <class PerRow> bool WalkSelection(IRecordSelection& list, Road road, PerRow&& perRow)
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
            CBesideProgress progress(nullptr, QString(), QStringLiteral("Reading the selected rows..."),
                                     kQuietMs);
            const besiderows::Outcome read = besiderows::ReadBeside(
                *pFile, *pSet, ids, [&](CDisplayRecord& row, qsizetype i) { perRow(row, i, ids.size()); },
                [&](qint64 done) {
                    progress.SetDone(done, ids.size());
                    return progress.Turn();
                });
            if (read.failure)
                std::rethrow_exception(read.failure);
            whole = !read.cancelled;
            return;
        }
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

void OpenPage(CDisplayRecord& set, const RecordPageMaker& makePage)
{
    const std::unique_ptr<CRecordPage> page = makePage(set, PageLook());
    if (!page)
        return;
    QString html;
    const QString path = page->WriteHtmlFile(html);
    if (!path.isEmpty())
        weblinks::OpenLocalPath(path);
}

} // namespace

bool BuildSelectionAuctionSearch(IRecordSelection& list, AuctionSearch& search)
{
    search = AuctionSearch();
    qsizetype selected = 0;
    const bool ok =
        WalkSelection(list, Road::Beside, [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
            selected = count;
            search.category = set.GetSearchCategory();
            search.titlesOnly = set.SearchTitlesOnly();
            if (count == 1)
                search.query += set.GetSearchText(true);
            else
                AppendSeveral(search.query, set, index);
        });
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
    const bool ok =
        WalkSelection(list, Road::Beside, [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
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
        });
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
    const bool ok = WalkSelection(list, Road::Beside, [&](CDisplayRecord& set, qsizetype, qsizetype) {
        if (set.HasFRNumber())
            numbers.append(set.GetCatalogNumber());
    });
    // A failed walk opens none of the numbers collected before it failed.
    if (!ok)
        return;
    // Opened in batches in the list's order, the window turning between
    // them: a large selection holds hundreds of thousands of numbers.
    QElapsedTimer batch;
    batch.start();
    int inBatch = 0;
    for (const QString& number : std::as_const(numbers)) {
        if (++inBatch > kOpensPerTurn || batch.elapsed() >= beside::kTurnMs) {
            beside::TurnEvents(beside::Input::Held);
            batch.restart();
            inBatch = 1;
        }
        weblinks::OpenMarketplaceSearch(number);
    }
}

void ViewSelectionInBrowser(IRecordSelection& list, const RecordPageMaker& makePage)
{
    // TODO: the rows' pages are still made through the list's set on the
    // window's thread: a note's page reads the window's reference lists and
    // value tables and reports its own failures, none of which may run on a
    // worker.
    WalkSelection(list, Road::Window,
                  [&](CDisplayRecord& set, qsizetype, qsizetype) { OpenPage(set, makePage); });
}
