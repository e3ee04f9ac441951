// The webcam capture over a fake camera, and the real platform's road when
// the machine has no camera.
#include "images/webcam.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A camera that serves a frame it was given and fails where told to.
struct FakeCamera : IWebcamPlatform
{
    QList<WebcamDevice> devices;
    WebcamFrame frame;
    // Each step's override returns false only when this holds that step's name, so an empty value
    // lets every step succeed.
    QString failAt; // "session", "open", "grabber", "preview", "run"
    QSize previewSize;
    // Counts OpenCamera calls, whether they succeed or fail.
    int openCalls = 0;
    // Set by Run from its own outcome and cleared by StopCamera, so a test can read it to see that
    // Stop reached the camera.
    bool running = false;

    bool CreateSession() override { return failAt != QLatin1String("session"); }
    QList<WebcamDevice> VideoInputs() override { return devices; }
    bool OpenCamera(const QString&) override
    {
        ++openCalls;
        return failAt != QLatin1String("open");
    }
    bool AttachFrameGrabber() override { return failAt != QLatin1String("grabber"); }
    bool AttachPreview(QWidget*, const QSize& size) override
    {
        // The size is recorded before the outcome is chosen, so it is visible even when "preview"
        // is the failing step.
        previewSize = size;
        return failAt != QLatin1String("preview");
    }
    bool Run() override
    {
        running = failAt != QLatin1String("run");
        return running;
    }
    // Frame size and depth come from whatever frame is held now, so a test that swaps the frame
    // changes what GetFrameInfo and TakeSnapshot see.
    QSize FrameSize() override { return QSize(frame.width, frame.height); }
    int BytesPerPixel() override { return frame.bytesPerPixel; }
    WebcamFrame LatestFrame() override { return frame; }
    void StopCamera() override { running = false; }
    void Release() override {}
};

// A bottom-up 24-bit frame whose top eight rows are red and the rest blue
// (a band wide enough to survive JPEG's colour subsampling).
WebcamFrame MarkedFrame(int width, int height, int padding)
{
    WebcamFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerPixel = 3;
    // Padding is added to every row, so with width 64 and padding 5 a row takes 197 bytes rather
    // than 192.
    frame.stride = width * 3 + padding;
    frame.bytes = QByteArray(frame.stride * height, '\0');
    for (int row = 0; row < height; ++row) {
        // With height 48, rows 40 to 47 form the top band, because the last rows of a bottom-up
        // frame are the picture's top.
        const bool top = row >= height - 8; // bottom-up: the last rows are the top
        for (int x = 0; x < width; ++x) {
            // The row offset uses the stride, so padding bytes are skipped and stay zero.
            char* px = frame.bytes.data() + row * frame.stride + 3 * x;
            // Each pixel is stored blue, green, red.
            px[0] = char(top ? 0 : 255); // blue
            px[1] = 0;
            px[2] = char(top ? 255 : 0); // red
        }
    }
    return frame;
}

struct Capture
{
    // Not owned: the capture owns the camera, so this pointer is valid only while the capture
    // lives.
    FakeCamera* camera = nullptr;
    std::unique_ptr<CWebcamCapture> capture;
};

Capture MakeCapture(const QList<WebcamDevice>& devices)
{
    auto camera = std::make_unique<FakeCamera>();
    camera->devices = devices;
    camera->frame = MarkedFrame(64, 48, 0);
    Capture c;
    // The raw pointer is taken before the move, because afterwards the unique_ptr is empty.
    c.camera = camera.get();
    c.capture = std::make_unique<CWebcamCapture>(std::move(camera));
    return c;
}

const QList<WebcamDevice> kTwoCameras = {{QStringLiteral("/dev/video0"), QStringLiteral("Front Camera")},
                                         {QStringLiteral("/dev/video2"), QStringLiteral("USB Camera")}};

} // namespace

