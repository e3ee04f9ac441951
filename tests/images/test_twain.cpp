// The TWAIN-shaped scanner layer on SANE's test backend. Each test writes its
// own SANE configuration folder; the pictures are compared with what
// scanimage delivers for the same options.
#include "data/pictures/dibformat.h"
#include "images/sanesource.h"
#include "images/scanner.h"
#include "images/scannerdialogs.h"
#include "platform/core/settings.h"
#include "platform/ui/scriptedprompts.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A connection that records what the protocol hands it.
class RecordingTwain : public CTwain
{
public:
    // Each state the connection enters, in order; tests compare whole sequences.
    QList<int> states;
    // Each error code passed to OnError.
    QList<int> errors;
    // Each DIB delivered by a native transfer.
    QList<QByteArray> images;
    // Rows from a memory transfer, appended in the order received.
    QByteArray memoryRows;
    int stripCount = 0;
    bool memoryComplete = false;
    QList<QString> files;
    // The format and file name handed over in OnFileSetup for a file transfer.
    TW_UINT16 fileFormat = TWFF_BMP;
    QString fileName;
    // When empty, NegotiateCapabilities accepts without setting anything.
    std::function<bool()> negotiate;
    // Whether the device stopped the last scan on a cancel, as it ended.
    std::optional<bool> scanStopped;

    // Clears only states, errors and images; the memory and file fields keep their values.
    void Forget()
    {
        states.clear();
        errors.clear();
        images.clear();
    }

protected:
    bool NegotiateCapabilities() override { return negotiate ? negotiate() : true; }
    void OnImage(QByteArray dib) override
    {
        images.append(dib);
        // Disables the source after the first picture, ending the acquisition.
        DisableSource();
    }
    void OnStateChange(int state) override
    {
        states.append(state);
        // Read while the source manager is still loaded.
        if (state == 5 && SourceManager())
            scanStopped = SourceManager()->LastScanStopped();
    }
    void OnError(int error) override { errors.append(error); }
    bool OnRow(int row, const uchar* bytes, const TW_IMAGEMEMXFER& xfer) override
    {
        // Rows must arrive in order with no gaps: row 3 of 150-byte rows must find 450 bytes
        // already held.
        EXPECT_EQ(row * int(xfer.BytesPerRow), memoryRows.size());
        memoryRows.append(reinterpret_cast<const char*>(bytes), int(xfer.BytesPerRow));
        // Answering true lets the transfer go on.
        return true;
    }
    bool OnStrip(int firstRow, const TW_IMAGEMEMXFER& xfer, const TW_IMAGEINFO& info) override
    {
        ++stripCount;
        // Counts the strip, then leaves the handling to CTwain.
        return CTwain::OnStrip(firstRow, xfer, info);
    }
    void OnMemoryTransferDone(bool complete) override
    {
        memoryComplete = complete;
        // Records whether the memory transfer completed, then disables the source to end the
        // acquisition.
        DisableSource();
    }
    bool OnFileSetup(TW_UINT16& format, TW_SETUPFILEXFER& setup) override
    {
        format = fileFormat;
        // Fills in the format and name the test chose; answering true lets the file transfer go
        // ahead.
        setup.FileName = fileName;
        return true;
    }
    void OnFileDone(const TW_SETUPFILEXFER* setup) override
    {
        // Only a non-null setup has its name recorded; the source is disabled either way.
        if (setup)
            files.append(setup->FileName);
        DisableSource();
    }
};

