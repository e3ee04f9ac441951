/*
 * Shows a note's notebook entries as rows of records the list owns, with four default columns and
 * sorting by column. Both the cell text and the sort comparison are taken from the
 * CNotebookItemSet a row holds. A row holding any other kind of record shows empty text and
 * compares equal to every row.
 */
#include "notes/notebookitemlist.h"

#include "data/context/appcontext.h"

CNotebookItemList::CNotebookItemList(CAppContext& context, QWidget* parent) : CRecordList(context, 15, parent)
{
    BuildColumns();
}

CNotebookItemList::~CNotebookItemList() = default;

QList<CRecordList::DefaultColumn> CNotebookItemList::DefaultColumns() const
{
    // Each column gives the code that RecordText and CompareRecords receive, then its header. Cost
    // is listed before Type, so code 89 comes before 88.
    return {{86, "Date", 65}, {87, "Description", 275}, {89, "Cost", 65}, {88, "Type", 75}};
}

void CNotebookItemList::AddItem(std::unique_ptr<CNotebookItemSet> pRecord)
{
    AppendRecord(std::move(pRecord));
}

CNotebookItemSet* CNotebookItemList::GetItem(int row) const
{
    return dynamic_cast<CNotebookItemSet*>(GetRecordAt(row));
}

CNotebookItemSet* CNotebookItemList::GetSelectedItem() const
{
    return GetItem(GetSelectedRow());
}

QString CNotebookItemList::RecordText(const CDisplayRecord& record, int code) const
{
    const auto* pItem = dynamic_cast<const CNotebookItemSet*>(&record);
    return pItem ? pItem->GetColumnText(code) : QString();
}

int CNotebookItemList::CompareRecords(const CDisplayRecord& first, const CDisplayRecord& second,
                                      int code) const
{
    const auto* a = dynamic_cast<const CNotebookItemSet*>(&first);
    const auto* b = dynamic_cast<const CNotebookItemSet*>(&second);
    return a && b ? a->CompareColumn(*b, code) : 0;
}
