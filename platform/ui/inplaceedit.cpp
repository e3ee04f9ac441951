/*
 * A line edit over one list cell that turns Tab, Enter, Up, Down, F7 and plain Home/End into moves
 * posted to its list. It checks a changed text with the list before any move, and on losing the
 * focus it emits endEdit and deletes itself. Tab and ShortcutOverride are caught in event, the
 * other keys in keyPressEvent. Each move asks Accepted, posts a CCellEditEvent and hands the focus
 * to the list, and that focus loss is what ends the edit. m_bChecking keeps a focus loss during
 * the list's check from ending or rechecking the edit.
 */
#include "platform/ui/inplaceedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

QEvent::Type CCellEditEvent::EventType()
{
    // The type is registered on first use only, so every CCellEditEvent carries the same number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

CInPlaceEdit::CInPlaceEdit(int item, int subItem, const QString& text, QWidget* parent, QWidget* list)
    : QLineEdit(parent), m_iItem(item), m_iSubItem(subItem), m_sInitText(text), m_pList(list)
{
    // A close() deletes the editor too, so the owner never frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (QWidget* owner = List())
        setFont(owner->font());
    setFrame(true);
    setText(text);
    connect(this, &QLineEdit::textEdited, this, [this] { GrowToText(); });
}

CInPlaceEdit::~CInPlaceEdit() = default;

QWidget* CInPlaceEdit::List() const
{
    // A list never given, or one already destroyed (the QPointer turns null), falls back to the
    // parent widget.
    return m_pList ? m_pList.data() : parentWidget();
}

bool CInPlaceEdit::Accepted(bool quiet)
{
    auto* check = dynamic_cast<ICellTextCheck*>(List());
    // An unchanged text, a list without the check, or a call made while a check is running (its
    // message taking the focus) passes without asking.
    if (!check || !IsTextChanged() || m_bChecking)
        return true;
    m_bChecking = true;
    const bool accepted = check->AcceptsCellText(m_iItem, m_iSubItem, text(), quiet);
    m_bChecking = false;
    if (!accepted && !quiet) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
    return accepted;
}

void CInPlaceEdit::PostMove(int message, int wParam)
{
    if (QWidget* list = List())
        QCoreApplication::postEvent(list, new CCellEditEvent(message, wParam));
}

void CInPlaceEdit::FocusList()
{
    if (QWidget* list = List())
        list->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

void CInPlaceEdit::GrowToText()
{
    QWidget* parent = parentWidget();
    const QFontMetrics metrics(parent ? parent->font() : font());
    // Example: a text 120 px wide in a 100 px editor at x 10 with parent right edge 300 wants 125,
    // so right is 135 > 110 and the width becomes 125; with parent right edge 90 the editor stays
    // 100.
    const int wanted = metrics.horizontalAdvance(text()) + 5;
    if (wanted <= width())
        return;
    int right = x() + wanted;
    if (parent)
        right = std::min(right, parent->rect().right());
    if (right > x() + width())
        resize(right - x(), height());
}

bool CInPlaceEdit::event(QEvent* e)
{
    // Tab would move the focus before keyPressEvent sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (!Accepted())
                return true;
            PostMove(WM_CELLEDIT_NEXT);
            FocusList();
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        // Every key belongs to the editor while it edits.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // The flag is set before the focus moves, so the focus-out skips the check and emits
        // endEdit as cancelled with a null text.
        m_bESC = true;
        FocusList();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!Accepted())
            return;
        PostMove(WM_CELLEDIT_ENTER);
        FocusList();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F7: {
        if (!Accepted())
            return;
        QLineEdit::keyPressEvent(e);
        // The line edit handles the key first; F7 carries the edited column as wParam, while Up
        // and Down carry 0.
        const int message = e->key() == Qt::Key_Up     ? WM_CELLEDIT_UP
                            : e->key() == Qt::Key_Down ? WM_CELLEDIT_DOWN
                                                       : WM_CELLEDIT_FILL;
        PostMove(message, message == WM_CELLEDIT_FILL ? m_iSubItem : 0);
        FocusList();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home and Ctrl+End go to the line edit's own cursor handling; only the plain keys
        // post a move.
        if (!(e->modifiers() & Qt::ControlModifier)) {
            if (!Accepted())
                return;
            PostMove(e->key() == Qt::Key_Home ? WM_CELLEDIT_HOME : WM_CELLEDIT_END);
            FocusList();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(e);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu of the editor itself keeps the edit open, as does the
    // message that refuses a text (another window) and a refused text.
    if (e->reason() == Qt::PopupFocusReason || m_bEnded || m_bChecking)
        return;
    // Another window taking the focus keeps a refused text open unsaid.
    if (!m_bESC && !Accepted(e->reason() == Qt::ActiveWindowFocusReason))
        return;
    // This is set before the signal, so a focus change made by endEdit's slots cannot end the edit
    // a second time.
    m_bEnded = true;
    emit endEdit(m_iItem, m_iSubItem, m_bESC ? QString() : text(), m_bESC);
    hide();
    deleteLater();
}
