// Reading and writing project files. A project file is outside input: every
// value is checked for its JSON type and range while it is read, and a file
// that fails gives one message naming the place of the fault. Files are
// written whole (platform/core/wholefile), so a failed write leaves the old
// file whole.
#include "platform/core/beside.h"
#include "platform/core/regularfile.h"
#include "platform/core/wholefile.h"
#include "reports/engine/reportproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <optional>

namespace rpt {

namespace {

// Lengths are whole numbers of 1/1000 mm; with this limit, 2000000 is 2 m, which bounds every
// frame, size and gap a project may hold.
constexpr qint32 kMaxLength = 2000000; // 2 m in 1/1000 mm
// Counted in UTF-16 units by Str, for each text value read.
constexpr int kMaxText = 32768;
// 8 MiB; Load reads no more than this and reports a larger file as too large.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;
constexpr int kMaxObjects = 1000;
constexpr int kMaxTables = 32;
constexpr int kMaxLines = 64;
constexpr int kMaxCells = 128;
constexpr int kMaxGroups = 16;
// Table fails when depth exceeds this, so container tables at depth 0 may hold children down to
// depth 4: five levels of tables in all.
constexpr int kMaxDepth = 4;
constexpr int kMaxParagraphs = 100;
constexpr int kMaxSumVars = 256;
// The reader requires "format" to equal this text exactly, and ToJson writes it, so every saved
// file passes that check.
const char* const kFormatName = "Marrowdale report project";

// Thrown by Reader::Fail and caught only in CReportProject::FromJson, which turns the first fault
// of a file into its single message.
struct Failure
{
    QString message;
};

// Reads the parsed JSON tree into a project; each method checks one value's JSON type and range.
// The where argument is the dotted path of the value, so a message reads like "objects[3].font:
// \"size\" is 500, outside 1 to 400".
class Reader
{
public:
    // Marked noreturn so that callers such as Enum may end on a Fail without a return statement.
    [[noreturn]] void Fail(const QString& where, const QString& what)
    {
        throw Failure{where + QStringLiteral(": ") + what};
    }

