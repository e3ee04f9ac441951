/*
 * Keeps a multi-line box within a character count: every text change and every new limit runs
 * Enforce, which removes the overflow just before the cursor and leaves the cursor where the cut
 * was.
 */
#include "notes/limitedtextedit.h"

#include "platform/ui/textboxtab.h"

#include <QTextCursor>

CLimitedTextEdit::CLimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    LeaveTextBoxByTab(*this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Enforce(); });
}

void CLimitedTextEdit::SetLimit(int maxLength)
{
    m_nLimit = maxLength;
    Enforce();
}

void CLimitedTextEdit::SetText(const QString& text)
{
    setPlainText(text);
}

void CLimitedTextEdit::Enforce()
{
    // setPlainText below fires textChanged, which calls back into here; the flag ends that second
    // pass at once.
    if (m_nLimit <= 0 || m_bEnforcing)
        return;
    const QString text = toPlainText();
    if (text.size() <= m_nLimit)
        return;
    // What was typed (or pasted) past the limit is dropped where it went in.
    m_bEnforcing = true;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const int excess = int(text.size()) - m_nLimit;
    // Limit 10, twelve characters after two were typed at 5 (cursor 7): excess 2, cut 5, kept is
    // characters 0–4 plus 7–11.
    const int cut = qBound(0, position - excess, m_nLimit);
    QString kept = text.left(cut) + text.mid(cut + excess);
    setPlainText(kept);
    cursor = textCursor();
    cursor.setPosition(cut);
    setTextCursor(cursor);
    m_bEnforcing = false;
}
