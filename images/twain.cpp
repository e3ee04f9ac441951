/*
 * A TWAIN-style connection that moves through states 1 to 7 by sending requests to a source
 * manager loaded from a library. Every request goes through CallManager or CallSource, which pass
 * it to the process-wide manager and set m_nState from the result; OnStateChange hears of each
 * change. Acquire climbs to state 5, disables the window and waits for events. The manager's
 * wake-ups call ProcessMessage, which runs the transfers and hands pictures to OnImage, OnFileDone
 * or OnRow. DropToState walks back down one step at a time. The manager, its availability and the
 * open source's identity are shared by every connection.
 */
#include "images/twain.h"

#include "images/sanesource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace {

// Shared by every connection of the process, as the source manager is.
struct ManagerModule
{
    QString libraryName = QStringLiteral("libsane.so.1");
    std::unique_ptr<CSaneSourceManager> manager;
    int available = 0; // 0 not known yet, 1 available, -1 not available
    // Identity of the open source; CallSource addresses every request to it, so all connections
    // talk to the same source.
    TW_IDENTITY source;
};

ManagerModule& Module()
{
    static ManagerModule module;
    return module;
}

const TW_IDENTITY& AppIdentityTemplate()
{
    // Built once; each connection starts from a copy of it in m_AppId.
    static const TW_IDENTITY identity = [] {
        TW_IDENTITY id;
        id.Id = 0;
        id.Version.MajorNum = 1;
        id.Version.MinorNum = 0;
        id.Version.Language = 13;
        id.Version.Country = 1;
        id.ProtocolMajor = 1;
        id.ProtocolMinor = 6;
        id.SupportedGroups = DG_CONTROL | DG_IMAGE;
        id.Manufacturer = QStringLiteral("Orvantis Works");
        id.ProductFamily = QStringLiteral("CTwain application");
        id.ProductName = QStringLiteral("Marrowdale");
        return id;
    }();
    return identity;
}

} // namespace

// ---- fixed-point values and item types

double Fix32ToDouble(const TW_FIX32& fix)
{
    // Whole carries the sign and Frac the positive fraction: Whole -2 with Frac 32768 gives
    // (-131072 + 32768) / 65536 = -1.5.
    return (double(fix.Whole) * 65536.0 + double(fix.Frac)) / 65536.0;
}

