// The progress dialog: its percent text, the cancel flag raised from the
// events it pumps, and the owner it disables and enables again.
#include "platform/ui/progressdlg.h"
#include "res/strings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct PercentCase
{
    int pos;
    int lower;
    int upper;
    std::optional<QString> text;
};

class PercentTable : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(PercentTable, FormatsTheShareOfTheRange)
{
    const PercentCase& c = GetParam();
    EXPECT_EQ(CProgressDlg::FormatPercent(c.pos, c.lower, c.upper), c.text)
        << "pos " << c.pos << " in " << c.lower << ".." << c.upper;
}

INSTANTIATE_TEST_SUITE_P(
    Progress, PercentTable,
    ::testing::Values(
        PercentCase{0, 0, 100, QStringLiteral("0%")}, PercentCase{42, 0, 100, QStringLiteral("42%")},
        PercentCase{99, 0, 100, QStringLiteral("99%")}, PercentCase{100, 0, 100, QStringLiteral("100%")},
        // Beyond the upper bound the figure wraps; exactly 200 wraps to 0.
        PercentCase{120, 0, 100, QStringLiteral("20%")}, PercentCase{200, 0, 100, QStringLiteral("0%")},
        // Integer arithmetic truncating toward zero.
        PercentCase{2, 0, 3, QStringLiteral("66%")}, PercentCase{7, 0, 3, QStringLiteral("33%")},
        PercentCase{3, 1, 4, QStringLiteral("66%")}, PercentCase{-5, -10, 10, QStringLiteral("25%")},
        PercentCase{10, 10, 20, QStringLiteral("0%")},
        // An empty range shows nothing.
        PercentCase{5, 0, 0, std::nullopt}, PercentCase{7, 7, 7, std::nullopt}));

// Every value the bar shows, in tenths of a percent, while a run of calls
// moves it: it never goes back and a range set again fills what is left.
TEST(ProgressDlg, TheBarOnlyGoesForward)
{
    enum Call { Range, Pos, Step, Done };
    struct Move
    {
        Call call;
        int a;
        int b;
    };
    const struct
    {
        const char* label;
        QList<Move> moves;
        QList<int> shown;
        const char* percent;
    } kCases[] = {
        {"positions forward",
         {{Range, 0, 4}, {Pos, 1, 0}, {Pos, 2, 0}, {Pos, 4, 0}},
         {250, 500, 1000},
         "100%"},
        {"a position back is not shown",
         {{Range, 0, 10}, {Pos, 6, 0}, {Pos, 3, 0}, {Pos, 7, 0}},
         {600, 700},
         "70%"},
        // Past the range the count of work grows: the bar stays full
        // instead of starting over.
        {"steps past the range",
         {{Range, 0, 2}, {Step, 0, 0}, {Step, 0, 0}, {Step, 0, 0}},
         {500, 1000},
         "100%"},
        // A second pass over a new range starts from where the bar stands.
        {"a second stage fills the rest",
         {{Range, 0, 4}, {Pos, 2, 0}, {Range, 0, 10}, {Pos, 0, 0}, {Pos, 5, 0}, {Pos, 10, 0}},
         {500, 750, 1000},
         "100%"},
        {"finished early", {{Range, 0, 8}, {Pos, 2, 0}, {Done, 0, 0}}, {250, 1000}, "100%"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        CProgressDlg dlg(171);
        QProgressBar* bar = dlg.findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        QList<int> shown;
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
            if (value > 0)
                shown.append(value);
        });
        for (const Move& m : c.moves) {
            switch (m.call) {
            case Range:
                dlg.SetRange(m.a, m.b);
                break;
            case Pos:
                dlg.SetPos(m.a);
                break;
            case Step:
                dlg.StepIt();
                break;
            case Done:
                dlg.Finish();
                break;
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dlg.GetPercentText(), QLatin1String(c.percent));
    }
}

TEST(ProgressDlg, CaptionIdZeroTakesTheDefaultString)
{
    CProgressDlg zero(0);
    EXPECT_EQ(zero.GetCaptionId(), 107);
    EXPECT_EQ(zero.windowTitle(), LoadString(107));

    CProgressDlg upload(14);
    EXPECT_EQ(upload.GetCaptionId(), 14);
    EXPECT_EQ(upload.windowTitle(), QStringLiteral("Uploading Backup File..."));
}

