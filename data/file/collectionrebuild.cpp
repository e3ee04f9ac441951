/*
 * Supplies the program's rules to the generic rebuild in dao::RebuildFile and puts its refusals
 * into words. Rules gathers the schema, the password, the largest value, a chooser that gives
 * price tables and older collection tables their template shape, a key test and the older column
 * names; Rebuild hands them straight on. FaultText builds one sentence from a fault's kind, table,
 * column, row and limits.
 */
#include "data/file/collectionrebuild.h"

#include "data/file/programschema.h"
#include "platform/core/regularfile.h"
#include "platform/core/shownname.h"

#include <QRegularExpression>
#include <limits>

namespace collectionrebuild {

namespace {

// The columns that hold keys: rows of other tables point at them, or they
// point at other rows.
const char* const kKeyColumns[] = {
    "ID",     "CollectionID", "TypeID",       "VarietyID",    "GradingServiceID", "SetId",
    "SetId2", "SetId3",       "CustomerID",   "LocationId",   "DealerId",         "TableID",
    "NameId", "ItemID",       "ParentItemID", "ValueTableID",
};

// Compares without regard to case, so "id" or "customerid" count as keys too; a linear scan over
// the sixteen names above.
bool IsKeyColumn(const QString& column)
{
    for (const char* key : kKeyColumns) {
        if (column.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString Number(qint64 n)
{
    return QString::number(n);
}

} // namespace

bool IsPriceTableName(const QString& name)
{
    // Anchored and case-sensitive: "MDVal~12" matches, while "MDVal~" alone, a ten-digit number or
    // "mdval~1" do not. Static, so it is built once.
    static const QRegularExpression pattern(QStringLiteral("^MDVal~[0-9]{1,9}$"));
    return pattern.match(name).hasMatch();
}

bool IsOlderCollectionName(const QString& name)
{
    // Printable, no brackets, quotes or separators that could change what a
    // statement says.
    static const QRegularExpression pattern(QStringLiteral("^[^\\[\\]`\"';\\x00-\\x1f]{1,64}$"));
    // The pattern lets spaces through at either end; the trimmed comparison refuses them, so "
    // Coins" fails while "Coins" passes. Lengths run from 1 to 64 characters.
    return pattern.match(name).hasMatch() && name.trimmed() == name;
}

bool IsOlderCollectionTable(const QString& name, const QStringList& columns)
{
    // The two column names are matched without regard to case; the name test is the stricter half.
    return IsOlderCollectionName(name) && columns.contains(QStringLiteral("ID"), Qt::CaseInsensitive) &&
           columns.contains(QStringLiteral("NationalCity"), Qt::CaseInsensitive);
}

dao::RebuildRules Rules(const QString& password)
{
    dao::RebuildRules rules;
    rules.schema = CollectionProgramSchema();
    rules.password = password;
    rules.largestValue = kLargestValue;
    // The price-table test comes first, so a table named "MDVal~3" that also has ID and
    // NationalCity columns still gets the value shape; an empty string means no shape from here.
    rules.shapeOf = [](const QString& table, const QStringList& columns) {
        if (IsPriceTableName(table))
            return QStringLiteral("ValueTemplate");
        if (IsOlderCollectionTable(table, columns))
            return QStringLiteral("CollectionTemplate");
        return QString();
    };
    rules.isKey = IsKeyColumn;
    // The reference lists' names and the notebook's date, as an older
    // layout called them.
    rules.aliases = {
        {QStringLiteral("Customers"), QStringLiteral("CustomerName"), QStringLiteral("Name")},
        {QStringLiteral("Dealers"), QStringLiteral("DealerName"), QStringLiteral("Name")},
        {QStringLiteral("GradingServices"), QStringLiteral("GradingServiceName"), QStringLiteral("Name")},
        {QStringLiteral("NotebookItems"), QStringLiteral("ItemDate"), QStringLiteral("Date")},
    };
    return rules;
}

dao::RebuildReport Rebuild(const QString& source, const QString& target, const QString& password)
{
    return dao::RebuildFile(source, target, Rules(password));
}

QString FaultText(const dao::RebuildFault& f)
{
    using K = dao::RebuildFault::Kind;
    const QString table = shownname::Quoted(f.table);
    const QString column = shownname::Quoted(f.column);
    // NoColumn and a whole-row TooLarge get sentences of their own; every other kind shares the
    // "the column ... holds ..." form built below.
    if (f.kind == K::NoColumn)
        return QStringLiteral("its table %1 has no column %2, which every collection has").arg(table, column);
    if (f.kind == K::TooLarge && f.wholeRow)
        return QStringLiteral("its table %1 holds more than the %2 a row may hold in its row %3 (the largest "
                              "value in its column %4)")
            .arg(table, regularfile::SizeText(f.bytes))
            .arg(f.row)
            .arg(column);
    QString what;
    switch (f.kind) {
    case K::Key:
        // The upper bound shown is the largest qint32, 2147483647.
        what = QStringLiteral("a key that is not a whole number from 0 to %1")
                   .arg(std::numeric_limits<qint32>::max());
        break;
    case K::NotNumber:
        what = QStringLiteral("a text where a number belongs");
        break;
    case K::NotWhole:
        what = QStringLiteral("a fraction where a whole number belongs");
        break;
    case K::Range:
        what = QStringLiteral("a number outside the range from %1 to %2").arg(Number(f.low), Number(f.high));
        break;
    case K::TooLong:
        what = QStringLiteral("a text longer than its %1 characters").arg(f.limit);
        break;
    case K::NotText:
        what = QStringLiteral("binary data where a text belongs");
        break;
    case K::NotBinary:
        what = QStringLiteral("a text or number where binary data belongs");
        break;
    case K::Empty:
        what = QStringLiteral("no value where one is required");
        break;
    case K::Repeated:
        what = QStringLiteral("the value %1 a second time").arg(shownname::Quoted(f.value));
        break;
    case K::TooLarge:
        what =
            QStringLiteral("a value larger than the %1 a value may hold").arg(regularfile::SizeText(f.bytes));
        break;
    // Already returned above; the case only completes the switch and leaves what empty.
    case K::NoColumn:
        break;
    }
    QString text = QStringLiteral("the column %1 of its table %2 holds %3").arg(column, table, what);
    // A row of zero or less names no row; row 7, for example, appends " in its row 7".
    if (f.row > 0)
        text += QStringLiteral(" in its row %1").arg(f.row);
    return text;
}

} // namespace collectionrebuild
