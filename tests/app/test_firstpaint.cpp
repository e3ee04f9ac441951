/*
 * Checks that a call given to CAfterFirstPaint::Schedule runs once, only after a shown widget has
 * been painted, and not at all if the widget is deleted first. A PaintCount event filter counts
 * the widget's paint events, and TurnUntil turns the event loop until a condition holds or about
 * ten seconds pass.
 */
#include "app/firstpaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the paints a widget was given.
class PaintCount : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the widget; the filter
        // only counts.
        return false;
    }
};

template <class Done> bool TurnUntil(Done&& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Checked again after the loop, so a timeout answers false.
    return done();
}

} // namespace

TEST(AfterFirstPaint, RunsOnceAfterThePaintOfAShownWidgetAndNotBefore)
{
    QWidget window;
    window.resize(200, 100);
    PaintCount count;
    window.installEventFilter(&count);
    int calls = 0;
    int paintsAtCall = -1;
    CAfterFirstPaint::Schedule(&window, [&] {
        ++calls;
        paintsAtCall = count.paints;
    });
    // Hidden: nothing is painted, nothing runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);

    window.show();
    ASSERT_TRUE(TurnUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    // The paint count taken inside the call shows a paint came before it.
    EXPECT_GE(paintsAtCall, 1);
    // Later paints run nothing more.
    window.repaint();
    window.update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(AfterFirstPaint, AWidgetThatGoesFirstTakesTheCallAlong)
{
    QWidget window;
    window.resize(200, 100);
    PaintCount count;
    window.installEventFilter(&count);
    int calls = 0;
    QPointer<QWidget> child = new QWidget(&window);
    CAfterFirstPaint::Schedule(child, [&] { ++calls; });
    delete child;
    window.show();
    ASSERT_TRUE(TurnUntil([&] { return count.paints > 0; }));
    // One more turn after the window's paint gives any leftover call its chance to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
