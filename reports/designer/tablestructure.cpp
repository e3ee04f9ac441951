// The structure of the container's tables in the table pane: tables,
// child tables, groups and lines added, removed and moved.
#include "reports/designer/tableeditor.h"

namespace rpt {

// Builds the new table in a copy of the project and hands it to Apply with its undo text and the
// node to select, so an early return leaves the document as it was. A child table comes from the
// first declared relation whose parent is the declared table behind the selected node; a top-level
// table is the first table of a fresh container.
void CTableEditor::AddTable(bool child)
{
    CReportProject p = m_doc->Project();
    // Without a container there is no list of top-level tables to add to.
    if (!p.hasContainer)
        return;
    const CReportDeclarations& decl = m_doc->Declarations();
    TableNode select;
    select.kind = TableNode::Kind::Table;
    if (child) {
        ReportTable* parent = TableAt(&p, m_node.table);
        const QString parentTable = DeclaredTableOf(p, m_node.table, decl);
        const DeclaredRelation* relation = nullptr;
        // Only the first relation with a matching parent is taken; a parent with several relations
        // always gets the first one.
        for (const DeclaredRelation& r : decl.Relations()) {
            if (r.parentTable == parentTable) {
                relation = &r;
                break;
            }
        }
        // A missing parent table and a table with no relation below it give the same message.
        if (!parent || !relation) {
            ShowError(QStringLiteral("No table of the program hangs below this table"));
            return;
        }
        ReportTable t;
        // The source path is the parent's declared table, a dot and the relation's id, e.g.
        // "Notes" and "R1" give "Notes.R1".
        t.sourceTablePath = parentTable + QLatin1Char('.') + relation->id;
        t.tableId = relation->childTable;
        t.dataLines.append(TableLine{QStringLiteral("Data"), QString(), {}});
        parent->childTables.append(t);
        select.table = m_node.table;
        // The new child is the parent's last child, so its path is the parent's path plus that
        // index: a parent at {1} that now has three children gives {1,2}.
        select.table.append(static_cast<int>(parent->childTables.size()) - 1);
    } else {
        // value(0) yields a default-built table when the fresh container holds none.
        ReportTable t = NewContainer(p, decl).tables.value(0);
        p.container.tables.append(t);
        // A top-level table's path is its single index at the end of the container's list.
        select.table = TablePath{static_cast<int>(p.container.tables.size()) - 1};
    }
    Apply(p, child ? QStringLiteral("Add Child Table") : QStringLiteral("Add Table"), select);
}

void CTableEditor::AddGroup()
{
    CReportProject p = m_doc->Project();
    ReportTable* t = TableAt(&p, m_node.table);
    if (!t)
        return;
    TableGroup g;
    // Grouped by the sort order when it names one field, else by the first column.
    const QString sort = t->sortOrderId;
    // A sort order containing '>' is taken as more than one field, and a single name must also be
    // declared; otherwise the formula of the first data line's first cell is used, and with
    // neither the expression stays empty.
    if (!sort.isEmpty() && !sort.contains(QLatin1Char('>')) && m_doc->Declarations().FindName(sort))
        g.expression = sort;
    else if (!t->dataLines.isEmpty() && !t->dataLines.first().cells.isEmpty())
        g.expression = t->dataLines.first().cells.first().contents;
    // An unnamed group is numbered by its place after it is appended: a table with two groups gets
    // "Group 3".
    g.name = g.expression.isEmpty() ? QStringLiteral("Group %1").arg(t->groups.size() + 1)
                                    : HeadingOf(g.expression);
    TableLine header;
    header.name = QStringLiteral("Group header");
    TableCell cell;
    // With no expression the header cell gets the formula '' rather than nothing.
    cell.contents = g.expression.isEmpty() ? QStringLiteral("''") : g.expression;
    cell.width = 80000;
    cell.font.bold = true;
    header.cells.append(cell);
    g.headerLines.append(header);
    t->groups.append(g);
    TableNode select;
    select.kind = TableNode::Kind::Group;
    select.table = m_node.table;
    select.group = static_cast<int>(t->groups.size()) - 1;
    Apply(p, QStringLiteral("Add Group"), select);
}

void CTableEditor::AddLine()
{
    // Lines go only into a section, or beside a selected line; in that case the new line is
    // appended at the end of that line's section, not after it.
    if (m_node.kind != TableNode::Kind::Section && m_node.kind != TableNode::Kind::Line)
        return;
    CReportProject p = m_doc->Project();
    QList<TableLine>* lines = LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group);
    // LinesOf gives null for the Groups section or a bad group, and nothing is added.
    if (!lines)
        return;
    TableLine line;
    // Only footer lines are named, numbered after appending, e.g. "Footer 2" in a footer that held
    // one line; other lines stay unnamed.
    line.name = m_node.section == TableNode::Section::Footer
                    ? QStringLiteral("Footer %1").arg(lines->size() + 1)
                    : QString();
    lines->append(line);
    TableNode select = m_node;
    select.kind = TableNode::Kind::Line;
    select.line = static_cast<int>(lines->size()) - 1;
    Apply(p, QStringLiteral("Add Line"), select);
}

