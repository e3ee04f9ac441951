/*
 * Each tick enables or disables the target to match whether the clipboard holds an image. A
 * destroyed target is left alone.
 */
#include "platform/ui/pastetimer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CPasteTimer::ClipboardHasPicture()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage();
}

void CPasteTimer::OnTimer()
{
    if (!m_pTarget)
        return;
    const bool enable = ClipboardHasPicture();
    if (m_pTarget->isEnabled() != enable)
        m_pTarget->setEnabled(enable);
}
