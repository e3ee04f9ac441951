// A note's notebook: dated cost entries (purchase costs, fees, other
// expenses) kept per note in [NotebookItems].
#pragma once

#include "data/records/tableset.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class CNotebookItemSet : public CTableSet
{
public:
    // The type a new entry starts with.
    static constexpr const char* kDefaultType = "Expense";

    // A null database: a detached copy that holds one row's values. The
    // context gives the cost's money text and must outlive the set.
    CNotebookItemSet(CAppContext& context, CDaoDatabase* pDatabase);

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    // The ORDER BY list of a sort of the report's "NotebookItem" table; any
    // other name comes back as it is.
    QString GetReportOrderBy(const QString& sortText) override;
    // For the notes' report table: the note's own entries.
    QString GetReportFilter(qint32 parentKey, const QString& parentTable) override;
    qint32 GetID() override;
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    // One statement over all the ids; false after a reported database error.
    bool DeleteRecords(const QList<qint32>& ids) override;

    // ---- own operations
    CNotebookItemSet& CopyFrom(const CNotebookItemSet& other);
    // 86 the date (date only, the user's locale), 87 the description, 88
    // the type, 89 the cost with the conversion factor ("----" for none).
    QString GetColumnText(int columnCode) const;
    // The order of two entries on a column code, ascending: -1, 0 or 1. A
    // null date sorts first; a null cost compares equal to anything.
    int CompareColumn(const CNotebookItemSet& other, int columnCode) const;
    // Positions the set on its own item id, opening the table when the set
    // is closed; false (the set closed) when the row is gone.
    bool FindItem();

    // ---- bound fields
    qint32 m_ItemID = 0;
    COleDateTime m_ItemDate;
    QString m_Description;
    QString m_Type;
    COleCurrency m_Cost;
    qint32 m_ParentItemID = 0;

private:
    CAppContext& m_context;
};

// A list that shows notebook entries and owns the copies it is given.
class INotebookItemsList
{
public:
    virtual ~INotebookItemsList() = default;
    virtual void ClearItems() = 0;
    virtual void AddItem(std::unique_ptr<CNotebookItemSet> pRecord) = 0;
};
