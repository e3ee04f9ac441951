// The sums of a list's notes and the figures its status bar shows: the count,
// the cost and the value of every row. A notes list is summed by the database
// where its statement can be, else row by row once every row's key is in; a
// list of anything else sums to nothing and shows its own count.
#pragma once

#include "collection/lists/notetotals.h"
#include "platform/values/olecurrency.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class CAppContext;
struct NoteSelection;

// What the sums need of the list they add up.
class IListRowsToSum
{
public:
    virtual ~IListRowsToSum() = default;
    // The list's statement, rows and selected rows; no set for a list of
    // anything but notes.
    virtual NoteSelection Notes() = 0;
    // Rows in the list now.
    virtual int ItemCount() const = 0;
    // Whether every row's key is in.
    virtual bool HasAllRows() const = 0;
    // Waits for the rest of the keys with the window's events turning, a
    // progress window of that title with Cancel; false when cancelled.
    virtual bool WaitForAllRows(const QString& title) = 0;
};

class CListTotals
{
public:
    CListTotals(CAppContext& context, IListRowsToSum& list);

    // Every row, and the selected rows, of a notes list (zeros for another
    // list); they throw what the database throws. None when the user
    // cancelled the wait for the rows still coming.
    std::optional<NoteTotals> SumAll();
    NoteTotals SumSelected();
    // The same, a failure reported (zeros then, and for a Cancel).
    NoteTotals Reported(bool selected);

    // ---- the status bar's figures of every row (null amounts: none)
    qint32 Quantity() const { return m_quantity; }
    const COleCurrency& Cost() const { return m_cost; }
    const COleCurrency& Value() const { return m_value; }
    // No count and no amounts.
    void Clear();
    // A count and no amounts (a list whose rows have none).
    void ShowCount(qint32 count);
    // Sums taken elsewhere (beside the window) for the same rows.
    void Show(qint64 quantity, const COleCurrency& cost, const COleCurrency& value);
    // Every row summed into the figures; false after a reported failure or
    // a Cancel (they keep their last values). An empty list clears them.
    bool Store();
    // Store, answering the cost (zero when there is none).
    COleCurrency Compute();

private:
    CAppContext& m_context;
    IListRowsToSum& m_list;
    qint32 m_quantity = 0;
    COleCurrency m_cost;
    COleCurrency m_value;
};
