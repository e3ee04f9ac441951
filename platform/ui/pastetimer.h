// CPasteTimer: keeps a Paste button enabled exactly while the clipboard holds
// a picture. The picture pages start it (every 500 ms) when they become
// active and stop it when they are left; a button whose window is gone is
// left alone.
#pragma once

#include "platform/ui/timer.h"

#include <QPointer>
#include <QWidget>

class CPasteTimer : public CTimer
{
public:
    explicit CPasteTimer(QWidget* pTarget) : m_pTarget(pTarget) {}

    void OnTimer() override;

    // Whether the clipboard offers a picture now.
    static bool ClipboardHasPicture();

private:
    QPointer<QWidget> m_pTarget;
};
