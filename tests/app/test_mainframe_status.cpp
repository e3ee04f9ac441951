// The status-bar panes: the listed notes' quantity, total cost and total
// value, summed over every row of the list whatever its size.
#include "app/totalsworker.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/notesquery.h"
#include "data/values/money.h"
#include "platform/values/olecurrency.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>

namespace frametest {
namespace {

// Formats whole units plus ten-thousandths with the app's money settings, as the panes do: (14,
// 7500) is 14.75 and (14, 5000) is 14.50.
QString Money(qint64 units, qint32 tenThousandths)
{
    const COleCurrency value(units, tenThousandths);
    return ::Money(value).ShownConverted(theApp().Settings().GetMoneySettings(), ::Money::NullAsZero);
}

// Runs the event loop until the frame has the worker's answer (or 30 s).
void WaitForTotals(CMainFrame& frame)
{
    // A nonzero ticket means a sum is outstanding; events are pumped in 10 ms slices so the
    // worker's answer is delivered, giving up after 30 000 ms.
    QElapsedTimer waited;
    waited.start();
    while (frame.GetTotalsTicket() != 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(frame.GetTotalsTicket(), 0u) << "the totals never came";
}

// Starts a sum and waits until its answer is shown.
void SumPanes(CMainFrame& frame)
{
    frame.UpdateStatusPanes();
    WaitForTotals(frame);
}

TEST_F(FrameTest, StatusPanesFollowTheStatusBarOrder)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    QList<int> order;
    // Labels are visited in the status bar's child order, and each one that is an indicator pane
    // adds its id.
    for (QLabel* pane : frame->GetStatusBar()->findChildren<QLabel*>()) {
        for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE}) {
            if (frame->GetPane(id) == pane)
                order << id;
        }
    }
    // Compared as plain numbers, which also pins the three indicator ids to 501, 503 and 504.
    EXPECT_EQ(order, QList<int>({501, 503, 504}));
    EXPECT_GE(frame->GetPane(cmd::ID_INDICATOR_ITEMS)->minimumWidth(), CMainFrame::kItemPaneWidth);
}

TEST_F(FrameTest, PanesShowTheListedCollectionsTotals)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 3);
    SumPanes(*frame);
    // The quantities, not the rows: 2 + 3 + 1.
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
    // Amounts paid are not multiplied: 10.50 + 4.25; values are: 5 x 2 + 1.50 x 3.
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("Total Cost: ") + Money(14, 7500));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("Total Value: ") + Money(14, 5000));

    // The other collection sums to 7 items and a total cost of exactly 100.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    SumPanes(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("7 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("Total Cost: ") + Money(100, 0));
}

TEST_F(FrameTest, AnEmptyListShowsDashesForTheAmounts)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    SumPanes(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("0 Items"));
    // An empty list still shows "0 Items", but its amounts show dashes instead of a zero sum.
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("---"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("---"));
}

TEST_F(FrameTest, ListsOverFifteenThousandRowsStillShowTheirTotals)
{
    // 16384 notes of quantity 1 in collection 3, each paid 0.25 and worth 2.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [My Collection] ([TypeID], [VarietyID], [CollectionId], [Quantity], "
                            "[Amount Paid], [Current Value]) VALUES (1, 11, 3, 1, 0.25, 2)")));
    // Each pass copies every row of collection 3 into it, doubling the count: 1 row becomes 2^14 =
    // 16384.
    for (int i = 0; i < 14; ++i) {
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
            "INSERT INTO [My Collection] ([TypeID], [VarietyID], [CollectionId], [Quantity], [Amount Paid], "
            "[Current Value]) SELECT [TypeID], [VarietyID], [CollectionId], [Quantity], [Amount Paid], "
            "[Current Value] FROM [My Collection] WHERE [CollectionId] = 3")));
    }
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    // The first rows show at once, the rest once their keys are read.
    QElapsedTimer waited;
    waited.start();
    // Rows are read in the background, so the loop pumps events until the list has them all,
    // giving up after 60 000 ms.
    while (!frame->GetActiveListView()->HasAllRows() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 16384);
    SumPanes(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("16384 Items"));
    // Cost is 16384 x 0.25 = 4096, value 16384 x 2 = 32768; listing kEmpty shows these rows, so
    // here it is collection 3.
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("Total Cost: ") + Money(4096, 0));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("Total Value: ") + Money(32768, 0));
}

