// The engine's own dialogs: the printing options (output, printer, page
// range, sort order) and the project selection with a preview of the chosen
// project drawn from the declared sample values.
#pragma once

#include "reports/engine/declarations.h"
#include "reports/engine/reportproject.h"

#include <QDialog>
#include <QImage>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace rpt {

struct PrintOptions
{
    QString target;
    QString printer;
    QString file;
    QString fileFolder; // where a relative file name lies (empty: the home folder)
    int firstPage = 1;
    int lastPage = 0; // 0: all pages
    QString sortOrder;
    QList<DeclaredSortOrder> sortOrders;
    QString openCollection; // the collection file the program has open: never a file output
};

class CPrintOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    CPrintOptionsDialog(QWidget* parent, const PrintOptions& options);
    PrintOptions Options() const;
    // Asks before a typed name replaces an existing file; refuses the open
    // collection file and the files kept beside it.
    void accept() override;

    QComboBox* TargetCombo() const { return m_target; }
    QComboBox* SortCombo() const { return m_sort; }
    QLineEdit* FileEdit() const { return m_file; }
    QRadioButton* RangeButton() const { return m_range; }
    QSpinBox* FromSpin() const { return m_from; }
    QSpinBox* ToSpin() const { return m_to; }

private:
    void UpdateState();
    void Browse();
    void PrinterProperties();

    PrintOptions m_options;
    QComboBox* m_target = nullptr;
    QComboBox* m_printer = nullptr;
    QPushButton* m_properties = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QString m_confirmed; // the file the chooser already asked to replace
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QComboBox* m_sort = nullptr;
};

class CProjectSelectDialog : public QDialog
{
    Q_OBJECT
public:
    CProjectSelectDialog(QWidget* parent, const QString& folder, ProjectKind kind,
                         const CReportDeclarations& decl, bool forEdit);
    QString SelectedPath() const;
    QListWidget* List() const { return m_list; }
    QLabel* PreviewLabel() const { return m_preview; }

private:
    void ShowPreview();

    QString m_folder;
    const CReportDeclarations& m_decl;
    QListWidget* m_list = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_description = nullptr;
};

// The first page of a project drawn with the declared sample values, widthPx
// pixels wide; a null image and *error when the project cannot be drawn.
// reportsFolder: where the project's HTML objects may name files.
QImage RenderProjectSample(const CReportProject& project, const CReportDeclarations& decl, int widthPx,
                           QString* error, const QString& reportsFolder = QString());

} // namespace rpt
