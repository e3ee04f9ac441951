// A report-style list whose rows are records it owns: detached copies, one
// per row, as the attachment and notebook lists of the editing sheets hold
// them. The columns come from the column model for the list's kind (or the
// list's own defaults without one); a header click sorts the rows in memory,
// keeping the order of equal rows.
#pragma once

#include "collection/lists/listmodel.h"

#include <QList>
#include <QString>
#include <QTableView>
#include <memory>
#include <vector>

class CAppContext;
class CDisplayRecord;

class CRecordList : public QTableView, public IListCellSource
{
    Q_OBJECT
public:
    // What a row without a record reads.
    static constexpr const char* kNoItems = "No Items Found";

    CRecordList(CAppContext& context, qint32 listKind, QWidget* parent);
    ~CRecordList() override;

    qint32 GetListKind() const { return m_nListKind; }
    CMDListModel* GetListModel() const { return m_pModel; }
    // The run the list's records are read from and written to.
    CAppContext& Context() const { return m_context; }

    // The header of the list's kind.
    void BuildColumns();

    int GetItemCount() const { return int(m_records.size()); }
    // The row's record; null for a row without one or out of range.
    CDisplayRecord* GetRecordAt(int row) const;
    // Appends a row that owns the record (null: a row without one).
    void AppendRecord(std::unique_ptr<CDisplayRecord> pRecord);
    // Replaces the record of a row (the row keeps its place).
    void ReplaceRecord(int row, std::unique_ptr<CDisplayRecord> pRecord);
    void RemoveRow(int row);
    // Deletes every row's record, then the rows.
    void ClearRecords();
    // The selected rows, ascending; the first of them, -1 for none.
    QList<int> GetSelectedRows() const;
    int GetSelectedRow() const;

    // Sorts by the column at that header position; with bToggle the column
    // becomes the sort column or turns its direction. False for -1.
    bool SortByColumn(int column, bool bToggle);
    // The code and direction (1 ascending, 2 descending) the rows are in.
    int GetSortCode() const { return m_nSortCode; }
    int GetSortDirection() const { return m_nSortDirection; }

    // ---- IListCellSource
    QString GetCellText(int row, int code) override;

protected:
    struct DefaultColumn
    {
        int code;
        const char* title;
        int width;
    };
    // The list's columns when there is no column model.
    virtual QList<DefaultColumn> DefaultColumns() const = 0;
    virtual QString RecordText(const CDisplayRecord& record, int code) const = 0;
    // Ascending order of two records on a code: -1, 0 or 1.
    virtual int CompareRecords(const CDisplayRecord& first, const CDisplayRecord& second, int code) const = 0;

private:
    void Refresh();

    CAppContext& m_context;
    qint32 m_nListKind;
    CMDListModel* m_pModel = nullptr;
    std::vector<std::unique_ptr<CDisplayRecord>> m_records;
    int m_nSortCode = -1;
    int m_nSortDirection = 1;
};
