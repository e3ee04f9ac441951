/*
 * Wraps a possibly null scanner connection: without one each call gives 0 or false, and Acquire
 * sets the receiver before acquiring so the pictures reach it.
 */
#include "catalog/scanneraccess.h"

#include "images/scanner.h"

namespace scanneraccess {

int GetTwainState(CScannerConnection* pScanner)
{
    return pScanner ? pScanner->GetTwainState() : 0;
}

bool SelectSource(CScannerConnection* pScanner)
{
    return pScanner && pScanner->TwainSelectSource();
}

bool Acquire(CScannerConnection* pScanner, IScannedImageReceiver* pReceiver, QWidget* pWindow)
{
    if (!pScanner)
        return false;
    pScanner->SetImageReceiver(pReceiver);
    return pScanner->TwainAcquire(pWindow);
}

void ForgetReceiver(CScannerConnection* pScanner, IScannedImageReceiver* pReceiver)
{
    // Clears the receiver only while it is still pReceiver, so a leaving page cannot detach a
    // receiver that another page set after it.
    if (pScanner && pScanner->GetImageReceiver() == pReceiver)
        pScanner->SetImageReceiver(nullptr);
}

} // namespace scanneraccess
