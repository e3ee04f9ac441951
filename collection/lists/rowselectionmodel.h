// A list's selection of whole rows held as row ranges (RowRanges): the
// selection itself, its count and every question about it take time of its
// ranges. Qt's own selection keeps a persistent index pair per range and asks
// every range for every painted cell; it holds here only the selected rows
// around those shown, which is all the view paints from.
#pragma once

#include "collection/lists/rowranges.h"

#include <QItemSelectionModel>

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
    // Puts the selected rows of the shown stretch into Qt's model; a change
    // of the selection is signalled even where none of it is shown.
    void Show(bool changed);
    void Forget();

    RowRanges m_rows;
    // Qt's two parts: what earlier commands settled, and what the latest
    // command with Current still replaces (a drag, Shift with the keys).
    RowRanges m_settled;
    RowRanges m_current;
    QItemSelectionModel::SelectionFlags m_currentCommand = QItemSelectionModel::NoUpdate;
    // The stretch of rows whose selection Qt's model holds: the first rows
    // until the view paints.
    int m_shownFirst = 0;
    int m_shownLast = 511;
    bool m_signalled = false;
};
