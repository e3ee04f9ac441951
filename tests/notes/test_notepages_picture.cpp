// "Picture of my Note" on its own: the four slots, what fills them, Clear,
// Edit... (written first, refused for a new note, never a program), and the
// webcam group over a fake camera.
#include "display/weblinks.h"
#include "images/scanstatic.h"
#include "images/webcam.h"
#include "notes/mypicturepage.h"
#include "tests/notes/notepagesfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>

namespace {

using notepagestest::NotePagesDb;

// A camera that serves one grey frame.
struct FakeCamera : IWebcamPlatform
{
    // Every setup step reports success, so the page reaches a running camera without a real
    // device. StopCamera and Release do nothing, so stopping or closing the page needs no device
    // either.
    bool CreateSession() override { return true; }
    QList<WebcamDevice> VideoInputs() override
    {
        // There is exactly one device, so the page's webcam list ends up with one entry. Its shown
        // text is the second string of the pair, which the webcam test checks.
        return {{QStringLiteral("/dev/video0"), QStringLiteral("Desk Cam")}};
    }
    bool OpenCamera(const QString&) override { return true; }
    bool AttachFrameGrabber() override { return true; }
    bool AttachPreview(QWidget*, const QSize&) override { return true; }
    bool Run() override { return true; }
    // The size and bytes per pixel here agree with what LatestFrame returns: 32 by 24 pixels at 3
    // bytes each.
    QSize FrameSize() override { return QSize(32, 24); }
    int BytesPerPixel() override { return 3; }
    WebcamFrame LatestFrame() override
    {
        WebcamFrame frame;
        frame.width = 32;
        frame.height = 24;
        frame.bytesPerPixel = 3;
        // The stride is one tightly packed row: 32 pixels times 3 bytes is 96 bytes. The buffer
        // below is therefore 96 * 24 = 2304 bytes, each of value 128, giving a uniform mid-grey
        // frame.
        frame.stride = 32 * 3;
        frame.bytes = QByteArray(frame.stride * 24, char(128));
        return frame;
    }
    void StopCamera() override {}
    void Release() override {}
};

// Fixture over the shared note-pages database. It adds helpers that write picture files into a
// private temporary folder and read slot colours back from the item set.
class PicturePage : public NotePagesDb
{
protected:
    // A picture file of one colour.
    QString MakePicture(const char* name, Qt::GlobalColor color)
    {
        // A single colour over 40 by 20 pixels, so every pixel, the centre that SlotColor reads
        // included, carries the fill colour.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(m_files.path()).filePath(QString::fromLatin1(name));
        // Save picks the format from the file's suffix. A failed save is reported, but the path is
        // still returned to the caller.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString MakeGarbage(const char* name)
    {
        // Plain text under a picture suffix, which the load and drop steps are expected to refuse.
        // The QFile closes as it leaves scope, so the bytes are on disk before the path is used.
        const QString path = QDir(m_files.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        return path;
    }
    // The colour in the middle of a slot's picture; none for an empty slot.
    QColor SlotColor(int slot) const
    {
        // A slot never filled gives null here. A present but null image also counts as empty, and
        // both cases yield an invalid QColor.
        const CImage* picture = set->GetImage(slot);
        if (!picture || picture->IsNull())
            return QColor();
        const QImage& image = picture->GetImage();
        // This is the centre pixel; for the 40 by 20 files that is pixel (20, 10).
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    static bool Near(const QColor& a, Qt::GlobalColor b)
    {
        // Each channel must differ by less than 40, so converted or lossy pictures still match.
        // For example, (230, 20, 10) is near red (255, 0, 0). An invalid colour, meaning an empty
        // slot, never matches.
        const QColor c(b);
        return a.isValid() && qAbs(a.red() - c.red()) < 40 && qAbs(a.green() - c.green()) < 40 &&
               qAbs(a.blue() - c.blue()) < 40;
    }

    // Holds every file the helpers make and is removed together with the fixture.
    QTemporaryDir m_files;
};

// Slots are numbered 1 to 4 in the set, and SetSlot picks which one the page's picture, tab and
// buttons act on. Each source below must change only that slot and leave the other three as they
// were.
TEST_F(PicturePage, EachSourceFillsOnlyTheShownSlotAndBadFilesLeaveIt)
{
    // Opens note 1 and shows the picture page with its four slot tabs. With slot 1 empty, Copy
    // starts disabled.
    OpenNote(true, 1);
    auto* page = ShowPage<CMyPicturePage>();
    EXPECT_EQ(page->GetTabs()->count(), 4);
    EXPECT_FALSE(page->GetCopyButton()->isEnabled());

    // Load... on "Back" fills slot 2 only.
    page->SetSlot(2);
    // The file answer is queued before the click, because Load... asks for the file through the
    // prompts as it runs.
    m_prompts.AnswerOpenFile(MakePicture("red.png", Qt::red));
    page->GetLoadButton()->click();
    EXPECT_TRUE(Near(SlotColor(2), Qt::red));
    EXPECT_TRUE(set->IsImageChanged(2));
    // Slots 1, 3 and 4 must stay untouched: no image and no change flag.
    for (int slot : {1, 3, 4}) {
        EXPECT_EQ(set->GetImage(slot), nullptr) << slot;
        EXPECT_FALSE(set->IsImageChanged(slot)) << slot;
    }
    // With a picture in the shown slot, Copy, Save As, Clear and Edit all become enabled.
    for (QPushButton* b :
         {page->GetCopyButton(), page->GetSaveAsButton(), page->GetClearButton(), page->GetEditButton()})
        EXPECT_TRUE(b->isEnabled());
    // Switching tabs shows each slot's own picture.
    page->SetSlot(1);
    // Going back to the empty slot 1 empties the picture control and turns Copy off again.
    EXPECT_EQ(page->GetPicture()->GetImage(), nullptr);
    EXPECT_FALSE(page->GetCopyButton()->isEnabled());
    page->SetSlot(2);
    // The control shows the set's own image object, so the raw pointers are compared rather than
    // the pixels.
    EXPECT_EQ(page->GetPicture()->GetImage().get(), set->GetImage(2));

    // Files that are no pictures leave the slot as it was, with a message.
    const CImage* before = set->GetImage(2);
    // Two answers are queued in order: the garbage file's path for the file prompt, then OK for
    // the error message that follows.
    m_prompts.AnswerOpenFile(MakeGarbage("bad.jpg")).AnswerMessage(IDOK);
    page->GetLoadButton()->click();
    EXPECT_EQ(set->GetImage(2), before);
    EXPECT_TRUE(Near(SlotColor(2), Qt::red));
    m_prompts.AnswerMessage(IDOK);
    // Dropping skips the file prompt, so only the message answer is needed.
    page->GetPicture()->DropFiles({MakeGarbage("bad2.png")});
    EXPECT_TRUE(Near(SlotColor(2), Qt::red));
    // After the failed drop, the control still shows slot 2's original object.
    EXPECT_EQ(page->GetPicture()->GetImage().get(), set->GetImage(2));

    // A dropped picture, a scanned one and a pasted one.
    page->SetSlot(3);
    // Two files are dropped at once. Only the first, green one lands in slot 3; the red one after
    // it is not used.
    page->GetPicture()->DropFiles({MakePicture("green.png", Qt::green), MakePicture("other.png", Qt::red)});
    EXPECT_TRUE(Near(SlotColor(3), Qt::green));
    page->SetSlot(4);
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // A scanned image fills the shown slot 4 and leaves the pictures in slots 2 and 3 as they
    // were.
    page->SetScannedImage(blue);
    EXPECT_TRUE(Near(SlotColor(4), Qt::blue));
    EXPECT_TRUE(Near(SlotColor(2), Qt::red));
    EXPECT_TRUE(Near(SlotColor(3), Qt::green));
}

TEST_F(PicturePage, ClearOnAnEmptySlotStillDeletesItsFileAtTheSave)
{
    OpenNote(true, 1);
    // A file the record never loaded.
    const QString path = set->GetImagePath(4);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path));
    auto* page = ShowPage<CMyPicturePage>();
    page->SetSlot(4);
    // Clear on a slot with no image still marks the slot changed, so the save deletes the stray
    // file on disk.
    page->OnClear();
    EXPECT_TRUE(set->IsImageChanged(4));
    // With nothing left to clear, the Clear button turns off.
    EXPECT_FALSE(page->GetClearButton()->isEnabled());
    set->SaveImages();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PicturePage, EditWritesAChangedSlotFirstAndNeverOpensAProgram)
{
    enum Change { Unchanged, Replaced, Cleared };
    struct Case
    {
        const char* name;
        bool editMode;
        Change change;
        bool executable;
        // Expected: the file's colour afterwards (none: no file), a message,
        // whether the desktop was asked to open it.
        QColor fileColor;
        bool message;
        bool opened;
    };
    // Only a new note is refused with a message and writes nothing. Unchanged opens the red file
    // as it is, Replaced writes the blue scan over it before opening, and Cleared removes the file
    // and opens nothing. An executable file is refused with a message and is never opened.
    const Case cases[] = {
        {"new note", false, Replaced, false, QColor(), true, false},
        {"unchanged", true, Unchanged, false, QColor(Qt::red), false, true},
        {"replaced", true, Replaced, false, QColor(Qt::blue), false, true},
        {"cleared", true, Cleared, false, QColor(), false, false},
        {"marked executable", true, Unchanged, true, QColor(Qt::red), true, false},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh sheet on note 1, and the sheet is reset at the end of the loop.
        OpenNote(c.editMode, 1);
        const QString path = set->GetImagePath(1);
        // Removes any file left by an earlier case, so a missing file afterwards means this case
        // wrote none.
        QFile::remove(path);
        if (c.editMode) {
            QImage red(40, 20, QImage::Format_RGB32);
            red.fill(Qt::red);
            // Saved as JPG, a lossy format, which is why the colour check below allows a margin.
            ASSERT_TRUE(red.save(path, "JPG")) << c.name;
            if (c.executable)
                QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
            // ReloadImages makes the set take the file just written as slot 1's picture.
            set->ReloadImages();
        }
        auto* page = ShowPage<CMyPicturePage>();
        page->SetSlot(1);
        if (c.change == Replaced) {
            QImage blue(40, 20, QImage::Format_RGB32);
            blue.fill(Qt::blue);
            page->SetScannedImage(blue);
        } else if (c.change == Cleared) {
            page->OnClear();
        }
        QList<QUrl> opened;
        // The hook records each URL the page hands over for opening and reports success, so no
        // desktop program is started.
        weblinks::ScopedUrlOpener opener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        if (c.message)
            m_prompts.AnswerMessage(IDOK);
        page->OnEdit();
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << c.name;
        if (c.fileColor.isValid()) {
            const QImage file(path);
            ASSERT_FALSE(file.isNull()) << c.name;
            // Pixel (20, 10) is the centre of the 40 by 20 picture.
            const QColor color = file.pixelColor(20, 10);
            // The red and blue differences are summed and must stay under 80. Red against blue
            // sums to 255 + 255 = 510, far outside the margin, while JPG noise stays small.
            EXPECT_LT(qAbs(color.red() - c.fileColor.red()) + qAbs(color.blue() - c.fileColor.blue()), 80)
                << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(path)) << c.name;
        }
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.name;
        if (c.opened && !opened.isEmpty()) {
            EXPECT_EQ(opened.first(), QUrl::fromLocalFile(path)) << c.name;
        }
        if (c.editMode) {
            // In edit mode, after Edit no change is left pending on slot 1.
            EXPECT_FALSE(set->IsImageChanged(1)) << c.name;
        }
        // The sheet is dropped before the next case reopens the note, and the file is removed so
        // it cannot carry over.
        sheet.reset();
        QFile::remove(path);
    }
}

TEST_F(PicturePage, WebcamGroupFollowsTheSettingAndASnapshotLeavesNoFile)
{
    OpenNote(true, 1);
    // With the webcam setting at 0, the page builds no webcam, and the list, Capture and Snapshot
    // are all off.
    theSession().Settings().SetUseWebcam(0);
    auto* off = ShowPage<CMyPicturePage>();
    EXPECT_EQ(off->GetWebcam(), nullptr);
    EXPECT_FALSE(off->GetWebcamList()->isEnabled());
    EXPECT_FALSE(off->GetCaptureButton()->isEnabled());
    EXPECT_FALSE(off->GetSnapshotButton()->isEnabled());
    sheet.reset();

    theSession().Settings().SetUseWebcam(1);
    // ShowPage is bypassed so a FakeCamera can be passed to the page constructor. The steps give
    // the page its item set, add it to a sheet, show the sheet and process events, so the page can
    // list the fake device.
    sheet = std::make_unique<COVPropertySheet>(QStringLiteral("Note"));
    auto* page = new CMyPicturePage(host, nullptr, std::make_unique<FakeCamera>());
    page->SetItemSet(set.get());
    sheet->AddPage(page);
    sheet->show();
    QApplication::processEvents();
    ASSERT_NE(page->GetWebcam(), nullptr);
    ASSERT_EQ(page->GetWebcamList()->count(), 1);
    EXPECT_EQ(page->GetWebcamList()->currentText(), QStringLiteral("Desk Cam"));
    // Snapshot stays off until capturing has started.
    EXPECT_FALSE(page->GetSnapshotButton()->isEnabled());
    page->GetCaptureButton()->click();
    EXPECT_TRUE(page->IsCapturing());
    // While capturing, the button's text changes to Stop Capture, Snapshot turns on and the
    // picture control is disabled.
    EXPECT_EQ(page->GetCaptureButton()->text(), QStringLiteral("Stop Capture"));
    EXPECT_TRUE(page->GetSnapshotButton()->isEnabled());
    EXPECT_FALSE(page->GetPicture()->isEnabled());

    page->SetSlot(3);
    // The snapshot fills the shown slot 3 from the grey frame, marks it changed and stops
    // capturing.
    page->GetSnapshotButton()->click();
    EXPECT_NE(set->GetImage(3), nullptr);
    EXPECT_TRUE(set->IsImageChanged(3));
    EXPECT_FALSE(page->IsCapturing());
    EXPECT_EQ(page->GetCaptureButton()->text(), QStringLiteral("Start Capture"));
    // No WebCam.jpg file is left in the images folder after the snapshot.
    EXPECT_FALSE(QFile::exists(QDir(ImagesPath()).filePath(QStringLiteral("WebCam.jpg"))));
    // The setting is put back to 0 for the tests that follow.
    theSession().Settings().SetUseWebcam(0);
}

} // namespace
