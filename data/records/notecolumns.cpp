#include "data/records/notecolumns.h"

#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/records/notecolumnmarks.h"
#include "data/records/shownvalues.h"
#include "data/session/appsettings.h"
#include "data/values/catalognumber.h"
#include "data/values/money.h"
#include "data/values/nullnumbers.h"
#include "res/grades.h"
#include "res/schema/storedfieldrows.h"
#include "res/stringids.h"

#include <array>
#include <string_view>

namespace {

using S = CCollectionItemsSet;
using C = NoteColumn;
using namespace notecolumnmarks;

int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// ---- texts

template <QString S::*Member> QString Plain(S& note)
{
    return note.*Member;
}

// Amounts in the currency the pages show; null as dashes.
template <COleCurrency S::*Member> QString Amount(S& note)
{
    return Money(note.*Member)
        .ShownConverted(note.Context().Settings().GetMoneySettings(), Money::NullAsDashes);
}

// The profit shows only once there is one.
QString ProfitText(S& note)
{
    return note.m_Profit.GetStatus() == COleCurrency::valid ? Amount<&S::m_Profit>(note) : QString();
}

template <COleDateTime S::*Member> QString Date(S& note)
{
    const COleDateTime& value = note.*Member;
    if (value.GetStatus() == COleDateTime::null)
        return {};
    return value.Format(QStringLiteral("%m/%d/%y"));
}

QString WantText(S& note)
{
    return note.m_Want ? QStringLiteral("Yes") : QString();
}

QString QuantityText(S& note)
{
    return nullnumbers::Text(note.m_Quantity);
}

QString NoText(S&)
{
    return {};
}

template <qint32 S::*Member> QString SetName(S& note)
{
    return note.Context().ReferenceLists().Name(ReferenceTable::Sets, note.*Member);
}

QString IdText(S& note)
{
    return QString::number(note.m_ID);
}

// ---- texts of the pages where they are not the list's

// Unconverted, and only an amount that is there.
template <COleCurrency S::*Member> QString PresentAmount(S& note)
{
    const COleCurrency& value = note.*Member;
    return shownvalues::IsAmountPresent(value) ? Money(value).Shown(Money::NullAsZero) : QString();
}

// The set's name once the note names a set.
template <qint32 S::*Member, bool (S::*Has)() const> QString NamedSet(S& note)
{
    return (note.*Has)() ? SetName<Member>(note) : QString();
}

// ---- orders

// By the column's text, case ignored.
int ByText(C code, S& mine, S& theirs, bool ascending)
{
    const quint16 c = quint16(code);
    return Sign(mine.GetFieldText(c).compare(theirs.GetFieldText(c), Qt::CaseInsensitive)) *
           (ascending ? 1 : -1);
}

// Amounts order only when both notes have one.
template <COleCurrency S::*Member> int ByAmount(C, S& mine, S& theirs, bool ascending)
{
    const COleCurrency& a = mine.*Member;
    const COleCurrency& b = theirs.*Member;
    if (a.GetStatus() != COleCurrency::valid || b.GetStatus() != COleCurrency::valid)
        return 0;
    return Sign(a.m_cur < b.m_cur ? -1 : (a.m_cur > b.m_cur ? 1 : 0)) * (ascending ? 1 : -1);
}

// A note without the date goes first whichever note it is.
template <COleDateTime S::*Member> int ByDate(C, S& mine, S& theirs, bool ascending)
{
    const int s = ascending ? 1 : -1;
    const COleDateTime& a = mine.*Member;
    const COleDateTime& b = theirs.*Member;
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
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

template <QString S::*Member> int ByLeadingNumber(C, S& mine, S& theirs, bool ascending)
{
    return CompareLeadingNumbers(mine.*Member, theirs.*Member) * (ascending ? 1 : -1);
}

template <QString S::*Member> int ByCatalogNumber(C, S& mine, S& theirs, bool ascending)
{
    return CompareCatalogNumbers(mine.*Member, theirs.*Member, ascending);
}

// ---- stored members

// A member of the type or the variety, printed as stored; the copy leaves it.
template <auto Member> constexpr NoteColumnStored Stored(const char* reportField)
{
    return {Member, nullptr, false, reportField};
}

// A member of the variety a copy of the note takes along (it shows it).
template <auto Member> constexpr NoteColumnStored Copied(const char* reportField = nullptr)
{
    return {Member, nullptr, true, reportField};
}

enum class Printed {
    AsStored,  // the stored column's report field prints the member as stored
    Otherwise, // a line of its own in the report fields prints it
};

// The notes' own stored column `name` (a name no row of the stored columns
// has fails the build) and the member that holds it: a copy of the note
// takes the member when the column is copied, and the column's report field
// prints a text, an amount or a date as stored.
template <auto Member> constexpr NoteColumnStored Own(const char* name, Printed printed = Printed::AsStored)
{
    const storedfields::Field* field = storedfields::rows::FindNoteField(name);
    const NoteColumnStored::Member member = Member;
    const bool printable = std::holds_alternative<QString S::*>(member) ||
                           std::holds_alternative<COleCurrency S::*>(member) ||
                           std::holds_alternative<COleDateTime S::*>(member);
    return {member, field, (field->roles & storedfields::kCopied) != 0,
            printed == Printed::AsStored && printable ? field->reportField : nullptr};
}

// A text of the notes the binding keeps by name: its copy and report field
// follow its stored column's roles (CopyValues, DefineNoteValues).
constexpr NoteColumnStored AddedColumn(const char* name)
{
    const storedfields::Field* field = storedfields::rows::FindNoteField(name);
    using K = storedfields::Kind;
    if (field->since <= storedfields::kUpgrade || (field->kind != K::Text && field->kind != K::Memo))
        throw "a text of the notes declared after the upgrade's layout";
    return {std::monostate{}, field};
}

// The length of a stored text of the notes: a box that takes it whole.
constexpr quint16 Holds(const char* name)
{
    return storedfields::rows::FindNoteField(name)->size;
}

// A column that stands for no member a copy or a report reads as stored.
constexpr NoteColumnStored kShownOnly{};

// Ascending by code. Columns without a text or an order are the catalogue's
// and the notebook's, which lists of notes never fill.
constexpr NoteColumnDef kRows[] = {
    {C::Country, str::kTitleCountry, 85, "Country", "BankNote.Country", false, Plain<&S::m_Country>, ByText,
     Stored<&S::m_Country>("BankNote.Country"), OnPages(10)},
    {C::Denomination, str::kTitleDenomination, 90, "Denomination", "BankNote.Denomination", false,
     Plain<&S::m_Denomination>, ByText, Stored<&S::m_Denomination>("BankNote.Denomination"), OnPages(20)},
    {C::Description, str::kTitleType, 145, "Description", "BankNote.Description", false,
     Plain<&S::m_Description>, ByText, kShownOnly, OnPages(80, "Note Type")},
    {C::Series, str::kTitleSeries, 60, "Series", "BankNote.Series", false, Plain<&S::m_Series>, ByText,
     Stored<&S::m_Series>("BankNote.Series"), OnPages(220)},
    {C::GovtSignatures, str::kTitleGovtSignatures, 140, "GovtSignatures", "BankNote.GovtSignatures", false,
     Plain<&S::m_GovtSignatures>, ByText, Stored<&S::m_GovtSignatures>("BankNote.GovtSignatures"),
     OnPages(370)},
    {C::Grade, str::kTitleGrade, 95, "Grade", "BankNote.Grade", false, Plain<&S::m_Grade>, ByText,
     Own<&S::m_Grade>("Grade"), OnPages(310)},
    {C::QtyPrinted, str::kTitleNumberPrinted, 70, "QtyPrinted", "BankNote.QtyPrinted", false,
     Plain<&S::m_QtyPrinted>, ByText, Stored<&S::m_QtyPrinted>("BankNote.QtyPrinted"),
     OnPages(120, "Qty. Printed").FileCaption("Qty Printed")},
    {C::CurrentValue, str::kTitleCurrentValue, 85, "[Current Value]", "BankNote.Value", true,
     Amount<&S::m_Current_Value>, ByAmount<&S::m_Current_Value>,
     Own<&S::m_Current_Value>("Current Value", Printed::Otherwise),
     OnPages(390).PageText(PresentAmount<&S::m_Current_Value>)},
    {C::DatePurchased, str::kTitleDatePurchased, 85, "[Date Purchased]", "BankNote.DatePurchased", false,
     Date<&S::m_Date_Purchased>, ByDate<&S::m_Date_Purchased>, Own<&S::m_Date_Purchased>("Date Purchased")},
    {C::AmountPaid, str::kTitleAmountPaid, 85, "[Amount Paid]", "BankNote.Cost", true,
     Amount<&S::m_Amount_Paid>, ByAmount<&S::m_Amount_Paid>,
     Own<&S::m_Amount_Paid>("Amount Paid", Printed::Otherwise)},
    {C::Profit, str::kTitleProfit, 85, "Profit", "BankNote.Profit", true, ProfitText, ByAmount<&S::m_Profit>,
     Own<&S::m_Profit>("Profit")},
    {C::Want, str::kTitleWant, 30, "Want", "BankNote.Want", false, WantText, ByWant, Own<&S::m_Want>("Want")},
    {C::DateSold, str::kTitleDateSold, 75, "[Date Sold]", "BankNote.DateSold", false, Date<&S::m_Date_Sold>,
     ByDate<&S::m_Date_Sold>, Own<&S::m_Date_Sold>("Date Sold")},
    {C::SoldTo, str::kTitleSoldTo, 75, "[Sold To]", "BankNote.SoldTo", false, Plain<&S::m_Sold_To>, ByText,
     Own<&S::m_Sold_To>("Sold To")},
    {C::SoldFor, str::kTitleSoldFor, 75, "[Sold For]", "BankNote.SellingPrice", true, Amount<&S::m_Sold_For>,
     ByAmount<&S::m_Sold_For>, Own<&S::m_Sold_For>("Sold For")},
    {C::Dealer, str::kTitleDealer, 105, "Dealer", "BankNote.Dealer", false, Plain<&S::m_Dealer>, ByText,
     Own<&S::m_Dealer>("Dealer")},
    {C::GradingService, str::kTitleGradingService, 105, "[Grading Service]", "BankNote.GradingService", false,
     Plain<&S::m_Grading_Service>, ByText, Own<&S::m_Grading_Service>("Grading Service"), OnPages(100)},
    {C::Location, str::kTitleLocation, 105, "Location", "BankNote.Location", false, Plain<&S::m_Location>,
     ByText, Own<&S::m_Location>("Location"), InPageFile(230)},
    {C::Quantity, str::kTitleQuantity, 55, "Quantity", "BankNote.Quantity", false, QuantityText, ByQuantity,
     Own<&S::m_Quantity>("Quantity"), OnPages(150)},
    {C::Variety, str::kTitleVariety, 155, "Variety", "BankNote.Variety", false, Plain<&S::m_Variety>, ByText,
     Stored<&S::m_Variety>("BankNote.Variety"), OnPages(340)},
    {C::PickNumber, str::kTitlePickNumber, 105, "PickNum", "BankNote.PickNumber", false, Plain<&S::m_PickNum>,
     nullptr, Stored<&S::m_PickNum>("BankNote.PickNumber"), OnPages(50, "Pick #")},
    {C::SerialNumbers, str::kTitleSerialNumbers, 125, "SerialNumbers", "", false, Plain<&S::m_Serial_Number>,
     ByText},
    {C::Comments, str::kTitleComments, 155, "Comments", "BankNote.Comments", false, Plain<&S::m_Comments>,
     ByText, Own<&S::m_Comments>("Comments")},
    {C::FriedbergNumber, str::kTitleFriedbergNumber, 50, "FRNum", "BankNote.FriedbergNumber", false,
     Plain<&S::m_FRNum>, ByLeadingNumber<&S::m_FRNum>, Stored<&S::m_FRNum>("BankNote.FriedbergNumber"),
     OnPages(30, "Friedberg #")},
    {C::KLNumber, str::kTitleKLNumber, 50, "KLNum", "BankNote.KLNumber", false, Plain<&S::m_KLNum>,
     ByLeadingNumber<&S::m_KLNum>, Stored<&S::m_KLNum>("BankNote.KLNumber"), OnPages(40, "Krause-Lemke#")},
    {C::CharterNumber, str::kTitleCharterNumber, 125, "CharterNumber", "BankNote.CharterNumber", false,
     Plain<&S::m_CharterNumber>, ByText, Own<&S::m_CharterNumber>("CharterNumber"),
     OnPages(160, "Charter Num.")
         .Box(SheetGroup::National, 1, MemberEdited<&S::m_CharterNumber>, 19, "Cha&rter Number:")},
    {C::Seal, str::kTitleSeal, 65, "Seal", "BankNote.Seal", false, Plain<&S::m_Seal>, ByText,
     Stored<&S::m_Seal>("BankNote.Seal"), OnPages(330)},
    {C::Color, str::kTitleColor, 125, "Color", "", false, Plain<&S::m_Color>, ByText, kShownOnly,
     OnPages(300)},
    {C::Imprint, str::kTitleImprint, 125, "Imprint", "", false, Plain<&S::m_Imprint>, nullptr, kShownOnly,
     OnPages(260)},
    {C::FaceDesign, str::kTitleFaceDesign, 125, "FaceDesign", "", false, Plain<&S::m_FaceDesign>, nullptr,
     kShownOnly, OnPages(250)},
    {C::BackDesign, str::kTitleBackDesign, 125, "BackDesign", "", false, Plain<&S::m_BackDesign>, ByText,
     kShownOnly, OnPages(110)},
    {C::Defects, str::kTitleDefects, 100, "Defects", "BankNote.Defects", false, Plain<&S::m_Defects>, ByText,
     Own<&S::m_Defects>("Defects"),
     OnPages(290).Box(SheetGroup::Details, 1, MemberEdited<&S::m_Defects>, Holds("Defects"), "De&fects:")},
    {C::DateIssued, str::kTitleDateIssued, 45, "", "", false, Plain<&S::m_YearsPrinted>, ByText, kShownOnly,
     OnPages(140, "Years Printed")},
    {C::BankSignatures, str::kTitleBankSignatures, 145, "BankSignatures", "BankNote.BankSignatures", false,
     Plain<&S::m_BankSignatures>, ByText, Stored<&S::m_BankSignatures>("BankNote.BankSignatures"),
     OnPages(360)},
    {C::Bank, str::kTitleBank, 85, "Bank", "", false, Plain<&S::m_Bank>, ByText,
     Stored<&S::m_Bank>("BankNote.Bank"), OnPages(350)},
    {C::City, str::kTitleCity, 85, "City", "", false, Plain<&S::m_City>, ByText,
     Stored<&S::m_City>("BankNote.City"), OnPages(280)},
    {C::Rarity, str::kTitleRarity, 45, "Rarity", "", false, Plain<&S::m_Rarity>, nullptr, kShownOnly,
     OnPages(130)},
    {C::Printer, str::kTitlePrinter, 75, "Printer", "", false, Plain<&S::m_Printer>, nullptr,
     Stored<&S::m_Printer>("BankNote.Printer"), OnPages(270)},
    {C::State, str::kTitleState, 105, "State", "", false, Plain<&S::m_State>, ByText,
     Copied<&S::m_State>("BankNote.State"), OnPages(180)},
    {C::CollectibleType, str::kTitleCollectibleType, 45, "", "", false, NoText, nullptr},
    {C::Signatures, str::kTitleSignatures, 105, "Signatures", "", false, Plain<&S::m_Signatures>, ByText,
     Stored<&S::m_Signatures>("BankNote.Signatures"), OnPages(380)},
    {C::VarietyDenomination, str::kTitleVarietyDenomination, 105, "VarietyDenomination", "", false,
     Plain<&S::m_VarietyDenomination>, nullptr,
     Stored<&S::m_VarietyDenomination>("BankNote.VarietyDenomination"), OnPages(320, "Var. Denomination")},
    {C::OtherCatalogNumber, str::kTitleOtherCatalogNumber, 45, "CatNum", "BankNote.CatalogNumber", false,
     Plain<&S::m_CatNum>, ByCatalogNumber<&S::m_CatNum>, Stored<&S::m_CatNum>("BankNote.CatalogNumber"),
     OnPages(60, "Cat Num.")},
    {C::VarietyType, str::kTitleVarietyType, 105, "Type", "BankNote.Type", false, Plain<&S::m_Type>, nullptr},
    {C::ContactCountry,
     str::kTitleContactCountry,
     105,
     "",
     "",
     false,
     Plain<&S::m_Country>,
     ByText,
     {},
     {},
     false},
    {C::NationalCity, str::kTitleNationalCity, 105, "NationalCity", "", false, Plain<&S::m_NationalCity>,
     nullptr, Own<&S::m_NationalCity>("NationalCity"),
     OnPages(190).Box(SheetGroup::National, 2, MemberEdited<&S::m_NationalCity>, 49, "Cit&y:")},
    {C::NationalBank, str::kTitleNationalBank, 105, "NationalBank", "", false, Plain<&S::m_NationalBank>,
     nullptr, Own<&S::m_NationalBank>("NationalBank"),
     OnPages(210).Box(SheetGroup::National, 4, MemberEdited<&S::m_NationalBank>, 49, "Ban&k:")},
    // No SQL expression: the column shows and orders the set's name, which
    // the note does not hold; [SetId] would order the lists by the number.
    {C::Set1, str::kTitleSet1, 85, "", "", false, SetName<&S::m_SetId>, ByText, Own<&S::m_SetId>("SetId"),
     OnPages(450, "Set 1").FileCaption("Set1").PageText(NamedSet<&S::m_SetId, &S::HasSet1>)},
    {C::Set2, str::kTitleSet2, 85, "", "", false, SetName<&S::m_SetId2>, ByText, Own<&S::m_SetId2>("SetId2"),
     OnPages(460, "Set 2").PageText(NamedSet<&S::m_SetId2, &S::HasSet2>)},
    {C::Set3, str::kTitleSet3, 85, "", "", false, SetName<&S::m_SetId3>, ByText, Own<&S::m_SetId3>("SetId3"),
     OnPages(470, "Set 3").PageText(NamedSet<&S::m_SetId3, &S::HasSet3>)},
    {C::UserField1, str::kTitleUserField1, 105, "UDF1", "", false, Plain<&S::m_UDF1>, ByText,
     Own<&S::m_UDF1>("UDF1"),
     OnPages(430).Box(SheetGroup::Details, 3, MemberEdited<&S::m_UDF1>, 100, "Field &1:")},
    {C::UserField2, str::kTitleUserField2, 105, "UDF2", "", false, Plain<&S::m_UDF2>, ByText,
     Own<&S::m_UDF2>("UDF2"),
     OnPages(440).Box(SheetGroup::Details, 4, MemberEdited<&S::m_UDF2>, 100, "Field &2:")},
    {C::NationalState, str::kTitleNationalState, 95, "NationalState", "", false, Plain<&S::m_NationalState>,
     nullptr, Own<&S::m_NationalState>("NationalState"),
     OnPages(200).Box(SheetGroup::National, 3, MemberEdited<&S::m_NationalState>, 35, "St&ate:")},
    {C::Signature1, str::kTitleSignature1, 125, "Signature1", "BankNote.Signature1", false,
     Plain<&S::m_Signature1>, ByText, Own<&S::m_Signature1>("Signature1"),
     OnPages(410).Box(SheetGroup::Signatures, 1, MemberEdited<&S::m_Signature1>, 0, "", "Signature 1")},
    {C::Signature2, str::kTitleSignature2, 125, "Signature2", "BankNote.Signature2", false,
     Plain<&S::m_Signature2>, ByText, Own<&S::m_Signature2>("Signature2"),
     OnPages(420).Box(SheetGroup::Signatures, 2, MemberEdited<&S::m_Signature2>, 0, "", "Signature 2")},
    {C::SerialNumber1, str::kTitleSerialNumber1, 125, "[Serial Number]", "BankNote.SerialNumber1", false,
     Plain<&S::m_Serial_Number>, nullptr, Own<&S::m_Serial_Number>("Serial Number"),
     OnPages(70, "Serial #")
         .Box(SheetGroup::Serials, 1, MemberEdited<&S::m_Serial_Number>, 28, "", "Serial Number")},
    {C::SerialNumber2, str::kTitleSerialNumber2, 125, "SerialNumber2", "BankNote.SerialNumber2", false,
     Plain<&S::m_SerialNumber2>, ByText, Own<&S::m_SerialNumber2>("SerialNumber2"),
     OnPages(400, "Serial #2")
         .Box(SheetGroup::Serials, 2, MemberEdited<&S::m_SerialNumber2>, 0, "", "Second Serial Number")},
    {C::GraphicFile, str::kTitleGraphicFile, 105, "", "", false, Plain<&S::m_UseGraphic>, ByText,
     Copied<&S::m_UseGraphic>()},
    {C::MyCatalogNumber, str::kTitleMyCatalogNumber, 65, "CatalogNumber", "", false,
     Plain<&S::m_CatalogNumber>, ByCatalogNumber<&S::m_CatalogNumber>,
     Own<&S::m_CatalogNumber>("CatalogNumber"), OnPages(170, "My Cat#").FileCaption("Catalog #")},
    {C::Path, str::kTitlePath, 275, "", "", false, nullptr, nullptr},
    {C::ItemDate, str::kTitleItemDate, 65, "", "", false, nullptr, nullptr},
    {C::ItemDescription, str::kTitleItemDescription, 275, "", "", false, nullptr, nullptr},
    {C::ItemType, str::kTitleItemType, 75, "", "", false, nullptr, nullptr},
    {C::ItemCost, str::kTitleItemCost, 65, "", "", false, nullptr, nullptr},
    {C::BarCode, str::kTitleBarCode, 90, "BarCode", "", false, Plain<&S::m_BarCode>, nullptr,
     Own<&S::m_BarCode>("BarCode"),
     OnPages(90).Box(SheetGroup::Details, 2, MemberEdited<&S::m_BarCode>, Holds("BarCode"), "&Bar Code:")},
    {C::Notes, str::kTitleNotes, 90, "Notes", "", false, nullptr, nullptr},
    // The key comes across too: a caller adding a row puts its own key back.
    {C::ID, str::kTitleId, 36, "[ID]", "BankNote.ID", false, IdText, nullptr, Own<&S::m_ID>("ID"),
     OnDetailsPage(240, "Marrowdale ID")},
    {C::Owned, str::kTitleOwned, 35, "", "", false, nullptr, nullptr},
    {C::Status, str::kTitleStatus, 65, "Status", "BankNote.Status", false, Plain<&S::m_Status>, ByText,
     Own<&S::m_Status>("Status")},
};

constexpr int kCodeLimit = 100;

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

// A copied member needs the member; a report field prints a text, an amount
// or a date, and is printed by one row only.
constexpr bool StoredMembersFit()
{
    using Stored = NoteColumnStored;
    for (const NoteColumnDef& row : kRows) {
        const Stored& stored = row.stored;
        if (stored.copied && std::holds_alternative<std::monostate>(stored.member))
            return false;
        if (!stored.reportField)
            continue;
        if (!std::holds_alternative<QString S::*>(stored.member) &&
            !std::holds_alternative<COleCurrency S::*>(stored.member) &&
            !std::holds_alternative<COleDateTime S::*>(stored.member))
            return false;
        for (const NoteColumnDef& other : kRows)
            if (&other != &row && other.stored.reportField &&
                std::string_view(other.stored.reportField) == stored.reportField)
                return false;
    }
    return true;
}
static_assert(StoredMembersFit(), "stored members fit their copy and report field");

// "Name" or "[Name]".
constexpr bool ReadsColumn(std::string_view expression, std::string_view name)
{
    if (expression == name)
        return true;
    return expression.size() == name.size() + 2 && expression.front() == '[' && expression.back() == ']' &&
           expression.substr(1, name.size()) == name;
}

// A row over a stored column of the notes reads that column (or none, as the
// sets' names), names its report field or none, and is the column's only row.
constexpr bool OwnRowsFit()
{
    for (const NoteColumnDef& row : kRows) {
        const storedfields::Field* field = row.stored.field;
        if (!field)
            continue;
        if (*row.sqlExpression && !ReadsColumn(row.sqlExpression, field->name))
            return false;
        if (*row.reportName &&
            (!field->reportField || std::string_view(row.reportName) != field->reportField))
            return false;
        for (const NoteColumnDef& other : kRows)
            if (&other != &row && other.stored.field == field)
                return false;
    }
    return true;
}
static_assert(OwnRowsFit(),
              "a row over a stored column reads it, names its report field, and is its only row");

// A row on the pages has a text, and no two rows share a place on the pages;
// a box has a group, and no two boxes share a place in it. A box over a
// stored text takes no more than the column holds (0: the box sets no limit
// of its own), and a box of "More Fields" as much.
constexpr bool ShownRowsFit()
{
    for (const NoteColumnDef& row : kRows) {
        const NoteColumnShown& shown = row.shown;
        if ((shown.onDetails || shown.inFile) && !row.text && !shown.pageText)
            return false;
        for (const NoteColumnDef& other : kRows)
            if (&other != &row && shown.pagePlace != 0 && other.shown.pagePlace == shown.pagePlace)
                return false;
        if (!shown.edited)
            continue;
        if (shown.group == SheetGroup::None)
            return false;
        const storedfields::Field* field = row.stored.field;
        if (field && field->kind == storedfields::Kind::Text &&
            (shown.length > field->size || (shown.group == SheetGroup::More && shown.length != field->size)))
            return false;
        for (const NoteColumnDef& other : kRows)
            if (&other != &row && other.shown.edited && other.shown.group == shown.group &&
                other.shown.sheetPlace == shown.sheetPlace && shown.group != SheetGroup::More)
                return false;
    }
    return true;
}
static_assert(ShownRowsFit(),
              "a row on the pages has a text and a place of its own; a box a group, a place and a length");

constexpr std::array<const NoteColumnDef*, kCodeLimit> kByCode = [] {
    std::array<const NoteColumnDef*, kCodeLimit> index{};
    for (const NoteColumnDef& row : kRows)
        index[size_t(row.code)] = &row;
    return index;
}();

} // namespace

std::span<const NoteColumnDef> NoteColumnDefs()
{
    return kRows;
}

const NoteColumnDef* FindNoteColumn(int code)
{
    return code >= 0 && code < kCodeLimit ? kByCode[size_t(code)] : nullptr;
}

bool IsGradeColumnCode(int code)
{
    return grades::IndexOfColumnCode(code) >= 0;
}

bool IsMoneyColumnCode(int code)
{
    if (IsGradeColumnCode(code))
        return true;
    const NoteColumnDef* row = FindNoteColumn(code);
    return row && row->money;
}
