/*
 * Decides whether a date or an amount counts as given, and formats the date part of a present
 * date.
 */
#include "data/records/shownvalues.h"

#include "platform/values/olecurrency.h"
#include "platform/values/oledatetime.h"

namespace shownvalues {

bool IsDatePresent(const COleDateTime& date)
{
    // The m_dt > 0 test turns away day 0 and every day before it, so an unset zero date counts as
    // absent.
    return date.GetStatus() == COleDateTime::valid && date.m_dt > 0;
}

bool IsAmountPresent(const COleCurrency& amount)
{
    if (amount.GetStatus() != COleCurrency::valid)
        return false;
    // The amount is split into 32-bit halves: for example, raw 0x0000000100000000 has low 0 and
    // high 1, so it counts; zero counts as absent, and so does a negative amount whose low half is
    // zero.
    const auto raw = static_cast<quint64>(amount.m_cur);
    const auto low = static_cast<quint32>(raw & 0xFFFFFFFFu);
    const auto high = static_cast<qint32>(static_cast<quint32>(raw >> 32));
    return low != 0 || high > 0;
}

QString DateText(const COleDateTime& date)
{
    return IsDatePresent(date) ? date.Format(VAR_DATEVALUEONLY) : QString();
}

} // namespace shownvalues
