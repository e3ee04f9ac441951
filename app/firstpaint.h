// What the first picture of a window does not need waits for it: a call
// runs once, from the event loop, right after a widget was first painted on
// a window the screen shows.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

class CAfterFirstPaint : public QObject
{
    Q_OBJECT
public:
    // Runs call once after widget's first paint on an exposed window; never
    // when the widget goes first. A widget already painted still waits for
    // its next paint.
    static void Schedule(QWidget* widget, std::function<void()> call);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAfterFirstPaint(QWidget* widget, std::function<void()> call);

    QWidget* m_pWidget;
    std::function<void()> m_call;
    bool m_bPainted = false;
};
