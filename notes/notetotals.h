// The counts and money totals of a notes list, for all its rows and for the
// selected ones. Pieces are summed ([Quantity]), not rows; money is summed
// exactly in ten-thousandths and empty amounts are skipped.
#pragma once

#include "platform/values/olecurrency.h"

#include <QList>
#include <QtGlobal>

class CDaoDatabase;
class CDisplayRecord;
class NotesQuery;
struct NoteSelection;

struct NoteTotals
{
    // The rows summed.
    qint64 rows = 0;
    qint64 quantity = 0;
    // [Amount Paid]
    COleCurrency cost;
    // [Current Value] x [Quantity]
    COleCurrency value;
    // [Sold For]
    COleCurrency sales;

    NoteTotals& operator+=(const NoteTotals& other);
    NoteTotals& operator-=(const NoteTotals& other);
    bool operator==(const NoteTotals& other) const;
};

namespace notetotals {

// All the rows of the list's statement, summed by the database. False (out
// untouched) when the statement cannot be summed that way (a saved query's
// own text, say). Throws what the database throws.
bool SumStatement(CDaoDatabase& db, const NotesQuery& query, NoteTotals& out);

// The notes at those rows of a notes set, read one by one; the set is put
// back on the row it stood on. A set of anything but notes sums to nothing.
NoteTotals SumRows(CDisplayRecord& rows, const QList<int>& positions);

// The totals of the selected rows: the statement's when every row is chosen,
// the statement's less the rows left out when most are, else the rows' own.
// all: the statement's totals when they could be taken (null otherwise); they
// stand for the list only while they count as many rows as it shows.
NoteTotals SumSelection(const NoteSelection& selection, const NoteTotals* all);

} // namespace notetotals
