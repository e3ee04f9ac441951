/*
 * Renders preview images and feeds sample data to report jobs in the report designer.
 * RenderItemSample and RenderLabelSample build a cut-down project of one object, the container or
 * all label objects, with conditions removed. Render then compiles it, fills every declared name
 * with its sample value, and runs the renderer into CFrameSink, which keeps page 1 as an image of
 * just the requested frame. DeclareInto and PushSampleRows instead drive a CReportJob: the first
 * declares tables, relations, sort orders and names, and the second prints sample rows, up to
 * three per table, with recursion into child tables.
 */
#include "reports/designer/samplerender.h"

#include "reports/designer/designeredits.h"
#include "reports/engine/compiledproject.h"
#include "reports/engine/paintersink.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportrenderer.h"
#include "reports/engine/valuetable.h"

namespace rpt {

namespace {

// Bigger pictures are drawn at a lower resolution and scaled up.
constexpr int kMaxSide = 4000;

// Draws the first page into an image that covers one frame of the paper.
class CFrameSink : public CPainterSink
{
public:
    // pxPerUnit is the number of pixels per 1/1000 mm.
    CFrameSink(const QRect& frame, double pxPerUnit) : m_frame(frame), m_scale(pxPerUnit) {}

    bool BeginPage(int page, const PageSetup&) override
    {
        // Only page 1 gets an image. Any later page does not attach a painter.
        if (page != 1)
            return true;
        // Rounds up and keeps at least one pixel. For example, a frame 50000 units (50 mm) wide at
        // 0.01 px per unit gives 500 px.
        const int w = qMax(1, qCeil(m_frame.width() * m_scale));
        const int h = qMax(1, qCeil(m_frame.height() * m_scale));
        image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Dots per metre equal pixels per unit × 1,000,000. At 0.01 px per unit (10 px/mm), this
        // is 10000.
        const int dpm = qRound(m_scale * 25400.0 / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        Attach(&image);
        Painter().setRenderHint(QPainter::Antialiasing);
        Painter().setRenderHint(QPainter::TextAntialiasing);
        Painter().setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the painter so that the frame's top-left corner falls on pixel (0, 0), which lets
        // the page be drawn in its own coordinates.
        Painter().translate(-m_frame.left() * m_scale, -m_frame.top() * m_scale);
        return true;
    }
    void EndPage() override { Detach(); }

    QImage image;

private:
    QRect m_frame;
    double m_scale;
};

// Lowers the scale so that the longer side is at most kMaxSide pixels. For example, a side of
// 100000 units at 0.1 px per unit would be 10000 px, so the scale becomes 0.1 × 4000 / 10000 =
// 0.04.
double Capped(const QRect& frame, double pxPerUnit)
{
    const double side = qMax(frame.width(), frame.height()) * pxPerUnit;
    return side > kMaxSide ? pxPerUnit * kMaxSide / side : pxPerUnit;
}

void DefineSamples(const CCompiledProject& compiled, const CReportDeclarations& decl, CValueTable* values)
{
    // Names that the compiled project has no slot for are skipped.
    values->Reset(compiled);
    for (const DeclaredName& n : decl.Names()) {
        const int slot = compiled.SlotOf(n.name);
        if (slot >= 0)
            values->Define(slot, Value::FromDefined(n.sample, n.typeCode));
    }
}

QImage Render(const CReportProject& project, const QRect& frame, const CReportDeclarations& decl,
              double pxPerUnit, QString* error)
{
    bool formulaFault = false;
    const auto compiled = CCompiledProject::Compile(project, decl, error, &formulaFault);
    // A failed compile returns a null image and leaves the message in error.
    if (!compiled)
        return QImage();
    CValueTable values;
    DefineSamples(*compiled, decl, &values);
    CFrameSink sink(frame, Capped(frame, pxPerUnit));
    CReportRenderer::Params params;
    params.lastPage = 1;
    params.totalPages = 1;
    CReportRenderer renderer(*compiled, &values.Values(), &sink, params);
    renderer.Print();
    // A list runs through at most 64 tables, printing up to three sample rows each. A row that
    // asks for a table causes one more line and then that table's footer. A full page ends the
    // loop, so the preview stays on page 1.
    if (project.kind == ProjectKind::List) {
        for (int guard = 0; guard < 64 && !renderer.CurrentTable().isEmpty(); ++guard) {
            int r = kAnswerOk;
            for (int row = 0; row < 3 && r == kAnswerOk; ++row) {
                r = renderer.PrintDataLine();
                if (r == kAnswerTableWanted) {
                    renderer.PrintDataLine();
                    r = renderer.TableFooter();
                }
            }
            if (r == kAnswerPageFull)
                break;
            renderer.TableFooter();
        }
    }
    renderer.Finish();
    sink.Finish();
    // Output that never reached page 1 still gives a 1×1 image, so a null result comes only from a
    // failed compile.
    if (sink.image.isNull())
        sink.image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    return sink.image;
}

} // namespace

QImage RenderItemSample(const CReportProject& project, const ItemRef& ref, const CReportDeclarations& decl,
                        double pxPerUnit, QString* error)
{
    if (!IsValidRef(project, ref))
        return QImage();
    // The one-item project keeps the page and sum variables, so sums and page size still resolve.
    CReportProject one;
    one.page = project.page;
    one.sumVariables = project.sumVariables;
    const QRect frame = ItemFrame(project, ref);
    if (ref.IsContainer()) {
        one.kind = ProjectKind::List;
        one.hasContainer = true;
        one.container = project.container;
    } else {
        // A list keeps its sums; cards and labels draw their object once.
        one.kind = project.kind == ProjectKind::List ? ProjectKind::List : ProjectKind::Card;
        ReportObject o = project.objects[ref.index];
        // The object's frame is replaced with the one ItemFrame returns for the reference, and the
        // rendered area uses the same frame.
        o.frame = frame;
        // The designer shows the object whatever its condition says.
        o.condition.clear();
        one.objects.append(o);
    }
    // A line has no height or width; its picture covers its pen.
    QRect area = frame;
    if (!ref.IsContainer() && project.objects[ref.index].type == ReportObject::Type::Line) {
        // The area grows by the pen width, at least one unit, on every side. A 500-unit pen on a
        // horizontal line of height 0 gives an area 1000 units tall.
        const int pen = qMax(1, project.objects[ref.index].pen.width);
        area = frame.adjusted(-pen, -pen, pen, pen);
    }
    return Render(one, area, decl, pxPerUnit, error);
}

QImage RenderLabelSample(const CReportProject& project, const CReportDeclarations& decl, double pxPerUnit,
                         QString* error)
{
    // Every object is drawn once on a card, and the image covers one label from (0, 0) with the
    // label size set in the grid.
    CReportProject card;
    card.kind = ProjectKind::Card;
    card.page = project.page;
    card.sumVariables = project.sumVariables;
    card.objects = project.objects;
    const QRect label(QPoint(0, 0), QSize(project.grid.labelWidth, project.grid.labelHeight));
    for (ReportObject& o : card.objects)
        o.condition.clear();
    return Render(card, label, decl, pxPerUnit, error);
}

void DeclareInto(CReportJob& job, const CReportDeclarations& decl)
{
    // Root tables take their options, while other tables take only an id and a display name.
    for (const DeclaredTable& t : decl.Tables()) {
        if (t.root)
            job.DeclareRootTable(t.id, t.displayName, t.options);
        else
            job.DeclareTable(t.id, t.displayName);
    }
    for (const DeclaredRelation& r : decl.Relations())
        job.DeclareRelation(r.childTable, r.parentTable, r.id, r.displayName);
    for (const DeclaredSortOrder& s : decl.SortOrders())
        job.DeclareSortOrder(s.table, s.id, s.displayText);
    for (const DeclaredName& n : decl.Names()) {
        if (n.variable)
            job.DefineVariableTyped(n.name, n.sample, n.typeCode);
        else
            job.DefineFieldTyped(n.name, n.sample, n.typeCode);
    }
}

namespace {

// Re-sets the sample values of the fields that belong to the given table, so that each printed row
// gets them again.
void DefineTableSamples(CReportJob& job, const CReportDeclarations& decl, const QString& table)
{
    for (const DeclaredName& n : decl.Names()) {
        if (!n.variable && n.tablePart() == table)
            job.DefineFieldTyped(n.name, n.sample, n.typeCode);
    }
}

// Prints three sample rows of the current table. Each page-full answer gets up to two retries
// after a Print. Child tables requested by a row are pushed recursively, with depth stopping below
// 8. Any answer other than kJobOk returns at once, and otherwise the table's footer answer, after
// the same retries, is returned.
int PushTable(CReportJob& job, const CReportDeclarations& decl, int depth)
{
    const QString table = job.CurrentTable();
    int r = kJobOk;
    for (int row = 0; row < 3; ++row) {
        DefineTableSamples(job, decl, table);
        r = job.PrintDataLine();
        for (int retry = 0; r == kJobPageFull && retry < 2; ++retry) {
            job.Print();
            r = job.PrintDataLine();
        }
        // Child tables: their rows, then the next child until none is wanted.
        while (r == kJobTableWanted && depth < 8)
            r = PushTable(job, decl, depth + 1);
        if (r != kJobOk)
            return r;
    }
    r = job.TableFooter();
    for (int retry = 0; r == kJobPageFull && retry < 2; ++retry) {
        job.Print();
        r = job.TableFooter();
    }
    return r;
}

} // namespace

int PushSampleRows(CReportJob& job, const CReportDeclarations& decl, ProjectKind kind, int labelsPerSheet)
{
    // Cards print once and labels print labelsPerSheet times, at least once, with the variables
    // redefined before each Print.
    if (kind != ProjectKind::List) {
        const int count = kind == ProjectKind::Label ? qMax(1, labelsPerSheet) : 1;
        for (int i = 0; i < count; ++i) {
            for (const DeclaredName& n : decl.Names()) {
                if (n.variable)
                    job.DefineVariableTyped(n.name, n.sample, n.typeCode);
            }
            const int r = job.Print();
            if (r != kJobOk)
                return r;
        }
        return kJobOk;
    }
    int r = job.Print();
    if (r != kJobOk)
        return r;
    // At most 64 tables are pushed. A table-wanted answer continues the loop, and any other
    // failure is returned.
    for (int guard = 0; guard < 64 && !job.CurrentTable().isEmpty(); ++guard) {
        r = PushTable(job, decl, 0);
        if (r != kJobOk && r != kJobTableWanted)
            return r;
    }
    return kJobOk;
}

} // namespace rpt
