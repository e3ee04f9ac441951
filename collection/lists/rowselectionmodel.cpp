#include "collection/lists/rowselectionmodel.h"

#include <QAbstractItemModel>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Rows past those painted whose selection Qt's model holds as well: a
// scroll of a page needs no new ranges. Qt asks every range of its model for
// every painted cell and goes through them all on every change, so they are
// kept few.
constexpr int kShownMargin = 40;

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
                for (RowRanges* set : {&m_rows, &m_current, &m_underCurrent})
                    set->RowsInserted(first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                for (RowRanges* set : {&m_rows, &m_current, &m_underCurrent})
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
    const bool applies =
        command & (QItemSelectionModel::Toggle | QItemSelectionModel::Select | QItemSelectionModel::Deselect);
    // A clear changes the whole set: Qt's model is given its stretch afresh.
    std::optional<RowRanges> cleared;
    if (command & QItemSelectionModel::Clear) {
        cleared = std::move(m_rows);
        m_rows = {};
        m_current = {};
        m_underCurrent = {};
    }
    // Without Current the last command is settled: m_rows holds it already.
    if (!(command & QItemSelectionModel::Current)) {
        m_current = {};
        m_underCurrent = {};
    }
    // The rows the command may change: those of the command it replaces and its own.
    int first = INT_MAX;
    int last = -1;
    if (applies) {
        for (const RowRanges* set : {static_cast<const RowRanges*>(&m_current), &rows}) {
            if (!set->IsEmpty()) {
                first = std::min(first, set->First());
                last = std::max(last, set->Last());
            }
        }
    }
    const std::vector<RowRanges::Range> before =
        last >= first && !cleared ? m_rows.Between(first, last) : std::vector<RowRanges::Range>();
    if (applies) {
        // The command replaced goes back to what its rows held...
        if (!m_current.IsEmpty())
            m_rows.Assign(m_current.First(), m_current.Last(), m_underCurrent.Ranges());
        // ...and this one acts on them.
        m_current = rows;
        m_underCurrent = {};
        if (!rows.IsEmpty()) {
            m_underCurrent = RowRanges::FromRanges(m_rows.Between(rows.First(), rows.Last()));
            m_rows.Assign(rows.First(), rows.Last(), Applied(m_underCurrent, rows, command).Ranges());
        }
    }
    if (cleared)
        Show(!(*cleared == m_rows));
    else if (last >= first)
        ShowChange(first, last, before);
}

void CRowSelectionModel::SetRows(RowRanges rows)
{
    m_current = {};
    m_underCurrent = {};
    const bool changed = !(rows == m_rows);
    m_rows = std::move(rows);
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
    m_current = {};
    m_underCurrent = {};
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

void CRowSelectionModel::ShowChange(int first, int last, const std::vector<RowRanges::Range>& before)
{
    const std::vector<RowRanges::Range> after = m_rows.Between(first, last);
    if (after == before)
        return;
    m_signalled = false;
    const QAbstractItemModel* pModel = model();
    const int lastColumn = pModel ? pModel->columnCount() - 1 : -1;
    const int shownFirst = std::max(first, m_shownFirst);
    const int shownLast = std::min({last, m_shownLast, pModel ? pModel->rowCount() - 1 : -1});
    if (lastColumn >= 0 && shownFirst <= shownLast) {
        // The part of a stretch's ranges (ascending) within the rows shown.
        const auto shown = [&](const std::vector<RowRanges::Range>& cut) {
            auto at = std::partition_point(cut.begin(), cut.end(),
                                           [&](const RowRanges::Range& r) { return r.last < shownFirst; });
            std::vector<RowRanges::Range> part;
            for (; at != cut.end() && at->first <= shownLast; ++at)
                part.push_back({std::max(at->first, shownFirst), std::min(at->last, shownLast)});
            return RowRanges::FromRanges(std::move(part));
        };
        const RowRanges was = shown(before);
        const RowRanges now = shown(after);
        const auto toQt = [&](const RowRanges& rows) {
            QItemSelection selection;
            for (const RowRanges::Range& r : rows)
                selection.append(
                    QItemSelectionRange(pModel->index(r.first, 0), pModel->index(r.last, lastColumn)));
            return selection;
        };
        const RowRanges lost = was.Without(now);
        const RowRanges gained = now.Without(was);
        if (!lost.IsEmpty())
            QItemSelectionModel::select(toQt(lost), QItemSelectionModel::Deselect);
        if (!gained.IsEmpty())
            QItemSelectionModel::select(toQt(gained), QItemSelectionModel::Select);
    }
    // A change away from the rows shown moves no part of Qt's model, but
    // whoever follows the selection must hear of it.
    if (!m_signalled && !signalsBlocked())
        emit selectionChanged(QItemSelection(), QItemSelection());
}
