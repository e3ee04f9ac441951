// Find over the catalogue (the Database page): the text typed is searched in
// the text fields of the varieties and their types, inside the selected
// country, denomination or type folder (the whole catalogue otherwise).
// "Go to record" hands the chosen variety back to the caller.
#pragma once

#include "notes/finddlg.h"

#include <QDialog>
#include <QString>
#include <memory>

class CAppContext;
class CCoinCollObject;
class CVarietiesSet;
class CYearsListCtrl;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CSearchDlgData : public QDialog
{
    Q_OBJECT
public:
    CSearchDlgData(CAppContext& context, CCoinCollObject* pNode, QWidget* parent = nullptr);
    ~CSearchDlgData() override;

    QLineEdit* GetSearchEdit() const { return m_form.edit; }
    QPushButton* GetGotoButton() const { return m_form.go; }
    QRadioButton* GetAllFieldsRadio() const { return m_form.all; }
    QRadioButton* GetChosenFieldsRadio() const { return m_form.chosen; }
    QListWidget* GetFieldList() const { return m_form.fields; }
    CYearsListCtrl* GetResultList() const { return m_pResults; }
    QString GetCountText() const;

    // After the dialog: the row chosen with "Go to record" (-1: none) and a
    // copy of its variety, which the caller takes.
    int GetChosenRow() const { return m_nChosenRow; }
    std::unique_ptr<CVarietiesSet> TakeChosenVariety();

    void OnFind();
    void OnGotoRecord();
    void OnPrint();
    void OnCloseButton();
    void UpdateButtons();

protected:
    void reject() override;

private:
    CAppContext& m_context;
    CCoinCollObject* m_pNode = nullptr;
    FindForm m_form;
    CYearsListCtrl* m_pResults = nullptr;
    QString m_strLastWhere;
    int m_nChosenRow = -1;
    std::unique_ptr<CVarietiesSet> m_pChosenVariety;
};
