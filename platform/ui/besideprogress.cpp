#include "platform/ui/besideprogress.h"

#include "platform/ui/progressdlg.h"

CBesideProgress::CBesideProgress(QWidget* parent, const QString& title, const QString& status, int quietMs)
    : m_parent(parent), m_title(title), m_status(status), m_quietMs(quietMs)
{
    m_waited.start();
}

CBesideProgress::~CBesideProgress()
{
    if (m_dlg)
        m_dlg->DestroyWindow();
}

bool CBesideProgress::Turn(QEventLoop::ProcessEventsFlags extra)
{
    if (!m_dlg && m_waited.elapsed() >= m_quietMs) {
        m_dlg = std::make_unique<CProgressDlg>();
        if (!m_title.isEmpty())
            m_dlg->setWindowTitle(m_title);
        m_dlg->SetStatus(m_status);
        m_dlg->SetRange(0, 0);
        m_dlg->Create(m_parent);
    }
    if (m_dlg && m_total > 0) {
        // Per mille: the bar's range is an int, the work's count may not be.
        // Set once: a range set again starts a new stage of the bar.
        if (!m_counted) {
            m_dlg->SetRange(0, 1000);
            m_counted = true;
        }
        m_dlg->SetPos(static_cast<int>(qBound<qint64>(0, m_done, m_total) * 1000 / m_total));
    }
    beside::TurnEvents(m_dlg ? beside::Input::Let : beside::Input::Held, extra);
    return !Cancelled();
}

void CBesideProgress::SetStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (m_dlg)
        m_dlg->SetStatus(status);
}

bool CBesideProgress::Cancelled() const
{
    return m_dlg && m_dlg->m_bCancelled;
}
