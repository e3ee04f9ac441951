// The "Apply Values" dialog: which value table, which collections, and the
// two options (set unfound values to 0.00, overwrite user values).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class CCoinCollObject;
class CValueTable;
class CValuesMgr;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

class CApplyValuesDlg : public QDialog
{
    Q_OBJECT
public:
    // Lists values' tables and the collections of its context; pTable: the
    // table to preselect (null: the default table).
    CApplyValuesDlg(CValuesMgr& values, CCoinCollObject* pTable, QWidget* parent = nullptr);

    void OnInitDialog();
    void accept() override;

    CValueTable* GetTable() const { return m_pTable; }
    const QList<CCoinCollObject*>& GetCollections() const { return m_Collections; }
    bool m_bSetZero = false;
    bool m_bOverwrite = false;

    QListWidget* GetCollectionList() const { return m_pCollections; }
    QPushButton* GetOkButton() const { return m_pOk; }

    // The dialog on the table (or none), then the apply on OK; false when
    // cancelled or the apply failed.
    static bool Run(CValuesMgr& values, CCoinCollObject* pTable, QWidget* parent);

private:
    CValuesMgr& m_values;
    QString m_strPreset;
    CValueTable* m_pTable = nullptr;
    QList<CCoinCollObject*> m_Collections;
    QComboBox* m_pTables = nullptr;
    QListWidget* m_pCollections = nullptr;
    QCheckBox* m_pSetZero = nullptr;
    QCheckBox* m_pOverwrite = nullptr;
    QPushButton* m_pOk = nullptr;
};
