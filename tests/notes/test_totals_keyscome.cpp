// The Totals command on a list whose statement is a saved query's own text
// sums its rows one by one: keys still read beside the window are waited
// for first (events turning, a progress window with Cancel), so the totals
// are those of every row, or none are shown.
#include "collection/lists/notetotals.h"
#include "notes/totalsdlg.h"
#include "tests/collection/lists/test_keyscome.h"

#include <QItemSelectionModel>

namespace {

using listtest::HeldKeyReads;
using listtest::ShownProgress;
using listtest::WaitWatch;

class TotalsWhileKeysCome : public listtest::KeysComeList
{
protected:
    void SetUp() override
    {
        KeysComeList::SetUp();
        if (HasFatalFailure())
            return;
        BuildHeader();
        // Every bulk note paid 2.00 and worth 0.25 a piece; only the last,
        // among the keys read late, was sold (for 7.00).
        const char* rows[] = {
            "UPDATE [My Collection] SET [Amount Paid] = 2, [Current Value] = 0.25 WHERE [CollectionId] = 3",
            "UPDATE [My Collection] SET [Sold For] = 7 WHERE [ID] = 399",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }

    void SelectRow(int row)
    {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

NoteTotals Totals(qint64 rows, qint64 quantity, qint64 cost, qint64 value, qint64 sales)
{
    NoteTotals totals;
    totals.rows = rows;
    totals.quantity = quantity;
    totals.cost.m_cur = cost;
    totals.value.m_cur = value;
    totals.sales.m_cur = sales;
    return totals;
}

// Let through: the 300 bulk notes, 15,278 pieces ((id * 37) % 101 + 1 over
// ids 100 to 399), 600.00 paid, 3,819.50 worth, 7.00 sold for; the selection
// is rows 0 and 1 (ids 100 and 101: 65 + 1 pieces), row 1 chosen while the
// window waited. Cancelled: no totals, no dialog. Amounts in ten-thousandths.
TEST_F(TotalsWhileKeysCome, ComputeBesideWaitsForEveryKeyOrGivesNothingWhenCancelled)
{
    const struct
    {
        const char* what;
        bool cancel;
        bool computed;
        NoteTotals selected;
        NoteTotals all;
    } kCases[] = {
        {"let through", false, true, Totals(2, 66, 40000, 165000, 0),
         Totals(300, 15278, 6000000, 38195000, 70000)},
        {"cancelled", true, false, NoteTotals(), NoteTotals()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HeldKeyReads keys;
        ShowWhileKeysCome(true);
        ASSERT_TRUE(view->GetQuery().IsStatement());
        ASSERT_FALSE(view->HasAllRows());
        ASSERT_LT(view->GetItemCount(), listtest::kBulkCount);
        view->selectionModel()->clearSelection();
        SelectRow(0);
        NoteTotals selected = Totals(-1, -1, -1, -1, -1);
        NoteTotals all = selected;
        bool computed = !c.computed;
        {
            WaitWatch watch(keys.state(), c.cancel, [this] { SelectRow(1); });
            computed =
                CTotalsDlg::ComputeBeside(theSession().Context(), view.get(), view.get(), selected, all);
            EXPECT_TRUE(watch.turnedWhileComing) << "the window turned while the keys came";
            EXPECT_EQ(watch.title, QStringLiteral("Totals"));
        }
        EXPECT_EQ(ShownProgress(), nullptr);
        EXPECT_EQ(computed, c.computed);
        EXPECT_EQ(selected, c.selected) << selected.rows << " rows, " << selected.quantity << " pieces";
        EXPECT_EQ(all, c.all) << all.rows << " rows, " << all.quantity << " pieces";
        if (!c.cancel) {
            EXPECT_EQ(view->GetItemCount(), listtest::kBulkCount);
        }
    }
}

// The Show Totals command shows the dialog with every row's totals once the
// keys came, and none when the wait is cancelled.
TEST_F(TotalsWhileKeysCome, ShowTotalsShowsEveryRowOrNoDialog)
{
    const struct
    {
        const char* what;
        bool cancel;
        int dialogs;
        QString all;
    } kCases[] = {
        {"let through", false, 1, QStringLiteral("300|15278")},
        {"cancelled", true, 0, QString()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HeldKeyReads keys;
        ShowWhileKeysCome(true);
        ASSERT_FALSE(view->HasAllRows());
        int dialogs = 0;
        QString all;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                ++dialogs;
                all = QStringLiteral("%1|%2").arg(dialog->GetAllTotals().rows).arg(dialog->GetText(162));
                dialog->accept();
            }
        });
        look.start();
        {
            WaitWatch watch(keys.state(), c.cancel);
            ShowTotals(theSession().Context(), view.get(), view.get());
            EXPECT_EQ(watch.title, QStringLiteral("Totals"));
        }
        look.stop();
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(all, c.all);
    }
}

} // namespace
