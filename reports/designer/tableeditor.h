// The tables of the report container: their source tables, sort orders and
// filters, their lines (header, data, group headers and footers, footers
// with sums) and the cells of each line with formula, width, alignment and
// font. Names dropped on a line's cells become new columns.
#pragma once

#include "reports/designer/designeredits.h"
#include "reports/designer/formulaedit.h"

#include <QTableWidget>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rpt {

// Which node of the tables' tree is selected.
struct TableNode
{
    enum class Kind { None, Table, Section, Group, Line };
    enum class Section { Header, Data, Groups, GroupHeader, GroupFooter, Footer };

    Kind kind = Kind::None;
    TablePath table;
    Section section = Section::Header;
    int group = -1;
    int line = -1;

    QString Key() const;
    static TableNode FromKey(const QString& key);
};

// The lines of a section of a table (null for Groups or a bad group).
QList<TableLine>* LinesOf(ReportTable* table, TableNode::Section section, int group);

// The cells of one line, taking declared names by drag and drop.
class CCellGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum Column { kContents, kWidth, kType, kAlign, kSize, kBold, kWrap, kHeight, kFill, kColumns };
    explicit CCellGrid(QWidget* parent = nullptr);
    // The formula editor of the Formula column checks against this context.
    void SetContextProvider(std::function<FormulaContext()> context);

signals:
    void NamesDropped(const QStringList& names, int row);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QStringList mimeTypes() const override;
};

class CTableEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CTableEditor(CDesignerDocument* doc, QWidget* parent = nullptr);

    // The declared name chosen in the field list, for "Add Column".
    void SetNameProvider(std::function<QString()> provider) { m_nameProvider = std::move(provider); }
    // Shows the project's tables again, keeping the selected node.
    void Refresh();
    TableNode CurrentNode() const;
    void SelectNode(const TableNode& node);
    // The table new columns go into: the selected one, else the first.
    TablePath CurrentTable() const;

    QTreeWidget* Tree() const { return m_tree; }
    CCellGrid* Grid() const { return m_grid; }
    QString ErrorText() const;

    // Adds columns for declared names to a table at a column (-1: the end).
    void AddColumns(const QStringList& names, const TablePath& table, int column);

private:
    QWidget* BuildTablePage();
    QWidget* BuildGroupPage();
    QWidget* BuildLinePage();
    void FillTree();
    void ShowNode();
    void FillGrid(const TableLine& line);
    void CellChanged(QTableWidgetItem* item);
    void CellsDropped(const QStringList& names, int row);
    void Apply(const CReportProject& p, const QString& text, const TableNode& select);
    void ShowError(const QString& text);
    FormulaContext Context() const;
    void AddTable(bool child);
    void AddGroup();
    void AddLine();
    void RemoveNode();
    void MoveNode(int delta);
    void EditCell(int delta, bool remove);
    void UpdateButtons();

    CDesignerDocument* m_doc;
    std::function<QString()> m_nameProvider;
    bool m_updating = false;
    TableNode m_node;

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_addTable = nullptr;
    QToolButton* m_addChild = nullptr;
    QToolButton* m_addGroup = nullptr;
    QToolButton* m_addLine = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    // Table page
    QLineEdit* m_tableId = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_sort = nullptr;
    CFormulaEdit* m_filter = nullptr;
    QCheckBox* m_repeat = nullptr;
    // Group page
    QLineEdit* m_groupName = nullptr;
    CFormulaEdit* m_groupExpr = nullptr;
    // Line page
    QLineEdit* m_lineName = nullptr;
    CFormulaEdit* m_lineCondition = nullptr;
    CCellGrid* m_grid = nullptr;
    QLabel* m_sectionHint = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace rpt
