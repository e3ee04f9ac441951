/*
 * Builds the statements run on a value table's storage table, writing its name through
 * jet::quoteName because a name cannot be bound. ForEachPricedType streams the priced [Types] rows
 * to a callback, ProbeLayout checks the layout by letting a failed open throw, and NodeSelect and
 * VarietiesOfRowsSql only return text for callers to run.
 */
#include "catalog/valuestatements.h"

#include "data/statements/boundsql.h"
#include "data/work/keyslices.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "res/grades.h"

#include <QStringList>

namespace valuestatements {

namespace {

// The columns a storage table must have, besides the grade columns.
const char* const kKeyColumns[] = {"TypeID", "VarietyID", "ValueID", "ValueTableID"};

} // namespace

void ForEachPricedType(CDaoDatabase& db, const QString& tableName,
                       const std::function<void(const PricedType&)>& each)
{
    // DISTINCT gives a type with many priced varieties once; columns are read by position, so this
    // select list must match the indices below.
    slices::Query types(
        db, QStringLiteral("SELECT [Description], Country, Denomination, DenomWeight, TypeWeight, "
                           "[TypeID] FROM Types WHERE [TypeID] IN (SELECT DISTINCT [TypeID] FROM ") +
                jet::quoteName(tableName) + QLatin1Char(')'));
    types.Each({}, [&](const dao::Statement& row) {
        PricedType type;
        type.description = row.Text(0);
        type.country = row.Text(1);
        type.denomination = row.Text(2);
        type.denomWeight = row.Int(3);
        type.typeWeight = row.Int(4);
        type.typeId = row.Int(5);
        each(type);
    });
}

void ProbeLayout(CDaoDatabase& db, const QString& tableName)
{
    QStringList columns;
    for (const char* key : kKeyColumns)
        columns << jet::quoteName(QLatin1String(key));
    for (int i = 0; i < grades::kCount; ++i)
        columns << jet::quoteName(grades::Name(i));
    CDaoRecordset set(&db);
    // TOP 1, read-only and forward-only keep the probe cheap; no row is read, only whether the
    // open succeeds.
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT TOP 1 ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                 jet::quoteName(tableName),
             dbReadOnly | dbForwardOnly);
    set.Close();
}

QString NodeSelect(const QString& tableName)
{
    return QStringLiteral("SELECT * FROM ") + jet::quoteName(tableName) + QStringLiteral(", [Varieties]");
}

QString VarietiesOfRowsSql(const QString& tableName, int count)
{
    const QString table = jet::quoteName(tableName);
    // Placeholders(count) writes count '?' marks, e.g. count 3 gives "rowid In (?, ?, ?)", so
    // callers bind exactly that many keys.
    return QStringLiteral("SELECT ") + table + QStringLiteral(".rowid, ") + table +
           QStringLiteral(".[VarietyID] FROM ") + table + QStringLiteral(" WHERE ") + table +
           QStringLiteral(".rowid In (") + boundsql::Placeholders(count) + u')';
}

} // namespace valuestatements
