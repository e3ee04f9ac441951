/*
 * A side pane that edits the tables of the project's report container. It shows a tree of tables,
 * their header, data and footer lines, groups with their own lines, and child tables, plus a
 * stacked page of fields for the selected tree item. Each tree item stores its TableNode as a
 * string key; a new selection decodes it into m_node, and ShowNode fills the matching page. Every
 * edit copies the document's project, changes the copy, and passes it to Apply with an undo text
 * and the node to select. m_updating is held while widgets are filled, so their change signals do
 * not write back.
 */
#include "reports/designer/tableeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rpt {

namespace {

// The data role on tree items that holds the TableNode key string.
constexpr int kKeyRole = Qt::UserRole + 1;

QString SectionTitle(TableNode::Section s)
{
    // Group headers and footers use the same titles as the table's own header and footer lines.
    switch (s) {
    case TableNode::Section::Header:
    case TableNode::Section::GroupHeader:
        return QStringLiteral("Header lines");
    case TableNode::Section::Data:
        return QStringLiteral("Data lines");
    case TableNode::Section::Groups:
        return QStringLiteral("Groups");
    case TableNode::Section::GroupFooter:
    case TableNode::Section::Footer:
        return QStringLiteral("Footer lines");
    }
    return QString();
}

// The text also serves as the tooltip and the accessible name. Many of these buttons are later
// switched to show only their icon.
QToolButton* Tool(QWidget* parent, const QString& text, const QString& icon)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setIcon(QIcon::fromTheme(icon));
    b->setToolTip(text);
    b->setAccessibleName(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

QString TableNode::Key() const
{
    QStringList path;
    for (int i : table)
        path.append(QString::number(i));
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(static_cast<int>(kind))
        .arg(path.join(QLatin1Char('.')))
        .arg(static_cast<int>(section))
        .arg(group)
        .arg(line);
}

// A key without exactly five parts gives a default node. An empty path part gives an empty table
// path, and a part that is not a number reads as 0.
TableNode TableNode::FromKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('|'));
    TableNode n;
    if (parts.size() != 5)
        return n;
    n.kind = static_cast<Kind>(parts[0].toInt());
    for (const QString& i : parts[1].split(QLatin1Char('.'), Qt::SkipEmptyParts))
        n.table.append(i.toInt());
    n.section = static_cast<Section>(parts[2].toInt());
    n.group = parts[3].toInt();
    n.line = parts[4].toInt();
    return n;
}

// Answers a pointer into the given table's line lists. It answers null for a null table, for the
// Groups section, or for a group index out of range. The pointer is only good while that table
// lives.
QList<TableLine>* LinesOf(ReportTable* table, TableNode::Section section, int group)
{
    if (!table)
        return nullptr;
    switch (section) {
    case TableNode::Section::Header:
        return &table->headerLines;
    case TableNode::Section::Data:
        return &table->dataLines;
    case TableNode::Section::Footer:
        return &table->footerLines;
    case TableNode::Section::GroupHeader:
    case TableNode::Section::GroupFooter:
        if (group < 0 || group >= table->groups.size())
            return nullptr;
        return section == TableNode::Section::GroupHeader ? &table->groups[group].headerLines
                                                          : &table->groups[group].footerLines;
    case TableNode::Section::Groups:
        break;
    }
    return nullptr;
}

