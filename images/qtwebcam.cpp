// The webcam's capture platform over Qt Multimedia.
#include "images/webcam.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// Wraps one QMediaCaptureSession. CreateSession must run first: OpenCamera, AttachFrameGrabber and
// AttachPreview return false without a session, and Run returns false until OpenCamera has built a
// camera.
class QtWebcamPlatform : public IWebcamPlatform
{
public:
    ~QtWebcamPlatform() override { Release(); }

    bool CreateSession() override
    {
        m_session = std::make_unique<QMediaCaptureSession>();
        return true;
    }

    QList<WebcamDevice> VideoInputs() override
    {
        QList<WebcamDevice> devices;
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            devices.append({QString::fromUtf8(device.id()), device.description()});
        return devices;
    }

    bool OpenCamera(const QString& id) override
    {
        if (!m_session)
            return false;
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            // Devices are matched by their id converted from UTF-8, the same form VideoInputs
            // hands out, so an id taken from VideoInputs finds its device again.
            if (QString::fromUtf8(device.id()) != id)
                continue;
            m_camera = std::make_unique<QCamera>(device);
            m_session->setCamera(m_camera.get());
            return m_camera->error() == QCamera::NoError;
        }
        return false;
    }

    bool AttachFrameGrabber() override
    {
        if (!m_session)
            return false;
        m_capture = std::make_unique<QImageCapture>();
        m_session->setImageCapture(m_capture.get());
        return true;
    }

    bool AttachPreview(QWidget* host, const QSize& size) override
    {
        if (!m_session || !host)
            return false;
        // The widget is parented to the host, so Qt deletes it along with the host; m_video is a
        // QPointer and then reads null.
        m_video = new QVideoWidget(host);
        m_video->setGeometry(0, 0, size.width(), size.height());
        m_host = host;
        m_session->setVideoOutput(m_video);
        // The widget is the connection's context, so the handler stops once the widget is gone.
        // Each frame replaces m_latest; only the first valid frame resizes the preview.
        QObject::connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, m_video,
                         [this](const QVideoFrame& frame) {
                             const bool first = !m_latest.isValid();
                             m_latest = frame;
                             // Once the format is known the preview keeps its proportions.
                             if (first && m_host)
                                 m_video->resize(CWebcamCapture::PreviewSize(m_host->size(), frame.size()));
                         });
        m_video->show();
        return true;
    }

    bool Run() override
    {
        if (!m_camera)
            return false;
        m_camera->start();
        return m_camera->error() == QCamera::NoError;
    }

    QSize FrameSize() override
    {
        // Before any frame arrives, the size comes from the camera's format; with no camera it is
        // an empty QSize.
        if (m_latest.isValid())
            return m_latest.size();
        return m_camera ? m_camera->cameraFormat().resolution() : QSize();
    }

    int BytesPerPixel() override { return 3; }

    WebcamFrame LatestFrame() override
    {
        WebcamFrame frame;
        if (!m_latest.isValid())
            return frame;
        // BGR888 gives three bytes per pixel, matching BytesPerPixel; rows may be padded, so
        // stride is bytesPerLine rather than width times three.
        const QImage image = m_latest.toImage().convertToFormat(QImage::Format_BGR888);
        frame.width = image.width();
        frame.height = image.height();
        frame.bytesPerPixel = 3;
        frame.stride = image.bytesPerLine();
        frame.topDown = true;
        frame.bytes = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        return frame;
    }

    void StopCamera() override
    {
        if (m_camera)
            m_camera->stop();
        if (m_video)
            m_video->hide();
        // With m_latest cleared, LatestFrame returns an empty frame and the next first frame
        // resizes the preview again.
        m_latest = QVideoFrame();
    }

    void Release() override
    {
        // The session lets go of camera, capture and output before they are destroyed, so it keeps
        // no pointer to a deleted object.
        if (m_session) {
            m_session->setCamera(nullptr);
            m_session->setImageCapture(nullptr);
            m_session->setVideoOutput(nullptr);
        }
        m_capture.reset();
        m_camera.reset();
        m_session.reset();
        delete m_video;
        m_latest = QVideoFrame();
    }

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    QPointer<QVideoWidget> m_video;
    QPointer<QWidget> m_host;
    QVideoFrame m_latest;
};

} // namespace

std::unique_ptr<IWebcamPlatform> MakeQtWebcamPlatform()
{
    return std::make_unique<QtWebcamPlatform>();
}