class ScannerTest : public testsupport::TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ASSERT_TRUE(m_config.isValid());
        // Each test starts with only the test backend enabled in its own configuration folder.
        WriteDllConf(QStringLiteral("test\n"));
        m_previous = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", m_config.path().toLocal8Bit());
        // The library name is set here and again in TearDown, because one test points it at a
        // missing library.
        CTwain::SetSourceManagerLibrary(QStringLiteral("libsane.so.1"));
    }
    void TearDown() override
    {
        CTwain::SetSourceManagerLibrary(QStringLiteral("libsane.so.1"));
        // Clears any source chooser a test installed.
        CSaneSourceManager::SetSourceChooser({});
        // Restores the SANE_CONFIG_DIR kept in SetUp.
        qputenv("SANE_CONFIG_DIR", m_previous);
        TempHome::TearDown();
    }
    void WriteDllConf(const QString& text)
    {
        QFile f(m_config.filePath(QStringLiteral("dll.conf")));
        // Truncate, so writing empty text leaves no backend listed at all.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }
    // scanimage's picture for the same options, as RGB32.
    QImage ScanImage(const QString& mode, int dpi)
    {
        // Runs scanimage on test:0 with the same mode, resolution and colour pattern, taking PNM
        // from its standard output.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SANE_CONFIG_DIR"), m_config.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("scanimage"),
                      {QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--mode"), mode,
                       QStringLiteral("--resolution"), QString::number(dpi), QStringLiteral("--test-picture"),
                       QStringLiteral("Color pattern"), QStringLiteral("--format=pnm")});
        // Waits up to 60 s; on a decode failure, scanimage's standard error is shown.
        EXPECT_TRUE(process.waitForFinished(60000));
        const QByteArray pnm = process.readAllStandardOutput();
        QImage image = QImage::fromData(pnm, "PNM");
        EXPECT_FALSE(image.isNull()) << process.readAllStandardError().toStdString();
        // RGB32, so the image compares equal to the decoded DIB.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // Chooses the mode, resolution and the colour test picture once the source is open.
    static bool Negotiate(RecordingTwain& twain, int pixelType, int dpi)
    {
        // Stops at the first setting refused.
        if (!twain.SetPixelType(pixelType) || !twain.SetResolution(dpi))
            return false;
        // The test picture is set as an option on the SANE device itself.
        return CTwain::SourceManager()->Device()->SetOption(QStringLiteral("test-picture"),
                                                            QStringLiteral("Color pattern"));
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
};

// Rows are packed with no padding: pixel (x, y) starts at (y * width + x) * 3 in colour or * 1 in
// grey, so (2, 1) in a 10-pixel colour row is at byte 36.
QImage FromRows(const QByteArray& rows, int width, int height, bool colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uchar*>(rows.constData()) +
                            (qsizetype(y) * width + x) * (colour ? 3 : 1);
            // A grey byte is copied to all three channels.
            image.setPixel(x, y, colour ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]));
        }
    return image;
}

struct ModeCase
{
    const char* mode;
    int pixelType;
};
// Each SANE mode name paired with the TWAIN pixel type that asks for it.
const ModeCase kModes[] = {{"Gray", TWPT_GRAY}, {"Color", TWPT_RGB}};

} // namespace

TEST_F(ScannerTest, NativeTransferMatchesScanimage)
{
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.mode);
        RecordingTwain twain;
        twain.SetShowUI(false);
        // Captures twain and m by reference; it only runs during this iteration's Acquire.
        twain.negotiate = [&twain, &m] { return Negotiate(twain, m.pixelType, 50); };
        ASSERT_TRUE(twain.Acquire(nullptr));
        EXPECT_TRUE(twain.errors.isEmpty());
        ASSERT_EQ(twain.images.size(), 1);
        // From state 1 the connection climbs to 7 for the transfer, then steps down through 5 and
        // back to 1.
        EXPECT_EQ(twain.states, (QList<int>{2, 3, 4, 5, 6, 7, 5, 4, 3, 2, 1}));
        const QByteArray& dib = twain.images.first();
        dib::DibLayout layout;
        ASSERT_EQ(dib::CheckDib(dib, layout), dib::DibError::None);
        // The delivered DIB is stored bottom-up.
        EXPECT_FALSE(layout.topDown);
        // Gray gives 8 bits per pixel, Color 24.
        EXPECT_EQ(layout.bitCount, QString::fromLatin1(m.mode) == QLatin1String("Gray") ? 8 : 24);
        EXPECT_EQ(dib::DecodeDib(dib), ScanImage(QString::fromLatin1(m.mode), 50));
    }
}