CTableEditor::CTableEditor(CDesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QGridLayout;
    m_addTable = Tool(this, QStringLiteral("Add Table"), QStringLiteral("insert-table"));
    m_addChild = Tool(this, QStringLiteral("Add Child Table"), QStringLiteral("insert-table"));
    m_addGroup = Tool(this, QStringLiteral("Add Group"), QStringLiteral("format-indent-more"));
    m_addLine = Tool(this, QStringLiteral("Add Line"), QStringLiteral("list-add"));
    m_remove = Tool(this, QStringLiteral("Remove"), QStringLiteral("list-remove"));
    m_up = Tool(this, QStringLiteral("Move Up"), QStringLiteral("go-up"));
    m_down = Tool(this, QStringLiteral("Move Down"), QStringLiteral("go-down"));
    const QList<QToolButton*> tools{m_addTable, m_addChild, m_addGroup, m_addLine, m_remove, m_up, m_down};
    // The seven buttons go four to a row, so i = 5 lands in row 1, column 1. The stretch on column
    // 4 keeps them packed to the left.
    for (int i = 0; i < tools.size(); ++i) {
        // Switches to icon only, overriding the text-beside-icon style that Tool sets.
        tools[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
        buttons->addWidget(tools[i], i / 4, i % 4);
    }
    buttons->setColumnStretch(4, 1);
    layout->addLayout(buttons);
    auto* split = new QSplitter(Qt::Vertical, this);
    m_tree = new QTreeWidget(split);
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(QStringLiteral("Tables and lines"));
    m_pages = new QStackedWidget(split);
    auto* hintPage = new QWidget(m_pages);
    auto* hintLayout = new QVBoxLayout(hintPage);
    m_sectionHint = new QLabel(hintPage);
    m_sectionHint->setWordWrap(true);
    hintLayout->addWidget(m_sectionHint);
    hintLayout->addStretch();
    // The page order gives index 0 the hint, 1 the table, 2 the group and 3 the line. ShowNode
    // selects pages by these numbers.
    m_pages->addWidget(hintPage);
    m_pages->addWidget(BuildTablePage());
    m_pages->addWidget(BuildGroupPage());
    m_pages->addWidget(BuildLinePage());
    // The page under the tree gets twice the tree's share of height.
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setAccessibleName(QStringLiteral("Formula fault"));
    QPalette pal = m_error->palette();
    pal.setColor(QPalette::WindowText, QColor(180, 0, 0));
    m_error->setPalette(pal);
    layout->addWidget(m_error);

    // A tree change made while filling is ignored; a change by the user also clears any earlier
    // refusal message.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_updating)
            return;
        m_node = CurrentNode();
        ShowError(QString());
        ShowNode();
    });
    connect(m_addTable, &QToolButton::clicked, this, [this] { AddTable(false); });
    connect(m_addChild, &QToolButton::clicked, this, [this] { AddTable(true); });
    connect(m_addGroup, &QToolButton::clicked, this, &CTableEditor::AddGroup);
    connect(m_addLine, &QToolButton::clicked, this, &CTableEditor::AddLine);
    connect(m_remove, &QToolButton::clicked, this, &CTableEditor::RemoveNode);
    connect(m_up, &QToolButton::clicked, this, [this] { MoveNode(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { MoveNode(1); });
    // Runs last, once every widget that ShowNode fills exists.
    Refresh();
}

// Built on each call, so it reflects the current declarations and sum settings.
FormulaContext CTableEditor::Context() const
{
    return FormulaContext{&m_doc->Declarations(), m_doc->SumsAllowed(), m_doc->SumVariableNames()};
}

QWidget* CTableEditor::BuildTablePage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_tableId = new QLineEdit(page);
    m_tableId->setAccessibleName(QStringLiteral("Table name"));
    form->addRow(QStringLiteral("&Name:"), m_tableId);
    m_source = new QComboBox(page);
    m_source->setAccessibleName(QStringLiteral("Source table"));
    form->addRow(QStringLiteral("&Source:"), m_source);
    m_sort = new QComboBox(page);
    m_sort->setAccessibleName(QStringLiteral("Sort order"));
    form->addRow(QStringLiteral("S&ort order:"), m_sort);
    m_filter = new CFormulaEdit(page);
    m_filter->SetExpect(CFormulaEdit::Expect::Condition);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("every row"));
    form->addRow(QStringLiteral("&Filter:"), m_filter);
    m_repeat = new QCheckBox(QStringLiteral("&Repeat the header lines on every page"), page);
    form->addRow(QString(), m_repeat);

    // The shared path for the table page. It does nothing while filling or when no table is
    // selected, then changes a copy of the table and applies it with the same node kept selected.
    auto editTable = [this](const QString& text, const std::function<void(ReportTable&)>& f) {
        if (m_updating || m_node.kind != TableNode::Kind::Table)
            return;
        CReportProject p = m_doc->Project();
        ReportTable* t = TableAt(&p, m_node.table);
        if (!t)
            return;
        f(*t);
        Apply(p, text, m_node);
    };
    connect(m_tableId, &QLineEdit::editingFinished, this, [this, editTable] {
        // An empty name is never stored.
        const QString id = m_tableId->text().trimmed();
        if (!id.isEmpty())
            editTable(QStringLiteral("Table Name"), [id](ReportTable& t) { t.tableId = id; });
    });
    // QComboBox::activated fires only on a choice by the user, so the refill in ShowNode does not
    // trigger it. A table name that was still empty, or still equal to the old source path,
    // follows the last '.' part of the new source, so "Orders.Items" gives "Items". The sort order
    // is cleared whenever the source changes.
    connect(m_source, &QComboBox::activated, this, [this, editTable] {
        const QString source = m_source->currentData().toString();
        editTable(QStringLiteral("Source Table"), [source](ReportTable& t) {
            if (t.tableId == t.sourceTablePath || t.tableId.isEmpty())
                t.tableId = source.section(QLatin1Char('.'), -1);
            t.sourceTablePath = source;
            t.sortOrderId.clear();
        });
    });
    connect(m_sort, &QComboBox::activated, this, [this, editTable] {
        const QString sort = m_sort->currentData().toString();
        editTable(QStringLiteral("Sort Order"), [sort](ReportTable& t) { t.sortOrderId = sort; });
    });
    connect(m_filter, &CFormulaEdit::Committed, this, [editTable](const QString& f) {
        editTable(QStringLiteral("Filter"), [f](ReportTable& t) { t.filter = f; });
    });
    connect(m_filter, &CFormulaEdit::Refused, this, &CTableEditor::ShowError);
    // toggled also fires on setChecked from ShowNode, and the m_updating check in editTable stops
    // that from writing back.
    connect(m_repeat, &QCheckBox::toggled, this, [editTable](bool on) {
        editTable(QStringLiteral("Repeat Header"), [on](ReportTable& t) { t.repeatHeader = on; });
    });
    return page;
}

