// The splash window: its picture, its refusal to close before start-up
// allows it, dragging with the left button, and that its owner always
// takes it down.
#include "app/splash.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<CSplashWnd*> VisibleSplashWindows()
{
    QList<CSplashWnd*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<CSplashWnd*>(w); splash && splash->isVisible())
            found.append(splash);
    }
    return found;
}

class SplashWindow : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A 40x30 picture: left half red, right half blue.
    QString WriteBitmap(QImage::Format format, const char* name)
    {
        QImage image(40, 30, format);
        if (format == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(200, 10, 10), qRgb(10, 10, 200)});
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, x < 20 ? 0 : 1);
        } else {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, x < 20 ? qRgb(200, 10, 10) : qRgb(10, 10, 200));
        }
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(SplashWindow, DrawsTheBitmapAtItsOwnSize)
{
    // A 256-colour picture goes through its own colour table; a true-colour
    // one is drawn as it is.
    const struct
    {
        QImage::Format format;
        const char* name;
    } cases[] = {{QImage::Format_Indexed8, "Indexed.bmp"}, {QImage::Format_RGB888, "TrueColour.bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteBitmap(c.format, c.name);
        if (c.format == QImage::Format_Indexed8) {
            ASSERT_EQ(QImage(path).format(), QImage::Format_Indexed8);
        }

        CSplashWnd wnd;
        wnd.SetBitmapFile(path);
        EXPECT_TRUE(wnd.Create());
        EXPECT_EQ(wnd.GetBitmapWidth(), 40);
        EXPECT_EQ(wnd.GetBitmapHeight(), 30);
        EXPECT_TRUE(wnd.isVisible());
        EXPECT_EQ(wnd.size(), QSize(40, 30));

        const QImage shown = wnd.grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(5, 15)), QColor(200, 10, 10));
        EXPECT_EQ(QColor(shown.pixel(35, 15)), QColor(10, 10, 200));
        wnd.AllowClose();
        wnd.close();
    }
}

