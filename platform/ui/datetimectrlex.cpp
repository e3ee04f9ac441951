/*
 * Keeps the picker's COleDateTime value in step with what it shows. SetTime stores a value and
 * shows it, and each change made in the control is read back into m_value. An event filter on the
 * calendar's window records whether the drop-down is open, and that decides whether valueChanged
 * is sent.
 */
#include "platform/ui/datetimectrlex.h"

#include <QCalendarWidget>
#include <QEvent>

CDateTimeCtrlEx::CDateTimeCtrlEx(QWidget* parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent), m_value(COleDateTime::GetCurrentTime())
{
    setCalendarPopup(true);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &CDateTimeCtrlEx::OnDateTimeChange);
    WatchCalendar();
}

CDateTimeCtrlEx::~CDateTimeCtrlEx() = default;

QSize CDateTimeCtrlEx::sizeHint() const
{
    QSize hint = QDateTimeEdit::sizeHint();
    return hint.boundedTo(QSize(MaxTextSize().width(), hint.height()));
}

void CDateTimeCtrlEx::WatchCalendar()
{
    // The calendar is the drop-down: its window showing and hiding is the
    // drop-down and close-up of the picker.
    if (QCalendarWidget* calendar = calendarWidget())
        calendar->window()->installEventFilter(this);
}

bool CDateTimeCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        m_bDroppedDown = true;
    else if (event->type() == QEvent::Hide)
        m_bDroppedDown = false;
    return QDateTimeEdit::eventFilter(watched, event);
}

void CDateTimeCtrlEx::SetTime(const COleDateTime& value)
{
    m_value = value;
    const QDateTime shown =
        value.GetStatus() == COleDateTime::valid ? value.toQDateTime() : QDateTime::currentDateTime();
    // Raised during setDateTime so OnDateTimeChange leaves m_value as given, an invalid one
    // included, and sends no notice.
    m_bSetting = true;
    QDateTime seconds = shown;
    seconds.setTime(QTime(shown.time().hour(), shown.time().minute(), shown.time().second()));
    setDateTime(seconds);
    m_bSetting = false;
}

void CDateTimeCtrlEx::OnDateTimeChange(const QDateTime& shown)
{
    // Cleared first, so IsChanged reads false after a SetTime or a change that leaves the value
    // equal.
    m_bChanged = false;
    if (m_bSetting)
        return;
    const COleDateTime read = shown.isValid() ? COleDateTime(shown) : COleDateTime::GetCurrentTime();
    // An equal value still reaches the emit below, even from the open calendar, because m_bChanged
    // stays false.
    if (read != m_value) {
        m_value = read;
        m_bChanged = true;
        OnValueChanged();
    }
    // A day picked in the open calendar is the picker's own business.
    if (calendarPopup() && m_bDroppedDown && m_bChanged)
        return;
    emit valueChanged(m_value);
}
