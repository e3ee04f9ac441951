// Pictures of the picture dialogs for the documentation, taken offscreen.
// They go to $MARROWDALE_SCREENSHOT_DIR when it is set (the docs folder),
// else to a temporary folder; either way each must be a real picture.
#include "images/dibview.h"
#include "images/previewfiledialog.h"
#include "images/sanesource.h"
#include "images/scannerdialogs.h"
#include "images/twain.h"
#include "tests/images/fakerecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the folder from MARROWDALE_SCREENSHOT_DIR when it is set and not empty, else the
// fallback's path; the fallback must live until the shot is saved.
QString ShotFolder(const QTemporaryDir& fallback)
{
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    return folder.isEmpty() ? fallback.path() : folder;
}

// A picture that looks like the face of a bank note.
QImage NotePicture(int width, int height, QColor ink)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A pale paper colour for the background.
    image.fill(QColor(236, 230, 208));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 6));
    // A frame inset by 8 pixels on each side, drawn with a 6-pixel pen.
    p.drawRect(image.rect().adjusted(8, 8, -8, -8));
    p.setBrush(ink.lighter(160));
    // A circle of radius height / 3 at the centre; for 400x180 that is a radius of 60 at (200,
    // 90).
    p.drawEllipse(QPoint(width / 2, height / 2), height / 3, height / 3);
    QFont font = p.font();
    // Text height is a sixth of the picture, 30 pixels for a height of 180.
    font.setPixelSize(height / 6);
    font.setBold(true);
    p.setFont(font);
    // The value goes in the top-left and bottom-right corners, each box a third of the width and a
    // quarter of the height, inset by 16 pixels.
    p.drawText(QRect(16, 16, width / 3, height / 4), Qt::AlignCenter, QStringLiteral("10"));
    p.drawText(QRect(width - 16 - width / 3, height - 16 - height / 4, width / 3, height / 4),
               Qt::AlignCenter, QStringLiteral("10"));
    return image;
}

void SaveShot(QWidget& widget, const QString& path)
{
    // A null pixmap would make the save meaningless, so it stops the test.
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    // Over 1000 bytes is the test's measure that the PNG holds a real picture.
    EXPECT_GT(QFile(path).size(), 1000);
}

} // namespace

TEST(Screenshots, PicturePreviewDialog)
{
    QTemporaryDir pictures;
    QTemporaryDir fallback;
    // Three note pictures named in the application's BankNote pattern, so the listing shows more
    // than one file.
    NotePicture(400, 180, QColor(30, 90, 60)).save(pictures.filePath(QStringLiteral("BankNote12(1).jpg")));
    NotePicture(400, 180, QColor(120, 40, 40)).save(pictures.filePath(QStringLiteral("BankNote12(2).jpg")));
    NotePicture(400, 180, QColor(40, 60, 130)).save(pictures.filePath(QStringLiteral("BankNote15(1).jpg")));
    CPreviewGraphic preview;
    CPreviewFileDialog dialog(&preview, true, QString(), QString(),
                              QStringLiteral("All Image Files|*.jpg;*.png;*.bmp||"));
    dialog.setDirectory(pictures.path());
    dialog.selectFile(pictures.filePath(QStringLiteral("BankNote12(1).jpg")));
    // The selected file is passed to the preview directly, so the square shows it in the shot.
    dialog.OnFileNameChange(pictures.filePath(QStringLiteral("BankNote12(1).jpg")));
    dialog.resize(820, 440);
    dialog.show();
    // The folder's listing fills in from the event loop.
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop for about 500 ms, at most 50 ms per call, so the listing can fill in.
    while (waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    SaveShot(dialog, QDir(ShotFolder(fallback)).filePath(QStringLiteral("picture-open-dialog.png")));
}

TEST(Screenshots, ScannerDialog)
{
    QTemporaryDir config;
    QTemporaryDir fallback;
    {
        // A dll.conf naming only the test backend, so SANE offers its test devices and no real
        // scanner.
        QFile conf(config.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("test\n");
    }
    const QByteArray previous = qgetenv("SANE_CONFIG_DIR");
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    CTwain twain;
    ASSERT_TRUE(twain.OpenSourceManager(nullptr));
    ASSERT_TRUE(twain.OpenDefaultSource());
    {
        // The SANE device behind the default source opened above.
        SaneDevice& device = *CTwain::SourceManager()->Device();
        device.SetOption(QStringLiteral("mode"), QStringLiteral("Color"));
        device.SetOption(QStringLiteral("resolution"), 150);
        // The scanner window for that device, with the device's title.
        CScannerSourceDialog dialog(device, QStringLiteral("Noname frontend-tester"));
        dialog.resize(380, 300);
        SaveShot(dialog, QDir(ShotFolder(fallback)).filePath(QStringLiteral("scanner-dialog.png")));
    }
    // Drops back to state 1, closing the source and its manager before the environment is
    // restored.
    EXPECT_TRUE(twain.DropToState(1, nullptr));
    qputenv("SANE_CONFIG_DIR", previous);
}

TEST(Screenshots, PicturePaneWithThreePictures)
{
    QTemporaryDir pictures;
    QTemporaryDir fallback;
    const QColor inks[3] = {QColor(30, 90, 60), QColor(120, 40, 40), QColor(40, 60, 130)};
    // Files Pic21(1).png to Pic21(3).png, one per slot, each in its own ink.
    for (int slot = 1; slot <= 3; ++slot)
        NotePicture(400, 180, inks[slot - 1])
            .save(pictures.filePath(QStringLiteral("Pic21(%1).png").arg(slot)));
    // The record is given the picture folder and number 21, matching the file names above.
    FakeRecord record(pictures.path(), 21);
    CDibView view;
    view.resize(520, 320);
    view.OnUpdateHint(1, &record, false);
    SaveShot(view, QDir(ShotFolder(fallback)).filePath(QStringLiteral("picture-pane.png")));
    // Checked after the shot because grabbing lays the cells out.
    EXPECT_EQ(view.GetCellCount(), 3);
}
