// The counts and money totals of a notes list, for all its rows and for the
// selected ones. Pieces are summed ([Quantity]), not rows; money is summed
// exactly in ten-thousandths and empty amounts are skipped. A money sum past
// Currency's range is kept apart: it comes back invalid, and the count and
// the other sums stay right.
#pragma once

#include "data/statements/notestatements.h"
#include "platform/values/olecurrency.h"
#include "platform/values/olevariant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <vector>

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

    // Amounts add and subtract with their overflow kept (invalid stays).
    NoteTotals& operator+=(const NoteTotals& other);
    NoteTotals& operator-=(const NoteTotals& other);
    bool operator==(const NoteTotals& other) const;
    // Whether a money sum left Currency's range.
    bool Overflowed() const;
};

namespace notetotals {

// Up to this many selected rows are read one by one; more are picked out of
// one pass over the list's rows by their keys.
inline constexpr qsizetype kRowsReadOneByOne = 1000;

// The statements of one row of sums over the notes of notesSql: all the sums
// at once, and each alone.
struct SumsStatements
{
    QString all;
    QStringList eachAlone;
};
SumsStatements StatementsOf(const QString& notesSql, const QList<notestatements::NoteTotal>& totals);

// The row of sums of statements.all (values bound to its '?'). When the
// database answers that a sum leaves Currency's range, each sum is run alone
// from statements.eachAlone: a sum that overflows again is marked and comes
// back null, the others as the database gives them. An empty row (no sums)
// answers nothing. Throws any other failure of the database.
struct SumsRow
{
    QList<COleVariant> sums;
    QList<bool> overflowed;
    // A whole number (a null is 0).
    qint64 Whole(int index) const;
    // An amount: exact, a valid zero for null, invalid for a sum that
    // overflowed.
    COleCurrency Amount(int index) const;
};
SumsRow RunSums(CDaoDatabase& db, const SumsStatements& statements, const QList<QVariant>& values);

// All the rows of the list's statement, summed by the database. False (out
// untouched) when the statement cannot be summed that way (a saved query's
// own text, say). Throws what the database throws, but an overflow.
bool SumStatement(CDaoDatabase& db, const NotesQuery& query, NoteTotals& out);

// The notes at those rows of a notes set, read one by one; the set is put
// back on the row it stood on. A set of anything but notes sums to nothing.
NoteTotals SumRows(CDisplayRecord& rows, const QList<int>& positions);

// Every row of a notes list: the statement's sums, or its rows one by one
// where the statement cannot be summed (a saved query's own text). Throws
// what the database throws, but an overflow.
NoteTotals SumList(CDaoDatabase& db, const NoteSelection& list);

// The selected rows of a notes list: the statement's sums less the rows left
// out when most rows are chosen and the statement can be summed, else the
// chosen rows one by one. Throws as SumList.
NoteTotals SumSelected(CDaoDatabase& db, const NoteSelection& selection);

// The totals of the selected rows: the statement's when every row is chosen,
// the statement's less the rows left out when most are, else the rows' own.
// all: the statement's totals when they could be taken (null otherwise); they
// stand for the list only while they count as many rows as it shows.
NoteTotals SumSelection(const NoteSelection& selection, const NoteTotals* all);

// The notes of the list's statement whose [ID] is among sortedKeys
// (ascending), in one pass over its rows (notetotalskeys.cpp); every, when
// given, gets the sums of every row of that pass. Throws what the database
// throws.
NoteTotals SumKeys(CDaoDatabase& db, const NotesQuery& query, const std::vector<qint64>& sortedKeys,
                   NoteTotals* every = nullptr);
// The selected notes' ids, ascending, from the keys the list's set holds in
// memory; empty when it holds none.
std::vector<qint64> SelectedKeys(const NoteSelection& selection);

} // namespace notetotals
