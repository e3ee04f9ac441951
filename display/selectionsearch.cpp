// The commands that act on the selected rows of a list: auction and
// marketplace searches, and the rows' pages in the browser. Each walks the
// selection the same way: redrawing off, the set moved to each selected row
// (told its record id) and put back where it stood afterwards.
#include "data/records/displayrecord.h"
#include "data/session/guarded.h"
#include "display/recordpage.h"
#include "display/recordselection.h"
#include "display/weblinks.h"
#include "platform/ui/waitcursor.h"

namespace {

// Calls perRow(set, index) on every selected row; false (reported) when
// reading the rows failed. The list draws again in every case.
template <class PerRow> bool WalkSelection(IRecordSelection& list, PerRow&& perRow)
{
    list.SetSelectionRedraw(false);
    const bool ok = RunReported(DaoReport::Own, [&] {
        CWaitCursor wait;
        CDisplayRecord* pSet = list.GetSelectionRecordSet();
        const QList<int> rows = list.GetSelectedRowsInOrder();
        if (!pSet || rows.isEmpty())
            return;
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
    return ok;
}

// The search text of several rows: the first row's quoted words, then the
// catalogue numbers in brackets, every "*" taken out.
void AppendSeveral(QString& query, CDisplayRecord& set, qsizetype index)
{
    if (index > 0)
        query += u',';
    else
        query += set.GetQuotedSearchText(true) + QStringLiteral(" %2B(");
    query += set.GetCatalogNumber();
    query.remove(u'*');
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
    const bool ok = WalkSelection(list, [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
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
    const bool ok = WalkSelection(list, [&](CDisplayRecord& set, qsizetype index, qsizetype count) {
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
    const bool ok = WalkSelection(list, [&](CDisplayRecord& set, qsizetype, qsizetype) {
        if (set.HasFRNumber())
            numbers.append(set.GetCatalogNumber());
    });
    // A failed walk opens none of the numbers collected before it failed.
    if (!ok)
        return;
    for (const QString& number : std::as_const(numbers))
        weblinks::OpenMarketplaceSearch(number);
}

void ViewSelectionInBrowser(IRecordSelection& list, const RecordPageMaker& makePage)
{
    WalkSelection(list, [&](CDisplayRecord& set, qsizetype, qsizetype) { OpenPage(set, makePage); });
}
