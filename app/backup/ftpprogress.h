// The progress window of an Internet backup transfer: a CProgressDlg with
// the caption's string, shown (disabling the main window) for the lifetime
// of the object. Its Cancel button stops the transfer.
#pragma once

#include "platform/ftp/ckftp2progress.h"

#include <memory>

class CProgressDlg;

class MyFtpProgress : public CkFtp2Progress
{
public:
    explicit MyFtpProgress(int captionId);
    ~MyFtpProgress() override;

    void PercentDone(int pctDone, bool* abort) override;
    void AbortCheck(bool* abort) override;

    CProgressDlg* GetDialog() const { return m_pDlg.get(); }

private:
    std::unique_ptr<CProgressDlg> m_pDlg;
};
