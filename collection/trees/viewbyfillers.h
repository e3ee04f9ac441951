// The readers of the "View By" branches, in two steps. GatherBranch reads a
// branch's records or distinct values a slice of keys at a time (a reference
// list's entries are then sorted by their names), and a read that takes a
// while shows the progress window, whose Cancel stops it. FillBranch then
// appends one child per row under the branch's root (the caller removed the
// old children), or one placeholder without a node when there is none, and
// sorts the children by their text; the saved queries keep the file's order.
// A reference list's children are made by AppendEntries, a batch at a time
// as the caller asks. Nothing in the tree changes while a branch is gathered,
// so a cancelled read leaves it as it was.
#pragma once

#include "collection/model/treeitem.h"
#include "collection/trees/viewbyentries.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class CAppContext;

class CCollectionFile;

namespace viewby {

inline const char* const kNoItems = "*** No Items ***";
inline const char* const kNoQueries = "*** No Queries Defined ***";

// One child a branch's read found: a record's key and name, a value, or a
// saved query's name and statement.
struct BranchRow
{
    qint32 id = 0;
    QString text;
    QString statement;
};

struct Gathered
{
    enum class Outcome {
        Read,
        // A database failure, reported; the rows read before it stay.
        Failed,
        Cancelled,
    };
    Outcome outcome = Outcome::Read;
    QList<BranchRow> rows;
    // A reference list's entries, sorted unless the read failed; null for
    // the other branches.
    std::shared_ptr<const EntryList> entries;
};

// The branches, numbered as COtherFolderTree::Branch; what names the branch
// in the progress window; the branches are read from the open collection file.
Gathered GatherBranch(CCollectionFile& file, int branch, const QString& what);
// False after a failed read (its rows are appended, unsorted, without the
// placeholder). The nodes made are of the tree's run, context. Of a
// reference list's entries only the placeholder is appended here.
bool FillBranch(CAppContext& context, int branch, const CTreeItemRef& root, const Gathered& gathered);
// Appends the children of a reference list's entries at [from, to) in one
// insertion; answers the last one made (0 for none).
ITreeControl::Handle AppendEntries(CAppContext& context, int branch, const CTreeItemRef& root,
                                   const EntryList& entries, qsizetype from, qsizetype to);

// The statement a branch reads, in Jet SQL with '?' parameters: the trash
// can's id, the want list's id when wantList, then a slice's first and last
// key when the read is sliced over table.key. Empty for the sell list and
// the queries.
struct BranchQuery
{
    QString sql;
    bool wantList = false;
    QString table;
    QString key;
    // The rows are the days (whole date serials) of a date column, shown as
    // their months.
    bool months = false;
    // A reference list's key and name of every row (no parameter), read a
    // slice of keys at a time and sorted by the name.
    bool entries = false;
};
BranchQuery BranchStatement(int branch);

// The month text of a date serial, as the month branches show it.
QString MonthText(double serial);

} // namespace viewby