TEST_F(ScannerTest, MemoryTransferDeliversStripsOfRows)
{
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.mode);
        RecordingTwain twain;
        twain.SetShowUI(false);
        twain.SetTransferMechanism(TWSX_MEMORY);
        twain.negotiate = [&twain, &m] { return Negotiate(twain, m.pixelType, 100); };
        ASSERT_TRUE(twain.Acquire(nullptr));
        EXPECT_TRUE(twain.memoryComplete);
        // At 100 dpi the picture arrives in more than one strip.
        EXPECT_GT(twain.stripCount, 1);
        const QImage expected = ScanImage(QString::fromLatin1(m.mode), 100);
        EXPECT_EQ(FromRows(twain.memoryRows, expected.width(), expected.height(), m.pixelType == TWPT_RGB),
                  expected);
        // After the transfer the connection is back at state 1.
        EXPECT_EQ(twain.GetState(), 1);
    }
}

TEST_F(ScannerTest, FileTransferWritesBmpAndJpeg)
{
    QTemporaryDir dir;
    for (const TW_UINT16 format : {TWFF_BMP, TWFF_JFIF}) {
        RecordingTwain twain;
        twain.SetShowUI(false);
        twain.SetTransferMechanism(TWSX_FILE);
        twain.fileFormat = format;
        twain.fileName =
            dir.filePath(format == TWFF_BMP ? QStringLiteral("scan.bmp") : QStringLiteral("scan.jpg"));
        twain.negotiate = [&twain] { return Negotiate(twain, TWPT_RGB, 50); };
        ASSERT_TRUE(twain.Acquire(nullptr));
        // Exactly one file, under the name set.
        ASSERT_EQ(twain.files, QList<QString>{twain.fileName});
        const QImage expected = ScanImage(QStringLiteral("Color"), 50);
        if (format == TWFF_BMP) {
            QFile f(twain.fileName);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The BMP must match scanimage's picture pixel for pixel.
            EXPECT_EQ(dib::DecodeBmpFile(f.readAll()), expected);
        } else {
            QImageReader reader(twain.fileName);
            // JPEG is lossy, so only its format and size are compared.
            EXPECT_EQ(reader.format(), QByteArray("jpeg"));
            EXPECT_EQ(reader.size(), expected.size());
        }
    }
}

TEST_F(ScannerTest, CapabilitiesMapToScannerOptions)
{
    RecordingTwain twain;
    // Outside state 4 capabilities are refused with error 3.
    EXPECT_FALSE(twain.SetResolution(100));
    EXPECT_EQ(twain.errors, QList<int>{3});
    ASSERT_TRUE(twain.OpenSourceManager(nullptr));
    ASSERT_TRUE(twain.OpenDefaultSource());
    EXPECT_EQ(twain.GetState(), 4);
    EXPECT_TRUE(twain.SetPixelType(TWPT_RGB));
    // 99 is no pixel type set here, so reading back TWPT_RGB shows the call wrote it.
    quint16 pixelType = 99;
    EXPECT_TRUE(twain.GetCapUInt16(ICAP_PIXELTYPE, pixelType));
    EXPECT_EQ(pixelType, TWPT_RGB);
    EXPECT_TRUE(twain.SetResolution(75));
    double dpi = 0;
    EXPECT_TRUE(twain.GetCapFix32(ICAP_XRESOLUTION, dpi));
    EXPECT_DOUBLE_EQ(dpi, 75.0);
    EXPECT_TRUE(twain.SetXferCount(1));
    EXPECT_TRUE(twain.SetUnits(TWUN_INCHES));
    EXPECT_EQ(twain.GetUnits(), TWUN_INCHES);
    // The test scanner has no brightness: refused like any unsupported capability.
    EXPECT_FALSE(twain.SetBrightness(10));
    EXPECT_EQ(twain.GetLastReturnCode(), TWRC_FAILURE);
    double missing = 5;
    EXPECT_FALSE(twain.GetCapFix32(ICAP_CONTRAST, missing));
    // A capability the scanner lacks sets the value to zero as well as failing.
    EXPECT_EQ(missing, 0.0);
    EXPECT_FALSE(twain.SetPixelType(TWPT_BW)) << "the test scanner has no line-art mode";
    // The area in inches, kept by the scanner in whole millimetres.
    ASSERT_TRUE(twain.SetImageLayout(0.5, 0.25, 2.0, 1.5));
    double left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(twain.GetImageLayout(left, top, width, height));
    // 0.04 inch covers about one millimetre: 0.5 in is 12.7 mm, kept as 12 or 13 mm, that is 0.472
    // or 0.512 in.
    EXPECT_NEAR(left, 0.5, 0.04);
    EXPECT_NEAR(top, 0.25, 0.04);
    EXPECT_NEAR(width, 2.0, 0.04);
    EXPECT_NEAR(height, 1.5, 0.04);
    // No error after the first one, recorded before the session opened.
    EXPECT_EQ(twain.errors, QList<int>{3});
    EXPECT_TRUE(twain.DropToState(1, nullptr));
    EXPECT_EQ(twain.GetState(), 1);
}

