#include "collection/lists/rowselectionmodel.h"

#include <QAbstractItemModel>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Rows past those painted whose selection Qt's model holds as well: a
// scroll of a page or two needs no new ranges.
constexpr int kShownMargin = 256;

RowRanges Applied(const RowRanges& settled, const RowRanges& current,
                  QItemSelectionModel::SelectionFlags command)
{
    if (current.IsEmpty())
        return settled;
    if (command & QItemSelectionModel::Toggle)
        return settled.Toggled(current);
    if (command & QItemSelectionModel::Deselect)
        return settled.Without(current);
    if (command & QItemSelectionModel::Select)
        return settled.United(current);
    return settled;
}

} // namespace

CRowSelectionModel::CRowSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
    connect(this, &QItemSelectionModel::selectionChanged, this, [this] { m_signalled = true; });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Forget(); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (RowRanges* set : {&m_rows, &m_settled, &m_current})
                    set->RowsInserted(first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (RowRanges* set : {&m_rows, &m_settled, &m_current})
                    set->RowsRemoved(first, last);
            });
    // Qt's ranges cover the columns there were: a selected row is every column.
    const auto columnsChanged = [this] {
        const QSignalBlocker quiet(this);
        Show(false);
    };
    connect(model, &QAbstractItemModel::columnsInserted, this, columnsChanged);
    connect(model, &QAbstractItemModel::columnsRemoved, this, columnsChanged);
}

void CRowSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

void CRowSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == QItemSelectionModel::NoUpdate)
        return;
    std::vector<RowRanges::Range> ranges;
    ranges.reserve(selection.size());
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && !range.parent().isValid())
            ranges.push_back({range.top(), range.bottom()});
    }
    const RowRanges rows = RowRanges::FromRanges(std::move(ranges));
    if (command & QItemSelectionModel::Clear) {
        m_settled = {};
        m_current = {};
    }
    if (!(command & QItemSelectionModel::Current)) {
        m_settled = Applied(m_settled, m_current, m_currentCommand);
        m_current = {};
    }
    if (command &
        (QItemSelectionModel::Toggle | QItemSelectionModel::Select | QItemSelectionModel::Deselect)) {
        m_currentCommand = command;
        m_current = rows;
    }
    RowRanges now = Applied(m_settled, m_current, m_currentCommand);
    const bool changed = !(now == m_rows);
    m_rows = std::move(now);
    Show(changed);
}

void CRowSelectionModel::SetRows(RowRanges rows)
{
    m_settled = std::move(rows);
    m_current = {};
    m_currentCommand = QItemSelectionModel::NoUpdate;
    const bool changed = !(m_settled == m_rows);
    m_rows = m_settled;
    Show(changed);
}

void CRowSelectionModel::clear()
{
    QItemSelectionModel::clear();
    Forget();
}

void CRowSelectionModel::reset()
{
    Forget();
    QItemSelectionModel::reset();
}

void CRowSelectionModel::Forget()
{
    m_rows = {};
    m_settled = {};
    m_current = {};
    m_currentCommand = QItemSelectionModel::NoUpdate;
}

void CRowSelectionModel::ShowAround(int first, int last)
{
    if (first < 0 || last < first)
        return;
    if (first >= m_shownFirst && last <= m_shownLast)
        return;
    m_shownFirst = std::max(0, first - kShownMargin);
    m_shownLast = last + kShownMargin;
    const QSignalBlocker quiet(this);
    Show(false);
}

void CRowSelectionModel::Show(bool changed)
{
    const QAbstractItemModel* pModel = model();
    QItemSelection shown;
    const int lastColumn = pModel ? pModel->columnCount() - 1 : -1;
    if (lastColumn >= 0) {
        const int rowCount = pModel->rowCount();
        for (const RowRanges::Range& r : m_rows.Between(m_shownFirst, std::min(m_shownLast, rowCount - 1)))
            shown.append(QItemSelectionRange(pModel->index(r.first, 0), pModel->index(r.last, lastColumn)));
    }
    m_signalled = false;
    QItemSelectionModel::select(shown, QItemSelectionModel::ClearAndSelect);
    // A change away from the rows shown moves no part of Qt's model, but
    // whoever follows the selection must hear of it.
    if (changed && !m_signalled && !signalsBlocked())
        emit selectionChanged(QItemSelection(), QItemSelection());
}
