// A flat button that lights up under the mouse: a raised frame and blue,
// underlined text while the mouse is over it, a sunken frame while it is
// pressed, and a hand cursor (the list-printing set-up uses a row of them).
#pragma once

#include <QPushButton>

class CCoolButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CCoolButton(const QString& text, QWidget* parent = nullptr);

    bool IsHovered() const { return m_bHover; }
    bool IsPressedDown() const { return m_bPressed; }
    // The button face: the system's, red and green lowered a little (and
    // blue raised when that leaves them nearly black).
    static QColor FaceColour(const QColor& buttonFace);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetHover(bool bHover);

    bool m_bHover = false;
    bool m_bPressed = false;
};
