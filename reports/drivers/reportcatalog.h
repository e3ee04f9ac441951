// The catalogue's tables as the report loops read them: the varieties
// behind "Database" and the rows of a value table behind "Values". Their
// record sets belong to the catalogue, which sits above the loops, so the
// shell hands the catalogue's side in.
#pragma once

#include <QtGlobal>
#include <memory>

class CAppContext;
class CCoinCollObject;
class CDaoDatabase;
class CDisplayRecord;
class NotesQuery;

namespace reports {

class IReportDefiner;

class IReportCatalog
{
public:
    virtual ~IReportCatalog() = default;

    // The record sets of the two tables, made on pDatabase.
    virtual std::unique_ptr<CDisplayRecord> MakeVarieties(CAppContext& context,
                                                          CDaoDatabase* pDatabase) const = 0;
    virtual std::unique_ptr<CDisplayRecord> MakeValues(CAppContext& context,
                                                       CDaoDatabase* pDatabase) const = 0;

    // The varieties of the node's branch as the set's own statement; false
    // for a set that is no variety set.
    virtual bool VarietiesQuery(CDisplayRecord& set, CCoinCollObject* pNode, NotesQuery& query) const = 0;
    // The value list's own statement over the node's value table (left
    // empty without one), narrowed to a catalogue folder; false for a set
    // that is no value set.
    virtual bool ValuesQuery(CDisplayRecord& set, CCoinCollObject* pNode, NotesQuery& query) const = 0;

    // The fields of the row the set stands on; false (nothing defined) for
    // a set of the other kind.
    virtual bool DefineVarietyFields(IReportDefiner& out, CDisplayRecord& set) const = 0;
    virtual bool DefineValueFields(IReportDefiner& out, CDisplayRecord& set) const = 0;
    // The catalogue fields of a variety read by its key on pDatabase (null:
    // the context's); every field empty for 0 or a key of no variety.
    virtual void DefineVarietyOf(IReportDefiner& out, CAppContext& context, CDaoDatabase* pDatabase,
                                 qint32 varietyId) const = 0;
};

} // namespace reports
