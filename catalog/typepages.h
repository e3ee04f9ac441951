// The four pages of a note type that the type sheet and the Types and
// Varieties Manager share: the type's names and sort keys, the columns its
// lists show, the grades its value lists show and its attached files. Each
// works on the host's CTypesSet; inside the manager it also holds the
// manager, and behaves as its states require (null inside the type sheet).
#pragma once

#include "catalog/attachmentspane.h"
#include "platform/ui/propertysheet.h"

#include <QtGlobal>
#include <memory>

class CAddTypeDlg;
class CAppContext;
class CTypesSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Type Info" (dialog 358).
class CAddTypePage : public COVPropertyPage
{
    Q_OBJECT
public:
    // The countries and denominations offered are context's.
    explicit CAddTypePage(CAppContext& context, QWidget* parent = nullptr);
    ~CAddTypePage() override;

    void SetTypeSet(CTypesSet* pSet) { m_pSet = pSet; }
    void SetManager(CAddTypeDlg* pManager) { m_pManager = pManager; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    // Loads the record into the controls.
    void SetRecordset(CTypesSet* pSet);
    // Saves the controls into the record. With bValidate a weight that is no
    // whole number is reported, gets the focus and refuses the save (an
    // empty weight counts as 0).
    bool SaveToRecord(bool bValidate);
    // Whether the controls name a complete type: country, denomination and
    // type name all given.
    bool ShowsCompleteType() const;
    // A new type under a country: its text set, every other control emptied.
    void PrefillCountry(const QString& country);
    // A new type under a denomination: its text set; name, years, type
    // order and denomination weight emptied.
    void PrefillDenomination(const QString& denomination);
    void EnableCountryDenomination(bool bEnable);
    // The combos are enabled exactly while the manager has no current type
    // (always disabled without a manager).
    void UpdateCountryDenominationState();

    QComboBox* GetCountryCombo() const { return m_pCountry; }
    QComboBox* GetDenominationCombo() const { return m_pDenomination; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    QLineEdit* GetYearsEdit() const { return m_pYears; }
    QLineEdit* GetDenomWeightEdit() const { return m_pDenomWeight; }
    QLineEdit* GetTypeOrderEdit() const { return m_pTypeOrder; }
    QLineEdit* GetKeywordsEdit() const { return m_pKeywords; }

private:
    void OnNameChanged();
    void LoadControls();
    void EnsureControls();

    CAppContext& m_context;
    CTypesSet* m_pSet = nullptr;
    CAddTypeDlg* m_pManager = nullptr;
    QComboBox* m_pCountry = nullptr;
    QComboBox* m_pDenomination = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pYears = nullptr;
    QLineEdit* m_pDenomWeight = nullptr;
    QLineEdit* m_pTypeOrder = nullptr;
    QLineEdit* m_pKeywords = nullptr;
    QLineEdit* m_pCategory = nullptr;
    bool m_bLoading = false;
    bool m_bFilled = false;
};

// "T&ype Fields" (dialog 362).
class CTypeFieldsPage : public COVPropertyPage
{
    Q_OBJECT
public:
    explicit CTypeFieldsPage(QWidget* parent = nullptr);

    void SetTypeSet(CTypesSet* pSet) { m_pSet = pSet; }
    void SetManager(CAddTypeDlg* pManager) { m_pManager = pManager; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;
    // Fills both lists again from the type now in the set.
    void RefreshFromType();

    QListWidget* GetFieldsList() const { return m_pFields; }
    QListWidget* GetOrderList() const { return m_pOrder; }
    QPushButton* GetMoveUpButton() const { return m_pUp; }
    QPushButton* GetMoveDownButton() const { return m_pDown; }
    QPushButton* GetRemoveButton() const { return m_pRemove; }

    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();

private:
    void OnFieldChecked(QListWidgetItem* item);
    void OnOrderSelectionChanged();
    void Fill();
    int FirstSelectedOrderRow() const;

    CTypesSet* m_pSet = nullptr;
    CAddTypeDlg* m_pManager = nullptr;
    QListWidget* m_pFields = nullptr;
    QListWidget* m_pOrder = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pRemove = nullptr;
    bool m_bFilling = false;
};

// "Grades" (dialog 357).
class CTypeGradesPage : public COVPropertyPage
{
    Q_OBJECT
public:
    explicit CTypeGradesPage(QWidget* parent = nullptr);

    void SetTypeSet(CTypesSet* pSet) { m_pSet = pSet; }
    void SetManager(CAddTypeDlg* pManager) { m_pManager = pManager; }

    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;
    void RefreshFromType();

    QListWidget* GetGradesList() const { return m_pGrades; }

private:
    CTypesSet* m_pSet = nullptr;
    CAddTypeDlg* m_pManager = nullptr;
    QListWidget* m_pGrades = nullptr;
    bool m_bFilling = false;
};

// The attachments page of a type and of a variety (dialog 5015): the
// attachments list and New, Delete..., Edit... and Open.
class CAttachmentsPageBase : public COVPropertyPage
{
    Q_OBJECT
public:
    // The pane comes from makePane (empty: attachments are not available).
    CAttachmentsPageBase(qint32 attachmentType, const AttachmentsPaneFactory& makePane,
                         QWidget* parent = nullptr);
    ~CAttachmentsPageBase() override;

    bool OnInitDialog() override;
    IAttachmentsPane* GetPane() const { return m_pPane.get(); }
    QPushButton* GetNewButton() const { return m_pNew; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }
    QPushButton* GetEditButton() const { return m_pEdit; }
    QPushButton* GetOpenButton() const { return m_pOpen; }

    virtual void OnNew();
    void OnEdit();
    void OnDelete();
    void OnOpen();
    // Fills the list with the attachments of the parent.
    void FillFor(qint32 parentId);
    void UpdateButtons();

protected:
    // The id whose attachments the page shows; 0 for none.
    virtual qint32 GetParentId() const = 0;

    qint32 m_nAttachmentType;
    std::unique_ptr<IAttachmentsPane> m_pPane;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pOpen = nullptr;
};

// "Attachments" of a type.
class CTypeAttachmentsPage : public CAttachmentsPageBase
{
    Q_OBJECT
public:
    explicit CTypeAttachmentsPage(const AttachmentsPaneFactory& makePane = {}, QWidget* parent = nullptr);

    void SetTypeSet(CTypesSet* pSet) { m_pSet = pSet; }
    bool OnSetActive() override;
    // The manager changed the type.
    void SetTypeAndRefresh();

protected:
    qint32 GetParentId() const override;

private:
    CTypesSet* m_pSet = nullptr;
};
