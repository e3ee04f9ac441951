#include "platform/ui/textboxtab.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

bool IsCtrlTab(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier;
}

// Ctrl+Tab would reach the box's page (a sheet turns its page on it): the
// box takes it first and types a tab.
class CCtrlTabTypesTab : public QObject
{
public:
    explicit CCtrlTabTypesTab(QPlainTextEdit& edit) : QObject(&edit), m_edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_edit || m_edit.isReadOnly() || !IsCtrlTab(event))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_edit.insertPlainText(QStringLiteral("\t"));
        return true;
    }

private:
    QPlainTextEdit& m_edit;
};

} // namespace

void LeaveTextBoxByTab(QPlainTextEdit& edit)
{
    edit.setTabChangesFocus(true);
    edit.installEventFilter(new CCtrlTabTypesTab(edit));
}
