/*
 * Shows a progress dialog for sliced work only after m_nShowAfterMs has passed since construction.
 * Until then, Step turns events with input held; afterwards, Step moves the dialog and reports its
 * cancel flag.
 */
#include "data/work/sliceprogress.h"

#include "platform/core/beside.h"
#include "platform/ui/progressdlg.h"

#include <utility>

SliceProgress::SliceProgress(int captionId, int showAfterMs, std::function<void(CProgressDlg&)> setup)
    : m_nCaptionId(captionId), m_nShowAfterMs(showAfterMs), m_setup(std::move(setup))
{
    m_clock.start();
}

SliceProgress::~SliceProgress()
{
    Close();
}

void SliceProgress::Close()
{
    if (m_pDlg)
        m_pDlg->DestroyWindow();
    m_pDlg.reset();
}

void SliceProgress::SetStatus(const QString& text)
{
    // An unchanged text neither updates the dialog nor replaces the stored one.
    if (text == m_status)
        return;
    m_status = text;
    if (m_pDlg)
        m_pDlg->SetStatus(text);
}

bool SliceProgress::Step(int pos)
{
    // The first Step past the delay creates the dialog. Setup and status come before Create, so
    // the range is set when it shows.
    if (!m_pDlg && m_clock.elapsed() >= m_nShowAfterMs) {
        m_pDlg = std::make_unique<CProgressDlg>(m_nCaptionId);
        if (m_setup)
            m_setup(*m_pDlg);
        m_pDlg->SetStatus(m_status);
        m_pDlg->Create(nullptr);
    }
    if (!m_pDlg) {
        // The window keeps painting and its timers run during the quiet
        // while; the user's input waits for the progress window.
        beside::TurnEvents(beside::Input::Held);
        return true;
    }
    m_pDlg->SetPos(pos);
    // Answers false once the dialog's Cancel was pressed, on every later step too.
    return !m_pDlg->m_bCancelled;
}

void SliceProgress::Finish(int pos)
{
    if (m_pDlg)
        m_pDlg->SetPos(pos);
}
