#include "res/schema/storedfields.h"

#include <QLatin1String>
#include <iterator>
#include <string_view>

namespace storedfields {
namespace {

using K = Kind;

constexpr Table kTables[] = {
    {kNotes, true},
    // The old one-table-per-collection layout's template; never read.
    {"CollectionTemplate", false, kNotes},
    {"Collections", true},
    {"Types", true},
    {"Varieties", true},
    {"ValueTables", true},
    {"ValueTemplate", true},
    {"Customers", true},
    {"Dealers", true},
    {"GradingServices", true},
    {"Locations", true},
    {"Sets", true},
    {"NationalData", true},
    {"Attachments", false},
    {"NotebookItems", false},
    {"TypesToExpand", true},
};

// Grouped by table, in the order of kTables; within a table, in the order of
// its columns in a new file. The notes come in the binding order of their
// record set, then SerialNumber1, which no code reads.
constexpr Field kFields[] = {
    // [My Collection]
    {"My Collection", "ID", K::Key, 0, kFirst, kShown | kCopied | kReport, "BankNote.ID"},
    {"My Collection", "Defects", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Defects", "Defects",
     "Defects"},
    {"My Collection", "Quantity", K::Long, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.Quantity", nullptr, "Quantity"},
    {"My Collection", "Comments", K::Memo, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Comments", "Comments",
     "Comments"},
    {"My Collection", "Date Purchased", K::Date, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.DatePurchased", nullptr,
     "Date Purchased"},
    {"My Collection", "Current Value", K::Currency, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.Value", nullptr, "Current Value"},
    {"My Collection", "Amount Paid", K::Currency, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.Cost", nullptr, "Amount Paid"},
    {"My Collection", "Location", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Location", "Location",
     "Location"},
    {"My Collection", "Serial Number", K::Text, 255, kFirst,
     kShown | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.SerialNumber1", "Serial Num.",
     "Serial #1"},
    {"My Collection", "Grading Service", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.GradingService",
     "Grading Service", "Grading Service"},
    {"My Collection", "Dealer", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Dealer", "Dealer",
     "Dealer"},
    {"My Collection", "Date Sold", K::Date, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.DateSold", nullptr, "Date Sold"},
    {"My Collection", "Sold To", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.SoldTo", "Sold To",
     "Customer"},
    {"My Collection", "Sold For", K::Currency, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.SellingPrice", nullptr,
     "Selling Price"},
    {"My Collection", "Want", K::YesNo, 0, kFirst, kShown | kSorted | kCopied | kCompared | kReport,
     "BankNote.Want", nullptr, "Want"},
    {"My Collection", "ImportOldID", K::Long, 0, kUpgrade, 0, nullptr},
    {"My Collection", "Profit", K::Currency, 0, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted, "BankNote.Profit", nullptr, "Profit"},
    {"My Collection", "AskingPrice", K::Currency, 0, kUpgrade, kCopied | kCompared | kReport | kCounted,
     "BankNote.AskingPrice"},
    {"My Collection", "CharterNumber", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.CharterNumber",
     "Charter Num."},
    {"My Collection", "CatalogNumber", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kSearched, "BankNote.MyCatNum", "Catalog #",
     "Catalog Number"},
    {"My Collection", "Grade", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Grade", "Grade",
     "Grade"},
    {"My Collection", "UDF1", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.UDF1", "User Field 1",
     "User Field 1"},
    {"My Collection", "UDF2", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.UDF2", "User Field 2",
     "User Field 2"},
    {"My Collection", "Status", K::Text, 255, kUpgrade, kShown | kSorted | kCopied | kReport,
     "BankNote.Status"},
    {"My Collection", "Signature1", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Signature1",
     "Signature 1", "Signature 1"},
    {"My Collection", "Signature2", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.Signature2",
     "Signature 2", "Signature 2"},
    {"My Collection", "BarCode", K::Text, 50, kUpgrade, kShown | kCopied | kCompared, nullptr},
    {"My Collection", "SerialNumber2", K::Text, 255, kFirst,
     kShown | kSorted | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.SerialNumber2",
     "Serial Num. 2", "Serial #2"},
    {"My Collection", "Sell", K::YesNo, 0, kFirst, kCopied | kCompared | kReport | kCounted, "BankNote.Sell",
     nullptr, "Sell"},
    {"My Collection", "Show Sell Info", K::YesNo, 0, kFirst, kCopied, nullptr},
    {"My Collection", "Show Buy Info", K::YesNo, 0, kFirst, kCopied, nullptr},
    {"My Collection", "VarietyID", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "TypeID", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "GradingServiceId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "SetId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "SetId2", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "UserValue", K::YesNo, 0, kUpgrade, kCopied | kCompared, nullptr},
    {"My Collection", "SetId3", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "CustomerId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "LocationId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "DealerId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "CollectionId", K::Long, 0, kFirst, kCopied | kCompared, nullptr},
    {"My Collection", "ShortDesc", K::Text, 100, kUpgrade, kCopied | kReport | kCounted,
     "BankNote.ShortDesc"},
    {"My Collection", "Bitmap", K::Binary, 0, kFirst, 0, nullptr},
    {"My Collection", "Bitmap2", K::Binary, 0, kFirst, 0, nullptr},
    {"My Collection", "NationalCity", K::Text, 255, kFirst,
     kShown | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.NationalCity", "National City",
     "National City"},
    {"My Collection", "NationalBank", K::Text, 255, kFirst,
     kShown | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.NationalBank", "National Bank",
     "National Bank"},
    {"My Collection", "NationalState", K::Text, 255, kFirst,
     kShown | kCopied | kCompared | kReport | kCounted | kSearched, "BankNote.NationalState",
     "National State", "National State"},
    {"My Collection", "SerialNumber1", K::Text, 255, kFirst, kCompared | kSearched, nullptr},
    // [Collections]
    {"Collections", "CollectionID", K::Key, 0, kFirst, 0, nullptr},
    {"Collections", "Name", K::Text, 255, kFirst, 0, nullptr},
    {"Collections", "Type", K::Long, 0, kFirst, 0, nullptr},
    {"Collections", "DateCreated", K::Date, 0, kFirst, 0, nullptr},
    {"Collections", "Author", K::Text, 255, kFirst, 0, nullptr},
    {"Collections", "Comments", K::Text, 255, kFirst, 0, nullptr},
    // [Types]
    {"Types", "TypeID", K::RequiredLong, 0, kFirst, 0, nullptr},
    {"Types", "YearsPrinted", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Years Printed",
     "Years Printed"},
    {"Types", "Description", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Description",
     "Type Desc."},
    {"Types", "Series Letters", K::Text, 255, kFirst, kSearched, nullptr, "Series Letters"},
    {"Types", "Group", K::Long, 0, kFirst, 0, nullptr, "Group"},
    {"Types", "FaceDesign", K::Text, 255, kFirst, kSearched, nullptr, "Face Design"},
    {"Types", "BackDesign", K::Text, 255, kFirst, kSearched, nullptr, "Back Design"},
    {"Types", "eBayID", K::Text, 50, kUpgrade, 0, nullptr},
    {"Types", "Imprint", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Imprint", "Imprint"},
    {"Types", "Denomination", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Denomination",
     "Denomination"},
    {"Types", "Country", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Country", "Country"},
    {"Types", "CollectibleType", K::Long, 0, kFirst, 0, nullptr},
    {"Types", "Keywords", K::Text, 255, kFirst, 0, nullptr},
    {"Types", "SearchDescriptions", K::YesNo, 0, kUpgrade, 0, nullptr},
    {"Types", "Designer", K::Text, 255, kFirst, kSearched, nullptr, "Designer"},
    {"Types", "TypeWeight", K::Long, 0, kFirst, 0, nullptr},
    {"Types", "DenomWeight", K::Long, 0, kFirst, 0, nullptr},
    {"Types", "PictureID", K::Long, 0, kFirst, 0, nullptr},
    {"Types", "SortColumn", K::Long, 0, kFirst, 0, nullptr},
    {"Types", "AddedByUser", K::YesNo, 0, kFirst, 0, nullptr},
    {"Types", "SortDescending", K::YesNo, 0, kFirst, 0, nullptr},
    {"Types", "GradesToShow", K::Text, 255, kFirst, 0, nullptr},
    {"Types", "ColumnsToShow", K::Binary, 0, kFirst, 0, nullptr},
    // [Varieties]
    {"Varieties", "VarietyID", K::RequiredLong, 0, kFirst, 0, nullptr},
    {"Varieties", "PictureID", K::Long, 0, kFirst, 0, nullptr},
    {"Varieties", "Design", K::Text, 50, kUpgrade, 0, nullptr},
    {"Varieties", "ReverseDesign", K::Text, 50, kUpgrade, 0, nullptr},
    {"Varieties", "AddedByUser", K::YesNo, 0, kFirst, 0, nullptr},
    {"Varieties", "Date", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, nullptr, "Date"},
    {"Varieties", "Variety", K::Text, 255, kFirst, kSearched, nullptr, "Variety", "Variety"},
    {"Varieties", "QtyPrinted", K::Text, 255, kFirst, 0, nullptr},
    {"Varieties", "SerialNumbers", K::Text, 255, kFirst, kSearched, nullptr, "Serial Numbers"},
    {"Varieties", "City", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "City", "City"},
    {"Varieties", "GovtSignatures", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr,
     "Govt. Signatures", "Govt. Signatures"},
    {"Varieties", "BankSignatures", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr,
     "Bank Signatures", "Bank Signatures"},
    {"Varieties", "Signatures", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Signatures",
     "Signatures"},
    {"Varieties", "Series", K::Text, 255, kFirst, kSearched, nullptr, "Series"},
    {"Varieties", "KLNum", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr,
     "KL (Krause-Lemke) Num.", "KL #"},
    {"Varieties", "FRNum", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "FR (Friedberg) Num.",
     "FR #"},
    {"Varieties", "CharterNum", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Charter #",
     "Charter #"},
    {"Varieties", "Rarity", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, nullptr, "Rarity"},
    {"Varieties", "Bank", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Bank", "Bank"},
    {"Varieties", "Printer", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Printer",
     "Printer"},
    {"Varieties", "CatNum", K::Text, 255, kFirst, kSearched, nullptr, "Other Cat#"},
    {"Varieties", "Seal", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Seal", "Seal"},
    {"Varieties", "Color", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "Color", "Color"},
    {"Varieties", "VarietyDenomination", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr,
     "Variety Denomination", "Variety Denom."},
    {"Varieties", "PickNum", K::Text, 255, kFirst, kSearched | kQueryQualified, nullptr, "PickNum", "Pick #"},
    {"Varieties", "Type", K::Text, 255, kFirst, kSearched, nullptr, "Type", "Type Name"},
    {"Varieties", "State", K::Text, 255, kFirst, kSearched, nullptr, "State", "State"},
    {"Varieties", "UseGraphic", K::Text, 255, kFirst, 0, nullptr},
    {"Varieties", "TypeID", K::Long, 0, kFirst, 0, nullptr},
    {"Varieties", "CriswellNum", K::Text, 255, kFirst, 0, nullptr},
    // [ValueTables]
    {"ValueTables", "TableID", K::RequiredLong, 0, kFirst, 0, nullptr},
    {"ValueTables", "Name", K::Text, 255, kFirst, 0, nullptr},
    {"ValueTables", "Description", K::Text, 255, kFirst, 0, nullptr},
    {"ValueTables", "Author", K::Text, 255, kFirst, 0, nullptr},
    {"ValueTables", "LastUpdated", K::Date, 0, kFirst, 0, nullptr},
    {"ValueTables", "GradeMask", K::Text, 255, kFirst, 0, nullptr},
    {"ValueTables", "TableName", K::Text, 255, kFirst, 0, nullptr},
    // [ValueTemplate]
    {"ValueTemplate", "TypeID", K::Long, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "VarietyID", K::RequiredLong, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "ValueID", K::Long, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "ValueTableID", K::Long, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "POOR", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "FAIR", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "G", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "VG", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "F", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "VF", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "EF", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "AU", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "UNC", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "CH CU", K::Currency, 0, kFirst, 0, nullptr},
    {"ValueTemplate", "GEM CU", K::Currency, 0, kFirst, 0, nullptr},
    // [Customers]
    {"Customers", "CustomerID", K::Key, 0, kFirst, 0, nullptr},
    {"Customers", "CustomerName", K::Text, 50, kUpgrade, 0, nullptr},
    {"Customers", "Email", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "City", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "PostalCode", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Country", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Address", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "CompanyName", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "ContactTitle", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Region", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Phone", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Fax", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "ContactName", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Email2", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "WebSite", K::Text, 255, kFirst, 0, nullptr},
    {"Customers", "Image", K::Binary, 0, kFirst, 0, nullptr},
    {"Customers", "Notes", K::Memo, 0, kFirst, 0, nullptr},
    // [Dealers]
    {"Dealers", "DealerId", K::Key, 0, kFirst, 0, nullptr},
    {"Dealers", "DealerName", K::Text, 50, kUpgrade, 0, nullptr},
    {"Dealers", "WebSite", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "SalesEmail", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "TechSupportEmail", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Phone", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "PostalCode", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Region", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Fax", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Country", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "ContactTitle", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "ContactName", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Address", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "City", K::Text, 255, kFirst, 0, nullptr},
    {"Dealers", "Image", K::Binary, 0, kFirst, 0, nullptr},
    {"Dealers", "Notes", K::Memo, 0, kFirst, 0, nullptr},
    // [GradingServices]
    {"GradingServices", "GradingServiceID", K::Key, 0, kFirst, 0, nullptr},
    {"GradingServices", "GradingServiceName", K::Text, 50, kUpgrade, 0, nullptr},
    {"GradingServices", "WebSite", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "SalesEmail", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "TechSupportEmail", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Phone", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "ContactName", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "ContactTitle", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Address", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "City", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Region", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "PostalCode", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Country", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Fax", K::Text, 255, kFirst, 0, nullptr},
    {"GradingServices", "Notes", K::Memo, 0, kFirst, 0, nullptr},
    {"GradingServices", "Image", K::Binary, 0, kFirst, 0, nullptr},
    // [Locations]
    {"Locations", "LocationId", K::Key, 0, kFirst, 0, nullptr},
    {"Locations", "LocationName", K::Text, 255, kFirst, 0, nullptr},
    {"Locations", "Description", K::Text, 255, kFirst, 0, nullptr},
    // [Sets]
    {"Sets", "NameId", K::Key, 0, kFirst, 0, nullptr},
    {"Sets", "Name", K::Text, 255, kFirst, 0, nullptr},
    {"Sets", "Description", K::Text, 255, kFirst, 0, nullptr},
    // [NationalData]
    {"NationalData", "CharterNumber", K::RequiredLong, 0, kFirst, 0, nullptr},
    {"NationalData", "City", K::Text, 255, kFirst, 0, nullptr},
    {"NationalData", "Bank", K::Text, 255, kFirst, 0, nullptr},
    {"NationalData", "State", K::Text, 255, kFirst, 0, nullptr},
    // [Attachments]
    {"Attachments", "ItemID", K::Key, 0, kFirst, 0, nullptr},
    {"Attachments", "Description", K::Text, 255, kFirst, 0, nullptr},
    {"Attachments", "ParentItemID", K::Long, 0, kFirst, 0, nullptr},
    {"Attachments", "Path", K::Memo, 0, kFirst, 0, nullptr},
    {"Attachments", "AttachmentType", K::Long, 0, kFirst, 0, nullptr},
    {"Attachments", "Notes", K::Memo, 0, kFirst, 0, nullptr},
    {"Attachments", "Imported", K::YesNo, 0, kUpgrade, 0, nullptr},
    // [NotebookItems]
    {"NotebookItems", "ItemID", K::Key, 0, kFirst, 0, nullptr},
    {"NotebookItems", "ItemDate", K::Date, 0, kFirst, 0, nullptr},
    {"NotebookItems", "Description", K::Text, 255, kFirst, 0, nullptr},
    {"NotebookItems", "Cost", K::Currency, 0, kFirst, 0, nullptr},
    {"NotebookItems", "ParentItemID", K::Long, 0, kFirst, 0, nullptr},
    {"NotebookItems", "Type", K::Text, 50, kFirst, 0, nullptr},
    {"NotebookItems", "Imported", K::YesNo, 0, kFirst, 0, nullptr},
    // [TypesToExpand]
    {"TypesToExpand", "TypeId", K::Long, 0, kFirst, 0, nullptr},
    {"TypesToExpand", "CollectionId", K::Long, 0, kUpgrade, 0, nullptr},
};

constexpr bool GroupedByTable()
{
    const Field* row = std::begin(kFields);
    for (const Table& table : kTables) {
        if (table.columnsOf)
            continue;
        const std::string_view name(table.name);
        if (row == std::end(kFields) || name != row->table)
            return false;
        while (row != std::end(kFields) && name == row->table)
            ++row;
    }
    return row == std::end(kFields);
}
static_assert(GroupedByTable(), "every table's columns come together, in the order of the tables");

constexpr bool InNotesJoin(const Field& field)
{
    for (const char* table : kNotesJoin) {
        if (std::string_view(field.table) == table)
            return true;
    }
    return false;
}

// A printed or counted column names its report field; only the notes' columns
// play the notes' roles, and only the columns of the notes join are searched
// or offered by the query builder.
constexpr bool RolesFit()
{
    constexpr quint16 kJoinRoles = kSearched | kQueryQualified;
    for (const Field& field : kFields) {
        if ((field.roles & ~kJoinRoles) && std::string_view(field.table) != kNotes)
            return false;
        if (((field.roles & kJoinRoles) || field.findCaption || field.queryCaption) && !InNotesJoin(field))
            return false;
        if ((field.roles & kQueryQualified) && !field.queryCaption)
            return false;
        if ((field.roles & (kReport | kCounted)) && !field.reportField)
            return false;
        if (field.reportField && !(field.roles & kReport))
            return false;
        if ((field.kind == Kind::Text) != (field.size > 0))
            return false;
    }
    return true;
}
static_assert(RolesFit(), "roles, report fields and text sizes fit");

QString Bracketed(const char* name)
{
    return u'[' + QLatin1String(name) + u']';
}

} // namespace

std::span<const Table> Tables()
{
    return kTables;
}

std::span<const Field> Fields()
{
    return kFields;
}

std::span<const Field> FieldsOf(const QString& table)
{
    const char* name = nullptr;
    for (const Table& t : kTables) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            name = t.columnsOf ? t.columnsOf : t.name;
    }
    if (!name)
        return {};
    const std::span<const Field> all(kFields);
    size_t first = 0;
    while (first < all.size() && std::string_view(all[first].table) != name)
        ++first;
    size_t end = first;
    while (end < all.size() && std::string_view(all[end].table) == name)
        ++end;
    return all.subspan(first, end - first);
}

QStringList NoteColumnsWith(Role role)
{
    QStringList names;
    for (const Field& field : NoteFields()) {
        if (field.roles & role)
            names << QLatin1String(field.name);
    }
    return names;
}

QString ColumnDefinition(const Field& field)
{
    QString type;
    switch (field.kind) {
    case K::Key:
        type = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        break;
    case K::RequiredLong:
        type = QStringLiteral("INTEGER4 NOT NULL");
        break;
    case K::YesNo:
        type = QStringLiteral("YESNO NOT NULL DEFAULT 0");
        break;
    case K::Text:
    case K::Memo:
        type = JetType(field).replace(QLatin1String("MEMO"), QLatin1String("LONGTEXT")) +
               QStringLiteral(" COLLATE JETTEXT");
        break;
    default:
        type = JetType(field);
        break;
    }
    return Bracketed(field.name) + u' ' + type;
}

QString JetType(const Field& field)
{
    switch (field.kind) {
    case K::Key:
        return QStringLiteral("AUTOINCREMENT");
    case K::Long:
    case K::RequiredLong:
        return QStringLiteral("INTEGER4");
    case K::YesNo:
        return QStringLiteral("YESNO");
    case K::Date:
        return QStringLiteral("DATETIME");
    case K::Currency:
        return QStringLiteral("CURRENCY");
    case K::Text:
        return QStringLiteral("TEXT(%1)").arg(field.size);
    case K::Memo:
        return QStringLiteral("MEMO");
    case K::Binary:
        return QStringLiteral("LONGBINARY");
    }
    return {};
}

QByteArray TableDefinitions()
{
    QString sql;
    for (const Table& table : kTables) {
        sql += QStringLiteral("CREATE TABLE ") + Bracketed(table.name) + QStringLiteral(" (\n");
        const std::span<const Field> fields = FieldsOf(QLatin1String(table.name));
        for (size_t i = 0; i < fields.size(); ++i)
            sql += QStringLiteral("  ") + ColumnDefinition(fields[i]) +
                   (i + 1 < fields.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
        sql += QStringLiteral(");\n");
    }
    return sql.toUtf8();
}

} // namespace storedfields
