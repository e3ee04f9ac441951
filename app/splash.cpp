#include "app/splash.h"

#include "res/splash/splashresources.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

CSplashWnd::CSplashWnd() : QSplashScreen(QPixmap(), Qt::WindowStaysOnTopHint)
{
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd() = default;

void CSplashWnd::SetBitmapFile(const QString& path)
{
    m_strBitmapFile = path;
}

QString CSplashWnd::BitmapFileFor(const QString& programFolder)
{
    const QString own = programFolder + QStringLiteral("/Splash.bmp");
    return QFileInfo(own).isFile() ? own : res::EmbeddedSplashPath();
}

bool CSplashWnd::LoadSplashBitmap()
{
    if (m_strBitmapFile.isEmpty() || !QFileInfo(m_strBitmapFile).isFile())
        return false;
    QImageReader reader(m_strBitmapFile);
    // Drawn at the size stored in the file, whatever the screen's scale.
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Indexed pictures are drawn through their own colour table.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(1.0);
    m_nWidth = image.width();
    m_nHeight = image.height();
    setPixmap(pixmap);
    return true;
}

bool CSplashWnd::Create()
{
    if (!LoadSplashBitmap())
        return true;
    resize(m_nWidth, m_nHeight);
    // Centred on the screen: the window has no visible owner to centre on.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(m_nWidth / 2, m_nHeight / 2));
    }
    show();
    raise();
    return true;
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    // The base class would hide the window on a click; here the left button
    // drags it instead.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    event->accept();
    if (QWindow* window = windowHandle(); window && window->startSystemMove())
        return;
    m_bDragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSplashWnd::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void CSplashWnd::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

void CSplashWnd::closeEvent(QCloseEvent* event)
{
    if (m_bCloseAllowed)
        event->accept();
    else
        event->ignore();
}

CSplashThread::CSplashThread() = default;

CSplashThread::~CSplashThread()
{
    HideSplash();
}

CSplashWnd* CSplashThread::GetSplashWnd()
{
    if (!m_pSplashWnd)
        m_pSplashWnd = std::make_unique<CSplashWnd>();
    return m_pSplashWnd.get();
}

void CSplashThread::SetBitmapFile(const QString& path)
{
    GetSplashWnd()->SetBitmapFile(path);
}

bool CSplashThread::InitInstance()
{
    const bool created = GetSplashWnd()->Create();
    Pump();
    return created;
}

void CSplashThread::Pump()
{
    if (m_pSplashWnd && m_pSplashWnd->isVisible())
        QCoreApplication::processEvents();
}

void CSplashThread::HideSplash()
{
    if (!m_pSplashWnd)
        return;
    m_pSplashWnd->AllowClose();
    m_pSplashWnd->close();
    m_pSplashWnd.reset();
}
