// The small wait window shown while the collection file is compacted or
// repaired: a caption, "Compacting the Marrowdale Database..." and a moving
// bar. It cannot be dismissed; the window it sits over takes no input
// meanwhile.
#pragma once

#include "platform/ui/windowowner.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class CCompactDlg : public QDialog
{
    Q_OBJECT
public:
    // captionId: the string shown as the window caption (str::kCompactDatabase or str::kRepairingDatabase).
    explicit CCompactDlg(int captionId);
    ~CCompactDlg() override;

    // Disables the owner (parent's window, else the program's shown main
    // window) when it is enabled, then shows the window and lets it paint.
    // False (owner enabled again) when the window could not be shown.
    bool Create(QWidget* parent = nullptr);
    // Enables the owner again when this window disabled it, then closes.
    void DestroyWindow();

    QWidget* GetOwner() const { return m_owner.Get(); }
    bool DisabledOwner() const { return m_owner.Disabled(); }
    QString GetText() const;

public slots:
    // Enter and Esc do nothing.
    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_pText = nullptr;
    QProgressBar* m_pAnimation = nullptr;
    CWindowOwner m_owner;
    bool m_bClosing = false;
};
