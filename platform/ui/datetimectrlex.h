// CDateTimeCtrlEx: a date and time picker that keeps its value as a
// COleDateTime. Its calendar drops down; a day chosen in the open calendar
// changes the value without telling the parent (valueChanged is not
// emitted), while typing into the fields of a closed picker tells it.
#pragma once

#include "platform/values/oledatetime.h"

#include <QDateTimeEdit>

class CDateTimeCtrlEx : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit CDateTimeCtrlEx(QWidget* parent = nullptr);
    ~CDateTimeCtrlEx() override;

    COleDateTime GetTime() const { return m_value; }
    // Stores the value and shows it (to the second; a value that is not
    // valid shows the current time and is kept as given).
    void SetTime(const COleDateTime& value);

    bool IsDroppedDown() const { return m_bDroppedDown; }
    // Whether the last change of the control changed the value.
    bool IsChanged() const { return m_bChanged; }
    // The text size the control asks for.
    static QSize MaxTextSize() { return QSize(366, 16); }
    QSize sizeHint() const override;

    // A change of the value; empty in the class.
    virtual void OnValueChanged() {}

signals:
    // The parent's notice of a change (not sent for a day picked in the
    // open calendar).
    void valueChanged(const COleDateTime& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDateTimeChange(const QDateTime& shown);
    void WatchCalendar();

    COleDateTime m_value;
    bool m_bDroppedDown = false;
    bool m_bChanged = false;
    bool m_bSetting = false;
};
