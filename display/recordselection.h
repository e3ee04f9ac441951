// The selected rows of a list whose rows are the absolute positions of a
// record set: what the auction, marketplace and browser commands walk. The
// notes list views and the catalogue's variety list implement it.
#pragma once

#include "display/recordpage.h"

#include <QList>
#include <QString>

class CCollectionFile;
class CDisplayRecord;

class IRecordSelection
{
public:
    virtual ~IRecordSelection() = default;
    // The record set behind the rows; null when the list shows nothing.
    virtual CDisplayRecord* GetSelectionRecordSet() = 0;
    // The selected rows, in list order.
    virtual QList<int> GetSelectedRowsInOrder() = 0;
    // Redrawing is switched off while the walk moves the set.
    virtual void SetSelectionRedraw(bool bRedraw) = 0;
    // The open file whose rows the list shows: the selected rows are read
    // from it beside the window, with progress and Cancel, where the set's
    // class can be made on a connection of its own; null: the rows are
    // walked through the list's set.
    virtual CCollectionFile* SelectionFile() { return nullptr; }
};

// The auction search a selection gives: the category and titles-only flag
// of the last row, and the search words in the sites' query form.
struct AuctionSearch
{
    QString category;
    QString query;
    bool titlesOnly = true;
};

// The search of a notes list's selection: one row's search words, or the
// first row's quoted words and every row's catalogue number. False when the
// rows could not be read (reported).
bool BuildSelectionAuctionSearch(IRecordSelection& list, AuctionSearch& search);
// The same for a list of varieties: one row gives its quoted words and its
// search words, several rows of one series end with that series.
bool BuildVarietyAuctionSearch(IRecordSelection& list, AuctionSearch& search);

// The commands on a selection; rows that cannot be read are reported and
// open nothing, nor does a cancelled reading.
// One auction search: one row's search words, or the first row's quoted
// words and every row's catalogue number.
void SearchEbayForSelection(IRecordSelection& list, bool bCompleted);
// The same for a list of varieties: one row adds its quoted words, and
// several rows of one series end with that series.
void SearchEbayForVarieties(IRecordSelection& list, bool bCompleted);
// One marketplace search per selected row with a Friedberg number.
void SearchMarketplaceForSelection(IRecordSelection& list);
// Writes each selected row's page, made by makePage, and opens it in the
// browser.
void ViewSelectionInBrowser(IRecordSelection& list, const RecordPageMaker& makePage = MakeRecordPage);
