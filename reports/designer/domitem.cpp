/*
 * Gives scripted access to a report project as a tree of string-named items. CDomProject owns the
 * shared State; each CDomItem holds a weak reference to that State plus a Handle (kind, object,
 * table path, section, line, index) that locates one node. Callers start at Root(), move to
 * collections with GetSubObject, and then to their members with GetFirstItem or CreateItem. They
 * read and write values as strings through GetProperty and SetProperty. Failures come back as job
 * codes, which DomErrorText turns into messages, and a closed project turns every outstanding item
 * null.
 */
#include "reports/designer/domitem.h"

#include "reports/engine/reportjob.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace rpt {

// Shared between the owning CDomProject and every item handed out, so edits made through any item
// land in the one project.
struct CDomItem::State
{
    CReportProject project;
    // May be null; SetProperty then accepts any SourceTablePath without checking it against
    // declarations.
    const CReportJob* job = nullptr;
};

namespace {

// A missing or out-of-range target reports the same code as an unknown property, so callers and
// DomErrorText cannot tell the two apart.
constexpr int kNoObject = kJobBadArgument;

// "True" / "False" as the object model writes them.
bool ParseBool(const QString& v, bool* out)
{
    // Accepts any letter case for the words but only the exact digits 1 and 0; on any other text
    // *out keeps its old value.
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1")) {
        *out = true;
        return true;
    }
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0")) {
        *out = false;
        return true;
    }
    return false;
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A length in 1/1000 mm: decimal digits within what a project holds.
bool ParseLength(const QString& v, qint32* out)
{
    // Whole numbers only, so "12.5" fails the conversion; the upper bound of 2000000 thousandths
    // is 2000 mm. On failure *out is left untouched.
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 2000000)
        return false;
    *out = static_cast<qint32>(n);
    return true;
}