QWidget* CTableEditor::BuildGroupPage()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    m_groupName = new QLineEdit(page);
    m_groupName->setAccessibleName(QStringLiteral("Group name"));
    form->addRow(QStringLiteral("&Name:"), m_groupName);
    m_groupExpr = new CFormulaEdit(page);
    m_groupExpr->setAccessibleName(QStringLiteral("Group expression"));
    form->addRow(QStringLiteral("&Group by:"), m_groupExpr);
    auto hint = new QLabel(QStringLiteral("A new group starts whenever the value changes; the rows must come "
                                          "sorted by it (choose the table's sort order)."),
                           page);
    hint->setWordWrap(true);
    form->addRow(hint);
    // Also rejects a group index outside the table's groups.
    auto editGroup = [this](const QString& text, const std::function<void(TableGroup&)>& f) {
        if (m_updating || m_node.kind != TableNode::Kind::Group)
            return;
        CReportProject p = m_doc->Project();
        ReportTable* t = TableAt(&p, m_node.table);
        if (!t || m_node.group < 0 || m_node.group >= t->groups.size())
            return;
        f(t->groups[m_node.group]);
        Apply(p, text, m_node);
    };
    connect(m_groupName, &QLineEdit::editingFinished, this, [this, editGroup] {
        const QString name = m_groupName->text();
        editGroup(QStringLiteral("Group Name"), [name](TableGroup& g) { g.name = name; });
    });
    connect(m_groupExpr, &CFormulaEdit::Committed, this, [editGroup](const QString& f) {
        editGroup(QStringLiteral("Group Expression"), [f](TableGroup& g) { g.expression = f; });
    });
    connect(m_groupExpr, &CFormulaEdit::Refused, this, &CTableEditor::ShowError);
    return page;
}

