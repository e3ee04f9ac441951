// The progress window of work done a slice at a time: it comes up only once
// the work has taken the pacing's showAfterMs, so that a short run ends
// without a window flashing by; until then each step turns the window's
// events but the user's input, which waits as it does for any short step.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class CProgressDlg;

class SliceProgress
{
public:
    // The window takes the caption of captionId (0 the default one); setup
    // gives it its range (and a title) before it shows.
    SliceProgress(int captionId, int showAfterMs, std::function<void(CProgressDlg&)> setup);
    ~SliceProgress();
    SliceProgress(const SliceProgress&) = delete;
    SliceProgress& operator=(const SliceProgress&) = delete;

    // The status line, shown now or once the window comes up.
    void SetStatus(const QString& text);
    // Shows pos once the window is up; turns the events either way (the
    // user's input only once the window is up). False once the user
    // cancelled.
    bool Step(int pos);
    // Shows pos a last time when the window is up.
    void Finish(int pos);
    // Takes the window down (the destructor does too).
    void Close();
    // Null until the window came up.
    CProgressDlg* Window() const { return m_pDlg.get(); }

private:
    int m_nCaptionId;
    int m_nShowAfterMs;
    QString m_status;
    std::function<void(CProgressDlg&)> m_setup;
    QElapsedTimer m_clock;
    std::unique_ptr<CProgressDlg> m_pDlg;
};
