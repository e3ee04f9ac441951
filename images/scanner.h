// The program's scanner connection: the main window owns one. Pictures go to
// whichever picture page asked for them (an IScannedImageReceiver); a
// failure says which step of the scan could not be done.
#pragma once

#include "images/twain.h"

#include <QByteArray>
#include <QString>

// A page or dialog that takes scanned pictures (the note sheet's picture
// page, the catalogue's picture pages).
class IScannedImageReceiver
{
public:
    virtual ~IScannedImageReceiver() = default;
    // A packed DIB, bottom-up: 8-bit grey with its table or 24-bit.
    virtual void SetScannedImage(const QByteArray& packedDib) = 0;
};

// The main window's scanner commands, as a picture page asks for them: the
// window owns the connection.
class IScannerCommands
{
public:
    virtual ~IScannerCommands() = default;
    // Starts an acquisition for pWindow whose pictures go to pReceiver.
    virtual bool TwainAcquire(IScannedImageReceiver* pReceiver, QWidget* pWindow) = 0;
    // Lets the user choose the scanner source.
    virtual bool TwainSelectSource() = 0;
    // The scanner's state (1-7): from 3 on a source manager is open and a
    // picture can be acquired.
    virtual int GetTwainState() const = 0;
    // The receiver goes: pictures no longer reach it.
    virtual void ForgetScanReceiver(IScannedImageReceiver* pReceiver) = 0;
};

class CScannerConnection : public CTwain
{
public:
    // The receiver of the next pictures (null: pictures are dropped).
    void SetImageReceiver(IScannedImageReceiver* pReceiver) { m_pReceiver = pReceiver; }
    IScannedImageReceiver* GetImageReceiver() const { return m_pReceiver; }
    // The main window's scanner commands.
    bool TwainAcquire(QWidget* window);
    bool TwainSelectSource() { return SelectSource(nullptr); }
    int GetTwainState() const { return GetState(); }
    // At shutdown: close and unload the source manager.
    void Shutdown();
    // The message of a failed step: 0 the scanner library, 1 opening the
    // scanner, 2 starting the scan, 3 a setting asked of a closed scanner.
    static QString ErrorText(int nError);

protected:
    void OnImage(QByteArray packedDib) override;
    void OnError(int nError) override;

private:
    IScannedImageReceiver* m_pReceiver = nullptr;
};
