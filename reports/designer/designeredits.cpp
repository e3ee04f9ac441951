/*
 * Provides free functions that produce edited copies of a CReportProject for the designer. They
 * find nested tables by index path and map item references to frames on the paper. They also build
 * objects, columns and containers from declared names, and delete, move, align, copy and paste
 * selections. Label objects are stored relative to the first label's top-left corner;
 * ObjectOrigin, ItemFrame and SetItemFrame convert to and from paper positions, so the other
 * functions work on the paper. Clipboard data is a whole project written with ToJson and read back
 * with FromJson.
 */
#include "reports/designer/designeredits.h"

#include <algorithm>

namespace rpt {

const char* const kItemsMimeType = "application/x-marrowdale-report-items";

namespace {

// Depth-first with each parent before its children: top tables A, with child B, and C give the
// paths {0}, {0,0}, {1}.
void CollectTables(const QList<ReportTable>& tables, const TablePath& prefix, QList<TablePath>* out)
{
    for (int i = 0; i < tables.size(); ++i) {
        TablePath path = prefix;
        path.append(i);
        out->append(path);
        CollectTables(tables[i].childTables, path, out);
    }
}

// The union of the item frames on the paper. The first frame starts the union, and an empty
// selection gives a null QRect.
QRect Bounds(const CReportProject& project, const Selection& selection)
{
    QRect r;
    for (const ItemRef& ref : selection) {
        const QRect f = ItemFrame(project, ref);
        // A line has no width or height; it still counts.
        r = r.isNull() ? f
                       : QRect(QPoint(qMin(r.left(), f.left()), qMin(r.top(), f.top())),
                               QPoint(qMax(r.right(), f.right()), qMax(r.bottom(), f.bottom())));
    }
    return r;
}

// Creates a first line with the given name when the list is empty, so the result is never null.
// The pointer goes into the list and stops being valid if the list is later resized.
TableLine* FirstLine(QList<TableLine>* lines, const char* name)
{
    if (lines->isEmpty()) {
        TableLine line;
        line.name = QLatin1String(name);
        lines->append(line);
    }
    return &(*lines)[0];
}

} // namespace

// Walks one index per level from the container's top tables down through childTables. Any
// out-of-range index gives null, and so does an empty path.
ReportTable* TableAt(CReportProject* project, const TablePath& path)
{
    QList<ReportTable>* list = &project->container.tables;
    ReportTable* table = nullptr;
    for (int i : path) {
        if (i < 0 || i >= list->size())
            return nullptr;
        table = &(*list)[i];
        list = &table->childTables;
    }
    return table;
}

const ReportTable* TableAt(const CReportProject& project, const TablePath& path)
{
    // Casts away const only to share the walk; the lookup writes nothing.
    return TableAt(const_cast<CReportProject*>(&project), path);
}

QList<TablePath> AllTables(const CReportProject& project)
{
    QList<TablePath> out;
    if (project.hasContainer)
        CollectTables(project.container.tables, TablePath(), &out);
    return out;
}

// A top table's declared table is its own source path when that path is declared; a nested table's
// comes from its relation's child table. Anything not found gives an empty string.
QString DeclaredTableOf(const CReportProject& project, const TablePath& path, const CReportDeclarations& decl)
{
    const ReportTable* t = TableAt(project, path);
    if (!t)
        return QString();
    if (path.size() == 1)
        return decl.FindTable(t->sourceTablePath) ? t->sourceTablePath : QString();
    const DeclaredRelation* r = decl.FindRelation(t->RelationId());
    return r ? r->childTable : QString();
}

// Label objects are stored relative to label 0's frame, while the other kinds store paper
// positions.
QPoint ObjectOrigin(const CReportProject& project)
{
    return project.kind == ProjectKind::Label ? project.grid.LabelFrame(0).topLeft() : QPoint();
}

bool IsValidRef(const CReportProject& project, const ItemRef& ref)
{
    if (ref.IsContainer())
        return project.hasContainer;
    return ref.index >= 0 && ref.index < project.objects.size();
}

// An invalid reference gives a null QRect.
QRect ItemFrame(const CReportProject& project, const ItemRef& ref)
{
    if (!IsValidRef(project, ref))
        return QRect();
    if (ref.IsContainer())
        return project.container.frame;
    return project.objects[ref.index].frame.translated(ObjectOrigin(project));
}

// Does the reverse of ItemFrame. With label 0 at (8000, 12000), a paper frame at (10000, 15000) is
// stored as (2000, 3000).
void SetItemFrame(CReportProject* project, const ItemRef& ref, const QRect& paperFrame)
{
    if (!IsValidRef(*project, ref))
        return;
    if (ref.IsContainer())
        project->container.frame = paperFrame;
    else
        project->objects[ref.index].frame = paperFrame.translated(-ObjectOrigin(*project));
}

// Makes a formula text literal by doubling single quotes: it's becomes 'it''s'.
QString QuotedText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The part after the last dot, so "Items.Price" gives "Price"; a name without a dot is returned
// whole.
QString HeadingOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot + 1) : name;
}

