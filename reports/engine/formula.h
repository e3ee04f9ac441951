// The report formula language: constants ("text", 'text', 12.5, #2024-03-09#,
// True/False), field and variable names ("BankNote.Country"), sum variables
// ("@TotalCost"), arithmetic, comparison, And/Or/Not and functions (IIf, Sum,
// Count, CStr$, LocCurrL$, Date$, Page, LastPage ...). A formula is parsed
// once, against the declared names and their types, into a typed tree; a bad
// formula gives a message and the position of the fault.
#pragma once

#include "reports/engine/reportvalue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

namespace rpt {

struct FormulaError
{
    QString message;
    int position = -1; // 0-based character index in the formula

    bool IsError() const { return !message.isEmpty(); }
    // "message at position N" (1-based, as an editor counts columns).
    QString ToText() const;
};

// Where the running sums of Sum() and Count() start again.
enum class AggScope { Default, Group, Page, Table, Report };

struct FormulaNode;

// One Sum() or Count() of a compiled project, or one sum variable.
struct AggregateDef
{
    std::shared_ptr<const FormulaNode> argument; // null: Count() of rows
    bool count = false;
    AggScope scope = AggScope::Report;
    int table = -1;      // index of the table whose lines feed it; -1: every table
    int groupLevel = -1; // for AggScope::Group: the group whose start resets it
};

struct AggregateState
{
    double sum = 0;
    qint64 count = 0;
    // A sum of amounts is an amount.
    bool money = false;
};

// A name a formula may use: a field or variable slot in the job's value
// table, or a sum variable.
struct NameInfo
{
    int slot = -1;
    ValueType type = ValueType::Text;
    int aggregate = -1; // >= 0 for a sum variable
};

// What the parser needs to know: the names, the aggregates being collected
// for the project and where the formula stands (for the default sum scope).
struct ParseEnv
{
    const QHash<QString, NameInfo>* names = nullptr;
    std::vector<AggregateDef>* aggregates = nullptr; // null: Sum/Count are refused
    AggScope defaultScope = AggScope::Report;
    int table = -1;
    int groupLevel = -1;
};

// What evaluation reads: the current values, the aggregates and the page.
struct EvalContext
{
    const QVector<Value>* values = nullptr;
    const std::vector<AggregateState>* aggregates = nullptr;
    int page = 1;
    int totalPages = 0;        // 0 while the page count is not known yet
    bool totalAtLeast = false; // the count is the least there are (a range stopped early)
};

class CFormula
{
public:
    CFormula() = default;

    // Parses source; an empty source is a valid formula giving empty text.
    static CFormula Parse(const QString& source, const ParseEnv& env, FormulaError* error);

    bool IsEmpty() const { return !m_root; }
    ValueType Type() const { return m_type; }
    const QString& Source() const { return m_source; }
    // Field and variable names the formula refers to.
    const QStringList& Names() const { return m_names; }
    bool UsesPageCount() const { return m_usesPageCount; }
    // Page(), TotalPages() or LastPage(): a text about the paged layout.
    bool UsesPageNumber() const { return m_usesPageNumber; }
    bool UsesAggregates() const { return m_usesAggregates; }

    Value Evaluate(const EvalContext& ctx) const;
    // The value as printed text.
    QString EvaluateText(const EvalContext& ctx) const { return Evaluate(ctx).ToDisplayText(); }
    // The value as a condition: empty formulas and empty values count as true.
    bool EvaluateCondition(const EvalContext& ctx) const;

private:
    QString m_source;
    std::shared_ptr<const FormulaNode> m_root;
    ValueType m_type = ValueType::Text;
    QStringList m_names;
    bool m_usesPageCount = false;
    bool m_usesPageNumber = false;
    bool m_usesAggregates = false;
};

// Evaluates one node of a parsed formula (aggregates evaluate their argument
// through this when a data line is printed).
Value EvaluateNode(const FormulaNode& node, const EvalContext& ctx);

// Formatting helpers of the functions, shared with the tests.
QString FormatPrintf(double value, const QString& format, bool* ok);
QString FormatDate(const QDate& date, const QString& format);

} // namespace rpt
