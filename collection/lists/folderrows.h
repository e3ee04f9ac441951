// Shows a folder's rows in a list: the list's two sets opened on the
// folder's query, a saved query the list cannot show told of instead, the
// columns built and the sets handed over. The Collections, View By and
// Database pages list their folders through it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class CDaoDatabase;
class CDisplayRecord;
class CMDListModel;
class CMDListView;
class NotesQuery;

namespace folderrows {

enum class Shown {
    // The list shows the rows (its first selected when asked).
    Listed,
    // A saved query the list cannot show: the user was told why and the
    // list cleared.
    NotListable,
    // The sets did not open or were not taken (reported); the list is as it
    // was, or empty when it was cleared first.
    Failed
};

struct Listing
{
    // The folder's name: the message about a saved query names it.
    QString name;
    // A saved query's statement as saved, which the check reads whole (the
    // query keeps it only up to its first ";").
    QString statement;
    // Once the list is cleared and before the sets are handed over: builds
    // its columns (and whatever else goes with a new listing). None: the
    // list keeps the columns it has.
    std::function<void(CMDListModel*)> prepare;
    // The display set reads its rows a block at a time and the keys past its
    // first rows off the window's thread.
    bool readInBlocks = true;
    // The list is cleared and prepared before the sets open, so that a
    // failure leaves it empty; otherwise a failure leaves it as it was.
    bool clearFirst = false;
    bool selectFirst = false;
};

// Lists the rows of query in list; display paints them, selection serves
// the selection and borrows the display set's keys. A saved statement's
// rows come in its own order: the list's sort arrows are cleared.
Shown ShowFolderRows(CDaoDatabase& db, CMDListView& list, std::unique_ptr<CDisplayRecord> display,
                     std::unique_ptr<CDisplayRecord> selection, const NotesQuery& query, const Listing& how);

} // namespace folderrows
