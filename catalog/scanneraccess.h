// The scanner as the picture pages use it: each page is given the main
// window's scanner connection (or none) by its maker. A page that asks for a
// picture becomes the connection's receiver, so the picture comes back to it.
#pragma once

class CScannerConnection;
class IScannedImageReceiver;
class QWidget;

namespace scanneraccess {

// The scanner's state (1-7; 0 without a scanner): 3 and above, a source
// manager is open and a picture can be acquired.
int GetTwainState(CScannerConnection* pScanner);
// Lets the user choose the scanner source.
bool SelectSource(CScannerConnection* pScanner);
// Starts an acquisition whose pictures go to pReceiver.
bool Acquire(CScannerConnection* pScanner, IScannedImageReceiver* pReceiver, QWidget* pWindow);
// The receiver goes: pictures no longer reach it.
void ForgetReceiver(CScannerConnection* pScanner, IScannedImageReceiver* pReceiver);

} // namespace scanneraccess