TEST_F(FrameTest, AnOpenModalWindowHoldsTheItemCountAndAModelessOneDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    SumPanes(*frame);
    ASSERT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));

    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    QDialog popup(frame.get());
    // An application-modal dialog keeps the item pane at its last text even though another list is
    // now shown.
    popup.setWindowModality(Qt::ApplicationModal);
    popup.show();
    EXPECT_TRUE(frame->HasEnabledPopup());
    EXPECT_TRUE(frame->IsHeldByModalWindow());
    frame->OnUpdateItemCountPane();
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));

    // A disabled or closed popup does not count.
    popup.setEnabled(false);
    // Disabling the popup is enough to release the hold, even while it is still shown.
    EXPECT_FALSE(frame->HasEnabledPopup());
    EXPECT_FALSE(frame->IsHeldByModalWindow());
    popup.setEnabled(true);
    popup.hide();
    EXPECT_FALSE(frame->HasEnabledPopup());
    frame->OnUpdateItemCountPane();
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("7 Items"));

    // A modeless window beside the frame (a sheet, a look-up) lets the
    // panes follow the list.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // No modality is set, so this dialog is modeless: it counts as a popup but does not hold the
    // panes.
    QDialog beside(frame.get());
    beside.show();
    EXPECT_TRUE(frame->HasEnabledPopup());
    EXPECT_FALSE(frame->IsHeldByModalWindow());
    frame->OnUpdateItemCountPane();
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
}

TEST_F(FrameTest, IdleRefreshSumsAgainAfterAnotherListOrAHint)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // Sums only when the listed rows or a hint changed since the last sum, and leaves the answer
    // to the worker.
    frame->RefreshStatusPanesIfChanged();
    WaitForTotals(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));

    // Another list is seen without being announced.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    frame->RefreshStatusPanesIfChanged();
    WaitForTotals(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("7 Items"));

    // A change of the same rows is summed once the document tells the views.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 11 WHERE [ID] = 4")));
    // The redraw hint is what makes the change seen; quantity 11 on row 4 takes the other list
    // from 7 to 11 items, so row 4 is its only row.
    doc->UpdateAllViews(nullptr, kHintRedrawDetails);
    frame->RefreshStatusPanesIfChanged();
    WaitForTotals(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("11 Items"));
}

// Each pane is as wide as its text, long or short, also in a narrow
// window: a million notes and amounts in the billions are read whole.
TEST_F(FrameTest, PanesHoldTheirWholeTextsAsTheyGrowAndShrink)
{
    // One note of quantity 1 000 000: the cost 987654321.99 is shown as is, while the value
    // becomes 123456.78 x 1 000 000 = 123 456 780 000.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [My Collection] ([TypeID], [VarietyID], [CollectionId], [Quantity], "
                            "[Amount Paid], [Current Value]) VALUES (1, 11, 3, 1000000, 987654321.99, "
                            "123456.78)")));
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const struct
    {
        qint32 collection;
        const char* items;
        int width;
    } cases[] = {
        {kEmpty, "1000000 Items", 0},
        {kMine, "6 Items", 0},
        {kEmpty, "1000000 Items", 0},
        {kEmpty, "1000000 Items", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " in a window of width " + std::to_string(c.width));
        // A width of 0 keeps the current size; 200 shrinks the window so the pane widths are
        // tested in a narrow frame.
        if (c.width > 0)
            frame->resize(c.width, frame->height());
        ASSERT_NO_FATAL_FAILURE(ListCollection(c.collection));
        SumPanes(*frame);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QString::fromLatin1(c.items));
        for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE}) {
            const QLabel* pane = frame->GetPane(id);
            ASSERT_NE(pane, nullptr);
            ASSERT_FALSE(pane->text().trimmed().isEmpty()) << id;
            // Each pane's contents must be at least as wide as its text's drawn advance, so no
            // text is clipped.
            EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(pane->text()))
                << id << " " << pane->text().toStdString();
        }
    }
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE),
              QStringLiteral("Total Value: ") + Money(123456780000LL, 0));
}

