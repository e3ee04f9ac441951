// The designer's dialogs over the whole project: the paper (size,
// orientation, margins, description), the label grid, and the sum
// variables. Each works on a copy and hands back a project that the engine
// accepts.
#pragma once

#include "reports/designer/formulaedit.h"
#include "reports/engine/reportproject.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace rpt {

class CPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    CPageSetupDialog(QWidget* parent, const CReportProject& project);
    CReportProject Project() const;

    QRadioButton* LandscapeButton() const { return m_landscape; }
    QDoubleSpinBox* WidthSpin() const { return m_width; }

private:
    void PaperChosen();
    void UpdateState();

    CReportProject m_project;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QLineEdit* m_description = nullptr;
    QLabel* m_status = nullptr;
};

class CLabelGridDialog : public QDialog
{
    Q_OBJECT
public:
    CLabelGridDialog(QWidget* parent, const CReportProject& project);
    CReportProject Project() const;

    QSpinBox* ColumnsSpin() const { return m_columns; }
    QSpinBox* RowsSpin() const { return m_rows; }
    QLabel* StatusLabel() const { return m_status; }
    bool IsAcceptable() const;

private:
    void UpdateState();

    CReportProject m_project;
    QDoubleSpinBox* m_labelWidth = nullptr;
    QDoubleSpinBox* m_labelHeight = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QDoubleSpinBox* m_hgap = nullptr;
    QDoubleSpinBox* m_vgap = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QSpinBox* m_start = nullptr;
    QCheckBox* m_across = nullptr;
    QLabel* m_status = nullptr;
};

class CSumVariablesDialog : public QDialog
{
    Q_OBJECT
public:
    CSumVariablesDialog(QWidget* parent, const CReportProject& project, const CReportDeclarations& decl);
    QList<SumVariable> SumVariables() const;
    QTableWidget* Table() const { return m_table; }
    // Empty when every row is sound; else the first fault.
    QString Check() const;

private:
    void UpdateState();

    const CReportDeclarations& m_decl;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace rpt
