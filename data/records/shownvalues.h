// Which of a note's dates and amounts count as given: the pages, the printed
// page and the note's sentences leave out the others.
#pragma once

#include <QString>

class COleCurrency;
class COleDateTime;

namespace shownvalues {

// A date is shown when it is valid and after day 0.
bool IsDatePresent(const COleDateTime& date);
// An amount is shown when it is valid and its low 32 bits are not zero or
// its high 32 bits are above zero.
bool IsAmountPresent(const COleCurrency& amount);
// The date part in the user's locale; empty for a date that is not present.
QString DateText(const COleDateTime& date);

} // namespace shownvalues
