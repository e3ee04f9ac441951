// The small look-ups the note form and the lists share: a type's country and
// the collection new notes go to.

#include "data/context/dataservices.h"

#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/session/runstate.h"
#include "data/statements/services_db.h"
#include "data/statements/typestatements.h"
#include "platform/dao/daoconst.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/prompt.h"

using services::OpenDb;
using services::VarLong;

namespace {

// The first collection that is neither the trash can nor (with
// skipWantList) the want list, in id order; 0 when there is none.
qint32 FirstOrdinaryCollection(CDaoDatabase& db, qint32 trashId, qint32 wantId, bool skipWantList)
{
    // The table is read once, forward, in id order, so a read-only forward-only snapshot is
    // enough.
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT [CollectionID] FROM [Collections] ORDER BY [CollectionID]"),
             dbReadOnly | dbForwardOnly);
    qint32 result = 0;
    // With the trash can as 1, the Want List as 2 and another collection as 5, skipWantList gives
    // 5 and without it the result is 2. The loop stops at the first id it keeps.
    for (; !set.IsEOF(); set.MoveNext()) {
        const qint32 id = VarLong(set.GetFieldValue(0));
        if (id == trashId || (skipWantList && id == wantId))
            continue;
        result = id;
        break;
    }
    set.Close();
    // The result is 0 when the table is empty or holds only skipped ids.
    return result;
}

qint32 ChooseCollectionForNewNotes(CDataServices& data, CAppContext& context, bool skipWantList)
{
    CCollectionFile& file = context.File();
    return ReportFailures(file, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(file);
        const qint32 trashId = services::TrashCanId(file, db);
        const qint32 wantId = services::WantListId(file, db);
        const qint32 current = context.Run().GetCurrentCollectionID();
        // The current collection wins when it is set and allowed; a current id of 0 or below is
        // never used.
        if (current > 0 && current != trashId && !(skipWantList && current == wantId))
            return current;
        // FindFirstOrdinaryCollection already falls back to the trash id, so the check below sends
        // that case, like 0, to the message.
        const qint32 first = skipWantList ? data.FindFirstOrdinaryCollection()
                                          : FirstOrdinaryCollection(db, trashId, wantId, false);
        if (first > 0 && first != trashId)
            return first;
        AfxMessageBox(
            QStringLiteral("Items will be added to the 'Deleted Items' folder as no other collections "
                           "are defined.  Create A New Collection"),
            MB_OK);
        // After the message, the trash can itself takes the new notes.
        return trashId;
    });
}

} // namespace

void CDataServices::GetTypeCountry(QString& country, qint32 typeId)
{
    CCollectionFile& file = m_context.File();
    // A type with no country leaves an empty name.
    country = ReportFailures(
        file, QString(), [&] { return typestatements::Country(OpenDb(file), typeId).value_or(QString()); });
}

qint32 CDataServices::FindFirstOrdinaryCollection()
{
    CCollectionFile& file = m_context.File();
    // The id is taken from the file first, so the fallback has an id even if the body fails before
    // it reads the database's own.
    qint32 trashId = file.GetTrashCanID();
    const qint32 first = ReportFailures(file, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(file);
        trashId = services::TrashCanId(file, db);
        return FirstOrdinaryCollection(db, trashId, services::WantListId(file, db), true);
    });
    // When no ordinary collection exists, or the read failed, the result is the trash id.
    return first > 0 ? first : trashId;
}

// Both share one rule and differ only in whether the Want List may take the notes.
qint32 CDataServices::GetCollectionForNewNotes()
{
    return ChooseCollectionForNewNotes(*this, m_context, true);
}

qint32 CDataServices::GetTargetCollectionID()
{
    return ChooseCollectionForNewNotes(*this, m_context, false);
}