// "RGB(204,204,255)".
bool ParseRgb(const QString& v, QColor* out)
{
    // Compiled once and reused; only unsigned digits match, so negative parts never get through,
    // and the range check below rejects parts above 255, for example RGB(256,0,0).
    static const QRegularExpression rgb(
        QStringLiteral("^\\s*RGB\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rgb.match(v);
    if (!m.hasMatch())
        return false;
    const int r = m.captured(1).toInt(), g = m.captured(2).toInt(), b = m.captured(3).toInt();
    if (r > 255 || g > 255 || b > 255)
        return false;
    *out = QColor(r, g, b);
    return true;
}

// The value is parsed before the name is checked, so an unknown name with a bad value also returns
// kJobBadArgument. Example: frame (0,0,1000,1000) with Position.Left=500 moves the rectangle and
// keeps the width of 1000, while Position.Width=500 keeps the left edge at 0.
int SetFrame(QRect* frame, const QString& name, const QString& value)
{
    qint32 n = 0;
    if (!ParseLength(value, &n))
        return kJobBadArgument;
    if (name == QLatin1String("Position.Left"))
        frame->moveLeft(n);
    else if (name == QLatin1String("Position.Top"))
        frame->moveTop(n);
    else if (name == QLatin1String("Position.Width"))
        frame->setWidth(n);
    else if (name == QLatin1String("Position.Height"))
        frame->setHeight(n);
    else
        return kJobBadArgument;
    return kJobOk;
}

// An empty result means "not a frame property"; the numbers written for known names are never
// empty, so callers can rely on that.
QString GetFrame(const QRect& frame, const QString& name)
{
    if (name == QLatin1String("Position.Left"))
        return QString::number(frame.left());
    if (name == QLatin1String("Position.Top"))
        return QString::number(frame.top());
    if (name == QLatin1String("Position.Width"))
        return QString::number(frame.width());
    if (name == QLatin1String("Position.Height"))
        return QString::number(frame.height());
    return QString();
}

// Sizes may be fractional but must lie between 1 and 500 points; a name other than Bold or Size is
// rejected.
int SetFont(FontSpec* font, const QString& name, const QString& value)
{
    if (name == QLatin1String("Font.Bold"))
        return ParseBool(value, &font->bold) ? kJobOk : kJobBadArgument;
    if (name == QLatin1String("Font.Size")) {
        bool ok = false;
        const double size = value.toDouble(&ok);
        if (!ok || size < 1 || size > 500)
            return kJobBadArgument;
        font->pointSize = size;
        return kJobOk;
    }
    return kJobBadArgument;
}

QString GetFont(const FontSpec& font, const QString& name)
{
    if (name == QLatin1String("Font.Bold"))
        return BoolText(font.bold);
    // Always one decimal, so a size of 10 reads back as "10.0".
    if (name == QLatin1String("Font.Size"))
        return QString::number(font.pointSize, 'f', 1);
    return QString();
}

template <class T> bool ValidIndex(const QList<T>& list, int i)
{
    return i >= 0 && i < list.size();
}

} // namespace

// True both for a default-made item and for one whose project has since been closed or reopened.
bool CDomItem::IsNull() const
{
    return Project() == nullptr;
}

// The locked pointer is released on return, so the raw pointer is only good while the CDomProject
// keeps its State alive.
CReportProject* CDomItem::Project() const
{
    const std::shared_ptr<State> s = m_state.lock();
    return s ? &s->project : nullptr;
}

// The table path is walked from the container down: with a path of {1,0} this reaches
// container.tables[1].childTables[0]. An empty path or any index out of range yields null, and
// section 0, 1 and 2 select header, data and footer lines.
QList<TableLine>* CDomItem::LineList(CReportProject* p) const
{
    // Tables are reached through the container, then through child tables.
    QList<ReportTable>* tables = &p->container.tables;
    ReportTable* t = nullptr;
    for (int i : m_handle.table) {
        if (!ValidIndex(*tables, i))
            return nullptr;
        t = &(*tables)[i];
        tables = &t->childTables;
    }
    if (!t)
        return nullptr;
    switch (m_handle.section) {
    case 0:
        return &t->headerLines;
    case 1:
        return &t->dataLines;
    case 2:
        return &t->footerLines;
    default:
        return nullptr;
    }
}

// Null when the table path, section or line index no longer points at anything.
TableLine* CDomItem::Line(CReportProject* p) const
{
    QList<TableLine>* lines = LineList(p);
    return lines && ValidIndex(*lines, m_handle.line) ? &(*lines)[m_handle.line] : nullptr;
}

// Moves to a child collection by copying this handle and changing only its kind, so the collection
// keeps the indices of its parent. Unknown names, or a parent that does not fit, give a null item.
CDomItem CDomItem::GetSubObject(const QString& name) const
{
    CReportProject* p = Project();
    if (!p)
        return CDomItem();
    Handle h = m_handle;
    switch (m_handle.kind) {
    case Kind::Root:
        if (name == QLatin1String("SumVars"))
            h.kind = Kind::SumVars;
        else if (name == QLatin1String("Objects"))
            h.kind = Kind::Objects;
        else if (name == QLatin1String("Regions"))
            h.kind = Kind::Regions;
        else
            return CDomItem();
        return Make(h);
    case Kind::Object:
        if (name != QLatin1String("Paragraphs") || !ValidIndex(p->objects, m_handle.object) ||
            p->objects[m_handle.object].type != ReportObject::Type::Text)
            return CDomItem();
        h.kind = Kind::Paragraphs;
        return Make(h);
    case Kind::Container:
        // The container's tables are offered under the name SubItems.
        if (name != QLatin1String("SubItems") || !p->hasContainer)
            return CDomItem();
        h.kind = Kind::Tables;
        return Make(h);
    case Kind::Table:
        // The table path is not checked here; that happens later, when LineList walks it.
        if (name != QLatin1String("Lines"))
            return CDomItem();
        h.kind = Kind::Lines;
        return Make(h);
    case Kind::Lines:
        // Header, Data and Footer become sections 0, 1 and 2.
        h.section = name == QLatin1String("Header")   ? 0
                    : name == QLatin1String("Data")   ? 1
                    : name == QLatin1String("Footer") ? 2
                                                      : -1;
        if (h.section < 0)
            return CDomItem();
        h.kind = Kind::LineList;
        return Make(h);
    case Kind::Line:
        if (name != QLatin1String("Fields") || !Line(p))
            return CDomItem();
        h.kind = Kind::Cells;
        return Make(h);
    default:
        return CDomItem();
    }
}

// Inserts a new member into the collection this item names and returns an item for it. The
// position is clamped to 0..size, so -5 inserts at the front and 999 appends.
CDomItem CDomItem::CreateItem(int position, const QString& type) const
{
    CReportProject* p = Project();
    if (!p)
        return CDomItem();
    Handle h = m_handle;
    auto at = [position](int size) { return qBound(0, position, size); };
    switch (m_handle.kind) {
    case Kind::SumVars: {
        SumVariable s;
        // For sum variables the type argument becomes the variable's name.
        s.name = type;
        h.index = at(static_cast<int>(p->sumVariables.size()));
        p->sumVariables.insert(h.index, s);
        h.kind = Kind::SumVar;
        return Make(h);
    }
    case Kind::Objects: {
        if (type == QLatin1String("ReportContainer")) {
            // One container per project; it prints before the free objects.
            if (p->hasContainer || p->kind != ProjectKind::List)
                return CDomItem();
            p->hasContainer = true;
            p->container = ReportContainer();
            // Starts as an empty container with a 1000 by 1000 frame at the page origin.
            p->container.frame = QRect(0, 0, 1000, 1000);
            h.kind = Kind::Container;
            return Make(h);
        }
        ReportObject o;
        if (type == QLatin1String("Text"))
            o.type = ReportObject::Type::Text;
        else if (type == QLatin1String("Line"))
            o.type = ReportObject::Type::Line;
        else if (type == QLatin1String("Rectangle"))
            o.type = ReportObject::Type::Rectangle;
        else if (type == QLatin1String("Drawing"))
            o.type = ReportObject::Type::Picture;
        else if (type == QLatin1String("Barcode"))
            o.type = ReportObject::Type::Barcode;
        else
            return CDomItem();
        // The container counts as the list's first item.
        h.object =
            at(static_cast<int>(p->objects.size()) + (p->hasContainer ? 1 : 0)) - (p->hasContainer ? 1 : 0);
        // Trace with a container and 3 objects: position 0 gives at(0)-1 = -1, which is raised to
        // 0 here; position 4 gives at(4)-1 = 3, an append. Without a container, position 2 simply
        // inserts at objects[2].
        h.object = qMax(0, h.object);
        p->objects.insert(h.object, o);
        h.kind = Kind::Object;
        return Make(h);
    }
    case Kind::Paragraphs: {
        if (type != QLatin1String("Paragraph") || !ValidIndex(p->objects, m_handle.object))
            return CDomItem();
        QList<Paragraph>& paras = p->objects[m_handle.object].paragraphs;
        h.index = at(static_cast<int>(paras.size()));
        paras.insert(h.index, Paragraph());
        h.kind = Kind::Paragraph;
        return Make(h);
    }
    case Kind::Tables: {
        if (type != QLatin1String("Table") || !p->hasContainer)
            return CDomItem();
        const int i = at(static_cast<int>(p->container.tables.size()));
        p->container.tables.insert(i, ReportTable());
        // New tables only go to the top level, so any child path the handle carried is replaced.
        h.table = {i};
        h.kind = Kind::Table;
        return Make(h);
    }
    case Kind::LineList: {
        QList<TableLine>* lines = LineList(p);
        if (type != QLatin1String("Line") || !lines)
            return CDomItem();
        h.line = at(static_cast<int>(lines->size()));
        lines->insert(h.line, TableLine());
        h.kind = Kind::Line;
        return Make(h);
    }
    case Kind::Cells: {
        TableLine* line = Line(p);
        if (!line)
            return CDomItem();
        TableCell cell;
        if (type == QLatin1String("Text"))
            cell.type = TableCell::Type::Text;
        else if (type == QLatin1String("Drawing"))
            cell.type = TableCell::Type::Picture;
        else if (type == QLatin1String("Barcode"))
            cell.type = TableCell::Type::Barcode;
        else
            return CDomItem();
        h.index = at(static_cast<int>(line->cells.size()));
        line->cells.insert(h.index, cell);
        h.kind = Kind::Cell;
        return Make(h);
    }
    default:
        return CDomItem();
    }
}

// Returns the member at the given position, not only the first, after checking it against
// GetItemCount. Among objects, position 0 is the container when one exists; a Regions list has
// only position 0.
CDomItem CDomItem::GetFirstItem(int position) const
{
    CReportProject* p = Project();
    int count = 0;
    if (!p || GetItemCount(count) < 0 || position < 0 || position >= count)
        return CDomItem();
    Handle h = m_handle;
    switch (m_handle.kind) {
    case Kind::SumVars:
        h.kind = Kind::SumVar;
        h.index = position;
        break;
    case Kind::Objects:
        if (p->hasContainer && position == 0) {
            h.kind = Kind::Container;
        } else {
            h.kind = Kind::Object;
            // Position 3 with a container maps to objects[2].
            h.object = position - (p->hasContainer ? 1 : 0);
        }
        break;
    case Kind::Regions:
        h.kind = Kind::Region;
        break;
    case Kind::Paragraphs:
        h.kind = Kind::Paragraph;
        h.index = position;
        break;
    case Kind::Tables:
        h.kind = Kind::Table;
        h.table = {position};
        break;
    case Kind::LineList:
        h.kind = Kind::Line;
        h.line = position;
        break;
    case Kind::Cells:
        h.kind = Kind::Cell;
        h.index = position;
        break;
    default:
        return CDomItem();
    }
    return Make(h);
}

// Writes count only on success and returns a job code; callers treat a negative result as failure.
int CDomItem::GetItemCount(int& count) const
{
    CReportProject* p = Project();
    if (!p)
        return kNoObject;
    switch (m_handle.kind) {
    case Kind::SumVars:
        count = static_cast<int>(p->sumVariables.size());
        return kJobOk;
    case Kind::Objects:
        // The container, when present, is counted as one extra member at position 0.
        count = static_cast<int>(p->objects.size()) + (p->hasContainer ? 1 : 0);
        return kJobOk;
    case Kind::Regions:
        // The paper is the one region.
        count = 1;
        return kJobOk;
    case Kind::Paragraphs:
        if (!ValidIndex(p->objects, m_handle.object))
            return kNoObject;
        count = static_cast<int>(p->objects[m_handle.object].paragraphs.size());
        return kJobOk;
    case Kind::Tables:
        count = static_cast<int>(p->container.tables.size());
        return kJobOk;
    case Kind::LineList:
        if (!LineList(p))
            return kNoObject;
        count = static_cast<int>(LineList(p)->size());
        return kJobOk;
    case Kind::Cells:
        if (!Line(p))
            return kNoObject;
        count = static_cast<int>(Line(p)->cells.size());
        return kJobOk;
    default:
        return kNoObject;
    }
}

// The range check through GetItemCount already proves the parent and position exist, which is why
// the removals below do not check again. Items hold positions, not identities, so after a delete
// an existing item for a later position names whatever element now sits there.
int CDomItem::DeleteItem(int position) const
{
    CReportProject* p = Project();
    int count = 0;
    if (!p || GetItemCount(count) < 0 || position < 0 || position >= count)
        return kNoObject;
    switch (m_handle.kind) {
    case Kind::SumVars:
        p->sumVariables.removeAt(position);
        break;
    case Kind::Objects:
        // Removing position 0 drops the container and resets it, which also discards all its
        // tables.
        if (p->hasContainer && position == 0) {
            p->hasContainer = false;
            p->container = ReportContainer();
        } else {
            p->objects.removeAt(position - (p->hasContainer ? 1 : 0));
        }
        break;
    case Kind::Paragraphs:
        p->objects[m_handle.object].paragraphs.removeAt(position);
        break;
    case Kind::Tables:
        p->container.tables.removeAt(position);
        break;
    case Kind::LineList:
        LineList(p)->removeAt(position);
        break;
    case Kind::Cells:
        Line(p)->cells.removeAt(position);
        break;
    // A region has a count but cannot be deleted, so it ends up here.
    default:
        return kNoObject;
    }
    return kJobOk;
}

// Checks first that the target still exists (kNoObject) and then that the name and value fit the
// kind (kJobBadArgument). A rejected value leaves the field as it was.
int CDomItem::SetProperty(const QString& name, const QString& value) const
{
    CReportProject* p = Project();
    if (!p)
        return kNoObject;
    switch (m_handle.kind) {
    case Kind::Root:
        if (name != QLatin1String("ProjectParameters.LL.ProjectDescription.Contents"))
            return kJobBadArgument;
        p->description = value;
        return kJobOk;
    case Kind::SumVar: {
        if (!ValidIndex(p->sumVariables, m_handle.index))
            return kNoObject;
        SumVariable& s = p->sumVariables[m_handle.index];
        if (name == QLatin1String("Contents"))
            s.contents = value;
        else if (name == QLatin1String("Name"))
            s.name = value;
        else if (name == QLatin1String("IsPageSum"))
            return ParseBool(value, &s.pageSum) ? kJobOk : kJobBadArgument;
        else
            return kJobBadArgument;
        return kJobOk;
    }
    case Kind::Object: {
        if (!ValidIndex(p->objects, m_handle.object))
            return kNoObject;
        ReportObject& o = p->objects[m_handle.object];
        if (name.startsWith(QLatin1String("Position.")))
            return SetFrame(&o.frame, name, value);
        if (name == QLatin1String("Name"))
            o.name = value;
        else if (name == QLatin1String("Condition"))
            o.condition = value;
        else if (name == QLatin1String("Contents") && o.type != ReportObject::Type::Text)
            o.contents = value;
        else if (name != QLatin1String("LayerID")) // one layer here: accepted, nothing to keep
            return kJobBadArgument;
        return kJobOk;
    }
    case Kind::Container:
        if (!p->hasContainer || !name.startsWith(QLatin1String("Position.")))
            return kJobBadArgument;
        return SetFrame(&p->container.frame, name, value);
    case Kind::Region:
        if (name == QLatin1String("Paper.Orientation")) {
            // Only "1" (portrait) and "2" (landscape) are accepted.
            if (value != QLatin1String("1") && value != QLatin1String("2"))
                return kJobBadArgument;
            p->page.landscape = value == QLatin1String("2");
            return kJobOk;
        }
        return kJobBadArgument;
    case Kind::Paragraph: {
        if (!ValidIndex(p->objects, m_handle.object) ||
            !ValidIndex(p->objects[m_handle.object].paragraphs, m_handle.index))
            return kNoObject;
        Paragraph& para = p->objects[m_handle.object].paragraphs[m_handle.index];
        if (name == QLatin1String("Contents")) {
            para.contents = value;
            return kJobOk;
        }
        return SetFont(&para.font, name, value);
    }
    case Kind::Table: {
        // Walks the same table path as LineList, starting at the container's tables.
        QList<ReportTable>* tables = &p->container.tables;
        ReportTable* t = nullptr;
        for (int i : m_handle.table) {
            if (!ValidIndex(*tables, i))
                return kNoObject;
            t = &(*tables)[i];
            tables = &t->childTables;
        }
        if (name == QLatin1String("SourceTablePath")) {
            // With the program's data declared, only its tables can be read.
            const std::shared_ptr<State> s = m_state.lock();
            // When the job is known, the value must name a declared table, or else its last
            // dot-separated part must name a declared relation; for example "Orders.Items" passes
            // if "Items" is a relation. Otherwise kJobBadProject is returned, and DomErrorText
            // reports it as a table the program does not offer.
            if (s->job && !s->job->Declarations().FindTable(value) &&
                !s->job->Declarations().FindRelation(value.section(QLatin1Char('.'), -1)))
                return kJobBadProject;
            t->sourceTablePath = value;
        } else if (name == QLatin1String("SortOrderID")) {
            t->sortOrderId = value;
        } else if (name == QLatin1String("TableID")) {
            t->tableId = value;
        } else {
            return kJobBadArgument;
        }
        return kJobOk;
    }
    case Kind::Line: {
        TableLine* line = Line(p);
        if (!line)
            return kNoObject;
        if (name == QLatin1String("Name"))
            line->name = value;
        else if (name == QLatin1String("Condition"))
            line->condition = value;
        else
            return kJobBadArgument;
        return kJobOk;
    }
    case Kind::Cell: {
        TableLine* line = Line(p);
        if (!line || !ValidIndex(line->cells, m_handle.index))
            return kNoObject;
        TableCell& cell = line->cells[m_handle.index];
        if (name == QLatin1String("Contents")) {
            cell.contents = value;
            return kJobOk;
        }
        if (name == QLatin1String("Width"))
            return ParseLength(value, &cell.width) ? kJobOk : kJobBadArgument;
        if (name == QLatin1String("Height"))
            return ParseLength(value, &cell.height) ? kJobOk : kJobBadArgument;
        // True keeps the current fill colour, or uses white when there is none; false clears it to
        // an invalid colour, which marks the cell as unfilled.
        if (name == QLatin1String("Filling.Style")) {
            bool filled = false;
            if (!ParseBool(value, &filled))
                return kJobBadArgument;
            cell.fillColor =
                filled ? (cell.fillColor.isValid() ? cell.fillColor : QColor(Qt::white)) : QColor();
            return kJobOk;
        }
        // Setting a colour also makes the cell filled, even right after Filling.Style was set to
        // False.
        if (name == QLatin1String("Filling.Color"))
            return ParseRgb(value, &cell.fillColor) ? kJobOk : kJobBadArgument;
        return SetFont(&cell.font, name, value);
    }
    default:
        return kJobBadArgument;
    }
}

// Returns the length of the text on success, or a negative code on failure. value is written only
// when the text is non-empty, so an empty property returns 0 and leaves the caller's string as it
// was. Tables and lines have no readable properties and land in the default case.
int CDomItem::GetProperty(const QString& name, QString& value) const
{
    CReportProject* p = Project();
    if (!p)
        return kNoObject;
    QString text;
    bool known = true;
    switch (m_handle.kind) {
    case Kind::Root:
        // The description is read in any case, but only the one full name counts as known.
        known = name == QLatin1String("ProjectParameters.LL.ProjectDescription.Contents");
        text = p->description;
        break;
    case Kind::Region:
        if (name == QLatin1String("Paper.Orientation"))
            text = p->page.landscape ? QStringLiteral("2") : QStringLiteral("1");
        else if (name == QLatin1String("Paper.Extent.Horizontal"))
            text = QString::number(p->page.Width());
        else if (name == QLatin1String("Paper.Extent.Vertical"))
            text = QString::number(p->page.Height());
        else
            known = false;
        break;
    case Kind::Container:
        text = GetFrame(p->container.frame, name);
        // Only the four Position names are known, and only while a container exists.
        known = p->hasContainer && !text.isEmpty();
        break;
    case Kind::Object:
        if (!ValidIndex(p->objects, m_handle.object))
            return kNoObject;
        if (name == QLatin1String("Name"))
            text = p->objects[m_handle.object].name;
        else if (name == QLatin1String("Condition"))
            text = p->objects[m_handle.object].condition;
        else if (name == QLatin1String("Contents"))
            text = p->objects[m_handle.object].contents;
        else
            known = !(text = GetFrame(p->objects[m_handle.object].frame, name)).isEmpty();
        break;
    case Kind::SumVar:
        if (!ValidIndex(p->sumVariables, m_handle.index))
            return kNoObject;
        if (name == QLatin1String("Name"))
            text = p->sumVariables[m_handle.index].name;
        else if (name == QLatin1String("Contents"))
            text = p->sumVariables[m_handle.index].contents;
        else if (name == QLatin1String("IsPageSum"))
            text = BoolText(p->sumVariables[m_handle.index].pageSum);
        else
            known = false;
        break;
    case Kind::Paragraph:
        if (!ValidIndex(p->objects, m_handle.object) ||
            !ValidIndex(p->objects[m_handle.object].paragraphs, m_handle.index))
            return kNoObject;
        if (name == QLatin1String("Contents"))
            text = p->objects[m_handle.object].paragraphs[m_handle.index].contents;
        else
            known = !(text = GetFont(p->objects[m_handle.object].paragraphs[m_handle.index].font, name))
                         .isEmpty();
        break;
    case Kind::Cell: {
        TableLine* line = Line(p);
        if (!line || !ValidIndex(line->cells, m_handle.index))
            return kNoObject;
        const TableCell& cell = line->cells[m_handle.index];
        if (name == QLatin1String("Contents"))
            text = cell.contents;
        else if (name == QLatin1String("Width"))
            text = QString::number(cell.width);
        else if (name == QLatin1String("Height"))
            text = QString::number(cell.height);
        else
            known = !(text = GetFont(cell.font, name)).isEmpty();
        break;
    }
    default:
        known = false;
        break;
    }
    if (!known)
        return kJobBadArgument;
    if (!text.isEmpty())
        value = text;
    return static_cast<int>(text.size());
}

CDomProject::CDomProject() = default;

CDomProject::~CDomProject() = default;

// Closes first, so items from an earlier project go null even when this open fails. Only the low
// byte of type is checked against the kTypeLabel..kTypeCard range, while the error message shows
// the full value. The folder must exist even for a new project.
int CDomProject::Open(const CReportJob* job, int type, const QString& path, quint32 mode)
{
    Close();
    m_error.clear();
    const int kind = type & 0xff;
    if (kind < kTypeLabel || kind > kTypeCard) {
        m_error = QStringLiteral("Unknown project type %1").arg(type);
        return kJobBadArgument;
    }
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists()) {
        m_error =
            QStringLiteral("The folder %1 does not exist").arg(QDir::toNativeSeparators(fi.absolutePath()));
        return kJobOutputFailed;
    }
    auto state = std::make_shared<CDomItem::State>();
    state->job = job;
    // Every bit of kOpenNew must be set to create a new project; otherwise the file is loaded, and
    // the fresh state is dropped if that fails, which leaves the project closed and m_error filled
    // in.
    if ((mode & kOpenNew) == kOpenNew) {
        state->project.kind = static_cast<ProjectKind>(kind);
    } else if (!CReportProject::Load(path, &state->project, &m_error)) {
        return kJobBadProject;
    }
    // State and path are stored only after success, so a failed open keeps nothing.
    m_state = state;
    m_path = path;
    return kJobOk;
}

