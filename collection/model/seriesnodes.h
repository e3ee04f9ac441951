// The "Country / Series" branch of the value tree: a root that lists the
// countries of [Types] on first expansion, and under each country one folder
// per leading series number of its varieties. Selecting a folder lists the
// price rows of the current value table that belong to it.
//
// Ownership: the root deletes the countries it built, and each country the
// series folders it built; the tree removes the items before it deletes the
// root.
#pragma once

#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"

#include <QList>
#include <QString>

class CDataCountrySeries : public CCoinCollObject
{
    DECLARE_DYNCREATE(CDataCountrySeries)
public:
    // tableName: the table of the value table current when the branch is built.
    explicit CDataCountrySeries(const QString& tableName = QString());
    ~CDataCountrySeries() override;
    CDataCountrySeries(const CDataCountrySeries&) = delete;
    CDataCountrySeries& operator=(const CDataCountrySeries&) = delete;

    bool IncludesRecord(CCollectionItemsSet& record) override;
    QString GetTableName() const override;
    // The value rows have no export of their own.
    NotesQuery GetExportQuery() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;

    bool HasChildren() const { return !m_Countries.isEmpty(); }
    // One country per distinct non-empty [Country] of [Types] in pDatabase
    // (the tree's run); false after a database error (the countries added so
    // far stay) or without a database.
    bool FillCountryItems(CDaoDatabase* pDatabase);
    // Adds the country (and its item under the root's item) unless one of
    // that name, ignoring case, exists.
    void AddCountry(const QString& name);
    CCountry* FindCountry(const QString& name) const;
    const QList<CCountry*>& GetCountries() const { return m_Countries; }

private:
    QList<CCountry*> m_Countries;
    QString m_strTableName;
};

class CDataYear : public CCoinCollObject
{
    DECLARE_DYNCREATE(CDataYear)
public:
    CDataYear();
    CDataYear(qint32 seriesNumber, CCountry* pCountry);

    QString GetName() const override;
    bool IncludesRecord(CCollectionItemsSet& record) override;
    CCoinCollObject* GetCollection() override;
    NotesQuery GetExportQuery() const override;
    // The conditions on the value rows of the current value table.
    BoundConditions GetNotesConditions() const override;
    bool IsEditable() const override;
    QString GetCaption() const override;

    CCountry* GetParentCountry() const { return m_pCountry; }

    // The table of the value table the Database page shows (the value
    // tables installed in the run of pTop); without one, the branch root's
    // kept name.
    static QString CurrentTableName(CCoinCollObject* pTop);

    // The leading decimal number of a series text ("1934A" -> 1934): leading
    // blanks and a sign allowed, 0 when there is none.
    static qint32 LeadingNumber(const QString& text);

protected:
    const CCoinCollObject* ParentNode() const override;

private:
    CCoinCollObject* m_pCollection = nullptr;
    CCountry* m_pCountry = nullptr;
    qint32 m_nSeriesNumber = 0;
};