TEST_F(FrameTest, TotalsAreSummedOffTheWindowThreadAndOnlyTheLatestAnswerIsKept)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // The ticket is taken at once and the panes go grey until the worker answers.
    frame->UpdateStatusPanes();
    // The panes wait, greyed, for the worker.
    const quint64 first = frame->GetTotalsTicket();
    ASSERT_NE(first, 0u);
    for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE})
        EXPECT_FALSE(frame->GetPane(id)->isEnabled()) << id;

    // Another list before the answer: the first sum's answer, whenever it
    // comes, is dropped.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    frame->UpdateStatusPanes();
    const quint64 second = frame->GetTotalsTicket();
    EXPECT_GT(second, first);
    // An answer carrying the superseded first ticket is dropped: the ticket stays at the second
    // and the 99 never shows.
    frame->OnNoteTotalsDone(first, CTotalsWorker::Summed,
                            StatusSums{99, COleCurrency(1, 0), COleCurrency(1, 0)});
    EXPECT_EQ(frame->GetTotalsTicket(), second);
    EXPECT_NE(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("99 Items"));
    WaitForTotals(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("7 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("Total Cost: ") + Money(100, 0));
    for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE})
        EXPECT_TRUE(frame->GetPane(id)->isEnabled()) << id;

    // The latest request's answer over rows that are no longer listed is
    // dropped too; the idle refresh sums the rows there are.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->UpdateStatusPanes();
    const quint64 third = frame->GetTotalsTicket();
    ASSERT_NE(third, 0u);
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    // The ticket is current but the list changed after the request, so this answer is dropped as
    // well.
    frame->OnNoteTotalsDone(third, CTotalsWorker::Summed,
                            StatusSums{99, COleCurrency(1, 0), COleCurrency(1, 0)});
    EXPECT_NE(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("99 Items"));
    // The list differs from the one last summed, so this starts a new sum over the rows now
    // listed.
    frame->RefreshStatusPanesIfChanged();
    WaitForTotals(*frame);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("7 Items"));

    // An answer the worker could not give: the panes are summed here.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    frame->UpdateStatusPanes();
    // A failed answer is summed on the window thread instead, so the ticket clears to 0 and the
    // text is right at once.
    frame->OnNoteTotalsDone(frame->GetTotalsTicket(), CTotalsWorker::Failed, StatusSums{});
    EXPECT_EQ(frame->GetTotalsTicket(), 0u);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("6 Items"));
}

TEST_F(FrameTest, TotalsStartedBeforeTheListIsFilledNeverShowAnotherFoldersSums)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const NotesQuery mine = frame->GetActiveListView()->GetQuery();
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    const NotesQuery other = frame->GetActiveListView()->GetQuery();
    ASSERT_NE(mine, other);

    struct Case
    {
        const char* what;
        const NotesQuery* prepared;
        qint32 listed;
        const char* items;
    };
    // The sums started early are taken only for the rows listed.
    const Case cases[] = {
        {"prepared for another folder", &mine, kOther, "7 Items"},
        {"prepared for the folder listed", &other, kOther, "7 Items"},
        {"prepared, then the folder listed", &mine, kMine, "6 Items"},
        {"prepared for the folder listed before", &other, kMine, "6 Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Totals started for one query are applied only when that query is still the one listed;
        // otherwise a fresh sum gives the listed folder's count.
        frame->PrepareNoteTotals(*c.prepared);
        ASSERT_NO_FATAL_FAILURE(ListCollection(c.listed));
        SumPanes(*frame);
        EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QString::fromLatin1(c.items));
        for (int id : {cmd::ID_INDICATOR_ITEMS, cmd::ID_INDICATOR_COST, cmd::ID_INDICATOR_VALUE})
            EXPECT_TRUE(frame->GetPane(id)->isEnabled()) << id;
    }
}

} // namespace
} // namespace frametest
