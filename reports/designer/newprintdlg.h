// "Output Options": the notes list printed as a table report whose layout
// the dialog writes anew each time. The user picks the fields and their
// order, the column widths, a title, the paper's orientation, and whether a
// totals line, a picture column and only the selected rows are wanted. The
// project "dynamic.lst" is built through the object model (domitem.h) and
// handed with its job to the program's print routine.
#pragma once

#include "reports/engine/reportdata.h"

#include <QDialog>
#include <QTableWidget>
#include <functional>
#include <memory>

class CHeaderMgr;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace rpt {

class CReportJob;

// The fields to print: "Width" and "Heading"; takes fields dragged from the
// list of available fields.
class CPrintFieldsTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit CPrintFieldsTable(QWidget* parent = nullptr);
    void SetSource(QWidget* source) { m_source = source; }
    // The first selected row, -1 for none.
    int FirstSelectedRow() const;

signals:
    void FieldsDropped(int row);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* m_source = nullptr;
};

struct NewPrintContext
{
    CHeaderMgr* headerMgr = nullptr;
    int availableSet = 10; // the columns offered
    int printSet = 11;     // the columns to print
    QString reportsFolder;
    QString documentTitle; // the default title
    ReportDataContext reportData;
    // The collection file the program has open: the designer opened from
    // here never saves a project into it.
    QString openCollection;
    // The program's print routine: fills the job's project with the notes of
    // the active list and prints it.
    std::function<int(CReportJob& job, bool selectedOnly, const QString& sortText)> printDynamicReport;
};

class CNewPrintDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNewPrintDlg(const NewPrintContext& context, QWidget* parent = nullptr);
    ~CNewPrintDlg() override;

    QString ProjectPath() const { return m_projectPath; }

    // Takes the controls' data, opens a job and builds the project: the
    // build's result, negative on failure.
    int OpenJobAndBuild();
    // Writes dynamic.lst through the object model.
    int BuildProject();
    void OnPrint();
    void OnDesign();
    // Close: the fields and their widths become the print columns.
    void OnCloseButton();
    // Escape and the title bar: the column model stays as it was.
    void reject() override;

    QListWidget* AvailableList() const { return m_available; }
    CPrintFieldsTable* FieldsTable() const { return m_fields; }
    QSpinBox* WidthSpin() const { return m_widthSpin; }
    QLineEdit* TitleEdit() const { return m_title; }
    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QCheckBox* SelectedOnlyCheck() const { return m_selectedOnly; }
    QCheckBox* TotalsCheck() const { return m_totals; }
    QCheckBox* PictureCheck() const { return m_picture; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* UnselectButton() const { return m_unselect; }
    QPushButton* MoveUpButton() const { return m_up; }
    QPushButton* MoveDownButton() const { return m_down; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* DesignButton() const { return m_design; }
    QPushButton* CloseButton() const { return m_close; }
    // Whether the dialog holds an open job.
    bool HoldsJob() const;
    // The chosen columns the last build left out, as they do not fit across
    // the page.
    const QStringList& LeftOutColumns() const { return m_leftOut; }

    void AddSelectedFields();
    void OnUnselect();
    void OnMoveUp();
    void OnMoveDown();
    void UpdateMoveButtons();

private:
    void MoveRow(int from, int to);
    // Tells which chosen columns do not fit; false when the user goes back
    // to change them.
    bool AcceptLeftOutColumns();
    void CloseJob();
    void WidthChanged(int width);

    NewPrintContext m_ctx;
    std::unique_ptr<CReportJob> m_job;
    QString m_sortText; // nothing fills it: the project keeps its rows' order
    QString m_projectPath;
    QString m_titleText;
    bool m_showTotals = false;
    bool m_selectedOnlyValue = false;
    bool m_showPicture = false;
    bool m_updatingWidth = false;
    // The headings of the chosen columns the last build left out: past the
    // page's width.
    QStringList m_leftOut;

    QListWidget* m_available = nullptr;
    CPrintFieldsTable* m_fields = nullptr;
    QSpinBox* m_widthSpin = nullptr;
    QLineEdit* m_title = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QCheckBox* m_selectedOnly = nullptr;
    QCheckBox* m_totals = nullptr;
    QCheckBox* m_picture = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_unselect = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_design = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace rpt
