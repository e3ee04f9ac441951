// A list whose money sum leaves the range of an amount: Show Totals (Ctrl+T)
// says so once and shows the count and every sum that fits, the sum that
// overflows blank; the status bar shows that sum as "---" and the rest.
#include "app/totalsworker.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "data/records/collectionitemsset.h"
#include "notes/totalsdlg.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace frametest {
namespace {

// The texts of the dialog by their control ids, "|"-joined.
QString Texts(const CTotalsDlg& dialog, std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << dialog.GetText(id);
    return texts.join(QLatin1Char('|'));
}

// The list's row of a note.
int RowOf(CMDListView& list, qint32 noteId)
{
    auto* notes = dynamic_cast<CCollectionItemsSet*>(list.GetRecordSet());
    if (!notes)
        return -1;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        notes->SetAbsolutePosition(row);
        if (notes->m_ID == noteId)
            return row;
    }
    return -1;
}

class TotalsOverflow : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        UseDefaultColumns();
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // In the empty box: a note worth the most a value holds, three of
        // them (their worth leaves the range), and a note of two worth 1.00.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Amount Paid], [Current Value], [Sold For]) "
                                "VALUES (6, 1, 11, 3, 3, 10.5, 922337203685477, 7)")));
        ASSERT_NO_FATAL_FAILURE(Exec(
            QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                           "[Quantity], [Amount Paid], [Current Value]) VALUES (7, 2, 12, 3, 2, 4.25, 1)")));
        // Beside the other collection's note: an amount paid that no double
        // holds to its ten-thousandth.
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Amount Paid]) VALUES (8, 2, 12, 2, 1, 900719925474099.3)")));
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        QLocale::setDefault(m_previous);
    }

    QLocale m_previous;
};

TEST_F(TotalsOverflow, ShowTotalsKeepsTheCountAndTheSumsThatFit)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    const int big = RowOf(*list, 6);
    const int small = RowOf(*list, 7);
    ASSERT_GE(big, 0);
    ASSERT_GE(small, 0);
    const struct
    {
        const char* label;
        QList<int> rows;
        bool message;
        const char* selected; // count, cost, value, sales
    } kCases[] = {
        {"both notes", {big, small}, true, "5|$14.75||$7.00"},
        // The list's value still overflows: the message; the selection's fits.
        {"the small note", {small}, true, "2|$4.25|$2.00|$0.00"},
        {"the large note", {big}, true, "3|$10.50||$7.00"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        if (c.message)
            prompts.AnswerMessage(IDOK, QStringLiteral("Numeric field overflow."));
        list->DeselectAll();
        for (int row : c.rows)
            list->SelectRow(row);
        ASSERT_EQ(list->GetSelectedCount(), c.rows.size());
        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->IsCommandEnabled(cmd::ID_SHOW_TOTALS));
        QString selected;
        QString all;
        int dialogs = 0;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* totals = dynamic_cast<CTotalsDlg*>(QApplication::activeModalWidget())) {
                ++dialogs;
                selected = Texts(*totals, {158, 160, 159, 161});
                all = Texts(*totals, {162, 164, 163, 165});
                totals->close();
            }
        });
        look.start();
        EXPECT_TRUE(frame->OnCommand(cmd::ID_SHOW_TOTALS));
        look.stop();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(selected, QLatin1String(c.selected));
        EXPECT_EQ(all, QStringLiteral("5|$14.75||$7.00"));
        EXPECT_TRUE(prompts.Satisfied()) << "the message once";
    }
}

void SumPanes(CMainFrame& frame)
{
    frame.UpdateStatusPanes();
    QElapsedTimer waited;
    waited.start();
    while (frame.GetTotalsTicket() != 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(frame.GetTotalsTicket(), 0u) << "the totals never came";
}

// The status bar sums on its worker: the count and the cost stand, the
// value that overflows shows as no amount.
TEST_F(TotalsOverflow, TheStatusBarKeepsTheCountAndTheCost)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kEmpty));
    ASSERT_NO_FATAL_FAILURE(SumPanes(*frame));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("5 Items"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_COST), QStringLiteral("Total Cost: $14.75"));
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_VALUE), QStringLiteral("---"));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Totals().Value().GetStatus(), COleCurrency::invalid);
    EXPECT_EQ(list->Totals().Cost(), COleCurrency(14, 7500));
}

// The sums are read as the amounts they are, never through a double.
TEST_F(TotalsOverflow, TheStatusBarsSumsAreExact)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    ASSERT_NO_FATAL_FAILURE(SumPanes(*frame));
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frame->GetPaneText(cmd::ID_INDICATOR_ITEMS), QStringLiteral("8 Items"));
    // 100 + 900719925474099.3
    EXPECT_EQ(list->Totals().Cost().GetStatus(), COleCurrency::valid);
    EXPECT_EQ(list->Totals().Cost().m_cur, 9007199254741993000);
    EXPECT_EQ(list->Totals().Value(), COleCurrency(700, 0));
}

} // namespace
} // namespace frametest