void CTableEditor::RemoveNode()
{
    CReportProject p = m_doc->Project();
    TableNode select = m_node;
    switch (m_node.kind) {
    case TableNode::Kind::Table: {
        TablePath parent = m_node.table;
        // The last index is the table's place in its parent's list; what remains names the parent,
        // empty for a top-level table.
        const int index = parent.takeLast();
        QList<ReportTable>* list = parent.isEmpty() ? &p.container.tables : &TableAt(&p, parent)->childTables;
        if (index < 0 || index >= list->size())
            return;
        list->removeAt(index);
        // Removing a top-level table leaves nothing selected; removing a child table selects its
        // parent.
        select = TableNode();
        if (!parent.isEmpty()) {
            select.kind = TableNode::Kind::Table;
            select.table = parent;
        }
        break;
    }
    case TableNode::Kind::Group: {
        ReportTable* t = TableAt(&p, m_node.table);
        if (!t || m_node.group >= t->groups.size())
            return;
        t->groups.removeAt(m_node.group);
        // The table the group belonged to becomes the selection.
        select.kind = TableNode::Kind::Table;
        break;
    }
    case TableNode::Kind::Line: {
        QList<TableLine>* lines = LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group);
        if (!lines || m_node.line >= lines->size())
            return;
        lines->removeAt(m_node.line);
        // The line's section stays selected, with table, section and group kept.
        select.kind = TableNode::Kind::Section;
        select.line = -1;
        break;
    }
    // A section or an empty selection is not removed.
    default:
        return;
    }
    Apply(p, QStringLiteral("Remove"), select);
}

void CTableEditor::MoveNode(int delta)
{
    CReportProject p = m_doc->Project();
    TableNode select = m_node;
    // Moves an entry of any of the three lists by delta and returns its new index, or -1 when the
    // list is null or either index lies outside it, e.g. index 0 with delta -1 fails.
    auto move = [delta](auto* list, int index) {
        const int to = index + delta;
        if (!list || index < 0 || index >= list->size() || to < 0 || to >= list->size())
            return -1;
        list->move(index, to);
        return to;
    };
    int to = -1;
    switch (m_node.kind) {
    case TableNode::Kind::Table: {
        TablePath parent = m_node.table;
        const int index = parent.takeLast();
        to = move(parent.isEmpty() ? &p.container.tables : &TableAt(&p, parent)->childTables, index);
        // Only the last part of the path changes; the table keeps its parent.
        if (to >= 0)
            select.table.last() = to;
        break;
    }
    case TableNode::Kind::Group: {
        ReportTable* t = TableAt(&p, m_node.table);
        to = move(t ? &t->groups : nullptr, m_node.group);
        select.group = to;
        break;
    }
    case TableNode::Kind::Line:
        to = move(LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group), m_node.line);
        select.line = to;
        break;
    default:
        break;
    }
    // A failed move applies nothing.
    if (to >= 0)
        Apply(p, QStringLiteral("Move"), select);
}

} // namespace rpt
