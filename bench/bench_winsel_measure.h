// The roads of bench_winsel for the commands that read many rows and had
// no road of their own, in the real main window (a child of its own, as
// every road), "My Collection" listed with its scattered half selected:
//   ebay-current, ebay-completed   Actions/Show Current (Completed) eBay
//                Auctions: done when its address is handed to the browser.
//   ebay-both    Actions/Show Current/Completed eBay Auctions: done at the
//                current search's address; the completed one comes after
//                the program's own pause and is only checked.
//   marketplace  Actions/Search the Collectibles Marketplace: done when
//                every address is handed over (one a note with a Friedberg
//                number).
//   quick-add    the Database page's current value table listed, every
//                other row selected, Quick Add to Current Collection on its
//                context menu; done at the progress window gone.
//   export-html  File/Export to HTML file of the whole list, the dialog
//                answered with a file in the home and its fields as they
//                come (the first ten when none is ticked; without the
//                pictures' column when MARROWDALE_BENCH_HTML_PICTURES=0); its
//                figures run from the press of Export.
//   delete-dealers   View By > Dealers listed (the file's dealers made as
//                many as its notes beforehand, as attach-dealers'), every
//                other dealer selected, Delete on the list's context menu
//                confirmed; done when the list is read again.
// No browser is started: the addresses are recorded instead. The bare
// sides: the selected notes' search fields read, 1,000 ids a statement,
// and the same addresses made; the quick add's rows inserted from the
// chosen varieties in one transaction; the list's rows read in its order
// and written as an HTML table of as many cells; the chosen dealers no note
// refers to deleted in one transaction.
#pragma once

#include <QString>
#include <QStringList>

namespace winselmeasure {

// The roads of this file.
QStringList Roads();

// The file a road starts from: delete-dealers' is attach-dealers' (made
// once beside the file, in folder); the others start from file.
QString PreparedSource(const QString& road, const QString& file, const QString& folder);

// The child of a road of this file, as winseladd::RunRoad.
int RunRoad(const QString& road, const QString& source);

} // namespace winselmeasure
