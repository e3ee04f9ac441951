#pragma once
// The built-in column tables and the default column set of every list kind.

#include "collection/columns/listkinds.h"
#include "res/stringids.h"

#include <QList>
#include <QtGlobal>
#include <span>

struct ColumnDef
{
    quint16 code;
    quint16 titleId;
    quint16 width;
    const char* sqlExpression; // "" for none
    const char* reportName;    // "" for none
    bool moneyFormat;          // the format the column-model file stores
};

// The note and catalogue columns, ascending by code: the rows of the notes
// column table (data/records/notecolumns.h).
std::span<const ColumnDef> MasterColumnDefs();
// The dealer, customer and grading-service columns (codes 56 to 68).
std::span<const ColumnDef> ContactColumnDefs();

// A default column set. A code of -1 is an empty slot.
struct ColumnSetDef
{
    qint32 kind;
    QList<int> codes;
    bool firstAscending; // the first column is the sort column, ascending
    bool saved;          // written to the column-model file
};

// The sets ResetToDefaults fills: every saved kind plus kKindContacts.
const QList<ColumnSetDef>& DefaultColumnSets();

// The kinds the column-model file holds, in file order.
const QList<qint32>& FileKindOrder();

// Every kind that has a column set at all (anything else has none).
const QList<qint32>& KindsWithColumnSets();

// Kinds whose preference-page choice waits in a pending set until applied,
// in the order ApplyPendingColumns replaces them.
const QList<qint32>& PendingKindsApplyOrder();

// Kinds whose columns are print field sets (replaced from a print dialog).
bool IsPrintSetKind(qint32 kind);

// Codes that are never shown in a type's list and never sort a varieties list.
bool IsNationalLocationCode(int code);

// A type whose own column list is empty shows these columns.
const QList<int>& DefaultTypeColumnCodes();

// Column code of the picture column lists put first when thumbnails show.
inline constexpr int kPictureColumnCode = 95;
// The note's [ID].
inline constexpr int kIdColumnCode = 96;