QWidget* CTableEditor::BuildLinePage()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_lineName = new QLineEdit(page);
    m_lineName->setAccessibleName(QStringLiteral("Line name"));
    form->addRow(QStringLiteral("&Name:"), m_lineName);
    m_lineCondition = new CFormulaEdit(page);
    m_lineCondition->SetExpect(CFormulaEdit::Expect::Condition);
    m_lineCondition->setAccessibleName(QStringLiteral("Line condition"));
    m_lineCondition->setPlaceholderText(QStringLiteral("always printed"));
    form->addRow(QStringLiteral("&Condition:"), m_lineCondition);
    v->addLayout(form);
    m_grid = new CCellGrid(page);
    // A provider rather than a value, so the cell editors get the context current at edit time.
    m_grid->SetContextProvider([this] { return Context(); });
    v->addWidget(m_grid, 1);
    auto* addCell = Tool(page, QStringLiteral("Add Cell"), QStringLiteral("list-add"));
    auto* addColumn = Tool(page, QStringLiteral("Add Field Column"), QStringLiteral("insert-table"));
    addColumn->setToolTip(QStringLiteral("A column for the field chosen in the field list"));
    auto* removeCell = Tool(page, QStringLiteral("Remove Cell"), QStringLiteral("list-remove"));
    auto* left = Tool(page, QStringLiteral("Move Left"), QStringLiteral("go-previous"));
    auto* right = Tool(page, QStringLiteral("Move Right"), QStringLiteral("go-next"));
    auto* formula = Tool(page, QStringLiteral("Formula..."), QStringLiteral("accessories-calculator"));
    // Two rows keep the pane narrow.
    auto* cellButtons = new QGridLayout;
    const QList<QToolButton*> tools{addCell, addColumn, formula, removeCell, left, right};
    // The six buttons go three to a row.
    for (int i = 0; i < tools.size(); ++i)
        cellButtons->addWidget(tools[i], i / 3, i % 3);
    cellButtons->setColumnStretch(3, 1);
    v->addLayout(cellButtons);

    // The shared path for the line page, checking that the line still exists in the copy before
    // changing it.
    auto editLine = [this](const QString& text, const std::function<void(TableLine&)>& f) {
        if (m_updating || m_node.kind != TableNode::Kind::Line)
            return;
        CReportProject p = m_doc->Project();
        QList<TableLine>* lines = LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group);
        if (!lines || m_node.line < 0 || m_node.line >= lines->size())
            return;
        f((*lines)[m_node.line]);
        Apply(p, text, m_node);
    };
    connect(m_lineName, &QLineEdit::editingFinished, this, [this, editLine] {
        const QString name = m_lineName->text();
        editLine(QStringLiteral("Line Name"), [name](TableLine& l) { l.name = name; });
    });
    connect(m_lineCondition, &CFormulaEdit::Committed, this, [editLine](const QString& f) {
        editLine(QStringLiteral("Line Condition"), [f](TableLine& l) { l.condition = f; });
    });
    connect(m_lineCondition, &CFormulaEdit::Refused, this, &CTableEditor::ShowError);
    connect(m_grid, &QTableWidget::itemChanged, this, &CTableEditor::CellChanged);
    connect(m_grid, &CCellGrid::NamesDropped, this, &CTableEditor::CellsDropped);
    connect(addCell, &QToolButton::clicked, this, [this] { EditCell(0, false); });
    connect(removeCell, &QToolButton::clicked, this, [this] { EditCell(0, true); });
    connect(left, &QToolButton::clicked, this, [this] { EditCell(-1, false); });
    connect(right, &QToolButton::clicked, this, [this] { EditCell(1, false); });
    connect(addColumn, &QToolButton::clicked, this, [this] {
        const QString name = m_nameProvider ? m_nameProvider() : QString();
        if (name.isEmpty()) {
            ShowError(QStringLiteral("Choose a field in the field list first"));
            return;
        }
        // The field goes after the current cell, or at the end when none is selected. Through
        // CellsDropped, on the first header or data line this adds a whole column at that
        // position.
        const int row = m_grid->currentRow();
        CellsDropped({name}, row < 0 ? m_grid->rowCount() : row + 1);
    });
    connect(formula, &QToolButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        if (row < 0)
            return;
        QTableWidgetItem* item = m_grid->item(row, CCellGrid::kContents);
        CFormulaDialog dlg(this, QStringLiteral("Cell Formula"), item ? item->text() : QString(), Context());
        // Setting the item's text fires itemChanged, so the formula passes through CellChanged's
        // check like a typed one.
        if (dlg.exec() == QDialog::Accepted && item)
            item->setText(dlg.Formula());
    });
    return page;
}