TW_FIX32 DoubleToFix32(double value)
{
    // Rounds half away from zero, then splits with an arithmetic shift: 1.5 gives n 98304, so
    // Whole 1 and Frac 32768; -1.5 gives n -98304, so Whole -2 and Frac 32768.
    const qint32 n = qint32(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
    TW_FIX32 fix;
    fix.Whole = TW_INT16(n >> 16);
    fix.Frac = TW_UINT16(n & 0xFFFF);
    return fix;
}

TW_INT32 DpiToDpm(double dpi)
{
    // Converts dots per inch to dots per metre, rounded: 300 dpi gives 11811.02, so 11811.
    return TW_INT32(dpi / 0.0254 + 0.5);
}

int TwainItemSize(TW_UINT16 itemType)
{
    static const int sizes[13] = {1, 2, 4, 1, 2, 4, 2, 4, 16, 34, 66, 130, 256};
    // Types past TWTY_STR255 have no size and give 0.
    return itemType <= TWTY_STR255 ? sizes[itemType] : 0;
}

bool TwainItemTypesCompatible(TW_UINT16 a, TW_UINT16 b)
{
    if (a == b)
        return true;
    // Different types pass only when both are integer types of the same width, such as a signed
    // and an unsigned 16-bit type.
    return a <= TWTY_UINT32 && b <= TWTY_UINT32 && TwainItemSize(a) == TwainItemSize(b);
}

// ---- CTwain

void CTwain::SetSourceManagerLibrary(const QString& name)
{
    // Affects every connection: availability is forgotten and the loaded manager dropped, so the
    // next load uses the new library.
    Module().libraryName = name;
    Module().available = 0;
    Module().manager.reset();
}

CSaneSourceManager* CTwain::SourceManager()
{
    return Module().manager.get();
}

QString CTwain::SourceManagerLibrary()
{
    return Module().libraryName;
}

// Each connection starts in state 1; m_pEventSink is the context object of the window-closing
// connection in Acquire, which ends with it.
CTwain::CTwain() : m_AppId(AppIdentityTemplate()), m_pEventSink(std::make_unique<QObject>())
{
    SetState(1);
}

CTwain::~CTwain()
{
    // The source's queued wake-ups must not reach a connection that is gone.
    if (Module().manager)
        Module().manager->SetNotify(nullptr, {});
}

void CTwain::SetState(int nState)
{
    if (nState == m_nState)
        return;
    m_nState = nState;
    OnStateChange(nState);
}

QWidget* CTwain::ResolveWindow(QWidget* window) const
{
    if (window)
        return window;
    if (m_pParentWnd)
        return m_pParentWnd;
    // The active window is used only in a widget application; under a plain QCoreApplication the
    // result is null.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

bool CTwain::IsAvailable()
{
    // The library is probed only once, and the answer is cached until SetSourceManagerLibrary
    // resets it. A successful probe also leaves this connection in state 2.
    if (Module().manager)
        return true;
    if (Module().available == 0) {
        LoadSourceManager();
        Module().available = Module().manager ? 1 : -1;
    }
    return Module().available > 0;
}

void CTwain::WakeForEvents()
{
    // Each wake-up makes this connection poll the source through ProcessMessage with no event.
    if (Module().manager)
        Module().manager->SetNotify(m_pEventSink.get(), [this] { ProcessMessage(nullptr); });
}

bool CTwain::CallManager(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (!Module().manager)
        return false;
    m_rc = Module().manager->Entry(&m_AppId, nullptr, dg, dat, msg, pData);
    if (m_rc != TWRC_SUCCESS)
        return false;
    // Only opening and closing the manager and opening a source change the state here; a failed
    // request returns before any change.
    if (dg == DG_CONTROL && dat == DAT_PARENT && msg == MSG_OPENDSM)
        SetState(3);
    else if (dg == DG_CONTROL && dat == DAT_PARENT && msg == MSG_CLOSEDSM)
        SetState(2);
    else if (dg == DG_CONTROL && dat == DAT_IDENTITY && msg == MSG_OPENDS)
        SetState(4);
    return true;
}

bool CTwain::CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (!Module().manager)
        return false;
    m_rc = Module().manager->Entry(&m_AppId, &Module().source, dg, dat, msg, pData);
    // A failed request, other than a status or event request, fetches the condition code; that
    // query leaves m_rc as it was.
    if (m_rc != TWRC_SUCCESS && dat != DAT_STATUS && dat != DAT_EVENT)
        GetConditionCode();
    bool success = m_rc == TWRC_SUCCESS;
    // Each control request moves the state only on its own outcome. For example, ending a transfer
    // with 2 pending goes to state 6, and with 0 pending to state 5.
    if (dg == DG_CONTROL) {
        if (dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
            const auto* event = static_cast<TW_EVENT*>(pData);
            if (event && event->TWMessage == MSG_XFERREADY)
                SetState(6);
            else if (event && event->TWMessage == MSG_CLOSEDSREQ)
                SetState(5);
        } else if (dat == DAT_PENDINGXFERS && msg == MSG_RESET) {
            if (success)
                SetState(5);
        } else if (dat == DAT_PENDINGXFERS && msg == MSG_ENDXFER) {
            if (success)
                SetState(static_cast<TW_PENDINGXFERS*>(pData)->Count != 0 ? 6 : 5);
            else if (m_nState > 5)
                SetState(5);
        } else if (dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS) {
            if (success)
                SetState(4);
        } else if (dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS) {
            // Enabling may report TWRC_CHECKSTATUS, which still counts as enabled.
            if (m_rc == TWRC_CHECKSTATUS)
                success = true;
            if (success)
                SetState(5);
        } else if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS) {
            if (success)
                SetState(3);
        }
    } else if (dg == DG_IMAGE && msg == MSG_GET &&
               (dat == DAT_IMAGEMEMXFER || dat == DAT_IMAGENATIVEXFER || dat == DAT_IMAGEFILEXFER)) {
        // A finished and a cancelled image transfer both reach state 7 and need EndTransfer; only
        // the cancel reports false. Other failures leave the state at 6.
        if (m_rc == TWRC_SUCCESS || m_rc == TWRC_XFERDONE) {
            success = true;
            SetState(7);
        } else if (m_rc == TWRC_CANCEL) {
            success = false;
            SetState(7);
        }
    }
    return success;
}

