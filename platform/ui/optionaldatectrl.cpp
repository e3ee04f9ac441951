#include "platform/ui/optionaldatectrl.h"

#include "platform/ui/dateedit.h"

#include <QCheckBox>
#include <QHBoxLayout>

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
    setFocusProxy(m_pDate);
    SetTime(QDateTime());
    connect(m_pCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_pDate->setEnabled(on);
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
    m_time = valid ? value.time() : QTime(0, 0);
    if (valid)
        m_pDate->setDate(value.date());
}

bool COptionalDateCtrl::HasDate() const
{
    return m_pCheck->isChecked();
}

bool COptionalDateCtrl::TakeTypedDate()
{
    return !HasDate() || m_pDate->TakeTypedDate();
}
