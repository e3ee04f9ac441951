#include "collection/columns/columnsets.h"

#include "data/columncodes.h"
#include "data/grades.h"
#include "data/notecolumns.h"
#include "res/stringids.h"

#include <QString>
#include <array>
#include <vector>

namespace {

// The notes' columns as the column model holds them. The column-model file
// stores a format with each column and has always stored [Sold For] with
// none: its files stay as they were. Money is the notes table's flag.
std::vector<ColumnDef> MasterFromNoteColumns()
{
    std::vector<ColumnDef> defs;
    for (const NoteColumnDef& row : NoteColumnDefs()) {
        if (!row.listed)
            continue;
        defs.push_back({quint16(row.code), row.titleId, row.width, row.sqlExpression, row.reportName,
                        row.money && row.code != NoteColumn::SoldFor});
    }
    return defs;
}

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

const QList<int> kContactSet{
    kColumnName,    kColumnStreetAddress, kColumnContactCity,   kColumnPostalCode,  kColumnProvince,
    kColumnWebSite, kColumnEmail,         kColumnEmail2,        kColumnContactName, kColumnContactTitle,
    kColumnPhone,   kColumnFax,           kColumnContactCountry};
const QList<int> kNameAndComments{kColumnName, int(NoteColumn::Comments)};

} // namespace

std::span<const ColumnDef> MasterColumnDefs()
{
    static const std::vector<ColumnDef> master = MasterFromNoteColumns();
    return master;
}

std::span<const ColumnDef> ContactColumnDefs()
{
    return kContact;
}

const QList<ColumnSetDef>& DefaultColumnSets()
{
    static const QList<ColumnSetDef> sets{
        {kKindCollection,
         {96, 0, 1, 23, 2, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98},
         false,
         true},
        {kKindCountrySeries, {23, 0, 1, 2, 3, 40, 97}, true, true},
        {kKindType, {96, 5, 6, 7, 18, 8, 9, 10, 12, 13, 14, 15, 16, 17, 98}, false, true},
        {kKindCountry, {96, 1, 2, 23, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98}, false, true},
        {kKindDenomination, {96, 23, 2, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98}, false, true},
        {kKindValueCountry, {23, 0, 1, 2, 3}, true, true},
        {kKindValueDenomination, {23, 0, 1, 2, 3}, true, true},
        {kKindNotesPrint, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 98}, false, true},
        {kKindViewBy, {0, 1, 23, 2, 3, 4, 5, 6, 7, 8, 9, 10, 98}, false, true},
        {kKindAllDealers, kContactSet, false, true},
        {kKindAllSets, kNameAndComments, false, true},
        {kKindAllCustomers, kContactSet, false, true},
        {kKindAllLocations, kNameAndComments, false, true},
        {kKindContacts, kContactSet, false, false},
        {kKindAllGradingServices, kContactSet, false, true},
        {kKindQuery, {68}, true, true},
        {kKindSingleNames, {68}, true, true},
        {kKindDealersPrint, kContactSet, false, true},
        {kKindSetsPrint, kNameAndComments, false, true},
        {kKindCustomersPrint, kContactSet, false, true},
        {kKindLocationsPrint, kNameAndComments, false, true},
        {kKindGradingServicesPrint, kContactSet, false, true},
        {kKindQueriesPrint, {68}, true, true},
    };
    return sets;
}

const QList<qint32>& FileKindOrder()
{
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
    static const QList<qint32> kinds{kKindCollection, kKindCountry, kKindDenomination, kKindType,
                                     kKindViewBy};
    return kinds;
}

bool IsPrintSetKind(qint32 kind)
{
    return kind == kKindNotesPrint || kind == kKindContacts ||
           (kind >= kKindDealersPrint && kind <= kKindQueriesPrint);
}

bool IsNationalLocationCode(int code)
{
    return code == int(NoteColumn::NationalCity) || code == int(NoteColumn::NationalBank) ||
           code == int(NoteColumn::NationalState);
}

const QList<int>& DefaultTypeColumnCodes()
{
    static const QList<int> codes{20, 19, 41};
    return codes;
}