TEST(Webcam, NoDeviceGivesItsTextAndAnEmptyList)
{
    Capture c = MakeCapture({});
    QWidget host;
    // An empty device list makes enumeration fail and sets the no-device text.
    EXPECT_EQ(c.capture->EnumerateDevices(&host), CWebcamCapture::E_FAIL);
    EXPECT_EQ(c.capture->GetDeviceName(), QStringLiteral("No video capture device was detected!"));
    // The stale entry shows whether GetDeviceList cleared or left the list.
    QList<QPair<QString, QString>> list{{QStringLiteral("stale"), QStringLiteral("stale")}};
    c.capture->GetDeviceList(list);
    EXPECT_EQ(list.size(), 1) << "the list is only filled after a successful enumeration";
    // Stopping and destroying without a camera are harmless.
    c.capture->Stop();
    // A snapshot fails while nothing is previewing.
    EXPECT_FALSE(c.capture->TakeSnapshot(QStringLiteral("/nonexistent/x.jpg")));
    EXPECT_EQ(c.capture->GetDeviceName(), QStringLiteral("No video capture device was detected!"));
}

TEST(Webcam, EnumeratesAndPreviewsAtTheHostsWidth)
{
    Capture c = MakeCapture(kTwoCameras);
    QWidget host;
    // The preview keeps the host's width of 320 but takes 240 rather than the host's 400 height, a
    // 4:3 box the same shape as the 64x48 frame.
    host.resize(320, 400);
    ASSERT_EQ(c.capture->EnumerateDevices(&host), CWebcamCapture::S_OK);
    QList<QPair<QString, QString>> list{{QStringLiteral("stale"), QStringLiteral("stale")}};
    c.capture->GetDeviceList(list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1), qMakePair(QStringLiteral("/dev/video2"), QStringLiteral("USB Camera")));
    ASSERT_EQ(c.capture->StartPreview(QStringLiteral("/dev/video2")), CWebcamCapture::S_OK);
    EXPECT_TRUE(c.capture->IsPreviewing());
    EXPECT_EQ(c.camera->previewSize, QSize(320, 240));
    int w = 0, h = 0, bpp = 0;
    EXPECT_TRUE(c.capture->GetFrameInfo(w, h, bpp));
    EXPECT_EQ(QSize(w, h), QSize(64, 48));
    EXPECT_EQ(bpp, 3);
    c.capture->Stop();
    EXPECT_FALSE(c.camera->running);
    // After Stop, GetFrameInfo fails and sets its outputs to zero.
    EXPECT_FALSE(c.capture->GetFrameInfo(w, h, bpp));
    EXPECT_EQ(w, 0);
    // A path no device has fails without a text of its own.
    const QString before = c.capture->GetDeviceName();
    // No enumerated device has this path, so StartPreview fails and the last text stays as it was.
    EXPECT_EQ(c.capture->StartPreview(QStringLiteral("/dev/video9")), CWebcamCapture::E_FAIL);
    EXPECT_EQ(c.capture->GetDeviceName(), before);
}

