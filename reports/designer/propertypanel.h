// The properties of the selected object: its frame in millimetres, its
// name and condition, and what its type has (paragraphs and fonts, pen and
// filling, the formula of a picture, bar code or HTML object). Every change
// is one step of the document; a formula that does not parse is refused.
#pragma once

#include "reports/designer/designerdocument.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rpt {

class CFormulaEdit;

class CPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyPanel(CDesignerDocument* doc, QWidget* parent = nullptr);

    // Shows the properties of the document's current selection.
    void Refresh();

    // For tests and keyboard users: the editors of the panel.
    CFormulaEdit* ParagraphEdit() const { return m_paraContents; }
    CFormulaEdit* ConditionEdit() const { return m_condition; }
    // The last refused formula's fault; empty when none.
    QString ErrorText() const;

private:
    QWidget* Build();
    bool Current(ReportObject* out) const;
    // Applies f to the selected object as one step.
    void Edit(const QString& text, int field, const std::function<void(ReportObject&)>& f);
    void EditParagraph(const QString& text, int field, const std::function<void(Paragraph&)>& f);
    void EditFrame();
    void ShowError(const QString& text);
    void BindFormula(CFormulaEdit* edit, const QString& text, int field,
                     const std::function<void(ReportObject&, const QString&)>& f);
    void PickColor(const QString& text, int field, const std::function<QColor(const ReportObject&)>& get,
                   const std::function<void(ReportObject&, const QColor&)>& set);
    void MoveParagraph(int delta);

    CDesignerDocument* m_doc;
    bool m_updating = false;
    int m_paragraph = 0;

    QLabel* m_heading = nullptr;
    QGroupBox* m_frameBox = nullptr;
    QGroupBox* m_objectBox = nullptr;
    QGroupBox* m_textBox = nullptr;
    QGroupBox* m_penBox = nullptr;
    QGroupBox* m_contentsBox = nullptr;
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    CFormulaEdit* m_condition = nullptr;
    QListWidget* m_paragraphs = nullptr;
    CFormulaEdit* m_paraContents = nullptr;
    QFontComboBox* m_family = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QPushButton* m_textColor = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_wrap = nullptr;
    QDoubleSpinBox* m_penWidth = nullptr;
    QPushButton* m_penColor = nullptr;
    QCheckBox* m_filled = nullptr;
    QPushButton* m_fillColor = nullptr;
    QDoubleSpinBox* m_radius = nullptr;
    CFormulaEdit* m_contents = nullptr;
    QCheckBox* m_keepAspect = nullptr;
    QComboBox* m_symbology = nullptr;
    QCheckBox* m_showText = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_containerHint = nullptr;
};

// Spin boxes in millimetres over lengths in 1/1000 mm.
QDoubleSpinBox* MakeMmSpin(QWidget* parent, const QString& accessibleName, double maxMm = 2000.0);
qint32 MmToUnits(double mm);

} // namespace rpt
