// Tab in a list moves the focus on to the next control and Shift+Tab back,
// the list's selection kept: the check every list of the program gets, with
// real key presses sent to the focused widget as a keyboard's are.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QList>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace testsupport {

inline QList<int> SelectedRows(QAbstractItemView& list)
{
    QList<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Puts the focus on the list (a click's way) with row selected, presses key
// there, and checks that the focus left the list; as often again as the
// list has cells in a row, and the row stays selected throughout.
inline void ExpectKeyLeavesList(QAbstractItemView& list, int row, Qt::Key key)
{
    SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    list.setFocus(Qt::MouseFocusReason);
    list.selectionModel()->setCurrentIndex(list.model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(SelectedRows(list), QList<int>({row}));
    for (int i = 0; i <= list.model()->columnCount(); ++i) {
        list.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(list.hasFocus());
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus != &list && !list.isAncestorOf(focus)) << "the focus left the list, press " << i;
    }
    EXPECT_EQ(SelectedRows(list), QList<int>({row}));
}

} // namespace testsupport
