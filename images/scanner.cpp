#include "images/scanner.h"

#include "platform/ui/prompt.h"

bool CScannerConnection::TwainAcquire(QWidget* window)
{
    Acquire(window);
    return true;
}

void CScannerConnection::Shutdown()
{
    CloseSourceManager(nullptr);
    UnloadSourceManager();
}

void CScannerConnection::OnImage(QByteArray packedDib)
{
    // A picture nobody waits for is dropped.
    if (m_pReceiver)
        m_pReceiver->SetScannedImage(packedDib);
    DisableSource();
}

void CScannerConnection::OnError(int nError)
{
    Q_UNUSED(nError);
    AfxMessageBox(QStringLiteral("A TWAIN error occurred."), MB_OK | MB_ICONINFORMATION);
}