ReportObject NewObject(ReportObject::Type type, const QRect& frame)
{
    ReportObject o;
    o.type = type;
    o.frame = frame;
    switch (type) {
    case ReportObject::Type::Text: {
        o.name = QStringLiteral("Text");
        Paragraph p;
        p.contents = QStringLiteral("'Text'");
        o.paragraphs.append(p);
        break;
    }
    case ReportObject::Type::Line:
        o.name = QStringLiteral("Line");
        // A new line keeps only its width, so it starts out horizontal.
        o.frame.setHeight(0);
        break;
    case ReportObject::Type::Rectangle:
        o.name = QStringLiteral("Rectangle");
        break;
    case ReportObject::Type::Picture:
        o.name = QStringLiteral("Picture");
        break;
    case ReportObject::Type::Barcode:
        o.name = QStringLiteral("Barcode");
        o.contents = QStringLiteral("'12345678'");
        break;
    case ReportObject::Type::Html:
        o.name = QStringLiteral("HTML");
        break;
    }
    return o;
}

// The frame size depends on the value type, in project units; a picture name at (5000, 5000) gives
// a 40 x 25 mm frame there. Other types become one non-wrapping text paragraph whose formula is
// the name.
ReportObject ObjectForName(const DeclaredName& name, const QPoint& topLeft)
{
    ReportObject o;
    o.name = HeadingOf(name.name);
    switch (name.type()) {
    case ValueType::Picture:
        o.type = ReportObject::Type::Picture;
        o.frame = QRect(topLeft, QSize(40000, 25000));
        o.contents = name.name;
        break;
    case ValueType::Barcode:
        o.type = ReportObject::Type::Barcode;
        o.frame = QRect(topLeft, QSize(50000, 15000));
        o.contents = name.name;
        // Only kTypeCode39 selects Code39; every other type code gets Code128.
        o.symbology = name.typeCode == kTypeCode39 ? Symbology::Code39 : Symbology::Code128;
        break;
    case ValueType::Html:
        o.type = ReportObject::Type::Html;
        o.frame = QRect(topLeft, QSize(80000, 40000));
        o.contents = name.name;
        break;
    default: {
        o.type = ReportObject::Type::Text;
        o.frame = QRect(topLeft, QSize(50000, 6000));
        Paragraph p;
        p.contents = name.name;
        p.wrap = false;
        o.paragraphs.append(p);
        break;
    }
    }
    return o;
}

// Fills the area between the margins, at least 10 mm each way. Portrait A4 with 10 mm margins
// gives width 190000 and room 277000. That leaves space for a 20000 title and a frame of (10000,
// 30000, 190000, 257000).
ReportContainer NewContainer(const CReportProject& project, const CReportDeclarations& decl)
{
    const PageSetup& page = project.page;
    const qint32 width = qMax(10000, page.Width() - page.marginLeft - page.marginRight);
    const qint32 room = qMax(10000, page.Height() - page.marginTop - page.marginBottom);
    // Room for a title above the table when the paper has it.
    const qint32 title = room > 60000 ? 20000 : 0;
    ReportContainer c;
    c.frame = QRect(page.marginLeft, page.marginTop + title, width, room - title);
    ReportTable t;
    // Prefers the first root table, then the first declared table; with no declared tables the
    // source path stays empty.
    for (const DeclaredTable& d : decl.Tables()) {
        if (d.root) {
            t.sourceTablePath = d.id;
            break;
        }
    }
    if (t.sourceTablePath.isEmpty() && !decl.Tables().isEmpty())
        t.sourceTablePath = decl.Tables().first().id;
    t.tableId = t.sourceTablePath;
    TableLine header;
    header.name = QStringLiteral("Header");
    TableLine data;
    data.name = QStringLiteral("Data");
    t.headerLines.append(header);
    t.dataLines.append(data);
    c.tables.append(t);
    return c;
}

// Cells default to text 30 mm wide; numbers are aligned right.
TableCell CellForName(const DeclaredName& name)
{
    TableCell cell;
    cell.contents = name.name;
    cell.width = 30000;
    switch (name.type()) {
    case ValueType::Picture:
        cell.type = TableCell::Type::Picture;
        cell.width = 25000;
        cell.height = 15000;
        break;
    case ValueType::Barcode:
        cell.type = TableCell::Type::Barcode;
        cell.width = 40000;
        cell.height = 12000;
        cell.symbology = name.typeCode == kTypeCode39 ? Symbology::Code39 : Symbology::Code128;
        break;
    case ValueType::Html:
        cell.type = TableCell::Type::Html;
        cell.width = 60000;
        cell.height = 30000;
        break;
    case ValueType::Number:
        cell.align = HAlign::Right;
        break;
    default:
        break;
    }
    return cell;
}

