// The table model behind an owner-data list: it holds no rows, only a row
// count and the header's columns, and asks its source for each cell it is
// asked to show. A small cache keeps the texts of recently painted rows so
// repainting a row does not move the record set again.
#pragma once

#include "collection/lists/listheader.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>

class QHeaderView;
class QMimeData;

// Where the model's cell texts come from (the list view reading its set).
class IListCellSource
{
public:
    virtual ~IListCellSource() = default;
    // The text of a cell by row and column code.
    virtual QString GetCellText(int row, int code) = 0;
    // The row's thumbnail for the picture column; a null image for none.
    virtual QImage GetCellImage(int row) { return {}; }
    // The model forgot what it read of its rows (new count, edited rows):
    // what the source keeps per row goes too.
    virtual void OnRowsForgotten() {}
    // Drag data for the given rows; null: no drag.
    virtual QMimeData* CreateDragData(const QList<int>& rows) { return nullptr; }
    virtual QStringList DragMimeTypes() const { return {}; }
};

class CMDListModel : public QAbstractTableModel, public IListHeader
{
    Q_OBJECT
public:
    struct Column
    {
        QString title;
        int width = 0;
        int code = 0;
        Qt::Alignment align = Qt::AlignLeft;
        int format = hdf::kString;
    };

    static constexpr int kCodeRole = Qt::UserRole + 1;
    static constexpr int kFormatRole = Qt::UserRole + 2;
    // Rows whose texts are kept.
    static constexpr int kRowCacheSize = 256;

    explicit CMDListModel(QObject* parent = nullptr);
    ~CMDListModel() override;

    void SetSource(IListCellSource* pSource) { m_pSource = pSource; }
    // The view's header, which holds the widths and shows the sort arrow.
    void SetHeaderView(QHeaderView* pHeader);

    // ---- rows
    int GetItemCount() const { return m_nItemCount; }
    // Sets the row count; the rows' texts are read again when painted.
    void SetItemCount(int count);
    // More rows after the last (keys that came later): the rows there keep
    // their texts, the selection and the scroll position stay.
    void AppendRows(int count);
    // Forgets the cached texts and repaints the rows in view.
    void InvalidateRows();
    // Texts read from the source since the last reset (row reads, not cache hits).
    int GetSourceReads() const { return m_nSourceReads; }

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // ---- IListHeader
    void SetRedraw(bool on) override;
    int GetColumnCount() const override { return int(m_columns.size()); }
    bool DeleteColumn(int index) override;
    bool InsertColumn(int position, const QString& title, int width, int code, Qt::Alignment align) override;
    int GetColumnWidth(int index) const override;
    int GetColumnCode(int index) const override;
    QString GetColumnTitle(int index) const override;
    void SetColumnTitle(int index, const QString& title) override;
    int GetHeaderItemFormat(int index) const override;
    void SetHeaderItemFormatBits(int index, int format) override;
    int OrderToIndex(int order) const override;
    void SetSelectedColumn(int index) override { m_nSelectedColumn = index; }
    int GetSelectedColumn() const { return m_nSelectedColumn; }
    void RedrawItems() override { InvalidateRows(); }

    const QList<Column>& GetColumns() const { return m_columns; }

private:
    QStringList* RowTexts(int row) const;
    // The width a column is shown with (its own, or more for an id column).
    int ShownWidth(const Column& column) const;
    void ApplyWidths();
    void ApplySortIndicator();

    IListCellSource* m_pSource = nullptr;
    QPointer<QHeaderView> m_pHeader;
    QList<Column> m_columns;
    int m_nItemCount = 0;
    int m_nSelectedColumn = -1;
    bool m_bRedraw = true;
    bool m_bResetPending = false;
    mutable QCache<int, QStringList> m_rowCache;
    mutable int m_nSourceReads = 0;
};
