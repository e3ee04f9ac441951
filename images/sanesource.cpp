/*
 * Presents SANE scanners through a TWAIN-style entry point. Entry sends manager messages (opening
 * the manager, choosing and opening a source) to ManagerEntry, and messages for an open source to
 * SourceControl or SourceImage. Enabling the source either queues MSG_XFERREADY at once or shows a
 * scanner dialog whose signals queue it; the queued message is handed out on the next
 * MSG_PROCESSEVENT. The first request for image data runs EnsureScanned, which scans on a worker
 * thread while a local event loop keeps the interface live, and turns the frames into 8-bit grey
 * or RGB rows kept until the transfer ends. Failures store a condition code that the next status
 * request returns and clears.
 */
#include "images/sanesource.h"

#include "data/pictures/dibformat.h"
#include "data/pictures/picturewrite.h"
#include "images/dibapi.h"
#include "images/scannerdialogs.h"
#include "platform/core/settings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>
#include <cstring>
#include <thread>

using namespace dib;

namespace {

// A function-local static, built on first use and shared by every manager.
CSaneSourceManager::SourceChooser& Chooser()
{
    static CSaneSourceManager::SourceChooser chooser;
    return chooser;
}

// Dialogs appear only when the application is a QApplication; under a QCoreApplication there is no
// GUI.
bool HaveGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// What the scanning thread hands back.
struct ScanOutcome
{
    SANE_Status status = SANE_STATUS_GOOD;
    bool cancelled = false;
    // frames and data hold one entry per frame at the same index.
    QList<SANE_Parameters> frames;
    QList<QByteArray> data;
    // Atomic because the scanning thread writes these while the event loop's timer reads them for
    // progress.
    std::atomic<qint64> bytesRead{0};
    std::atomic<qint64> bytesExpected{0};
    // Set by the event loop's thread; the scanning thread answers it with
    // sane_cancel between reads (never while sane_start runs).
    std::atomic<bool> cancelRequested{false};
    // The device answered a cancel before the scan's end.
    bool stopped = false;
};

// Reads every frame of one scan. Runs off the event loop's thread: sane_read
// blocks until the scanner delivers.
void RunScan(SaneApi& api, SANE_Handle handle, ScanOutcome& out)
{
    SANE_Status status = api.start(handle);
    // Data arrives in chunks of up to 64 KiB, each appended to the current frame.
    std::vector<SANE_Byte> buffer(64 * 1024);
    bool cancelSent = false;
    // Not before the first data: a backend may still be starting its reader
    // then, and one that stops it abruptly (SANE's test backend cancels its
    // reader thread asynchronously) can leave the allocator locked.
    bool dataSeen = false;
    const auto answerCancel = [&] {
        if (dataSeen && out.cancelRequested && !cancelSent) {
            api.cancel(handle);
            cancelSent = true;
        }
    };
    // Each pass reads one frame: its parameters, then reads until the status stops being GOOD; a
    // three-pass scan goes round again after another sane_start.
    while (status == SANE_STATUS_GOOD) {
        answerCancel();
        SANE_Parameters parameters{};
        if (api.get_parameters(handle, &parameters) != SANE_STATUS_GOOD)
            break;
        // An unknown line count adds nothing to the expected total, so progress can stay at 0
        // percent.
        if (parameters.lines > 0)
            out.bytesExpected += qint64(parameters.lines) * parameters.bytes_per_line;
        QByteArray frame;
        SANE_Int length = 0;
        while ((status = api.read(handle, buffer.data(), SANE_Int(buffer.size()), &length)) ==
               SANE_STATUS_GOOD) {
            frame.append(reinterpret_cast<const char*>(buffer.data()), length);
            out.bytesRead += length;
            dataSeen = dataSeen || length > 0;
            // Between reads, so a cancel stops a long frame at once.
            answerCancel();
        }
        out.frames.append(parameters);
        out.data.append(frame);
        // Any status other than EOF, such as a cancellation or an I/O error, ends the scan; the
        // frame read so far is still kept.
        if (status != SANE_STATUS_EOF)
            break;
        // EOF on the last frame counts as success.
        if (parameters.last_frame) {
            status = SANE_STATUS_GOOD;
            break;
        }
        status = api.start(handle);
    }
    out.status = status == SANE_STATUS_EOF ? SANE_STATUS_GOOD : status;
    // stopped means the device itself reported cancellation; cancelled also covers a cancel that
    // was sent while the reads ended some other way.
    out.stopped = status == SANE_STATUS_CANCELLED;
    out.cancelled = out.stopped || cancelSent;
    // A finished or failed scan still ends with sane_cancel.
    api.cancel(handle);
}

uchar Sample(const QByteArray& frame, const SANE_Parameters& p, int row, int index)
{
    // Rows lie bytes_per_line apart. index counts samples within the row, so for RGB it runs over
    // three interleaved samples per pixel.
    const qsizetype base = qsizetype(row) * p.bytes_per_line;
    if (p.depth == 16) {
        // A 16-bit sample is read in host byte order and cut to its high byte, e.g. 0xABCD becomes
        // 0xAB.
        quint16 v = 0;
        std::memcpy(&v, frame.constData() + base + 2 * index, 2);
        return uchar(v >> 8);
    }
    if (p.depth == 1) {
        // Line-art: a set bit is black.
        const uchar byte = uchar(frame.at(base + index / 8));
        // Bits run from the most significant one: index 10 reads bit 0x20 of byte 1.
        return (byte & (0x80 >> (index % 8))) ? 0 : 255;
    }
    return uchar(frame.at(base + index));
}

// The frames as 8-bit grey or RGB rows; null for a format this layer does not read.
std::unique_ptr<SaneScan> ToScan(const ScanOutcome& out)
{
    if (out.frames.isEmpty())
        return nullptr;
    const SANE_Parameters& first = out.frames.first();
    if (first.bytes_per_line <= 0 || first.pixels_per_line <= 0 ||
        (first.depth != 1 && first.depth != 8 && first.depth != 16))
        return nullptr;
    auto scan = std::make_unique<SaneScan>();
    scan->width = first.pixels_per_line;
    // The rows actually received. When a scan delivers fewer rows than announced, the smaller
    // count wins: 100 lines announced but 9,000 bytes at 100 bytes per line gives a height of 90.
    const qsizetype rows = out.data.first().size() / first.bytes_per_line;
    scan->height = int(first.lines > 0 ? qMin<qsizetype>(first.lines, rows) : rows);
    if (scan->height <= 0 || scan->width > kMaxDimension || scan->height > kMaxDimension)
        return nullptr;
    if (first.format == SANE_FRAME_GRAY) {
        scan->colour = false;
        // Grey rows are packed at width bytes each, with no padding.
        scan->rows.resize(qsizetype(scan->width) * scan->height);
        for (int y = 0; y < scan->height; ++y)
            for (int x = 0; x < scan->width; ++x)
                scan->rows[qsizetype(y) * scan->width + x] = char(Sample(out.data.first(), first, y, x));
        return scan;
    }
    scan->colour = true;
    scan->rows.resize(qsizetype(scan->width) * scan->height * 3);
    if (first.format == SANE_FRAME_RGB) {
        for (int y = 0; y < scan->height; ++y)
            for (int x = 0; x < 3 * scan->width; ++x)
                scan->rows[qsizetype(y) * scan->width * 3 + x] = char(Sample(out.data.first(), first, y, x));
        return scan;
    }
    // Three passes, one frame per colour.
    for (int f = 0; f < out.frames.size(); ++f) {
        const SANE_Parameters& p = out.frames.at(f);
        const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
        // Each colour frame must match the first frame's width and hold at least height rows, or
        // the whole scan is rejected.
        if (p.pixels_per_line != scan->width ||
            out.data.at(f).size() < qsizetype(scan->height) * p.bytes_per_line)
            return nullptr;
        for (int y = 0; y < scan->height; ++y)
            for (int x = 0; x < scan->width; ++x)
                scan->rows[(qsizetype(y) * scan->width + x) * 3 + channel] =
                    char(Sample(out.data.at(f), p, y, x));
    }
    return scan;
}

} // namespace

