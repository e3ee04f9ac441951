/*
 * Defines the columns and default column sets that list kinds start with. The master columns are
 * derived once from the notes' column table, keeping listed columns only. The contact columns are
 * a fixed table of 13 entries. DefaultColumnSets maps each list kind to an ordered list of column
 * codes plus two flags, and several kinds share one code list. The other functions return fixed
 * orderings of kinds and small tests on kinds and codes.
 */
#include "collection/columns/columnsets.h"

#include "data/records/columncodes.h"
#include "data/records/notecolumns.h"
#include "data/values/grades.h"
#include "res/stringids.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <vector>

namespace {

// The notes' columns as the column model holds them. The column-model file
// stores a format with each column and has always stored [Sold For] with
// none: its files stay as they were. Money is the notes table's flag.
std::vector<ColumnDef> MasterFromNoteColumns()
{
    std::vector<ColumnDef> defs;
    for (const NoteColumnDef& row : NoteColumnDefs()) {
        // Columns not marked listed never enter the model.
        if (!row.listed)
            continue;
        // The code is narrowed to quint16. The money flag is the notes table's, except that Sold
        // For always gets false.
        defs.push_back({quint16(row.code), row.titleId, row.width, row.sqlExpression, row.reportName,
                        row.money && row.code != NoteColumn::SoldFor});
    }
    return defs;
}

// Contact columns carry no SQL expression or report name, are all 105 wide and are never money.
// Their order here is not the order the contact sets list them in; kContactSet gives that order,
// with Name first.
constexpr std::array<ColumnDef, 13> kContact{{
    {kColumnStreetAddress, str::kTitleStreetAddress, 105, "", "", false},
    {kColumnContactCity, str::kTitleContactCity, 105, "", "", false},
    {kColumnPostalCode, str::kTitlePostalCode, 105, "", "", false},
    {kColumnProvince, str::kTitleProvince, 105, "", "", false},
    {kColumnWebSite, str::kTitleWebSite, 105, "", "", false},
    {kColumnEmail, str::kTitleEmail, 105, "", "", false},
    {kColumnEmail2, str::kTitleEmail2, 105, "", "", false},
    {kColumnContactName, str::kTitleContactName, 105, "", "", false},
    {kColumnContactTitle, str::kTitleContactTitle, 105, "", "", false},
    {kColumnPhone, str::kTitlePhone, 105, "", "", false},
    {kColumnFax, str::kTitleFax, 105, "", "", false},
    {kColumnContactCountry, str::kTitleContactCountry, 105, "", "", false},
    {kColumnName, str::kTitleName, 105, "", "", false},
}};

// Shared by the dealers, customers, grading services and contacts kinds and by the dealers,
// customers and grading services print kinds.
const QList<int> kContactSet{
    kColumnName,    kColumnStreetAddress, kColumnContactCity,   kColumnPostalCode,  kColumnProvince,
    kColumnWebSite, kColumnEmail,         kColumnEmail2,        kColumnContactName, kColumnContactTitle,
    kColumnPhone,   kColumnFax,           kColumnContactCountry};
// Name followed by the notes' Comments column, used by the sets and locations kinds and their
// print kinds.
const QList<int> kNameAndComments{kColumnName, int(NoteColumn::Comments)};

// Keeps the given order: {Country, Grade} yields Country's code, then Grade's.
QList<int> Codes(std::initializer_list<NoteColumn> columns)
{
    QList<int> codes;
    for (const NoteColumn c : columns)
        codes << int(c);
    return codes;
}

} // namespace

std::span<const ColumnDef> MasterColumnDefs()
{
    // Built on the first call and kept for the program's life, so the returned span stays valid.
    static const std::vector<ColumnDef> master = MasterFromNoteColumns();
    return master;
}

std::span<const ColumnDef> ContactColumnDefs()
{
    // The span views the constant array, so it stays valid for the program's life.
    return kContact;
}

