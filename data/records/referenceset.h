// The base of the reference lists' record sets (contacts, locations, sets):
// one table with a key column and a name column (its description,
// data/session/referencetables.h), found by key or by name, deleted only where no
// note refers to a record (its page is display/referencepage.h). Each kind
// binds every stored column of its table to its members (data/records/storedbinding.h).
#pragma once

#include "data/context/appcontext.h"
#include "data/records/tableset.h"
#include "data/session/referencetables.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class CAppSettings;

class CReferenceSet : public CTableSet
{
public:
    // ---- the record-set contract
    // Deletes the records no note refers to; the others are named in one
    // message. False after a database error.
    bool DeleteRecords(const QList<qint32>& ids) override;
    // The current record, unless notes refer to it.
    bool CanDeleteSelection() override;
    // The record's dialog, then the list's edit hint to the document.
    void EditRecord() override;
    // The list's picture file "<prefix><key>(<slot>).jpg" in its folder (the
    // images folder's default when that is not set); nothing for a list
    // without pictures or a slot out of range.
    QString GetImagePath(int slot) override;
    std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override;

    // ---- own operations
    // The key of the first record with that name (case ignored), the set
    // left open on it; 0 (and the set closed) when there is none.
    qint32 FindByName(const QString& name);
    // Positions the set on the record with that key, opening the whole table
    // first when the set is closed; false (the set closed) when there is none.
    bool FindByID(qint32 id);
    // Moves an open set (a list's, say) to the record with that key; false
    // when the record is gone. The set stays open either way.
    bool LocateRecord(qint32 id);
    // Opens a closed set on the one record with that key; an open set is not
    // filtered. False (the set closed) at end of file.
    bool OpenByID(qint32 id);

    // How a set of a kind reaches one record of its own: the whole table
    // opened and searched (FindByID), or the record alone (OpenByID).
    enum class Opening { WholeTable, RecordOnly };
    // Reaches the record with that key the way the set's kind does; false
    // (the set closed) when there is none.
    bool OpenOnKey(qint32 id);

    // Where GetImagePath looks from now on instead of the context's
    // settings: a set read beside the window gets a copy (it outlives it).
    void UsePictureSettings(CAppSettings& settings) { m_pPictureSettings = &settings; }

    // The list the set is on.
    const ReferenceDescription& Description() const { return m_description; }
    // The context the set finds its settings in (a page takes the picture
    // folders from it on the window's thread).
    CAppContext& Context() const { return m_context; }
    // A set on no database holding the values of the current record (the
    // comments included), for a list to show after an add.
    virtual std::unique_ptr<CReferenceSet> DetachedCopy() = 0;

protected:
    // fields: how many columns the kind's binding exchanges.
    CReferenceSet(CAppContext& context, CDaoDatabase* pDatabase, ReferenceTable table, Opening opening,
                  int fields);

    // The condition "[key] = id".
    QString KeyIs(qint32 id) const;
    // A comparison's sign turned for the direction: 1 ascending, -1
    // descending, 0 the collection list's own.
    int SortSign(int comparison, int direction) const;
    // A set of class T on the context's database positioned on the record
    // with that key; null when there is no database or no such record.
    template <class T> static std::unique_ptr<T> OpenOn(CAppContext& context, qint32 id)
    {
        CDaoDatabase* pDatabase = context.Database();
        if (!pDatabase)
            return nullptr;
        auto pSet = std::make_unique<T>(context, pDatabase);
        if (!pSet->OpenOnKey(id))
            return nullptr;
        return pSet;
    }

private:
    CAppContext& m_context;
    CAppSettings* m_pPictureSettings = nullptr;
    const ReferenceDescription& m_description;
    Opening m_opening;
};

// A set of the list's own class (CCustomersSet, CSetsSet ...) on the database.
std::unique_ptr<CReferenceSet> MakeReferenceSet(CAppContext& context, CDaoDatabase* pDatabase,
                                                ReferenceTable table);
