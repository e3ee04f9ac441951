// The small look-ups the note form and the lists share: a type's country and
// the collection new notes go to.

#include "data/collectapp.h"
#include "data/services_db.h"
#include "data/typestatements.h"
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
    // A read-only, forward-only snapshot is enough, since the ids are read once in order. For
    // example, with ids 1 (trash can), 2 (want list) and 3, skipWantList gives 3 and otherwise 2.
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT [CollectionID] FROM [Collections] ORDER BY [CollectionID]"),
             dbReadOnly | dbForwardOnly);
    qint32 result = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        const qint32 id = VarLong(set.GetFieldValue(0));
        if (id == trashId || (skipWantList && id == wantId))
            continue;
        result = id;
        break;
    }
    set.Close();
    return result;
}

// Tries, in order: the current collection when it qualifies, then the first ordinary one, then the
// trash can after telling the user. A read failure answers 0.
qint32 ChooseCollectionForNewNotes(CCollectApp& app, bool skipWantList)
{
    return ReportFailures(app, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(app);
        const qint32 trashId = services::TrashCanId(app, db);
        const qint32 wantId = services::WantListId(app, db);
        const qint32 current = app.Run().GetCurrentCollectionID();
        if (current > 0 && current != trashId && !(skipWantList && current == wantId))
            return current;
        // FindFirstOrdinaryCollection answers the trash can's id when no collection qualifies,
        // hence the check against trashId that follows.
        const qint32 first = skipWantList ? app.FindFirstOrdinaryCollection()
                                          : FirstOrdinaryCollection(db, trashId, wantId, false);
        if (first > 0 && first != trashId)
            return first;
        AfxMessageBox(
            QStringLiteral("Items will be added to the 'Deleted Items' folder as no other collections "
                           "are defined.  Create A New Collection"),
            MB_OK);
        return trashId;
    });
}

} // namespace

// country becomes empty when the type has no country or the read fails.
void CCollectApp::GetTypeCountry(QString& country, qint32 typeId)
{
    country = ReportFailures(
        *this, QString(), [&] { return typestatements::Country(OpenDb(*this), typeId).value_or(QString()); });
}

qint32 CCollectApp::FindFirstOrdinaryCollection()
{
    qint32 trashId = GetTrashCanID();
    const qint32 first = ReportFailures(*this, qint32(0), [&] {
        CDaoDatabase& db = OpenDb(*this);
        trashId = services::TrashCanId(*this, db);
        return FirstOrdinaryCollection(db, trashId, services::WantListId(*this, db), true);
    });
    return first > 0 ? first : trashId;
}

qint32 CCollectApp::GetCollectionForNewNotes()
{
    return ChooseCollectionForNewNotes(*this, true);
}

qint32 CCollectApp::GetTargetCollectionID()
{
    return ChooseCollectionForNewNotes(*this, false);
}