QString CTableEditor::ErrorText() const
{
    return m_error->text();
}

void CTableEditor::ShowError(const QString& text)
{
    // Empty text clears the label; any other text gets the "Not taken:" prefix.
    m_error->setText(text.isEmpty() ? QString() : QStringLiteral("Not taken: %1").arg(text));
}

void CTableEditor::Apply(const CReportProject& p, const QString& text, const TableNode& select)
{
    // m_node is set before the document changes, so a refresh that follows selects this node.
    m_node = select;
    ShowError(QString());
    m_doc->Change(p, text);
}

TableNode CTableEditor::CurrentNode() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? TableNode::FromKey(item->data(0, kKeyRole).toString()) : TableNode();
}

// A linear search by key. With no match, the current item stays as it was.
void CTableEditor::SelectNode(const TableNode& node)
{
    const QString key = node.Key();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key) {
            m_tree->setCurrentItem(*it);
            return;
        }
    }
}

// Answers the selected node's table if it still exists, otherwise the first table of the project,
// otherwise an empty path.
TablePath CTableEditor::CurrentTable() const
{
    if (!m_node.table.isEmpty() && TableAt(m_doc->Project(), m_node.table))
        return m_node.table;
    const QList<TablePath> all = AllTables(m_doc->Project());
    return all.isEmpty() ? TablePath() : all.first();
}