// Returns the column a drop at x, measured from the table's left, goes before: x passes a cell
// only beyond its middle. With cells 30000 and 20000 wide, x 10000 gives 0, x 20000 gives 1 and x
// 45000 gives 2. Data lines are used, or header lines when there are none.
int ColumnAtX(const ReportTable& table, qint32 x)
{
    const QList<TableLine>& lines = table.dataLines.isEmpty() ? table.headerLines : table.dataLines;
    if (lines.isEmpty())
        return 0;
    int column = 0;
    qint32 left = 0;
    for (const TableCell& c : lines.first().cells) {
        if (left + c.width / 2 >= x)
            break;
        left += c.width;
        ++column;
    }
    return column;
}

// Adds a data cell and a quoted heading cell, copying fonts from the first existing cells so the
// column matches the others. Returns the clamped index, so column 7 in a 3-cell line gives 3, or
// -1 when the path finds no table.
int InsertColumn(CReportProject* project, const TablePath& path, int column, const DeclaredName& name)
{
    ReportTable* t = TableAt(project, path);
    if (!t)
        return -1;
    TableLine* header = FirstLine(&t->headerLines, "Header");
    TableLine* data = FirstLine(&t->dataLines, "Data");
    TableCell cell = CellForName(name);
    if (!data->cells.isEmpty())
        cell.font = data->cells.first().font;
    TableCell heading;
    heading.contents = QuotedText(HeadingOf(name.name));
    heading.width = cell.width;
    heading.align = cell.align;
    if (!header->cells.isEmpty()) {
        heading.font = header->cells.first().font;
        heading.fillColor = header->cells.first().fillColor;
    } else {
        heading.font.bold = true;
    }
    const int at = qBound(0, column, static_cast<int>(data->cells.size()));
    data->cells.insert(at, cell);
    // The header may hold fewer cells than the data line, so the heading's index is clamped to the
    // header's own end.
    header->cells.insert(qMin(at, static_cast<int>(header->cells.size())), heading);
    return at;
}

// The table part is the text before the first dot. The preferred path wins if it shows that table;
// otherwise the first match in AllTables order wins. Failing both, it returns the preferred path
// if it exists, else the first table, and an empty path only when there are no tables.
TablePath TableForName(const CReportProject& project, const QString& name, const CReportDeclarations& decl,
                       const TablePath& preferred)
{
    const QString table = name.section(QLatin1Char('.'), 0, 0);
    const QList<TablePath> all = AllTables(project);
    if (all.isEmpty())
        return TablePath();
    if (all.contains(preferred) && DeclaredTableOf(project, preferred, decl) == table)
        return preferred;
    for (const TablePath& p : all) {
        if (DeclaredTableOf(project, p, decl) == table)
            return p;
    }
    return all.contains(preferred) ? preferred : all.first();
}

// The container has no index and is cleared at once. Object indexes are collected, sorted highest
// first and de-duplicated, so each removal leaves the remaining lower indexes valid; a selection
// {1, 3, 1} removes 3 and then 1.
void DeleteItems(CReportProject* project, const Selection& selection)
{
    QList<int> objects;
    for (const ItemRef& ref : selection) {
        if (!IsValidRef(*project, ref))
            continue;
        if (ref.IsContainer()) {
            project->hasContainer = false;
            project->container = ReportContainer();
        } else {
            objects.append(ref.index);
        }
    }
    std::sort(objects.begin(), objects.end(), std::greater<int>());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (int i : objects)
        project->objects.removeAt(i);
}

// Invalid references are skipped. The container stops at the paper's corner and label objects stop
// at label 0's corner. In a list project, a frame at x 2000 moved by -5000 ends at x 0.
void MoveItems(CReportProject* project, const Selection& selection, qint32 dx, qint32 dy)
{
    for (const ItemRef& ref : selection) {
        QRect f = ItemFrame(*project, ref);
        if (f.isNull() && !IsValidRef(*project, ref))
            continue;
        // Never past the paper's top-left corner: the file keeps no negative positions.
        const QPoint origin = ref.IsContainer() ? QPoint() : ObjectOrigin(*project);
        f.moveTo(qMax(origin.x(), f.left() + dx), qMax(origin.y(), f.top() + dy));
        SetItemFrame(project, ref, f);
    }
}