    // A missing optional object gives an empty one, so every lookup inside it yields its default;
    // with no "font", Font gives 10 pt black.
    QJsonObject Obj(const QJsonObject& o, const char* key, const QString& where, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                Fail(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return {};
        }
        if (!v.isObject())
            Fail(where, QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    // A missing list reads as empty. The count is checked before any item is read, so an oversized
    // list fails without its entries being examined.
    QJsonArray Arr(const QJsonObject& o, const char* key, const QString& where, int maxCount)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            Fail(where, QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        const QJsonArray a = v.toArray();
        if (a.size() > maxCount)
            Fail(where, QStringLiteral("\"%1\" holds %2 entries, at most %3 are allowed")
                            .arg(QLatin1String(key))
                            .arg(a.size())
                            .arg(maxCount));
        return a;
    }

    // The callers loop i below a.size(), so the index is always in range here.
    QJsonObject Item(const QJsonArray& a, int i, const QString& where)
    {
        if (!a.at(i).isObject())
            Fail(where, QStringLiteral("must be an object"));
        return a.at(i).toObject();
    }

    // Only an absent key gives def; an explicit empty text comes back empty, which Color and Enum
    // then treat as absent.
    QString Str(const QJsonObject& o, const char* key, const QString& where, const QString& def = QString())
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (!v.isString())
            Fail(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        const QString s = v.toString();
        if (s.size() > kMaxText)
            Fail(where,
                 QStringLiteral("\"%1\" is longer than %2 characters").arg(QLatin1String(key)).arg(kMaxText));
        return s;
    }

    // The bounds test is negated rather than written as d < lo || d > hi, so a value that compares
    // false both ways is refused as well.
    double Num(const QJsonObject& o, const char* key, const QString& where, double def, double lo, double hi)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (!v.isDouble())
            Fail(where, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        const double d = v.toDouble();
        if (!(d >= lo && d <= hi))
            Fail(where, QStringLiteral("\"%1\" is %2, outside %3 to %4")
                            .arg(QLatin1String(key))
                            .arg(d)
                            .arg(lo)
                            .arg(hi));
        return d;
    }

    // Reads a length up to kMaxLength; a fraction is dropped toward zero by the cast, so 1500.9
    // becomes 1500.
    qint32 Len(const QJsonObject& o, const char* key, const QString& where, qint32 def, qint32 lo = 0)
    {
        return static_cast<qint32>(Num(o, key, where, def, lo, kMaxLength));
    }

    // Num has already checked the range, so the cast cannot overflow; a value such as 2.5 is
    // refused rather than truncated.
    int Int(const QJsonObject& o, const char* key, const QString& where, int def, int lo, int hi)
    {
        const double d = Num(o, key, where, def, lo, hi);
        if (d != static_cast<int>(d))
            Fail(where, QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
        return static_cast<int>(d);
    }

    bool Bool(const QJsonObject& o, const char* key, const QString& where, bool def)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            Fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // Only "#" forms are taken: QColor::fromString also accepts colour names such as "red", which
    // the prefix check turns away. An empty or absent value gives def.
    QColor Color(const QJsonObject& o, const char* key, const QString& where, const QColor& def)
    {
        const QString s = Str(o, key, where);
        if (s.isEmpty())
            return def;
        const QColor c = QColor::fromString(s);
        if (!c.isValid() || !s.startsWith(QLatin1Char('#')))
            Fail(where, QStringLiteral("\"%1\" is not a colour (#rrggbb)").arg(QLatin1String(key)));
        return c;
    }

    // toArray yields an empty array for any other JSON type, so the single size check covers both
    // a wrong type and a wrong count. Width and height may be 0; Validate checks the container's
    // size.
    QRect Frame(const QJsonObject& o, const QString& where, bool required)
    {
        const QJsonValue v = o.value(QLatin1String("frame"));
        if (v.isUndefined()) {
            if (required)
                Fail(where, QStringLiteral("\"frame\" is missing"));
            return {};
        }
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 4)
            Fail(where, QStringLiteral("\"frame\" must be [left, top, width, height]"));
        qint32 n[4];
        for (int i = 0; i < 4; ++i) {
            if (!a.at(i).isDouble() || a.at(i).toDouble() < 0 || a.at(i).toDouble() > kMaxLength)
                Fail(where, QStringLiteral("\"frame\" values must lie between 0 and %1").arg(kMaxLength));
            n[i] = static_cast<qint32>(a.at(i).toDouble());
        }
        return QRect(n[0], n[1], n[2], n[3]);
    }

    // Names match exactly and case-sensitively; an absent or empty value gives def, any other
    // unknown name fails.
    template <typename E>
    E Enum(const QJsonObject& o, const char* key, const QString& where, E def,
           std::initializer_list<std::pair<const char*, E>> names)
    {
        const QString s = Str(o, key, where);
        if (s.isEmpty())
            return def;
        for (const auto& n : names) {
            if (s == QLatin1String(n.first))
                return n.second;
        }
        Fail(where, QStringLiteral("\"%1\" has the unknown value \"%2\"").arg(QLatin1String(key), s));
    }

    // Messages for the font carry the extra ".font" step, e.g.
    // "container.tables[0].data[1].cells[2].font".
    FontSpec Font(const QJsonObject& parent, const QString& where)
    {
        FontSpec f;
        const QJsonObject o = Obj(parent, "font", where);
        const QString w = where + QStringLiteral(".font");
        f.family = Str(o, "family", w);
        f.pointSize = Num(o, "size", w, 10.0, 1.0, 400.0);
        f.bold = Bool(o, "bold", w, false);
        f.italic = Bool(o, "italic", w, false);
        f.underline = Bool(o, "underline", w, false);
        f.color = Color(o, "color", w, Qt::black);
        return f;
    }

    HAlign Align(const QJsonObject& o, const QString& where)
    {
        return Enum<HAlign>(o, "align", where, HAlign::Left,
                            {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
    }

    Symbology Symb(const QJsonObject& o, const QString& where)
    {
        return Enum<Symbology>(o, "symbology", where, Symbology::Code128,
                               {{"code128", Symbology::Code128}, {"code39", Symbology::Code39}});
    }

    // Reads a list of table lines and their cells; a cell without "width" is 20000 wide (20 mm),
    // and its width must be at least 1.
    QList<TableLine> Lines(const QJsonObject& o, const char* key, const QString& where)
    {
        QList<TableLine> out;
        const QJsonArray a = Arr(o, key, where, kMaxLines);
        for (int i = 0; i < a.size(); ++i) {
            const QString w = QStringLiteral("%1.%2[%3]").arg(where, QLatin1String(key)).arg(i);
            const QJsonObject lo = Item(a, i, w);
            TableLine line;
            line.name = Str(lo, "name", w);
            line.condition = Str(lo, "condition", w);
            const QJsonArray cells = Arr(lo, "cells", w, kMaxCells);
            for (int c = 0; c < cells.size(); ++c) {
                const QString cw = QStringLiteral("%1.cells[%2]").arg(w).arg(c);
                const QJsonObject co = Item(cells, c, cw);
                TableCell cell;
                cell.type = Enum<TableCell::Type>(co, "type", cw, TableCell::Type::Text,
                                                  {{"text", TableCell::Type::Text},
                                                   {"picture", TableCell::Type::Picture},
                                                   {"barcode", TableCell::Type::Barcode},
                                                   {"html", TableCell::Type::Html}});
                cell.contents = Str(co, "contents", cw);
                cell.width = Len(co, "width", cw, 20000, 1);
                cell.height = Len(co, "height", cw, 0);
                cell.font = Font(co, cw);
                cell.align = Align(co, cw);
                cell.wrap = Bool(co, "wrap", cw, false);
                cell.fillColor = Color(co, "fill", cw, QColor());
                cell.symbology = Symb(co, cw);
                // A text cell with height 0 takes its height from its text elsewhere; the other
                // types have nothing to measure, so the file must give one.
                if (cell.type != TableCell::Type::Text && cell.height <= 0)
                    Fail(cw, QStringLiteral("a picture, bar-code or HTML cell needs a height"));
                line.cells.append(cell);
            }
            out.append(line);
        }
        return out;
    }

    // Recurses for child tables with depth + 1. The number of dots in "source" tells a declared
    // table (no dot, depth 0) from a relation path "Parent.Relation" (exactly one dot, deeper
    // levels).
    ReportTable Table(const QJsonObject& o, const QString& where, int depth)
    {
        if (depth > kMaxDepth)
            Fail(where, QStringLiteral("child tables are nested deeper than %1 levels").arg(kMaxDepth));
        ReportTable t;
        t.tableId = Str(o, "id", where);
        t.sourceTablePath = Str(o, "source", where);
        if (t.sourceTablePath.isEmpty())
            Fail(where, QStringLiteral("\"source\" names no table"));
        const int dots = static_cast<int>(t.sourceTablePath.count(QLatin1Char('.')));
        if (depth == 0 && dots != 0)
            Fail(where, QStringLiteral("a table of the container reads a declared table, not \"%1\"")
                            .arg(t.sourceTablePath));
        if (depth > 0 && dots != 1)
            Fail(where, QStringLiteral("a child table reads \"<parent table>.<relation>\", not \"%1\"")
                            .arg(t.sourceTablePath));
        // An id left out defaults to the source path, so a top-level table reading "Orders" gets
        // the id "Orders".
        if (t.tableId.isEmpty())
            t.tableId = t.sourceTablePath;
        t.sortOrderId = Str(o, "sortOrder", where);
        t.filter = Str(o, "filter", where);
        t.repeatHeader = Bool(o, "repeatHeader", where, true);
        t.headerLines = Lines(o, "header", where);
        t.dataLines = Lines(o, "data", where);
        t.footerLines = Lines(o, "footer", where);
        const QJsonArray groups = Arr(o, "groups", where, kMaxGroups);
        for (int i = 0; i < groups.size(); ++i) {
            const QString w = QStringLiteral("%1.groups[%2]").arg(where).arg(i);
            const QJsonObject go = Item(groups, i, w);
            TableGroup g;
            g.name = Str(go, "name", w);
            g.expression = Str(go, "expression", w);
            // trimmed() makes an expression of spaces count as empty.
            if (g.expression.trimmed().isEmpty())
                Fail(w, QStringLiteral("a group needs an expression"));
            g.headerLines = Lines(go, "header", w);
            g.footerLines = Lines(go, "footer", w);
            t.groups.append(g);
        }
        const QJsonArray children = Arr(o, "children", where, kMaxTables);
        for (int i = 0; i < children.size(); ++i) {
            const QString w = QStringLiteral("%1.children[%2]").arg(where).arg(i);
            // The child is read and checked in full before its parent part is compared, so a fault
            // inside it is reported at its own path first.
            ReportTable child = Table(Item(children, i, w), w, depth + 1);
            const QString parentPart = child.sourceTablePath.section(QLatin1Char('.'), 0, 0);
            // Only for children of container tables: "Orders.Items" below a table reading "Orders"
            // passes, "Invoices.Items" there fails.
            if (depth == 0 && parentPart != t.sourceTablePath)
                Fail(w, QStringLiteral("the child table hangs below \"%1\", but its parent reads \"%2\"")
                            .arg(parentPart, t.sourceTablePath));
            t.childTables.append(child);
        }
        return t;
    }

    // Every key is read whatever the type, so a wrong value under any key fails even where the
    // type does not use it.
    ReportObject Object(const QJsonObject& o, const QString& where)
    {
        ReportObject obj;
        obj.type = Enum<ReportObject::Type>(o, "type", where, ReportObject::Type::Text,
                                            {{"text", ReportObject::Type::Text},
                                             {"line", ReportObject::Type::Line},
                                             {"rectangle", ReportObject::Type::Rectangle},
                                             {"picture", ReportObject::Type::Picture},
                                             {"barcode", ReportObject::Type::Barcode},
                                             {"html", ReportObject::Type::Html}});
        // Enum gives Text for an absent type, so presence is checked separately; an explicit
        // "type": "" still reads as Text.
        if (!o.contains(QLatin1String("type")))
            Fail(where, QStringLiteral("\"type\" is missing"));
        obj.name = Str(o, "name", where);
        obj.frame = Frame(o, where, true);
        obj.condition = Str(o, "condition", where);
        const QJsonArray paras = Arr(o, "paragraphs", where, kMaxParagraphs);
        for (int i = 0; i < paras.size(); ++i) {
            const QString w = QStringLiteral("%1.paragraphs[%2]").arg(where).arg(i);
            const QJsonObject po = Item(paras, i, w);
            Paragraph p;
            p.contents = Str(po, "contents", w);
            p.font = Font(po, w);
            p.align = Align(po, w);
            p.wrap = Bool(po, "wrap", w, true);
            obj.paragraphs.append(p);
        }
        const QJsonObject pen = Obj(o, "pen", where);
        // Pen width is in 1/1000 mm from 0 to 50 mm; without a "pen" object it is 300 (0.3 mm) in
        // black.
        obj.pen.width = static_cast<qint32>(Num(pen, "width", where + QStringLiteral(".pen"), 300, 0, 50000));
        obj.pen.color = Color(pen, "color", where + QStringLiteral(".pen"), Qt::black);
        obj.filled = Bool(o, "filled", where, false);
        // Reads as white when absent; ToJson writes "fill" only for a filled rectangle, so an
        // unfilled one reads back white.
        obj.fillColor = Color(o, "fill", where, Qt::white);
        obj.cornerRadius = Len(o, "radius", where, 0);
        obj.contents = Str(o, "contents", where);
        obj.keepAspect = Bool(o, "keepAspect", where, true);
        obj.symbology = Symb(o, where);
        obj.showBarcodeText = Bool(o, "showText", where, true);
        return obj;
    }

    // Reads the whole project into *p, stopping by exception at the first fault; p may be left
    // partly filled, which FromJson then discards.
    void Project(const QJsonObject& root, CReportProject* p)
    {
        const QString where = QStringLiteral("project");
        if (Str(root, "format", where) != QLatin1String(kFormatName))
            Fail(where, QStringLiteral("this is not a Marrowdale report project"));
        // Absent gives 0, which the next check reports as missing; the upper bound only keeps the
        // conversion in range before the comparison with kFormatVersion.
        const int version = Int(root, "version", where, 0, 0, 1000000);
        if (version < 1)
            Fail(where, QStringLiteral("\"version\" is missing"));
        if (version > CReportProject::kFormatVersion)
            Fail(where, QStringLiteral(
                            "the project was written by a newer version (format %1; this program reads %2)")
                            .arg(version)
                            .arg(CReportProject::kFormatVersion));
        p->kind = Enum<ProjectKind>(
            root, "kind", where, ProjectKind::List,
            {{"list", ProjectKind::List}, {"label", ProjectKind::Label}, {"card", ProjectKind::Card}});
        // Checked as for an object's type: Enum alone would quietly give a list.
        if (!root.contains(QLatin1String("kind")))
            Fail(where, QStringLiteral("\"kind\" is missing"));
        p->description = Str(root, "description", where);
        const QJsonObject page = Obj(root, "page", where);
        const QString pw = QStringLiteral("page");
        // Defaults are 210 x 297 mm; the paper must be at least 10 mm each way, margins may be 0
        // and default to 10 mm.
        p->page.paperWidth = Len(page, "width", pw, 210000, 10000);
        p->page.paperHeight = Len(page, "height", pw, 297000, 10000);
        p->page.landscape = Bool(page, "landscape", pw, false);
        p->page.marginLeft = Len(page, "marginLeft", pw, 10000);
        p->page.marginTop = Len(page, "marginTop", pw, 10000);
        p->page.marginRight = Len(page, "marginRight", pw, 10000);
        p->page.marginBottom = Len(page, "marginBottom", pw, 10000);
        const QJsonArray objs = Arr(root, "objects", where, kMaxObjects);
        for (int i = 0; i < objs.size(); ++i) {
            const QString w = QStringLiteral("objects[%1]").arg(i);
            p->objects.append(Object(Item(objs, i, w), w));
        }
        // The mere presence of "container" marks the project as having one, even with no tables;
        // Validate then refuses it outside list projects.
        if (root.contains(QLatin1String("container"))) {
            const QJsonObject c = Obj(root, "container", where);
            p->hasContainer = true;
            p->container.frame = Frame(c, QStringLiteral("container"), true);
            const QJsonArray tables = Arr(c, "tables", QStringLiteral("container"), kMaxTables);
            for (int i = 0; i < tables.size(); ++i) {
                const QString w = QStringLiteral("container.tables[%1]").arg(i);
                p->container.tables.append(Table(Item(tables, i, w), w, 0));
            }
        }
        const QJsonArray sums = Arr(root, "sumVariables", where, kMaxSumVars);
        for (int i = 0; i < sums.size(); ++i) {
            const QString w = QStringLiteral("sumVariables[%1]").arg(i);
            const QJsonObject so = Item(sums, i, w);
            // Names are not checked here; Validate requires the "@Name" form and refuses
            // duplicates.
            p->sumVariables.append(
                {Str(so, "name", w), Str(so, "contents", w), Bool(so, "pageSum", w, false)});
        }
        // The grid's own values serve as defaults, so an absent key keeps what CReportProject
        // starts with; startPosition and acrossFirst instead always default to 1 and true.
        if (root.contains(QLatin1String("grid"))) {
            const QJsonObject g = Obj(root, "grid", where);
            const QString gw = QStringLiteral("grid");
            LabelGrid& grid = p->grid;
            grid.labelWidth = Len(g, "labelWidth", gw, grid.labelWidth, 1000);
            grid.labelHeight = Len(g, "labelHeight", gw, grid.labelHeight, 1000);
            grid.columns = Int(g, "columns", gw, grid.columns, 1, 100);
            grid.rows = Int(g, "rows", gw, grid.rows, 1, 100);
            grid.horizontalGap = Len(g, "horizontalGap", gw, grid.horizontalGap);
            grid.verticalGap = Len(g, "verticalGap", gw, grid.verticalGap);
            grid.left = Len(g, "left", gw, grid.left);
            grid.top = Len(g, "top", gw, grid.top);
            grid.startPosition = Int(g, "startPosition", gw, 1, 1, 10000);
            grid.acrossFirst = Bool(g, "acrossFirst", gw, true);
        }
    }
};

QString AlignName(HAlign a)
{
    return a == HAlign::Center  ? QStringLiteral("center")
           : a == HAlign::Right ? QStringLiteral("right")
                                : QStringLiteral("left");
}

// Leaves out what Font reads back as its default (no family, not bold, black), so the JSON stays
// short; the size is always written.
QJsonObject FontJson(const FontSpec& f)
{
    QJsonObject o;
    if (!f.family.isEmpty())
        o.insert(QStringLiteral("family"), f.family);
    o.insert(QStringLiteral("size"), f.pointSize);
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    if (f.italic)
        o.insert(QStringLiteral("italic"), true);
    if (f.underline)
        o.insert(QStringLiteral("underline"), true);
    if (f.color != QColor(Qt::black))
        o.insert(QStringLiteral("color"), f.color.name());
    return o;
}

QJsonArray FrameJson(const QRect& r)
{
    return QJsonArray{r.left(), r.top(), r.width(), r.height()};
}

QString SymbologyName(Symbology s)
{
    return s == Symbology::Code39 ? QStringLiteral("code39") : QStringLiteral("code128");
}

QJsonArray LinesJson(const QList<TableLine>& lines)
{
    // Indexed by the enum's integer value, so this order must follow TableCell::Type and the names
    // must match those that Lines accepts.
    static const char* const kCellTypes[] = {"text", "picture", "barcode", "html"};
    QJsonArray a;
    for (const TableLine& l : lines) {
        QJsonObject lo;
        if (!l.name.isEmpty())
            lo.insert(QStringLiteral("name"), l.name);
        if (!l.condition.isEmpty())
            lo.insert(QStringLiteral("condition"), l.condition);
        QJsonArray cells;
        for (const TableCell& c : l.cells) {
            QJsonObject co;
            co.insert(QStringLiteral("type"), QLatin1String(kCellTypes[static_cast<int>(c.type)]));
            co.insert(QStringLiteral("contents"), c.contents);
            co.insert(QStringLiteral("width"), c.width);
            if (c.height > 0)
                co.insert(QStringLiteral("height"), c.height);
            co.insert(QStringLiteral("font"), FontJson(c.font));
            // Left, wrap false and an invalid fill are the reader's defaults, so each is written
            // only when it differs.
            if (c.align != HAlign::Left)
                co.insert(QStringLiteral("align"), AlignName(c.align));
            if (c.wrap)
                co.insert(QStringLiteral("wrap"), true);
            if (c.fillColor.isValid())
                co.insert(QStringLiteral("fill"), c.fillColor.name());
            if (c.type == TableCell::Type::Barcode)
                co.insert(QStringLiteral("symbology"), SymbologyName(c.symbology));
            cells.append(co);
        }
        lo.insert(QStringLiteral("cells"), cells);
        a.append(lo);
    }
    return a;
}

// Writes a table in the shape Table reads, recursing into child tables; repeatHeader appears only
// when false, as the reader defaults it to true.
QJsonObject TableJson(const ReportTable& t)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), t.tableId);
    o.insert(QStringLiteral("source"), t.sourceTablePath);
    if (!t.sortOrderId.isEmpty())
        o.insert(QStringLiteral("sortOrder"), t.sortOrderId);
    if (!t.filter.isEmpty())
        o.insert(QStringLiteral("filter"), t.filter);
    if (!t.repeatHeader)
        o.insert(QStringLiteral("repeatHeader"), false);
    o.insert(QStringLiteral("header"), LinesJson(t.headerLines));
    o.insert(QStringLiteral("data"), LinesJson(t.dataLines));
    if (!t.groups.isEmpty()) {
        QJsonArray groups;
        for (const TableGroup& g : t.groups) {
            QJsonObject go;
            go.insert(QStringLiteral("name"), g.name);
            go.insert(QStringLiteral("expression"), g.expression);
            go.insert(QStringLiteral("header"), LinesJson(g.headerLines));
            go.insert(QStringLiteral("footer"), LinesJson(g.footerLines));
            groups.append(go);
        }
        o.insert(QStringLiteral("groups"), groups);
    }
    o.insert(QStringLiteral("footer"), LinesJson(t.footerLines));
    if (!t.childTables.isEmpty()) {
        QJsonArray children;
        for (const ReportTable& c : t.childTables)
            children.append(TableJson(c));
        o.insert(QStringLiteral("children"), children);
    }
    return o;
}

} // namespace

// A value outside the three kinds also falls through to "lst", since the switch has no default.
QString ProjectExtension(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::Label:
        return QStringLiteral("lbl");
    case ProjectKind::Card:
        return QStringLiteral("crd");
    case ProjectKind::List:
        break;
    }
    return QStringLiteral("lst");
}

// Compares without regard to case, so "LBL" gives a label; on an unknown suffix it returns false
// and leaves *kind untouched.
bool ProjectKindFromExtension(const QString& suffix, ProjectKind* kind)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("lst"))
        *kind = ProjectKind::List;
    else if (s == QLatin1String("lbl"))
        *kind = ProjectKind::Label;
    else if (s == QLatin1String("crd"))
        *kind = ProjectKind::Card;
    else
        return false;
    return true;
}

