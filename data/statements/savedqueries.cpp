/*
 * Lists, finds, creates, renames and deletes the file's saved queries through DAO query
 * definitions, each id coming from dao::QueryDefId by the query's name. Update checks the
 * statement with the SQL translator before anything changes. Update and Delete run their changes
 * inside services::InTransaction, so a failure part-way rolls back what was already done.
 */
#include "data/statements/savedqueries.h"

#include "data/session/guarded.h"
#include "data/statements/childrowstatements.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/services_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoquerydef.h"
#include "platform/dao/daoqueryids.h"
#include "platform/jetsql/jetsql.h"

namespace savedqueries {

namespace {

SavedQuery FromInfo(CDaoDatabase& db, const CDaoQueryDefInfo& info)
{
    return {dao::QueryDefId(db, info.m_strName), info.m_strName, info.m_strSQL};
}

} // namespace

QList<SavedQuery> List(CDaoDatabase& db)
{
    QList<SavedQuery> queries;
    const int count = db.GetQueryDefCount();
    for (int i = 0; i < count; ++i) {
        CDaoQueryDefInfo info;
        // AFX_DAO_ALL_INFO is the level at which MFC fills in m_strSQL; a lower level would leave
        // the statement empty.
        db.GetQueryDefInfo(i, info, AFX_DAO_ALL_INFO);
        queries << FromInfo(db, info);
    }
    return queries;
}

bool At(CDaoDatabase& db, int index, SavedQuery& query)
{
    // An index outside the count answers false without asking DAO for the query's info.
    if (index < 0 || index >= db.GetQueryDefCount())
        return false;
    CDaoQueryDefInfo info;
    db.GetQueryDefInfo(index, info, AFX_DAO_ALL_INFO);
    query = FromInfo(db, info);
    return true;
}

bool Find(CDaoDatabase& db, const QString& name, SavedQuery& query)
{
    CDaoQueryDef def(&db);
    // Only a 3265 from Open turns into false; any other DAO error travels on to the caller.
    if (!services::FoundByName([&] { def.Open(name); }))
        return false;
    query = {dao::QueryDefId(db, def.GetName()), def.GetName(), def.GetSQL()};
    return true;
}

qint32 Create(CDaoDatabase& db, const QString& name, const QString& sql)
{
    CDaoQueryDef def(&db);
    def.Create(name, sql);
    def.Append();
    return dao::QueryDefId(db, def.GetName());
}

bool IsReadOnlySelect(const QString& sql, QString* pReason)
{
    try {
        // A statement that translates to any other kind, such as an UPDATE, is refused with a
        // fixed reason; one the translator cannot read gives the translator's own message.
        if (jet::translate(sql).kind == jet::StatementKind::Select)
            return true;
        if (pReason)
            *pReason = QStringLiteral("Only a SELECT query can be saved.");
    } catch (const jet::SqlError& e) {
        if (pReason)
            *pReason = QString::fromUtf8(e.what());
    }
    return false;
}

void Update(CDaoDatabase& db, const QString& oldName, const QString& newName, const QString& sql)
{
    QString reason;
    if (!IsReadOnlySelect(sql, &reason))
        dao::ThrowDaoError(3129, reason);
    services::InTransaction(db, [&] {
        CDaoQueryDef def(&db);
        def.Open(oldName);
        def.SetSQL(sql);
        // The stored name is compared case-sensitively, so renaming "Coins" to "coins" still calls
        // SetName, while an unchanged name only replaces the SQL.
        if (newName != def.GetName())
            def.SetName(newName);
    });
}

void Delete(CDaoDatabase& db, const QStringList& names)
{
    services::InTransaction(db, [&] {
        for (const QString& name : names) {
            SavedQuery query;
            // A missing name throws 3265 inside the transaction, so queries deleted earlier in
            // this loop are rolled back too.
            if (!Find(db, name, query))
                dao::ThrowDaoError(3265);
            // The attachments are found by the query's id, which Find has just read, and they are
            // deleted before the query itself.
            childrowstatements::DeleteAttachmentsOf(db, kAttachmentType, query.id);
            db.DeleteQueryDef(query.name);
        }
    });
}

} // namespace savedqueries