// Aligns to the union of the selected frames; fewer than two items change nothing. With bounds
// left 10000 and width 50000, Right moves a 20000-wide frame to left 40000.
void AlignItems(CReportProject* project, const Selection& selection, Alignment how)
{
    if (selection.size() < 2)
        return;
    const QRect b = Bounds(*project, selection);
    for (const ItemRef& ref : selection) {
        QRect f = ItemFrame(*project, ref);
        switch (how) {
        case Alignment::Left:
            f.moveLeft(b.left());
            break;
        case Alignment::Right:
            f.moveLeft(b.left() + b.width() - f.width());
            break;
        case Alignment::HCenter:
            f.moveLeft(b.left() + (b.width() - f.width()) / 2);
            break;
        case Alignment::Top:
            f.moveTop(b.top());
            break;
        case Alignment::Bottom:
            f.moveTop(b.top() + b.height() - f.height());
            break;
        case Alignment::VCenter:
            f.moveTop(b.top() + (b.height() - f.height()) / 2);
            break;
        }
        SetItemFrame(project, ref, f);
    }
}

// Builds a separate project with this project's page, grid and sum variables and only the selected
// items, so that paste can parse it with FromJson.
QByteArray CopyItems(const CReportProject& project, const Selection& selection)
{
    CReportProject copy;
    copy.kind = project.kind;
    copy.page = project.page;
    copy.grid = project.grid;
    copy.sumVariables = project.sumVariables;
    for (const ItemRef& ref : selection) {
        if (!IsValidRef(project, ref))
            continue;
        if (ref.IsContainer()) {
            copy.hasContainer = true;
            copy.container = project.container;
        } else {
            // Kept as measured on the paper, so that a label object pastes
            // into a list at the place it showed.
            ReportObject o = project.objects[ref.index];
            o.frame = ItemFrame(project, ref);
            copy.objects.append(o);
        }
    }
    // The copy is read back as a project of its own: objects measured on
    // the paper make it a card, which takes no container.
    if (copy.hasContainer)
        copy.kind = ProjectKind::List;
    else if (copy.kind == ProjectKind::Label)
        copy.kind = ProjectKind::Card;
    return copy.ToJson();
}

// Appends the clipboard's objects and lists the new references in pasted. A container is taken
// only into a list project that has none, along with any sum variables whose names are new.
// Returns false with error set when FromJson fails or nothing could be taken, for example a
// container pasted into a list that already has one.
bool PasteItems(CReportProject* project, const QByteArray& data, qint32 offset, Selection* pasted,
                QString* error)
{
    CReportProject copy;
    if (!CReportProject::FromJson(data, &copy, error))
        return false;
    pasted->clear();
    const QPoint origin = ObjectOrigin(*project);
    for (ReportObject o : copy.objects) {
        o.frame.translate(offset - origin.x(), offset - origin.y());
        // Paper frames are shifted by offset, moved into this project's origin and kept at zero or
        // above. With offset 5000 and label origin (8000, 12000), a frame at (10000, 10000)
        // becomes (7000, 3000).
        o.frame.moveTo(qMax(0, o.frame.left()), qMax(0, o.frame.top()));
        project->objects.append(o);
        pasted->append(ItemRef::Object(static_cast<int>(project->objects.size()) - 1));
    }
    if (copy.hasContainer && project->kind == ProjectKind::List && !project->hasContainer) {
        project->hasContainer = true;
        project->container = copy.container;
        // Moved by the offset when it still lies on the paper there.
        const QRect moved = project->container.frame.translated(offset, offset);
        if (moved.left() >= 0 && moved.top() >= 0 && moved.left() + moved.width() <= project->page.Width() &&
            moved.top() + moved.height() <= project->page.Height())
            project->container.frame = moved;
        // Smaller paper: the container shrinks onto it.
        QRect& f = project->container.frame;
        // Pulled back to keep at least 1 mm on the page, then cut to end at the page edge but
        // never below 1 mm each way.
        f.moveTo(qMin(f.left(), project->page.Width() - 1000), qMin(f.top(), project->page.Height() - 1000));
        f.setWidth(qMax(1000, qMin(f.width(), project->page.Width() - f.left())));
        f.setHeight(qMax(1000, qMin(f.height(), project->page.Height() - f.top())));
        for (const SumVariable& s : copy.sumVariables) {
            bool known = false;
            for (const SumVariable& mine : project->sumVariables)
                known = known || mine.name == s.name;
            if (!known)
                project->sumVariables.append(s);
        }
        pasted->append(ItemRef::Container());
    }
    if (pasted->isEmpty()) {
        *error = QStringLiteral("There is nothing on the clipboard this project can take");
        return false;
    }
    return true;
}

} // namespace rpt