QString ProjectPattern(ProjectKind kind)
{
    return QStringLiteral("*.") + ProjectExtension(kind);
}

// Everything after the first dot: "Orders.Items" gives "Items", a path without a dot gives an
// empty text.
QString ReportTable::RelationId() const
{
    return sourceTablePath.section(QLatin1Char('.'), 1);
}

// Index counts from 0. Across first with 3 columns, index 5 lands in column 2, row 1; down first
// with 4 rows, index 5 lands in column 1, row 1.
QRect LabelGrid::LabelFrame(int index) const
{
    const int col = acrossFirst ? index % columns : index / rows;
    const int row = acrossFirst ? index / columns : index % rows;
    return QRect(left + col * (labelWidth + horizontalGap), top + row * (labelHeight + verticalGap),
                 labelWidth, labelHeight);
}

// Checks what single values cannot show: how the parts fit together on the paper. Returns the
// first fault found, or an empty text when the project holds together.
QString CReportProject::Validate() const
{
    auto beyond = [this](const QRect& r) {
        // The sums are taken in 64 bits; an edge exactly on the paper's edge still fits, as only a
        // greater value counts as beyond.
        return qint64(r.left()) + r.width() > page.Width() || qint64(r.top()) + r.height() > page.Height();
    };
    if (kind == ProjectKind::Label) {
        const QRect last = grid.LabelFrame(grid.LabelsPerSheet() - 1);
        // The whole grid's extent from its first corner: 3 columns of 70 mm with no gap from left
        // 0 span 210 mm, which just fits an A4 sheet's width.
        const QRect corner(grid.left, grid.top,
                           grid.columns * grid.labelWidth + (grid.columns - 1) * grid.horizontalGap,
                           grid.rows * grid.labelHeight + (grid.rows - 1) * grid.verticalGap);
        if (beyond(corner) || beyond(last))
            return QStringLiteral("grid: %1 x %2 labels do not fit on the sheet")
                .arg(grid.columns)
                .arg(grid.rows);
        // startPosition counts from 1, so on a 3 x 8 sheet positions 1 to 24 are accepted.
        if (grid.startPosition > grid.LabelsPerSheet())
            return QStringLiteral("grid: start position %1 is beyond the %2 labels of a sheet")
                .arg(grid.startPosition)
                .arg(grid.LabelsPerSheet());
    }
    if (kind != ProjectKind::List && hasContainer)
        return QStringLiteral("container: only list projects hold tables");
    if (hasContainer &&
        (container.frame.width() <= 0 || container.frame.height() <= 0 || beyond(container.frame)))
        return QStringLiteral("container: the frame must lie on the paper and have a size");
    QStringList sumNames;
    for (int i = 0; i < sumVariables.size(); ++i) {
        const QString& n = sumVariables[i].name;
        // The name needs "@" and at least one character after it; duplicates are compared exactly,
        // so "@Sum" and "@sum" are both allowed.
        if (n.size() < 2 || !n.startsWith(QLatin1Char('@')) || n.contains(QLatin1Char(' ')))
            return QStringLiteral("sumVariables[%1]: a sum variable is named \"@Name\"").arg(i);
        if (sumNames.contains(n))
            return QStringLiteral("sumVariables[%1]: \"%2\" is declared twice").arg(i).arg(n);
        sumNames.append(n);
    }
    return QString();
}

