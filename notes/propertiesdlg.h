// The Properties dialog of several selected notes: the properties given a
// value here are set on every one of them; empty boxes, unticked boxes and
// dates left empty change nothing. Names typed into the reference combos
// become new records of their lists.
#pragma once

#include "notes/bulkchange.h"

#include <QDialog>
#include <QString>

class CAppContext;
class COptionalDateCtrl;
class CLimitedTextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    CPropertiesDlg(CAppContext& context, int selectedCount, QWidget* parent = nullptr);
    ~CPropertiesDlg() override;

    // Fills the combos; OK starts disabled.
    bool OnInitDialog();
    // Builds the assignments (adding new names to their lists) and closes.
    void OnOK();
    // What OK collected, in statement order; empty when nothing was given.
    const BulkAssignments& GetAssignments() const { return m_assignments; }

    QLabel* GetHeader() const { return m_pHeader; }
    COptionalDateCtrl* GetDateBought() const { return m_pDateBought; }
    COptionalDateCtrl* GetDateSold() const { return m_pDateSold; }
    QComboBox* GetDealerCombo() const { return m_pDealer; }
    QComboBox* GetCustomerCombo() const { return m_pCustomer; }
    QComboBox* GetGradingCombo() const { return m_pGrading; }
    QComboBox* GetLocationCombo() const { return m_pLocation; }
    QComboBox* GetSetCombo(int index) const { return m_pSets[index]; }
    QCheckBox* GetWantCheck() const { return m_pWant; }
    QCheckBox* GetSellCheck() const { return m_pSell; }
    QLineEdit* GetField1() const { return m_pField1; }
    QLineEdit* GetField2() const { return m_pField2; }
    CLimitedTextEdit* GetComments() const { return m_pComments; }
    QPushButton* GetOkButton() const { return m_pOk; }

    void accept() override { OnOK(); }

private:
    void Build();
    QComboBox* MakeCombo();
    void EnableOk();

    CAppContext& m_context;
    int m_nSelected = 0;
    QLabel* m_pHeader = nullptr;
    COptionalDateCtrl* m_pDateBought = nullptr;
    COptionalDateCtrl* m_pDateSold = nullptr;
    QComboBox* m_pDealer = nullptr;
    QComboBox* m_pCustomer = nullptr;
    QComboBox* m_pGrading = nullptr;
    QComboBox* m_pLocation = nullptr;
    QComboBox* m_pSets[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_pWant = nullptr;
    QCheckBox* m_pSell = nullptr;
    QLineEdit* m_pField1 = nullptr;
    QLineEdit* m_pField2 = nullptr;
    CLimitedTextEdit* m_pComments = nullptr;
    QPushButton* m_pOk = nullptr;
    BulkAssignments m_assignments;
};