const QList<ColumnSetDef>& DefaultColumnSets()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QList<ColumnSetDef> sets = [] {
        using C = NoteColumn;
        // Twelve columns appended after the leading columns of the collection, country and
        // denomination sets.
        const QList<int> folderTail = Codes({C::Quantity, C::Variety, C::SerialNumber1, C::QtyPrinted,
                                             C::CurrentValue, C::DatePurchased, C::AmountPaid, C::Profit,
                                             C::Dealer, C::GradingService, C::Location, C::Status});
        // One list shared by both value kinds.
        const QList<int> valueList =
            Codes({C::FriedbergNumber, C::Country, C::Denomination, C::Description, C::Series});
        // Name only, for the query, single-names and queries-print kinds.
        const QList<int> queryNames{kColumnName};
        // Each entry is the kind, its codes in display order, then two flags. The first flag is
        // true only for country series, both value kinds and the three query-name kinds. The
        // second flag is false only for Contacts. Example: Collection gets eight leading codes
        // plus the twelve of folderTail, 20 columns.
        return QList<ColumnSetDef>{
            {kKindCollection,
             Codes({C::ID, C::Country, C::Denomination, C::FriedbergNumber, C::Description, C::Series,
                    C::GovtSignatures, C::Grade}) +
                 folderTail,
             false, true},
            {kKindCountrySeries,
             Codes({C::FriedbergNumber, C::Country, C::Denomination, C::Description, C::Series, C::Signatures,
                    C::Owned}),
             true, true},
            {kKindType,
             Codes({C::ID, C::Grade, C::QtyPrinted, C::CurrentValue, C::Quantity, C::DatePurchased,
                    C::AmountPaid, C::Profit, C::DateSold, C::SoldTo, C::SoldFor, C::Dealer,
                    C::GradingService, C::Location, C::Status}),
             false, true},
            {kKindCountry,
             Codes({C::ID, C::Denomination, C::Description, C::FriedbergNumber, C::Series, C::GovtSignatures,
                    C::Grade}) +
                 folderTail,
             false, true},
            {kKindDenomination,
             Codes({C::ID, C::FriedbergNumber, C::Description, C::Series, C::GovtSignatures, C::Grade}) +
                 folderTail,
             false, true},
            {kKindValueCountry, valueList, true, true},
            {kKindValueDenomination, valueList, true, true},
            {kKindNotesPrint,
             Codes({C::Country, C::Denomination, C::Description, C::Series, C::GovtSignatures, C::Grade,
                    C::QtyPrinted, C::CurrentValue, C::DatePurchased, C::AmountPaid, C::Profit, C::Status}),
             false, true},
            {kKindViewBy,
             Codes({C::Country, C::Denomination, C::FriedbergNumber, C::Description, C::Series,
                    C::GovtSignatures, C::Grade, C::QtyPrinted, C::CurrentValue, C::DatePurchased,
                    C::AmountPaid, C::Profit, C::Status}),
             false, true},
            {kKindAllDealers, kContactSet, false, true},
            {kKindAllSets, kNameAndComments, false, true},
            {kKindAllCustomers, kContactSet, false, true},
            {kKindAllLocations, kNameAndComments, false, true},
            {kKindContacts, kContactSet, false, false},
            {kKindAllGradingServices, kContactSet, false, true},
            {kKindQuery, queryNames, true, true},
            {kKindSingleNames, queryNames, true, true},
            {kKindDealersPrint, kContactSet, false, true},
            {kKindSetsPrint, kNameAndComments, false, true},
            {kKindCustomersPrint, kContactSet, false, true},
            {kKindLocationsPrint, kNameAndComments, false, true},
            {kKindGradingServicesPrint, kContactSet, false, true},
            {kKindQueriesPrint, queryNames, true, true},
        };
    }();
    return sets;
}

const QList<qint32>& FileKindOrder()
{
    // 22 kinds, without Contacts. The dealers, customers and grading services kinds come before
    // sets and locations, both in the list kinds and in the print kinds.
    static const QList<qint32> order{kKindCollection,
                                     kKindNotesPrint,
                                     kKindCountry,
                                     kKindDenomination,
                                     kKindType,
                                     kKindCountrySeries,
                                     kKindValueCountry,
                                     kKindValueDenomination,
                                     kKindViewBy,
                                     kKindAllDealers,
                                     kKindAllCustomers,
                                     kKindAllGradingServices,
                                     kKindAllSets,
                                     kKindAllLocations,
                                     kKindQuery,
                                     kKindSingleNames,
                                     kKindDealersPrint,
                                     kKindCustomersPrint,
                                     kKindGradingServicesPrint,
                                     kKindSetsPrint,
                                     kKindLocationsPrint,
                                     kKindQueriesPrint};
    return order;
}

const QList<qint32>& KindsWithColumnSets()
{
    // 28 kinds. These include kinds that have no entry in DefaultColumnSets, such as ValueType,
    // Attachments, Notebook, Purchases and Sales.
    static const QList<qint32> kinds{kKindCollection,
                                     kKindCountrySeries,
                                     kKindType,
                                     kKindCountry,
                                     kKindDenomination,
                                     kKindValueType,
                                     kKindValueCountry,
                                     kKindValueDenomination,
                                     kKindNotesPrint,
                                     kKindViewBy,
                                     kKindAttachments,
                                     kKindNotebook,
                                     kKindPurchases,
                                     kKindSales,
                                     kKindAllDealers,
                                     kKindAllSets,
                                     kKindAllCustomers,
                                     kKindAllLocations,
                                     kKindContacts,
                                     kKindAllGradingServices,
                                     kKindQuery,
                                     kKindSingleNames,
                                     kKindDealersPrint,
                                     kKindSetsPrint,
                                     kKindCustomersPrint,
                                     kKindLocationsPrint,
                                     kKindGradingServicesPrint,
                                     kKindQueriesPrint};
    return kinds;
}

const QList<qint32>& PendingKindsApplyOrder()
{
    // Five kinds, in the order they are listed here.
    static const QList<qint32> kinds{kKindCollection, kKindCountry, kKindDenomination, kKindType,
                                     kKindViewBy};
    return kinds;
}

bool IsPrintSetKind(qint32 kind)
{
    // The range test relies on the kind numbering. Every kind numbered from DealersPrint to
    // QueriesPrint counts as a print kind, so any kind numbered between them would count as one
    // too. NotesPrint and Contacts are added by name.
    return kind == kKindNotesPrint || kind == kKindContacts ||
           (kind >= kKindDealersPrint && kind <= kKindQueriesPrint);
}

bool IsNationalLocationCode(int code)
{
    // True for exactly three codes: national city, national bank and national state.
    return code == int(NoteColumn::NationalCity) || code == int(NoteColumn::NationalBank) ||
           code == int(NoteColumn::NationalState);
}

const QList<int>& DefaultTypeColumnCodes()
{
    // Built once: pick number, variety and variety denomination, in that order.
    static const QList<int> codes =
        Codes({NoteColumn::PickNumber, NoteColumn::Variety, NoteColumn::VarietyDenomination});
    return codes;
}
