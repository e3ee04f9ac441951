/*
 * Ties the TWAIN base class to the program: an acquisition starts through the base class, shutdown
 * closes and then unloads the source manager, each received picture goes to the current receiver
 * before the source is disabled, and each failed step shows a fixed message chosen by its number.
 */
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
    // The source is disabled whether or not a receiver took the picture.
    DisableSource();
}

QString CScannerConnection::ErrorText(int nError)
{
    // Each step of starting a scan that can fail, in the order they run.
    switch (nError) {
    case 0:
        return QStringLiteral("The scanner could not be used: the SANE scanner library could not be "
                              "loaded or started. Check that SANE is installed.");
    case 1:
        return QStringLiteral("The scanner could not be opened. Check that it is connected and "
                              "switched on, or choose another one with Select Source.");
    case 2:
        return QStringLiteral("The scanner could not start scanning.");
    case 3:
        return QStringLiteral("The scanner's settings could not be changed: the scanner is not open.");
    default:
        // Any other number, 4 for instance, gets this general message.
        return QStringLiteral("The scanner could not deliver a picture.");
    }
}

void CScannerConnection::OnError(int nError)
{
    AfxMessageBox(ErrorText(nError), MB_OK | MB_ICONINFORMATION);
}