// Parses, reads and validates into a local project; *out is replaced only on success, so a failed
// read leaves the caller's project as it was.
bool CReportProject::FromJson(const QByteArray& json, CReportProject* out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not readable at byte %1: %2").arg(pe.offset).arg(pe.errorString());
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("this is not a Marrowdale report project");
        return false;
    }
    CReportProject p;
    try {
        Reader r;
        r.Project(doc.object(), &p);
    } catch (const Failure& f) {
        *error = f.message;
        return false;
    }
    const QString invalid = p.Validate();
    if (!invalid.isEmpty()) {
        *error = invalid;
        return false;
    }
    *out = std::move(p);
    // Cleared on success so a caller can test the text alone.
    error->clear();
    return true;
}

bool CReportProject::Load(const QString& path, CReportProject* out, QString* error)
{
    // Checked first so that a missing file gets its own message rather than ReadAll's reason.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("The project file %1 does not exist").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Only a plain file, read whole within the limit: a pipe or a device
    // would stop or exhaust the program.
    QString why;
    const std::optional<QByteArray> text = regularfile::ReadAll(path, kMaxFileSize, &why);
    // The file's size is asked again only to choose the message; any other failure carries
    // ReadAll's reason.
    if (!text) {
        *error = QFileInfo(path).size() > kMaxFileSize
                     ? QStringLiteral("The project file %1 is too large").arg(path)
                     : QStringLiteral("The project file %1 cannot be read: %2").arg(path, why);
        return false;
    }
    if (!FromJson(*text, out, &why)) {
        *error =
            QStringLiteral("The project file %1 is damaged: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    ProjectKind byName;
    // An extension not known as a project kind is accepted; only a known one that disagrees with
    // the "kind" in the file is refused.
    if (ProjectKindFromExtension(QFileInfo(path).suffix(), &byName) && byName != out->kind) {
        *error = QStringLiteral("The project file %1 holds a project of another kind than its name says")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Writes the fields each object type uses, so values read for other types are not saved. The JSON
// is indented.
QByteArray CReportProject::ToJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kFormatName));
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(QStringLiteral("kind"), kind == ProjectKind::Label  ? QStringLiteral("label")
                                        : kind == ProjectKind::Card ? QStringLiteral("card")
                                                                    : QStringLiteral("list"));
    if (!description.isEmpty())
        root.insert(QStringLiteral("description"), description);
    QJsonObject pg;
    pg.insert(QStringLiteral("width"), page.paperWidth);
    pg.insert(QStringLiteral("height"), page.paperHeight);
    pg.insert(QStringLiteral("landscape"), page.landscape);
    pg.insert(QStringLiteral("marginLeft"), page.marginLeft);
    pg.insert(QStringLiteral("marginTop"), page.marginTop);
    pg.insert(QStringLiteral("marginRight"), page.marginRight);
    pg.insert(QStringLiteral("marginBottom"), page.marginBottom);
    root.insert(QStringLiteral("page"), pg);
    // Indexed by the enum's integer value: the order must follow ReportObject::Type and the names
    // match those that Object accepts.
    static const char* const kObjTypes[] = {"text", "line", "rectangle", "picture", "barcode", "html"};
    QJsonArray objs;
    for (const ReportObject& o : objects) {
        QJsonObject jo;
        jo.insert(QStringLiteral("type"), QLatin1String(kObjTypes[static_cast<int>(o.type)]));
        if (!o.name.isEmpty())
            jo.insert(QStringLiteral("name"), o.name);
        jo.insert(QStringLiteral("frame"), FrameJson(o.frame));
        if (!o.condition.isEmpty())
            jo.insert(QStringLiteral("condition"), o.condition);
        switch (o.type) {
        case ReportObject::Type::Text: {
            QJsonArray paras;
            for (const Paragraph& p : o.paragraphs) {
                QJsonObject po;
                po.insert(QStringLiteral("contents"), p.contents);
                po.insert(QStringLiteral("font"), FontJson(p.font));
                if (p.align != HAlign::Left)
                    po.insert(QStringLiteral("align"), AlignName(p.align));
                // Paragraphs wrap by default when read, so only false is written.
                if (!p.wrap)
                    po.insert(QStringLiteral("wrap"), false);
                paras.append(po);
            }
            jo.insert(QStringLiteral("paragraphs"), paras);
            break;
        }
        case ReportObject::Type::Line:
        case ReportObject::Type::Rectangle: {
            QJsonObject pen;
            pen.insert(QStringLiteral("width"), o.pen.width);
            pen.insert(QStringLiteral("color"), o.pen.color.name());
            jo.insert(QStringLiteral("pen"), pen);
            if (o.type == ReportObject::Type::Rectangle) {
                jo.insert(QStringLiteral("filled"), o.filled);
                if (o.filled)
                    jo.insert(QStringLiteral("fill"), o.fillColor.name());
                if (o.cornerRadius > 0)
                    jo.insert(QStringLiteral("radius"), o.cornerRadius);
            }
            break;
        }
        case ReportObject::Type::Picture:
            jo.insert(QStringLiteral("contents"), o.contents);
            jo.insert(QStringLiteral("keepAspect"), o.keepAspect);
            break;
        case ReportObject::Type::Barcode:
            jo.insert(QStringLiteral("contents"), o.contents);
            jo.insert(QStringLiteral("symbology"), SymbologyName(o.symbology));
            jo.insert(QStringLiteral("showText"), o.showBarcodeText);
            break;
        case ReportObject::Type::Html:
            jo.insert(QStringLiteral("contents"), o.contents);
            break;
        }
        objs.append(jo);
    }
    root.insert(QStringLiteral("objects"), objs);
    if (hasContainer) {
        QJsonObject c;
        c.insert(QStringLiteral("frame"), FrameJson(container.frame));
        QJsonArray tables;
        for (const ReportTable& t : container.tables)
            tables.append(TableJson(t));
        c.insert(QStringLiteral("tables"), tables);
        root.insert(QStringLiteral("container"), c);
    }
    if (!sumVariables.isEmpty()) {
        QJsonArray sums;
        for (const SumVariable& s : sumVariables) {
            QJsonObject so;
            so.insert(QStringLiteral("name"), s.name);
            so.insert(QStringLiteral("contents"), s.contents);
            so.insert(QStringLiteral("pageSum"), s.pageSum);
            sums.append(so);
        }
        root.insert(QStringLiteral("sumVariables"), sums);
    }
    // The grid is written only for label projects, though Reader takes a "grid" from any kind.
    if (kind == ProjectKind::Label) {
        QJsonObject g;
        g.insert(QStringLiteral("labelWidth"), grid.labelWidth);
        g.insert(QStringLiteral("labelHeight"), grid.labelHeight);
        g.insert(QStringLiteral("columns"), grid.columns);
        g.insert(QStringLiteral("rows"), grid.rows);
        g.insert(QStringLiteral("horizontalGap"), grid.horizontalGap);
        g.insert(QStringLiteral("verticalGap"), grid.verticalGap);
        g.insert(QStringLiteral("left"), grid.left);
        g.insert(QStringLiteral("top"), grid.top);
        g.insert(QStringLiteral("startPosition"), grid.startPosition);
        g.insert(QStringLiteral("acrossFirst"), grid.acrossFirst);
        root.insert(QStringLiteral("grid"), g);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// A function-local static, created on first use; tests set it through SetWriteHookForTests, and
// WriteWhole calls it just before each write on whichever thread writes.
std::function<void()>& WriteHook()
{
    static std::function<void()> hook;
    return hook;
}

// Writes bytes to path whole. On the window's thread a worker writes them
// and the window turns meanwhile, its input held: the file and its folder
// are synced to the disk, which a busy disk can make last seconds.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    bool written = false;
    const auto write = [&] {
        if (WriteHook())
            WriteHook()();
        written = wholefile::Write(path, bytes, reason);
    };
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or off its main thread, there is no window to keep turning, so the
    // write runs here directly.
    if (!app || QThread::currentThread() != app->thread()) {
        write();
        return written;
    }
    // written is filled in by the lambda and read once RunHeld has returned.
    beside::RunHeld(write);
    return written;
}

} // namespace

void CReportProject::SetWriteHookForTests(std::function<void()> hook)
{
    WriteHook() = std::move(hook);
}

// Validation comes before writing, so a project that Load would refuse is never put on disk; the
// text is the same JSON that ToJson gives.
bool CReportProject::Save(const QString& path, QString* error) const
{
    const QString invalid = Validate();
    if (!invalid.isEmpty()) {
        *error = QStringLiteral("The project cannot be saved: %1").arg(invalid);
        return false;
    }
    QString reason;
    // On failure the old file stays as it was, as WriteWhole writes whole; the reason comes from
    // that write.
    if (!WriteWhole(path, ToJson(), &reason)) {
        *error = QStringLiteral("The project file %1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    error->clear();
    return true;
}

} // namespace rpt