CSaneSourceManager::~CSaneSourceManager()
{
    // The dialog and the device go before sane_exit, so the handle is closed while the library is
    // still initialised.
    CloseUi();
    m_pDevice.reset();
    if (m_bInitialised && m_api)
        m_api->exit();
}

std::unique_ptr<CSaneSourceManager> CSaneSourceManager::Load(const QString& libraryName)
{
    std::unique_ptr<SaneApi> api = SaneApi::Load(libraryName);
    if (!api)
        return nullptr;
    std::unique_ptr<CSaneSourceManager> manager(new CSaneSourceManager);
    manager->m_api = std::move(api);
    // The default transfer file sits in the system's temporary folder.
    manager->m_FileSetup.FileName = QDir::temp().filePath(QStringLiteral("marrowdale-scan.bmp"));
    return manager;
}

void CSaneSourceManager::SetSourceChooser(SourceChooser chooser)
{
    Chooser() = std::move(chooser);
}

void CSaneSourceManager::SetNotify(QObject* context, std::function<void()> notify)
{
    m_pNotifyContext = context;
    m_notify = std::move(notify);
}

// Only one message is held, so a second Queue before the next MSG_PROCESSEVENT replaces the first.
// The notify call is queued, so it runs from the event loop after this call has returned.
void CSaneSourceManager::Queue(TW_UINT16 message)
{
    m_nPending = message;
    if (m_pNotifyContext && m_notify)
        QMetaObject::invokeMethod(m_pNotifyContext, m_notify, Qt::QueuedConnection);
}

