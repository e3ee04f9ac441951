// The result list of the notes Find dialog: an owner-data list over the
// record set of the search. It holds no copies of the notes; each painted
// cell positions the set on its row and reads the column's text. An empty
// result shows one row reading "No Items Found". Its context menu runs the
// browser, auction and marketplace searches on the selected rows.
#pragma once

#include "collection/lists/listmodel.h"
#include "display/auctionsearches.h"
#include "display/recordselection.h"

#include <QTableView>
#include <QTimer>
#include <memory>
#include <vector>

class CAppContext;
class CDisplayRecord;
class QMenu;

class CItemLst : public QTableView, public IListCellSource, public IRecordSelection
{
    Q_OBJECT
public:
    static constexpr const char* kNoItemsText = "No Items Found";

    explicit CItemLst(CAppContext& context, QWidget* parent = nullptr);
    ~CItemLst() override;

    CMDListModel* GetListModel() const { return m_pModel; }

    // Shows the rows of an open set (the list owns it); count rows.
    void SetResult(std::unique_ptr<CDisplayRecord> pSet, int count);
    // Adds rows at the end of the result set by their key tuples (a set
    // opened with dbKeysFromCaller), as a search finds them.
    void AppendResultKeys(const std::vector<qint64>& keys);
    // Shows the "No Items Found" row (a search found nothing).
    void SetNoResult();
    // Drops the rows and the set.
    void Clear();

    // Rows with a record (the placeholder row is not one).
    int GetResultCount() const;
    bool IsPlaceholderShown() const { return m_bPlaceholder; }
    // The set positioned on the row; null for a row without record.
    CDisplayRecord* RecordAt(int row);
    int GetFirstSelectedRow() const;

    // ---- IListCellSource
    QString GetCellText(int row, int code) override;

    // ---- IRecordSelection
    CDisplayRecord* GetSelectionRecordSet() override;
    QList<int> GetSelectedRowsInOrder() override;
    void SetSelectionRedraw(bool bRedraw) override;
    // The found notes are read beside the window from the open file.
    CCollectionFile* SelectionFile() override;

    // The context menu of the rows (the caller owns it) and its commands.
    std::unique_ptr<QMenu> CreateContextMenu();
    void RunContextCommand(int id);
    // The completed auctions that follow the current ones.
    const QTimer& GetCompletedSearchTimer() const { return m_bothSearches.GetTimer(); }
    void SetCompletedSearchDelay(int ms) { m_bothSearches.SetDelay(ms); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CMDListModel* m_pModel = nullptr;
    std::unique_ptr<CDisplayRecord> m_pSet;
    int m_nCount = 0;
    bool m_bPlaceholder = false;
    CAppContext& m_context;
    CBothAuctionSearches m_bothSearches;
};
