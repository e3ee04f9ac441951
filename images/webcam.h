// CWebcamCapture: the live picture of a video capture device in a host
// window of the note sheet's picture page, and a still picture of it written
// as a JPEG file. The capture platform sits behind IWebcamPlatform: Qt
// Multimedia in the program (QtWebcamPlatform), a fake camera in tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class QWidget;

// One frame as the platform delivers it: pixels of bytesPerPixel bytes (3:
// blue, green, red), rows of stride bytes, bottom row first unless topDown.
struct WebcamFrame
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    qsizetype stride = 0;
    bool topDown = false;
    QByteArray bytes;
};

struct WebcamDevice
{
    QString id;          // the device path
    QString description; // the friendly name
};

class IWebcamPlatform
{
public:
    virtual ~IWebcamPlatform() = default;
    // The capture session ("graph"); false when the platform has none.
    virtual bool CreateSession() = 0;
    virtual QList<WebcamDevice> VideoInputs() = 0;
    // Opens the camera of that id; false when it cannot be had.
    virtual bool OpenCamera(const QString& id) = 0;
    // Adds the part that keeps the latest frame.
    virtual bool AttachFrameGrabber() = 0;
    // Shows the preview in the host at that rectangle.
    virtual bool AttachPreview(QWidget* host, const QSize& size) = 0;
    // Starts the camera; false when it is in use or fails.
    virtual bool Run() = 0;
    // The connected format (zero before the camera runs).
    virtual QSize FrameSize() = 0;
    virtual int BytesPerPixel() = 0;
    virtual WebcamFrame LatestFrame() = 0;
    // Stops the camera and hides the preview; safe without a camera.
    virtual void StopCamera() = 0;
    // Drops the camera, the grabber and the session.
    virtual void Release() = 0;
};

class CWebcamCapture
{
public:
    // Null: Qt Multimedia.
    explicit CWebcamCapture(std::unique_ptr<IWebcamPlatform> platform = nullptr);
    ~CWebcamCapture();
    CWebcamCapture(const CWebcamCapture&) = delete;
    CWebcamCapture& operator=(const CWebcamCapture&) = delete;

    // The result codes, as the pages test them.
    static constexpr long S_OK = 0;
    static constexpr long E_FAIL = long(0x80004005L);

    long EnumerateDevices(QWidget* window);
    // (DevicePath, FriendlyName) of each device; unchanged before enumeration.
    void GetDeviceList(QList<QPair<QString, QString>>& devices) const;
    long StartPreview(const QString& devicePath);
    void Stop();
    bool TakeSnapshot(const QString& path);
    // The text of the last error.
    QString GetDeviceName() const { return m_strLastError; }
    bool GetFrameInfo(int& width, int& height, int& bytesPerPixel) const;

    bool IsPreviewing() const { return m_bPreviewing; }
    // The preview's size in the host: its width, the height following the
    // frame's proportions when the frame size is known.
    static QSize PreviewSize(const QSize& host, const QSize& frame);

private:
    long BuildGraph(QWidget* window);
    void ReleaseGraph();
    long SetError(long code, const QString& text);

    std::unique_ptr<IWebcamPlatform> m_pPlatform;
    QPointer<QWidget> m_hWnd;
    QList<WebcamDevice> m_Devices;
    bool m_bDevicesFound = false;
    bool m_bGraphBuilt = false;
    bool m_bPreviewing = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    qint16 m_nBytesPerPixel = 0;
    bool m_bJpegEncoder = false;
    QString m_strLastError;
};

// The capture platform of the program: Qt Multimedia's devices, camera,
// capture session, video widget and image capture.
std::unique_ptr<IWebcamPlatform> MakeQtWebcamPlatform();
