// What the variety lists and pages ask of the application about one variety:
// whether it is on the want list and the text of its owned count.

#include "data/collectapp.h"
#include "data/services_db.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/ui/waitcursor.h"

bool CCollectApp::IsVarietyInWantList(qint32 varietyId)
{
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(*this);
        CDaoRecordset set(&db);
        set.Open(
            dbOpenSnapshot,
            QStringLiteral("SELECT ID FROM [My Collection] WHERE [My Collection].[CollectionId] = %1 AND "
                           "[VarietyID] = %2")
                .arg(services::WantListId(*this, db))
                .arg(varietyId),
            dbReadOnly | dbForwardOnly);
        const bool found = !set.IsEOF();
        set.Close();
        return found;
    });
}

QString CCollectApp::GetOwnedCountText(qint32 varietyId)
{
    const qint32 owned = GetQuantityOwned(varietyId);
    if (owned != 0)
        return QString::number(owned);
    return IsVarietyInWantList(varietyId) ? QStringLiteral("WL") : QStringLiteral("---");
}
