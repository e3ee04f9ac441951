/*
 * Draws a flat push button itself: a face a shade off the palette's button colour, a two-tone
 * frame while hovered or pressed, blue underlined text while hovered, and etched text when
 * disabled. The enter, leave, press and release handlers only set m_bHover and m_bPressed and ask
 * for a repaint. paintEvent then reads both flags and isDown() to choose the frame and the text.
 */
#include "display/controls/coolbutton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CCoolButton::CCoolButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
    setAttribute(Qt::WA_Hover, true);
}

QColor CCoolButton::FaceColour(const QColor& buttonFace)
{
    int red = buttonFace.red();
    int green = buttonFace.green();
    int blue = buttonFace.blue();
    // Example: a face of (240, 240, 240) becomes (238, 238, 240); (1, 2, 100) keeps red at 1,
    // drops green to 0 and, with both now below 3, raises blue to 102.
    if (red > 1)
        red -= 2;
    if (green > 1)
        green -= 2;
    if (red < 3 && green < 3 && blue < 253)
        blue += 2;
    return QColor(red, green, blue);
}

void CCoolButton::SetHover(bool bHover)
{
    // An unchanged state returns early, so repeated events neither reset the cursor nor repaint.
    if (m_bHover == bHover)
        return;
    m_bHover = bHover;
    setCursor(bHover ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CCoolButton::enterEvent(QEnterEvent* event)
{
    // A disabled button never lights up, so it keeps the arrow cursor.
    SetHover(isEnabled());
    QPushButton::enterEvent(event);
}

void CCoolButton::leaveEvent(QEvent* event)
{
    SetHover(false);
    QPushButton::leaveEvent(event);
}

void CCoolButton::mousePressEvent(QMouseEvent* event)
{
    // Pressing takes the light away until the mouse moves in again.
    m_bPressed = true;
    SetHover(false);
    QPushButton::mousePressEvent(event);
}

void CCoolButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPressed = false;
    QPushButton::mouseReleaseEvent(event);
    // Pressing cleared m_bHover, so this repaint drops the frame altogether; the raised frame
    // returns only when the mouse enters again.
    update();
}

void CCoolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, FaceColour(palette().color(QPalette::Button)));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Highlight));
        // The text is drawn two pixels down and right in the highlight colour, then in disabled
        // grey on top, which gives the etched look.
        painter.drawText(r.translated(2, 2), flags, text());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(r, flags, text());
        return;
    }
    if (m_bHover || m_bPressed) {
        // leaveEvent does not clear m_bPressed, so a button held while the mouse leaves keeps its
        // sunken frame even though isDown() turns false.
        const bool sunken = m_bPressed || isDown();
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        painter.setPen(sunken ? shadow : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(sunken ? light : shadow);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (m_bHover) {
        QFont underlined = font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(QColor(0, 0, 255));
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
    }
    painter.drawText(r, flags, text());
}
