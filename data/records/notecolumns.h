// The columns a notes list can show, named, and the one table that gives each
// its title, width, SQL expression, report field, money flag, cell text,
// order, stored member and where else it shows. The column sets, the list
// cells, the notes set's field texts, sorting and copy, the report fields, the
// details page and the note sheet read it: a new column is one row here.
#pragma once

#include <QtGlobal>
#include <span>
#include <variant>

class CCollectionItemsSet;
class COleCurrency;
class COleDateTime;
class QString;
namespace storedfields {
struct Field;
}

// The column codes the column-model file and the list headers carry.
enum class NoteColumn : quint16 {
    Country = 0,
    Denomination = 1,
    Description = 2,
    Series = 3,
    GovtSignatures = 4,
    Grade = 5,
    QtyPrinted = 6,
    CurrentValue = 7,
    DatePurchased = 8,
    AmountPaid = 9,
    Profit = 10,
    Want = 11,
    DateSold = 12,
    SoldTo = 13,
    SoldFor = 14,
    Dealer = 15,
    GradingService = 16,
    Location = 17,
    Quantity = 18,
    Variety = 19,
    PickNumber = 20,
    SerialNumbers = 21,
    Comments = 22,
    FriedbergNumber = 23,
    KLNumber = 24,
    CharterNumber = 25,
    Seal = 26,
    Color = 27,
    Imprint = 28,
    FaceDesign = 29,
    BackDesign = 30,
    Defects = 31,
    DateIssued = 32,
    BankSignatures = 33,
    Bank = 34,
    City = 35,
    Rarity = 36,
    Printer = 37,
    State = 38,
    CollectibleType = 39,
    Signatures = 40,
    VarietyDenomination = 41,
    OtherCatalogNumber = 54,
    VarietyType = 55,
    // The contacts' Country column; a note answers with its own country.
    ContactCountry = 67,
    NationalCity = 69,
    NationalBank = 70,
    Set1 = 71,
    Set2 = 72,
    Set3 = 73,
    UserField1 = 74,
    UserField2 = 75,
    NationalState = 76,
    Signature1 = 77,
    Signature2 = 78,
    SerialNumber1 = 79,
    SerialNumber2 = 80,
    GraphicFile = 81,
    MyCatalogNumber = 84,
    Path = 85,
    ItemDate = 86,
    ItemDescription = 87,
    ItemType = 88,
    ItemCost = 89,
    BarCode = 91,
    Notes = 92,
    ID = 96,
    Owned = 97,
    Status = 98,
};

// The note's member a column stands for, where a copy of the note or a report
// field reads it as stored, and the stored column of the notes it holds.
struct NoteColumnStored
{
    using Member = std::variant<std::monostate, QString CCollectionItemsSet::*,
                                COleCurrency CCollectionItemsSet::*, COleDateTime CCollectionItemsSet::*,
                                qint32 CCollectionItemsSet::*, bool CCollectionItemsSet::*>;

    Member member;
    // For a column of the notes, its stored column: the copy and the report
    // field below come from its roles, not from the row. nullptr for a
    // member of the type or the variety.
    const storedfields::Field* field = nullptr;
    bool copied = false; // a copy of the note takes the member
    // The report field that prints the member as stored: a text as it is, an
    // amount as a typed number ("(NULL)" for none or zero), a date as a typed
    // date. nullptr where no field does, or one prints it otherwise.
    const char* reportField = nullptr;
};

// The group of the note sheet's Additional Info page a box stands in.
enum class SheetGroup : quint8 {
    None,
    Details,    // "Details": a labelled box a line, after the group's lists
    Serials,    // "Serial Number Info": a box a line, named but not labelled
    Signatures, // "Signature Info": the same
    National,   // "National Bank Note": laid out around the look-up by charter number
    More,       // "More Fields": a labelled box a line, after every other group
};

// Where a note's field shows besides the lists: the details page under the
// notes list, the page file the browser commands open, and a box of the
// note sheet's Additional Info page. The pages lay the marked rows out by
// their place (the fields no row holds stand between them, written by the
// page), then the rows without a place in table order; the sheet puts a box
// in its group by its place.
struct NoteColumnShown
{
    // The stored text the sheet's box reads and writes.
    using Edited = QString& (*)(CCollectionItemsSet& note);
    // The text the pages show where it is not the list's.
    using Text = QString (*)(CCollectionItemsSet& note);

    bool onDetails = false;            // the details page shows it (an empty text is left out)
    bool inFile = false;               // the page file shows it (an empty text too)
    quint16 pagePlace = 0;             // its place on the pages; 0: after the placed ones
    const char* pageCaption = nullptr; // nullptr: the column's title
    const char* fileCaption = nullptr; // the page file's, where it differs from the details page's
    Text pageText = nullptr;           // nullptr: the row's text

    Edited edited = nullptr; // nullptr: no box on the sheet
    quint16 length = 0;      // the box's limit (0: none of its own)
    SheetGroup group = SheetGroup::None;
    quint8 sheetPlace = 0;            // its place in the group
    const char* sheetLabel = nullptr; // the label, with its mnemonic; nullptr: the title and ':'; "": none
    const char* sheetName = nullptr;  // the box's accessible name where it has no label

    // The page file's caption, where it differs.
    constexpr NoteColumnShown FileCaption(const char* caption) const
    {
        NoteColumnShown shown = *this;
        shown.fileCaption = caption;
        return shown;
    }
    // The pages' text, where it differs from the list's.
    constexpr NoteColumnShown PageText(Text text) const
    {
        NoteColumnShown shown = *this;
        shown.pageText = text;
        return shown;
    }
    // A box of the sheet in group at place, writing edited.
    constexpr NoteColumnShown Box(SheetGroup inGroup, quint8 place, Edited text, quint16 limit,
                                  const char* label, const char* name = nullptr) const
    {
        NoteColumnShown shown = *this;
        shown.group = inGroup;
        shown.sheetPlace = place;
        shown.edited = text;
        shown.length = limit;
        shown.sheetLabel = label;
        shown.sheetName = name;
        return shown;
    }
};

struct NoteColumnDef
{
    // The note's text in the column (the list cell, GetFieldText).
    using Text = QString (*)(CCollectionItemsSet& note);
    // The order of two notes in the column: negative, zero or positive.
    using Order = int (*)(NoteColumn code, CCollectionItemsSet& mine, CCollectionItemsSet& theirs,
                          bool ascending);

    NoteColumn code;
    quint16 titleId; // string id of the header title
    quint16 width;
    const char* sqlExpression; // "" for none
    const char* reportName;    // the report field the column names; "" for none
    bool money;                // an amount: shown as money, right-aligned, centred header
    Text text;                 // nullptr: the column has no note text
    Order order;               // nullptr: the column does not order notes
    NoteColumnStored stored = {};
    NoteColumnShown shown = {};
    // False for a code whose column another table lists (the contacts').
    bool listed = true;
};

// Every row, ascending by code.
std::span<const NoteColumnDef> NoteColumnDefs();
// The row of a code; nullptr for a code no row has.
const NoteColumnDef* FindNoteColumn(int code);

// The grade columns of the value lists: codes 42..50, 82 and 83.
bool IsGradeColumnCode(int code);
// Money columns: the rows flagged money and the grade columns.
bool IsMoneyColumnCode(int code);
