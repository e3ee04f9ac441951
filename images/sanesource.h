// The source manager and data source behind CTwain, over SANE: each TWAIN
// triplet becomes SANE calls. Opening the manager is sane_init; the sources
// are SANE's devices (the chosen one kept in the settings); the source's own
// interface is CScannerSourceDialog; scanning runs sane_read on a worker
// thread while the caller's event loop keeps the program responsive.
#pragma once

#include "images/saneapi.h"
#include "images/twaintypes.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class CScannerSourceDialog;
class QObject;
class QWidget;

// One scanned picture: 8-bit grey or 24-bit RGB rows, top row first, no padding.
struct SaneScan
{
    int width = 0;
    int height = 0;
    bool colour = false;
    double dpi = 0.0;
    QByteArray rows;
    int BytesPerRow() const { return width * (colour ? 3 : 1); }
};

class CSaneSourceManager
{
public:
    ~CSaneSourceManager();

    // Null when the library cannot be loaded.
    static std::unique_ptr<CSaneSourceManager> Load(const QString& libraryName);

    // The single entry point: dest null addresses the manager itself.
    TW_UINT16 Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    void* pData);

    // Where queued source messages are announced (called on the event loop).
    void SetNotify(QObject* context, std::function<void()> notify);
    void CancelScan();
    bool IsScanning() const { return m_bScanning; }
    // Whether the device stopped the last scan before its end on a cancel.
    bool LastScanStopped() const { return m_bLastScanStopped; }
    SaneDevice* Device() const { return m_pDevice.get(); }
    QList<SaneDeviceInfo> Devices();

    // Chooses a source for MSG_USERSELECT: the devices and the current
    // default; answers the chosen index or -1. The dialog by default.
    using SourceChooser =
        std::function<int(const QList<SaneDeviceInfo>& devices, int current, QWidget* parent)>;
    static void SetSourceChooser(SourceChooser chooser);

    // The settings entry that keeps the chosen source.
    static constexpr const char* kSection = "Scanner";
    static constexpr const char* kEntry = "Source";

private:
    CSaneSourceManager() = default;

    TW_UINT16 Fail(TW_UINT16 condition);
    TW_UINT16 ManagerEntry(TW_UINT16 dat, TW_UINT16 msg, void* pData);
    TW_UINT16 SourceControl(TW_UINT16 dat, TW_UINT16 msg, void* pData);
    TW_UINT16 SourceImage(TW_UINT16 dat, TW_UINT16 msg, void* pData);
    TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY& cap);
    TW_UINT16 Layout(TW_UINT16 msg, TW_IMAGELAYOUT& layout);
    int DefaultDeviceIndex(const QList<SaneDeviceInfo>& devices) const;
    void Queue(TW_UINT16 message);
    // Runs the scan once per transfer; false when it failed or was cancelled.
    bool EnsureScanned();
    QByteArray PackedDib() const;
    double UnitsPerMm() const;
    void CloseUi();

    std::unique_ptr<SaneApi> m_api;
    bool m_bInitialised = false;
    std::unique_ptr<SaneDevice> m_pDevice;
    TW_IDENTITY m_SourceId;
    bool m_bShowUI = true;
    QPointer<CScannerSourceDialog> m_pDialog;
    TW_UINT16 m_nPending = MSG_NULL;
    TW_UINT16 m_nCondition = TWCC_SUCCESS;
    QPointer<QObject> m_pNotifyContext;
    std::function<void()> m_notify;

    // Capabilities kept by the source.
    TW_UINT16 m_nXferMech = TWSX_NATIVE;
    TW_INT16 m_nXferCount = -1;
    TW_UINT16 m_nUnits = TWUN_INCHES;

    // The picture of the current transfer.
    std::unique_ptr<SaneScan> m_pScan;
    bool m_bScanFailed = false;
    bool m_bCancelled = false;
    bool m_bLastScanStopped = false;
    std::atomic<bool> m_bScanning{false};
    std::atomic<bool>* m_pCancelFlag = nullptr; // the running scan's cancel request
    int m_nRowsSent = 0;
    TW_SETUPFILEXFER m_FileSetup;
};
