#include "collection/columns/columnsets.h"

#include "data/grades.h"

#include <QString>
#include <array>

namespace {

constexpr std::array<ColumnDef, 68> kMaster{{
    {0, 700, 85, "Country", "BankNote.Country", false},
    {1, 701, 90, "Denomination", "BankNote.Denomination", false},
    {2, 702, 145, "Description", "BankNote.Description", false},
    {3, 703, 60, "Series", "BankNote.Series", false},
    {4, 704, 140, "GovtSignatures", "BankNote.GovtSignatures", false},
    {5, 705, 95, "Grade", "BankNote.Grade", false},
    {6, 706, 70, "QtyPrinted", "BankNote.QtyPrinted", false},
    {7, 707, 85, "[Current Value]", "BankNote.Value", true},
    {8, 708, 85, "[Date Purchased]", "BankNote.DatePurchased", false},
    {9, 709, 85, "[Amount Paid]", "BankNote.Cost", true},
    {10, 710, 85, "Profit", "BankNote.Profit", true},
    {11, 711, 30, "Want", "BankNote.Want", false},
    {12, 712, 75, "[Date Sold]", "BankNote.DateSold", false},
    {13, 713, 75, "[Sold To]", "BankNote.SoldTo", false},
    {14, 714, 75, "[Sold For]", "BankNote.SellingPrice", false},
    {15, 715, 105, "Dealer", "BankNote.Dealer", false},
    {16, 716, 105, "[Grading Service]", "BankNote.GradingService", false},
    {17, 717, 105, "Location", "BankNote.Location", false},
    {18, 718, 55, "Quantity", "BankNote.Quantity", false},
    {19, 719, 155, "Variety", "BankNote.Variety", false},
    {20, 720, 105, "PickNum", "BankNote.PickNumber", false},
    {21, 721, 125, "SerialNumbers", "", false},
    {22, 722, 155, "Comments", "BankNote.Comments", false},
    {23, 723, 50, "FRNum", "BankNote.FriedbergNumber", false},
    {24, 724, 50, "KLNum", "BankNote.KLNumber", false},
    {25, 725, 125, "CharterNumber", "BankNote.CharterNumber", false},
    {26, 726, 65, "Seal", "BankNote.Seal", false},
    {27, 727, 125, "Color", "", false},
    {28, 728, 125, "Imprint", "", false},
    {29, 729, 125, "FaceDesign", "", false},
    {30, 730, 125, "BackDesign", "", false},
    {31, 731, 100, "Defects", "BankNote.Defects", false},
    {32, 732, 45, "", "", false},
    {33, 733, 145, "BankSignatures", "BankNote.BankSignatures", false},
    {34, 734, 85, "Bank", "", false},
    {35, 735, 85, "City", "", false},
    {36, 736, 45, "Rarity", "", false},
    {37, 737, 75, "Printer", "", false},
    {38, 738, 105, "State", "", false},
    {39, 739, 45, "", "", false},
    {40, 740, 105, "Signatures", "", false},
    {41, 741, 105, "VarietyDenomination", "", false},
    {54, 755, 45, "CatNum", "BankNote.CatalogNumber", false},
    {55, 756, 105, "Type", "BankNote.Type", false},
    {69, 757, 105, "NationalCity", "", false},
    {70, 758, 105, "NationalBank", "", false},
    {71, 759, 85, "", "", false},
    {72, 760, 85, "", "", false},
    {73, 761, 85, "", "", false},
    {74, 762, 105, "UDF1", "", false},
    {75, 763, 105, "UDF2", "", false},
    {76, 764, 95, "NationalState", "", false},
    {77, 9, 125, "Signature1", "BankNote.Signature1", false},
    {78, 10, 125, "Signature2", "BankNote.Signature2", false},
    {79, 7, 125, "[Serial Number]", "BankNote.SerialNumber1", false},
    {80, 8, 125, "SerialNumber2", "BankNote.SerialNumber2", false},
    {81, 765, 105, "", "", false},
    {84, 768, 65, "CatalogNumber", "", false},
    {85, 778, 275, "", "", false},
    {86, 774, 65, "", "", false},
    {87, 775, 275, "", "", false},
    {88, 777, 75, "", "", false},
    {89, 776, 65, "", "", false},
    {91, 3, 90, "BarCode", "", false},
    {92, 57608, 90, "Notes", "", false},
    {96, 13, 36, "[ID]", "BankNote.ID", false},
    {97, 15, 35, "", "", false},
    {98, 18, 65, "Status", "BankNote.Status", false},
}};

constexpr std::array<ColumnDef, 13> kContact{{
    {56, 742, 105, "", "", false},
    {57, 743, 105, "", "", false},
    {58, 744, 105, "", "", false},
    {59, 745, 105, "", "", false},
    {60, 746, 105, "", "", false},
    {61, 747, 105, "", "", false},
    {62, 748, 105, "", "", false},
    {63, 749, 105, "", "", false},
    {64, 750, 105, "", "", false},
    {65, 751, 105, "", "", false},
    {66, 752, 105, "", "", false},
    {67, 753, 105, "", "", false},
    {68, 754, 105, "", "", false},
}};

const QList<int> kContactSet{68, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67};
const QList<int> kNameAndComments{68, 22};

} // namespace

std::span<const ColumnDef> MasterColumnDefs()
{
    return kMaster;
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
    return code == 69 || code == 70 || code == 76;
}

int GradeColumnCode(int gradeStringId)
{
    if (gradeStringId >= 850 && gradeStringId <= 858)
        return gradeStringId - 808;
    if (gradeStringId == 859)
        return 82;
    if (gradeStringId == 860)
        return 83;
    return -1;
}

QList<int> GradesInMask(const QString& mask)
{
    const QString defaultMask = QString::fromLatin1(kDefaultGradeMask);
    const QString& effective = mask.size() < defaultMask.size() ? defaultMask : mask;
    QList<int> grades;
    for (int id = kFirstGradeStringId; id <= kLastGradeStringId; ++id) {
        if (GradeInMask(effective, id))
            grades.append(id);
    }
    return grades;
}

const QList<int>& DefaultTypeColumnCodes()
{
    static const QList<int> codes{20, 19, 41};
    return codes;
}
