/*
 * Builds and shows the tree of declared names. CNamesModel puts each name under a top-level group
 * row, one per table, one for free variables and one for sum variables, with a type column beside
 * it; both cells of a name row carry the full name in NameRole. CFieldList places a filter line
 * and a tree view over the model, linked through a case-insensitive proxy that filters
 * recursively. Dragged rows become a MIME payload that NamesFromMime reads back. Fill rebuilds
 * everything from scratch and then restores the previous selection by name.
 */
#include "reports/designer/fieldlist.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace rpt {

const char* const kNamesMimeType = "application/x-marrowdale-report-names";

QStringList NamesFromMime(const QMimeData* mime)
{
    // Null data and data without the names format both give an empty list; empty lines are
    // skipped, so "a\n\nb" gives two names.
    if (!mime || !mime->hasFormat(QLatin1String(kNamesMimeType)))
        return {};
    return QString::fromUtf8(mime->data(QLatin1String(kNamesMimeType)))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CNamesModel::CNamesModel(QObject* parent) : QStandardItemModel(parent) {}

void CNamesModel::Fill(const CReportDeclarations& decl, const QStringList& sumVariables)
{
    clear();
    setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    QHash<QString, QStandardItem*> groups;
    // Finds or creates the group row for a key, so a table gets one row however many names refer
    // to it; title and tip are used only on creation. Group cells carry no NameRole and cannot be
    // dragged, so they never add a name to a drag or an activation.
    auto group = [&](const QString& key, const QString& title, const QString& tip) {
        QStandardItem*& g = groups[key];
        if (!g) {
            g = new QStandardItem(title);
            g->setEditable(false);
            g->setDragEnabled(false);
            g->setToolTip(tip);
            auto* type = new QStandardItem;
            type->setEditable(false);
            type->setDragEnabled(false);
            appendRow({g, type});
        }
        return g;
    };
    // Tables in the order they were declared; a child table says where it hangs.
    for (const DeclaredTable& t : decl.Tables()) {
        QString tip = QStringLiteral("Table %1").arg(t.id);
        // Each relation with this table as child overwrites the tip, so the last such relation
        // wins; e.g. table Items under relation OrderItems of Orders reads "Table Items, below
        // Orders through Orders.OrderItems".
        for (const DeclaredRelation& r : decl.Relations()) {
            if (r.childTable == t.id)
                tip = QStringLiteral("Table %1, below %2 through %3.%4")
                          .arg(t.id, r.parentTable, r.parentTable, r.id);
        }
        group(t.id, t.displayName.isEmpty() ? t.id : t.displayName, tip);
    }
    for (const DeclaredName& n : decl.Names()) {
        // A name whose table was not declared still gets a group here, titled with the table part;
        // names without a table part go under the empty key.
        const QString table = n.tablePart();
        QStandardItem* g = table.isEmpty()
                               ? group(QString(), QStringLiteral("Variables"), QStringLiteral("Variables"))
                               : group(table, table, QStringLiteral("Table %1").arg(table));
        // Drops the table part and the one character after it, so "Orders.Date" in table "Orders"
        // shows as "Date".
        auto* item = new QStandardItem(n.name.mid(table.isEmpty() ? 0 : table.size() + 1));
        item->setEditable(false);
        // Both cells hold the full name, so a drag or activation on either column yields it, and
        // IndexOf can find it.
        item->setData(n.name, NameRole);
        item->setToolTip(QStringLiteral("%1 (%2%3)\nSample: %4")
                             .arg(n.name, n.variable ? QStringLiteral("variable, ") : QString(),
                                  ValueTypeName(n.type()), n.sample));
        auto* type = new QStandardItem(ValueTypeName(n.type()));
        type->setEditable(false);
        type->setData(n.name, NameRole);
        g->appendRow({item, type});
    }
    // Sum variables share the "@" group and always show the type "number".
    for (const QString& s : sumVariables) {
        QStandardItem* g =
            group(QStringLiteral("@"), QStringLiteral("Sum variables"), QStringLiteral("Sum variables"));
        auto* item = new QStandardItem(s);
        item->setEditable(false);
        item->setData(s, NameRole);
        auto* type = new QStandardItem(QStringLiteral("number"));
        type->setEditable(false);
        type->setData(s, NameRole);
        g->appendRow({item, type});
    }
}

QStringList CNamesModel::mimeTypes() const
{
    return {QLatin1String(kNamesMimeType), QStringLiteral("text/plain")};
}

// Selecting a whole row gives the same name from both columns; duplicates are dropped in
// first-seen order. When only group rows are selected, null is returned and no drag begins. The
// plain-text form joins with " + ", so two names dropped into a formula read "A + B".
QMimeData* CNamesModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList names;
    for (const QModelIndex& i : indexes) {
        const QString n = data(i, NameRole).toString();
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    }
    if (names.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kNamesMimeType), names.join(QLatin1Char('\n')).toUtf8());
    mime->setText(names.join(QStringLiteral(" + ")));
    return mime;
}

QModelIndex CNamesModel::IndexOf(const QString& name) const
{
    // Searches recursively from the first top-level row and returns the first exact match in
    // column 0.
    const QModelIndexList hits = match(index(0, 0), NameRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

CFieldList::CFieldList(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(QStringLiteral("Find a field"));
    m_filter->setAccessibleName(QStringLiteral("Find a field"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);
    m_model = new CNamesModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // With recursive filtering, a group row stays visible when any of its names matches, so
    // matches keep their table heading.
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_view = new QTreeView(this);
    m_view->setModel(m_proxy);
    m_view->setAccessibleName(QStringLiteral("Declared fields and variables"));
    m_view->setDragEnabled(true);
    m_view->setDragDropMode(QAbstractItemView::DragOnly);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setUniformRowHeights(true);
    layout->addWidget(m_view, 1);
    auto* hint =
        new QLabel(QStringLiteral("Drag a field onto the page or into a table; Enter places it."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Expanding on every non-empty filter shows matches inside collapsed groups; clearing the
    // filter leaves the expansion as it is.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_proxy->setFilterFixedString(text);
        if (!text.isEmpty())
            m_view->expandAll();
    });
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // Group rows have no name, so activating one emits nothing.
        const QString name = index.data(CNamesModel::NameRole).toString();
        if (!name.isEmpty())
            emit NameActivated(name);
    });
}

void CFieldList::Fill(const CReportDeclarations& decl, const QStringList& sumVariables)
{
    // Read before the model is cleared, because clearing invalidates the view's current index.
    const QString current = CurrentName();
    m_model->Fill(decl, sumVariables);
    m_view->header()->setStretchLastSection(false);
    // Name column takes the spare width; the type column fits its text.
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The first table opens; with the few groups of label data, all do.
    for (int i = 0; i < m_proxy->rowCount() && (i == 0 || m_proxy->rowCount() <= 3); ++i)
        m_view->expand(m_proxy->index(i, 0));
    if (!current.isEmpty())
        SelectName(current);
}

QString CFieldList::CurrentName() const
{
    return m_view->currentIndex().data(CNamesModel::NameRole).toString();
}

void CFieldList::SelectName(const QString& name)
{
    const QModelIndex source = m_model->IndexOf(name);
    // A name that is no longer listed leaves the view as Fill left it.
    if (!source.isValid())
        return;
    const QModelIndex index = m_proxy->mapFromSource(source);
    m_view->scrollTo(index);
    m_view->setCurrentIndex(index);
}

} // namespace rpt
