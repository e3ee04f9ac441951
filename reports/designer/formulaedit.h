// The formula editor: a line edit that completes the declared names, the
// project's sum variables and the functions, and checks the formula with
// the engine's parser while the user types. A formula that does not parse
// is never handed on: the edit shows the fault and its position.
#pragma once

#include "reports/engine/declarations.h"
#include "reports/engine/formula.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QLabel;
class QStringListModel;
class QTreeWidget;

namespace rpt {

// What the editor needs to check a formula.
struct FormulaContext
{
    const CReportDeclarations* decl = nullptr;
    bool withSums = false;
    QStringList sumVariables;
};

// The functions of the formula language, as they are written with their
// arguments ("IIf(condition, a, b)").
QStringList FormulaFunctionSignatures();

class CFormulaEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Expect { Any, Condition };

    explicit CFormulaEdit(QWidget* parent = nullptr);

    void SetContext(const FormulaContext& context);
    void SetExpect(Expect expect) { m_expect = expect; }
    // Shows text as the formula in force: no Committed signal for it.
    void SetFormula(const QString& text);

    bool IsValid() const { return m_errorText.isEmpty(); }
    // "Unknown field or variable "X" at position 13"; empty when valid.
    QString ErrorText() const { return m_errorText; }
    // 0-based position of the fault; -1 when valid.
    int ErrorPosition() const { return m_errorPosition; }
    ValueType ResultType() const { return m_type; }
    // Checks the text now.
    void Validate();
    // Checks a formula as the edit does; empty when it is sound.
    static QString Check(const QString& text, const FormulaContext& context, Expect expect, int* position,
                         ValueType* type = nullptr);

    // Enter or leaving the edit: a sound formula that differs from the one
    // in force is committed; a faulty one is refused.
    void Commit();

signals:
    void ValidityChanged(bool valid);
    void Committed(const QString& formula);
    void Refused(const QString& errorText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateCompletions();
    void ShowCompletions(bool always);
    void InsertCompletion(const QString& completion);
    // The start of the name being typed left of the cursor.
    int WordStart() const;

    FormulaContext m_context;
    Expect m_expect = Expect::Any;
    QString m_committed;
    QString m_errorText;
    int m_errorPosition = -1;
    ValueType m_type = ValueType::Text;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completions = nullptr;
};

// A larger editor for one formula: the names by table and the functions to
// insert, the result's type, and OK only for a sound formula.
class CFormulaDialog : public QDialog
{
    Q_OBJECT
public:
    CFormulaDialog(QWidget* parent, const QString& title, const QString& formula,
                   const FormulaContext& context, CFormulaEdit::Expect expect = CFormulaEdit::Expect::Any);
    QString Formula() const;
    CFormulaEdit* Edit() const { return m_edit; }

private:
    void UpdateState();

    CFormulaEdit* m_edit = nullptr;
    QLabel* m_status = nullptr;
    QTreeWidget* m_names = nullptr;
};

} // namespace rpt