TW_UINT16 CTwain::GetConditionCode()
{
    // Below state 3 no manager is open to ask, so a sequence error is returned without a call.
    if (m_nState < 3)
        return TWCC_SEQERROR;
    TW_STATUS status;
    const TW_UINT16 rc = m_rc;
    // In state 3 the manager is asked. From state 4 the source is asked through Entry directly, so
    // no state change or second status query follows. m_rc is then restored, so the caller still
    // sees the code of the request that failed.
    const bool ok =
        m_nState == 3
            ? CallManager(DG_CONTROL, DAT_STATUS, MSG_GET, &status)
            : (Module().manager && Module().manager->Entry(&m_AppId, &Module().source, DG_CONTROL, DAT_STATUS,
                                                           MSG_GET, &status) == TWRC_SUCCESS);
    m_rc = rc;
    return ok ? status.ConditionCode : TWCC_BUMMER;
}

bool CTwain::LoadSourceManager()
{
    if (m_nState > 1)
        return true;
    // Loaded once per process; a connection that finds the manager already loaded just joins it.
    if (!Module().manager)
        Module().manager = CSaneSourceManager::Load(Module().libraryName);
    if (Module().manager) {
        Module().available = 1;
        WakeForEvents();
        SetState(2);
    }
    return m_nState >= 2;
}

bool CTwain::OpenSourceManager(QWidget* window)
{
    LoadSourceManager();
    QWidget* parent = ResolveWindow(window);
    // If this fails the state stays at 2 (or at 1 with no manager), and the result shows it.
    CallManager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
    return m_nState >= 3;
}

bool CTwain::OpenDefaultSource()
{
    if (m_nState != 3)
        return false;
    // The shared identity is cleared before the open request, so nothing of an earlier source is
    // passed on.
    Module().source = TW_IDENTITY();
    CallManager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &Module().source);
    return m_nState == 4;
}

bool CTwain::EnableSource(QWidget* window)
{
    if (m_nState != 4)
        return false;
    // The transfer mechanism is set while still in state 4, the only state SetCapability accepts;
    // its result is not checked.
    SetCapability(ICAP_XFERMECH, TWTY_UINT16, TW_UINT32(m_nXferMech));
    m_UserInterface.ShowUI = m_bShowUI ? 1 : 0;
    m_UserInterface.hParent = ResolveWindow(window);
    CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &m_UserInterface);
    return m_nState == 5;
}

bool CTwain::EndTransfer()
{
    if (m_nState == 7)
        CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &m_PendingXfers);
    return m_nState < 7;
}

bool CTwain::CancelTransfers()
{
    // A transfer in progress is ended first; transfers still pending (state 6) are then reset to
    // state 5.
    EndTransfer();
    if (m_nState == 6)
        CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &m_PendingXfers);
    return m_nState < 6;
}

bool CTwain::DisableSource()
{
    // The parent window is raised even when the source is not enabled.
    if (auto* parent = static_cast<QWidget*>(m_UserInterface.hParent))
        parent->raise();
    if (m_nState == 5)
        CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &m_UserInterface);
    return m_nState < 5;
}

bool CTwain::CloseSource()
{
    // Cleared so that a call which sends nothing leaves no earlier failure in m_rc.
    m_rc = TWRC_SUCCESS;
    if (m_nState == 5)
        DisableSource();
    if (m_nState == 4)
        CallSource(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &Module().source);
    return m_nState < 4;
}

bool CTwain::CloseSourceManager(QWidget* window)
{
    CloseSource();
    if (m_nState > 2) {
        QWidget* parent = ResolveWindow(window);
        CallManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    }
    return m_nState <= 2;
}

bool CTwain::UnloadSourceManager()
{
    // Only from state 2: this destroys the manager that every connection shares and stops its
    // wake-ups.
    if (m_nState == 2) {
        if (Module().manager)
            Module().manager->SetNotify(nullptr, {});
        Module().manager.reset();
        SetState(1);
    }
    return m_nState == 1;
}

bool CTwain::DropToState(int nTargetState, QWidget* window)
{
    // Each pass takes one step down from the current state, and a step that does not leave its
    // state ends the walk with false. For example, going from 6 to 3 runs CancelTransfers,
    // DisableSource, then CloseSource.
    while (m_nState > nTargetState) {
        bool stepped = false;
        switch (m_nState) {
        case 7:
            stepped = EndTransfer();
            break;
        case 6:
            stepped = CancelTransfers();
            break;
        case 5:
            stepped = DisableSource();
            break;
        case 4:
            stepped = CloseSource();
            break;
        case 3:
            stepped = CloseSourceManager(window);
            break;
        case 2:
            stepped = UnloadSourceManager();
            break;
        default:
            return false;
        }
        if (!stepped)
            return false;
    }
    return true;
}

