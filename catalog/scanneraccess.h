// The main window's scanner as the catalogue's picture pages reach it: the
// shell installs its scanner connection at start-up. A page that asks for a
// picture becomes the connection's receiver, so the picture comes back to it.
#pragma once

class CScannerConnection;
class IScannedImageReceiver;
class QWidget;

namespace scanneraccess {

// Installed by the main window (null when it goes).
void SetScanner(CScannerConnection* pScanner);
CScannerConnection* GetScanner();

// The scanner's state (1-7; 0 without a scanner): 3 and above, a source
// manager is open and a picture can be acquired.
int GetTwainState();
// Lets the user choose the scanner source.
bool SelectSource();
// Starts an acquisition whose pictures go to pReceiver.
bool Acquire(IScannedImageReceiver* pReceiver, QWidget* pWindow);
// The receiver goes: pictures no longer reach it.
void ForgetReceiver(IScannedImageReceiver* pReceiver);

} // namespace scanneraccess
