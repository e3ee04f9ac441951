// The sheet that names a value table: for a new table also what it starts
// with (an empty table from the template, or a copy of another table's
// values); for an existing table its name and description only.
#pragma once

#include "platform/ui/propertysheet.h"

#include <QString>

class CValueTableSet;
class CValuesMgr;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CValueTableInfoPage : public COVPropertyPage
{
    Q_OBJECT
public:
    // The source combo lists mgr's tables.
    explicit CValueTableInfoPage(CValuesMgr& mgr, QWidget* parent = nullptr);

    void SetRecordSet(CValueTableSet* pSet, int mode);
    bool OnInitDialog() override;
    void OnOK() override;
    // OK is enabled exactly while the name is not empty and, for a copy, a
    // table to copy is chosen.
    void UpdateOkButton();
    bool CanConfirm() const;

    QLineEdit* GetNameEdit() const { return m_pName; }
    QPlainTextEdit* GetDescriptionEdit() const { return m_pDescription; }
    QRadioButton* GetCopyOption() const { return m_pCopy; }
    QComboBox* GetSourceCombo() const { return m_pSource; }

private:
    CValuesMgr& m_mgr;
    CValueTableSet* m_pSet = nullptr;
    int m_nMode = 0;
    QLineEdit* m_pName = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QRadioButton* m_pEmpty = nullptr;
    QRadioButton* m_pCopy = nullptr;
    QComboBox* m_pSource = nullptr;
};

class CValueTableSheet : public COVPropertySheet
{
    Q_OBJECT
public:
    static constexpr int kNewTable = 0;
    static constexpr int kExistingTable = 1;

    CValueTableSheet(CValuesMgr& mgr, const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~CValueTableSheet() override;

    void SetRecordSet(CValueTableSet* pSet, int mode);
    void DoOK() override;
    // "ValueTemplate", or the storage of the table chosen to copy (empty
    // when none is chosen).
    QString GetSourceTable() const { return m_strSource; }
    CValueTableInfoPage* GetInfoPage() const { return m_pPage; }

private:
    CValueTableInfoPage* m_pPage = nullptr;
    CValueTableSet* m_pSet = nullptr;
    int m_nMode = kNewTable;
    QString m_strSource;
};
