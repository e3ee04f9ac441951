// A note on the page engine: the whole record page (title, pictures, seven
// field tables, purchase, sale and comments boxes), the block of field
// tables the list printing prints per note, the summary paragraph, the
// note's own and its catalogue pictures, and the sentences of the summary
// and of the purchase and sale boxes. All positions are inches from the
// page's top-left corner.
#pragma once

#include "data/printing.h"

#include <QString>

class CCollectionItemsSet;

namespace noteprint {

// The record page, laid out on the content width W and the page height H.
void DefinePrintColumns(CCollectionItemsSet& note, IPrintPage* pPage, CPrintInfo* pInfo);
// The title table and seven field tables from topRow down; answers the
// bottom of the last table.
double DefineDetailColumns(CCollectionItemsSet& note, IPrintPage* pPage, double topRow);
// The summary text into a region.
void PrintSummary(CCollectionItemsSet& note, IPrintPage* pPage, IPrintRegion* pRegion);
// The n-th (1-based) picture the note holds, fitted into the rectangle.
void PrintImage(CCollectionItemsSet& note, int picture, IPrintPage* pPage, double top, double left,
                double bottom, double right);
// The catalogue's front picture, with the back one beside it when there is
// one, fitted into the rectangle.
void PrintDetails(CCollectionItemsSet& note, IPrintPage* pPage, double top, double left, double bottom,
                  double right);

QString GetSummaryText(CCollectionItemsSet& note);
QString GetBoughtText(CCollectionItemsSet& note);
QString GetSoldText(CCollectionItemsSet& note);

} // namespace noteprint
