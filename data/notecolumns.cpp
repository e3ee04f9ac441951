/*
 * Describes every column a list of notes can show: each row of kRows pairs a column code with its
 * captions, whether it is money, the function that gives a note's text for it and the function
 * that orders two notes by it. The rows must ascend by code and stay below kCodeLimit, which a
 * static_assert checks at compile time, so a constexpr array indexed by code points to each row
 * and FindNoteColumn is a bounds check and one lookup. Text and order functions are mostly
 * templates over a member pointer of CCollectionItemsSet, so one function serves every member of a
 * kind.
 */
#include "data/notecolumns.h"

#include "data/catalognumber.h"
#include "data/collectapp.h"
#include "data/collectionitemsset.h"
#include "data/money.h"
#include "data/nullnumbers.h"

#include <array>

namespace {

using S = CCollectionItemsSet;
using C = NoteColumn;

// Reduces a difference to -1, 0 or 1.
int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// ---- texts

template <QString S::*Member> QString Plain(S& note)
{
    // The member's text unchanged.
    return note.*Member;
}

// Amounts in the currency the pages show; null as dashes.
QString MoneyText(const COleCurrency& value)
{
    // Converted with the application's currency conversion; a conversion that gives no value shows
    // as empty text.
    return Money(value).Converted(theApp().GetCurrencyConversion(), Money::NullAsDashes).value_or(QString());
}

template <COleCurrency S::*Member> QString Amount(S& note)
{
    return MoneyText(note.*Member);
}

// The profit shows only once there is one.
QString ProfitText(S& note)
{
    return note.m_Profit.GetStatus() == COleCurrency::valid ? MoneyText(note.m_Profit) : QString();
}

template <COleDateTime S::*Member> QString Date(S& note)
{
    // Only a null date gives empty text; any other status is formatted month/day/two-digit year.
    const COleDateTime& value = note.*Member;
    if (value.GetStatus() == COleDateTime::null)
        return {};
    return value.Format(QStringLiteral("%m/%d/%y"));
}

QString WantText(S& note)
{
    // Wanted notes read "Yes"; others stay blank rather than showing "No".
    return note.m_Want ? QStringLiteral("Yes") : QString();
}

QString QuantityText(S& note)
{
    return nullnumbers::Text(note.m_Quantity);
}

QString NoText(S&)
{
    // Shared by columns that have nothing to show for a note.
    return {};
}

template <qint32 S::*Member> QString SetName(S& note)
{
    // The set's name is looked up in the application by the id the note stores.
    return theApp().GetSetName(note.*Member);
}

QString IdText(S& note)
{
    return QString::number(note.m_ID);
}

// ---- orders

// By the column's text, case ignored.
int ByText(C code, S& mine, S& theirs, bool ascending)
{
    // Compares the texts the list shows for the column, so the order follows the formatting rather
    // than stored values; descending flips the sign.
    const quint16 c = quint16(code);
    return Sign(mine.GetFieldText(c).compare(theirs.GetFieldText(c), Qt::CaseInsensitive)) *
           (ascending ? 1 : -1);
}

// Amounts order only when both notes have one.
template <COleCurrency S::*Member> int ByAmount(C, S& mine, S& theirs, bool ascending)
{
    const COleCurrency& a = mine.*Member;
    const COleCurrency& b = theirs.*Member;
    // Two notes of which either lacks a valid amount compare equal.
    if (a.GetStatus() != COleCurrency::valid || b.GetStatus() != COleCurrency::valid)
        return 0;
    // Compares the raw 64-bit currency values.
    return Sign(a.m_cur < b.m_cur ? -1 : (a.m_cur > b.m_cur ? 1 : 0)) * (ascending ? 1 : -1);
}

// A note without the date goes first whichever note it is.
template <COleDateTime S::*Member> int ByDate(C, S& mine, S& theirs, bool ascending)
{
    const int s = ascending ? 1 : -1;
    const COleDateTime& a = mine.*Member;
    const COleDateTime& b = theirs.*Member;
    // mine is checked first, so when neither note has a date mine is reported first; in descending
    // order the sign flips and an undated note sorts after.
    if (a.GetStatus() != COleDateTime::valid)
        return -s;
    if (b.GetStatus() != COleDateTime::valid)
        return s;
    if (a < b)
        return -s;
    if (a > b)
        return s;
    return 0;
}

int ByWant(C, S& mine, S& theirs, bool ascending)
{
    // Bools as 0 and 1, so wanted notes sort after unwanted ones when ascending.
    return Sign(int(mine.m_Want) - int(theirs.m_Want)) * (ascending ? 1 : -1);
}

// In 64 bits: a null quantity reads as a huge pseudo-null value.
int ByQuantity(C, S& mine, S& theirs, bool ascending)
{
    return Sign(qint64(mine.m_Quantity) - qint64(theirs.m_Quantity)) * (ascending ? 1 : -1);
}

// The leading decimal digits of two catalogue numbers as whole numbers of
// any length (no text, or no leading digit, reads as 0).
int CompareLeadingNumbers(const QString& first, const QString& second)
{
    // Takes the run of digits at the start, drops leading zeros while keeping one digit, and reads
    // a run of no digits as "0".
    auto digits = [](const QString& text) {
        qsizetype end = 0;
        while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
            ++end;
        QString number = text.left(end);
        while (number.size() > 1 && number.startsWith(u'0'))
            number.remove(0, 1);
        if (number.isEmpty())
            number = QStringLiteral("0");
        return number;
    };
    const QString a = digits(first);
    const QString b = digits(second);
    // Without leading zeros a longer run is the bigger number and equal lengths compare digit by
    // digit, so runs of any length compare without overflow: "0123A" against "45" gives "123" and
    // "45", lengths 3 and 2, result 1; "007" against "7b" gives 0.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Used by the Friedberg and Krause-Lemke number columns.
template <QString S::*Member> int ByLeadingNumber(C, S& mine, S& theirs, bool ascending)
{
    return CompareLeadingNumbers(mine.*Member, theirs.*Member) * (ascending ? 1 : -1);
}

template <QString S::*Member> int ByCatalogNumber(C, S& mine, S& theirs, bool ascending)
{
    // The catalogue comparison takes ascending itself rather than having its sign flipped here.
    return CompareCatalogNumbers(mine.*Member, theirs.*Member, ascending);
}

// Ascending by code. Columns without a text or an order are the catalogue's
// and the notebook's, which lists of notes never fill.
constexpr NoteColumnDef kRows[] = {
    {C::Country, 700, 85, "Country", "BankNote.Country", false, Plain<&S::m_Country>, ByText},
    {C::Denomination, 701, 90, "Denomination", "BankNote.Denomination", false, Plain<&S::m_Denomination>,
     ByText},
    {C::Description, 702, 145, "Description", "BankNote.Description", false, Plain<&S::m_Description>,
     ByText},
    {C::Series, 703, 60, "Series", "BankNote.Series", false, Plain<&S::m_Series>, ByText},
    {C::GovtSignatures, 704, 140, "GovtSignatures", "BankNote.GovtSignatures", false,
     Plain<&S::m_GovtSignatures>, ByText},
    {C::Grade, 705, 95, "Grade", "BankNote.Grade", false, Plain<&S::m_Grade>, ByText},
    {C::QtyPrinted, 706, 70, "QtyPrinted", "BankNote.QtyPrinted", false, Plain<&S::m_QtyPrinted>, ByText},
    {C::CurrentValue, 707, 85, "[Current Value]", "BankNote.Value", true, Amount<&S::m_Current_Value>,
     ByAmount<&S::m_Current_Value>},
    {C::DatePurchased, 708, 85, "[Date Purchased]", "BankNote.DatePurchased", false,
     Date<&S::m_Date_Purchased>, ByDate<&S::m_Date_Purchased>},
    {C::AmountPaid, 709, 85, "[Amount Paid]", "BankNote.Cost", true, Amount<&S::m_Amount_Paid>,
     ByAmount<&S::m_Amount_Paid>},
    {C::Profit, 710, 85, "Profit", "BankNote.Profit", true, ProfitText, ByAmount<&S::m_Profit>},
    {C::Want, 711, 30, "Want", "BankNote.Want", false, WantText, ByWant},
    {C::DateSold, 712, 75, "[Date Sold]", "BankNote.DateSold", false, Date<&S::m_Date_Sold>,
     ByDate<&S::m_Date_Sold>},
    {C::SoldTo, 713, 75, "[Sold To]", "BankNote.SoldTo", false, Plain<&S::m_Sold_To>, ByText},
    {C::SoldFor, 714, 75, "[Sold For]", "BankNote.SellingPrice", true, Amount<&S::m_Sold_For>,
     ByAmount<&S::m_Sold_For>},
    {C::Dealer, 715, 105, "Dealer", "BankNote.Dealer", false, Plain<&S::m_Dealer>, ByText},
    {C::GradingService, 716, 105, "[Grading Service]", "BankNote.GradingService", false,
     Plain<&S::m_Grading_Service>, ByText},
    {C::Location, 717, 105, "Location", "BankNote.Location", false, Plain<&S::m_Location>, ByText},
    {C::Quantity, 718, 55, "Quantity", "BankNote.Quantity", false, QuantityText, ByQuantity},
    {C::Variety, 719, 155, "Variety", "BankNote.Variety", false, Plain<&S::m_Variety>, ByText},
    {C::PickNumber, 720, 105, "PickNum", "BankNote.PickNumber", false, Plain<&S::m_PickNum>, nullptr},
    {C::SerialNumbers, 721, 125, "SerialNumbers", "", false, Plain<&S::m_Serial_Number>, ByText},
    {C::Comments, 722, 155, "Comments", "BankNote.Comments", false, Plain<&S::m_Comments>, ByText},
    {C::FriedbergNumber, 723, 50, "FRNum", "BankNote.FriedbergNumber", false, Plain<&S::m_FRNum>,
     ByLeadingNumber<&S::m_FRNum>},
    {C::KLNumber, 724, 50, "KLNum", "BankNote.KLNumber", false, Plain<&S::m_KLNum>,
     ByLeadingNumber<&S::m_KLNum>},
    {C::CharterNumber, 725, 125, "CharterNumber", "BankNote.CharterNumber", false, Plain<&S::m_CharterNumber>,
     ByText},
    {C::Seal, 726, 65, "Seal", "BankNote.Seal", false, Plain<&S::m_Seal>, ByText},
    {C::Color, 727, 125, "Color", "", false, Plain<&S::m_Color>, ByText},
    {C::Imprint, 728, 125, "Imprint", "", false, Plain<&S::m_Imprint>, nullptr},
    {C::FaceDesign, 729, 125, "FaceDesign", "", false, Plain<&S::m_FaceDesign>, nullptr},
    {C::BackDesign, 730, 125, "BackDesign", "", false, Plain<&S::m_BackDesign>, ByText},
    {C::Defects, 731, 100, "Defects", "BankNote.Defects", false, Plain<&S::m_Defects>, ByText},
    {C::DateIssued, 732, 45, "", "", false, Plain<&S::m_YearsPrinted>, ByText},
    {C::BankSignatures, 733, 145, "BankSignatures", "BankNote.BankSignatures", false,
     Plain<&S::m_BankSignatures>, ByText},
    {C::Bank, 734, 85, "Bank", "", false, Plain<&S::m_Bank>, ByText},
    {C::City, 735, 85, "City", "", false, Plain<&S::m_City>, ByText},
    {C::Rarity, 736, 45, "Rarity", "", false, Plain<&S::m_Rarity>, nullptr},
    {C::Printer, 737, 75, "Printer", "", false, Plain<&S::m_Printer>, nullptr},
    {C::State, 738, 105, "State", "", false, Plain<&S::m_State>, ByText},
    {C::CollectibleType, 739, 45, "", "", false, NoText, nullptr},
    {C::Signatures, 740, 105, "Signatures", "", false, Plain<&S::m_Signatures>, ByText},
    {C::VarietyDenomination, 741, 105, "VarietyDenomination", "", false, Plain<&S::m_VarietyDenomination>,
     nullptr},
    {C::OtherCatalogNumber, 755, 45, "CatNum", "BankNote.CatalogNumber", false, Plain<&S::m_CatNum>,
     ByCatalogNumber<&S::m_CatNum>},
    {C::VarietyType, 756, 105, "Type", "BankNote.Type", false, Plain<&S::m_Type>, nullptr},
    {C::ContactCountry, 753, 105, "", "", false, Plain<&S::m_Country>, ByText, false},
    {C::NationalCity, 757, 105, "NationalCity", "", false, Plain<&S::m_NationalCity>, nullptr},
    {C::NationalBank, 758, 105, "NationalBank", "", false, Plain<&S::m_NationalBank>, nullptr},
    {C::Set1, 759, 85, "", "", false, SetName<&S::m_SetId>, ByText},
    {C::Set2, 760, 85, "", "", false, SetName<&S::m_SetId2>, ByText},
    {C::Set3, 761, 85, "", "", false, SetName<&S::m_SetId3>, ByText},
    {C::UserField1, 762, 105, "UDF1", "", false, Plain<&S::m_UDF1>, ByText},
    {C::UserField2, 763, 105, "UDF2", "", false, Plain<&S::m_UDF2>, ByText},
    {C::NationalState, 764, 95, "NationalState", "", false, Plain<&S::m_NationalState>, nullptr},
    {C::Signature1, 9, 125, "Signature1", "BankNote.Signature1", false, Plain<&S::m_Signature1>, ByText},
    {C::Signature2, 10, 125, "Signature2", "BankNote.Signature2", false, Plain<&S::m_Signature2>, ByText},
    {C::SerialNumber1, 7, 125, "[Serial Number]", "BankNote.SerialNumber1", false, Plain<&S::m_Serial_Number>,
     nullptr},
    {C::SerialNumber2, 8, 125, "SerialNumber2", "BankNote.SerialNumber2", false, Plain<&S::m_SerialNumber2>,
     ByText},
    {C::GraphicFile, 765, 105, "", "", false, Plain<&S::m_UseGraphic>, ByText},
    {C::MyCatalogNumber, 768, 65, "CatalogNumber", "", false, Plain<&S::m_CatalogNumber>,
     ByCatalogNumber<&S::m_CatalogNumber>},
    {C::Path, 778, 275, "", "", false, nullptr, nullptr},
    {C::ItemDate, 774, 65, "", "", false, nullptr, nullptr},
    {C::ItemDescription, 775, 275, "", "", false, nullptr, nullptr},
    {C::ItemType, 777, 75, "", "", false, nullptr, nullptr},
    {C::ItemCost, 776, 65, "", "", false, nullptr, nullptr},
    {C::BarCode, 3, 90, "BarCode", "", false, Plain<&S::m_BarCode>, nullptr},
    {C::Notes, 57608, 90, "Notes", "", false, nullptr, nullptr},
    {C::ID, 13, 36, "[ID]", "BankNote.ID", false, IdText, nullptr},
    {C::Owned, 15, 35, "", "", false, nullptr, nullptr},
    {C::Status, 18, 65, "Status", "BankNote.Status", false, Plain<&S::m_Status>, ByText},
};

// Every code must be below this; it also sizes the index array.
constexpr int kCodeLimit = 100;

// Fails on any code not above the previous one or not below kCodeLimit, so a repeated code, a row
// out of order or a code too large stops the build.
constexpr bool AscendingBelowLimit()
{
    int previous = -1;
    for (const NoteColumnDef& row : kRows) {
        if (int(row.code) <= previous || int(row.code) >= kCodeLimit)
            return false;
        previous = int(row.code);
    }
    return true;
}
static_assert(AscendingBelowLimit(), "rows ascend by code, each code once");

// Built at compile time; slots of codes without a row stay null.
constexpr std::array<const NoteColumnDef*, kCodeLimit> kByCode = [] {
    std::array<const NoteColumnDef*, kCodeLimit> index{};
    for (const NoteColumnDef& row : kRows)
        index[size_t(row.code)] = &row;
    return index;
}();

} // namespace

std::span<const NoteColumnDef> NoteColumnDefs()
{
    // The rows in code order.
    return kRows;
}

const NoteColumnDef* FindNoteColumn(int code)
{
    // Negative codes, codes at or above the limit and codes without a row all give null.
    return code >= 0 && code < kCodeLimit ? kByCode[size_t(code)] : nullptr;
}

bool IsGradeColumnCode(int code)
{
    return (code >= 42 && code <= 50) || code == 82 || code == 83;
}

bool IsMoneyColumnCode(int code)
{
    // Grade codes count as money whether or not a row exists for them; other codes count only when
    // their row is marked money.
    if (IsGradeColumnCode(code))
        return true;
    const NoteColumnDef* row = FindNoteColumn(code);
    return row && row->money;
}