// SANE's test backend closes its pipe before it cancels its reader thread,
// asynchronously: a reader caught formatting the failed write can die holding
// the C library's locks, and the process hangs at the next use of them. The
// cancelled scan therefore runs in a child process of its own; a child that
// hangs that way is tried again, a child that fails fails the test.
constexpr char kCancelChild[] = "MARROWDALE_SCAN_CANCEL_CHILD";

TEST_F(ScannerTest, CancelMidScanDeliversNothing)
{
    if (!qEnvironmentVariableIsSet(kCancelChild)) {
        // Up to six children run only this test; the first one that finishes decides the result.
        for (int attempt = 0; attempt < 6; ++attempt) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kCancelChild), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_brief=1"),
                         QStringLiteral("--gtest_filter=ScannerTest.CancelMidScanDeliversNothing")});
            ASSERT_TRUE(child.waitForStarted());
            // A child still running after 20 s counts as hung: it is killed and another is
            // started.
            if (!child.waitForFinished(20000)) {
                child.kill();
                child.waitForFinished();
                continue;
            }
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            // On failure, the child's merged output is shown.
            EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
            return;
        }
        FAIL() << "the cancelled scan hung in six child processes";
    }
    RecordingTwain twain;
    twain.SetShowUI(false);
    // A large colour scan, cancelled once it is under way.
    twain.negotiate = [&twain] { return Negotiate(twain, TWPT_RGB, 1200); };
    bool cancelledWhileScanning = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // Cancels at the first tick that finds a scan under way, then stops polling so the cancel
        // happens once.
        if (CTwain::SourceManager() && CTwain::SourceManager()->IsScanning()) {
            cancelledWhileScanning = true;
            twain.CancelScan();
            poll.stop();
        }
    });
    poll.start(20);
    // Acquire still answers true for a cancelled scan.
    ASSERT_TRUE(twain.Acquire(nullptr));
    EXPECT_TRUE(cancelledWhileScanning);
    ASSERT_TRUE(twain.scanStopped.has_value()) << "the transfer's end was seen";
    EXPECT_TRUE(*twain.scanStopped) << "the scanner was stopped mid-frame";
    EXPECT_TRUE(twain.images.isEmpty());
    EXPECT_TRUE(twain.errors.isEmpty());
    EXPECT_TRUE(twain.states.contains(7)) << "the cancelled transfer was ended";
    EXPECT_EQ(twain.GetState(), 1);
}

TEST_F(ScannerTest, NoLibraryShowsOneErrorAndStaysInState1)
{
    // A library name that does not exist; TearDown restores the real one.
    CTwain::SetSourceManagerLibrary(QStringLiteral("libmarrowdale-no-such-scanner-library.so.1"));
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK,
                          QStringLiteral("The scanner could not be used: the SANE scanner library could not "
                                         "be loaded or started. Check that SANE is installed."));
    CScannerConnection scanner;
    EXPECT_FALSE(scanner.IsAvailable());
    // TwainAcquire answers true even without a scanner, after showing one message.
    EXPECT_TRUE(scanner.TwainAcquire(nullptr));
    EXPECT_EQ(scanner.GetTwainState(), 1);
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(prompts.Questions().size(), 1);
    // Only the icon bits of the flags are compared.
    EXPECT_EQ(prompts.Questions().first().flags & MB_ICONMASK, MB_ICONINFORMATION);
}

