// The splash window shown while the program starts: "Splash.bmp" from the
// program folder, centred on the screen, draggable with the left button and
// deaf to close requests until start-up allows it to close.
//
// It lives on the main thread; start-up lets it paint between its steps
// (CSplashThread::Pump) instead of running a second GUI thread.
//
// A question start-up asks (a message box, the password prompt, any dialog)
// would wait behind the window and block it: while one is shown the splash
// window steps aside (hides) and comes back when the last one is gone.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSplashScreen>
#include <QString>
#include <memory>

class CSplashWnd : public QSplashScreen
{
    Q_OBJECT
public:
    CSplashWnd();
    ~CSplashWnd() override;

    // The picture comes from this file (set before Create).
    void SetBitmapFile(const QString& path);
    // The picture start-up shows: Splash.bmp of that folder when there is
    // one, else the program's own.
    static QString BitmapFileFor(const QString& programFolder);
    QString GetBitmapFile() const { return m_strBitmapFile; }

    // Loads the picture and shows the window when there is one to show. A
    // missing or unreadable file leaves width and height 0 and nothing on
    // screen; start-up goes on either way. Always true.
    bool Create();
    // False when the file is missing or cannot be read as a picture.
    bool LoadSplashBitmap();
    int GetBitmapWidth() const { return m_nWidth; }
    int GetBitmapHeight() const { return m_nHeight; }

    // From now on a close request closes the window.
    void AllowClose() { m_bCloseAllowed = true; }

    // True while the window is hidden for a dialog.
    bool IsSteppedAside() const { return !m_dialogs.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_strBitmapFile;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bCloseAllowed = false;
    // Set while the user drags the window without the window manager's help:
    // the press point relative to the window's top-left corner.
    bool m_bDragging = false;
    QPoint m_dragOffset;
    // The dialogs shown since the window stepped aside, still on screen.
    QList<QPointer<QWidget>> m_dialogs;
};

// Owns the splash window for the length of start-up. The name is the one the
// start-up code knows it by; no thread is started.
class CSplashThread
{
public:
    CSplashThread();
    ~CSplashThread();
    CSplashThread(const CSplashThread&) = delete;
    CSplashThread& operator=(const CSplashThread&) = delete;

    // The window object, made on first use.
    CSplashWnd* GetSplashWnd();
    void SetBitmapFile(const QString& path);
    // Creates and shows the window.
    bool InitInstance();
    // Lets the window paint and react to the mouse between start-up steps.
    void Pump();
    // Allows closing and closes the window; safe to call more than once.
    void HideSplash();

private:
    std::unique_ptr<CSplashWnd> m_pSplashWnd;
};
