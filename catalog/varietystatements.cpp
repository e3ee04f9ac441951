#include "catalog/varietystatements.h"

#include "data/collectapp.h"
#include "data/guarded.h"
#include "data/scopedtransaction.h"
#include "data/services_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/jetsql.h"
#include "platform/ui/waitcursor.h"

#include <QStringList>

namespace varietystatements {

namespace {

constexpr qint32 kNoteAttachment = 0;
constexpr qint32 kVarietyAttachment = 9;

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

QString IdList(const QList<qint32>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint32 id : ids)
        parts.append(QString::number(id));
    return parts.join(QStringLiteral(", "));
}

qint32 CountNotes(const QList<qint32>& varietyIds)
{
    if (varietyIds.isEmpty())
        return 0;
    return ReportFailures(DaoReport::Own, qint32(0), [&] {
        return services::FirstLong(
            services::OpenDb(theApp()),
            QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [VarietyID] IN (%1)")
                .arg(IdList(varietyIds)));
    });
}

bool DeleteVarieties(const QList<qint32>& varietyIds)
{
    if (varietyIds.isEmpty())
        return true;
    CWaitCursor wait;
    return ReportFailures(DaoReport::Own, false, [&] {
        CDaoDatabase& db = services::OpenDb(theApp());
        const QString ids = IdList(varietyIds);
        const QStringList valueTables = ValueTableNames(db);
        services::InTransaction(db, [&] {
            const QString notes =
                QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [VarietyID] IN (%1)").arg(ids);
            services::Execute(
                db, QStringLiteral("DELETE * FROM [NotebookItems] WHERE [ParentItemID] IN (%1)").arg(notes));
            services::Execute(db,
                              QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = %1 AND "
                                             "[ParentItemID] IN (%2)")
                                  .arg(kNoteAttachment)
                                  .arg(notes));
            services::Execute(
                db, QStringLiteral("DELETE * FROM [My Collection] WHERE [VarietyID] IN (%1)").arg(ids));
            for (const QString& table : valueTables) {
                if (theApp().TableExists(table))
                    services::Execute(db, QStringLiteral("DELETE * FROM %1 WHERE [VarietyID] IN (%2)")
                                              .arg(jet::quoteName(table), ids));
            }
            services::Execute(db,
                              QStringLiteral("DELETE * FROM [Attachments] WHERE [AttachmentType] = %1 AND "
                                             "[ParentItemID] IN (%2)")
                                  .arg(kVarietyAttachment)
                                  .arg(ids));
            services::Execute(
                db, QStringLiteral("DELETE * FROM [Varieties] WHERE [VarietyID] IN (%1);").arg(ids));
        });
        return true;
    });
}

bool LinkAttachments(qint32 parentId, const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return true;
    return ReportFailures(DaoReport::Own, false, [&] {
        services::Execute(
            services::OpenDb(theApp()),
            QStringLiteral("UPDATE [Attachments] SET [ParentItemID] = %1 WHERE [Attachments].[ItemID] "
                           "In (%2);")
                .arg(parentId)
                .arg(IdList(itemIds)));
        return true;
    });
}

bool DeleteAttachments(const QList<qint32>& itemIds)
{
    if (itemIds.isEmpty())
        return true;
    return ReportFailures(DaoReport::Own, false, [&] {
        services::Execute(
            services::OpenDb(theApp()),
            QStringLiteral("DELETE * FROM [Attachments] WHERE [ItemID] IN (%1)").arg(IdList(itemIds)));
        return true;
    });
}

} // namespace varietystatements
