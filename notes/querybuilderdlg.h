// "Create a Query" (Add Query, cmd::ID_ADD_QUERY): up to eight rows of field,
// operator and value over the checked collections, joined as all, any or
// none of them must apply, saved under a name as a query of the file.
#pragma once

#include "notes/querybuilder.h"

#include <QDialog>
#include <QList>
#include <QString>

class CAppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace savedqueries {
class IQueriesBranch;
}

class CQueryDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRows = 8;

    // A query made is shown in pBranch (none: the dialog only closes).
    explicit CQueryDlg(CAppContext& context, savedqueries::IQueriesBranch* pBranch = nullptr,
                       QWidget* parent = nullptr);
    ~CQueryDlg() override;

    // ---- the dialog's parts (tests and screenshots reach them)
    QLineEdit* GetNameEdit() const { return m_pName; }
    QListWidget* GetCollectionList() const { return m_pCollections; }
    QComboBox* GetWhereCombo() const { return m_pWhere; }
    QComboBox* GetFieldCombo(int row) const { return m_rows.at(row).field; }
    QComboBox* GetOperatorCombo(int row) const { return m_rows.at(row).op; }
    QLineEdit* GetValueEdit(int row) const { return m_rows.at(row).value; }
    QPushButton* GetCreateButton() const { return m_pCreate; }
    QPushButton* GetCreateExecuteButton() const { return m_pCreateExecute; }

    // Fills a row's operators for its field (and masks a date value).
    void OnSelchangeField(int row);
    void UpdateButtons();
    // The statement the rows give now; empty while they give none.
    QString BuildStatement() const;
    // Stores the query; the dialog stays open after an error.
    void OnCreate();

private:
    struct Row
    {
        QComboBox* field = nullptr;
        QComboBox* op = nullptr;
        QLineEdit* value = nullptr;
    };
    querybuilder::ConditionRow RowAt(int row) const;
    QList<qint32> CheckedCollections() const;

    CAppContext& m_context;
    savedqueries::IQueriesBranch* m_pBranch = nullptr;
    QLineEdit* m_pName = nullptr;
    QListWidget* m_pCollections = nullptr;
    QComboBox* m_pWhere = nullptr;
    QList<Row> m_rows;
    QLabel* m_pProblem = nullptr;
    QPushButton* m_pCreate = nullptr;
    QPushButton* m_pCreateExecute = nullptr;
};
