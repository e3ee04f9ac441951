#include "app/splash.h"

#include "res/splash/splashresources.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace {

// A window that asks something: every dialog, and any other modal window.
bool AsksTheUser(const QWidget* w)
{
    return w->isWindow() && (qobject_cast<const QDialog*>(w) || w->isModal());
}

// A window owned by the splash window stays above it, and would go with it
// if it hid.
bool OwnedBy(const QWidget* w, const QWidget* owner)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p == owner)
            return true;
    }
    return false;
}

} // namespace

// Not on top of everything: a dialog shown during start-up must not end up
// beneath it. It never takes the focus, so it is never the parent a
// question is given either.
CSplashWnd::CSplashWnd() : QSplashScreen(QPixmap())
{
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

CSplashWnd::~CSplashWnd()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    if (watched == this || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::Show) {
        if (!m_bCloseAllowed && AsksTheUser(w) && !OwnedBy(w, this) && (isVisible() || IsSteppedAside())) {
            if (!m_dialogs.contains(w))
                m_dialogs.append(w);
            hide();
        }
        return false;
    }
    if (!IsSteppedAside())
        return false;
    m_dialogs.removeAll(w);
    m_dialogs.removeAll(nullptr);
    if (m_dialogs.isEmpty() && !m_bCloseAllowed)
        show();
    return false;
}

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
    // Every window of the program passes this filter: a question shown
    // while start-up runs sends the splash window aside.
    QCoreApplication::instance()->installEventFilter(this);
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