// This only takes effect while a scan runs; the flag points into the ScanOutcome on
// EnsureScanned's stack and is null at any other time.
void CSaneSourceManager::CancelScan()
{
    if (m_bScanning && m_pCancelFlag) {
        m_bCancelled = true;
        *m_pCancelFlag = true;
    }
}

// Every failure stores its condition for the next DAT_STATUS request and returns TWRC_FAILURE.
TW_UINT16 CSaneSourceManager::Fail(TW_UINT16 condition)
{
    m_nCondition = condition;
    return TWRC_FAILURE;
}

QList<SaneDeviceInfo> CSaneSourceManager::Devices()
{
    QList<SaneDeviceInfo> devices;
    const SANE_Device** list = nullptr;
    // Until sane_init has succeeded (MSG_OPENDSM) the list is empty; SANE_FALSE asks for network
    // devices as well as local ones.
    if (!m_bInitialised || m_api->get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (const SANE_Device** d = list; *d; ++d)
        devices.append({QString::fromLatin1((*d)->name), QString::fromLatin1((*d)->vendor),
                        QString::fromLatin1((*d)->model), QString::fromLatin1((*d)->type)});
    return devices;
}

// Returns the device whose name is stored in the settings; when that name is absent or unknown,
// the first device; -1 for an empty list.
int CSaneSourceManager::DefaultDeviceIndex(const QList<SaneDeviceInfo>& devices) const
{
    const QString chosen =
        Settings::GetProfileString(QString::fromLatin1(kSection), QString::fromLatin1(kEntry), {});
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).name == chosen)
            return i;
    return devices.isEmpty() ? -1 : 0;
}

TW_UINT16 CSaneSourceManager::Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 dg, TW_UINT16 dat,
                                    TW_UINT16 msg, void* pData)
{
    Q_UNUSED(pOrigin);
    // Opening and closing sources is the manager's business, whoever is addressed.
    if (!pDest || dat == DAT_IDENTITY || dat == DAT_PARENT)
        return ManagerEntry(dat, msg, pData);
    // Source messages that arrive before MSG_OPENDS fail with a sequence error.
    if (!m_pDevice)
        return Fail(TWCC_SEQERROR);
    return dg == DG_CONTROL ? SourceControl(dat, msg, pData) : SourceImage(dat, msg, pData);
}

