// A date picker that can also hold no date: a check box in front of the date
// field, as the editing dialogs offer it for dates a record may lack (a date
// bought, a date sold, the date of a notebook entry).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateEdit;

class COptionalDateCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit COptionalDateCtrl(QWidget* parent = nullptr);
    ~COptionalDateCtrl() override;

    // The shown date and time; a null QDateTime while the box holds no date.
    QDateTime GetTime() const;
    // A null or invalid value empties the box (its date field keeps today
    // for the next tick). Sends no timeChanged: only the user's changes do.
    void SetTime(const QDateTime& value);
    bool HasDate() const;

    QCheckBox* GetCheckBox() const { return m_pCheck; }

signals:
    // The user ticked or unticked the box or changed the date.
    void timeChanged();

private:
    QCheckBox* m_pCheck = nullptr;
    QDateEdit* m_pDate = nullptr;
    // The time of day of a value set by the program, kept while the user
    // changes only the date.
    QTime m_time;
};
