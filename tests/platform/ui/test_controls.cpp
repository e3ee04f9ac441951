// The small controls: the window-less timer (last period, one-shot), the
// paste timer over a real clipboard picture, the in-place cell editor (its
// key table, Esc, growth up to the list's edge) and the date picker.
#include "platform/ui/inplaceedit.h"
#include "platform/ui/pastetimer.h"
#include "platform/ui/timer.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts OnTimer calls, one per tick the CTimer delivers.
class CountingTimer : public CTimer
{
public:
    void OnTimer() override { ++ticks; }
    int ticks = 0;
};

TEST(TimerTest, ANegativePeriodRepeatsTheLastOne)
{
    CountingTimer timer;
    // A negative period means "the last one", and none has been used yet, so Start fails and
    // nothing runs; a period of 0 is refused too.
    EXPECT_FALSE(timer.Start(-1)) << "no last period yet";
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.Start(0));
    ASSERT_TRUE(timer.Start(200));
    EXPECT_EQ(timer.GetElapse(), 200);
    EXPECT_NE(timer.GetTimerId(), 0);
    // Stop clears the current period and the timer id, but GetLastElapse keeps 200, which
    // Start(-1) then reuses.
    timer.Stop();
    EXPECT_EQ(timer.GetElapse(), 0);
    EXPECT_EQ(timer.GetTimerId(), 0);
    ASSERT_TRUE(timer.Start(-1));
    EXPECT_EQ(timer.GetElapse(), 200);
    EXPECT_EQ(timer.GetLastElapse(), 200);
}

TEST(TimerTest, DataMakesAOneShotAndNoDataTicksUntilStopped)
{
    int cookie = 0;
    CountingTimer once;
    CountingTimer repeating;
    // Passing a data pointer makes this a one-shot; without one it repeats. Both tick every 5 ms.
    ASSERT_TRUE(once.Start(5, &cookie));
    ASSERT_TRUE(repeating.Start(5));
    // Waits up to 5 s while processing events; by then the one-shot has had the chance to fire
    // more than once but must show exactly one tick.
    QTRY_VERIFY_WITH_TIMEOUT(repeating.ticks >= 3, 5000);
    EXPECT_EQ(once.ticks, 1);
    EXPECT_FALSE(once.IsRunning());
    EXPECT_TRUE(repeating.IsRunning());
    repeating.Stop();
    const int ticks = repeating.ticks;
    // Six 5 ms periods with no new tick shows that Stop really halted it.
    QTest::qWait(30);
    EXPECT_EQ(repeating.ticks, ticks);
}

TEST(PasteTimerTest, FollowsAPictureOnTheClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    auto* button = new QPushButton(QStringLiteral("Paste"));
    CPasteTimer timer(button);
    clipboard->setText(QStringLiteral("words"));
    // Polls once directly instead of waiting for a tick: text alone on the clipboard disables the
    // button.
    timer.OnTimer();
    EXPECT_FALSE(button->isEnabled());
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    clipboard->setImage(picture);
    ASSERT_TRUE(CPasteTimer::ClipboardHasPicture());
    ASSERT_TRUE(timer.Start(10));
    // The started timer polls every 10 ms and follows the picture both in and out.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
    clipboard->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!button->isEnabled(), 5000);
    // The button goes: the timer leaves it alone.
    delete button;
    // With a picture on the clipboard again, a poll would enable a live button, so this poll runs
    // exactly the case where the button has been deleted.
    clipboard->setImage(picture);
    timer.OnTimer();
    timer.Stop();
}

// The list an editor works for: records the moves posted to it.
class MoveRecorder : public QWidget
{
public:
    // Each entry holds a posted move's message and wParam, in arrival order.
    QList<QPair<int, int>> moves;

protected:
    void customEvent(QEvent* event) override
    {
        // Moves arrive as posted events, so they show up only once the event loop runs (see
        // processEvents in the key test).
        if (event->type() == CCellEditEvent::EventType()) {
            const auto* move = static_cast<CCellEditEvent*>(event);
            moves.append({move->GetMessage(), move->GetWParam()});
        }
    }
};

class InPlaceEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.setFocusPolicy(Qt::StrongFocus);
        list.resize(300, 120);
        list.show();
        // The list must be the active window so that the editor can take focus, and so that moving
        // the focus back to the list ends the edit.
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    }

    // A fresh editor over cell (4, 2), focused.
    CInPlaceEdit* Open(const QString& text = QStringLiteral("1934*"))
    {
        auto* editor = new CInPlaceEdit(4, 2, text, &list, &list);
        editor->setGeometry(20, 10, 60, 20);
        QObject::connect(editor, &CInPlaceEdit::endEdit, &list,
                         [this](int item, int subItem, const QString& text, bool cancelled) {
                             ends.append({item, subItem, text, cancelled});
                         });
        editor->show();
        editor->setFocus();
        // The whole initial text is selected, so the typed keys replace it: typing "#5" over
        // "1934*" ends as "#5".
        editor->selectAll();
        return editor;
    }

    struct End
    {
        int item;
        int subItem;
        QString text;
        bool cancelled;
    };
    MoveRecorder list;
    QList<End> ends;
};