TW_UINT16 CSaneSourceManager::ManagerEntry(TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
        // Opening again once initialised just succeeds, without repeating sane_init.
        if (!m_bInitialised) {
            SANE_Int version = 0;
            if (m_api->init(&version, nullptr) != SANE_STATUS_GOOD)
                return Fail(TWCC_BUMMER);
            m_bInitialised = true;
        }
        return TWRC_SUCCESS;
    }
    if (!m_bInitialised)
        return Fail(TWCC_SEQERROR);
    // The UI and the device close before sane_exit, and the flag is cleared, so the next
    // MSG_OPENDSM initialises again.
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
        CloseUi();
        m_pDevice.reset();
        m_api->exit();
        m_bInitialised = false;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_STATUS && msg == MSG_GET && pData) {
        // The last condition is returned and reset to success.
        static_cast<TW_STATUS*>(pData)->ConditionCode = std::exchange(m_nCondition, TWCC_SUCCESS);
        return TWRC_SUCCESS;
    }
    if (dat != DAT_IDENTITY || !pData)
        return Fail(TWCC_BADPROTOCOL);
    auto* identity = static_cast<TW_IDENTITY*>(pData);
    const QList<SaneDeviceInfo> devices = Devices();
    // Id is always 1; the device name goes into ProductName so that MSG_OPENDS can open it again.
    const auto fill = [identity](const SaneDeviceInfo& device) {
        identity->Id = 1;
        identity->ProductName = device.name;
        identity->Manufacturer = device.vendor;
        identity->ProductFamily = device.model;
    };
    switch (msg) {
    case MSG_GETDEFAULT: {
        const int index = DefaultDeviceIndex(devices);
        if (index < 0)
            return Fail(TWCC_NODS);
        fill(devices.at(index));
        return TWRC_SUCCESS;
    }
    case MSG_USERSELECT: {
        const int current = DefaultDeviceIndex(devices);
        int chosen = -1;
        // A chooser set by SetSourceChooser takes precedence over the dialog; with neither a
        // chooser nor a GUI, chosen stays -1 and the result is cancel.
        if (Chooser()) {
            chosen = Chooser()(devices, current, nullptr);
        } else if (HaveGui()) {
            CSelectSourceDialog dialog(devices, current, QApplication::activeWindow());
            if (dialog.exec() == QDialog::Accepted)
                chosen = dialog.SelectedIndex();
        }
        if (chosen < 0 || chosen >= devices.size())
            return TWRC_CANCEL;
        // The choice is stored, so later DefaultDeviceIndex calls return it.
        Settings::WriteProfileString(QString::fromLatin1(kSection), QString::fromLatin1(kEntry),
                                     devices.at(chosen).name);
        fill(devices.at(chosen));
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS: {
        QString name = identity->ProductName;
        // An empty product name opens the default device.
        if (name.isEmpty()) {
            const int index = DefaultDeviceIndex(devices);
            if (index < 0)
                return Fail(TWCC_NODS);
            name = devices.at(index).name;
        }
        SANE_Handle handle = nullptr;
        if (m_api->open(name.toLatin1().constData(), &handle) != SANE_STATUS_GOOD || !handle)
            return Fail(TWCC_NODS);
        m_pDevice = std::make_unique<SaneDevice>(*m_api, handle);
        // The other identity fields are filled only when the name is among the listed devices; the
        // name itself is always written back.
        for (const SaneDeviceInfo& device : devices)
            if (device.name == name)
                fill(device);
        identity->ProductName = name;
        m_SourceId = *identity;
        // Each newly opened source starts with native transfer and inches, whatever the previous
        // source was set to.
        m_nXferMech = TWSX_NATIVE;
        m_nUnits = TWUN_INCHES;
        return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
        // Closing the source also drops any finished scan.
        CloseUi();
        m_pDevice.reset();
        m_pScan.reset();
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

void CSaneSourceManager::CloseUi()
{
    if (m_pDialog) {
        m_pDialog->hide();
        // Deletion waits for the event loop; the pointer is cleared at once, so nothing here
        // touches the dialog again.
        m_pDialog->deleteLater();
    }
    m_pDialog = nullptr;
}

TW_UINT16 CSaneSourceManager::SourceControl(TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    switch (dat) {
    case DAT_USERINTERFACE:
        if (msg == MSG_ENABLEDS && pData) {
            const auto* ui = static_cast<TW_USERINTERFACE*>(pData);
            // Every enable drops the previous scan and its failed or cancelled state, so the next
            // data request scans anew.
            m_bShowUI = ui->ShowUI != 0;
            m_pScan.reset();
            m_bScanFailed = m_bCancelled = false;
            // With no UI requested, or no GUI application, the transfer is announced at once.
            if (!m_bShowUI || !HaveGui()) {
                Queue(MSG_XFERREADY);
                return TWRC_SUCCESS;
            }
            // A window of its own: the owner is disabled while the source runs.
            auto* dialog = new CScannerSourceDialog(*m_pDevice, m_SourceId.ProductName);
            // Closing the window does not delete the dialog; only CloseUi does.
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            // Each scan request drops the last scan and announces a new transfer; the dialog is
            // the connection's context, so the connection ends with it.
            QObject::connect(dialog, &CScannerSourceDialog::scanRequested, dialog, [this] {
                m_pScan.reset();
                m_bScanFailed = m_bCancelled = false;
                Queue(MSG_XFERREADY);
            });
            QObject::connect(dialog, &CScannerSourceDialog::closeRequested, dialog,
                             [this] { Queue(MSG_CLOSEDSREQ); });
            m_pDialog = dialog;
            dialog->show();
            return TWRC_SUCCESS;
        }
        if (msg == MSG_DISABLEDS) {
            CloseUi();
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_EVENT:
        if (msg == MSG_PROCESSEVENT && pData) {
            auto* event = static_cast<TW_EVENT*>(pData);
            // The pending message is handed out once and cleared; with none pending,
            // TWRC_NOTDSEVENT tells the caller the event was not the source's.
            event->TWMessage = std::exchange(m_nPending, MSG_NULL);
            return event->TWMessage == MSG_NULL ? TWRC_NOTDSEVENT : TWRC_DSEVENT;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_PENDINGXFERS:
        if ((msg == MSG_ENDXFER || msg == MSG_RESET) && pData) {
            // One picture per scan: nothing stays pending.
            static_cast<TW_PENDINGXFERS*>(pData)->Count = 0;
            // With the scan and the row count cleared, the next data request scans again.
            m_pScan.reset();
            m_nRowsSent = 0;
            // The dialog's progress is set to -1, the same value EnsureScanned sets after each
            // scan.
            if (m_pDialog)
                m_pDialog->SetProgress(-1);
            // Without a dialog the source asks to be closed after the transfer; with its dialog it
            // stays open for another scan.
            if (!m_bShowUI || !m_pDialog)
                Queue(MSG_CLOSEDSREQ);
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_SETUPMEMXFER:
        if (msg == MSG_GET && pData) {
            // Buffer sizes need the real row width, so this request scans first.
            if (!EnsureScanned())
                return m_bCancelled ? TWRC_CANCEL : Fail(TWCC_OPERATIONERROR);
            auto* setup = static_cast<TW_SETUPMEMXFER*>(pData);
            const TW_UINT32 row = TW_UINT32(m_pScan->BytesPerRow());
            setup->MinBufSize = row;
            setup->MaxBufSize = row * TW_UINT32(m_pScan->height);
            // Preferred is the largest whole number of rows within 65536 bytes, and at least one
            // row: 2,400-byte rows give 27 rows, 64,800 bytes.
            setup->Preferred = row * qMax<TW_UINT32>(1, 65536 / row);
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_SETUPFILEXFER:
        if (msg == MSG_GET && pData) {
            *static_cast<TW_SETUPFILEXFER*>(pData) = m_FileSetup;
            return TWRC_SUCCESS;
        }
        if (msg == MSG_SET && pData) {
            const auto* setup = static_cast<TW_SETUPFILEXFER*>(pData);
            // Only the two formats that DAT_IMAGEFILEXFER writes are accepted.
            if (setup->Format != TWFF_BMP && setup->Format != TWFF_JFIF)
                return Fail(TWCC_BADVALUE);
            m_FileSetup = *setup;
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_STATUS:
        if (msg == MSG_GET && pData) {
            static_cast<TW_STATUS*>(pData)->ConditionCode = std::exchange(m_nCondition, TWCC_SUCCESS);
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_CAPABILITY:
        return pData ? Capability(msg, *static_cast<TW_CAPABILITY*>(pData)) : Fail(TWCC_BADPROTOCOL);
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

double CSaneSourceManager::UnitsPerMm() const
{
    // Converts millimetres, SANE's unit for geometry, to the current unit: 0.1 centimetre or
    // 1/25.4 inch per millimetre.
    return m_nUnits == TWUN_CENTIMETERS ? 0.1 : 1.0 / 25.4;
}

TW_UINT16 CSaneSourceManager::Capability(TW_UINT16 msg, TW_CAPABILITY& cap)
{
    // The 32-bit value holds a TW_FIX32 with Whole in the low 16 bits and Frac in the high 16;
    // Whole 300 and Frac 0 mean 300.
    const auto fixFromValue = [](TW_UINT32 value) {
        TW_FIX32 fix;
        fix.Whole = TW_INT16(value & 0xFFFF);
        fix.Frac = TW_UINT16(value >> 16);
        return Fix32ToDouble(fix);
    };
    const auto valueFromFix = [](double d) {
        const TW_FIX32 fix = DoubleToFix32(d);
        // The inverse packing: Whole to the low 16 bits, Frac to the high 16.
        return TW_UINT32(TW_UINT16(fix.Whole)) | TW_UINT32(fix.Frac) << 16;
    };
    const auto optionFor = [](TW_UINT16 capability) -> QString {
        switch (capability) {
        case ICAP_XRESOLUTION:
            return QStringLiteral("resolution");
        case ICAP_BRIGHTNESS:
            return QStringLiteral("brightness");
        case ICAP_CONTRAST:
            return QStringLiteral("contrast");
        default:
            return {};
        }
    };
    if (msg == MSG_SET) {
        // A one-value container is at least six bytes: a 16-bit item type, then the 32-bit value
        // at offset 2.
        if (cap.ConType != TWON_ONEVALUE || cap.hContainer.size() < 6)
            return Fail(TWCC_BADVALUE);
        const auto* c = reinterpret_cast<const uchar*>(cap.hContainer.constData());
        const TW_UINT32 value = ReadU32(c + 2);
        switch (cap.Cap) {
        case CAP_XFERCOUNT:
            m_nXferCount = TW_INT16(value);
            return TWRC_SUCCESS;
        case ICAP_XFERMECH:
            // Any mechanism up to TWSX_MEMORY is stored as given.
            if (value > TWSX_MEMORY)
                return Fail(TWCC_BADVALUE);
            m_nXferMech = TW_UINT16(value);
            return TWRC_SUCCESS;
        case ICAP_UNITS:
            if (value != TWUN_INCHES && value != TWUN_CENTIMETERS)
                return Fail(TWCC_BADVALUE);
            m_nUnits = TW_UINT16(value);
            return TWRC_SUCCESS;
        case ICAP_PIXELTYPE: {
            const QStringList modes = m_pDevice->StringChoices(QStringLiteral("mode"));
            // Each TWAIN pixel type maps to SANE mode names tried in order, and the first one the
            // device lists is set; for TWPT_GRAY a device listing "Grayscale" gets that. An
            // unknown type gives an empty list and TWCC_BADVALUE, or TWCC_BADCAP when the device
            // has no mode choices.
            const QStringList wanted =
                value == TWPT_BW     ? QStringList{QStringLiteral("Lineart"), QStringLiteral("Binary")}
                : value == TWPT_GRAY ? QStringList{QStringLiteral("Gray"), QStringLiteral("Grayscale")}
                : value == TWPT_RGB  ? QStringList{QStringLiteral("Color")}
                                     : QStringList();
            for (const QString& mode : wanted)
                if (modes.contains(mode))
                    return m_pDevice->SetOption(QStringLiteral("mode"), mode) ? TWRC_SUCCESS
                                                                              : Fail(TWCC_BADVALUE);
            return Fail(modes.isEmpty() ? TWCC_BADCAP : TWCC_BADVALUE);
        }
        default: {
            const QString option = optionFor(cap.Cap);
            if (option.isEmpty() || m_pDevice->FindOption(option) < 0)
                return Fail(TWCC_BADCAP);
            // Resolution, brightness and contrast are set from the fixed-point value taken as a
            // double.
            return m_pDevice->SetOption(option, fixFromValue(value)) ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
        }
        }
    }
    if (msg != MSG_GETCURRENT && msg != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    TW_UINT16 type = TWTY_UINT16;
    TW_UINT32 value = 0;
    switch (cap.Cap) {
    case CAP_XFERCOUNT:
        type = TWTY_INT16;
        // The signed count sits in the low 16 bits, e.g. -1 becomes 0xFFFF.
        value = TW_UINT32(TW_UINT16(m_nXferCount));
        break;
    case ICAP_XFERMECH:
        value = m_nXferMech;
        break;
    case ICAP_UNITS:
        value = m_nUnits;
        break;
    case ICAP_PIXELTYPE: {
        const QString mode = m_pDevice->GetOption(QStringLiteral("mode")).toString();
        if (mode.isEmpty())
            return Fail(TWCC_BADCAP);
        // Any mode other than Color, Lineart or Binary is reported as grey.
        value = mode == QLatin1String("Color")                                        ? TWPT_RGB
                : mode == QLatin1String("Lineart") || mode == QLatin1String("Binary") ? TWPT_BW
                                                                                      : TWPT_GRAY;
        break;
    }
    default: {
        const QString option = optionFor(cap.Cap);
        const QVariant current = option.isEmpty() ? QVariant() : m_pDevice->GetOption(option);
        if (!current.isValid())
            return Fail(TWCC_BADCAP);
        type = TWTY_FIX32;
        // Option values go back as TW_FIX32; a resolution of 300 becomes Whole 300, Frac 0.
        value = valueFromFix(current.toDouble());
        break;
    }
    }
    cap.ConType = TWON_ONEVALUE;
    // The reply replaces the container with a six-byte one-value: the type at offset 0, the value
    // at offset 2.
    cap.hContainer = QByteArray(6, '\0');
    auto* c = reinterpret_cast<uchar*>(cap.hContainer.data());
    WriteU16(c, type);
    WriteU32(c + 2, value);
    return TWRC_SUCCESS;
}

TW_UINT16 CSaneSourceManager::Layout(TW_UINT16 msg, TW_IMAGELAYOUT& layout)
{
    const QString names[4] = {QStringLiteral("tl-x"), QStringLiteral("tl-y"), QStringLiteral("br-x"),
                              QStringLiteral("br-y")};
    TW_FIX32* frame[4] = {&layout.Frame.Left, &layout.Frame.Top, &layout.Frame.Right, &layout.Frame.Bottom};
    // All four corner options must exist before any is read or set.
    for (const QString& name : names)
        if (m_pDevice->FindOption(name) < 0)
            return Fail(TWCC_BADCAP);
    if (msg == MSG_GET) {
        for (int i = 0; i < 4; ++i)
            *frame[i] = DoubleToFix32(m_pDevice->GetOption(names[i]).toDouble() * UnitsPerMm());
        return TWRC_SUCCESS;
    }
    if (msg == MSG_SET) {
        bool ok = true;
        for (int i = 0; i < 4; ++i)
            ok = m_pDevice->SetOption(names[i], Fix32ToDouble(*frame[i]) / UnitsPerMm()) && ok;
        return ok ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
    }
    return Fail(TWCC_BADPROTOCOL);
}

bool CSaneSourceManager::EnsureScanned()
{
    if (m_pScan)
        return true;
    // A failed or cancelled scan is not retried until the source is enabled again or the dialog
    // asks for a new scan.
    if (m_bScanFailed || m_bCancelled || !m_pDevice)
        return false;
    // The resolution is read before the worker starts, so this thread does not use the handle
    // while the worker does.
    const double dpi = m_pDevice->GetOption(QStringLiteral("resolution")).toDouble();
    ScanOutcome outcome;
    QEventLoop loop;
    // The cancel flag points into outcome on this stack frame; it is cleared again before the
    // function returns.
    m_pCancelFlag = &outcome.cancelRequested;
    m_bScanning = true;
    // The worker posts quit as a queued call, so even a scan that finishes before exec starts
    // still ends the loop once it runs.
    std::thread worker([this, &outcome, &loop] {
        RunScan(*m_api, m_pDevice->Handle(), outcome);
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // Progress shows in the source's window, or in a box of its own.
    std::unique_ptr<QProgressDialog> progressBox;
    if (!m_pDialog && m_bShowUI && HaveGui()) {
        progressBox = std::make_unique<QProgressDialog>(QStringLiteral("Scanning..."),
                                                        QStringLiteral("Cancel"), 0, 100);
        progressBox->setMinimumDuration(500);
        QObject::connect(progressBox.get(), &QProgressDialog::canceled, progressBox.get(),
                         [this] { CancelScan(); });
    }
    QTimer timer;
    // Every 100 ms the percentage is bytes read over bytes expected, capped at 100, and 0 while
    // nothing is expected.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const qint64 expected = outcome.bytesExpected;
        const int percent = expected > 0 ? int(qMin<qint64>(100, outcome.bytesRead * 100 / expected)) : 0;
        if (m_pDialog)
            m_pDialog->SetProgress(percent);
        if (progressBox)
            progressBox->setValue(percent);
    });
    timer.start(100);
    loop.exec();
    // The loop has quit, so the worker has finished with outcome; joining it before outcome is
    // read keeps the two threads apart.
    worker.join();
    m_bScanning = false;
    m_pCancelFlag = nullptr;
    m_bLastScanStopped = outcome.stopped;
    timer.stop();
    if (m_pDialog)
        m_pDialog->SetProgress(-1);
    // A cancel from either side, the device or the user, marks the scan cancelled, so later data
    // requests return TWRC_CANCEL.
    if (outcome.cancelled || m_bCancelled) {
        m_bCancelled = true;
        return false;
    }
    if (outcome.status != SANE_STATUS_GOOD) {
        m_bScanFailed = true;
        return false;
    }
    m_pScan = ToScan(outcome);
    if (!m_pScan) {
        m_bScanFailed = true;
        return false;
    }
    m_pScan->dpi = dpi;
    m_nRowsSent = 0;
    return true;
}

QByteArray CSaneSourceManager::PackedDib() const
{
    const int bits = m_pScan->colour ? 24 : 8;
    QByteArray dib = CreateDib(bits, m_pScan->width, m_pScan->height);
    if (dib.isEmpty())
        return {};
    auto* header = reinterpret_cast<uchar*>(dib.data());
    // Offsets 24 and 28 are the bitmap info header's horizontal and vertical pixels-per-metre
    // fields.
    const TW_INT32 dpm = DpiToDpm(m_pScan->dpi);
    WriteU32(header + 24, quint32(dpm));
    WriteU32(header + 28, quint32(dpm));
    const int bytesPerRow = m_pScan->BytesPerRow();
    for (int y = 0; y < m_pScan->height; ++y) {
        // DIB rows are stored bottom-up, so scan row 0 goes to the last DIB row.
        uchar* row = DibRowPointer(header, m_pScan->height - 1 - y);
        const auto* src =
            reinterpret_cast<const uchar*>(m_pScan->rows.constData()) + qsizetype(y) * bytesPerRow;
        if (!m_pScan->colour) {
            std::memcpy(row, src, size_t(bytesPerRow));
            continue;
        }
        for (int x = 0; x < m_pScan->width; ++x) {
            // DIB pixels are blue, green, red, so red and blue swap places.
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    return dib;
}

TW_UINT16 CSaneSourceManager::SourceImage(TW_UINT16 dat, TW_UINT16 msg, void* pData)
{
    if (dat == DAT_IMAGELAYOUT)
        return pData ? Layout(msg, *static_cast<TW_IMAGELAYOUT*>(pData)) : Fail(TWCC_BADPROTOCOL);
    // A file transfer carries no data: the file was set up before.
    if (msg != MSG_GET || (!pData && dat != DAT_IMAGEFILEXFER))
        return Fail(TWCC_BADPROTOCOL);
    if (dat != DAT_IMAGEINFO && dat != DAT_IMAGENATIVEXFER && dat != DAT_IMAGEMEMXFER &&
        dat != DAT_IMAGEFILEXFER)
        return Fail(TWCC_BADPROTOCOL);
    // Every data request scans first when needed; a cancel answers TWRC_CANCEL rather than a
    // failure.
    if (!EnsureScanned())
        return m_bCancelled ? TWRC_CANCEL : Fail(TWCC_OPERATIONERROR);
    switch (dat) {
    case DAT_IMAGEINFO: {
        auto* info = static_cast<TW_IMAGEINFO*>(pData);
        *info = TW_IMAGEINFO();
        info->XResolution = info->YResolution = DoubleToFix32(m_pScan->dpi);
        info->ImageWidth = m_pScan->width;
        info->ImageLength = m_pScan->height;
        info->SamplesPerPixel = m_pScan->colour ? 3 : 1;
        for (int i = 0; i < info->SamplesPerPixel; ++i)
            info->BitsPerSample[i] = 8;
        info->BitsPerPixel = m_pScan->colour ? 24 : 8;
        info->PixelType = m_pScan->colour ? TWPT_RGB : TWPT_GRAY;
        return TWRC_SUCCESS;
    }
    case DAT_IMAGENATIVEXFER: {
        QByteArray dib = PackedDib();
        if (dib.isEmpty())
            return Fail(TWCC_LOWMEMORY);
        *static_cast<QByteArray*>(pData) = dib;
        return TWRC_XFERDONE;
    }
    case DAT_IMAGEMEMXFER: {
        auto* xfer = static_cast<TW_IMAGEMEMXFER*>(pData);
        const int bytesPerRow = m_pScan->BytesPerRow();
        const int left = m_pScan->height - m_nRowsSent;
        // Only whole rows that fit the buffer are sent, capped by the rows left: a 64,800-byte
        // buffer with 2,400-byte rows and 100 rows left sends 27. A buffer smaller than one row
        // fails with TWCC_BADVALUE.
        const int rows = qMin<qint64>(left, xfer->Memory.Length / TW_UINT32(bytesPerRow));
        if (rows <= 0 || !xfer->Memory.TheMem)
            return Fail(TWCC_BADVALUE);
        // Memory strips are top-down and in the scan's own R, G, B order, unlike the native DIB.
        std::memcpy(xfer->Memory.TheMem, m_pScan->rows.constData() + qsizetype(m_nRowsSent) * bytesPerRow,
                    size_t(rows) * size_t(bytesPerRow));
        xfer->Compression = 0;
        xfer->BytesPerRow = TW_UINT32(bytesPerRow);
        xfer->Columns = TW_UINT32(m_pScan->width);
        xfer->Rows = TW_UINT32(rows);
        xfer->XOffset = 0;
        xfer->YOffset = TW_UINT32(m_nRowsSent);
        xfer->BytesWritten = TW_UINT32(rows * bytesPerRow);
        m_nRowsSent += rows;
        // TWRC_SUCCESS asks the caller for more strips; TWRC_XFERDONE comes with the last row.
        return m_nRowsSent == m_pScan->height ? TWRC_XFERDONE : TWRC_SUCCESS;
    }
    case DAT_IMAGEFILEXFER: {
        const QByteArray dib = PackedDib();
        bool written = false;
        if (m_FileSetup.Format == TWFF_JFIF) {
            // JPEG is written by decoding the DIB into a QImage and saving it at the program's
            // JPEG quality.
            written = DecodeDib(dib).save(m_FileSetup.FileName, "JPEG", picturewrite::kJpegQuality);
        } else {
            // A BMP file is the file header followed by the DIB; the size field counts both, and
            // the pixel offset adds the header's size to the DIB's own bits offset.
            QByteArray file(kFileHeaderSize, '\0');
            DibLayout layout;
            CheckDib(dib, layout);
            auto* p = reinterpret_cast<uchar*>(file.data());
            WriteU16(p, kBmpType);
            WriteU32(p + 2, quint32(kFileHeaderSize + dib.size()));
            WriteU32(p + 10, quint32(kFileHeaderSize + layout.bitsOffset));
            file += dib;
            QSaveFile out(m_FileSetup.FileName);
            written = out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.commit();
        }
        return written ? TWRC_XFERDONE : Fail(TWCC_OPERATIONERROR);
    }
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}
