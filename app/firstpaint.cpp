/*
 * Runs a call once, from the event loop, after a widget's first paint on an exposed window.
 * Schedule creates a filter object that is a child of the widget. The first qualifying paint
 * removes the filter and queues the call. If the widget is destroyed first, its child goes with it
 * and the call never runs.
 */
#include "app/firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void CAfterFirstPaint::Schedule(QWidget* widget, std::function<void()> call)
{
    if (widget && call)
        new CAfterFirstPaint(widget, std::move(call));
}

CAfterFirstPaint::CAfterFirstPaint(QWidget* widget, std::function<void()> call)
    : QObject(widget), m_pWidget(widget), m_call(std::move(call))
{
    widget->installEventFilter(this);
}

bool CAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // m_bPainted ignores paints that reach the filter before its removal takes effect.
    if (watched != m_pWidget || event->type() != QEvent::Paint || m_bPainted)
        return false;
    const QWindow* window = m_pWidget->window()->windowHandle();
    if (!window || !window->isExposed())
        return false;
    m_bPainted = true;
    m_pWidget->removeEventFilter(this);
    // The paint is handled before the call runs: it is queued behind it.
    QTimer::singleShot(0, this, [this] {
        // The call is moved into a local so it can still run after deleteLater has been requested.
        const std::function<void()> call = std::move(m_call);
        deleteLater();
        call();
    });
    return false;
}
