// The kinds of list the program shows. The column model keeps one column set
// (with its sort column) per kind, and a folder node's kind picks the columns
// and the sort of the list that shows its notes. Any other number has no
// column set: asking for its columns yields none and its ORDER BY is empty.
#pragma once

#include <QtGlobal>

enum ListKind : qint32 {
    kKindNone = 0,
    // Notes of a collection folder, of the Find dialog and of the View By
    // list in its notes mode.
    kKindCollection = 1,
    // The variety lists; also the kind of the "Country / Series" root.
    kKindCountrySeries = 2,
    // Notes of a type folder, after the type's own columns.
    kKindType = 3,
    kKindCountry = 4,
    kKindDenomination = 5,
    // The value rows of one type, of a country and of a denomination.
    kKindValueType = 6,
    kKindValueCountry = 8,
    kKindValueDenomination = 9,
    // The fields a notes list prints; also the columns of a list view that
    // names no kind of its own.
    kKindNotesPrint = 11,
    // Notes of a View By folder.
    kKindViewBy = 12,
    kKindAttachments = 14,
    kKindNotebook = 15,
    kKindPurchases = 18,
    kKindSales = 19,
    // The entry lists of the View By page.
    kKindAllDealers = 20,
    kKindAllSets = 21,
    kKindAllCustomers = 22,
    kKindAllLocations = 23,
    // Contact fields that no dialog selects.
    kKindContacts = 24,
    kKindAllGradingServices = 25,
    kKindQuery = 27,
    // The View By list's second list of single names.
    kKindSingleNames = 28,
    // The fields the entry lists print.
    kKindDealersPrint = 30,
    kKindSetsPrint = 31,
    kKindCustomersPrint = 32,
    kKindLocationsPrint = 33,
    kKindGradingServicesPrint = 34,
    kKindQueriesPrint = 35,
};
