#include "bench/support/progresscancel.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <cstdio>

namespace bench {

// A timer calls Look. Look closes a message box when asked to and, once the chosen moment comes,
// rejects the visible dialog named "ProgressDlg", records the time and starts the stall meter.
ProgressCanceller::ProgressCanceller(When when, int timeboxS, bool closeMessages)
    : m_when(when), m_timeboxS(timeboxS), m_bCloseMessages(closeMessages)
{
    m_clock.start();
    // FirstChunk polls every 5 ms to catch the bar's first move soon; the other modes poll every
    // 50 ms.
    m_timer.setInterval(when == When::FirstChunk ? 5 : 50);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
    m_timer.start();
}

void ProgressCanceller::Look()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && m_bCloseMessages) {
        std::printf("  message: %s\n", qPrintable(box->text()));
        box->done(QMessageBox::Ok);
    }
    if (m_bCancelled || m_when == When::Never)
        return;
    // AfterBox with a time box of 0 or less never cancels.
    if (m_when == When::AfterBox && (m_timeboxS <= 0 || m_clock.elapsed() < qint64(m_timeboxS) * 1000))
        return;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->objectName() != QLatin1String("ProgressDlg") || !pWidget->isVisible())
            continue;
        const auto* pBar = pWidget->findChild<QProgressBar*>();
        if (m_when == When::FirstChunk && (!pBar || pBar->value() <= 0))
            continue;
        qobject_cast<QDialog*>(pWidget)->reject();
        // m_bCancelled makes the press happen once.
        m_bCancelled = true;
        m_cancelMs = m_clock.elapsed();
        m_pressed = Clock::now();
        m_afterCancel.Start();
        return;
    }
}

} // namespace bench
