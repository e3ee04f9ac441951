// The progress of a job's output: the program's progress window over the
// report's window, moved a page at a time (pages done over pages known; a
// page past the count makes the count grow), with the window's events let
// through between pages and Cancel read there. Without a window the output
// runs as a plain loop (the designer's quiet runs, the tests).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class CProgressDlg;
class QWidget;

namespace rpt {

class COutputProgress
{
public:
    // The window shows over parent once the output has run quietMs; its bar
    // starts at startAt (0..ForwardProgress::kScale, where the job's bar
    // stood before the output began).
    COutputProgress(QWidget* parent, int pages, int quietMs, int startAt = 0);
    ~COutputProgress();
    COutputProgress(const COutputProgress&) = delete;
    COutputProgress& operator=(const COutputProgress&) = delete;

    // The output is done up to page; false once the user has cancelled.
    bool PagesDone(int page);
    // Every page is out: the bar, when shown, stands at its end.
    void Finish();
    bool Cancelled() const { return m_cancelled; }

    // Called at every PagesDone with its page.
    static void SetPageHookForTests(std::function<void(int page)> hook);

private:
    QPointer<QWidget> m_parent;
    int m_pages;
    int m_quietMs;
    int m_startAt;
    QElapsedTimer m_clock;
    std::unique_ptr<CProgressDlg> m_dlg;
    bool m_cancelled = false;
};

} // namespace rpt
