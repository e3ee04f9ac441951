/*
 * Measures text on a fixed 1200 dpi reference image and compiles a report project into a form
 * ready to print. Font metrics are measured once per font and cached under a mutex, because layout
 * and drawing call in from several threads. Compile validates the project, gives each declared
 * name a slot, and compiles the sum variables before the free objects and then the container's
 * tables. CompileTable recurses depth-first through child tables. Every compile step records its
 * message in m_error, and Compile returns it through fail() with a null result; the first fault
 * stops compilation.
 */
#include "reports/engine/compiledproject.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <deque>

namespace rpt {

namespace measure {

namespace {

// Text is measured on a 1200 dpi image: fine enough that rounding does not
// shift page breaks, and the same for every output device.
constexpr double kRefDpi = 1200.0;

// The static is initialised once, and C++ makes that initialisation thread-safe. The 1×1 image
// serves only to carry the resolution to QFontMetricsF and QTextLayout.
QPaintDevice* RefDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 ≈ 47244.09, rounded to 47244 dots per metre.
        const int dpm = qRound(kRefDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

// Converts reference pixels to 1/1000 mm: one inch is 25400 units and 1200 px. The result is
// rounded up, so a measured size never shrinks: 12 px is 254 units, and 12.1 px (256.1) becomes
// 257.
qint32 ToUnits(double px)
{
    return static_cast<qint32>(std::ceil(px * 25400.0 / kRefDpi));
}

} // namespace

QFont MakeFont(const FontSpec& spec)
{
    // An empty family falls back to DejaVu Sans, so a spec without a family still measures and
    // draws with one font.
    QFont f(spec.family.isEmpty() ? QStringLiteral("DejaVu Sans") : spec.family);
    f.setPointSizeF(spec.pointSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    return f;
}

namespace {

// A font as the reference device measures it, each measured once (the
// layout and the drawing ask from their threads): its line's height, the
// height of a wrapped text laid out on one line (the layout rounds its line
// up to a whole pixel) and its characters' advances.
struct MeasuredFont
{
    FontSpec font;
    qint32 height = 0;
    qint32 oneLine = 0;
    CharAdvances advances;
};

// A linear search compares all five fields, with the point size compared exactly as a double. The
// mutex is held while a new font is measured, so two threads never measure the same font twice.
// The cache only grows.
const MeasuredFont& Measured(const FontSpec& font)
{
    static QMutex mutex;
    // A deque keeps each font in place for the callers holding it.
    static std::deque<MeasuredFont> measured;
    const QMutexLocker lock(&mutex);
    for (const MeasuredFont& m : measured) {
        if (m.font.family == font.family && m.font.pointSize == font.pointSize && m.font.bold == font.bold &&
            m.font.italic == font.italic && m.font.underline == font.underline)
            return m;
    }
    MeasuredFont m;
    m.font = font;
    const QFont f = MakeFont(font);
    const QFontMetricsF fm(f, RefDevice());
    m.height = ToUnits(fm.height());
    // A line of characters the font draws itself has the font's ascent and
    // descent, whatever the characters.
    QTextLayout layout(QStringLiteral("x"), f, RefDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    // Never lower than the metrics' height, so a one-line text is at least LineHeight.
    m.oneLine = qMax(m.height, ToUnits(line.height()));
    m.advances = CharAdvances(f, RefDevice());
    measured.push_back(std::move(m));
    return measured.back();
}

} // namespace

qint32 LineHeight(const FontSpec& font)
{
    return Measured(font).height;
}

// A text that is not wrapped, or is empty, is one line high. Otherwise the width in units is
// turned into reference pixels, at least 1: a width of 25400 is 1200 px.
qint32 TextHeight(const FontSpec& font, qint32 width, const QString& text, bool wrap)
{
    if (!wrap || text.isEmpty())
        return LineHeight(font);
    const double wpx = qMax(1.0, width * kRefDpi / 25400.0);
    const MeasuredFont& measured = Measured(font);
    // A text that surely fits one line is one line high; laying it out
    // would shape it.
    if (measured.advances.SurelyWithin(text, wpx))
        return measured.oneLine;
    const QFont f = MakeFont(font);
    const QFontMetricsF fm(f, RefDevice());
    // Laid out as the painter lays a wrapped text: lines apart by the
    // font's leading, a word longer than the width broken inside.
    QTextLayout layout(text, f, RefDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double leading = qMax(0.0, fm.leading());
    // Starting at minus the leading makes n lines take n line heights plus n − 1 leadings.
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wpx);
        height += leading + line.height();
    }
    layout.endLayout();
    // The result is never below one line's height, even if the layout made no line.
    return qMax(measured.height, ToUnits(height));
}

qint32 TextWidth(const FontSpec& font, const QString& text)
{
    const QFontMetricsF fm(MakeFont(font), RefDevice());
    return ToUnits(fm.horizontalAdvance(text));
}

// One entry for each of the first 256 code points. Each later lookup is an index, with no font
// metrics call.
CharAdvances::CharAdvances(const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF fm(font, device);
    for (int c = 0; c < 256; ++c) {
        const QChar ch(c);
        m_advances[c] =
            ch.category() == QChar::Other_Control || !fm.inFont(ch) ? -1.0 : fm.horizontalAdvance(ch);
    }
}

// Example: with widthPx 1000, a sum of 790 px returns true and 810 px returns false. Any character
// from 256 up, or with advance −1, returns false, so the caller falls back to a real layout.
bool CharAdvances::SurelyWithin(const QString& text, double widthPx) const
{
    double advance = 0;
    for (const QChar ch : text) {
        if (ch.unicode() >= 256 || m_advances[ch.unicode()] < 0)
            return false;
        advance += m_advances[ch.unicode()];
    }
    return advance <= 0.8 * widthPx;
}

} // namespace measure

namespace {

QString ObjectWhere(const ReportObject& o, int index)
{
    // An unnamed object is numbered from 1 in messages.
    return o.name.isEmpty() ? QStringLiteral("object %1").arg(index + 1)
                            : QStringLiteral("object \"%1\"").arg(o.name);
}

} // namespace

// *out receives the parsed formula even when parsing fails. On success, the names the formula uses
// are added to m_used (later turned into UsedSlots), and m_usesPageCount becomes true if any
// formula uses the page count.
bool CCompiledProject::CompileFormula(const QString& source, const ParseEnv& env, const QString& where,
                                      CFormula* out)
{
    FormulaError err;
    *out = CFormula::Parse(source, env, &err);
    if (err.IsError()) {
        m_error = QStringLiteral("%1: %2 in the formula %3").arg(where, err.ToText(), source);
        m_formulaFault = true;
        return false;
    }
    for (const QString& n : out->Names())
        m_used.insert(n);
    m_usesPageCount = m_usesPageCount || out->UsesPageCount();
    return true;
}

// Lines are compiled in order and the first fault stops the whole list. A condition must be of
// Bool type unless it is empty.
bool CCompiledProject::CompileLines(const QList<TableLine>& lines, const ParseEnv& env, const QString& where,
                                    QVector<CompiledLine>* out)
{
    for (int i = 0; i < lines.size(); ++i) {
        const TableLine& line = lines[i];
        const QString lw = QStringLiteral("%1 line %2")
                               .arg(where, line.name.isEmpty() ? QString::number(i + 1)
                                                               : QStringLiteral("\"%1\"").arg(line.name));
        CompiledLine cl;
        cl.line = &line;
        if (!CompileFormula(line.condition, env, lw + QStringLiteral(" condition"), &cl.condition))
            return false;
        if (cl.condition.Type() != ValueType::Bool && !cl.condition.IsEmpty()) {
            m_error = QStringLiteral("%1: the condition must be true or false: %2").arg(lw, line.condition);
            m_formulaFault = true;
            return false;
        }
        // Cells sit side by side from the left edge. Widths 2000 and 3000 give x = 0 and x = 2000.
        qint32 x = 0;
        for (int c = 0; c < line.cells.size(); ++c) {
            const TableCell& cell = line.cells[c];
            CompiledCell cc;
            cc.cell = &cell;
            cc.x = x;
            x += cell.width;
            if (!CompileFormula(cell.contents, env, QStringLiteral("%1 cell %2").arg(lw).arg(c + 1),
                                &cc.contents))
                return false;
            // A text cell is one line of its font high and other cells use their own height;
            // padding adds 2 × 300. A 4000-high image cell gives a fixedHeight of 4600. A line
            // with no cells stays at 0.
            const qint32 h =
                cell.type == TableCell::Type::Text ? measure::LineHeight(cell.font) : cell.height;
            cl.fixedHeight = qMax(cl.fixedHeight, h + 2 * measure::kCellPadY);
            cl.hasWrap = cl.hasWrap || (cell.type == TableCell::Type::Text && cell.wrap);
            cl.cells.append(cc);
        }
        out->append(cl);
    }
    return true;
}

// A table of the container (parent < 0) must name a declared table. A child table must name a
// relation whose parent is the parent's declared table, and the part of its source path before the
// first dot must also be that table. The child's rows come from the relation's child table.
bool CCompiledProject::CompileTable(const ReportTable& table, int parent, const QString& where)
{
    CompiledTable ct;
    ct.table = &table;
    ct.parent = parent;
    if (parent < 0) {
        const DeclaredTable* t = m_decl->FindTable(table.sourceTablePath);
        if (!t) {
            m_error = QStringLiteral("%1 reads the table \"%2\", which the program does not offer")
                          .arg(where, table.sourceTablePath);
            return false;
        }
        ct.declaredTable = t->id;
    } else {
        ct.relation = table.RelationId();
        const DeclaredRelation* r = m_decl->FindRelation(ct.relation);
        const QString parentTable = m_tables[parent].declaredTable;
        if (!r || r->parentTable != parentTable ||
            table.sourceTablePath.section(QLatin1Char('.'), 0, 0) != parentTable) {
            m_error = QStringLiteral("%1 reads \"%2\", which is no relation below \"%3\"")
                          .arg(where, table.sourceTablePath, parentTable);
            return false;
        }
        ct.declaredTable = r->childTable;
    }
    // An empty sort order id skips this check. Otherwise the id must be one of the declared
    // table's sort orders.
    if (!table.sortOrderId.isEmpty()) {
        bool known = false;
        for (const DeclaredSortOrder& s : m_decl->SortOrdersOf(ct.declaredTable))
            known = known || s.id == table.sortOrderId;
        if (!known) {
            m_error = QStringLiteral("%1 sorts by \"%2\", which is no sort order of \"%3\"")
                          .arg(where, table.sortOrderId, ct.declaredTable);
            return false;
        }
    }
    // The table gets its index before its formulas are compiled, because env.table carries that
    // index into aggregates. It is registered with its parent or as a root at the same time.
    const int index = static_cast<int>(m_tables.size());
    m_tables.push_back(ct);
    if (parent < 0)
        m_roots.append(index);
    else
        m_tables[parent].children.append(index);

    // m_tables grows in the recursive CompileTable calls below, which may move its elements.
    // References such as me must not be held across those calls, which is why the lines further
    // down are stored through m_tables[index].
    CompiledTable& me = m_tables[index];
    ParseEnv env;
    env.names = &m_names;
    env.aggregates = &m_aggregates;
    env.table = index;
    env.defaultScope = AggScope::Table;
    if (!CompileFormula(table.filter, env, where + QStringLiteral(" filter"), &me.filter))
        return false;
    if (!me.filter.IsEmpty() && me.filter.Type() != ValueType::Bool) {
        m_error = QStringLiteral("%1 filter: the filter must be true or false: %2").arg(where, table.filter);
        m_formulaFault = true;
        return false;
    }
    // One scratch vector is reused for the header, data and footer lines. It must be cleared after
    // each copy, or the next section's lines would be appended to the previous one's.
    QVector<CompiledLine> lines;
    if (!CompileLines(table.headerLines, env, where + QStringLiteral(" header"), &lines))
        return false;
    m_tables[index].header = lines;
    lines.clear();
    if (!CompileLines(table.dataLines, env, where + QStringLiteral(" data"), &lines))
        return false;
    m_tables[index].data = lines;
    lines.clear();
    for (int g = 0; g < table.groups.size(); ++g) {
        const TableGroup& group = table.groups[g];
        const QString gw = QStringLiteral("%1 group %2")
                               .arg(where, group.name.isEmpty() ? QString::number(g + 1) : group.name);
        CompiledGroup cg;
        if (!CompileFormula(group.expression, env, gw + QStringLiteral(" expression"), &cg.expression))
            return false;
        if (!CompileLines(group.headerLines, env, gw + QStringLiteral(" header"), &cg.header))
            return false;
        // Group footers total over the group by default, at this group's level; headers and data
        // lines total over the table.
        ParseEnv footerEnv = env;
        footerEnv.defaultScope = AggScope::Group;
        footerEnv.groupLevel = g;
        if (!CompileLines(group.footerLines, footerEnv, gw + QStringLiteral(" footer"), &cg.footer))
            return false;
        m_tables[index].groups.append(cg);
    }
    if (!CompileLines(table.footerLines, env, where + QStringLiteral(" footer"), &lines))
        return false;
    m_tables[index].footer = lines;
    // Child tables are compiled after all of this table's lines. Their indexes therefore follow
    // the parent's, and each subtree is contiguous.
    for (int c = 0; c < table.childTables.size(); ++c) {
        if (!CompileTable(table.childTables[c], index,
                          QStringLiteral("table \"%1\"").arg(table.childTables[c].tableId)))
            return false;
    }
    return true;
}

// Names get sequential slots as they are inserted. Every sum variable is a Number that refers to
// the one placeholder aggregate at index 0. When withSums is false, no aggregate list is passed.
// *type is set even when the formula has a fault.
FormulaError CheckFormula(const QString& source, const CReportDeclarations& decl, bool withSums,
                          ValueType* type, const QStringList& sumVariables)
{
    QHash<QString, NameInfo> names;
    for (const DeclaredName& n : decl.Names())
        names.insert(n.name, NameInfo{static_cast<int>(names.size()), n.type(), -1});
    // Nothing is evaluated here, so a sum variable needs no aggregate of its own.
    std::vector<AggregateDef> aggregates(sumVariables.isEmpty() ? 0 : 1);
    for (const QString& s : sumVariables)
        names.insert(s, NameInfo{-1, ValueType::Number, 0});
    ParseEnv env;
    env.names = &names;
    env.aggregates = withSums ? &aggregates : nullptr;
    FormulaError error;
    const CFormula f = CFormula::Parse(source, env, &error);
    if (type)
        *type = f.Type();
    return error;
}

// The project is copied into the result. Every pointer in the compiled tables, lines and objects
// points into that copy, so those pointers stay valid as long as the compiled project does. decl
// is held by pointer and must outlive the compiled project.
std::unique_ptr<CCompiledProject> CCompiledProject::Compile(const CReportProject& project,
                                                            const CReportDeclarations& decl, QString* error,
                                                            bool* formulaFault)
{
    std::unique_ptr<CCompiledProject> cp(new CCompiledProject);
    cp->m_project = project;
    cp->m_decl = &decl;
    *formulaFault = false;
    auto fail = [&]() -> std::unique_ptr<CCompiledProject> {
        *error = cp->m_error;
        *formulaFault = cp->m_formulaFault;
        return nullptr;
    };
    const QString invalid = project.Validate();
    if (!invalid.isEmpty()) {
        cp->m_error = invalid;
        return fail();
    }
    for (const DeclaredName& n : decl.Names()) {
        // If a name is declared twice, the first declaration keeps its slot and type.
        if (cp->m_names.contains(n.name))
            continue;
        NameInfo info;
        info.slot = static_cast<int>(cp->m_slotNames.size());
        info.type = n.type();
        cp->m_names.insert(n.name, info);
        cp->m_slotNames.append(n.name);
        cp->m_slotTypes.append(info.type);
    }
    const CReportProject& p = cp->m_project;
    // Sum variables first: every other formula may use them.
    for (const SumVariable& s : p.sumVariables) {
        ParseEnv env;
        env.names = &cp->m_names;
        CFormula f;
        if (!cp->CompileFormula(s.contents, env, QStringLiteral("sum variable %1").arg(s.name), &f))
            return fail();
        // A sum variable's formula must be a number. The name is registered only after its formula
        // compiles, so each formula sees the sum variables declared before it but not itself.
        if (f.Type() != ValueType::Number) {
            cp->m_error = QStringLiteral("sum variable %1: %2 is no number").arg(s.name, s.contents);
            cp->m_formulaFault = true;
            return fail();
        }
        AggregateDef def;
        def.scope = s.pageSum ? AggScope::Page : AggScope::Report;
        // The variable sums its formula's value: keep the parsed tree alive
        // through a Sum() of it.
        ParseEnv sumEnv;
        sumEnv.names = &cp->m_names;
        sumEnv.aggregates = &cp->m_aggregates;
        // Page sums reset with each page and other sums run over the whole report.
        sumEnv.defaultScope = def.scope;
        FormulaError err;
        CFormula::Parse(QStringLiteral("Sum(%1)").arg(s.contents), sumEnv, &err);
        NameInfo info;
        // The name refers to the last aggregate in the list.
        info.aggregate = static_cast<int>(cp->m_aggregates.size()) - 1;
        info.type = ValueType::Number;
        cp->m_names.insert(s.name, info);
    }
    const bool list = p.kind == ProjectKind::List;
    for (int i = 0; i < p.objects.size(); ++i) {
        const ReportObject& o = p.objects[i];
        const QString where = ObjectWhere(o, i);
        CompiledObject co;
        co.object = &o;
        ParseEnv env;
        env.names = &cp->m_names;
        // Only the objects of a list project may use aggregates, and their sums run over the
        // report by default.
        env.aggregates = list ? &cp->m_aggregates : nullptr;
        env.defaultScope = AggScope::Report;
        if (!cp->CompileFormula(o.condition, env, where + QStringLiteral(" condition"), &co.condition))
            return fail();
        bool aggregates = co.condition.UsesAggregates();
        for (int k = 0; k < o.paragraphs.size(); ++k) {
            CFormula f;
            if (!cp->CompileFormula(o.paragraphs[k].contents, env,
                                    QStringLiteral("%1 paragraph %2").arg(where).arg(k + 1), &f))
                return fail();
            aggregates = aggregates || f.UsesAggregates();
            co.paragraphs.append(f);
        }
        if (!cp->CompileFormula(o.contents, env, where, &co.contents))
            return fail();
        // An object whose condition, paragraphs or contents use sums is printed once the page is
        // complete, when its running totals are known.
        co.atPageEnd = aggregates || co.contents.UsesAggregates();
        cp->m_objects.append(co);
    }
    // Tables are compiled only for a list project that has a container.
    if (list && p.hasContainer) {
        for (const ReportTable& t : p.container.tables) {
            if (!cp->CompileTable(t, -1, QStringLiteral("table \"%1\"").arg(t.tableId)))
                return fail();
        }
    }
    for (const QString& name : cp->m_used)
        cp->m_usedSlots.append(cp->m_names.value(name).slot);
    // The used slots are sorted ascending so the job can walk them in slot order.
    std::sort(cp->m_usedSlots.begin(), cp->m_usedSlots.end());
    return cp;
}

} // namespace rpt
