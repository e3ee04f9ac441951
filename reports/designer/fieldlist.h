// The declared tables, fields and variables, by table and with their types,
// for dragging onto the page, into a table or into a formula.
#pragma once

#include "reports/engine/declarations.h"

#include <QStandardItemModel>
#include <QWidget>

class QLineEdit;
class QSortFilterProxyModel;
class QTreeView;

namespace rpt {

// The drag data of declared names: the names, one per line, in this type
// and as plain text (so that a formula edit takes them as well).
extern const char* const kNamesMimeType;
QStringList NamesFromMime(const class QMimeData* mime);

class CNamesModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum { NameRole = Qt::UserRole + 1 };

    explicit CNamesModel(QObject* parent = nullptr);
    void Fill(const CReportDeclarations& decl, const QStringList& sumVariables);

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    // The index of a name (column 0), invalid when not listed.
    QModelIndex IndexOf(const QString& name) const;
};

class CFieldList : public QWidget
{
    Q_OBJECT
public:
    explicit CFieldList(QWidget* parent = nullptr);
    void Fill(const CReportDeclarations& decl, const QStringList& sumVariables);

    CNamesModel* Model() const { return m_model; }
    QTreeView* View() const { return m_view; }
    // The selected name; empty when a table or nothing is selected.
    QString CurrentName() const;
    void SelectName(const QString& name);

signals:
    // Enter or a double click on a name.
    void NameActivated(const QString& name);

private:
    CNamesModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTreeView* m_view = nullptr;
    QLineEdit* m_filter = nullptr;
};

} // namespace rpt
