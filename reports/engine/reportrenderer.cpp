/*
 * Renders a compiled project one pushed row at a time. The constructor opens the first root table.
 * Each Print, PrintDataLine or TableFooter call measures what it needs and answers kAnswerPageFull
 * when the block does not fit; otherwise it draws through the sink and advances m_y. A stack of
 * TableState holds the nested tables in progress with their group keys and pending headers, and
 * m_aggs holds running aggregates that are reset by scope at page, table and group boundaries.
 * m_prevValues keeps the last printed row, so footers evaluate against it once the current row has
 * moved on.
 */
#include "reports/engine/reportrenderer.h"

#include "reports/engine/htmlcontent.h"

#include <cmath>

namespace rpt {

namespace {

// Heights kept for one wrapped cell before they are forgotten (the values
// of many notes pass once).
constexpr qsizetype kCellHeightsKept = 4096;

} // namespace

CReportRenderer::CReportRenderer(const CCompiledProject& project, const QVector<Value>* values,
                                 IRenderSink* sink, const Params& params)
    : m_project(project), m_values(values), m_sink(sink), m_params(params)
{
    // One AggregateState per aggregate definition, indexed alike, so Accumulate and
    // ResetAggregates address both lists by the same position.
    m_aggs.resize(project.Aggregates().size());
    // Copied once in full so that later updates can write only the used slots; a footer reached
    // before any row sees these initial values.
    m_prevValues = QVector<Value>(values->begin(), values->end());
    // Only the first root table is opened here; TableFooter opens the following ones in order
    // through m_rootIndex. With no root tables the stack stays empty and the list calls return at
    // once.
    if (!project.RootTables().isEmpty())
        PushTable(project.RootTables().first(), 0);
}

void CReportRenderer::PushTable(int table, int childIndex)
{
    TableState st;
    st.table = table;
    st.childIndex = childIndex;
    // One key per group level, all default at first; PrintDataLine compares against them only
    // after the table has started.
    st.groupKeys.resize(m_project.Tables()[table].groups.size());
    m_stack.push_back(st);
    ResetAggregates(AggScope::Table, table, -1);
    // Level 0 clears every group-scoped aggregate of this table, since the test below is
    // groupLevel >= 0.
    ResetAggregates(AggScope::Group, table, 0);
}

QString CReportRenderer::CurrentTable() const
{
    return m_stack.empty() ? QString() : m_project.Tables()[m_stack.back().table].declaredTable;
}

QString CReportRenderer::CurrentRelation() const
{
    return m_stack.empty() ? QString() : m_project.Tables()[m_stack.back().table].relation;
}

QString CReportRenderer::CurrentSortOrder() const
{
    if (m_stack.empty())
        return QString();
    const int t = m_stack.back().table;
    // A non-null entry in the parameters overrides the table's own sort order; a shorter list
    // leaves the later tables on their defaults.
    if (t < m_params.sortOrders.size() && !m_params.sortOrders[t].isNull())
        return m_params.sortOrders[t];
    return m_project.Tables()[t].table->sortOrderId;
}

EvalContext CReportRenderer::Ctx(const QVector<Value>* values, bool layout) const
{
    EvalContext ctx;
    ctx.values = values;
    ctx.aggregates = &m_aggs;
    // Before the first page opens m_page is 0, so expressions still see page 1.
    ctx.page = qMax(1, m_page);
    // Decisions about the layout never depend on the page count, so both
    // runs break pages at the same rows.
    ctx.totalPages = layout ? 0 : m_params.totalPages;
    ctx.totalAtLeast = !layout && m_params.totalAtLeast;
    return ctx;
}

void CReportRenderer::ResetAggregates(AggScope scope, int table, int groupLevel)
{
    const auto& defs = m_project.Aggregates();
    for (size_t i = 0; i < defs.size(); ++i) {
        const AggregateDef& d = defs[i];
        if (d.scope != scope)
            continue;
        // Page and report aggregates reset regardless of table and level. Table and group ones
        // reset only for the given table at or below the given level: level 1 clears levels 1 and
        // 2 but keeps the level 0 sums.
        if (scope == AggScope::Page || scope == AggScope::Report ||
            (d.table == table && d.groupLevel >= groupLevel))
            m_aggs[i] = AggregateState();
    }
}

// Adds the current row to every aggregate of this table or of none (table < 0). Without an
// argument it counts rows. With one, null values are skipped, a count adds 1 per value, and any
// other aggregate adds the number and turns money once a money value arrives. The layout context
// keeps the page total out of it.
void CReportRenderer::Accumulate(int table)
{
    const auto& defs = m_project.Aggregates();
    const EvalContext ctx = Ctx(m_values, true);
    for (size_t i = 0; i < defs.size(); ++i) {
        const AggregateDef& d = defs[i];
        if (d.table >= 0 && d.table != table)
            continue;
        if (!d.argument) {
            ++m_aggs[i].count;
            m_aggs[i].sum += 1;
            continue;
        }
        const Value v = EvaluateNode(*d.argument, ctx);
        if (v.null)
            continue;
        ++m_aggs[i].count;
        m_aggs[i].sum += d.count ? 1 : v.number;
        if (!d.count && v.money)
            m_aggs[i].money = true;
    }
}

void CReportRenderer::BeginPage()
{
    ++m_page;
    m_pageOpen = true;
    m_pageFull = false;
    m_contentOnPage = false;
    // Pages outside firstPage..lastPage are still counted and laid out so breaks stay the same,
    // but the sink sees nothing of them.
    m_drawPage = m_page >= m_params.firstPage && m_page <= m_params.lastPage;
    const CReportProject& p = m_project.Project();
    m_y = p.hasContainer ? p.container.frame.top() : 0;
    ResetAggregates(AggScope::Page, -1, -1);
    for (TableState& st : m_stack)
        st.headerPending = m_project.Tables()[st.table].table->repeatHeader || !st.started;
    // A refused page marks the run failed and suppresses drawing for this page only; the next
    // BeginPage asks the sink again.
    if (Drawing() && !m_sink->BeginPage(m_page, p.page)) {
        m_sinkFailed = true;
        m_drawPage = false;
    }
    // Labels draw their objects per label in Print, offset into the grid cell, so they are not
    // drawn once per page here.
    if (p.kind != ProjectKind::Label)
        DrawObjects(false, QPoint(), QRect());
}

void CReportRenderer::EndPage()
{
    if (!m_pageOpen)
        return;
    // Page-end objects are drawn only in list projects, after the page's last row, when page
    // aggregates cover the whole page.
    if (m_project.Kind() == ProjectKind::List)
        DrawObjects(true, QPoint(), QRect());
    if (Drawing())
        m_sink->EndPage();
    m_pageOpen = false;
}

// Opens a page when none is open or when the last one was marked full by a kAnswerPageFull answer;
// the retried call then lands on the fresh page.
void CReportRenderer::EnsurePage()
{
    if (m_pageOpen && !m_pageFull)
        return;
    EndPage();
    BeginPage();
}

bool CReportRenderer::Fits(qint32 height) const
{
    const QRect& frame = m_project.Project().container.frame;
    // With a frame top of 100 and a height of 500, a 50-high block at m_y 550 still fits (600 <=
    // 600).
    return m_y + height <= frame.top() + frame.height();
}

// offset and clip place objects inside a label: each frame moves into the label cell and is cut to
// it. A default, invalid clip leaves frames whole.
void CReportRenderer::DrawObjects(bool pageEnd, const QPoint& offset, const QRect& clip)
{
    if (!Drawing())
        return;
    const EvalContext ctx = Ctx(m_values, false);
    for (const CompiledObject& co : m_project.Objects()) {
        if (co.atPageEnd != pageEnd || !co.condition.EvaluateCondition(ctx))
            continue;
        const ReportObject& o = *co.object;
        QRect r = o.frame.translated(offset);
        if (clip.isValid())
            r = r.intersected(clip);
        switch (o.type) {
        case ReportObject::Type::Text: {
            qint32 y = r.top();
            // Paragraphs stack downward until the object's bottom, and the last one is cut to the
            // rest: bottom 200, y 180 and h 40 give a 21-high rect.
            for (int i = 0; i < co.paragraphs.size() && y < r.bottom(); ++i) {
                const Paragraph& para = o.paragraphs[i];
                const QString text = co.paragraphs[i].EvaluateText(ctx);
                const qint32 h = ParagraphHeight(para, r.width(), text);
                const QRect pr(r.left(), y, r.width(), qMin(h, r.bottom() - y + 1));
                m_sink->Text(pr, text, para.font, para.align, para.wrap, false);
                // A page number means nothing in an output without pages.
                if (!co.paragraphs[i].UsesPageNumber())
                    m_sink->FreeText(text, para.font);
                y += h;
            }
            break;
        }
        case ReportObject::Type::Line:
            m_sink->Line(r.topLeft(), QPoint(r.left() + r.width(), r.top() + r.height()), o.pen);
            break;
        case ReportObject::Type::Rectangle:
            m_sink->Rectangle(r, o.pen, o.filled, o.fillColor, o.cornerRadius);
            break;
        case ReportObject::Type::Picture:
            m_sink->Picture(r, co.contents.EvaluateText(ctx), o.keepAspect);
            break;
        case ReportObject::Type::Barcode: {
            const Value v = co.contents.Evaluate(ctx);
            // A bar-code field brings the symbology the program chose for it.
            const Symbology s = v.type == ValueType::Barcode && !v.null ? v.symbology : o.symbology;
            m_sink->Barcode(r, v.ToDisplayText(), s, o.showBarcodeText);
            break;
        }
        case ReportObject::Type::Html:
            m_sink->Html(r, HtmlToShow(co.contents.Evaluate(ctx), m_params.reportsFolder));
            break;
        }
    }
}

qint32 CReportRenderer::ParagraphHeight(const Paragraph& para, qint32 width, const QString& text)
{
    // Keyed by the paragraph's address; a width of -1 marks an entry never filled. An unwrapped
    // paragraph is measured once and then reused whatever its text or width.
    LaidOut& last = m_laidOut[&para];
    // A single line's height is its font's alone.
    if (last.width < 0 || (para.wrap && (last.width != width || last.text != text)))
        last = {text, width, measure::TextHeight(para.font, width, text, para.wrap)};
    return last.height;
}

qint32 CReportRenderer::LineHeight(const CompiledLine& line, const EvalContext& ctx)
{
    if (!line.hasWrap)
        return line.fixedHeight;
    qint32 h = line.fixedHeight;
    for (const CompiledCell& c : line.cells) {
        if (c.cell->type != TableCell::Type::Text || !c.cell->wrap)
            continue;
        const QString text = c.contents.EvaluateText(ctx);
        QHash<QString, qint32>& heights = m_cellHeights[&c];
        auto known = heights.constFind(text);
        if (known == heights.cend()) {
            // The per-cell cache is emptied whole at kCellHeightsKept texts, which bounds memory
            // for columns whose values rarely repeat.
            if (heights.size() >= kCellHeightsKept)
                heights.clear();
            known = heights.insert(
                text, measure::TextHeight(c.cell->font, c.cell->width - 2 * measure::kCellPadX, text, true));
        }
        h = qMax(h, *known + 2 * measure::kCellPadY);
    }
    return h;
}

// With conditional set, lines whose condition fails take no height. Table footers pass false so
// every line counts, matching DrawLines with drawConditionOnly.
qint32 CReportRenderer::LinesHeight(const QVector<CompiledLine>& lines, const EvalContext& ctx,
                                    bool conditional)
{
    qint32 h = 0;
    for (const CompiledLine& l : lines) {
        if (conditional && !l.condition.EvaluateCondition(ctx))
            continue;
        h += LineHeight(l, ctx);
    }
    return h;
}

// Places lines at m_y and advances it by each line's height whether or not the line is drawn.
// Heights come from the layout context, so both runs advance alike.
void CReportRenderer::DrawLines(const QVector<CompiledLine>& lines, const EvalContext& layoutCtx,
                                const EvalContext& drawCtx, RowKind kind, bool conditional,
                                bool drawConditionOnly)
{
    for (const CompiledLine& l : lines) {
        if (conditional && !l.condition.EvaluateCondition(layoutCtx))
            continue;
        const qint32 h = LineHeight(l, layoutCtx);
        // Footer lines keep their place on every run; whether they show
        // may depend on the page count, known only when drawing.
        if (!drawConditionOnly || l.condition.EvaluateCondition(drawCtx))
            DrawLine(l, drawCtx, m_y, h, kind);
        m_y += h;
    }
}

// Cells sit at the frame's left plus their compiled x. A cell starting past the right edge ends
// the line, and one crossing it is narrowed. When the sink wants rows, the line's values and
// widths also go to it as one TableRow of the given kind.
void CReportRenderer::DrawLine(const CompiledLine& line, const EvalContext& ctx, qint32 y, qint32 height,
                               RowKind kind)
{
    if (!Drawing() || line.cells.isEmpty())
        return;
    const QRect& frame = m_project.Project().container.frame;
    const bool rows = m_sink->WantsRows();
    QList<RowCell> row;
    if (rows)
        row.reserve(line.cells.size());
    for (const CompiledCell& c : line.cells) {
        const TableCell& cell = *c.cell;
        const qint32 x = frame.left() + c.x;
        if (x >= frame.left() + frame.width())
            break;
        const qint32 w = qMin(cell.width, frame.left() + frame.width() - x);
        const QRect r(x, y, w, height);
        if (cell.fillColor.isValid())
            m_sink->Fill(r, cell.fillColor);
        const QRect inner =
            r.adjusted(measure::kCellPadX, measure::kCellPadY, -measure::kCellPadX, -measure::kCellPadY);
        const Value v = c.contents.Evaluate(ctx);
        switch (cell.type) {
        case TableCell::Type::Text: {
            const QString text = v.ToDisplayText();
            // A total is never cut: one wider than its cell prints smaller.
            FontSpec font = cell.font;
            // Only unwrapped, nonempty footer and group-footer cells shrink.
            if ((kind == RowKind::Footer || kind == RowKind::GroupFooter) && !cell.wrap && !text.isEmpty()) {
                const qint32 need = measure::TextWidth(font, text);
                if (need > inner.width() && inner.width() > 0)
                    // In quarter points, so that the outputs make few fonts.
                    font.pointSize =
                        qMax(1.0, std::floor(font.pointSize * 0.95 * inner.width() / need * 4) / 4);
            }
            m_sink->Text(inner, text, font, cell.align, cell.wrap, !cell.wrap);
            break;
        }
        case TableCell::Type::Picture:
            // A null or empty picture draws nothing, though the cell's fill above still shows.
            if (!v.null && !v.text.isEmpty())
                m_sink->Picture(inner, v.text, true);
            break;
        case TableCell::Type::Barcode:
            m_sink->Barcode(inner, v.ToDisplayText(),
                            v.type == ValueType::Barcode ? v.symbology : cell.symbology, true);
            break;
        case TableCell::Type::Html:
            m_sink->Html(inner, HtmlToShow(v, m_params.reportsFolder));
            break;
        }
        if (rows)
            row.append({v, w, cell.font.bold, cell.align});
    }
    if (rows)
        m_sink->TableRow(kind, row);
}

// List projects only make sure a page is open; their rows come through PrintDataLine. Each card
// call yields one whole page. Labels fill the sheet grid in order, with a new sheet when none is
// open or the index passed the last label.
int CReportRenderer::Print()
{
    const ProjectKind kind = m_project.Kind();
    if (kind == ProjectKind::List) {
        EnsurePage();
        return kAnswerOk;
    }
    if (kind == ProjectKind::Card) {
        EndPage();
        BeginPage();
        EndPage();
        return kAnswerOk;
    }
    const LabelGrid& grid = m_project.Project().grid;
    if (!m_pageOpen || m_labelIndex >= grid.LabelsPerSheet()) {
        EndPage();
        BeginPage();
        int start = 0;
        if (m_firstSheet)
            start = m_params.labelStart >= 0 ? m_params.labelStart : grid.startPosition - 1;
        m_labelIndex = qBound(0, start, grid.LabelsPerSheet() - 1);
        m_firstSheet = false;
    }
    const QRect frame = grid.LabelFrame(m_labelIndex);
    DrawObjects(false, frame.topLeft(), frame);
    ++m_labelIndex;
    return kAnswerOk;
}

// Rows failing the table filter are dropped without effect. A changed group first gets its footers
// on the previous row; then the header, group headers and data are measured together. A block that
// does not fit on a page with content marks the page full, and the driver retries the same row.
int CReportRenderer::PrintDataLine()
{
    if (m_project.Kind() != ProjectKind::List || m_stack.empty())
        return kAnswerOk;
    EnsurePage();
    TableState& st = m_stack.back();
    const CompiledTable& t = m_project.Tables()[st.table];
    const EvalContext cur = Ctx(m_values, true);
    const EvalContext curDraw = Ctx(m_values, false);
    if (!t.filter.EvaluateCondition(cur))
        return kAnswerOk;

    // change is the outermost level whose key differs, or -1. An unstarted table counts level 0 as
    // changed, so all group headers print for its first row. Keys (A, X) then (A, Y) give change
    // 1: footer and header of level 1 only.
    int change = st.started ? -1 : 0;
    QVector<Value> keys(t.groups.size());
    for (int k = 0; k < t.groups.size(); ++k) {
        keys[k] = t.groups[k].expression.Evaluate(cur);
        if (change < 0 && !keys[k].SameAs(st.groupKeys[k]))
            change = k;
    }
    if (t.groups.isEmpty())
        change = -1;

    const EvalContext prev = Ctx(&m_prevValues, true);
    const EvalContext prevDraw = Ctx(&m_prevValues, false);
    // groupFootersDone keeps a retry after kAnswerPageFull from drawing these footers twice; it
    // clears once the row itself prints.
    if (st.started && change >= 0 && !st.groupFootersDone) {
        qint32 h = 0;
        // Footers close innermost first, down to the changed level.
        for (int k = static_cast<int>(t.groups.size()) - 1; k >= change; --k)
            h += LinesHeight(t.groups[k].footer, prev, true);
        // A page without content accepts any block, so a block taller than the page is drawn cut
        // rather than asking for new pages without end.
        if (!Fits(h) && m_contentOnPage) {
            m_pageFull = true;
            return kAnswerPageFull;
        }
        for (int k = static_cast<int>(t.groups.size()) - 1; k >= change; --k)
            DrawLines(t.groups[k].footer, prev, prevDraw, RowKind::GroupFooter, true);
        st.groupFootersDone = true;
        m_contentOnPage = m_contentOnPage || h > 0;
    }

    qint32 h = st.headerPending ? LinesHeight(t.header, cur, true) : 0;
    if (change >= 0) {
        for (int k = change; k < t.groups.size(); ++k)
            h += LinesHeight(t.groups[k].header, cur, true);
    }
    h += LinesHeight(t.data, cur, true);
    if (!Fits(h) && m_contentOnPage) {
        m_pageFull = true;
        return kAnswerPageFull;
    }
    if (st.headerPending) {
        DrawLines(t.header, cur, curDraw,
                  st.started || m_page > 1 ? RowKind::RepeatedHeader : RowKind::Header, true);
        st.headerPending = false;
    }
    if (change >= 0) {
        for (int k = change; k < t.groups.size(); ++k) {
            // This level's and deeper group aggregates restart before the header, so the header
            // already sees the new group's empty sums.
            ResetAggregates(AggScope::Group, st.table, k);
            DrawLines(t.groups[k].header, cur, curDraw, RowKind::GroupHeader, true);
            st.groupKeys[k] = keys[k];
        }
    }
    DrawLines(t.data, cur, curDraw, RowKind::Data, true);
    // The row joins the aggregates only after its lines were drawn, so data lines see totals up to
    // the previous row.
    Accumulate(st.table);
    // Element by element: assigning the whole list would share it and make
    // the next definition copy every slot.
    for (int slot : m_project.UsedSlots())
        m_prevValues[slot] = m_values->at(slot);
    st.started = true;
    st.groupFootersDone = false;
    m_contentOnPage = true;
    // A table with children opens its first child after every row; kAnswerTableWanted asks the
    // driver for that child's rows, which end with its TableFooter.
    if (!t.children.isEmpty()) {
        PushTable(t.children.first(), 0);
        return kAnswerTableWanted;
    }
    return kAnswerOk;
}

// Ends the innermost table: the pending group footers and the table footer are measured together
// on the previous row's values, drawn, and then the stack pops and the next sibling or root table
// opens. Every footer line keeps its place; it shows only if its condition holds when drawing.
int CReportRenderer::TableFooter()
{
    if (m_project.Kind() != ProjectKind::List || m_stack.empty())
        return kAnswerOk;
    EnsurePage();
    TableState& st = m_stack.back();
    const CompiledTable& t = m_project.Tables()[st.table];
    const EvalContext prev = Ctx(&m_prevValues, true);
    const EvalContext prevDraw = Ctx(&m_prevValues, false);
    qint32 h = 0;
    // Skipped when no row printed, or when the group footers were already drawn by a PrintDataLine
    // that then ran out of room.
    if (st.started && !st.groupFootersDone) {
        for (int k = static_cast<int>(t.groups.size()) - 1; k >= 0; --k)
            h += LinesHeight(t.groups[k].footer, prev, true);
    }
    h += LinesHeight(t.footer, prev, false);
    if (!Fits(h) && m_contentOnPage) {
        m_pageFull = true;
        return kAnswerPageFull;
    }
    if (st.started && !st.groupFootersDone) {
        for (int k = static_cast<int>(t.groups.size()) - 1; k >= 0; --k)
            DrawLines(t.groups[k].footer, prev, prevDraw, RowKind::GroupFooter, true);
    }
    DrawLines(t.footer, prev, prevDraw, RowKind::Footer, false, true);
    m_contentOnPage = m_contentOnPage || h > 0;

    const int finished = st.table;
    const int childIndex = st.childIndex;
    m_stack.pop_back();
    const int parent = m_project.Tables()[finished].parent;
    // The last of its siblings opens nothing, and the parent's rows go on.
    if (parent >= 0) {
        const QVector<int>& siblings = m_project.Tables()[parent].children;
        if (childIndex + 1 < siblings.size()) {
            PushTable(siblings[childIndex + 1], childIndex + 1);
            return kAnswerTableWanted;
        }
        return kAnswerOk;
    }
    ++m_rootIndex;
    if (m_rootIndex < m_project.RootTables().size()) {
        PushTable(m_project.RootTables()[m_rootIndex], 0);
        return kAnswerTableWanted;
    }
    return kAnswerOk;
}

// Closes any open page; the count includes pages laid out outside the drawn range.
int CReportRenderer::Finish()
{
    EndPage();
    return m_page;
}

} // namespace rpt
