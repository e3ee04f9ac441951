// The fields Find and the query builder offer come from the stored columns'
// table: each list is checked here against the rows written out by hand, so a
// column given the wrong caption, table or type, or left out, fails.
#include "notes/findquery.h"
#include "notes/querybuilder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace {

// Standard strings, so that a failure prints the texts.
using FindRow = std::tuple<std::string, std::string, bool>;

// Turns written-out literal triples into a set of standard strings; being a set, the comparison
// does not depend on the order the rows are written or listed.
std::set<FindRow> FindRows(std::initializer_list<std::tuple<const char*, const char*, bool>> rows)
{
    std::set<FindRow> out;
    for (const auto& [caption, column, catalog] : rows)
        out.insert({caption, column, catalog});
    return out;
}

// Each field Find offers goes into a set as caption, column and catalog flag. insert's second
// value is false when the same triple is offered twice, which fails with its caption printed; the
// set must then equal the hand-written one, so a missing, extra or changed field fails too.
TEST(SearchFields, FindListsEachSearchableColumnOnceWithItsCaption)
{
    const std::set<FindRow> expected = FindRows({
        {"Back Design", "[BackDesign]", true},
        {"Bank", "[Bank]", true},
        {"Bank Signatures", "[BankSignatures]", true},
        {"Catalog #", "[CatalogNumber]", false},
        {"Charter #", "[CharterNum]", true},
        {"Charter Num.", "[CharterNumber]", false},
        {"City", "[City]", true},
        {"Color", "[Color]", true},
        {"Comments", "[Comments]", false},
        {"Country", "[Country]", true},
        {"Dealer", "[Dealer]", false},
        {"Defects", "[Defects]", false},
        {"Denomination", "[Denomination]", true},
        {"Description", "[Description]", true},
        {"Designer", "[Designer]", true},
        {"FR (Friedberg) Num.", "[FRNum]", true},
        {"Face Design", "[FaceDesign]", true},
        {"Govt. Signatures", "[GovtSignatures]", true},
        {"Grade", "[Grade]", false},
        {"Grading Service", "[Grading Service]", false},
        {"Group", "[Group]", true},
        {"Imprint", "[Imprint]", true},
        {"Item Notebook", "***", false},
        {"KL (Krause-Lemke) Num.", "[KLNum]", true},
        {"Location", "[Location]", false},
        {"National Bank", "[NationalBank]", false},
        {"National City", "[NationalCity]", false},
        {"National State", "[NationalState]", false},
        {"Other Cat#", "[CatNum]", true},
        {"PickNum", "[PickNum]", true},
        {"Printer", "[Printer]", true},
        {"Seal", "[Seal]", true},
        {"Serial Num.", "[Serial Number]", false},
        {"Serial Num. 2", "[SerialNumber2]", false},
        {"Serial Numbers", "[SerialNumbers]", true},
        {"Series", "[Series]", true},
        {"Series Letters", "[Series Letters]", true},
        {"Signature 1", "[Signature1]", false},
        {"Signature 2", "[Signature2]", false},
        {"Signatures", "[Signatures]", true},
        {"Sold To", "[Sold To]", false},
        {"State", "[State]", true},
        {"Type", "[Type]", true},
        {"User Field 1", "[UDF1]", false},
        {"User Field 2", "[UDF2]", false},
        {"Variety", "[Variety]", true},
        {"Variety Denomination", "[VarietyDenomination]", true},
        {"Years Printed", "[YearsPrinted]", true},
    });
    std::set<FindRow> listed;
    for (const findquery::SearchField& field : findquery::SearchFields())
        EXPECT_TRUE(
            listed.insert({field.caption.toStdString(), field.column.toStdString(), field.catalog}).second)
            << field.caption.toStdString();
    EXPECT_EQ(listed, expected);
}

// A set collapses repeats, so the test below compares sizes separately to catch a column listed
// twice.
std::set<std::string> Set(const QStringList& list)
{
    std::set<std::string> out;
    for (const QString& text : list)
        out.insert(text.toStdString());
    return out;
}

// The catalog columns are those of the Varieties and Types tables, each with its table name; the
// note columns are the My Collection columns plus every catalog column, so AllNoteColumns must
// have exactly notes.size() + catalog.size() entries.
TEST(SearchFields, AllTextFieldsCoverTheSearchedColumnsOfEachTable)
{
    const QStringList catalog = {
        "[Varieties].[Type]",           "[Varieties].[State]",
        "[Varieties].[PickNum]",        "[Varieties].[VarietyDenomination]",
        "[Varieties].[Variety]",        "[Varieties].[SerialNumbers]",
        "[Varieties].[Rarity]",         "[Varieties].[Printer]",
        "[Varieties].[KLNum]",          "[Varieties].[FRNum]",
        "[Varieties].[Date]",           "[Varieties].[City]",
        "[Varieties].[CharterNum]",     "[Varieties].[CatNum]",
        "[Types].[YearsPrinted]",       "[Varieties].[Signatures]",
        "[Varieties].[Series]",         "[Types].[BackDesign]",
        "[Varieties].[Bank]",           "[Varieties].[BankSignatures]",
        "[Varieties].[Color]",          "[Types].[Country]",
        "[Types].[Denomination]",       "[Types].[Description]",
        "[Types].[Designer]",           "[Types].[FaceDesign]",
        "[Varieties].[GovtSignatures]", "[Types].[Imprint]",
        "[Varieties].[Seal]",           "[Types].[Series Letters]",
    };
    const QStringList notes = {
        "[My Collection].[NationalState]", "[My Collection].[NationalBank]",
        "[My Collection].[NationalCity]",  "[My Collection].[Defects]",
        "[My Collection].[SerialNumber1]", "[My Collection].[SerialNumber2]",
        "[My Collection].[Signature2]",    "[My Collection].[Signature1]",
        "[My Collection].[UDF2]",          "[My Collection].[UDF1]",
        "[My Collection].[Grade]",         "[My Collection].[CatalogNumber]",
        "[My Collection].[CharterNumber]", "[My Collection].[Sold To]",
        "[My Collection].[Dealer]",        "[My Collection].[Grading Service]",
        "[My Collection].[Serial Number]", "[My Collection].[Comments]",
        "[My Collection].[Location]",
    };
    // Equal sizes together with equal sets mean each column appears once and none is missing.
    EXPECT_EQ(findquery::AllCatalogColumns().size(), catalog.size());
    EXPECT_EQ(Set(findquery::AllCatalogColumns()), Set(catalog));
    EXPECT_EQ(findquery::AllNoteColumns().size(), notes.size() + catalog.size());
    EXPECT_EQ(Set(findquery::AllNoteColumns()), Set(notes + catalog));
}