void CTableEditor::Refresh()
{
    // The tree is rebuilt under m_updating, so clearing and filling it does not run the selection
    // handler.
    m_updating = true;
    const FormulaContext ctx = Context();
    for (CFormulaEdit* e : {m_filter, m_groupExpr, m_lineCondition})
        e->SetContext(ctx);
    FillTree();
    m_updating = false;
    // m_updating is already false here, so a successful SelectNode runs the selection handler.
    SelectNode(m_node);
    if (!m_tree->currentItem() && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // If the old node is gone, the first top-level item is used. m_node is read back from the tree
    // so it matches what is shown, and it is a default node when the tree is empty.
    m_node = CurrentNode();
    ShowNode();
}

void CTableEditor::FillTree()
{
    m_tree->clear();
    const CReportProject& p = m_doc->Project();
    // A std::function so the lambda can call itself for child tables. Under each table the order
    // is header lines, data lines, groups, footer lines, then child tables.
    std::function<void(QTreeWidgetItem*, const TablePath&)> addTable = [&](QTreeWidgetItem* parent,
                                                                           const TablePath& path) {
        const ReportTable* t = TableAt(p, path);
        TableNode tn;
        tn.kind = TableNode::Kind::Table;
        tn.table = path;
        const QString title = QStringLiteral("Table %1 (%2)").arg(t->tableId, t->sourceTablePath);
        auto* ti = parent ? new QTreeWidgetItem(parent, {title}) : new QTreeWidgetItem(m_tree, {title});
        ti->setData(0, kKeyRole, tn.Key());
        ti->setIcon(0, QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")));
        auto addSection = [&](QTreeWidgetItem* under, TableNode::Section s, int group,
                              const QList<TableLine>& lines) {
            TableNode sn = tn;
            sn.kind = TableNode::Kind::Section;
            sn.section = s;
            sn.group = group;
            auto* si = new QTreeWidgetItem(under, {SectionTitle(s)});
            si->setData(0, kKeyRole, sn.Key());
            for (int i = 0; i < lines.size(); ++i) {
                TableNode ln = sn;
                ln.kind = TableNode::Kind::Line;
                ln.line = i;
                QString text = QStringLiteral("Line %1").arg(i + 1);
                if (!lines[i].name.isEmpty())
                    text += QStringLiteral(" \"%1\"").arg(lines[i].name);
                text += QStringLiteral(": %1 cells").arg(lines[i].cells.size());
                auto* li = new QTreeWidgetItem(si, {text});
                li->setData(0, kKeyRole, ln.Key());
            }
        };
        addSection(ti, TableNode::Section::Header, -1, t->headerLines);
        addSection(ti, TableNode::Section::Data, -1, t->dataLines);
        TableNode gs = tn;
        gs.kind = TableNode::Kind::Section;
        gs.section = TableNode::Section::Groups;
        auto* groups = new QTreeWidgetItem(ti, {SectionTitle(TableNode::Section::Groups)});
        groups->setData(0, kKeyRole, gs.Key());
        for (int g = 0; g < t->groups.size(); ++g) {
            TableNode gn = tn;
            gn.kind = TableNode::Kind::Group;
            gn.group = g;
            auto* gi = new QTreeWidgetItem(
                groups, {QStringLiteral("\"%1\" by %2").arg(t->groups[g].name, t->groups[g].expression)});
            gi->setData(0, kKeyRole, gn.Key());
            addSection(gi, TableNode::Section::GroupHeader, g, t->groups[g].headerLines);
            addSection(gi, TableNode::Section::GroupFooter, g, t->groups[g].footerLines);
        }
        addSection(ti, TableNode::Section::Footer, -1, t->footerLines);
        for (int c = 0; c < t->childTables.size(); ++c) {
            TablePath child = path;
            child.append(c);
            addTable(ti, child);
        }
    };
    // Without a container, the tree stays empty.
    if (p.hasContainer) {
        for (int i = 0; i < p.container.tables.size(); ++i)
            addTable(nullptr, TablePath{i});
    }
    m_tree->expandAll();
}

void CTableEditor::ShowNode()
{
    m_updating = true;
    const CReportProject& p = m_doc->Project();
    // The cast only serves the non-const TableAt and LinesOf; this method only reads the project.
    CReportProject& mp = const_cast<CReportProject&>(p);
    ReportTable* t = TableAt(&mp, m_node.table);
    switch (m_node.kind) {
    case TableNode::Kind::None:
        m_sectionHint->setText(p.hasContainer
                                   ? QStringLiteral("Choose a table or a line.")
                                   : QStringLiteral("The project has no report container. Insert one "
                                                    "with Insert > Report Container."));
        m_pages->setCurrentIndex(0);
        break;
    case TableNode::Kind::Section:
        m_sectionHint->setText(m_node.section == TableNode::Section::Groups
                                   ? QStringLiteral("Add Group starts a new group of this table.")
                                   : QStringLiteral("Add Line adds a line to these lines."));
        m_pages->setCurrentIndex(0);
        break;
    case TableNode::Kind::Table: {
        m_pages->setCurrentIndex(1);
        m_tableId->setText(t ? t->tableId : QString());
        m_source->clear();
        const CReportDeclarations& decl = m_doc->Declarations();
        // A top-level table chooses among the declared tables. A child table chooses among the
        // relations of its parent's declared table, stored as "parent.relation".
        if (m_node.table.size() == 1) {
            for (const DeclaredTable& d : decl.Tables())
                m_source->addItem(d.root ? d.id : QStringLiteral("%1 (not a root table)").arg(d.id), d.id);
        } else {
            TablePath parent = m_node.table;
            parent.removeLast();
            const QString parentTable = DeclaredTableOf(p, parent, decl);
            for (const DeclaredRelation& r : decl.Relations()) {
                if (r.parentTable == parentTable)
                    m_source->addItem(QStringLiteral("%1 (%2)").arg(r.childTable, r.id),
                                      parentTable + QLatin1Char('.') + r.id);
            }
        }
        // A source not in the list is still added, marked "not declared", so the current value
        // shows rather than a blank box.
        if (t && m_source->findData(t->sourceTablePath) < 0)
            m_source->addItem(QStringLiteral("%1 (not declared)").arg(t->sourceTablePath),
                              t->sourceTablePath);
        m_source->setCurrentIndex(t ? m_source->findData(t->sourceTablePath) : -1);
        m_sort->clear();
        // The empty sort id, which is the first entry, means the rows keep the order they come in.
        m_sort->addItem(QStringLiteral("(as the rows come)"), QString());
        for (const DeclaredSortOrder& s : decl.SortOrdersOf(DeclaredTableOf(p, m_node.table, decl)))
            m_sort->addItem(s.displayText.isEmpty() ? s.id : s.displayText, s.id);
        if (t && m_sort->findData(t->sortOrderId) < 0)
            m_sort->addItem(t->sortOrderId, t->sortOrderId);
        m_sort->setCurrentIndex(t ? m_sort->findData(t->sortOrderId) : 0);
        m_filter->SetFormula(t ? t->filter : QString());
        m_repeat->setChecked(t && t->repeatHeader);
        break;
    }
    case TableNode::Kind::Group: {
        m_pages->setCurrentIndex(2);
        // The group is copied; an index out of range shows an empty group.
        const TableGroup g = t && m_node.group >= 0 && m_node.group < t->groups.size()
                                 ? t->groups[m_node.group]
                                 : TableGroup();
        m_groupName->setText(g.name);
        m_groupExpr->SetFormula(g.expression);
        break;
    }
    case TableNode::Kind::Line: {
        m_pages->setCurrentIndex(3);
        QList<TableLine>* lines = LinesOf(t, m_node.section, m_node.group);
        // A line that no longer exists shows as an empty line with no cells.
        const TableLine line =
            lines && m_node.line >= 0 && m_node.line < lines->size() ? (*lines)[m_node.line] : TableLine();
        m_lineName->setText(line.name);
        m_lineCondition->SetFormula(line.condition);
        FillGrid(line);
        break;
    }
    }
    m_updating = false;
    UpdateButtons();
}

// Add Table needs only a container. Groups can be added from a table or the Groups section, and
// lines from a line section or a line. Remove, Move Up and Move Down apply to tables, groups and
// lines alike.
void CTableEditor::UpdateButtons()
{
    const bool container = m_doc->Project().hasContainer;
    m_addTable->setEnabled(container);
    m_addChild->setEnabled(m_node.kind == TableNode::Kind::Table);
    m_addGroup->setEnabled(
        m_node.kind == TableNode::Kind::Table ||
        (m_node.kind == TableNode::Kind::Section && m_node.section == TableNode::Section::Groups));
    m_addLine->setEnabled(
        (m_node.kind == TableNode::Kind::Section && m_node.section != TableNode::Section::Groups) ||
        m_node.kind == TableNode::Kind::Line);
    const bool movable = m_node.kind == TableNode::Kind::Table || m_node.kind == TableNode::Kind::Group ||
                         m_node.kind == TableNode::Kind::Line;
    m_remove->setEnabled(movable);
    m_up->setEnabled(movable);
    m_down->setEnabled(movable);
}

} // namespace rpt
