// CTwain: one TWAIN-shaped connection to a scanner. It keeps the protocol's
// states 1 to 7, sends every request as a triplet through the source
// manager's single entry point, runs a nested event loop while the source is
// enabled and hands each picture to a virtual hook. The source manager here
// is our own layer over SANE (images/sanesource.h), loaded at run time.
#pragma once

#include "images/twaintypes.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>

class QObject;
class QWidget;

class CTwain
{
public:
    CTwain();
    virtual ~CTwain();
    CTwain(const CTwain&) = delete;
    CTwain& operator=(const CTwain&) = delete;

    // ---- the whole roads
    // Acquires from the default source with window as owner; false when
    // nothing could be started (the error hook was told why), or while an
    // acquisition already runs.
    bool Acquire(QWidget* window);
    // The source manager's Select Source dialog; true when a source was chosen.
    bool SelectSource(QWidget* window);

    int GetState() const { return m_nState; }
    bool DisableSource();
    bool CloseSourceManager(QWidget* window);
    bool UnloadSourceManager();
    QWidget* ResolveWindow(QWidget* window) const;
    bool IsAvailable();
    void SetParentWindow(QWidget* window) { m_pParentWnd = window; }
    bool GetShowUI() const { return m_bShowUI; }
    void SetShowUI(bool bShow) { m_bShowUI = bShow; }
    void SetTransferMechanism(int mechanism) { m_nXferMech = mechanism; }
    TW_UINT16 GetLastReturnCode() const { return m_rc; }
    // Stops a scan in progress (the source then reports a cancelled transfer).
    void CancelScan();

    // ---- capabilities and layout (state 4)
    bool GetCapability(TW_UINT16 cap, TW_UINT16 itemType, void* pValue);
    bool GetCapInt16(TW_UINT16 cap, qint16& value) { return GetCapability(cap, TWTY_INT16, &value); }
    bool GetCapInt32(TW_UINT16 cap, qint32& value) { return GetCapability(cap, TWTY_INT32, &value); }
    bool GetCapUInt16(TW_UINT16 cap, quint16& value) { return GetCapability(cap, TWTY_UINT16, &value); }
    bool GetCapUInt32(TW_UINT16 cap, quint32& value) { return GetCapability(cap, TWTY_UINT32, &value); }
    bool GetCapFix32(TW_UINT16 cap, double& value);
    bool SetCapability(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 value);
    bool SetCapFix32(TW_UINT16 cap, double value);
    bool SetXferCount(int count) { return SetCapability(CAP_XFERCOUNT, TWTY_INT16, TW_UINT32(count)); }
    bool SetPixelType(int type) { return SetCapability(ICAP_PIXELTYPE, TWTY_UINT16, TW_UINT32(type)); }
    int GetUnits();
    bool SetUnits(int units) { return SetCapability(ICAP_UNITS, TWTY_UINT16, TW_UINT32(units)); }
    bool SetBrightness(double value) { return SetCapFix32(ICAP_BRIGHTNESS, value); }
    bool SetContrast(double value) { return SetCapFix32(ICAP_CONTRAST, value); }
    bool SetResolution(double dpi) { return SetCapFix32(ICAP_XRESOLUTION, dpi); }
    bool GetImageLayout(double& left, double& top, double& width, double& height);
    bool SetImageLayout(double left, double top, double width, double height);

    // ---- the connection's states, step by step
    bool LoadSourceManager();
    bool OpenSourceManager(QWidget* window);
    bool OpenDefaultSource();
    bool EnableSource(QWidget* window);
    bool EndTransfer();
    bool CancelTransfers();
    bool CloseSource();
    bool DropToState(int nTargetState, QWidget* window);
    bool BeginAcquire(QWidget* window);
    // Offered each event while the source is enabled; true when the source took it.
    bool ProcessMessage(void* pEvent);

    // The source manager in use (null before it is loaded).
    static class CSaneSourceManager* SourceManager();
    // The source manager library; tests point it elsewhere.
    static void SetSourceManagerLibrary(const QString& name);
    static QString SourceManagerLibrary();

protected:
    // ---- hooks, in the order of the protocol's roads
    virtual bool NegotiateCapabilities() { return true; }
    virtual void DoTransfers(void* pEvent);
    virtual bool TransferFile();
    virtual bool TransferMemory();
    virtual bool TransferNative();
    virtual void OnCloseRequest();
    // A picture from a native transfer: a packed DIB, bottom-up, 8-bit grey
    // with its table or 24-bit. The receiver owns it; the default drops it.
    virtual void OnImage(QByteArray packedDib) {}
    virtual bool OnImageInfo(const TW_IMAGEINFO& info) { return true; }
    virtual bool OnStrip(int firstRow, const TW_IMAGEMEMXFER& xfer, const TW_IMAGEINFO& info);
    virtual bool OnRow(int row, const uchar* bytes, const TW_IMAGEMEMXFER& xfer) { return true; }
    virtual void OnMemoryTransferDone(bool bComplete) {}
    virtual bool AllocateBuffer(const TW_SETUPMEMXFER& setup, TW_MEMORY& memory);
    virtual void FreeBuffer(TW_MEMORY& memory);
    virtual bool OnFileSetup(TW_UINT16& format, TW_SETUPFILEXFER& setup) { return true; }
    virtual void OnFileDone(const TW_SETUPFILEXFER* pSetup) {}
    virtual void OnStateChange(int nState) {}
    // 0 the source manager could not be opened, 1 the source could not be
    // opened (or negotiation refused), 2 it could not be enabled, 3 a
    // capability was used in the wrong state.
    virtual void OnError(int nError) {}

    bool CallManager(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData);
    bool CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData);
    TW_UINT16 GetConditionCode();
    void SetState(int nState);
    void RunModalLoop();
    void FlushMessages();

    int m_nState = 0;
    int m_nStartState = 1;
    TW_IDENTITY m_AppId;
    TW_UINT16 m_rc = TWRC_SUCCESS;
    TW_USERINTERFACE m_UserInterface;
    bool m_bShowUI = true;
    TW_PENDINGXFERS m_PendingXfers;
    QWidget* m_pParentWnd = nullptr;
    int m_nXferMech = TWSX_NATIVE;

private:
    void WakeForEvents();

    bool m_bAcquiring = false;
    std::unique_ptr<QObject> m_pEventSink; // receives the source's queued wake-ups
    QPointer<QWidget> m_pAcquireWindow;
};
