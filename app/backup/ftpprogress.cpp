/*
 * Drives a progress dialog from the FTP transfer's callbacks: PercentDone moves the bar,
 * AbortCheck lets the window handle its events, and both report the dialog's cancelled flag back
 * as abort.
 */
#include "app/backup/ftpprogress.h"

#include "platform/ui/progressdlg.h"

#include <QCoreApplication>

MyFtpProgress::MyFtpProgress(int captionId) : m_pDlg(std::make_unique<CProgressDlg>(captionId))
{
    m_pDlg->Create(nullptr);
    m_pDlg->SetRange(0, 100);
    m_pDlg->SetPos(0);
}

MyFtpProgress::~MyFtpProgress()
{
    m_pDlg->DestroyWindow();
}

void MyFtpProgress::PercentDone(int pctDone, bool* abort)
{
    // Moving the bar also handles the window's pending events.
    m_pDlg->SetPos(pctDone);
    *abort = m_pDlg->m_bCancelled;
}

void MyFtpProgress::AbortCheck(bool* abort)
{
    // Without this, the Cancel button could not be clicked between progress steps.
    QCoreApplication::processEvents();
    *abort = m_pDlg->m_bCancelled;
}
