// Tab in a list moves the focus on to the next control and Shift+Tab back;
// the list's selection stays what it was (a note meant for one variety is
// saved for it); the arrows move the rows. Real key presses, each sent to
// the focused widget as a keyboard's are.
#include "notes/itemlst.h"
#include "tests/notes/findfixture.h"
#include "tests/notes/notesheetfixture.h"
#include "tests/support/listtabkeys.h"
#include "tests/support/typing.h"

#include <QAbstractItemView>
#include <QTest>

using testsupport::ExpectKeyLeavesList;
using testsupport::SelectedRows;

namespace notesheettest {
namespace {

using NoteSheetListTab = NoteSheetDb;

TEST_F(NoteSheetListTab, TabLeavesTheVarietyListAndKeepsTheVariety)
{
    CCoinFormSheet* pSheet = OpenAdd();
    ASSERT_NE(pSheet, nullptr);
    Choose(pSheet, kType, {0});
    pSheet->show();
    QApplication::setActiveWindow(pSheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pSheet));
    CYearsListCtrl* list = General(pSheet)->GetVarietyList();
    ASSERT_GT(list->model()->columnCount(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectKeyLeavesList(*list, 0, Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(ExpectKeyLeavesList(*list, 1, Qt::Key_Backtab));
    // The arrows move the rows.
    list->setFocus(Qt::MouseFocusReason);
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    typing::Press(Qt::Key_Down);
    EXPECT_EQ(SelectedRows(*list), QList<int>({1}));
    EXPECT_EQ(General(pSheet)->GetSelectedVarietyIds(), QList<qint32>({kVarieties[1]}));
}

} // namespace
} // namespace notesheettest

namespace findtest {
namespace {

using FindListTab = FindDb;

TEST_F(FindListTab, TabLeavesTheResultsList)
{
    CSearchDlg dlg(theSession().Context(), nullptr);
    dlg.GetSearchEdit()->setText(QStringLiteral("Farmers"));
    ASSERT_NO_FATAL_FAILURE(SearchToEnd(dlg));
    CItemLst* list = dlg.GetResultList();
    ASSERT_GE(list->GetResultCount(), 1);
    ASSERT_GT(list->model()->columnCount(), 1);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_NO_FATAL_FAILURE(ExpectKeyLeavesList(*list, 0, Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(ExpectKeyLeavesList(*list, 0, Qt::Key_Backtab));
}

} // namespace
} // namespace findtest
