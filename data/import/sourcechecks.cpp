// What an import refuses in the other file before anything of it is read:
// schema objects the program never makes (a trigger, a view, a constraint
// ...), and keys the open file cannot hold (past the largest 32-bit id,
// below zero, or not a number at all), which would otherwise be dropped,
// wrapped into another row's key or left dangling.
#include "data/import/importsource.h"
#include "data/programschema.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daodefences.h"
#include "platform/dao/jetsql.h"

#include <QDir>
#include <limits>

namespace import {

namespace {

// The columns that hold keys: rows of other tables point at them, or they
// point at other rows.
const char* const kKeyColumns[] = {
    "ID",     "CollectionID", "TypeID",       "VarietyID",    "GradingServiceID", "SetId",
    "SetId2", "SetId3",       "CustomerID",   "LocationId",   "DealerId",         "TableID",
    "NameId", "ItemID",       "ParentItemID", "ValueTableID",
};

bool IsKeyColumn(const QString& column)
{
    for (const char* key : kKeyColumns) {
        if (column.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void RefuseForeignObjects(CDaoDatabase& db, const QString& path)
{
    const QString foreign = dao::ForeignSchemaObject(*db.connection(), CollectionProgramSchema());
    if (!foreign.isEmpty())
        throw ImportRefused(QStringLiteral("%1 is not a Marrowdale collection, so nothing was imported. %2")
                                .arg(QDir::toNativeSeparators(path), foreign)
                                .toStdString());
}

void RefuseUnheldKeys(CDaoDatabase& db, const QString& path, const QStringList& tables,
                      const QHash<QString, QStringList>& columns)
{
    dao::Connection& c = *db.connection();
    for (const QString& table : tables) {
        for (const QString& column : columns.value(table)) {
            if (!IsKeyColumn(column))
                continue;
            const QString name = jet::quoteName(column);
            dao::Statement st = c.Prepare(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL AND (typeof(%2) <> 'integer' OR %2 < 0 "
                               "OR %2 > ?1) LIMIT 1")
                    .arg(jet::quoteName(table), name),
                dao::Access::ReadOnly, jet::StatementKind::Select);
            st.BindInt64(1, std::numeric_limits<qint32>::max());
            if (st.Step())
                throw ImportRefused(
                    QStringLiteral("%1 cannot be imported: the column %2 of its table %3 holds a "
                                   "key that is not a whole number from 0 to %4, so nothing "
                                   "was imported.")
                        .arg(QDir::toNativeSeparators(path), column, table)
                        .arg(std::numeric_limits<qint32>::max())
                        .toStdString());
        }
    }
}

} // namespace import
