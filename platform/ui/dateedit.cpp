#include "platform/ui/dateedit.h"

#include "platform/values/oledatetime.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digit runs of text; nothing when it holds a letter.
std::optional<QStringList> NumbersOf(const QString& text)
{
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// Where the day, the month and the year stand in the locale's short date
// (0, 1 or 2 each).
struct Order
{
    int day = 0;
    int month = 1;
    int year = 2;
};

Order OrderOf(const QString& format)
{
    std::array<std::pair<qsizetype, int*>, 3> parts{};
    Order order;
    parts[0] = {format.indexOf(u'd'), &order.day};
    parts[1] = {format.indexOf(u'M'), &order.month};
    parts[2] = {format.indexOf(u'y'), &order.year};
    if (std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.first < 0; }))
        return Order();
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < 3; ++i)
        *parts[i].second = i;
    return order;
}

// What a key does to a date being typed: a character of it, an edit of the
// text, or nothing (the key ends the typing).
enum class TypingKey { None, Digit, Separator, Edit };

TypingKey TypingKeyOf(const QKeyEvent& event)
{
    const QString text = event.text();
    const bool plain = !(event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && IsAsciiDigit(text[0]))
        return TypingKey::Digit;
    if (plain && text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber())
        return TypingKey::Separator;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return plain ? TypingKey::Edit : TypingKey::None;
    default:
        return TypingKey::None;
    }
}

} // namespace

CDateEdit::CDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(FullYearFormat(locale()));
    lineEdit()->installEventFilter(this);
}

CDateEdit::~CDateEdit() = default;

QString CDateEdit::FullYearFormat(const QLocale& locale)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

QDate CDateEdit::TypedDate(const QString& text, const QString& shown, const QLocale& locale)
{
    const std::optional<QStringList> typed = NumbersOf(text);
    const std::optional<QStringList> before = NumbersOf(shown);
    if (!typed || typed->isEmpty() || typed->size() > 3)
        return {};
    QStringList numbers = *typed;
    for (qsizetype i = numbers.size(); i < 3; ++i) {
        if (!before || before->size() != 3)
            return {};
        numbers << before->at(i);
    }
    const Order order = OrderOf(FullYearFormat(locale));
    const QString& day = numbers[order.day];
    const QString& month = numbers[order.month];
    const QString& year = numbers[order.year];
    if (day.size() > 2 || month.size() > 2 || (year.size() != 2 && year.size() != 4))
        return {};
    // The program's reading of dates gives a two-digit year its century.
    COleDateTime read;
    if (!read.ParseDateTime(QStringLiteral("%1/%2/%3").arg(month, day, year), VAR_DATEVALUEONLY,
                            QLocale::c()))
        return {};
    return read.toQDate();
}

void CDateEdit::keyPressEvent(QKeyEvent* event)
{
    const TypingKey key = TypingKeyOf(*event);
    if (key == TypingKey::Digit && !m_typing)
        StartTyping();
    if (m_typing && key != TypingKey::None) {
        QLineEdit* edit = lineEdit();
        // The spin box's sections, which follow the cursor, stay out of it.
        const QSignalBlocker quiet(edit);
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (key == TypingKey::Digit || key == TypingKey::Separator) {
            edit->insert(event->text());
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
            edit->backspace();
            event->accept();
            return;
        case Qt::Key_Delete:
            edit->del();
            event->accept();
            return;
        case Qt::Key_Left:
            edit->cursorBackward(shift);
            event->accept();
            return;
        case Qt::Key_Right:
            edit->cursorForward(shift);
            event->accept();
            return;
        case Qt::Key_Home:
            edit->home(shift);
            event->accept();
            return;
        case Qt::Key_End:
            edit->end(shift);
            event->accept();
            return;
        default:
            break;
        }
    }
    // Enter, Escape, a step up or down, a shortcut: the typed date first.
    FinishTyping(event->key() == Qt::Key_Escape);
    QDateEdit::keyPressEvent(event);
}

bool CDateEdit::event(QEvent* event)
{
    // A key that may be a shortcut (a dialog's Alt+O) asks the focus first:
    // whatever it does finds the typed date in place.
    // Escape, which drops the typing, comes as a key press.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (TypingKeyOf(*key) == TypingKey::None && key->key() != Qt::Key_Escape)
            FinishTyping();
    }
    return QDateEdit::event(event);
}

void CDateEdit::mousePressEvent(QMouseEvent* event)
{
    FinishTyping();
    QDateEdit::mousePressEvent(event);
}

void CDateEdit::wheelEvent(QWheelEvent* event)
{
    FinishTyping();
    QDateEdit::wheelEvent(event);
}

void CDateEdit::stepBy(int steps)
{
    FinishTyping();
    QDateEdit::stepBy(steps);
}

bool CDateEdit::focusNextPrevChild(bool next)
{
    // Tab after a typed date leaves the field; otherwise it walks the parts.
    if (m_typing) {
        FinishTyping();
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

bool CDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the text ends the typing before the cursor moves.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        FinishTyping();
    return QDateEdit::eventFilter(watched, event);
}

void CDateEdit::focusOutEvent(QFocusEvent* event)
{
    FinishTyping();
    QDateEdit::focusOutEvent(event);
}

void CDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        FinishTyping(true);
        setDisplayFormat(FullYearFormat(locale()));
    }
    QDateEdit::changeEvent(event);
}

QValidator::State CDateEdit::validate(QString& input, int& pos) const
{
    // While typing the text is the user's: read once typed.
    if (m_typing)
        return NumbersOf(input) ? QValidator::Intermediate : QValidator::Invalid;
    return QDateEdit::validate(input, pos);
}

void CDateEdit::fixup(QString& input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void CDateEdit::StartTyping()
{
    QLineEdit* edit = lineEdit();
    m_shown = edit->text();
    m_typing = true;
    // From the start of the part the cursor or the selection is in, the text
    // is what is typed.
    qsizetype from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    while (from > 0 && IsAsciiDigit(m_shown[from - 1]))
        --from;
    const QSignalBlocker quiet(edit);
    edit->setSelection(int(from), int(m_shown.size() - from));
}

void CDateEdit::FinishTyping(bool cancelled)
{
    if (!m_typing)
        return;
    m_typing = false;
    const QDate typed = cancelled ? QDate() : TypedDate(lineEdit()->text(), m_shown, locale());
    const bool taken = typed.isValid() && typed >= minimumDate() && typed <= maximumDate();
    // Shows the date, typed or as it was, in the field's format.
    setDate(taken ? typed : date());
}
