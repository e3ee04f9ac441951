// A list's selection of whole rows held as row ranges (RowRanges): the
// selection itself, its count and every question about it take time of its
// ranges, and a command on a few rows (a Ctrl+click) changes those rows in
// place, in time of the log of the ranges, whatever else is selected. Qt's own selection keeps a persistent
// index pair per range and asks every range for every painted cell; it holds here only the selected rows
// around those shown, which is all the view paints from.
#pragma once

#include "collection/lists/rowranges.h"

#include <QItemSelectionModel>
#include <vector>

class CRowSelectionModel : public QItemSelectionModel
{
    Q_OBJECT
public:
    explicit CRowSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    // What the view and the user's keys and clicks select, as Qt's model
    // would take it, over whole rows.
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

    const RowRanges& Rows() const { return m_rows; }
    int Count() const { return m_rows.Count(); }
    bool IsRowSelected(int row) const { return m_rows.Contains(row); }
    // Selects exactly these rows.
    void SetRows(RowRanges rows);
    // The rows about to be painted: the selection around them is what Qt's
    // model holds (no signal: the rows are painted next).
    void ShowAround(int first, int last);

private:
    // Puts the selected rows of the shown stretch into Qt's model afresh; a
    // change of the selection is signalled even where none of it is shown.
    void Show(bool changed);
    // Rows first..last held `before` and now hold what m_rows says: Qt's
    // model takes the rows that changed within the shown stretch alone (its
    // signal names them, so only they are painted again), and a change
    // away from the stretch is signalled all the same.
    void ShowChange(int first, int last, const std::vector<RowRanges::Range>& before);
    void Forget();

    RowRanges m_rows;
    // Qt's last command, which a next command with Current still replaces (a
    // drag, Shift with the keys): its rows, and what the rows from its first
    // to its last held before it. Everything else is settled in m_rows.
    RowRanges m_current;
    RowRanges m_underCurrent;
    // The stretch of rows whose selection Qt's model holds: the first rows
    // until the view paints.
    int m_shownFirst = 0;
    int m_shownLast = 511;
    bool m_signalled = false;
};
