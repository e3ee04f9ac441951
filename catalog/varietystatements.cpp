/*
 * Runs the variety statements against the collection file's database. Each function turns its id
 * list into one placeholder per id plus a matching list of bound values, and runs inside
 * ReportFailures, which reports an error and hands back the function's fallback value. An empty id
 * list returns at once without opening the database. DeleteVarieties reads the value table names
 * before its transaction opens. It then deletes from the tables that depend on a variety first and
 * from [Varieties] last, all inside one services::InTransaction block.
 */
#include "catalog/varietystatements.h"

#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/file/tabledefs.h"
#include "data/session/guarded.h"
#include "data/statements/boundsql.h"
#include "data/statements/scopedtransaction.h"
#include "data/statements/services_db.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/waitcursor.h"

#include <QStringList>
#include <QVariant>

namespace varietystatements {

namespace {

// These values of [AttachmentType] tell what [ParentItemID] refers to. With kNoteAttachment it
// holds an [ID] of [My Collection]; with kVarietyAttachment it holds a [VarietyID].
constexpr qint32 kNoteAttachment = 0;
constexpr qint32 kVarietyAttachment = 9;

// Walks [ValueTables] once, read-only and forward-only, and keeps only the non-empty names. A
// listed name with no matching table is skipped later by the HasTable check.
QStringList ValueTableNames(CDaoDatabase& db)
{
    QStringList names;
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot, QStringLiteral("SELECT [TableName] FROM [ValueTables]"),
             dbReadOnly | dbForwardOnly);
    for (; !set.IsEOF(); set.MoveNext()) {
        const QString name = services::VarText(set.GetFieldValue(0));
        if (!name.isEmpty())
            names.append(name);
    }
    set.Close();
    return names;
}

} // namespace

// Binds one placeholder per id. For example, ids {4, 7} give an IN list of two marks bound to 4
// and 7. A reported failure yields 0.
qint32 CountNotes(CAppContext& context, const QList<qint32>& varietyIds)
{
    if (varietyIds.isEmpty())
        return 0;
    return ReportFailures(DaoReport::Own, qint32(0), [&] {
        return qint32(boundsql::FirstInt(
            services::OpenDb(context.File()),
            QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [VarietyID] IN (%1)")
                .arg(boundsql::Placeholders(varietyIds.size())),
            boundsql::IdValues(varietyIds)));
    });
}

bool DeleteVarieties(CAppContext& context, const QList<qint32>& varietyIds)
{
    if (varietyIds.isEmpty())
        return true;
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(context.File());
        const QString marks = boundsql::Placeholders(varietyIds.size());
        const QList<QVariant> ids = boundsql::IdValues(varietyIds);
        const QStringList valueTables = ValueTableNames(db);
        // The order matters. Notebook items and note attachments are found through the notes
        // subselect, so they must go before the notes rows that subselect reads. The varieties go
        // last, after every row that names them.
        services::InTransaction(db, [&] {
            const QString notes =
                QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [VarietyID] IN (%1)").arg(marks);
            // The notes subselect reuses the same marks, so the id values are bound once for it.
            boundsql::Execute(
                db, QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (%1)").arg(notes),
                ids);
            // The attachment type is bound first because its '?' comes before the IN list in the
            // statement text.
            boundsql::Execute(db,
                              QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = ? AND "
                                             "[ParentItemID] IN (%1)")
                                  .arg(notes),
                              QList<QVariant>{kNoteAttachment} + ids);
            boundsql::Execute(
                db, QStringLiteral("DELETE * FROM [My Collection] WHERE [VarietyID] IN (%1)").arg(marks),
                ids);
            for (const QString& table : valueTables) {
                if (HasTable(&db, table))
                    boundsql::Execute(db,
                                      QStringLiteral("DELETE * FROM %1 WHERE [VarietyID] IN (%2)")
                                          .arg(jet::quoteName(table), marks),
                                      ids);
            }
            // The variety's own attachments are matched on variety ids directly, not through the
            // notes.
            boundsql::Execute(db,
                              QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = ? AND "
                                             "[ParentItemID] IN (%1)")
                                  .arg(marks),
                              QList<QVariant>{kVarietyAttachment} + ids);
            boundsql::Execute(
                db, QStringLiteral("DELETE * FROM [Varieties] WHERE [VarietyID] IN (%1)").arg(marks), ids);
        });
        // This is reached only after every statement has run. A failure leaves through
        // ReportFailures, which yields false.
        return true;
    });
}

QString ByVarietyWhere()
{
    return QStringLiteral(" WHERE [Varieties].[VarietyID] = ?");
}

QString ByTypeWhere()
{
    return QStringLiteral(" WHERE [Varieties].[TypeID] = ?");
}

// The parent id leads the bound values because the '?' in SET comes before the IN list.
bool LinkAttachments(CAppContext& context, qint32 parentId, const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return true;
    return ReportFailures(DaoReport::Own, false, [&] {
        boundsql::Execute(
            services::OpenDb(context.File()),
            QStringLiteral("UPDATE [Attachments] SET [ParentItemID] = ? WHERE [Attachments].[ItemID] "
                           "In (%1)")
                .arg(boundsql::Placeholders(itemIds.size())),
            QList<QVariant>{parentId} + boundsql::IdValues(itemIds));
        return true;
    });
}

bool DeleteAttachments(CAppContext& context, const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return true;
    return ReportFailures(DaoReport::Own, false, [&] {
        boundsql::Execute(services::OpenDb(context.File()),
                          QStringLiteral("DELETE * FROM [Attachments] WHERE [ItemID] IN (%1)")
                              .arg(boundsql::Placeholders(itemIds.size())),
                          boundsql::IdValues(itemIds));
        return true;
    });
}

} // namespace varietystatements
