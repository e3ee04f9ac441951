// A stored date in a date field and back: what the field shows for it and
// what OK stores. The field shows the dates a record keeps and shows
// (CDateEdit::FirstDate to LastDate); a stored date it cannot show (one
// before 31 December 1899, day 0, a null) shows as no date and is kept as
// it is until the collector changes the field.
#pragma once

#include "platform/values/oledatetime.h"

#include <QDate>
#include <QDateTime>

namespace fielddates {

// Whether a field takes the date: whether a record keeps and shows it.
bool IsKept(const QDate& date);
// The date and time a field shows for the stored date; null for one it
// cannot show.
QDateTime Shown(const COleDateTime& stored);
// Stores what the field shows (null: no date), unless it still shows what
// Shown gives for the stored date: a date the collector did not touch stays
// as it was stored.
void Take(const QDateTime& shown, COleDateTime& stored);

} // namespace fielddates
