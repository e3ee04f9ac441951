#include "app/backup/collectionshape.h"

#include "data/file/programschema.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/daoinfo.h"
#include "platform/dao/daoschema.h"
#include "platform/dao/daotabledef.h"
#include "res/schema/storedfields.h"

#include <QSet>

QString MissingCollectionPart(CDaoDatabase& db)
{
    // First, as a view or a virtual table may not even be read.
    if (QString foreign = dao::ForeignSchemaObject(*db.connection(), CollectionProgramSchema());
        !foreign.isEmpty())
        return foreign;
    // One read of the names: a file of many tables costs one look each.
    QSet<QString> tables;
    for (const QString& name : dao::TableNames(db.checkedConnection()))
        tables.insert(name.toLower());
    for (const storedfields::Table& required : storedfields::Tables()) {
        // The tables a file may lack (made by the upgrade, or never read),
        // and the DAO layer's own, are not asked for.
        if (!required.required)
            continue;
        const QString name = QLatin1String(required.name);
        if (!tables.contains(name.toLower()))
            return QStringLiteral("It has no table \"%1\".").arg(name);
        CDaoTableDef table(&db);
        table.Open(name);
        QSet<QString> columns;
        const short fields = table.GetFieldCount();
        for (short i = 0; i < fields; ++i) {
            CDaoFieldInfo info;
            table.GetFieldInfo(i, info);
            columns.insert(info.m_strName.toLower());
        }
        table.Close();
        // A column of a later layout is added when the file is opened.
        for (const storedfields::Field& field : storedfields::FieldsOf(name)) {
            const QString column = QLatin1String(field.name);
            if (field.since == storedfields::kFirst && !columns.contains(column.toLower()))
                return QStringLiteral("Its table \"%1\" has no column \"%2\".").arg(name, column);
        }
    }
    return {};
}
