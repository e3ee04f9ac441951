/*
 * Converts between a stored COleDateTime and the QDateTime a date field shows, limiting shown
 * dates to CDateEdit's range.
 */
#include "data/values/fielddates.h"

#include "platform/ui/dateedit.h"

namespace fielddates {

bool IsKept(const QDate& date)
{
    return date.isValid() && date >= CDateEdit::FirstDate() && date <= CDateEdit::LastDate();
}

QDateTime Shown(const COleDateTime& stored)
{
    const QDateTime shown = stored.toQDateTime();
    return shown.isValid() && IsKept(shown.date()) ? shown : QDateTime();
}

void Take(const QDateTime& shown, COleDateTime& stored)
{
    // Comparing against Shown rather than the stored value leaves a stored date the field cannot
    // show untouched while the field still shows no date.
    if (shown == Shown(stored))
        return;
    if (shown.isValid()) {
        stored = COleDateTime(shown);
    } else {
        stored = COleDateTime();
        stored.SetStatus(COleDateTime::null);
    }
}

} // namespace fielddates
