#include "platform/ui/optionaldatectrl.h"

#include "platform/ui/dateedit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

COptionalDateCtrl::COptionalDateCtrl(QWidget* parent) : QWidget(parent)
{
    m_pCheck = new QCheckBox(this);
    m_pCheck->setObjectName(QStringLiteral("hasDate"));
    m_pDate = new CDateEdit(QDate::currentDate(), this);
    m_pDate->setObjectName(QStringLiteral("date"));
    m_pDate->setCalendarPopup(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_pCheck);
    layout->addWidget(m_pDate, 1);
    // A label's letter and a click on the control reach the field that can
    // take the focus: the date while there is one, else the check box.
    setFocusPolicy(Qt::StrongFocus);
    SetTime(QDateTime());
    connect(m_pCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_pDate->setEnabled(on);
        setFocusProxy(on ? static_cast<QWidget*>(m_pDate) : m_pCheck);
        emit timeChanged();
    });
    connect(m_pDate, &QDateEdit::dateChanged, this, [this] {
        if (HasDate())
            emit timeChanged();
    });
}

COptionalDateCtrl::~COptionalDateCtrl() = default;

QDateTime COptionalDateCtrl::GetTime() const
{
    if (!HasDate())
        return QDateTime();
    return QDateTime(m_pDate->date(), m_time);
}

void COptionalDateCtrl::SetTime(const QDateTime& value)
{
    const QSignalBlocker checkBlock(m_pCheck);
    const QSignalBlocker dateBlock(m_pDate);
    const bool valid = value.isValid();
    m_pCheck->setChecked(valid);
    m_pDate->setEnabled(valid);
    setFocusProxy(valid ? static_cast<QWidget*>(m_pDate) : m_pCheck);
    m_time = valid ? value.time() : QTime(0, 0);
    if (valid)
        m_pDate->setDate(value.date());
}

bool COptionalDateCtrl::HasDate() const
{
    return m_pCheck->isChecked();
}

void COptionalDateCtrl::showEvent(QShowEvent* event)
{
    NameFieldsByLabel();
    QWidget::showEvent(event);
}

void COptionalDateCtrl::NameFieldsByLabel()
{
    // The label names the control, which takes no focus itself: a screen
    // reader hears its name on the date and on the box.
    QString caption = accessibleName();
    for (const QLabel* label : window()->findChildren<QLabel*>()) {
        if (!caption.isEmpty())
            break;
        if (label->buddy() == this)
            caption = label->text().remove(u'&').trimmed();
    }
    if (caption.endsWith(u':'))
        caption.chop(1);
    if (caption.isEmpty())
        return;
    m_pDate->setAccessibleName(caption);
    m_pCheck->setAccessibleName(caption + QStringLiteral(" is set"));
}

bool COptionalDateCtrl::TakeTypedDate()
{
    return !HasDate() || m_pDate->TakeTypedDate();
}
