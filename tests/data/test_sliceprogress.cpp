// The progress of sliced work: before its window comes up, each step still
// turns the window's own events (its painting, its timers), so a quiet
// while is no stall; the window comes up only after the pacing's wait.
#include "data/work/sliceprogress.h"
#include "platform/ui/progressdlg.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(SliceProgressTest, AStepOfTheQuietWhileRunsTheWindowsEventsWithoutAWindow)
{
    SliceProgress progress(0, 60000, {});
    QObject receiver;
    int queued = 0;
    bool timed = false;
    QMetaObject::invokeMethod(
        &receiver, [&] { ++queued; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &receiver, [&] { timed = true; });
    // A zero timer is due at the next pass; one step is one pass.
    QThread::msleep(2);
    EXPECT_TRUE(progress.Step(1));
    EXPECT_EQ(queued, 1);
    EXPECT_TRUE(timed);
    EXPECT_EQ(progress.Window(), nullptr);
}

TEST(SliceProgressTest, TheWindowComesUpOnlyOnceTheWaitIsOver)
{
    SliceProgress progress(0, 30, [](CProgressDlg& dlg) { dlg.SetRange(0, 10); });
    EXPECT_TRUE(progress.Step(1));
    EXPECT_EQ(progress.Window(), nullptr);
    QThread::msleep(40);
    EXPECT_TRUE(progress.Step(2));
    ASSERT_NE(progress.Window(), nullptr);
    EXPECT_TRUE(progress.Window()->isVisible());
    progress.Close();
    EXPECT_EQ(progress.Window(), nullptr);
}

} // namespace
