// "View By" folders that group the notes by a value they carry (series,
// seal, bank, status, national-bank city, bank and state), the want and sell
// lists, the purchase and sale months, and the saved queries. Each branch's
// own node (id -1) is the "all" folder of its value.
#pragma once

#include "collection/model/coincollobject.h"
#include "platform/values/oledatetime.h"

#include <QString>

// The texts that set one value folder apart.
struct ValueFolderInfo
{
    const char* column;        // "[Varieties].[Series]"
    const char* defaultName;   // name of the "all" folder
    const char* captionPrefix; // "All Items with Series: "
    const char* allCaption;    // "All Series"
    // Conditions of the "all" folder: the list's and the export's.
    const char* allCondition;
    const char* allExportCondition;
    bool valueAsKeyText; // the value is kept as the extra text too
};

class CValueFolderNode : public CCoinCollObject
{
    DECLARE_DYNAMIC(CValueFolderNode)
public:
    // Compares the note's value with the folder's, ignoring case; the "all"
    // folder takes every note whose value is not empty.
    bool IncludesRecord(CCollectionItemsSet& record) override;
    NotesQuery GetExportQuery() const override;
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;

protected:
    CValueFolderNode(const ValueFolderInfo& info, qint32 id, const QString& name);
    // The note's value of this folder's column.
    virtual QString RecordValue(const CCollectionItemsSet& record) const = 0;

private:
    const ValueFolderInfo& m_info;
};

#define MD_DECLARE_VALUE_FOLDER(Class)                                                                       \
    class Class : public CValueFolderNode                                                                    \
    {                                                                                                        \
        DECLARE_DYNCREATE(Class)                                                                             \
    public:                                                                                                  \
        Class();                                                                                             \
        explicit Class(const QString& value);                                                                \
        static const ValueFolderInfo& Info();                                                                \
                                                                                                             \
    protected:                                                                                               \
        QString RecordValue(const CCollectionItemsSet& record) const override;                               \
    };

MD_DECLARE_VALUE_FOLDER(CSeries)
MD_DECLARE_VALUE_FOLDER(CViewSeal)
MD_DECLARE_VALUE_FOLDER(CViewBank)
MD_DECLARE_VALUE_FOLDER(CViewStatus)
MD_DECLARE_VALUE_FOLDER(CNationalCity)
MD_DECLARE_VALUE_FOLDER(CNationalBank)
MD_DECLARE_VALUE_FOLDER(CNationalState)

#undef MD_DECLARE_VALUE_FOLDER

class CWantList : public CCoinCollObject
{
    DECLARE_DYNCREATE(CWantList)
public:
    CWantList();
    bool IncludesRecord(CCollectionItemsSet& record) override;
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;
};

class CSellList : public CCoinCollObject
{
    DECLARE_DYNCREATE(CSellList)
public:
    CSellList();
    bool IncludesRecord(CCollectionItemsSet& record) override;
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;
};

// A purchase or sale month; the "all" folder (id -1) has the zero date.
class CMonthNode : public CCoinCollObject
{
    DECLARE_DYNAMIC(CMonthNode)
public:
    bool IncludesRecord(CCollectionItemsSet& record) override;
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;
    // Newest month first.
    qint32 CompareTo(const CCoinCollObject* pOther) const override;

    // The month's first and last day; false for a month that could not be read.
    bool GetMonthRange(COleDateTime& firstDay, COleDateTime& lastDay) const;
    // A month text as the "View By" fillers write it ("March, 2024"), read in
    // the user's locale; the C locale and a few plain forms are tried after it.
    static COleDateTime ParseMonth(const QString& text);

protected:
    struct MonthInfo
    {
        const char* dateColumn;    // "[My Collection].[Date Purchased]"
        const char* partnerColumn; // "[My Collection].[DealerId]"
        const char* captionPrefix; // "All Purchases: "
        const char* allCaption;    // "All Purchases"
        qint32 kind;
    };
    CMonthNode(const MonthInfo& info, const QString& name, qint32 id);
    virtual const COleDateTime& RecordDate(const CCollectionItemsSet& record) const = 0;
    virtual qint32 RecordPartner(const CCollectionItemsSet& record) const = 0;

private:
    const MonthInfo& m_info;
    COleDateTime m_MonthStart;
};

class CViewPurchases : public CMonthNode
{
    DECLARE_DYNCREATE(CViewPurchases)
public:
    CViewPurchases();
    explicit CViewPurchases(const QString& month);

protected:
    const COleDateTime& RecordDate(const CCollectionItemsSet& record) const override;
    qint32 RecordPartner(const CCollectionItemsSet& record) const override;

private:
    static const MonthInfo& Info();
};

class CViewSales : public CMonthNode
{
    DECLARE_DYNCREATE(CViewSales)
public:
    CViewSales();
    explicit CViewSales(const QString& month);

protected:
    const COleDateTime& RecordDate(const CCollectionItemsSet& record) const override;
    qint32 RecordPartner(const CCollectionItemsSet& record) const override;

private:
    static const MonthInfo& Info();
};

class CQuery : public CCoinCollObject
{
    DECLARE_DYNCREATE(CQuery)
public:
    CQuery();
    CQuery(const QString& name, const QString& statement);
    // An edited note always leaves a query's list.
    bool IncludesRecord(CCollectionItemsSet& record) override;
    // A saved query has no export of its own.
    NotesQuery GetExportQuery() const override;
    // The saved statement as it stands, whatever the record set.
    NotesQuery GetNotesQuery(const QString& selectList, const QString& from) const override;
    // Its notes are listed with the View By folders' columns, and sorted by them.
    qint32 GetSortKind() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;
    // Deletes the saved query of this name.
    bool DeleteNode() override;

    QString GetStatement() const { return m_strStatement; }

private:
    QString m_strStatement;
};