bool CTwain::SelectSource(QWidget* window)
{
    // For example, starting in state 1, a chosen source leaves the manager open in state 3, and a
    // cancelled choice returns to state 1.
    const int startState = m_nState;
    QWidget* parent = ResolveWindow(window);
    bool chosen = false;
    if (!OpenSourceManager(parent)) {
        OnError(0);
    } else {
        TW_IDENTITY identity;
        // The default source is fetched into the identity that the selection request receives; its
        // own result is not checked.
        CallManager(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity);
        chosen = CallManager(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &identity);
    }
    // With a source chosen the manager stays open, so acquiring can begin.
    DropToState(chosen ? qMax(startState, 3) : startState, parent);
    return chosen;
}

bool CTwain::BeginAcquire(QWidget* window)
{
    // Remembered so that a failed start, and later the end of Acquire, return to exactly the
    // caller's state.
    m_nStartState = m_nState;
    QWidget* parent = ResolveWindow(window);
    int error = -1;
    // Only the missing steps run, so a connection already in state 4 skips opening and
    // negotiating. The code passed to OnError names the stage that failed: 0 for the manager, 1
    // for opening or negotiating the source, 2 for enabling it.
    if (m_nState < 3 && !OpenSourceManager(parent))
        error = 0;
    else if (m_nState < 4 && !(OpenDefaultSource() && NegotiateCapabilities()))
        error = 1;
    else if (m_nState < 5 && !EnableSource(parent))
        error = 2;
    if (error < 0)
        return true;
    OnError(error);
    DropToState(m_nStartState, parent);
    return false;
}

bool CTwain::Acquire(QWidget* window)
{
    // A second call while the wait loop runs is refused.
    if (m_bAcquiring)
        return false;
    QWidget* parent = ResolveWindow(window);
    if (!BeginAcquire(parent))
        return false;
    m_bAcquiring = true;
    m_pAcquireWindow = window;
    QMetaObject::Connection closing;
    if (window) {
        // The window that asked going away ends the acquisition.
        closing = QObject::connect(window, &QObject::destroyed, m_pEventSink.get(), [this] {
            CancelScan();
            m_UserInterface.hParent = nullptr;
            if (m_nState > 4)
                OnCloseRequest();
        });
    }
    // Guarded, so a parent deleted during the loop is not re-enabled.
    const QPointer<QWidget> disabled = parent;
    if (disabled)
        disabled->setEnabled(false);
    RunModalLoop();
    QObject::disconnect(closing);
    if (disabled)
        disabled->setEnabled(true);
    // Returns to the state found by BeginAcquire; the result is true even when no picture arrived.
    DropToState(m_nStartState, m_pAcquireWindow);
    m_bAcquiring = false;
    return true;
}

void CTwain::CancelScan()
{
    if (Module().manager)
        Module().manager->CancelScan();
}

