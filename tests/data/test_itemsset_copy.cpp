// Copying a note's values member by member: every member the copy takes ends
// equal to the source's, every other keeps the target's own.
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "support/testsession.h"

#include <gtest/gtest.h>

namespace {

using S = CCollectionItemsSet;

// Each entry pairs a member pointer with its name for failure traces, and says whether CopyValues
// is expected to take the source's value.
template <class T> struct Member
{
    T S::*member;
    const char* name;
    bool copied;
};

// #m turns the member's name into the text stored in the entry, so the tables never spell a name
// twice.
#define MEMBER(m, copied)                                                                                    \
    {                                                                                                        \
        &S::m, #m, copied                                                                                    \
    }

// Every bound member and the one unbound text, by type.
const Member<qint32> kNumbers[] = {
    MEMBER(m_ID, true),           MEMBER(m_Quantity, true),   MEMBER(m_ImportOldID, false),
    MEMBER(m_VarietyID, true),    MEMBER(m_TypeID, true),     MEMBER(m_GradingServiceId, true),
    MEMBER(m_SetId, true),        MEMBER(m_SetId2, true),     MEMBER(m_SetId3, true),
    MEMBER(m_CustomerId, true),   MEMBER(m_LocationId, true), MEMBER(m_DealerId, true),
    MEMBER(m_CollectionId, true), MEMBER(m_Group, false),     MEMBER(m_TypeWeight, false),
};

// A flag is true on side 1 and false on side 2, so every flag differs between the two notes.
const Member<bool> kFlags[] = {
    MEMBER(m_SearchDescriptions, false), MEMBER(m_Want, true),          MEMBER(m_Sell, true),
    MEMBER(m_Show_Sell_Info, true),      MEMBER(m_Show_Buy_Info, true), MEMBER(m_UserValue, true),
};

// Each amount gets whole units from the running counter plus 2500 ten-thousandths, for example
// 1016.25 on side 1.
const Member<COleCurrency> kAmounts[] = {
    MEMBER(m_Current_Value, true), MEMBER(m_Amount_Paid, true), MEMBER(m_Sold_For, true),
    MEMBER(m_Profit, true),        MEMBER(m_AskingPrice, true),
};

const Member<COleDateTime> kDates[] = {
    MEMBER(m_Date_Purchased, true),
    MEMBER(m_Date_Sold, true),
};

// Both picture blocks are expected to keep the target's bytes.
const Member<QByteArray> kBlocks[] = {
    MEMBER(m_Bitmap, false),
    MEMBER(m_Bitmap2, false),
};

// The note's own texts are copied; the type's and the variety's are not.
const Member<QString> kTexts[] = {
    MEMBER(m_Defects, true),
    MEMBER(m_Keywords, false),
    MEMBER(m_eBayID, false),
    MEMBER(m_Comments, true),
    MEMBER(m_Location, true),
    MEMBER(m_Serial_Number, true),
    MEMBER(m_Grading_Service, true),
    MEMBER(m_Dealer, true),
    MEMBER(m_Sold_To, true),
    MEMBER(m_CharterNumber, true),
    MEMBER(m_CatalogNumber, true),
    MEMBER(m_Grade, true),
    MEMBER(m_UDF1, true),
    MEMBER(m_UDF2, true),
    MEMBER(m_Status, true),
    MEMBER(m_Signature1, true),
    MEMBER(m_Signature2, true),
    MEMBER(m_BarCode, true),
    MEMBER(m_SerialNumber2, true),
    MEMBER(m_ShortDesc, true),
    MEMBER(m_NationalCity, true),
    MEMBER(m_NationalBank, true),
    MEMBER(m_NationalState, true),
    MEMBER(m_BackDesign, false),
    MEMBER(m_Bank, false),
    MEMBER(m_BankSignatures, false),
    MEMBER(m_Color, false),
    MEMBER(m_Country, false),
    MEMBER(m_Denomination, false),
    MEMBER(m_Description, false),
    MEMBER(m_Designer, false),
    MEMBER(m_FaceDesign, false),
    MEMBER(m_GovtSignatures, false),
    MEMBER(m_Imprint, false),
    MEMBER(m_Seal, false),
    MEMBER(m_SerialNumbers, false),
    MEMBER(m_Series_Letters, false),
    MEMBER(m_Series, false),
    MEMBER(m_Signatures, false),
    MEMBER(m_YearsPrinted, false),
    MEMBER(m_CatNum, false),
    MEMBER(m_CharterNum, false),
    MEMBER(m_City, false),
    MEMBER(m_Date, false),
    MEMBER(m_FRNum, false),
    MEMBER(m_KLNum, false),
    MEMBER(m_UseGraphic, true),
    MEMBER(m_Printer, false),
    MEMBER(m_QtyPrinted, false),
    MEMBER(m_Rarity, false),
    MEMBER(m_SerialNumbers2, false),
    MEMBER(m_Variety, false),
    MEMBER(m_VarietyDenomination, false),
    MEMBER(m_PickNum, false),
    MEMBER(m_State, true),
    MEMBER(m_Type, false),
    MEMBER(m_IssueDate, false),
};

#undef MEMBER

// Two notes whose every member differs: the source's values from side 1,
// the target's from side 2.
void Fill(S& note, int side)
{
    // The counter starts at side × 1000, so side 1 numbers run from 1001 and side 2 from 2001. The
    // 24 counted members keep both ranges apart.
    int n = side * 1000;
    for (const auto& m : kNumbers)
        note.*m.member = ++n;
    for (const auto& m : kFlags)
        note.*m.member = side == 1;
    for (const auto& m : kAmounts)
        note.*m.member = COleCurrency(++n, 2500);
    for (const auto& m : kDates)
        note.*m.member = COleDateTime(2000 + side, 1 + (++n % 12), 1 + side, 0, 0, 0);
    for (const auto& m : kBlocks)
        note.*m.member = QByteArray::number(++n);
    // Each text joins the member's name, a non-ASCII word and the side, so no two texts match,
    // either within a note or across the two sides.
    for (const auto& m : kTexts)
        note.*m.member = QStringLiteral("%1 côté %2").arg(QLatin1String(m.name)).arg(side);
}

template <class T, size_t N>
void ExpectCopied(const S& copy, const S& source, const S& own, const Member<T> (&members)[N])
{
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        // Every member is checked, so a member that is copied when it should not be fails just as
        // one that is missed.
        EXPECT_TRUE(copy.*m.member == (m.copied ? source : own).*m.member);
    }
}

