/*
 * Shows the output's progress one page at a time. The box is made lazily on the first PagesDone
 * call after quietMs have passed, and until then only repaints are let through. Its Cancel is
 * latched in m_cancelled, and Finish moves the bar to its end only when no cancel was read.
 */
#include "reports/engine/outputprogress.h"

#include "platform/ui/progressdlg.h"

#include <QCoreApplication>

namespace rpt {

// A page count of zero or below becomes 1, so the bar's range is never empty.
COutputProgress::COutputProgress(QWidget* parent, int pages, int quietMs, int startAt)
    : m_parent(parent), m_pages(qMax(1, pages)), m_quietMs(quietMs), m_startAt(startAt)
{
    m_clock.start();
}

COutputProgress::~COutputProgress()
{
    if (m_dlg)
        m_dlg->DestroyWindow();
}

namespace {

std::function<void(int)>& PageHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void COutputProgress::SetPageHookForTests(std::function<void(int page)> hook)
{
    PageHook() = std::move(hook);
}

bool COutputProgress::PagesDone(int page)
{
    if (PageHook())
        PageHook()(page);
    // With no parent window, or once cancelled, no box is touched and the latched answer stands.
    if (!m_parent || m_cancelled)
        return !m_cancelled;
    if (!m_dlg && m_clock.elapsed() >= m_quietMs) {
        // The window stays disabled while the box is up: nothing else starts
        // on it meanwhile.
        m_dlg = std::make_unique<CProgressDlg>();
        m_dlg->Create(m_parent);
        m_dlg->SetStatus(QStringLiteral("Printing report..."));
        m_dlg->SetRange(0, m_pages);
        m_dlg->ContinueFrom(m_startAt);
    }
    if (!m_dlg) {
        // Repaints only: input waits for the box.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    m_pages = qMax(m_pages, page);
    m_dlg->SetPos(page);
    m_cancelled = m_dlg->m_bCancelled;
    return !m_cancelled;
}

void COutputProgress::Finish()
{
    if (m_dlg && !m_cancelled)
        m_dlg->Finish();
}

} // namespace rpt
