// The wait for a list's sums and the clicks the window system delivers:
// queued with the windows' other input, taken when the wait turns events
// with user input. Before the progress window shows, a click does not reach
// the main window; once it is up, a click on its Cancel ends the wait before
// the sums are in.
#include "collection/lists/notetotalsrun.h"
#include "data/file/databasepassword.h"
#include "platform/ui/progressdlg.h"
#include "tests/collection/lists/test_heldtotalsworker.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace listtest;

namespace {

// A press and a release on the middle of widget, put in the window system's
// queue as a pointer's click comes in: the event loop takes them when it
// takes user input.
void QueueClick(QWidget* widget)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

CProgressDlg* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CProgressDlg*>(w); dlg && dlg->isVisible())
            return dlg;
    }
    return nullptr;
}

class TotalsClicks : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        if (HasFatalFailure())
            return;
        BuildHeader();
        ShowCollection(kBulkCollection);
        m_main.resize(300, 200);
        m_button = new QPushButton(QStringLiteral("Something"), &m_main);
        m_button->setGeometry(20, 20, 120, 40);
        m_main.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // A click still queued goes before the window does.
        QApplication::processEvents();
        ListFixture::TearDown();
    }

    totalsrun::Outcome Sum(NoteTotals& all)
    {
        return totalsrun::SumBeside(Db()->GetName(), QStringLiteral(";PWD=") + GetStoredDatabasePassword(),
                                    view->GetQuery(), &m_main, all);
    }

    QWidget m_main;
    QPushButton* m_button = nullptr;
};

TEST_F(TotalsClicks, BeforeTheProgressWindowShowsAClickDoesNotReachTheMainWindow)
{
    testsupport::HeldTotalsWorker held;
    bool waiting = true;
    int clicksWhileWaiting = 0;
    QObject::connect(m_button, &QPushButton::clicked, [&] { clicksWhileWaiting += waiting ? 1 : 0; });
    // At the wait's first turn the click is queued, the turn after it the
    // worker goes on.
    int turns = 0;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!held.Held())
            return;
        ++turns;
        if (turns == 1)
            QueueClick(m_button);
        if (turns == 2)
            held.Release();
    });
    look.start();
    NoteTotals all;
    const totalsrun::Outcome outcome = Sum(all);
    waiting = false;
    look.stop();
    EXPECT_EQ(outcome, totalsrun::Outcome::Summed);
    EXPECT_EQ(all.rows, kBulkCount);
    EXPECT_GE(turns, 2);
    EXPECT_EQ(clicksWhileWaiting, 0);
}

TEST_F(TotalsClicks, AClickOnCancelOfTheProgressWindowEndsTheWaitBeforeTheSums)
{
    testsupport::HeldTotalsWorker held;
    bool queued = false;
    bool clicked = false;
    int turnsAfterQueued = 0;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        CProgressDlg* progress = ShownProgress();
        if (!queued && progress && held.Held()) {
            QObject::connect(progress->GetCancelButton(), &QPushButton::clicked, [&] { clicked = true; });
            QueueClick(progress->GetCancelButton());
            queued = true;
            return;
        }
        // The worker goes on once Cancel was clicked; a click that never
        // comes leaves it to bring the sums after many turns.
        if (queued && (clicked || ++turnsAfterQueued == 50))
            held.Release();
    });
    look.start();
    NoteTotals all;
    const totalsrun::Outcome outcome = Sum(all);
    look.stop();
    EXPECT_TRUE(queued);
    EXPECT_TRUE(clicked) << "the click on Cancel was not delivered while the wait turned";
    EXPECT_EQ(outcome, totalsrun::Outcome::Cancelled);
    EXPECT_EQ(ShownProgress(), nullptr);
}

} // namespace
