#include "data/work/fileworker.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace fileworker {

namespace {

// The window's events between two looks at the worker: far below what a
// user sees as a stall, and a wait window's animation keeps its pace.
constexpr int kTurnMs = 10;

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

// Joins the worker however the caller's scope is left.
class Joined
{
public:
    explicit Joined(std::thread& thread) : m_thread(thread) {}
    ~Joined()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;

private:
    std::thread& m_thread;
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
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    const InputRefusal refusal;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });
    {
        const Joined joined(worker);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (finished.wait_for(lock, std::chrono::milliseconds(kTurnMs), [&] { return done; }))
                    break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, kTurnMs);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace fileworker
