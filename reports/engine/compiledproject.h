// A project made ready to print: its formulas parsed against the declared
// names, its tables resolved against the declared tables and relations, and
// the line heights measured. Built once per job at start of printing.
#pragma once

#include "reports/engine/declarations.h"
#include "reports/engine/formula.h"
#include "reports/engine/reportproject.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <QVector>
#include <array>
#include <memory>
#include <vector>

namespace rpt {

struct CompiledCell
{
    const TableCell* cell = nullptr;
    CFormula contents;
    qint32 x = 0; // from the container's left edge
};

struct CompiledLine
{
    const TableLine* line = nullptr;
    CFormula condition;
    QVector<CompiledCell> cells;
    qint32 fixedHeight = 0; // the height without wrapped cells
    bool hasWrap = false;
};

struct CompiledGroup
{
    CFormula expression;
    QVector<CompiledLine> header;
    QVector<CompiledLine> footer;
};

struct CompiledTable
{
    const ReportTable* table = nullptr;
    QString declaredTable; // the declared table its rows come from
    QString relation;      // empty for a table of the container
    int parent = -1;
    QVector<int> children;
    CFormula filter;
    QVector<CompiledLine> header;
    QVector<CompiledLine> data;
    QVector<CompiledGroup> groups;
    QVector<CompiledLine> footer;
};

struct CompiledObject
{
    const ReportObject* object = nullptr;
    CFormula condition;
    QVector<CFormula> paragraphs;
    CFormula contents;
    bool atPageEnd = false; // uses running sums: printed when the page is complete
};

class CCompiledProject
{
public:
    // Compiles project against decl. On failure *error names the object and
    // the formula fault (with its position), and *formulaFault tells a
    // formula fault (true) from a fault of the project's references.
    static std::unique_ptr<CCompiledProject> Compile(const CReportProject& project,
                                                     const CReportDeclarations& decl, QString* error,
                                                     bool* formulaFault);

    const CReportProject& Project() const { return m_project; }
    ProjectKind Kind() const { return m_project.kind; }

    // One slot per declared name; the job's values are indexed by slot.
    int SlotCount() const { return static_cast<int>(m_slotNames.size()); }
    int SlotOf(const QString& name) const { return m_names.value(name).slot; }
    const QString& SlotName(int slot) const { return m_slotNames[slot]; }
    ValueType SlotType(int slot) const { return m_slotTypes[slot]; }

    bool IsUsed(const QString& name) const { return m_used.contains(name); }
    // The slots of the used names.
    const QVector<int>& UsedSlots() const { return m_usedSlots; }
    bool UsesPageCount() const { return m_usesPageCount; }

    const std::vector<AggregateDef>& Aggregates() const { return m_aggregates; }
    const std::vector<CompiledTable>& Tables() const { return m_tables; }
    const QVector<int>& RootTables() const { return m_roots; }
    const QVector<CompiledObject>& Objects() const { return m_objects; }

private:
    CCompiledProject() = default;

    bool CompileFormula(const QString& source, const ParseEnv& env, const QString& where, CFormula* out);
    bool CompileLines(const QList<TableLine>& lines, const ParseEnv& env, const QString& where,
                      QVector<CompiledLine>* out);
    bool CompileTable(const ReportTable& table, int parent, const QString& where);

    CReportProject m_project;
    const CReportDeclarations* m_decl = nullptr;
    QHash<QString, NameInfo> m_names;
    QStringList m_slotNames;
    QVector<ValueType> m_slotTypes;
    QSet<QString> m_used;
    QVector<int> m_usedSlots;
    bool m_usesPageCount = false;
    std::vector<AggregateDef> m_aggregates;
    std::vector<CompiledTable> m_tables;
    QVector<int> m_roots;
    QVector<CompiledObject> m_objects;
    QString m_error;
    bool m_formulaFault = false;
};

// Checks one formula against the declared names, as the designer's formula
// editor does while the user types; sums are allowed where withSums is set
// (lines of list tables and free objects of list projects). The project's
// sum variables ("@TotalCost") are names of numbers.
FormulaError CheckFormula(const QString& source, const CReportDeclarations& decl, bool withSums,
                          ValueType* type = nullptr, const QStringList& sumVariables = QStringList());

// Heights of printed text, in 1/1000 mm, measured the same way for every
// output so that pages break at the same rows everywhere.
namespace measure {
constexpr qint32 kCellPadX = 500;
constexpr qint32 kCellPadY = 300;
QFont MakeFont(const FontSpec& spec);
qint32 LineHeight(const FontSpec& font);
qint32 TextHeight(const FontSpec& font, qint32 width, const QString& text, bool wrap);
// The width of text on one line.
qint32 TextWidth(const FontSpec& font, const QString& text);

// The advances of the characters below 256 that a font draws itself on a
// device, to tell without shaping a text that surely takes less than a
// width.
class CharAdvances
{
public:
    CharAdvances() = default;
    CharAdvances(const QFont& font, QPaintDevice* device);
    // Every character of text drawn by the font itself, their advances
    // adding up to well under widthPx (a shaped line's kerning moves it by
    // far less than the margin left).
    bool SurelyWithin(const QString& text, double widthPx) const;

private:
    // -1 for a control character or one another font would stand in for.
    std::array<double, 256> m_advances{};
};
} // namespace measure

} // namespace rpt
