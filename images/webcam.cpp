/*
 * Runs a capture platform through a fixed order: BuildGraph makes the session, EnumerateDevices
 * fills the device list from it, StartPreview opens the chosen camera, adds the frame grabber and
 * the preview, then runs it, and TakeSnapshot turns the latest frame into an upright RGB picture
 * written as JPEG. Three flags carry the state between calls: m_bGraphBuilt, m_bDevicesFound and
 * m_bPreviewing. ReleaseGraph clears the first two, so anything after a release starts again from
 * the session. Failures return E_FAIL and leave their text in m_strLastError.
 */
#include "images/webcam.h"

#include "data/pictures/picturewrite.h"

#include <QImage>
#include <QImageWriter>
#include <QWidget>
#include <cstring>

// A null platform falls back to the Qt one, so m_pPlatform is never null after construction and no
// method checks it.
CWebcamCapture::CWebcamCapture(std::unique_ptr<IWebcamPlatform> platform)
    : m_pPlatform(platform ? std::move(platform) : MakeQtWebcamPlatform())
{
}

// The camera is stopped before the device list and the session are dropped.
CWebcamCapture::~CWebcamCapture()
{
    Stop();
    m_Devices.clear();
    ReleaseGraph();
}

long CWebcamCapture::SetError(long code, const QString& text)
{
    m_strLastError = text;
    return code;
}

// Once built, later calls return S_OK without touching the window. A failed session creation still
// calls ReleaseGraph, so the platform holds nothing half made.
long CWebcamCapture::BuildGraph(QWidget* window)
{
    if (m_bGraphBuilt)
        return S_OK;
    if (!m_pPlatform->CreateSession()) {
        ReleaseGraph();
        return E_FAIL;
    }
    m_hWnd = window;
    m_bGraphBuilt = true;
    return S_OK;
}

// The found flag goes with the session, so the next EnumerateDevices rebuilds the session and
// reads the device list again.
void CWebcamCapture::ReleaseGraph()
{
    m_bDevicesFound = false;
    m_bGraphBuilt = false;
    m_pPlatform->Release();
}

long CWebcamCapture::EnumerateDevices(QWidget* window)
{
    if (m_bDevicesFound)
        return S_OK;
    if (BuildGraph(window) != S_OK)
        return SetError(E_FAIL, QStringLiteral("Unable to reach the video capture devices!"));
    // Each enumeration replaces the list.
    m_Devices = m_pPlatform->VideoInputs();
    if (m_Devices.isEmpty())
        return SetError(E_FAIL, QStringLiteral("No video capture device was detected!"));
    m_bDevicesFound = true;
    return S_OK;
}

// Before a successful enumeration the caller's list is left as it was. Otherwise it is cleared and
// refilled, so duplicates never pile up.
void CWebcamCapture::GetDeviceList(QList<QPair<QString, QString>>& devices) const
{
    if (!m_bDevicesFound)
        return;
    devices.clear();
    for (const WebcamDevice& device : m_Devices)
        devices.append({device.id, device.description});
}

// Keeps the host's width and scales the height by the frame's proportions; e.g. host 640x480 and
// frame 1280x720 give 640 by 640*720/1280 = 360. The product is taken in 64 bits so large sizes
// cannot overflow, and a frame with a zero or negative side leaves the host size as it is.
QSize CWebcamCapture::PreviewSize(const QSize& host, const QSize& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return host;
    return QSize(host.width(), int(qint64(host.width()) * frame.height() / frame.width()));
}

