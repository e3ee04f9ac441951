// The question an export into an existing collection file asks when the file
// already holds a table of the collection's name: another name for it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class CExportTableDlg : public QDialog
{
    Q_OBJECT
public:
    CExportTableDlg(const QString& table, const QString& file, QWidget* parent = nullptr);
    ~CExportTableDlg() override;

    // The name entered (empty until the user types one).
    QString GetTableName() const;
    QLineEdit* GetNameEdit() const { return m_pName; }
    QString GetHeading() const;

private:
    QLabel* m_pHeading = nullptr;
    QLineEdit* m_pName = nullptr;
};