CDomItem CDomProject::Root() const
{
    if (!m_state)
        return CDomItem();
    // Every navigation starts from this item, whose handle is default-made.
    return CDomItem(m_state, CDomItem::Handle());
}

int CDomProject::Save()
{
    if (!m_state) {
        m_error = QStringLiteral("No project is open");
        return kJobBadArgument;
    }
    // Writes back to the path given to Open; a new project has no file until this succeeds.
    if (!m_state->project.Save(m_path, &m_error))
        return kJobOutputFailed;
    return kJobOk;
}

void CDomProject::Close()
{
    // Wrappers still around now name nothing.
    m_state.reset();
    // m_error is left as it is, so a message from an earlier failure can still be read.
    m_path.clear();
}

bool CDomProject::IsOpen() const
{
    return m_state != nullptr;
}

// Read-only view for callers outside the item tree; null while nothing is open.
const CReportProject* CDomProject::Project() const
{
    return m_state ? &m_state->project : nullptr;
}

// Since kNoObject equals kJobBadArgument, an item whose target has gone also gets the property
// message.
QString DomErrorText(int code)
{
    switch (code) {
    case kJobBadProject:
        return QStringLiteral("The table is not offered by the program");
    case kJobBadArgument:
        return QStringLiteral("The object has no such property, or the value does not fit it");
    case kJobOutputFailed:
        return QStringLiteral("The project file cannot be written");
    default:
        return QStringLiteral("Error %1").arg(code);
    }
}

} // namespace rpt
