// CYearsListCtrl: the list that shows varieties - the varieties of one note
// type, or those a catalogue search found. The list holds no rows: its model
// knows the row count and reads each painted cell from the varieties record
// set the list owns, positioned on the row by absolute position (a keyset
// makes that cheap). It shows thumbnails of painted rows (a bounded cache
// by variety), sorts on a header click, finds a row by catalogue number,
// edits a cell in place and deletes the selected varieties.
#pragma once

#include "collection/lists/listmodel.h"
#include "display/auctionsearches.h"
#include "display/recordselection.h"
#include "platform/ui/inplaceedit.h"

#include <QCache>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <memory>

class CAppContext;
class CDisplayRecord;
class CHeaderMgr;
class CVarietiesSet;
class QMenu;

class CYearsListCtrl : public QTableView, public IListCellSource, public IRecordSelection
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 56;
    static constexpr int kThumbnailHeight = 30;
    // Thumbnails kept, by variety: enough for several screens of rows.
    static constexpr int kThumbnailCacheSize = 500;
    // The pause between the current and the completed auction searches.
    static constexpr int kCompletedSearchDelayMs = CBothAuctionSearches::kDelayMs;

    // The varieties of context's file, in its column model.
    explicit CYearsListCtrl(CAppContext& context, QWidget* parent = nullptr);
    ~CYearsListCtrl() override;

    CMDListModel* GetListModel() const { return m_pModel; }
    // Whether the list shows thumbnails (the setting when it was made): its
    // cells are then drawn by the list's own drawing.
    bool ShowsThumbnails() const { return m_bThumbnails; }
    // The header as the column model's builders fill it.
    IListHeader* GetHeader() const;

    // ---- set-up by the holder
    // (Re)creates the thumbnails: the cache is emptied.
    void CreateImageList();
    bool HasImageList() const { return m_bImageList; }
    // The columns of a list kind (picture column first with thumbnails).
    bool SetupColumns(int kind);
    // The current type's own columns (and no note columns after them).
    bool SetupTypeColumns(int ignored);
    // The type's own columns, picture column first with thumbnails; false
    // when the type's row cannot be read.
    bool BuildTypeColumns(qint32 typeId);
    // In-place editing by double click (the manager's and the note page's
    // lists); off in the search dialog's list.
    void SetEditLabels(bool bEditable) { m_bEditLabels = bEditable; }
    // The search dialog's list: single selection, sorting by kind 2.
    void SetSearchList(bool bSearch);

    // ---- loading
    // The varieties of a type (0 or -1: every variety), in the type's sort
    // order. Always 0; a failed open is reported and leaves the list empty.
    int LoadType(qint32 typeId);
    // The varieties matching a WHERE clause the program built (its '?' take
    // values, in order), in the catalogue list's sort order.
    void LoadWhere(const QString& where, const QList<QVariant>& values = {});
    qint32 GetCurrentType() const { return m_nCurrentType; }
    int GetListKind() const { return m_nListKind; }
    int GetItemCount() const;
    CDisplayRecord* GetRecordSet() const;
    // The statement the list shows (its base select and its ORDER BY).
    QString GetSQL() const;

    // ---- selection
    void SelectVariety(qint32 varietyId);
    // Select the first variety whose number equals the text (nothing
    // selected when none does); always 0.
    int FindFRNum(const QString& text, bool bFill);
    int FindKLNum(const QString& text, bool bFill);
    int FindPickNum(const QString& text, bool bFill);
    // Type-ahead by FR number: from the row after the set's position, then
    // from the top; the row found, or -1 (the set goes back where it was).
    int FindByFRNum(const QString& text, bool bFill);
    // Copies of a row's variety (null for none); the caller owns them.
    std::unique_ptr<CVarietiesSet> GetSelectedVariety();
    std::unique_ptr<CVarietiesSet> GetVarietyAt(int row);
    // The first selected row's VarietyID, -1 when none (or no set).
    int GetSelectedVarietyID(int* pVarietyId = nullptr);
    bool HasSelection() const;
    void ClearSelection();
    QList<int> GetSelectedRows() const;
    int GetFirstSelectedRow() const;
    // Selects and focuses one row (the others lose their selection).
    void SelectRow(int row);

    // Reads the rows again (after a variety was changed elsewhere), the
    // selected variety staying selected.
    void Requery();

    // ---- changes
    // Deletes the selected varieties with what hangs off them (the holder
    // asked first), then shows the list again with the row after them
    // selected. False after a reported error (nothing changed).
    bool DeleteSelectedVarieties();
    // A header click: the column becomes the sort column (or turns its
    // direction) and the list is read again in the new order, the selected
    // variety staying selected. False after a reported error.
    bool SortByColumn(int column);

    // ---- in-place editing
    // Opens the editor over a cell; null for a row or column that cannot be
    // edited (outside the list, or a column narrower than 5 pixels).
    CInPlaceEdit* EditCell(int row, int column);
    // The text the editor opens with: the variety's text of the column.
    QString GetCellEditText(int row, int column);
    // Writes an edited cell into its variety's row (found by the VarietyID
    // of that row); false when nothing was written.
    bool WriteCellText(int row, int column, const QString& text);
    int GetEditRow() const { return m_nEditRow; }
    int GetEditColumn() const { return m_nEditColumn; }
    CInPlaceEdit* GetEditor() const { return m_pEditor; }

    // The context menu: the commands that need selected rows are greyed
    // without them; each action's data is its command id.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Runs a command chosen from the context menu on the selected rows.
    void RunContextCommand(int id);
    // The completed auctions that follow the current ones.
    const QTimer& GetCompletedSearchTimer() const { return m_bothSearches.GetTimer(); }
    void SetCompletedSearchDelay(int ms) { m_bothSearches.SetDelay(ms); }

    // ---- IRecordSelection
    CDisplayRecord* GetSelectionRecordSet() override;
    // The selected varieties are read beside the window from the open file.
    CCollectionFile* SelectionFile() override;
    QList<int> GetSelectedRowsInOrder() override { return GetSelectedRows(); }
    void SetSelectionRedraw(bool bRedraw) override;

    // ---- IListCellSource
    QString GetCellText(int row, int code) override;
    QImage GetCellImage(int row) override;
    // The placeholder of a variety without a loadable picture.
    static QImage PlaceholderThumbnail();