TEST(ItemsSetCopy, TakesTheNotesOwnMembersAndLeavesTheRest)
{
    // These notes have no database, so CopyValues is checked purely on the members.
    S source(theSession().Context(), nullptr);
    S target(theSession().Context(), nullptr);
    // The target gets overwritten, so a third note filled like it keeps the values that the
    // members not copied must still hold.
    S own(theSession().Context(), nullptr); // the target as it was
    Fill(source, 1);
    Fill(target, 2);
    Fill(own, 2);
    target.CopyValues(source);
    ExpectCopied(target, source, own, kNumbers);
    ExpectCopied(target, source, own, kFlags);
    ExpectCopied(target, source, own, kAmounts);
    ExpectCopied(target, source, own, kDates);
    ExpectCopied(target, source, own, kBlocks);
    ExpectCopied(target, source, own, kTexts);
}

// A null amount or date comes across as null, not as the target's value.
TEST(ItemsSetCopy, NullAmountsAndDatesStayNull)
{
    S source(theSession().Context(), nullptr);
    S target(theSession().Context(), nullptr);
    Fill(source, 1);
    Fill(target, 2);
    for (const auto& m : kAmounts)
        (source.*m.member).SetStatus(COleCurrency::null);
    for (const auto& m : kDates)
        (source.*m.member).SetStatus(COleDateTime::null);
    target.CopyValues(source);
    for (const auto& m : kAmounts)
        EXPECT_EQ((target.*m.member).GetStatus(), COleCurrency::null) << m.name;
    for (const auto& m : kDates)
        EXPECT_EQ((target.*m.member).GetStatus(), COleDateTime::null) << m.name;
}

} // namespace