TEST_F(SplashWindow, MissingOrBrokenFileShowsNothingAndStartupGoesOn)
{
    QFile broken(m_dir.filePath(QStringLiteral("Broken.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM this is no bitmap");
    broken.close();

    for (const QString& path : {m_dir.filePath(QStringLiteral("Splash.bmp")), broken.fileName(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        CSplashWnd wnd;
        wnd.SetBitmapFile(path);
        EXPECT_FALSE(wnd.LoadSplashBitmap());
        EXPECT_TRUE(wnd.Create());
        EXPECT_EQ(wnd.GetBitmapWidth(), 0);
        EXPECT_EQ(wnd.GetBitmapHeight(), 0);
        EXPECT_FALSE(wnd.isVisible());
    }
}

TEST_F(SplashWindow, CloseRequestIsRefusedUntilAllowed)
{
    CSplashWnd wnd;
    wnd.SetBitmapFile(WriteBitmap(QImage::Format_RGB888, "Splash.bmp"));
    ASSERT_TRUE(wnd.Create());
    ASSERT_TRUE(wnd.isVisible());

    EXPECT_FALSE(wnd.close());
    EXPECT_TRUE(wnd.isVisible());

    wnd.AllowClose();
    EXPECT_TRUE(wnd.close());
    EXPECT_FALSE(wnd.isVisible());
}

TEST_F(SplashWindow, LeftButtonDragsTheWindowAndAClickDoesNotHideIt)
{
    CSplashWnd wnd;
    wnd.SetBitmapFile(WriteBitmap(QImage::Format_RGB888, "Splash.bmp"));
    ASSERT_TRUE(wnd.Create());
    const QPoint start = wnd.pos();
    const QPointF local(10, 10);
    const QPointF global = QPointF(wnd.mapToGlobal(local.toPoint()));

    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&wnd, &press);
    const QPointF moved = global + QPointF(30, 20);
    QMouseEvent move(QEvent::MouseMove, local + QPointF(30, 20), moved, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&wnd, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(30, 20), moved, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&wnd, &release);

    EXPECT_TRUE(wnd.isVisible());
    EXPECT_EQ(wnd.pos(), start + QPoint(30, 20));

    // Moving without the button held does not drag any more.
    QMouseEvent hover(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&wnd, &hover);
    EXPECT_EQ(wnd.pos(), start + QPoint(30, 20));
    wnd.AllowClose();
    wnd.close();
}

TEST_F(SplashWindow, OwnerTakesTheWindowDownWhenStartupEndsEarly)
{
    const QString path = WriteBitmap(QImage::Format_RGB888, "Splash.bmp");
    {
        CSplashThread splash;
        splash.SetBitmapFile(path);
        EXPECT_EQ(splash.GetSplashWnd()->GetBitmapFile(), path);
        EXPECT_TRUE(splash.InitInstance());
        EXPECT_EQ(VisibleSplashWindows().size(), 1);
        // A start-up that fails leaves the scope without hiding it.
    }
    EXPECT_TRUE(VisibleSplashWindows().isEmpty());

    CSplashThread splash;
    splash.SetBitmapFile(path);
    splash.InitInstance();
    ASSERT_EQ(VisibleSplashWindows().size(), 1);
    splash.HideSplash();
    EXPECT_TRUE(VisibleSplashWindows().isEmpty());
    splash.HideSplash();
    EXPECT_TRUE(VisibleSplashWindows().isEmpty());
}

TEST_F(SplashWindow, TheProgramsOwnPictureShowsUnlessTheFolderHasOne)
{
    // No Splash.bmp in the folder: the picture the program carries.
    const QString own = CSplashWnd::BitmapFileFor(m_dir.path());
    EXPECT_NE(own, m_dir.filePath(QStringLiteral("Splash.bmp")));
    CSplashWnd wnd;
    wnd.SetBitmapFile(own);
    ASSERT_TRUE(wnd.LoadSplashBitmap());
    EXPECT_GE(wnd.GetBitmapWidth(), 200);
    EXPECT_GE(wnd.GetBitmapHeight(), 100);

    const QString path = WriteBitmap(QImage::Format_RGB888, "Splash.bmp");
    EXPECT_EQ(CSplashWnd::BitmapFileFor(m_dir.path()), path);
}

TEST_F(SplashWindow, StepsAsideWhileADialogAsksAndComesBackAfter)
{
    CSplashWnd wnd;
    wnd.SetBitmapFile(WriteBitmap(QImage::Format_RGB888, "Splash.bmp"));
    ASSERT_TRUE(wnd.Create());
    ASSERT_TRUE(wnd.isVisible());
    // Nothing keeps it above the windows that ask.
    EXPECT_FALSE(wnd.windowFlags() & Qt::WindowStaysOnTopHint);

    // Two questions, one over the other: the window stays aside until the
    // last is gone.
    QMessageBox first(QMessageBox::Question, QStringLiteral("Marrowdale"), QStringLiteral("Continue?"),
                      QMessageBox::Yes | QMessageBox::No);
    first.setWindowModality(Qt::ApplicationModal);
    first.show();
    EXPECT_FALSE(wnd.isVisible());
    QDialog second;
    second.show();
    EXPECT_FALSE(wnd.isVisible());
    first.hide();
    EXPECT_FALSE(wnd.isVisible());
    second.hide();
    EXPECT_TRUE(wnd.isVisible());

    // A dialog the splash window owns stays with it: hiding the owner would
    // take the question away too.
    {
        QDialog owned(&wnd);
        owned.show();
        EXPECT_TRUE(wnd.isVisible());
        EXPECT_TRUE(owned.isVisible());
    }

    // A plain window is no question; once closing is allowed the window
    // does not come back.
    QWidget plain;
    plain.show();
    EXPECT_TRUE(wnd.isVisible());
    plain.hide();
    first.show();
    EXPECT_FALSE(wnd.isVisible());
    wnd.AllowClose();
    first.hide();
    EXPECT_FALSE(wnd.isVisible());
    wnd.close();
}

} // namespace
