/*
 * Makes a plain-text label act as a link. Its colour and underline follow the link state, and the
 * address opens on a left click released inside the label or on Space or Enter while it has focus.
 * GotoURL turns a bare host name into an https address and returns kOpened or kNoAssociation from
 * weblinks::OpenUrl. Activate then either marks the link visited and emits linkOpened, or beeps
 * and shows ErrorMessage's text.
 */
#include "display/controls/hyperlink.h"

#include "display/weblinks.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::ArrowCursor);
    // Tab focus lets the keyboard reach the link, which keyPressEvent then opens on Space, Return
    // or Enter.
    setFocusPolicy(Qt::TabFocus);
    setTextFormat(Qt::PlainText);
    ApplyLook();
}

CHyperLink::CHyperLink(const QString& text, const QString& url, QWidget* parent) : CHyperLink(parent)
{
    setText(text);
    SetURL(url);
}

void CHyperLink::SetURL(const QString& url)
{
    m_strURL = url;
    if (m_strURL.isEmpty())
        m_strURL = text();
    if (text().isEmpty())
        setText(m_strURL);
    setToolTip(m_strURL);
}

void CHyperLink::SetColours(const QColor& link, const QColor& visited)
{
    m_crLinkColour = link;
    m_crVisitedColour = visited;
    ApplyLook();
}

void CHyperLink::SetUnderline(bool bUnderline)
{
    m_bUnderline = bUnderline;
    ApplyLook();
}

void CHyperLink::SetVisited(bool bVisited)
{
    m_bVisited = bVisited;
    ApplyLook();
}

void CHyperLink::SetLinkCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

void CHyperLink::ApplyLook()
{
    QPalette pal = palette();
    // The colour travels through the WindowText palette role, so marking a link visited repaints
    // it without touching its text.
    pal.setColor(QPalette::WindowText, m_bVisited ? m_crVisitedColour : m_crLinkColour);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(m_bUnderline);
    setFont(f);
    update();
}

int CHyperLink::GotoURL(const QString& url)
{
    QString address = url.trimmed();
    // A bare host name ("www.example.com") is a web site.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+(/\\S*)?$"));
    if (host.match(address).hasMatch())
        address.prepend(QStringLiteral("https://"));
    // StrictMode makes QUrl reject malformed text rather than repair it.
    return weblinks::OpenUrl(QUrl(address, QUrl::StrictMode)) ? kOpened : kNoAssociation;
}

QString CHyperLink::ErrorMessage(int result)
{
    QString reason;
    switch (result) {
    case 0:
        reason = QStringLiteral("The operating system is out\nof memory or resources.");
        break;
    case 2:
        reason = QStringLiteral("The specified file was not found.");
        break;
    case 3:
        reason = QStringLiteral("The specified path was not found.");
        break;
    case 5:
        reason = QStringLiteral("The operating system denied\naccess to the specified file.");
        break;
    case 8:
        reason = QStringLiteral("There was not enough memory to complete the operation.");
        break;
    case 11:
        reason = QStringLiteral("The file is not a program\nthis system can run.");
        break;
    case 26:
        reason = QStringLiteral("A sharing violation occurred. ");
        break;
    case 27:
        reason = QStringLiteral("The filename association is\nincomplete or invalid.");
        break;
    case 28:
        reason = QStringLiteral("The desktop did not answer\nin time.");
        break;
    case 29:
        reason = QStringLiteral("The desktop's opener failed.");
        break;
    case 30:
        reason = QStringLiteral("The desktop's opener is busy\nwith other requests.");
        break;
    case 31:
        reason = QStringLiteral("There is no application associated\nwith the given filename extension.");
        break;
    case 32:
        reason = QStringLiteral("A library the desktop's opener\nneeds was not found.");
        break;
    default:
        reason = QStringLiteral("Unknown Error (%1) occurred.").arg(result);
        break;
    }
    return QStringLiteral("Unable to open hyperlink:\n\n") + reason;
}

void CHyperLink::Activate()
{
    const int result = GotoURL(m_strURL);
    // Any result above 32 counts as success, and kOpened (33) is one. kNoAssociation (31) reaches
    // the message as the no-application reason.
    if (result > 32) {
        SetVisited(true);
        emit linkOpened(m_strURL);
        return;
    }
    QApplication::beep();
    AfxMessageBox(ErrorMessage(result), MB_OK | MB_ICONEXCLAMATION);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label cancels the click, as it does on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Activate();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        return;
    }
    QLabel::keyPressEvent(event);
}
