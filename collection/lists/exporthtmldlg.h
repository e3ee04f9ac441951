// "Save Selected Fields In...": where the HTML export of a list goes, which
// of the list's columns it holds, its pictures and whether it is zipped.
#pragma once

#include "collection/lists/htmlexport.h"

#include <QDialog>
#include <QString>

class CAppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CExportHTMLDlg : public QDialog
{
    Q_OBJECT
public:
    // kind: the list kind whose columns are offered; path: the file offered.
    CExportHTMLDlg(CAppContext& context, int kind, const QString& path, QWidget* parent = nullptr);
    ~CExportHTMLDlg() override;

    QString GetPathName() const;
    // The options as chosen (valid after accept).
    const htmlexport::Options& GetOptions() const { return m_options; }

    QLineEdit* GetPathEdit() const { return m_pPath; }
    QListWidget* GetFieldList() const { return m_pFields; }
    QCheckBox* GetShowInBrowser() const { return m_pBrowser; }
    QCheckBox* GetShowFirst() const { return m_pFirst; }
    QComboBox* GetImagesCombo() const { return m_pImages; }
    QCheckBox* GetZipCheck() const { return m_pZip; }
    QLineEdit* GetZipEdit() const { return m_pZipName; }

    void accept() override;

    // The save dialog for the file; false when it was cancelled.
    bool Browse();

private:
    // A name with "*" or "?" is a pattern, not a file.
    static bool IsFilePattern(const QString& path);
    static QString FolderOf(const QString& path);

    CAppContext& m_context;
    QLineEdit* m_pPath = nullptr;
    QListWidget* m_pFields = nullptr;
    QCheckBox* m_pBrowser = nullptr;
    QCheckBox* m_pFirst = nullptr;
    QComboBox* m_pImages = nullptr;
    QCheckBox* m_pZip = nullptr;
    QLineEdit* m_pZipName = nullptr;
    qint32 m_nSelectedOnly = 0;
    htmlexport::Options m_options;
};
