// The turn of a wait beside the window that shows a progress window only
// once the wait took a quiet while: until then the user's input is held
// back (nothing else starts on the window meanwhile), then it reaches the
// window only through the progress window, which disables its owner.
#pragma once

#include "platform/core/beside.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class CProgressDlg;
class QWidget;

class CBesideProgress
{
public:
    // title may be empty (the progress window's own caption stays).
    CBesideProgress(QWidget* parent, const QString& title, const QString& status, int quietMs);
    ~CBesideProgress();
    CBesideProgress(const CBesideProgress&) = delete;
    CBesideProgress& operator=(const CBesideProgress&) = delete;

    // One turn: the progress window once the quiet while passed, then the
    // events (extra flags add to them). Answers false once the user cancelled.
    bool Turn(QEventLoop::ProcessEventsFlags extra = QEventLoop::AllEvents);
    bool Cancelled() const;
    // How far the work is: the bar shows it from the next turn on (total 0:
    // a bar that runs without an end).
    void SetDone(qint64 done, qint64 total)
    {
        m_done = done;
        m_total = total;
    }
    bool Shown() const { return m_dlg != nullptr; }
    // The status line from the next turn on (work of several stages).
    void SetStatus(const QString& status);

private:
    QWidget* m_parent;
    QString m_title;
    QString m_status;
    int m_quietMs;
    QElapsedTimer m_waited;
    std::unique_ptr<CProgressDlg> m_dlg;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_counted = false;
};
