// The sums a printed list's totals show, driven without a list view: taken
// once a job, again after a Cancel or a new job, beside the window where the
// list's statement stands for its rows and on the window where it cannot.
#include "collection/lists/printedtotals.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <optional>

using namespace listtest;

namespace {

NoteTotals OfQuantity(qint64 quantity)
{
    NoteTotals totals;
    totals.quantity = quantity;
    return totals;
}

} // namespace

TEST_F(ListFixture, PrintedTotalsAreTakenOnceAJobAndAgainAfterACancelOrANewJob)
{
    // No statement of the rows: every sum is taken on the window.
    std::optional<NoteTotals> answer;
    QList<bool> asked;
    CPrintedTotals totals(theSession().Context(), nullptr,
                          {[] { return NoteSelection(); },
                           [&](bool selectedOnly) {
                               asked << selectedOnly;
                               return answer;
                           }});
    const struct
    {
        const char* step;
        bool newJob;
        bool selectedOnly;
        std::optional<qint64> answered;
        bool taken;
        QList<bool> asked;
        qint64 quantity;
    } steps[] = {
        {"first page", true, false, 3, true, {false}, 3},
        {"its page again", false, false, 9, true, {false}, 3},
        {"a new job, cancelled", true, true, std::nullopt, false, {false, true}, -1},
        {"the page again", false, true, 5, true, {false, true, true}, 5},
        {"and again", false, true, 7, true, {false, true, true}, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.newJob)
            totals.NewJob();
        answer = s.answered ? std::optional<NoteTotals>(OfQuantity(*s.answered)) : std::nullopt;
        NoteTotals taken = OfQuantity(-1);
        EXPECT_EQ(totals.Take(s.selectedOnly, taken), s.taken);
        EXPECT_EQ(asked, s.asked);
        EXPECT_EQ(taken.quantity, s.quantity);
    }
}

TEST_F(ListFixture, PrintedTotalsOfAListsStatementAreSummedBesideTheWindow)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(view->GetItemCount(), kBulkCount);
    qint64 quantity = 0;
    for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id)
        quantity += BulkQuantity(id);
    view->SelectRow(0);
    view->SelectRow(1);

    int onWindow = 0;
    CPrintedTotals totals(theSession().Context(), view.get(),
                          {[&] { return NoteSelection::FromList(*view); },
                           [&](bool) {
                               ++onWindow;
                               return std::optional<NoteTotals>(OfQuantity(-2));
                           }});
    // Every row: the statement's sums beside the window.
    NoteTotals all;
    totals.NewJob();
    ASSERT_TRUE(totals.Take(false, all));
    EXPECT_EQ(onWindow, 0);
    EXPECT_EQ(all.rows, kBulkCount);
    EXPECT_EQ(all.quantity, quantity);
    // Two selected rows are few enough to be read here.
    NoteTotals selected;
    totals.NewJob();
    ASSERT_TRUE(totals.Take(true, selected));
    EXPECT_EQ(onWindow, 1);
    EXPECT_EQ(selected.quantity, -2);
}
