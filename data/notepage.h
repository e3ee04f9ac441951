// Helpers of the note's HTML pages (the details page, the page file opened in
// the browser, the picture strips and the one-link search pages), which
// CCollectionItemsSet builds from its current row in data/notepage.cpp.
#pragma once

#include <QString>
#include <QtGlobal>

class COleCurrency;
class COleDateTime;

namespace notepage {

// Where the page files go: documents/Marrowdale/HTML/ (with the separator).
QString PageFolder();
// "Coin_<id>.htm".
QString PageFileName(qint32 noteId);

// A date is shown when it is valid and after day 0.
bool IsDatePresent(const COleDateTime& date);
// An amount is shown when it is valid and its low 32 bits are not zero or
// its high 32 bits are above zero.
bool IsAmountPresent(const COleCurrency& amount);
// The date part in the user's locale; empty for a date that is not present.
QString DateText(const COleDateTime& date);

// What opens the page file: its head declares the text's encoding.
inline constexpr const char* kPageFileStart = "<HTML><HEAD><meta charset=\"utf-8\"></HEAD><BODY>";

} // namespace notepage
