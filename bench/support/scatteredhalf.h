// The list and the selection the large-selection benchmarks work on.
#pragma once

#include "collection/model/notesquery.h"

#include <QString>

class CAppContext;
class CDaoDatabase;
class CMDListView;

namespace bench {

// The notes that meet the condition (empty: every note), by their ids, in
// the list as the document opens one: the display set (opened with
// displayOptions) and the selection set on its keyset, the notes header,
// the list shown at 1200 x 800. Gives the query the sets were opened with.
NotesQuery ShowNotes(CMDListView& list, CAppContext& context, CDaoDatabase& db, const QString& condition = {},
                     int displayOptions = 0);

// Every other row of the list selected, whole rows, from the first.
void SelectScatteredHalf(CMDListView& list);
// The same rows selected as the list itself selects the rows it keeps
// across a sort: row ranges handed to its row selection. Qt's selection of
// every other row (SelectScatteredHalf) makes a persistent index pair per
// row, which the process frees and malloc keeps (about 100 MB for 500,000
// rows), though no click or key of a user makes such a selection.
void SelectScatteredHalfAsKept(CMDListView& list);

} // namespace bench
