#include "app/listkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

CListOnlyKeys::CListOnlyKeys(QList<QKeyCombination> keys, std::function<QWidget*()> list, QObject* parent)
    : QObject(parent), m_keys(std::move(keys)), m_list(std::move(list))
{
}

bool CListOnlyKeys::ListHasFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* list = m_list ? m_list() : nullptr;
    return !focus || (list && (focus == list || list->isAncestorOf(focus)));
}

bool CListOnlyKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A shortcut's key is first offered to the focused control and its
    // parents up to the frame: accepting it here hands the key press to the
    // control. Sending the control the key again from the shortcut would
    // run the shortcut again, without end.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_keys.contains(key->keyCombination()) && !ListHasFocus()) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
