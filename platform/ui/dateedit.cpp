#include "platform/ui/dateedit.h"

#include "platform/ui/prompt.h"
#include "platform/values/oledatetime.h"

#include <QContextMenuEvent>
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

// The digit runs of text; nothing when it holds a letter (no date then).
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

// What a key does to a date being typed: a character of it (a digit, a
// letter, a separator), an edit of the text (one that deletes or one that
// moves the cursor), or nothing (the key ends the typing). Every key but a
// separator or a move begins the typing: a word or an emptied field is
// read, and refused, like any other text.
enum class TypingKey { None, Digit, Letter, Separator, Delete, Move };

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// yyyy-mm-dd, read in every locale.
QDate IsoDate(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

TypingKey TypingKeyOf(const QKeyEvent& event)
{
    const QString text = event.text();
    const bool plain = !(event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && IsAsciiDigit(text[0]))
        return TypingKey::Digit;
    if (plain && text.size() == 1 && text[0].isLetterOrNumber())
        return TypingKey::Letter;
    if (plain && text.size() == 1 && text[0].isPrint())
        return TypingKey::Separator;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return plain ? TypingKey::Delete : TypingKey::None;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return plain ? TypingKey::Move : TypingKey::None;
    default:
        return TypingKey::None;
    }
}

} // namespace

CDateEdit::CDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDateRange(FirstDate(), LastDate());
    setDisplayFormat(FullYearFormat(locale()));
    lineEdit()->installEventFilter(this);
}

QDate CDateEdit::FirstDate()
{
    return QDate(1899, 12, 31);
}

QDate CDateEdit::LastDate()
{
    return QDate(9999, 12, 31);
}

CDateEdit::~CDateEdit() = default;

QString CDateEdit::FullYearFormat(const QLocale& locale)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

