// A note's notebook entries on the note sheet's "Item Notebook" page: a list
// of detached entries it owns, sorted by a header click.
#pragma once

#include "data/records/notebookitemset.h"
#include "notes/recordlist.h"

class CNotebookItemList : public CRecordList, public INotebookItemsList
{
    Q_OBJECT
public:
    explicit CNotebookItemList(CAppContext& context, QWidget* parent = nullptr);
    ~CNotebookItemList() override;

    // ---- INotebookItemsList
    void ClearItems() override { ClearRecords(); }
    void AddItem(std::unique_ptr<CNotebookItemSet> pRecord) override;

    CNotebookItemSet* GetItem(int row) const;
    CNotebookItemSet* GetSelectedItem() const;

protected:
    QList<DefaultColumn> DefaultColumns() const override;
    QString RecordText(const CDisplayRecord& record, int code) const override;
    int CompareRecords(const CDisplayRecord& first, const CDisplayRecord& second, int code) const override;
};
