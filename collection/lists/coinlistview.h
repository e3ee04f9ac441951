// The notes list of the "Collections" page: the notes of the folder selected
// in the collections tree, their totals, header sorting, drag of notes onto
// a collection, and the export of whole collections to a collection-format
// file or an .xlsx workbook.
#pragma once

#include "collection/lists/mdlistview.h"
#include "collection/model/collection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CCollectionItemsSet;

class CCoinListView : public CMDListView, public INoteListSource
{
    Q_OBJECT
public:
    // What the export dialog gives back.
    struct ExportChoice
    {
        QString path;
        // Collections in check-list order (sorted by label): id and label.
        QList<QPair<qint32, QString>> collections;
    };
    // Shows the export dialog; false when cancelled. Tests replace it.
    using ExportDialog = std::function<bool(ExportChoice& choice)>;
    // Asks for another table name when one exists already; false: cancel.
    using TableNameDialog = std::function<bool(QString& tableName, const QString& fileName)>;

    // The file types the export offers.
    static QString ExportFilter();

    explicit CCoinListView(QWidget* parent = nullptr);
    ~CCoinListView() override;

    // ---- list contract
    int UpdateTotals() override;
    void Export() override;
    bool TrashNodeItems(CCoinCollObject* pNode) override;
    void ClearList() override;
    QString GetCellEditText(int row, int column) override { return {}; }

    // ---- export of collections (true when every chosen collection was written)
    bool ExportCollections(const ExportChoice& choice);
    void SetExportDialog(ExportDialog dialog) { m_exportDialog = std::move(dialog); }
    void SetTableNameDialog(TableNameDialog dialog) { m_tableNameDialog = std::move(dialog); }
    // The columns an .xlsx export writes after the note's own ones.
    static QString ExcelColumnList();

    // ---- type-ahead search by catalogue number; answers the row or -1
    int FindAndSelect(const QString& text);

    // ---- CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override;

    // ---- INoteListSource (moving or copying the selected notes)
    int GetSelectedCount() const override;
    int GetNextSelectedItem(int after) const override;
    CCollectionItemsSet* GetDisplaySet() override;

    // ---- drag source
    QMimeData* CreateDragData(const QList<int>& rows) override;
    QStringList DragMimeTypes() const override;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void OnHeaderItemChanged(int logicalIndex, int oldSize, int newSize) override;

private:
    bool ExportToCollectionFile(const ExportChoice& choice);
    bool ExportToWorkbook(const ExportChoice& choice);
    // Runs a statement through a temporary query definition; reports and
    // answers false on a database error.
    bool ExecuteTemp(const QString& sql);

    ExportDialog m_exportDialog;
    TableNameDialog m_tableNameDialog;
};