TEST(Webcam, EachFailingStepHasItsText)
{
    struct Case
    {
        const char* step;
        const char* text;
    };
    // One case for each step the fake can fail, each paired with the text the capture must report.
    const Case cases[] = {
        {"session", "Unable to reach the video capture devices!"},
        {"open", "Couldn't open the video capture device! If you have a working video capture device, please "
                 "make sure that it is connected and is not being used by another application."},
        {"grabber", "Couldn't take the frames of the video capture device!"},
        {"preview", "Couldn't initialize video window!"},
        {"run", "Couldn't start the video capture! The capture device may already be in use by another "
                "application."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Capture capture = MakeCapture(kTwoCameras);
        capture.camera->failAt = QString::fromLatin1(c.step);
        QWidget host;
        // The return value goes unchecked; only the outcome of StartPreview and the text it leaves
        // are tested.
        capture.capture->EnumerateDevices(&host);
        EXPECT_EQ(capture.capture->StartPreview(QStringLiteral("/dev/video0")), CWebcamCapture::E_FAIL);
        EXPECT_EQ(capture.capture->GetDeviceName(), QString::fromLatin1(c.text));
        EXPECT_FALSE(capture.capture->IsPreviewing());
    }
}

TEST(Webcam, SnapshotIsAnUprightJpeg)
{
    QTemporaryDir dir;
    // Padding 0 and 5 check that the snapshot walks rows by stride and not by width times depth.
    for (int padding : {0, 5}) {
        Capture c = MakeCapture(kTwoCameras);
        c.camera->frame = MarkedFrame(64, 48, padding);
        QWidget host;
        const QString path = dir.filePath(QStringLiteral("WebCam%1.jpg").arg(padding));
        EXPECT_FALSE(c.capture->TakeSnapshot(path)) << "not previewing";
        // A snapshot refused for not previewing leaves the device text empty.
        EXPECT_TRUE(c.capture->GetDeviceName().isEmpty());
        ASSERT_EQ(c.capture->StartPreview(QStringLiteral("/dev/video0")), CWebcamCapture::S_OK);
        ASSERT_TRUE(c.capture->TakeSnapshot(path));
        QImageReader reader(path);
        // The reader is asked for the format by content, so a file that was only named .jpg would
        // fail here.
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage shot = reader.read();
        ASSERT_EQ(shot.size(), QSize(64, 48));
        // The marked top band stays on top.
        EXPECT_GT(qRed(shot.pixel(32, 2)), 180);
        EXPECT_LT(qBlue(shot.pixel(32, 2)), 80);
        EXPECT_GT(qBlue(shot.pixel(32, 40)), 180);
    }
}

TEST(Webcam, SnapshotChecksTheFrameBeforeCopying)
{
    QTemporaryDir dir;
    WebcamFrame shortBytes = MarkedFrame(64, 48, 0);
    shortBytes.bytes.chop(1);
    WebcamFrame narrowStride = MarkedFrame(64, 48, 0);
    // One byte less than the 192 bytes that 64 three-byte pixels need.
    narrowStride.stride = 64 * 3 - 1;
    WebcamFrame oddDepth = MarkedFrame(64, 48, 0);
    oddDepth.bytesPerPixel = 2;
    WebcamFrame empty;
    for (const WebcamFrame& frame : {shortBytes, narrowStride, oddDepth, empty}) {
        Capture c = MakeCapture(kTwoCameras);
        ASSERT_EQ(c.capture->StartPreview(QStringLiteral("/dev/video0")), CWebcamCapture::S_OK);
        // The bad frame is put in after StartPreview, so the preview itself starts on a good
        // frame.
        c.camera->frame = frame;
        EXPECT_FALSE(c.capture->TakeSnapshot(dir.filePath(QStringLiteral("x.jpg"))));
        EXPECT_EQ(c.capture->GetDeviceName(),
                  QStringLiteral("The video capture device gave an unusable frame!"));
    }
    Capture c = MakeCapture(kTwoCameras);
    ASSERT_EQ(c.capture->StartPreview(QStringLiteral("/dev/video0")), CWebcamCapture::S_OK);
    // The frame is good but the folder does not exist, so saving fails with its own text.
    EXPECT_FALSE(c.capture->TakeSnapshot(dir.filePath(QStringLiteral("no/such/folder/x.jpg"))));
    EXPECT_EQ(c.capture->GetDeviceName(), QStringLiteral("Unable to save the captured picture!"));
}

TEST(Webcam, RealPlatformWithoutCameraSaysSo)
{
    // The test machines have no camera: Qt Multimedia lists none.
    CWebcamCapture capture;
    QWidget host;
    // Built with no platform given, the capture uses the real one, and with no camera present
    // enumeration fails.
    EXPECT_EQ(capture.EnumerateDevices(&host), CWebcamCapture::E_FAIL);
    EXPECT_EQ(capture.GetDeviceName(), QStringLiteral("No video capture device was detected!"));
    EXPECT_EQ(capture.StartPreview(QStringLiteral("/dev/video0")), CWebcamCapture::E_FAIL);
    capture.Stop();
}