void CTwain::RunModalLoop()
{
    QEventLoop loop;
    // Waits for events while the source is enabled; the manager's wake-ups and the window-closing
    // handler are what lower the state.
    while (m_nState > 4)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void CTwain::FlushMessages()
{
    QCoreApplication::processEvents();
}

bool CTwain::ProcessMessage(void* pEvent)
{
    if (m_nState <= 4)
        return false;
    TW_EVENT event;
    event.pEvent = pEvent;
    event.TWMessage = MSG_NULL;
    CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    const bool handled = m_rc == TWRC_DSEVENT;
    switch (event.TWMessage) {
    case MSG_XFERREADY:
        DoTransfers(pEvent);
        break;
    case MSG_CLOSEDSREQ:
        OnCloseRequest();
        break;
    default:
        break;
    }
    return handled;
}

void CTwain::OnCloseRequest()
{
    CloseSource();
}

void CTwain::DoTransfers(void* pEvent)
{
    Q_UNUSED(pEvent);
    while (m_nState == 6) {
        bool done = false;
        switch (m_nXferMech) {
        case TWSX_NATIVE:
            done = TransferNative();
            break;
        case TWSX_FILE:
            done = TransferFile();
            break;
        case TWSX_MEMORY:
            done = TransferMemory();
            break;
        default:
            break;
        }
        // A transfer that failed before it began would be asked for again
        // and again: the pending transfers are dropped instead.
        if (m_nState > 6 || (!done && m_nState == 6)) {
            DropToState(5, nullptr);
            break;
        }
    }
}

bool CTwain::TransferNative()
{
    QByteArray dib;
    CallSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
    // A native picture is kept only when the transfer completed. The transfer is ended before
    // OnImage, so the handler runs in state 5 or 6.
    if (m_rc != TWRC_XFERDONE)
        dib.clear();
    EndTransfer();
    FlushMessages();
    if (dib.isEmpty())
        return false;
    OnImage(dib);
    return true;
}

bool CTwain::TransferFile()
{
    TW_SETUPFILEXFER setup;
    if (!CallSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup))
        return false;
    TW_UINT16 format = setup.Format;
    // OnFileSetup may change the format and the setup, or return false; then nothing is
    // transferred and the state stays at 6.
    if (!OnFileSetup(format, setup))
        return false;
    setup.Format = format;
    if (!CallSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup) ||
        !CallSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr)) {
        // The transfer is not ended here, so DoTransfers drops the pending transfers after this
        // failure.
        OnFileDone(nullptr);
        return false;
    }
    EndTransfer();
    FlushMessages();
    OnFileDone(&setup);
    return true;
}

bool CTwain::AllocateBuffer(const TW_SETUPMEMXFER& setup, TW_MEMORY& memory)
{
    // Sized to the source's preferred strip; nothrow turns a failed allocation into false instead
    // of an exception. The flags mark the buffer as owned by the application and passed by
    // pointer.
    memory.TheMem = new (std::nothrow) uchar[setup.Preferred];
    if (!memory.TheMem)
        return false;
    memory.Length = setup.Preferred;
    memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
    return true;
}

void CTwain::FreeBuffer(TW_MEMORY& memory)
{
    delete[] memory.TheMem;
    memory.TheMem = nullptr;
    memory.Length = 0;
}

bool CTwain::OnStrip(int firstRow, const TW_IMAGEMEMXFER& xfer, const TW_IMAGEINFO& info)
{
    Q_UNUSED(info);
    const uchar* row = xfer.Memory.TheMem;
    // Rows sit BytesPerRow apart. Each row is passed with its number in the whole picture, and a
    // false from OnRow stops the strip.
    for (TW_UINT32 i = 0; i < xfer.Rows; ++i, row += xfer.BytesPerRow)
        if (!OnRow(firstRow + int(i), row, xfer))
            return false;
    return true;
}

bool CTwain::TransferMemory()
{
    TW_SETUPMEMXFER setup;
    if (!CallSource(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup))
        return false;
    TW_IMAGEINFO info;
    if (!CallSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info))
        return false;
    if (!OnImageInfo(info))
        return false;
    TW_IMAGEMEMXFER xfer;
    if (!AllocateBuffer(setup, xfer.Memory)) {
        OnMemoryTransferDone(false);
        return false;
    }
    int rowsDone = 0;
    for (;;) {
        if (!CallSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer))
            break;
        // Rows beyond the picture's length are dropped: with ImageLength 100 and 96 rows done, a
        // strip of 8 passes on 4.
        xfer.Rows = TW_UINT32(qMin<qint64>(xfer.Rows, qint64(info.ImageLength) - rowsDone));
        if (xfer.Rows != 0) {
            if (!OnStrip(rowsDone, xfer, info))
                break;
            rowsDone += int(xfer.Rows);
        }
        // The final strip marks the picture complete even if fewer rows were counted.
        if (m_rc == TWRC_XFERDONE) {
            rowsDone = info.ImageLength;
            break;
        }
    }
    // OnMemoryTransferDone hears true only for a complete picture, while the method returns true
    // for any transfer that got a buffer.
    FreeBuffer(xfer.Memory);
    EndTransfer();
    FlushMessages();
    OnMemoryTransferDone(rowsDone == info.ImageLength);
    return true;
}

// ---- capabilities

