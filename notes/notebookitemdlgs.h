// The dialogs of a note's notebook: one entry added or edited (a date, a
// type, a cost and a description), and the date range the Purchases report
// asks for before it prints.
#pragma once

#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

class CAppContext;
class COptionalDateCtrl;
class CLimitedTextEdit;
class CNotebookItemSet;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CNotebookItemPropsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNotebookItemPropsDlg(CAppContext& context, QWidget* parent = nullptr);
    ~CNotebookItemPropsDlg() override;

    void SetCaptionID(int captionId) { m_nCaptionId = captionId; }
    // The entry to edit (positioned with CNotebookItemSet::FindItem); none:
    // a new entry of the note given by SetParentItemId.
    void SetItemSet(CNotebookItemSet* pSet) { m_pSet = pSet; }
    void SetParentItemId(qint32 noteId) { m_nParentId = noteId; }
    // The record the dialog works on; after OK it is open in its add or edit
    // for the caller to store (a new one stays the dialog's).
    CNotebookItemSet* GetItemSet() const { return m_pSet; }

    // The start, run the first time the dialog shows: an edited entry shows
    // its stored type, a new one "Expense".
    bool OnInitDialog();
    // false: record -> boxes; true: boxes -> record, refusing a cost that is
    // no amount (the field is named, the dialog stays open).
    bool DoDataExchange(bool bSave);
    void OnOK();

    COptionalDateCtrl* GetDatePicker() const { return m_pDate; }
    QComboBox* GetTypeCombo() const { return m_pType; }
    QLineEdit* GetCostEdit() const { return m_pCost; }
    CLimitedTextEdit* GetDescriptionEdit() const { return m_pDescription; }
    QPushButton* GetOkButton() const { return m_pOk; }

    int exec() override;
    void accept() override { OnOK(); }
    void reject() override;

private:
    int m_nCaptionId = 0;
    qint32 m_nParentId = 0;
    CNotebookItemSet* m_pSet = nullptr;
    std::unique_ptr<CNotebookItemSet> m_pOwnSet;
    CAppContext& m_context;
    bool m_bStarted = false;
    bool m_bInitialized = false;
    COptionalDateCtrl* m_pDate = nullptr;
    QComboBox* m_pType = nullptr;
    QLineEdit* m_pCost = nullptr;
    CLimitedTextEdit* m_pDescription = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The Purchases report's choice of dates: all, this year, this month, or the
// two dates of the pickers.
class CNotebookItemReportDlg : public QDialog
{
    Q_OBJECT
public:
    enum Range { ShowAll = 1307, ThisYear = 1308, ThisMonth = 1309, BetweenDates = 1310 };

    explicit CNotebookItemReportDlg(QWidget* parent = nullptr);
    ~CNotebookItemReportDlg() override;

    void SetTitle(const QString& title);
    // Takes the pickers and turns the chosen range into the two dates.
    void OnOK();

    COleDateTime GetStartDate() const { return m_StartDate; }
    COleDateTime GetEndDate() const { return m_EndDate; }
    Range GetRange() const { return m_range; }
    void SetRange(Range range);
    COptionalDateCtrl* GetStartPicker() const { return m_pStart; }
    COptionalDateCtrl* GetEndPicker() const { return m_pEnd; }

    void accept() override { OnOK(); }

private:
    COleDateTime m_StartDate;
    COleDateTime m_EndDate;
    Range m_range = ShowAll;
    COptionalDateCtrl* m_pStart = nullptr;
    COptionalDateCtrl* m_pEnd = nullptr;
    QRadioButton* m_pRadios[4] = {nullptr, nullptr, nullptr, nullptr};
};
