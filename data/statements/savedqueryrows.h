// The saved queries by their positions in the file's order (by name), as
// the saved-queries list shows them: a span of positions read in one
// statement, so that a worker on a connection of its own reads the rows of
// a long list a chunk at a time.
#pragma once

#include "data/statements/savedqueries.h"

#include <QList>

class CDaoDatabase;

namespace savedqueryrows {

// The queries at positions first to first + count - 1, fewer when the file
// holds fewer; the same names, statements and ids as savedqueries::At
// gives. Throws CDaoException*.
QList<savedqueries::SavedQuery> Span(CDaoDatabase& db, int first, int count);

// The queries at positions (any order, repeats allowed) in that order; a
// position that holds no query (the list changed since it was counted)
// throws "No current record." (3021). Throws CDaoException*.
QList<savedqueries::SavedQuery> At(CDaoDatabase& db, const QList<int>& positions);

} // namespace savedqueryrows
