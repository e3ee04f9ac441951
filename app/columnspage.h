// The Columns page of the Preferences: for each kind of list (a collection,
// a country, a denomination, a type, the customers, the grading services)
// the columns it shows, chosen from the available ones and put in order.
// The choice stays pending in the column model until OK applies it.
#pragma once

#include "platform/ui/propertysheet.h"

class COVWDragListBox;
class CTextList;
class QComboBox;
class QPushButton;

class CFieldHdrsPage : public COVPropertyPage
{
    Q_OBJECT
public:
    explicit CFieldHdrsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    // The list kind of a category row (0 to 5), and the row of a kind.
    static int KindOfCategory(int row);
    static int CategoryOfKind(int kind);

    QComboBox* GetCategories() const { return m_pCategories; }
    CTextList* GetAvailable() const { return m_pAvailable; }
    COVWDragListBox* GetShown() const { return m_pShown; }
    QPushButton* GetDelete() const { return m_pDelete; }
    QPushButton* GetAdd() const { return m_pAdd; }
    QPushButton* GetMoveUp() const { return m_pMoveUp; }
    QPushButton* GetMoveDown() const { return m_pMoveDown; }
    QPushButton* GetReset() const { return m_pReset; }

    void OnCategoryChanged(int row);
    void OnAdd();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnReset();

private:
    // The category of the folder the main window shows.
    int CurrentCategory() const;
    void UpdateShownButtons();
    // The shown list becomes the pending columns of the category's kind.
    void HandToColumnModel();

    QComboBox* m_pCategories = nullptr;
    CTextList* m_pAvailable = nullptr;
    COVWDragListBox* m_pShown = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pMoveUp = nullptr;
    QPushButton* m_pMoveDown = nullptr;
    QPushButton* m_pReset = nullptr;
    bool m_bFilling = false;
};
