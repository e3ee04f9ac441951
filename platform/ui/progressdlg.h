// The one progress window of the program's long operations. The work runs on
// the calling thread; SetPos and StepIt dispatch pending events so the window
// (and the main window) stay responsive, and Cancel only raises a flag the
// caller polls between work items. The bar follows ForwardProgress: it never
// goes back, a position past the range makes the range grow, and a range set
// again starts a stage that fills what is left of the bar.
#pragma once

#include "platform/ui/forwardprogress.h"
#include "platform/ui/windowowner.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

class CProgressDlg : public QDialog
{
    Q_OBJECT
public:
    // String id of the caption used when the caller gives 0.
    static constexpr int kDefaultCaptionId = 107;

    explicit CProgressDlg(int captionId = 0);
    ~CProgressDlg() override;

    // Disables the safe owner (the parent's top-level window, or without a
    // parent the active modal window, else the main window) when it is
    // enabled, and shows the dialog modeless.
    bool Create(QWidget* parent = nullptr);
    // Enables the owner again when this dialog disabled it, then closes.
    void DestroyWindow();

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const
    {
        lower = m_nLower;
        upper = m_nUpper;
    }
    void SetStep(int step);
    // Shows the bar at least at position (0..ForwardProgress::kScale): the
    // stage before ran in another window.
    void ContinueFrom(int position);
    // The work is complete: the bar at its end (no events dispatched, so a
    // Cancel pressed now comes too late to be read).
    void Finish();
    // Both answer the previous position.
    int SetPos(int pos);
    int StepIt();
    void SetStatus(const QString& text);

    QString GetStatus() const;
    QString GetPercentText() const;
    int GetPos() const;
    int GetCaptionId() const { return m_nCaptionId; }
    QWidget* GetOwner() const { return m_owner.Get(); }
    bool DisabledOwner() const { return m_owner.Disabled(); }
    QPushButton* GetCancelButton() const { return m_pCancel; }

    // The bar's position, 0..ForwardProgress::kScale.
    int GetShown() const { return m_forward.Shown(); }

    // The percent text for pos in lower..upper: "42%"; nothing for an empty
    // range. A result over 100 wraps modulo 100; exactly 100 stays 100.
    static std::optional<QString> FormatPercent(int pos, int lower, int upper);

    // Set when the user presses Cancel (or Esc, or the close box).
    bool m_bCancelled = false;

public slots:
    // Enter does nothing: a stray Enter cannot end the operation.
    void accept() override {}
    // Cancel only raises the flag; the caller closes the dialog.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PumpMessages();
    void Show(int pos);

    int m_nCaptionId = kDefaultCaptionId;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 1;
    int m_nPos = 0;
    ForwardProgress m_forward;
    CWindowOwner m_owner;
    QLabel* m_pStatus = nullptr;
    QLabel* m_pPercent = nullptr;
    QProgressBar* m_pBar = nullptr;
    QPushButton* m_pCancel = nullptr;
};