// Every start first stops and releases, then enumerates afresh. BuildGraph receives the stored
// m_hWnd back, so the host window stays the same. An id missing from the list returns E_FAIL
// without new error text.
long CWebcamCapture::StartPreview(const QString& devicePath)
{
    Stop();
    ReleaseGraph();
    const long hr = EnumerateDevices(m_hWnd);
    if (hr != S_OK)
        return hr;
    bool found = false;
    for (const WebcamDevice& device : m_Devices)
        found = found || device.id == devicePath;
    if (!found)
        return E_FAIL;
    // Each failed step stops the camera and drops the session, so the next StartPreview begins
    // from nothing.
    const auto failed = [this](const QString& text) {
        m_pPlatform->StopCamera();
        ReleaseGraph();
        return SetError(E_FAIL, text);
    };
    if (!m_pPlatform->OpenCamera(devicePath))
        return failed(
            QStringLiteral("Couldn't open the video capture device! If you have a working video "
                           "capture device, please make "
                           "sure that it is connected and is not being used by another application."));
    if (!m_pPlatform->AttachFrameGrabber())
        return failed(QStringLiteral("Couldn't take the frames of the video capture device!"));
    // Without a host window an empty size is handed to PreviewSize.
    const QSize host = m_hWnd ? m_hWnd->size() : QSize();
    if (!m_pPlatform->AttachPreview(m_hWnd, PreviewSize(host, m_pPlatform->FrameSize())))
        return failed(QStringLiteral("Couldn't initialize video window!"));
    if (!m_pPlatform->Run())
        return failed(QStringLiteral(
            "Couldn't start the video capture! The capture device may already be in use by another "
            "application."));
    m_bPreviewing = true;
    return S_OK;
}

void CWebcamCapture::Stop()
{
    m_bPreviewing = false;
    m_pPlatform->StopCamera();
}

bool CWebcamCapture::GetFrameInfo(int& width, int& height, int& bytesPerPixel) const
{
    // All three outputs are zero when no preview runs.
    width = height = bytesPerPixel = 0;
    if (m_bPreviewing) {
        const QSize size = m_pPlatform->FrameSize();
        width = size.width();
        height = size.height();
        bytesPerPixel = m_pPlatform->BytesPerPixel();
    }
    return m_bPreviewing;
}

bool CWebcamCapture::TakeSnapshot(const QString& path)
{
    // A found JPEG writer is remembered, while a missing one is looked for again on each call.
    if (!m_bJpegEncoder) {
        m_bJpegEncoder = QImageWriter::supportedImageFormats().contains("jpeg");
        if (!m_bJpegEncoder) {
            SetError(13, QStringLiteral("Unable to find the JPEG picture writer!"));
            return false;
        }
    }
    if (!m_bPreviewing)
        return false;
    const WebcamFrame frame = m_pPlatform->LatestFrame();
    m_nWidth = frame.width;
    m_nHeight = frame.height;
    m_nBytesPerPixel = qint16(frame.bytesPerPixel);
    // The frame is checked before anything is copied out of it.
    const qint64 rowBytes = qint64(frame.width) * frame.bytesPerPixel;
    if (frame.width <= 0 || frame.height <= 0 || (frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4) ||
        frame.stride < rowBytes || qint64(frame.bytes.size()) < qint64(frame.stride) * frame.height)
        return SetError(E_FAIL, QStringLiteral("The video capture device gave an unusable frame!")), false;
    QImage picture(frame.width, frame.height, QImage::Format_RGB888);
    if (picture.isNull())
        return SetError(E_FAIL, QStringLiteral("Not enough memory for the captured picture!")), false;
    for (int y = 0; y < frame.height; ++y) {
        // Bottom-up frames are turned over so the picture stands upright.
        const int sourceRow = frame.topDown ? y : frame.height - 1 - y;
        const auto* src =
            reinterpret_cast<const uchar*>(frame.bytes.constData()) + qint64(sourceRow) * frame.stride;
        uchar* dst = picture.scanLine(y);
        for (int x = 0; x < frame.width; ++x) {
            const uchar* px = src + qint64(x) * frame.bytesPerPixel;
            // Source pixels are blue, green, red (a fourth byte, when present, is skipped), so the
            // bytes are reversed into the picture's red, green, blue order.
            dst[3 * x] = px[2];
            dst[3 * x + 1] = px[1];
            dst[3 * x + 2] = px[0];
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(picturewrite::kJpegQuality);
    if (!writer.write(picture)) {
        SetError(E_FAIL, QStringLiteral("Unable to save the captured picture!"));
        return false;
    }
    return true;
}
