// The translation of a report project's sort names into the ORDER BY
// columns of the record sets' queries.

#include "data/statements/reportsort.h"

#include <QStringList>

namespace {

struct SortName
{
    const char* name;
    const char* sql;
};

// Catalogue reports. Names the queries have no column for map to the
// [Types] columns that hold the same order.
constexpr SortName kCatalogSorts[] = {
    {"Database.Country", "[Types].[Country]"},
    {"Database.Type", "[Types].[Description]"},
    {"Database.Series", "Series"},
    {"Database.DenomWeight", "[Types].[DenomWeight]"},
    {"Database.FriedbergNumber", "[FRNum]"},
};

// Note reports; the first row of a name wins. Names the queries have no
// column for map to the columns that hold the same order.
constexpr SortName kNoteSorts[] = {
    {"BankNote.Country", "[Types].[Country]"},
    {"BankNote.Type", "[Types].[Description]"},
    // Denominations of one weight ("1 Francs", "1 Dollars") stay apart, so
    // that a group by denomination is one run of rows.
    {"BankNote.Denomination", "[Types].DenomWeight, [Types].[Denomination]"},
    {"BankNote.Series", "Series"},
    {"BankNote.Status", "Status"},
    {"BankNote.DatePurchased", "[Date Purchased]"},
    {"BankNote.DateSold", "[Date Sold]"},
    {"BankNote.Quantity", "Quantity"},
    {"BankNote.Location", "Location"},
    {"BankNote.Signatures", "Signatures,GovtSignatures"},
    {"BankNote.DenomWeight", "[Types].DenomWeight"},
    {"BankNote.Dealer", "Dealer"},
    {"BankNote.SoldTo", "[Sold To]"},
    {"BankNote.MyCatNum", "[CatalogNumber]"},
    {"BankNote.CatalogNumber", "Varieties.CatNum"},
    {"BankNote.FriedbergNumber", "Varieties.FRNum"},
    {"BankNote.KLNumber", "[KLNum]"},
    {"BankNote.PickNumber", "[PickNum]"},
    {"BankNote.SerialNumber1", "[Serial Number]"},
    {"BankNote.SerialNumber2", "[SerialNumber2]"},
    // A note's year and printed quantity are the variety's; error, proof
    // mintage and silver content have no column and sort by nothing.
    {"BankNote.Mintage", "[Varieties].[QtyPrinted]"},
    {"BankNote.Year", "[Varieties].[Date]"},
    {"BankNote.Country > Denomination > Type > FR Number",
     "Types.Country,Types.DenomWeight,Types.Denomination,Types.Description,Varieties.FRNum"},
    {"BankNote.Cost", "[Amount Paid]"},
    {"BankNote.Value", "[Current Value]"},
    {"BankNote.SellingPrice", "[Sold For]"},
    {"BankNote.AskingPrice", "[AskingPrice]"},
    {"BankNote.Profit", "[Profit]"},
};

template <std::size_t N> QString TranslateSort(const SortName (&table)[N], const QString& sortNames)
{
    // Only names the table knows reach SQL; unknown ones add nothing, and
    // the columns are joined so no separator is left dangling.
    QStringList columns;
    for (const QString& name : sortNames.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
        for (const SortName& row : table) {
            if (name == QLatin1String(row.name)) {
                columns.append(QLatin1String(row.sql));
                break;
            }
        }
    }
    return columns.join(QStringLiteral(", "));
}

} // namespace

QString ReportSortToSQL(const QString& sortNames)
{
    return TranslateSort(kCatalogSorts, sortNames);
}

QString NoteReportSortToSQL(const QString& sortNames)
{
    return TranslateSort(kNoteSorts, sortNames);
}