signals:
    // A variety was chosen through a catalogue number (the note page fills
    // itself from it; fill: take its numbers too).
    void varietyChosen(bool bFill);
    // Up, Down, Page Up or Page Down moved the selection.
    void keyboardMoved();
    // The selected rows changed.
    void selectionChangedRows();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    class HeaderAdapter;

    CHeaderMgr* Columns() const;

    // Moves the set to a row; false (cursor unknown) when that fails.
    bool MoveTo(int row);
    // Opens a new set on sql (the old one goes first); the row count.
    int OpenSet(const QString& sql);
    void ReleaseSet();
    int FindNumber(const char* column, const QString& text, bool bFill);
    // The ORDER BY clause of the list's sort: the type's, or the kind's.
    QString TypeOrderBy(qint32 typeId) const;
    QString KindOrderBy(int kind) const;
    void OnEndEdit(CInPlaceEdit* pEditor, const QString& text, bool bCancelled);
    int LastReadableColumn() const;
    QImage MakeThumbnail(const QString& path) const;

    CAppContext& m_context;
    CMDListModel* m_pModel = nullptr;
    std::unique_ptr<HeaderAdapter> m_pHeader;
    std::unique_ptr<CVarietiesSet> m_pSet;
    int m_nCursor = -1;
    qint32 m_nCurrentType = 0;
    int m_nListKind = 2;
    QString m_strBaseSelect;
    // The values of the base statement's '?' (a type's id).
    QList<QVariant> m_values;
    QString m_strOrderBy;
    bool m_bThumbnails = false;
    bool m_bImageList = false;
    bool m_bEditLabels = true;
    bool m_bSearchList = false;
    QCache<qint32, QImage> m_thumbnails;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QPointer<CInPlaceEdit> m_pEditor;
    int m_nFocusRowBeforePress = -1;
    CBothAuctionSearches m_bothSearches;
};
