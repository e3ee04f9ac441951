// The two reference lists of names with a description: locations, the places
// where notes are kept ([LocationId] of a note), and sets, the named groups a
// note belongs to ([SetId], [SetId2], [SetId3]). Both tables are a key, a name
// and a description; one class carries them, each list's description
// (data/session/referencetables.h) names its columns, attachments and pictures.
#pragma once

#include "data/records/referenceset.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class CNamedListSet : public CReferenceSet
{
public:
    // The longest name and description the dialogs accept.
    static constexpr int kMaxName = 50;
    static constexpr int kMaxDescription = 255;

    struct Layout
    {
        ReferenceTable table;
        // Whether the comments column (22) sorts the list too.
        bool sortsByDescription;
    };

    CNamedListSet(CAppContext& context, CDaoDatabase* pDatabase, const Layout& layout);

    const Layout& GetLayout() const { return m_layout; }

    // ---- record-set framework
    void DoFieldExchange(CDaoFieldExchange* pFX) override;

    // ---- the record-set contract
    qint32 GetID() override;
    // 68 the name, 22 the description; "NYI" for any other code.
    QString GetFieldText(quint16 columnCode) override;
    QString GetDisplayName() override;
    QString GetFieldName(int columnCode) override;
    // Names (68), and for sets descriptions (22), compared with case; any
    // other code compares equal.
    int CompareByColumn(CDisplayRecord* pOther, quint16 columnCode, int direction) override;
    std::unique_ptr<CReferenceSet> DetachedCopy() override;

    qint32 m_lId = 0;
    QString m_strName;
    QString m_strDescription;

protected:
    void CopyNamed(const CNamedListSet& other);

private:
    const Layout& m_layout;
};

class CLocationsSet : public CNamedListSet
{
public:
    CLocationsSet(CAppContext& context, CDaoDatabase* pDatabase);
    static const Layout& GetLocationsLayout();
    CLocationsSet& CopyFrom(const CLocationsSet& other);
    // A set on the one record with that key; null when it is gone.
    static std::unique_ptr<CLocationsSet> OpenRecord(CAppContext& context, qint32 id)
    {
        return OpenOn<CLocationsSet>(context, id);
    }
};

class CSetsSet : public CNamedListSet
{
public:
    CSetsSet(CAppContext& context, CDaoDatabase* pDatabase);
    static const Layout& GetSetsLayout();
    CSetsSet& CopyFrom(const CSetsSet& other);
    static std::unique_ptr<CSetsSet> OpenRecord(CAppContext& context, qint32 id)
    {
        return OpenOn<CSetsSet>(context, id);
    }
};
