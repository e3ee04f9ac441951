// The sentences a note is summed up in: the summary paragraph of the list
// printing and the purchase and sale boxes of its printed page.

#include "data/records/collectionitemsset.h"
#include "data/records/shownvalues.h"
#include "data/values/money.h"
#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

using shownvalues::IsAmountPresent;
using shownvalues::IsDatePresent;

namespace {

// Hands Money::Profit a copy of m_Profit, so whatever that call does to it leaves the note's bound
// profit as read. Only the percentage text it fills is returned.
QString ProfitPercentage(const CCollectionItemsSet& n)
{
    COleCurrency profit = n.m_Profit;
    QString percentage;
    Money::Profit(Money(n.m_Amount_Paid), Money(n.m_Sold_For), profit, percentage);
    return percentage;
}

} // namespace

// Joins the purchase date, " from " with the dealer, and " for " with the amount paid, each only
// when present. "Bought " is put in front only when some piece was found, so a note with none
// gives "".
QString CCollectionItemsSet::GetBoughtText()
{
    CCollectionItemsSet& n = *this;
    QString text;
    if (IsDatePresent(n.m_Date_Purchased))
        text += shownvalues::DateText(n.m_Date_Purchased);
    if (!n.m_Dealer.isEmpty())
        text += QStringLiteral(" from ") + n.m_Dealer;
    if (IsAmountPresent(n.m_Amount_Paid))
        text += QStringLiteral(" for ") + Money(n.m_Amount_Paid).Shown(Money::NullAsZero);
    return text.isEmpty() ? text : QStringLiteral("Bought ") + text;
}

// Built like GetBoughtText from the sale date, the buyer and the sale amount. The profit sentence
// is added only when a sale amount is present and m_Profit's status is valid.
QString CCollectionItemsSet::GetSoldText()
{
    CCollectionItemsSet& n = *this;
    QString text;
    if (IsDatePresent(n.m_Date_Sold))
        text += shownvalues::DateText(n.m_Date_Sold);
    if (!n.m_Sold_To.isEmpty())
        text += QStringLiteral(" to ") + n.m_Sold_To;
    if (IsAmountPresent(n.m_Sold_For)) {
        text += QStringLiteral(" for ") + Money(n.m_Sold_For).Shown(Money::NullAsZero);
        if (n.m_Profit.GetStatus() == COleCurrency::valid) {
            const QString profit = Money(n.m_Profit).Shown(Money::NullAsZero);
            text += QStringLiteral(" Profit: ") + profit + QStringLiteral(" Profit Percentage: ") +
                    ProfitPercentage(n) + QStringLiteral(" Percent");
        }
    }
    return text.isEmpty() ? text : QStringLiteral("Sold ") + text;
}

// Chains the note's values, each followed by "...", dropping any empty value together with its
// label. The first six values have no label. Grade, grading service and serial number are each
// shown twice. The comments always come last, after a CRLF.
QString CCollectionItemsSet::GetSummaryText()
{
    CCollectionItemsSet& n = *this;
    QString text;
    const QString dots = QStringLiteral("...");
    // Appends the label, the value and "..." only for a non-empty value, so a label never appears
    // on its own.
    auto piece = [&](const QString& label, const QString& value) {
        if (!value.isEmpty())
            text += label + value + dots;
    };
    for (const QString* bare :
         {&n.m_Country, &n.m_Denomination, &n.m_Grade, &n.m_Color, &n.m_Description, &n.m_Variety})
        piece(QString(), *bare);
    piece(QStringLiteral("Denomination: "), n.m_VarietyDenomination);
    piece(QStringLiteral("FR# "), n.m_FRNum);
    piece(QStringLiteral("KL# "), n.m_KLNum);
    piece(QStringLiteral("Pick# "), n.m_PickNum);
    piece(QStringLiteral("Cat# "), n.m_CatNum);
    piece(QStringLiteral("Serial Number: "), n.m_Serial_Number);
    piece(QStringLiteral("Type: "), n.m_Type);
    piece(QStringLiteral("Variety Serial Numbers: "), n.m_SerialNumbers);
    piece(QStringLiteral("Variety Serial Letters: "), n.m_Series_Letters);
    piece(QStringLiteral("Grading Service: "), n.m_Grading_Service);
    piece(QStringLiteral("Back Design: "), n.m_BackDesign);
    piece(QStringLiteral("Quantity Printed: "), n.m_QtyPrinted);

    // Built the same way as GetBoughtText but without the "Bought " prefix, which piece adds as
    // the label.
    QString bought;
    if (IsDatePresent(n.m_Date_Purchased))
        bought += shownvalues::DateText(n.m_Date_Purchased);
    if (!n.m_Dealer.isEmpty())
        bought += QStringLiteral(" from ") + n.m_Dealer;
    if (IsAmountPresent(n.m_Amount_Paid))
        bought += QStringLiteral(" for ") + Money(n.m_Amount_Paid).Shown(Money::NullAsZero);
    piece(QStringLiteral("Bought "), bought);

    QString sold;
    if (IsDatePresent(n.m_Date_Sold))
        sold += shownvalues::DateText(n.m_Date_Sold);
    if (!n.m_Sold_To.isEmpty())
        sold += QStringLiteral(" to ") + n.m_Sold_To;
    if (IsAmountPresent(n.m_Sold_For)) {
        sold += QStringLiteral(" for ") + Money(n.m_Sold_For).Shown(Money::NullAsZero);
        // Worded "Profit Pct.: %" followed by the number here, where GetSoldText writes the number
        // followed by " Percent".
        if (n.m_Profit.GetStatus() == COleCurrency::valid) {
            const QString profit = Money(n.m_Profit).Shown(Money::NullAsZero);
            sold += QStringLiteral(" Profit: ") + profit + QStringLiteral(" Profit Pct.: %") +
                    ProfitPercentage(n);
        }
    }
    piece(QStringLiteral("Sold "), sold);

    piece(QStringLiteral("Current Location: "), n.m_Location);
    piece(QStringLiteral("Grade: "), n.m_Grade);
    piece(QStringLiteral("Graded By: "), n.m_Grading_Service);
    // Both checks apply: the amount must be present, and piece also drops an empty shown text.
    if (IsAmountPresent(n.m_Current_Value))
        piece(QStringLiteral(" Current Value:  "), Money(n.m_Current_Value).Shown(Money::NullAsZero));
    // Written even for a quantity of 0, which gives "Quantity: 0...".
    text += QStringLiteral("Quantity: ") + QString::number(n.m_Quantity) + dots;
    piece(QStringLiteral("Serial Number: "), n.m_Serial_Number);
    piece(QStringLiteral("Defects: "), n.m_Defects);
    piece(QStringLiteral("User Field 1: "), n.m_UDF1);
    piece(QStringLiteral("User Field 2: "), n.m_UDF2);
    // Only set ids that HasSetN counts as filled are looked up. A set whose SetName comes back ""
    // is dropped like any empty piece.
    if (n.HasSet1())
        piece(QStringLiteral("Set 1: "), n.SetName(n.m_SetId));
    if (n.HasSet2())
        piece(QStringLiteral("Set 2: "), n.SetName(n.m_SetId2));
    if (n.HasSet3())
        piece(QStringLiteral("Set 3: "), n.SetName(n.m_SetId3));
    // Added even when there are no comments, so the text then ends in the CRLF alone.
    text += QStringLiteral("\r\n") + n.m_Comments;
    return text;
}
