// The picture control: sources and their painting, shared pictures, the
// picture commands, drops and the OLE object road.
#include "data/pictures/dibformat.h"
#include "data/records/displayrecord.h"
#include "images/dibapi.h"
#include "images/scanstatic.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/images/bmpbuilder.h"
#include "tests/images_fuzz/fuzzreaders.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Scripted prompts whose failure handler reports each message as a non-fatal gtest failure, so a
// script failure fails the test that owns the prompts without stopping it.
class TestPrompts : public ScopedScriptedPrompts
{
public:
    TestPrompts()
    {
        SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
};

// Builds a w by h picture of one colour in 32-bit RGB.
QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Saves image into dir under name, with the format taken from the extension, and returns the path
// even if the save failed.
QString SavePicture(const QTemporaryDir& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Renders the control and converts the result to RGB32, so pixel() returns opaque values that
// compare equal to qRgb colours.
QImage Shot(CScanStatic& control)
{
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ScanStatic, PaintsPicturesNaturalOrFittedAndDibsCropped)
{
    CScanStatic control;
    control.resize(100, 80);
    // Smaller than the control: natural size, centred.
    control.SetImage(std::make_shared<CImage>(Solid(20, 10, qRgb(255, 0, 0))));
    QImage shot = Shot(control);
    // The 20x10 picture in the 100x80 control has its left edge at (100-20)/2 = 40 and its top at
    // (80-10)/2 = 35, so (40, 35) is red while column 39 and row 34 are background.
    EXPECT_EQ(shot.pixel(50, 40), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(40, 35), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(39, 40), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(50, 34), qRgb(255, 255, 255));
    // Taller than the control: fitted with its proportions.
    control.SetImage(std::make_shared<CImage>(Solid(40, 160, qRgb(0, 255, 0))));
    // 40x160 in an 80-pixel height scales by a half to 20x80, spanning columns 40 to 59, so row 1
    // is painted and column 5 is background.
    shot = Shot(control);
    EXPECT_EQ(shot.pixel(50, 1), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(5, 40), qRgb(255, 255, 255));
    // Wider only: natural and cropped, unless fitting to the control is on.
    control.SetImage(std::make_shared<CImage>(Solid(200, 20, qRgb(0, 0, 255))));
    // At natural size the 200x20 strip covers rows 30 to 49, so row 25 is background.
    EXPECT_EQ(Shot(control).pixel(50, 25), qRgb(255, 255, 255));
    control.SetFitToControl(true);
    // Fitted, 200x20 becomes 100x10 with its top at (80-10)/2 = 35, so row 40 is blue and row 25
    // is still background.
    shot = Shot(control);
    EXPECT_EQ(shot.pixel(50, 40), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(50, 25), qRgb(255, 255, 255));

    // A scanned 24-bit DIB larger than the control: natural size, top-left
    // part shown, and the default palette.
    QImage scan = Solid(150, 120, qRgb(9, 9, 9));
    // Only the top row's first 100 pixels are coloured, so a coloured pixel at (0, 0) shows the
    // DIB's top-left corner is drawn at the control's top-left.
    for (int x = 0; x < 100; ++x)
        scan.setPixel(x, 0, qRgb(200, 100, 50));
    const QByteArray dib = DibFromBitmap(scan);
    ASSERT_TRUE(control.SetDib(dib));
    // A DIB takes the place of the shared picture, so no CImage is held.
    EXPECT_EQ(control.GetImage(), nullptr);
    EXPECT_EQ(control.GetPalette().size(), 256);
    shot = Shot(control);
    EXPECT_EQ(shot.pixel(0, 0), qRgb(200, 100, 50));
    // (99, 79) is the control's last pixel and still lies inside the 150x120 scan.
    EXPECT_EQ(shot.pixel(99, 79), qRgb(9, 9, 9));
    // A smaller DIB is centred at its size.
    ASSERT_TRUE(control.SetDib(DibFromBitmap(Solid(10, 10, qRgb(1, 2, 3)))));
    shot = Shot(control);
    // The 10x10 DIB is centred: its left is (100-10)/2 = 45 and its top is (80-10)/2 = 35.
    EXPECT_EQ(shot.pixel(45, 35), qRgb(1, 2, 3));
    EXPECT_EQ(shot.pixel(44, 35), qRgb(255, 255, 255));
    // A malformed DIB changes nothing.
    EXPECT_FALSE(control.SetDib(dib.left(dib.size() - 1)));
    EXPECT_EQ(Shot(control).pixel(45, 35), qRgb(1, 2, 3));
    // Empty bytes are accepted and leave the control showing only its background.
    ASSERT_TRUE(control.SetDib(QByteArray()));
    EXPECT_EQ(Shot(control).pixel(45, 35), qRgb(255, 255, 255));
}

TEST(ScanStatic, LentPicturesSurviveClearingAndLoadsReplaceInPlace)
{
    QTemporaryDir dir;
    auto lent = std::make_shared<CImage>(Solid(4, 4, qRgb(1, 1, 1)));
    CScanStatic control;
    control.SetImage(lent, QStringLiteral("Front"));
    control.ClearPicture();
    // The picture handed in by the test keeps its contents after the control clears it.
    EXPECT_FALSE(lent->IsNull());
    control.SetImage(lent);
    control.EraseImage();
    control.SetImage(lent);
    EXPECT_TRUE(control.SetDib(DibFromBitmap(Solid(2, 2, qRgb(0, 0, 0)))));
    EXPECT_FALSE(lent->IsNull());
    // A count of one after SetDib shows the control let go of its reference when the DIB replaced
    // the picture.
    EXPECT_EQ(lent.use_count(), 1);

    control.SetImage(lent);
    const QString good = SavePicture(dir, QStringLiteral("good.png"), Solid(6, 5, qRgb(7, 8, 9)));
    // Lends the picture again, so the load that follows goes into the object the test also holds.
    EXPECT_TRUE(control.LoadPicture(good));
    EXPECT_EQ(lent->GetWidth(), 6) << "loading reuses the shown picture object";
    EXPECT_EQ(control.GetFileName(), good);
    // A missing or unreadable file answers false and keeps the picture.
    QFile junk(dir.filePath(QStringLiteral("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Text saved under a .jpg name, so only the contents make it unreadable.
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(control.LoadPicture(junk.fileName()));
    EXPECT_FALSE(control.LoadPicture(dir.filePath(QStringLiteral("missing.png"))));
    // Both failed loads leave the 6-pixel-wide picture in place.
    EXPECT_EQ(lent->GetWidth(), 6);
}

TEST(ScanStatic, DeletePictureFileSparesPlaceholders)
{
    QTemporaryDir dir;
    struct Case
    {
        QString name;
        bool deleted;
    };
    // A file named like a note's picture is deleted; the file named ImageNotAvailable.png is kept.
    for (const Case& c : {Case{QStringLiteral("BankNote7(1).png"), true},
                          Case{QStringLiteral("ImageNotAvailable.png"), false}}) {
        const QString path = SavePicture(dir, c.name, Solid(3, 3, qRgb(5, 5, 5)));
        CScanStatic control;
        ASSERT_TRUE(control.LoadPicture(path));
        // DeletePictureFile answers false in both cases, yet the control is emptied either way.
        EXPECT_FALSE(control.DeletePictureFile());
        EXPECT_EQ(QFile::exists(path), !c.deleted) << c.name.toStdString();
        EXPECT_EQ(control.GetImage(), nullptr);
        EXPECT_TRUE(control.GetFileName().isEmpty());
    }
}

TEST(ScanStatic, ClipboardBrowseAndSaveAs)
{
    QTemporaryDir dir;
    CScanStatic control;
    control.resize(30, 20);
    QApplication::clipboard()->clear();
    // An empty clipboard gives nothing to paste and leaves the control without a picture.
    EXPECT_FALSE(control.PasteFromClipboard());
    EXPECT_EQ(control.GetImage(), nullptr);
    QApplication::clipboard()->setImage(Solid(5, 5, qRgb(10, 20, 30)));
    ASSERT_TRUE(control.PasteFromClipboard());
    EXPECT_EQ(control.GetImage()->GetImage().pixel(0, 0), qRgb(10, 20, 30));
    // The clipboard is cleared first, so the picture read back can only have come from
    // CopyToClipboard.
    QApplication::clipboard()->clear();
    control.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().pixel(2, 2), qRgb(10, 20, 30));

    const QString chosen = SavePicture(dir, QStringLiteral("chosen.png"), Solid(8, 8, qRgb(0, 99, 0)));
    {
        TestPrompts prompts;
        prompts.AnswerOpenFile(chosen);
        ASSERT_TRUE(control.BrowseForPicture());
        ASSERT_EQ(prompts.Questions().size(), 1);
        // Browsing asks with the preview flag and a filter that begins with All Image Files.
        EXPECT_TRUE(prompts.Questions().first().file.preview);
        EXPECT_TRUE(prompts.Questions().first().file.filter.startsWith(QStringLiteral("All Image Files|")));
        EXPECT_EQ(control.GetImage()->GetWidth(), 8);
        prompts.Cancel(PromptKind::OpenFile);
        // Cancelling the open prompt makes BrowseForPicture answer false.
        EXPECT_FALSE(control.BrowseForPicture());
    }
    {
        TestPrompts prompts;
        const QString target = dir.filePath(QStringLiteral("shown.bmp"));
        prompts.AnswerSaveFile(target);
        // An empty suggested name still raises the save prompt, with bmp as its default extension.
        EXPECT_TRUE(control.SaveAsBitmap(QString()));
        EXPECT_EQ(prompts.Questions().first().file.defaultExt, QStringLiteral("bmp"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QImage written = dib::DecodeBmpFile(f.readAll());
        // The file is the size of the control, 30x20, not of the picture: the 8x8 picture is drawn
        // at natural size from ((30-8)/2, (20-8)/2) = (11, 6), so (15, 10) falls inside it.
        EXPECT_EQ(written.size(), QSize(30, 20));
        EXPECT_EQ(written.pixel(15, 10), qRgb(0, 99, 0));
        // A write that fails is reported.
        prompts.AnswerSaveFile(dir.filePath(QStringLiteral("no/such/folder/x.bmp")));
        prompts.AnswerMessage(IDOK, QStringLiteral("could not be saved"));
        // SaveAsBitmap still answers true after the failed write; Satisfied checks that the
        // scripted message was used.
        EXPECT_TRUE(control.SaveAsBitmap(QString()));
        EXPECT_TRUE(prompts.Satisfied());
    }
}

// A chosen file that is missing or no picture is told to the user and
// leaves the shown picture as it was: the caller must not take the old
// picture for the chosen one.
TEST(ScanStatic, BrowsingToAFileThatCannotBeReadKeepsThePictureAndSaysSo)
{
    QTemporaryDir dir;
    // The picture shown before each attempt, 6x4 and red.
    const QString shown = SavePicture(dir, QStringLiteral("shown.png"), Solid(6, 4, qRgb(200, 10, 10)));
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Chosen files that cannot be read: a missing one, text, an empty file, a BMP that stops after
    // four bytes, and a folder.
    const QString cases[] = {
        dir.filePath(QStringLiteral("missing.png")),
        write("notes.png", QByteArray("plain text, not a picture")),
        write("empty.jpg", QByteArray()),
        write("cut.bmp", QByteArray("BM\x10\x00", 4)),
        dir.path(), // a folder
    };
    for (const QString& chosen : cases) {
        SCOPED_TRACE(chosen.toStdString());
        CScanStatic control;
        ASSERT_TRUE(control.LoadPicture(shown));
        const std::shared_ptr<CImage> before = control.GetImage();
        ASSERT_NE(before, nullptr);
        TestPrompts prompts;
        prompts.AnswerOpenFile(chosen);
        // The message must name the chosen file with native separators.
        prompts.AnswerMessage(IDOK, QDir::toNativeSeparators(chosen));
        EXPECT_FALSE(control.BrowseForPicture());
        EXPECT_TRUE(prompts.Satisfied());
        // The same object is still shown, not merely one with the same pixels.
        EXPECT_EQ(control.GetImage(), before);
        ASSERT_FALSE(control.GetImage()->IsNull());
        EXPECT_EQ(control.GetImage()->GetImage().pixel(0, 0), qRgb(200, 10, 10));
    }
}

TEST(ScanStatic, DropLoadsTheFirstFileAndPassesAllOn)
{
    QTemporaryDir dir;
    QList<QUrl> urls;
    // Three pictures 2, 3 and 4 pixels wide, so the loaded width tells which file was loaded.
    for (int i = 0; i < 3; ++i)
        urls << QUrl::fromLocalFile(
            SavePicture(dir, QStringLiteral("d%1.png").arg(i), Solid(2 + i, 2, qRgb(i * 50, 0, 0))));
    CScanStatic control;
    QSignalSpy spy(&control, &CScanStatic::filesDropped);
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    // All three paths are dropped at once.
    control.DropFiles(paths);
    ASSERT_EQ(spy.count(), 1);
    // One filesDropped signal carries all three paths.
    EXPECT_EQ(spy.first().first().toStringList().size(), 3);
    ASSERT_NE(control.GetImage(), nullptr);
    // Width 2 is d0.png, the first file dropped.
    EXPECT_EQ(control.GetImage()->GetWidth(), 2);
}

TEST(ScanStatic, OleObjectBytesShowTheirBitmap)
{
    bmptest::BmpSpec s;
    // An 8-bit 6x4 BMP with a 16-entry grey table whose entry 5 is made red.
    s.width = 6, s.height = 4, s.bits = 8, s.table = bmptest::GreyTable(16);
    s.table[5] = qRgb(250, 0, 0);
    // Every pixel uses index 5, so the whole bitmap is red.
    s.pixels = bmptest::Rows(8, 6, 4, [](int, int) { return 5u; });
    // OleObjectBytes wraps the BMP as OLE object bytes.
    const QByteArray ole = OleObjectBytes(bmptest::BuildBmp(s));
    CScanStatic control;
    control.resize(20, 20);
    ASSERT_TRUE(control.SetOleObjectBytes(ole));
    EXPECT_TRUE(control.IsOleObject());
    EXPECT_TRUE(control.IsStreamValid());
    // The centre of the 20x20 control shows the bitmap's red.
    EXPECT_EQ(Shot(control).pixel(10, 10), qRgb(250, 0, 0));
    control.ClearPicture();
    EXPECT_FALSE(control.IsOleObject());
    // A cut object shows nothing; plain picture bytes load as a picture.
    EXPECT_FALSE(control.SetOleObjectBytes(ole.left(ole.size() - 10)));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Solid(3, 3, qRgb(0, 0, 200)).save(&buffer, "PNG");
    }
    // Plain PNG bytes without any wrapper are accepted as a picture.
    EXPECT_TRUE(control.SetOleObjectBytes(png));
    EXPECT_EQ(control.GetImage()->GetWidth(), 3);
    TestPrompts prompts;
    // The garbage bytes must raise a message containing "No Pal".
    prompts.AnswerMessage(IDOK, QStringLiteral("No Pal"));
    EXPECT_FALSE(control.SetOleObjectBytes(QByteArray("garbage")));
    // 200x100 in a 50x50 box is scaled by a quarter to 50x25; 20x10 already fits and keeps its
    // size, so the box never enlarges.
    EXPECT_EQ(CScanStatic::FitSizeToBox(QSize(200, 100), QSize(50, 50)), QSize(50, 25));
    EXPECT_EQ(CScanStatic::FitSizeToBox(QSize(20, 10), QSize(50, 50)), QSize(20, 10));
}
