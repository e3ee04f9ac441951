// The cells of a table line in the table pane: the grid with its editors,
// and the edits of cells and columns.
#include "platform/ui/listtab.h"
#include "reports/designer/fieldlist.h"
#include "reports/designer/propertypanel.h"
#include "reports/designer/tableeditor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTimer>

namespace rpt {

namespace {

// The position of each text is the value of TableCell::Type that it stands for. FillGrid casts the
// enum to an index into this array, and CellChanged casts the matched index back, so the order and
// the count of four must stay in step with the enum.
const char* const kCellTypes[] = {"Text", "Picture", "Barcode", "HTML"};
// The same index rule applies to HAlign. Three entries are read by FillGrid and matched by
// CellChanged.
const char* const kAligns[] = {"Left", "Centre", "Right"};

// Chooses the editor by column. Contents get a formula edit, type and alignment get a combo box,
// and width, height and size get a spin box. Bold, Wrap, Fill and any other column fall back to
// the default editor. Both directions read and write Qt::EditRole.
class CCellDelegate : public QStyledItemDelegate
{
public:
    // The context is kept as a provider rather than a value, so each editor gets the declarations
    // as they stand when editing starts.
    CCellDelegate(std::function<FormulaContext()> context, QObject* parent)
        : QStyledItemDelegate(parent), m_context(std::move(context))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        switch (index.column()) {
        case CCellGrid::kContents: {
            auto* e = new CFormulaEdit(parent);
            // Calling the provider here lets a formula edit opened later see declarations that
            // changed after the grid was built.
            e->SetContext(m_context());
            e->setAccessibleName(QStringLiteral("Cell formula"));
            return e;
        }
        case CCellGrid::kType:
        case CCellGrid::kAlign: {
            auto* c = new QComboBox(parent);
            // These texts are exactly what CellChanged compares against, so a combo choice always
            // matches one entry.
            if (index.column() == CCellGrid::kType)
                for (const char* t : kCellTypes)
                    c->addItem(QLatin1String(t));
            else
                for (const char* a : kAligns)
                    c->addItem(QLatin1String(a));
            return c;
        }
        case CCellGrid::kWidth:
        case CCellGrid::kHeight:
        case CCellGrid::kSize: {
            // Width and height are shown in millimetres, because FillGrid divides the stored units
            // by 1000. Size is shown in points.
            auto* s = new QDoubleSpinBox(parent);
            s->setDecimals(1);
            // The limits match the qBound calls in CellChanged. Size runs from 4 to 144 points.
            // Width and height run from 0 to 2000 mm, which is 2000000 units.
            s->setRange(index.column() == CCellGrid::kSize ? 4 : 0,
                        index.column() == CCellGrid::kSize ? 144 : 2000);
            return s;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    // Dispatches on the editor's class rather than its column, so it stays correct for whatever
    // createEditor built.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* e = qobject_cast<CFormulaEdit*>(editor))
            e->SetFormula(index.data(Qt::EditRole).toString());
        else if (auto* c = qobject_cast<QComboBox*>(editor))
            c->setCurrentText(index.data(Qt::EditRole).toString());
        else if (auto* s = qobject_cast<QDoubleSpinBox*>(editor))
            s->setValue(index.data(Qt::EditRole).toDouble());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The formula text is written back unchecked; CellChanged runs the check and can refuse
        // it.
        if (auto* e = qobject_cast<CFormulaEdit*>(editor))
            model->setData(index, e->text());
        else if (auto* c = qobject_cast<QComboBox*>(editor))
            model->setData(index, c->currentText());
        else if (auto* s = qobject_cast<QDoubleSpinBox*>(editor))
            model->setData(index, s->value());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<FormulaContext()> m_context;
};

} // namespace

CCellGrid::CCellGrid(QWidget* parent) : QTableWidget(parent)
{
    // Header labels are placed by position, so their order has to follow the column constants used
    // by the delegate and the table editor.
    setColumnCount(kColumns);
    setHorizontalHeaderLabels({QStringLiteral("Formula"), QStringLiteral("Width (mm)"),
                               QStringLiteral("Type"), QStringLiteral("Alignment"),
                               QStringLiteral("Size (pt)"), QStringLiteral("Bold"), QStringLiteral("Wrap"),
                               QStringLiteral("Height (mm)"), QStringLiteral("Filling")});
    // The formula column takes the width left over by the others.
    horizontalHeader()->setSectionResizeMode(kContents, QHeaderView::Stretch);
    setAccessibleName(QStringLiteral("Cells of the line"));
    TabLeavesList(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    // Drag events arrive at the viewport of a scroll area, so the viewport must accept drops as
    // well as the view.
    viewport()->setAcceptDrops(true);
    // The grid only takes drops; it never drags its own rows.
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

// Only the field list's name format is offered, so other drags are not taken as candidates.
QStringList CCellGrid::mimeTypes() const
{
    return {QLatin1String(kNamesMimeType)};
}

void CCellGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // Both enter and move have to accept, or the drop never reaches dropEvent.
    if (event->mimeData()->hasFormat(QLatin1String(kNamesMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CCellGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kNamesMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The grid itself never changes. It only reports the names and a row, and the table editor turns
// them into cells or columns through NamesDropped.
void CCellGrid::dropEvent(QDropEvent* event)
{
    const QStringList names = NamesFromMime(event->mimeData());
    if (names.isEmpty()) {
        event->ignore();
        return;
    }
    // rowAt answers -1 below the last row or on an empty grid, and then the names go to the end.
    // With 3 rows, a drop under them reports row 3.
    const int row = rowAt(event->position().toPoint().y());
    event->acceptProposedAction();
    emit NamesDropped(names, row < 0 ? rowCount() : row);
}

void CCellGrid::SetContextProvider(std::function<FormulaContext()> context)
{
    // The delegate is parented to the grid, which owns it.
    setItemDelegate(new CCellDelegate(std::move(context), this));
}

// Rebuilds every item from the line. Width and height are stored in 1/1000 mm, so 25000 shows as
// 25.0. ShowNode calls this with m_updating set, so the itemChanged signals fired by setItem are
// ignored by CellChanged.
void CTableEditor::FillGrid(const TableLine& line)
{
    const int current = m_grid->currentRow();
    m_grid->setRowCount(static_cast<int>(line.cells.size()));
    for (int r = 0; r < line.cells.size(); ++r) {
        const TableCell& c = line.cells[r];
        auto set = [this, r](int col, const QVariant& v) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::EditRole, v);
            m_grid->setItem(r, col, item);
            return item;
        };
        set(CCellGrid::kContents, c.contents);
        set(CCellGrid::kWidth, c.width / 1000.0);
        set(CCellGrid::kType, QLatin1String(kCellTypes[static_cast<int>(c.type)]));
        set(CCellGrid::kAlign, QLatin1String(kAligns[static_cast<int>(c.align)]));
        set(CCellGrid::kSize, c.font.pointSize);
        // Bold and Wrap are check boxes without ItemIsEditable. They change through their check
        // state, and no editor opens.
        for (int col : {int(CCellGrid::kBold), int(CCellGrid::kWrap)}) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState((col == CCellGrid::kBold ? c.font.bold : c.wrap) ? Qt::Checked
                                                                                 : Qt::Unchecked);
            m_grid->setItem(r, col, item);
        }
        set(CCellGrid::kHeight, c.height / 1000.0);
        set(CCellGrid::kFill, c.fillColor.isValid() ? c.fillColor.name() : QString());
    }
    // Keeps the previously selected row when it still exists after the refill.
    if (current >= 0 && current < m_grid->rowCount())
        m_grid->setCurrentCell(current, 0);
}

// Runs on itemChanged. It edits one field of a copy of the project, then hands the copy on later
// through a timer, so nothing changes in the document until Apply runs.
void CTableEditor::CellChanged(QTableWidgetItem* item)
{
    // Skips the signals raised while the grid is being filled, and edits made while no line is
    // shown.
    if (m_updating || m_node.kind != TableNode::Kind::Line)
        return;
    const int row = item->row();
    const int col = item->column();
    // Check-box items hold no EditRole value, so their check state is read instead.
    const QVariant value = col == CCellGrid::kBold || col == CCellGrid::kWrap
                               ? QVariant(item->checkState() == Qt::Checked)
                               : item->data(Qt::EditRole);
    CReportProject p = m_doc->Project();
    ReportTable* table = TableAt(&p, m_node.table);
    QList<TableLine>* lines = LinesOf(table, m_node.section, m_node.group);
    if (!lines || m_node.line < 0 || m_node.line >= lines->size() ||
        row >= (*lines)[m_node.line].cells.size())
        return;
    // This reference points into the local copy p, not into the document.
    TableCell& cell = (*lines)[m_node.line].cells[row];
    QString refused;
    switch (col) {
    case CCellGrid::kContents: {
        int pos = -1;
        const QString error =
            CFormulaEdit::Check(value.toString(), Context(), CFormulaEdit::Expect::Any, &pos);
        // A formula that does not compile is refused, and the cell keeps its old contents.
        if (!error.isEmpty())
            refused = error;
        else
            cell.contents = value.toString();
        break;
    }
    case CCellGrid::kWidth: {
        const qint32 before = cell.width;
        cell.width = qBound(0, MmToUnits(value.toDouble()), 2000000);
        // The first header and data lines keep their columns together.
        const bool firstHeader = m_node.section == TableNode::Section::Header && m_node.line == 0;
        const bool firstData = m_node.section == TableNode::Section::Data && m_node.line == 0;
        // The first header line and the first data line mirror each other. The twin cell follows
        // only if it had the same width as this cell before the edit. For example, if both are
        // 30000 and the header is set to 40 mm, the data cell becomes 40000 too. A data cell that
        // was 25000 keeps its width.
        QList<TableLine>* other = firstHeader ? &table->dataLines : firstData ? &table->headerLines : nullptr;
        if (other && !other->isEmpty() && row < other->first().cells.size() &&
            (*other)[0].cells[row].width == before)
            (*other)[0].cells[row].width = cell.width;
        break;
    }
    case CCellGrid::kType:
        // A text that matches no entry leaves the type unchanged. Switching to Picture, Barcode or
        // HTML with no height set gives the cell 15000 units (15 mm).
        for (int i = 0; i < 4; ++i) {
            if (value.toString() == QLatin1String(kCellTypes[i])) {
                cell.type = static_cast<TableCell::Type>(i);
                if (cell.type != TableCell::Type::Text && cell.height == 0)
                    cell.height = 15000;
            }
        }
        break;
    case CCellGrid::kAlign:
        for (int i = 0; i < 3; ++i) {
            if (value.toString() == QLatin1String(kAligns[i]))
                cell.align = static_cast<HAlign>(i);
        }
        break;
    case CCellGrid::kSize:
        cell.font.pointSize = qBound(4.0, value.toDouble(), 144.0);
        break;
    case CCellGrid::kBold:
        cell.font.bold = value.toBool();
        break;
    case CCellGrid::kWrap:
        cell.wrap = value.toBool();
        break;
    case CCellGrid::kHeight:
        cell.height = qBound(0, MmToUnits(value.toDouble()), 2000000);
        break;
    case CCellGrid::kFill: {
        const QString text = value.toString().trimmed();
        // Empty text clears the fill to an invalid QColor. Text that is no colour name is refused,
        // and the old fill stays.
        if (text.isEmpty())
            cell.fillColor = QColor();
        else if (QColor::isValidColorName(text))
            cell.fillColor = QColor(text);
        else
            refused = QStringLiteral("\"%1\" is no colour (write #rrggbb)").arg(text);
        break;
    }
    default:
        // Any other column changes nothing and schedules nothing.
        return;
    }
    // The grid is filled again once the change is in: not while it reports it.
    const TableNode node = m_node;
    QTimer::singleShot(0, this, [this, p, refused, node] {
        // ShowNode refills the grid from the unchanged project, which wipes the refused value. The
        // message is set again after ShowNode so that it stands once the page is rebuilt.
        if (!refused.isEmpty()) {
            ShowError(refused);
            m_node = node;
            ShowNode();
            ShowError(refused);
            return;
        }
        // The edited copy p was captured by value, so it outlives this call.
        Apply(p, QStringLiteral("Cell"), node);
    });
}

// On the first header or data line, the names become whole columns through AddColumns. On any
// other line, they become cells of that line only.
void CTableEditor::CellsDropped(const QStringList& names, int row)
{
    if (m_node.kind != TableNode::Kind::Line)
        return;
    const bool column = m_node.line == 0 && (m_node.section == TableNode::Section::Header ||
                                             m_node.section == TableNode::Section::Data);
    if (column) {
        AddColumns(names, m_node.table, row);
        return;
    }
    CReportProject p = m_doc->Project();
    QList<TableLine>* lines = LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group);
    if (!lines || m_node.line >= lines->size())
        return;
    QList<TableCell>& cells = (*lines)[m_node.line].cells;
    // The position advances after each insert, so the names keep their order. Dropping "a" and "b"
    // at row 1 puts "a" at 1 and "b" at 2.
    int at = qBound(0, row, static_cast<int>(cells.size()));
    for (const QString& n : names) {
        const DeclaredName* d = m_doc->Declarations().FindName(n);
        // A name missing from the declarations is taken as a DeclaredName of kTypeNumber under the
        // same name.
        DeclaredName sum{n, kTypeNumber, QString(), true};
        cells.insert(at++, CellForName(d ? *d : sum));
    }
    Apply(p, QStringLiteral("Add Cell"), m_node);
}

void CTableEditor::AddColumns(const QStringList& names, const TablePath& table, int column)
{
    CReportProject p = m_doc->Project();
    // A negative column becomes 1 << 20, which is past any real column count.
    int at = column < 0 ? 1 << 20 : column;
    for (const QString& n : names) {
        const DeclaredName* d = m_doc->Declarations().FindName(n);
        DeclaredName sum{n, kTypeNumber, QString(), true};
        // Each column goes right after the one InsertColumn placed before it, so several names
        // stay in order.
        at = InsertColumn(&p, table, at, d ? *d : sum) + 1;
    }
    // After the insert, the first data line is selected, where the new cells can be seen.
    TableNode node;
    node.kind = TableNode::Kind::Line;
    node.table = table;
    node.section = TableNode::Section::Data;
    node.line = 0;
    Apply(p, names.size() == 1 ? QStringLiteral("Add Column") : QStringLiteral("Add Columns"), node);
}

// With remove set, the current cell is removed. A delta of 0 adds a cell after the current one,
// and any other delta moves the current cell by that many places.
void CTableEditor::EditCell(int delta, bool remove)
{
    if (m_node.kind != TableNode::Kind::Line)
        return;
    CReportProject p = m_doc->Project();
    QList<TableLine>* lines = LinesOf(TableAt(&p, m_node.table), m_node.section, m_node.group);
    if (!lines || m_node.line >= lines->size())
        return;
    QList<TableCell>& cells = (*lines)[m_node.line].cells;
    const int row = m_grid->currentRow();
    QString text;
    int select = row;
    if (remove) {
        if (row < 0 || row >= cells.size())
            return;
        cells.removeAt(row);
        text = QStringLiteral("Remove Cell");
        // The selection stays on the same row, or on the new last one. An emptied line gives -1,
        // which selects nothing.
        select = qMin(row, static_cast<int>(cells.size()) - 1);
    } else if (delta == 0) {
        TableCell cell;
        cell.contents = QStringLiteral("''");
        // With no current row, the new cell goes at the end.
        const int at = row < 0 ? static_cast<int>(cells.size()) : row + 1;
        cells.insert(at, cell);
        text = QStringLiteral("Add Cell");
        select = at;
    } else {
        const int to = row + delta;
        // Moving past either end does nothing. For example, row 0 with delta -1 gives -1 and
        // returns.
        if (row < 0 || to < 0 || to >= cells.size())
            return;
        cells.move(row, to);
        text = QStringLiteral("Move Cell");
        select = to;
    }
    Apply(p, text, m_node);
    // The chosen row is checked against the grid's row count before it is selected.
    if (select >= 0 && select < m_grid->rowCount())
        m_grid->setCurrentCell(select, 0);
}

} // namespace rpt