// With the library there but no scanner, the message says the scanner could
// not be opened, not that the library is missing.
TEST_F(ScannerTest, NoDeviceSaysTheScannerCouldNotBeOpened)
{
    // An empty dll.conf: the library loads, but no backend offers a device.
    WriteDllConf(QString());
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK, QStringLiteral("The scanner could not be opened. Check that it is connected "
                                               "and switched on, or choose another one with Select Source."));
    CScannerConnection scanner;
    EXPECT_TRUE(scanner.TwainAcquire(nullptr));
    EXPECT_EQ(scanner.GetTwainState(), 1);
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(prompts.Questions().size(), 1);
}

TEST_F(ScannerTest, NoDeviceFailsToOpenTheSource)
{
    WriteDllConf(QString());
    RecordingTwain twain;
    // Opening no source fails with error 1 and leaves the state at 1.
    EXPECT_FALSE(twain.Acquire(nullptr));
    EXPECT_EQ(twain.errors, QList<int>{1});
    EXPECT_EQ(twain.GetState(), 1);
    // Seeded with one entry, so an empty list afterwards proves the chooser was called and offered
    // nothing.
    QList<SaneDeviceInfo> offered{{QStringLiteral("x"), {}, {}, {}}};
    CSaneSourceManager::SetSourceChooser([&offered](const QList<SaneDeviceInfo>& devices, int, QWidget*) {
        offered = devices;
        // -1 answers as if the user cancelled.
        return -1;
    });
    EXPECT_FALSE(twain.SelectSource(nullptr));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(twain.GetState(), 1);
}

TEST_F(ScannerTest, SelectedSourceIsKeptAndAcquireWorksFromState3)
{
    RecordingTwain twain;
    QStringList names;
    CSaneSourceManager::SetSourceChooser(
        [&names](const QList<SaneDeviceInfo>& devices, int current, QWidget*) {
            for (const SaneDeviceInfo& d : devices)
                names << d.name;
            // With nothing saved yet, the first source is current.
            EXPECT_EQ(current, 0);
            // Chooses the second source, test:1.
            return 1;
        });
    ASSERT_TRUE(twain.SelectSource(nullptr));
    EXPECT_EQ(names, (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));
    // The choice is saved under Scanner/Source, in the temporary home set up by TempHome.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Scanner"), QStringLiteral("Source"), {}),
              QStringLiteral("test:1"));
    // After choosing, the manager stays open with no source open.
    EXPECT_EQ(twain.GetState(), 3);
    twain.SetShowUI(false);
    twain.Forget();
    ASSERT_TRUE(twain.Acquire(nullptr));
    EXPECT_EQ(twain.images.size(), 1);
    EXPECT_EQ(twain.GetState(), 3);
    // Starting from state 3, the sequence begins at 4 and ends back at 3.
    EXPECT_EQ(twain.states, (QList<int>{4, 5, 6, 7, 5, 4, 3}));
    // A cancelled choice leaves the state where it was.
    CSaneSourceManager::SetSourceChooser([](const QList<SaneDeviceInfo>&, int current, QWidget*) {
        // The saved choice, test:1, is now current.
        EXPECT_EQ(current, 1);
        return -1;
    });
    EXPECT_FALSE(twain.SelectSource(nullptr));
    EXPECT_EQ(twain.GetState(), 3);
    // Closes everything before the test ends.
    EXPECT_TRUE(twain.DropToState(1, nullptr));
}