TEST(ProgressDlg, PositionsUpdateThePercentLabel)
{
    CProgressDlg dlg(171);
    EXPECT_EQ(dlg.GetPercentText(), QStringLiteral(" 0 %"));
    dlg.SetRange(0, 8);
    EXPECT_EQ(dlg.SetPos(2), 0);
    EXPECT_EQ(dlg.GetPercentText(), QStringLiteral("25%"));
    EXPECT_EQ(dlg.GetPos(), 2);

    dlg.SetStep(3);
    EXPECT_EQ(dlg.StepIt(), 2);
    EXPECT_EQ(dlg.GetPos(), 5);
    EXPECT_EQ(dlg.GetPercentText(), QStringLiteral("62%"));
    EXPECT_EQ(dlg.StepIt(), 5);
    EXPECT_EQ(dlg.GetPercentText(), QStringLiteral("100%"));

    dlg.SetStatus(QStringLiteral("Importing Table 'Dealers'"));
    EXPECT_EQ(dlg.GetStatus(), QStringLiteral("Importing Table 'Dealers'"));
}

TEST(ProgressDlg, EmptyRangeLeavesThePercentTextAsItWas)
{
    CProgressDlg dlg(187);
    dlg.SetRange(0, 10);
    dlg.SetPos(4);
    ASSERT_EQ(dlg.GetPercentText(), QStringLiteral("40%"));
    dlg.SetRange(0, 0);
    dlg.SetPos(1);
    dlg.StepIt();
    EXPECT_EQ(dlg.GetPercentText(), QStringLiteral("40%"));
}

TEST(ProgressDlg, CancelPressedBetweenStepsIsSeenAtTheNextStep)
{
    QMainWindow owner;
    owner.show();
    CProgressDlg dlg(888);
    ASSERT_TRUE(dlg.Create(&owner));
    dlg.SetRange(0, 10);
    dlg.StepIt();
    EXPECT_FALSE(dlg.m_bCancelled);

    // The click waits in the queue until the work pumps events again.
    QMetaObject::invokeMethod(dlg.GetCancelButton(), "click", Qt::QueuedConnection);
    EXPECT_FALSE(dlg.m_bCancelled);
    dlg.StepIt();
    EXPECT_TRUE(dlg.m_bCancelled);
    // Cancel only raises the flag: the caller closes the dialog.
    EXPECT_TRUE(dlg.isVisible());
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ProgressDlg, EscapeAndCloseBoxCancelButEnterDoesNothing)
{
    CProgressDlg dlg(878);
    ASSERT_TRUE(dlg.Create(nullptr));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_FALSE(dlg.m_bCancelled);
    EXPECT_TRUE(dlg.isVisible());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &escape);
    EXPECT_TRUE(dlg.m_bCancelled);
    EXPECT_TRUE(dlg.isVisible());

    CProgressDlg closed(881);
    ASSERT_TRUE(closed.Create(nullptr));
    EXPECT_FALSE(closed.close());
    EXPECT_TRUE(closed.m_bCancelled);
    EXPECT_TRUE(closed.isVisible());
}

TEST(ProgressDlg, OwnerIsDisabledWhileShownAndEnabledAfterwards)
{
    QMainWindow owner;
    owner.show();
    QWidget child(&owner);
    {
        CProgressDlg dlg(171);
        // A child's top-level window is the owner.
        ASSERT_TRUE(dlg.Create(&child));
        EXPECT_EQ(dlg.GetOwner(), &owner);
        EXPECT_TRUE(dlg.DisabledOwner());
        EXPECT_FALSE(owner.isEnabled());
        // The dialog itself stays usable while its owner is disabled.
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.GetCancelButton()->isEnabled());
        dlg.DestroyWindow();
        EXPECT_TRUE(owner.isEnabled());
    }
    {
        // Destroying the object without DestroyWindow enables the owner too.
        auto* dlg = new CProgressDlg(171);
        ASSERT_TRUE(dlg->Create(&owner));
        EXPECT_FALSE(owner.isEnabled());
        delete dlg;
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST(ProgressDlg, AnOwnerThatWasDisabledStaysDisabled)
{
    QMainWindow owner;
    owner.show();
    owner.setEnabled(false);
    CProgressDlg dlg(171);
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.DisabledOwner());
    dlg.DestroyWindow();
    EXPECT_FALSE(owner.isEnabled());
}

} // namespace