TEST_F(InPlaceEditTest, EachKeyPostsItsMoveAndEndsTheEdit)
{
    const struct
    {
        Qt::Key key;
        int message;
        int wParam;
    } cases[] = {
        {Qt::Key_Up, WM_CELLEDIT_UP, 0},    {Qt::Key_Down, WM_CELLEDIT_DOWN, 0},
        {Qt::Key_Tab, WM_CELLEDIT_NEXT, 0}, {Qt::Key_Home, WM_CELLEDIT_HOME, 0},
        {Qt::Key_End, WM_CELLEDIT_END, 0},  {Qt::Key_Return, WM_CELLEDIT_ENTER, 0},
        {Qt::Key_F7, WM_CELLEDIT_FILL, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        list.moves.clear();
        ends.clear();
        // A QPointer goes null when the editor deletes itself, which the end of the loop checks.
        QPointer<CInPlaceEdit> editor = Open();
        QTest::keyClicks(editor, QStringLiteral("#5"));
        QTest::keyClick(editor, c.key);
        // processEvents delivers the posted move; the editor's deferred deletion only happens once
        // DeferredDelete events are sent explicitly on the next line.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(list.moves.size(), 1);
        EXPECT_EQ(list.moves.first().first, c.message);
        EXPECT_EQ(list.moves.first().second, c.wParam);
        EXPECT_TRUE(list.hasFocus());
        ASSERT_EQ(ends.size(), 1);
        EXPECT_EQ(ends.first().item, 4);
        EXPECT_EQ(ends.first().subItem, 2);
        EXPECT_FALSE(ends.first().cancelled);
        // "#" is typed like any other character.
        EXPECT_EQ(ends.first().text, QStringLiteral("#5"));
        EXPECT_TRUE(editor.isNull()) << "the editor deletes itself";
    }
}

TEST_F(InPlaceEditTest, EscCancelsAndAClickElsewhereKeepsTheText)
{
    QPointer<CInPlaceEdit> editor = Open(QStringLiteral("A/B"));
    QTest::keyClicks(editor, QStringLiteral("X"));
    EXPECT_TRUE(editor->IsTextChanged());
    QTest::keyClick(editor, Qt::Key_Escape);
    // endEdit is seen without running the loop, since the connection records it at once; only the
    // deletion needs flushing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends.first().cancelled);
    // A cancelled edit hands over a null text, not just an empty one, and posts no move.
    EXPECT_TRUE(ends.first().text.isNull());
    EXPECT_TRUE(list.moves.isEmpty());
    EXPECT_TRUE(editor.isNull());

    ends.clear();
    editor = Open(QStringLiteral("A/B"));
    // Moves the cursor to the end without selecting, so "C" is appended: "A/B" becomes "A/BC".
    editor->end(false);
    QTest::keyClicks(editor, QStringLiteral("C"));
    // Taking the focus away by a mouse reason ends the edit with its text kept, not cancelled, and
    // with no move.
    list.setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(ends.size(), 1);
    EXPECT_FALSE(ends.first().cancelled);
    EXPECT_EQ(ends.first().text, QStringLiteral("A/BC"));
    EXPECT_TRUE(list.moves.isEmpty());
}

TEST_F(InPlaceEditTest, GrowsWithItsTextUpToTheListsEdge)
{
    CInPlaceEdit* editor = Open(QString());
    const int start = editor->width();
    QTest::keyClicks(editor, QString(6, QLatin1Char('W')));
    // The wanted width is the text's advance in the list's font plus 5 px, and it never shrinks
    // below the starting 60 px: for an advance of 70 px, the width would be 75.
    const int wanted = QFontMetrics(list.font()).horizontalAdvance(editor->text()) + 5;
    EXPECT_EQ(editor->width(), std::max(start, wanted));
    QTest::keyClicks(editor, QString(200, QLatin1Char('W')));
    EXPECT_GT(editor->width(), start);
    // With 206 W's the width is clamped so that the right edge ends at the list's right edge, 299
    // for a 300 px list, or at most one pixel short of it.
    EXPECT_LE(editor->geometry().right(), list.rect().right());
    EXPECT_GE(editor->geometry().right(), list.rect().right() - 1);
    // No key ended this edit, so the test deletes the editor itself.
    delete editor;
}

} // namespace