// Each query-builder field must come with its caption, its column text and its value type. Note
// columns are written bare and catalog columns with their table. The type decides the literal
// form: in the conditions test, Amount Paid as Money writes 100 as 100.00, and Want as YesNo
// writes Yes as True.
TEST(SearchFields, TheQueryBuilderOffersEachFieldWithItsColumnTextAndType)
{
    using enum querybuilder::ValueType;
    using Row = std::tuple<std::string, std::string, querybuilder::ValueType>;
    const std::initializer_list<std::tuple<const char*, const char*, querybuilder::ValueType>> rows = {
        {"Catalog Number", "[CatalogNumber]", Text},
        {"Grading Service", "[Grading Service]", Text},
        {"Location", "[Location]", Text},
        {"Serial #1", "[Serial Number]", Text},
        {"Grade", "[Grade]", Text},
        {"Serial #2", "[SerialNumber2]", Text},
        {"Signature 2", "[Signature2]", Text},
        {"Signature 1", "[Signature1]", Text},
        {"Bank Signatures", "[Varieties].[BankSignatures]", Text},
        {"Bank", "[Varieties].[Bank]", Text},
        {"Color", "[Varieties].[Color]", Text},
        {"Type Desc.", "[Types].[Description]", Text},
        {"Govt. Signatures", "[Varieties].[GovtSignatures]", Text},
        {"Imprint", "[Types].[Imprint]", Text},
        {"Seal", "[Varieties].[Seal]", Text},
        {"Signatures", "[Varieties].[Signatures]", Text},
        {"Charter #", "[Varieties].[CharterNum]", Text},
        {"Date", "[Varieties].[Date]", Text},
        {"City", "[Varieties].[City]", Text},
        {"FR #", "[Varieties].[FRNum]", Text},
        {"KL #", "[Varieties].[KLNum]", Text},
        {"Rarity", "[Varieties].[Rarity]", Text},
        {"Printer", "[Varieties].[Printer]", Text},
        {"Pick #", "[Varieties].[PickNum]", Text},
        {"Variety Denom.", "[Varieties].[VarietyDenomination]", Text},
        {"Denomination", "[Types].[Denomination]", Text},
        {"Country", "[Types].[Country]", Text},
        {"Years Printed", "[Types].[YearsPrinted]", Text},
        {"National City", "[NationalCity]", Text},
        {"National Bank", "[NationalBank]", Text},
        {"National State", "[NationalState]", Text},
        {"Defects", "[Defects]", Text},
        {"State", "[State]", Text},
        {"Quantity", "[Quantity]", Number},
        {"Type Name", "[Type]", Text},
        {"Comments", "[Comments]", Text},
        {"Profit", "[Profit]", Money},
        {"Selling Price", "[Sold For]", Money},
        {"Current Value", "[Current Value]", Money},
        {"Amount Paid", "[Amount Paid]", Money},
        {"Date Purchased", "[Date Purchased]", Date},
        {"Date Sold", "[Date Sold]", Date},
        {"User Field 1", "[UDF1]", Text},
        {"User Field 2", "[UDF2]", Text},
        {"Sell", "[Sell]", YesNo},
        {"Want", "[Want]", YesNo},
        {"Variety", "[Variety]", Text},
        {"Dealer", "[Dealer]", Text},
        {"Customer", "[Sold To]", Text},
    };
    std::set<Row> expected;
    for (const auto& [caption, column, type] : rows)
        expected.insert({caption, column, type});
    std::set<Row> offered;
    // A false second value from insert marks a field offered twice, and its caption is printed
    // with the failure.
    for (const querybuilder::QueryField& field : querybuilder::QueryFields())
        EXPECT_TRUE(
            offered.insert({field.caption.toStdString(), field.column.toStdString(), field.type}).second)
            << field.caption.toStdString();
    EXPECT_EQ(offered, expected);
    // A caption names one field.
    const querybuilder::QueryField* customer = querybuilder::FindField(QStringLiteral("Customer"));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->column, QStringLiteral("[Sold To]"));
    // Serial Number appears only inside the column [Serial Number], whose caption is Serial #1, so
    // FindField, which matched Customer by caption, finds nothing here.
    EXPECT_EQ(querybuilder::FindField(QStringLiteral("Serial Number")), nullptr);
}

} // namespace
