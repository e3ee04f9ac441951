// Keys as a keyboard gives them: each goes where the application routes a
// key, to an open popup first (a completer's list) and else to the widget
// with focus, so completers and focus changes see what a user's keys do.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace typing {

inline QWidget* KeyReceiver()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

inline void Press(Qt::Key key)
{
    QWidget* receiver = KeyReceiver();
    if (receiver)
        QTest::keyClick(receiver, key);
}

inline void Type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* receiver = KeyReceiver();
        if (receiver)
            QTest::keyClick(receiver, c.toLatin1());
    }
}

// Activates the combo's window, puts the focus into the combo with its text
// selected, types text over it and leaves the field with Tab. False when the
// combo could not take the focus.
inline bool TypeIntoComboAndTab(QComboBox& combo, const QString& text)
{
    QWidget* window = combo.window();
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    combo.setFocus(Qt::TabFocusReason);
    if (!combo.lineEdit() || !combo.lineEdit()->hasFocus())
        return false;
    combo.lineEdit()->selectAll();
    Type(text);
    Press(Qt::Key_Tab);
    return true;
}

} // namespace typing
