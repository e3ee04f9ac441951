// CCoin1Page: the "General" page of the note sheet. The user picks a note
// type in the catalogue tree, one or more of its varieties (one when
// editing), the condition, quantity, cost and value; the page shows the
// variety's catalogue numbers, its prices in a value table and its picture.
// Its save road (coin1page_save.cpp) writes the sheet's notes.
#pragma once

#include "platform/ui/propertysheet.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class CAddDlgTypesTree;
class CAppContext;
class CCoinFormSheet;
class CCollectionItemsSet;
class CScanStatic;
class CValueTable;
class CYearsListCtrl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

class CCoin1Page : public COVPropertyPage
{
    Q_OBJECT
public:
    // The value the sheet's add road preselects next time (settings, program key).
    static constexpr const char* kLastTypeSetting = "LastDlgTypeID";

    CCoin1Page(CAppContext& context, CCoinFormSheet* pSheet);
    ~CCoin1Page() override;

    void SetItemSet(CCollectionItemsSet* pSet) { m_pSet = pSet; }
    CCollectionItemsSet* GetItemSet() const { return m_pSet; }

    // ---- COVPropertyPage
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

    // ---- the record and the controls
    // Shows the record's General fields.
    void LoadFromRecord();
    // Writes the controls into the record; false (told, the field focused)
    // when a money text is no amount in the user's locale.
    bool SaveToRecord();
    // Refreshes the prices, numbers (bFill) and picture from the first
    // selected variety.
    void UpdateFromVariety(bool bFill);
    // OK (and Apply in add mode) follow "a type and a variety are chosen".
    void EnableOkApply();
    bool HasTypeAndVariety() const;
    // The save road; true when the notes were written.
    bool SaveNotes();
    // After a save: value and cost emptied, no variety selected, OK and
    // Apply updated, the last type read again.
    void ClearForNextNote();

    // ---- user actions (the controls' handlers)
    void OnTypeSelected();
    void OnConditionChanged(const QString& text);
    void OnPriceChosen(int row);
    void OnValueEdited();
    void OnCostLeft();
    void OnCatalogNumberTyped(int which, const QString& text);
    void OnKLLeft();
    void OnFRLeft();
    void OnValueTableChosen();

    // ---- parts (tests and the sheet)
    CAddDlgTypesTree* GetTypeTree() const { return m_pTree; }
    CYearsListCtrl* GetVarietyList() const { return m_pVarieties; }
    QComboBox* GetConditionCombo() const { return m_pCondition; }
    QComboBox* GetValueTableCombo() const { return m_pValueTable; }
    QListWidget* GetPriceList() const { return m_pPrices; }
    QLineEdit* GetValueEdit() const { return m_pValue; }
    QLineEdit* GetCostEdit() const { return m_pCost; }
    QSpinBox* GetQuantityEdit() const { return m_pQuantity; }
    QLineEdit* GetKLEdit() const { return m_pKL; }
    QLineEdit* GetFREdit() const { return m_pFR; }
    QLineEdit* GetOtherEdit() const { return m_pOther; }
    CScanStatic* GetPicture() const { return m_pPicture; }
    qint32 GetSelectedTypeId() const;
    // Selects a type's item in the tree (which lists its varieties).
    bool SelectType(qint32 typeId);
    // The selected varieties' ids, in list order.
    QList<qint32> GetSelectedVarietyIds() const;
    // The value table chosen in the combo; null when none (or it is gone).
    CValueTable* GetValueTable() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillValueTables();
    void WriteValue(const QString& text);
    // Selects the price line of a condition: its own grade first, then the
    // first line that begins with it; -1 when none.
    int FindPriceLine(const QString& condition) const;
    // Switches the tree to a type found by a catalogue number and selects
    // the variety.
    void ShowFoundVariety(qint32 typeId, qint32 varietyId);
    static qint32 ReadLastType();

    CAppContext& m_context;
    CCoinFormSheet* m_pSheet = nullptr;
    CCollectionItemsSet* m_pSet = nullptr;
    CAddDlgTypesTree* m_pTree = nullptr;
    CYearsListCtrl* m_pVarieties = nullptr;
    QLineEdit* m_pKL = nullptr;
    QLineEdit* m_pFR = nullptr;
    QLineEdit* m_pPick = nullptr;
    QLineEdit* m_pMyCat = nullptr;
    QLineEdit* m_pOther = nullptr;
    QComboBox* m_pCondition = nullptr;
    QSpinBox* m_pQuantity = nullptr;
    QLineEdit* m_pCost = nullptr;
    QLineEdit* m_pValue = nullptr;
    QComboBox* m_pValueTable = nullptr;
    QListWidget* m_pPrices = nullptr;
    CScanStatic* m_pPicture = nullptr;

    // The amounts as the last load showed them.
    QString m_strShownValue;
    QString m_strShownCost;
    QString m_strCountry;
    QString m_strDenomination;
    qint32 m_nSelectType = -1;
    bool m_bProgramWrites = false;
    bool m_bUserValue = false;
    bool m_bLoading = false;
};