// The source list takes the focus as the window opens, and with it a current
// row: only a source the user selects (or the one chosen before) enables
// Select and answers Enter.
TEST_F(ScannerTest, SelectWaitsForASourceTheUserSelects)
{
    const QList<SaneDeviceInfo> devices{{QStringLiteral("test:0"), QStringLiteral("Noname"),
                                         QStringLiteral("frontend-tester"), QStringLiteral("virtual device")},
                                        {QStringLiteral("test:1"), QStringLiteral("Noname"),
                                         QStringLiteral("frontend-tester"),
                                         QStringLiteral("virtual device")}};
    const struct
    {
        int current;      // the source chosen before, or -1
        int clickRow;     // the row the user clicks, or -1
        int enterChooses; // what Enter answers, -1 when it leaves the window open
    } cases[] = {{-1, -1, -1}, {-1, 1, 1}, {0, -1, 0}, {0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.current << ", clicked " << c.clickRow);
        CSelectSourceDialog dialog(devices, c.current);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QListWidget* pList = dialog.List();
        // Focus alone gives the list a current row, checked next, which must not count as a
        // selection.
        pList->setFocus(Qt::TabFocusReason);
        ASSERT_GE(pList->currentRow(), 0);
        if (c.clickRow >= 0)
            QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                              pList->visualItemRect(pList->item(c.clickRow)).center());
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Select is enabled only when Enter would choose a source.
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->isEnabled(), c.enterChooses >= 0);
        QTest::keyClick(pList, Qt::Key_Return);
        EXPECT_EQ(dialog.isVisible(), c.enterChooses < 0);
        // A window left open still has result 0.
        EXPECT_EQ(dialog.result(), c.enterChooses < 0 ? 0 : int(QDialog::Accepted));
        EXPECT_EQ(dialog.SelectedIndex(), c.enterChooses);
    }
}

namespace {

// Runs action on the source's window once it shows (polled, however slow
// the machine).
void WhenSourceWindowShows(QTimer& poll, const std::function<void(CScannerSourceDialog*)>& action)
{
    // Removes earlier connections, so a reused timer runs only the new action.
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    // action is copied into the lambda; poll is captured by reference and must outlive the
    // polling.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CScannerSourceDialog*>(w); dialog && dialog->isVisible()) {
                // Stops polling before acting, so the action runs once.
                poll.stop();
                action(dialog);
                return;
            }
    });
    poll.start(20);
}

} // namespace

TEST_F(ScannerTest, SourceWindowScansAndCloses)
{
    QWidget owner;
    RecordingTwain twain;
    bool ownerDisabled = false;
    QTimer poll;
    WhenSourceWindowShows(poll, [&](CScannerSourceDialog* dialog) {
        // Read while the source window is open, during Acquire.
        ownerDisabled = !owner.isEnabled();
        dialog->ModeBox()->setCurrentText(QStringLiteral("Color"));
        // Colour mode, then a scan straight from the window.
        dialog->Scan();
    });
    ASSERT_TRUE(twain.Acquire(&owner));
    EXPECT_TRUE(ownerDisabled);
    // The owner is enabled again once Acquire returns.
    EXPECT_TRUE(owner.isEnabled());
    ASSERT_EQ(twain.images.size(), 1);
    dib::DibLayout layout;
    ASSERT_EQ(dib::CheckDib(twain.images.first(), layout), dib::DibError::None);
    // Color mode gives a 24-bit DIB.
    EXPECT_EQ(layout.bitCount, 24);

    // Closing the window without scanning ends the acquisition with no picture.
    twain.Forget();
    // Uses the same timer; the helper drops the previous action first.
    WhenSourceWindowShows(poll, [](CScannerSourceDialog* dialog) { dialog->reject(); });
    ASSERT_TRUE(twain.Acquire(&owner));
    EXPECT_TRUE(twain.images.isEmpty());
    EXPECT_EQ(twain.GetState(), 1);
}

TEST_F(ScannerTest, SecondAcquireIsRefusedAndClosingTheOwnerEndsTheScan)
{
    auto owner = std::make_unique<QWidget>();
    RecordingTwain twain;
    bool refused = false;
    QTimer::singleShot(100, [&] {
        // 100 ms into the first Acquire, a nested Acquire must be refused; deleting the owner then
        // ends the scan.
        refused = !twain.Acquire(nullptr);
        owner.reset();
    });
    ASSERT_TRUE(twain.Acquire(owner.get()));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(twain.images.isEmpty());
    // The scan ended by the owner's deletion gives no picture and leaves the state at 1.
    EXPECT_EQ(twain.GetState(), 1);
}