QDate CDateEdit::TypedDate(const QString& text, const QString& shown, const QString& format)
{
    // A four-digit first number is never a day or a month: the ISO form.
    if (const QDate iso = IsoDate(text); iso.isValid())
        return iso;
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
    const Order order = OrderOf(format);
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

QString CDateEdit::RefusalText(const QString& text, const QLocale& locale, const QString& format)
{
    const QDate example(2023, 12, 24);
    if (text.trimmed().isEmpty())
        return QStringLiteral("No date is given. Type it as %1 or as %2.")
            .arg(locale.toString(example, format), example.toString(Qt::ISODate));
    return QStringLiteral("The date \"%1\" cannot be read. Type it as %2 or as %3.")
        .arg(text, locale.toString(example, format), example.toString(Qt::ISODate));
}

QString CDateEdit::OutOfRangeText(const QString& text, const QLocale& locale, const QString& format)
{
    return QStringLiteral("The date \"%1\" cannot be kept. Type a date from %2 to %3.")
        .arg(text, locale.toString(FirstDate(), format), locale.toString(LastDate(), format));
}

void CDateEdit::keyPressEvent(QKeyEvent* event)
{
    const TypingKey key = TypingKeyOf(*event);
    const bool cutOrPaste = event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste);
    if ((key == TypingKey::Digit || key == TypingKey::Letter) && !m_typing)
        StartTyping(true);
    // A deletion, a cut or a paste acts on the text as it stands.
    if ((key == TypingKey::Delete || cutOrPaste) && !m_typing)
        StartTyping(false);
    if (m_typing && cutOrPaste) {
        // Pasted text is typed text, read and refused as typed.
        const QSignalBlocker quiet(lineEdit());
        if (event->matches(QKeySequence::Cut))
            lineEdit()->cut();
        else
            lineEdit()->paste();
        event->accept();
        return;
    }
    if (m_typing && key != TypingKey::None) {
        QLineEdit* edit = lineEdit();
        // The spin box's sections, which follow the cursor, stay out of it.
        const QSignalBlocker quiet(edit);
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (key == TypingKey::Digit || key == TypingKey::Letter || key == TypingKey::Separator) {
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
    if (m_typing && IsModifierKey(event->key())) {
        // Ctrl or Alt alone, before a shortcut: a date read is in place for
        // it; one that cannot be read waits for the key that follows.
        FinishTyping();
        QDateEdit::keyPressEvent(event);
        return;
    }
    // Enter, Escape, a step up or down, a shortcut: the typed date first,
    // and nothing else while it cannot be read.
    if (!FinishTyping(event->key() == Qt::Key_Escape)) {
        Refuse();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool CDateEdit::event(QEvent* event)
{
    // A key that may be a shortcut (a dialog's Alt+O) asks the focus first:
    // whatever it does finds the typed date in place.
    // Escape, which drops the typing, comes as a key press.
    // A date that cannot be read keeps the key: its key press refuses it.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab reads the date as it leaves the field (focusNextPrevChild).
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (TypingKeyOf(*key) == TypingKey::None && key->key() != Qt::Key_Escape && !tab && !FinishTyping()) {
            key->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

void CDateEdit::mousePressEvent(QMouseEvent* event)
{
    // The arrows and the calendar step from a date read, never from one
    // that cannot be.
    if (!FinishTyping()) {
        Refuse();
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void CDateEdit::wheelEvent(QWheelEvent* event)
{
    if (!FinishTyping()) {
        Refuse();
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void CDateEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's Cut, Paste, Delete and Undo edit the text as it stands, as
    // their keys do: what they leave is typed text, read and refused as
    // typed. A menu that changed nothing leaves the field as it was.
    const bool typing = m_typing;
    if (!typing)
        StartTyping(false);
    m_inMenu = true;
    {
        const QSignalBlocker quiet(lineEdit());
        QDateEdit::contextMenuEvent(event);
    }
    m_inMenu = false;
    if (!typing && m_typing && lineEdit()->text() == m_shown)
        m_typing = false;
}

void CDateEdit::stepBy(int steps)
{
    if (!FinishTyping()) {
        Refuse();
        return;
    }
    QDateEdit::stepBy(steps);
}

bool CDateEdit::focusNextPrevChild(bool next)
{
    // Tab after a typed date leaves the field; otherwise it walks the parts.
    if (m_typing) {
        if (!FinishTyping()) {
            Refuse();
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

bool CDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the text ends the typing before the cursor moves; into a
    // text that cannot be read, it places the cursor for the correction.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && m_typing && !FinishTyping())
        return false;
    return QDateEdit::eventFilter(watched, event);
}

void CDateEdit::focusInEvent(QFocusEvent* event)
{
    // Back from the context menu, whose entry edits the text and its
    // selection as they were.
    if (m_inMenu && m_typing) {
        QWidget::focusInEvent(event);
        return;
    }
    // A refused text the focus comes back to (from a dialog's OK, a click
    // elsewhere) stays: the spin box would show its date over it.
    if (!m_typing) {
        QDateEdit::focusInEvent(event);
        return;
    }
    const QString typed = lineEdit()->text();
    QDateEdit::focusInEvent(event);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed);
    lineEdit()->selectAll();
}

void CDateEdit::focusOutEvent(QFocusEvent* event)
{
    // The context menu's entries edit the typing: it goes on under the menu.
    if (m_inMenu && m_typing) {
        QWidget::focusOutEvent(event);
        return;
    }
    if (!FinishTyping()) {
        // The spin box would show its date over the typed text. A menu or
        // another window (the message itself) leaves the typing on; any
        // other control is refused the focus.
        QWidget::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            Refuse();
        return;
    }
    QDateEdit::focusOutEvent(event);
}

void CDateEdit::changeEvent(QEvent* event)
{
    // A right-to-left window shows the parts in reverse: the format follows.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        FinishTyping(true);
        setDisplayFormat(FullYearFormat(locale()));
    }
    QDateEdit::changeEvent(event);
}

QValidator::State CDateEdit::validate(QString& input, int& pos) const
{
    // While typing the text is the user's, whatever it is: read (and a word
    // refused) once typed.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void CDateEdit::fixup(QString& input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void CDateEdit::StartTyping(bool fromPart)
{
    QLineEdit* edit = lineEdit();
    m_shown = edit->text();
    m_typing = true;
    if (!fromPart)
        return;
    // From the start of the part the cursor or the selection is in, the text
    // is what is typed.
    qsizetype from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    while (from > 0 && IsAsciiDigit(m_shown[from - 1]))
        --from;
    const QSignalBlocker quiet(edit);
    edit->setSelection(int(from), int(m_shown.size() - from));
}

QString CDateEdit::ShownFormat() const
{
    // The spin box lays out its parts from right to left in such a window
    // ("2023.12.24" for "dd.MM.yyyy"), while it answers the format as set.
    const QString format = displayFormat();
    if (!isRightToLeft())
        return format;
    static const QRegularExpression parts(QStringLiteral("[dMy]+|[^dMy]+"));
    QStringList tokens;
    for (auto it = parts.globalMatch(format); it.hasNext();)
        tokens.prepend(it.next().captured());
    return tokens.join(QString());
}

bool CDateEdit::FinishTyping(bool cancelled)
{
    if (!m_typing)
        return true;
    const QDate typed = cancelled ? QDate() : TypedDate(lineEdit()->text(), m_shown, ShownFormat());
    const bool taken = typed.isValid() && typed >= minimumDate() && typed <= maximumDate();
    if (!taken && !cancelled)
        return false;
    m_typing = false;
    // Shows the date, typed or (Escape) as it was, in the field's format.
    setDate(taken ? typed : date());
    return true;
}

bool CDateEdit::TakeTypedDate()
{
    if (FinishTyping())
        return true;
    Refuse();
    return false;
}

void CDateEdit::Refuse()
{
    if (m_refusing)
        return;
    m_refusing = true;
    const QString text = lineEdit()->text();
    // A text read as a date is refused for its date, not for its form.
    const bool read = TypedDate(text, m_shown, ShownFormat()).isValid();
    AfxMessageBox(read ? OutOfRangeText(text, locale(), ShownFormat())
                       : RefusalText(text, locale(), ShownFormat()),
                  MB_OK | MB_ICONEXCLAMATION);
    m_refusing = false;
    setFocus(Qt::OtherFocusReason);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->selectAll();
}
