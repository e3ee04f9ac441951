#include "data/work/fileworker.h"

#include "platform/core/beside.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <exception>

namespace fileworker {

namespace {

// Refuses the user's input to every object of the window's thread, and the
// window system's requests to close the main window or quit, while it is
// installed.
class InputRefusal : public QObject
{
public:
    InputRefusal() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A modal window that opened meanwhile (a message a timer brought
        // up) takes its input: it is answered, not left waiting for the work.
        if (InModalWindow(receiver))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The main window's: closing it ends the run. Other windows close
            // as they would (the program's own closing of a window reaches it
            // through the window system too).
            if (!event->spontaneous() || !IsMainWindow(receiver))
                return false;
            event->ignore();
            return true;
        case QEvent::Quit:
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    static bool IsMainWindow(QObject* receiver)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(w) && (w == receiver || w->windowHandle() == receiver))
                return true;
        }
        return false;
    }

    static bool InModalWindow(QObject* receiver)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        if (receiver->isWidgetType())
            return static_cast<QWidget*>(receiver)->window() == modal;
        const auto* window = qobject_cast<QWindow*>(receiver);
        return window && window == modal->windowHandle();
    }
};

} // namespace

void Run(const std::function<void()>& work, Wait wait)
{
    // Events are turned only on the thread that owns the windows.
    if (wait == Wait::InPlace || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        work();
        return;
    }
    const InputRefusal refusal;
    // The refusal holds the input back: the turn lets every event through.
    const beside::Outcome run = beside::Run(work, [] {
        beside::TurnEvents(beside::Input::Let);
        return true;
    });
    if (run.failure)
        std::rethrow_exception(run.failure);
}

} // namespace fileworker
