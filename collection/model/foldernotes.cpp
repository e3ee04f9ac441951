/*
 * Maps a country, denomination or type folder of a collection to a sweep job, made of the note-id
 * statement and its bound values. The job goes to notesweep, which moves those notes into the
 * trash can on a connection of its own. Any other node, a folder of a value table or a closed
 * database ends at once as Done, with nothing moved.
 */
#include "collection/model/foldernotes.h"

#include "collection/model/catalognodes.h"
#include "data/context/appcontext.h"
#include "data/statements/services_db.h"
#include "data/statements/sweepstatements.h"
#include "data/work/notesweep.h"
#include "platform/dao/daodatabase.h"

namespace foldernotes {

namespace {

// The job's notes for a folder; false when the node is no catalogue folder
// of a collection.
bool SelectNotes(const CCoinCollObject& node, notesweep::CollectionJob& job)
{
    // GetCollection is not const, hence the cast; a node outside any collection answers null and
    // is turned away.
    const CCoinCollObject* pCollection = const_cast<CCoinCollObject&>(node).GetCollection();
    if (!pCollection || pCollection->IsValueTable())
        return false;
    job.collection = pCollection->GetID();
    // Whichever cast matches first picks the statement; the collection id leads each values list,
    // ahead of the type, country or denomination the statement also binds.
    if (auto* pType = dynamic_cast<const CType*>(&node)) {
        job.notes = sweepstatements::TypeNoteIdsSql();
        job.notesValues = {job.collection, pType->GetID()};
    } else if (auto* pDenomination = dynamic_cast<const CDenomination*>(&node)) {
        job.notes = sweepstatements::DenominationNoteIdsSql();
        job.notesValues = {job.collection, pDenomination->GetCountry(), pDenomination->GetDenomination()};
    } else if (auto* pCountry = dynamic_cast<const CCountry*>(&node)) {
        job.notes = sweepstatements::CountryNoteIdsSql();
        job.notesValues = {job.collection, pCountry->GetCountry()};
    } else {
        return false;
    }
    return true;
}

} // namespace

writeworker::Ending TrashFolderNotes(CAppContext& context, const CCoinCollObject& node)
{
    notesweep::CollectionJob job;
    CDaoDatabase* db = context.Database();
    if (!SelectNotes(node, job) || !db || !db->IsOpen())
        return writeworker::Ending::Done;
    // The trash can's id is looked up only once the node and the open database have passed the
    // checks, so an ignored node touches no table.
    job.target = services::TrashCanId(context.File(), *db);
    return notesweep::SweepCollectionBeside(context.File(), *db,
                                            QStringLiteral("Moving the notes to 'Deleted Items'"), job);
}

} // namespace foldernotes
