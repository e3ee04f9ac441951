// A date picker that can also hold no date: a check box in front of the date
// field (a CDateEdit), as the editing dialogs offer it for dates a record may
// lack (a date bought, a date sold, the date of a notebook entry, the ends of
// a report's range).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class CDateEdit;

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
    // A ticked box's date being typed is read; false, refused with its
    // message, when it is no date (a word, an emptied field). OK asks it
    // before it reads GetTime.
    bool TakeTypedDate();

    QCheckBox* GetCheckBox() const { return m_pCheck; }

signals:
    // The user ticked or unticked the box or changed the date.
    void timeChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NameFieldsByLabel();

    QCheckBox* m_pCheck = nullptr;
    CDateEdit* m_pDate = nullptr;
    // The time of day of a value set by the program, kept while the user
    // changes only the date.
    QTime m_time;
};