bool CTwain::SetCapability(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 value)
{
    // Capabilities are set only in state 4; error 3 goes to OnError.
    if (m_nState != 4) {
        OnError(3);
        return false;
    }
    TW_CAPABILITY capability;
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    // A one-value container holds the item type as two little-endian bytes, then the value as
    // four; a value of 0x0102 gives 02 01 00 00.
    capability.hContainer = QByteArray(6, '\0');
    auto* c = reinterpret_cast<uchar*>(capability.hContainer.data());
    c[0] = uchar(itemType);
    c[1] = uchar(itemType >> 8);
    for (int i = 0; i < 4; ++i)
        c[2 + i] = uchar(value >> (8 * i));
    return CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
}

bool CTwain::SetCapFix32(TW_UINT16 cap, double value)
{
    const TW_FIX32 fix = DoubleToFix32(value);
    // Whole goes in the low 16 bits and Frac in the high 16, the layout GetCapFix32 unpacks.
    return SetCapability(cap, TWTY_FIX32, TW_UINT32(TW_UINT16(fix.Whole)) | TW_UINT32(fix.Frac) << 16);
}

bool CTwain::GetCapability(TW_UINT16 cap, TW_UINT16 itemType, void* pValue)
{
    if (m_nState < 4) {
        OnError(3);
        return false;
    }
    TW_CAPABILITY capability;
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    if (!CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &capability))
        return false;
    const QByteArray& c = capability.hContainer;
    const auto* p = reinterpret_cast<const uchar*>(c.constData());
    const int size = TwainItemSize(itemType);
    // pValue must hold TwainItemSize(itemType) bytes, which are copied when the stored type fits.
    if (capability.ConType == TWON_ONEVALUE && c.size() >= 2) {
        const TW_UINT16 type = TW_UINT16(p[0] | p[1] << 8);
        if (!TwainItemTypesCompatible(type, itemType) || c.size() < 2 + size)
            return false;
        std::memcpy(pValue, p + 2, size_t(size));
        return true;
    }
    if (capability.ConType == TWON_ENUMERATION && c.size() >= 14) {
        // Item type, count, current and default indexes, then the items.
        const TW_UINT16 type = TW_UINT16(p[0] | p[1] << 8);
        const quint32 count = quint32(p[2] | p[3] << 8 | p[4] << 16 | quint32(p[5]) << 24);
        const quint32 current = quint32(p[6] | p[7] << 8 | p[8] << 16 | quint32(p[9]) << 24);
        const int itemSize = TwainItemSize(type);
        // With 2-byte items and current index 3, the item starts at byte 20, so the container
        // needs at least 22 bytes.
        if (current >= count || !TwainItemTypesCompatible(type, itemType) ||
            c.size() < 14 + qint64(current + 1) * itemSize)
            return false;
        std::memcpy(pValue, p + 14 + current * quint32(itemSize), size_t(size));
        return true;
    }
    return false;
}

bool CTwain::GetCapFix32(TW_UINT16 cap, double& value)
{
    TW_FIX32 fix;
    quint32 raw = 0;
    if (!GetCapability(cap, TWTY_FIX32, &raw)) {
        value = 0.0;
        return false;
    }
    fix.Whole = TW_INT16(raw & 0xFFFF);
    fix.Frac = TW_UINT16(raw >> 16);
    value = Fix32ToDouble(fix);
    return true;
}

int CTwain::GetUnits()
{
    quint16 units = 0;
    return GetCapUInt16(ICAP_UNITS, units) ? units : 0;
}

bool CTwain::GetImageLayout(double& left, double& top, double& width, double& height)
{
    TW_IMAGELAYOUT layout;
    if (!CallSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout)) {
        left = top = width = height = 0.0;
        return false;
    }
    left = Fix32ToDouble(layout.Frame.Left);
    top = Fix32ToDouble(layout.Frame.Top);
    // The frame holds corners, so the size is a difference: left 1.0 and right 4.5 give a width of
    // 3.5.
    width = Fix32ToDouble(layout.Frame.Right) - left;
    height = Fix32ToDouble(layout.Frame.Bottom) - top;
    return true;
}

bool CTwain::SetImageLayout(double left, double top, double width, double height)
{
    // Like capabilities, the layout is set only in state 4; width and height become the right and
    // bottom edges.
    if (m_nState != 4) {
        OnError(3);
        return false;
    }
    TW_IMAGELAYOUT layout;
    layout.Frame.Left = DoubleToFix32(left);
    layout.Frame.Top = DoubleToFix32(top);
    layout.Frame.Right = DoubleToFix32(left + width);
    layout.Frame.Bottom = DoubleToFix32(top + height);
    return CallSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
}
