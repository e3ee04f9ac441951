#include "catalog/scanneraccess.h"

#include "images/scanner.h"

namespace scanneraccess {

namespace {

CScannerConnection*& Scanner()
{
    static CScannerConnection* scanner = nullptr;
    return scanner;
}

} // namespace

void SetScanner(CScannerConnection* pScanner)
{
    Scanner() = pScanner;
}

CScannerConnection* GetScanner()
{
    return Scanner();
}

int GetTwainState()
{
    return Scanner() ? Scanner()->GetTwainState() : 0;
}

bool SelectSource()
{
    return Scanner() && Scanner()->TwainSelectSource();
}

bool Acquire(IScannedImageReceiver* pReceiver, QWidget* pWindow)
{
    if (!Scanner())
        return false;
    Scanner()->SetImageReceiver(pReceiver);
    return Scanner()->TwainAcquire(pWindow);
}

void ForgetReceiver(IScannedImageReceiver* pReceiver)
{
    if (Scanner() && Scanner()->GetImageReceiver() == pReceiver)
        Scanner()->SetImageReceiver(nullptr);
}

} // namespace scanneraccess
