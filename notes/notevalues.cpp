/*
 * Reads prices from a value table whose name comes from [ValueTables]. Each lookup opens a
 * read-only snapshot of the variety's row and reads one column per grade. The grade names are the
 * string resources from kFirstGradeId to kLastGradeId. Callers close the recordset only when it is
 * open, because an empty table name leaves it closed.
 */
#include "notes/notevalues.h"

#include "data/displayrecord.h"
#include "data/grades.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daorecordset.h"
#include "platform/dao/jetsql.h"
#include "res/strings.h"

namespace notevalues {

namespace {

// The row of the variety in a value table, opened read-only; false when
// there is none.
bool OpenVarietyRow(CDaoDatabase& db, const QString& tableName, qint32 varietyId, CDaoRecordset& set)
{
    if (tableName.isEmpty())
        return false;
    // The table name is quoted as an identifier and the variety id is written as a plain number.
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT * FROM %1 WHERE [VarietyID] = %2")
                 .arg(jet::quoteName(tableName))
                 .arg(varietyId),
             dbReadOnly);
    return !set.IsEOF();
}

bool PriceOf(CDaoRecordset& set, const QString& grade, COleCurrency& price)
{
    const COleVariant value = set.GetFieldValue(jet::quoteName(grade));
    // A null or empty field means the price is not set; price is left untouched whenever false is
    // returned.
    if (value.IsNull() || value.IsEmpty())
        return false;
    COleCurrency amount(value);
    if (amount.GetStatus() != COleCurrency::valid)
        return false;
    price = amount;
    return true;
}

} // namespace

QList<ValueTable> ListValueTables(CDaoDatabase& db)
{
    QList<ValueTable> tables;
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot,
             QStringLiteral("SELECT [Name], [TableName] FROM [ValueTables] ORDER BY [TableID]"), dbReadOnly);
    for (; !set.IsEOF(); set.MoveNext())
        tables.append({VariantToText(set.GetFieldValue(0)), VariantToText(set.GetFieldValue(1))});
    set.Close();
    return tables;
}

QString GradeColumn(const QString& condition)
{
    const QString text = condition.trimmed();
    for (int id = kFirstGradeId; id <= kLastGradeId; ++id) {
        const QString grade = LoadString(id);
        // Matching ignores case and surrounding spaces, and the resource's own spelling is
        // returned, so it can name the column.
        if (grade.compare(text, Qt::CaseInsensitive) == 0)
            return grade;
    }
    return {};
}

QList<GradePrice> VarietyPrices(CDaoDatabase& db, const QString& tableName, qint32 varietyId)
{
    QList<GradePrice> prices;
    CDaoRecordset set(&db);
    if (OpenVarietyRow(db, tableName, varietyId, set)) {
        for (int id = kFirstGradeId; id <= kLastGradeId; ++id) {
            const QString grade = LoadString(id);
            COleCurrency price;
            // Zero prices are left out here, whereas LookupGradeValue returns true for a zero
            // price.
            if (PriceOf(set, grade, price) && price != COleCurrency(0, 0))
                prices.append({grade, price});
        }
    }
    if (set.IsOpen())
        set.Close();
    return prices;
}

bool LookupGradeValue(CDaoDatabase& db, const QString& tableName, qint32 varietyId, const QString& grade,
                      COleCurrency& price)
{
    const QString column = GradeColumn(grade);
    if (column.isEmpty())
        return false;
    CDaoRecordset set(&db);
    const bool found = OpenVarietyRow(db, tableName, varietyId, set) && PriceOf(set, column, price);
    if (set.IsOpen())
        set.Close();
    return found;
}

} // namespace notevalues
