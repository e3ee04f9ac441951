// The column model: tables, default sets, sort state, ORDER BY clauses,
// type-specific and grade columns.
#include "collection/columns/columnsets.h"
#include "collection/columns/headermgr.h"
#include "res/grades.h"
#include "support/listedcolumns.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Flattens a column set into its codes in order, writing -1 for an empty slot so sets with nullptr
// gaps can be compared as lists; a null set gives an empty list instead of being dereferenced.
QList<int> Codes(const CColumnArray* set)
{
    QList<int> codes;
    if (!set)
        return codes;
    for (const CColumnInfo* c : *set)
        codes.append(c ? int(c->GetCode()) : -1);
    return codes;
}

// Fixture shared by most tests below: each test starts from a manager already reset to defaults,
// with every message it raises collected in messages.
struct Defaults : ::testing::Test
{
    CHeaderMgr mgr;
    QStringList messages;
    void SetUp() override
    {
        // The sink is installed before the reset, so anything the reset itself reports is captured
        // as well.
        mgr.SetMessageSink([this](const QString& t) { messages.append(t); });
        mgr.ResetToDefaults();
    }
};

// ------------------------------------------------------------ master tables

struct MasterRow
{
    int code;
    int titleId;
    const char* title;
    int width;
    const char* sql;
    const char* report;
    // Format 2 is the value the codes test below gathers into its money set; every other row here
    // expects 0.
    quint16 format;
};

// Checks one manager's lookup field by field for each listed code. The last three rows are contact
// codes, which shows FindColumn also searches the contact table. Every table column starts
// unmarked (0) with a default direction of 1.
TEST(ColumnTables, MasterAndContactTablesHoldTheirColumns)
{
    CHeaderMgr mgr;
    const MasterRow rows[] = {
        {0, 700, "Country", 85, "Country", "BankNote.Country", 0},
        {2, 702, "Type", 145, "Description", "BankNote.Description", 0},
        {7, 707, "Current Value", 85, "[Current Value]", "BankNote.Value", 2},
        {9, 709, "Amount Paid", 85, "[Amount Paid]", "BankNote.Cost", 2},
        {10, 710, "Profit", 85, "Profit", "BankNote.Profit", 2},
        {14, 714, "Sold For", 75, "[Sold For]", "BankNote.SellingPrice", 0},
        {21, 721, "Serial Numbers", 125, "SerialNumbers", "", 0},
        {23, 723, "FR#", 50, "FRNum", "BankNote.FriedbergNumber", 0},
        {32, 732, "Date Issued", 45, "", "", 0},
        {54, 755, "Other Cat.#", 45, "CatNum", "BankNote.CatalogNumber", 0},
        {55, 756, "Variety Type", 105, "Type", "BankNote.Type", 0},
        {76, 764, "National State", 95, "NationalState", "", 0},
        {77, 9, "Signature 1", 125, "Signature1", "BankNote.Signature1", 0},
        {79, 7, "Serial Number 1", 125, "[Serial Number]", "BankNote.SerialNumber1", 0},
        {84, 768, "My Cat#:", 65, "CatalogNumber", "", 0},
        {85, 778, "Path", 275, "", "", 0},
        {92, 57608, "Notes", 90, "Notes", "", 0},
        {96, 13, "ID", 36, "[ID]", "BankNote.ID", 0},
        {97, 15, "# Owned", 35, "", "", 0},
        {98, 18, "Status", 65, "Status", "BankNote.Status", 0},
        // contact columns
        {56, 742, "Street Address", 105, "", "", 0},
        {67, 753, "Country", 105, "", "", 0},
        {68, 754, "Name", 105, "", "", 0},
    };
    for (const MasterRow& r : rows) {
        SCOPED_TRACE(r.code);
        const CColumnInfo* c = mgr.FindColumn(r.code);
        // ASSERT rather than EXPECT stops this iteration at a missing code, so the field checks
        // never dereference null.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetCode(), r.code);
        EXPECT_EQ(c->GetTitleID(), r.titleId);
        EXPECT_EQ(c->GetTitle(), QString::fromUtf8(r.title));
        EXPECT_EQ(c->GetWidth(), r.width);
        EXPECT_EQ(c->GetSqlExpression(), QString::fromUtf8(r.sql));
        EXPECT_EQ(c->GetReportName(), QString::fromUtf8(r.report));
        EXPECT_EQ(c->GetFormat(), r.format);
        EXPECT_EQ(c->GetSortDirection(), 0);
        EXPECT_EQ(c->GetDefaultSortDirection(), 1);
    }
}

TEST(ColumnTables, CodesAndCountsOfBothTables)
{
    CHeaderMgr mgr;
    const CColumnArray master = mgr.GetAvailableColumns(CHeaderMgr::kMasterSelector);
    const CColumnArray contact = mgr.GetAvailableColumns(CHeaderMgr::kContactSelector);
    ASSERT_EQ(master.size(), testsupport::ListedNoteColumns());
    ASSERT_EQ(contact.size(), 13);
    QList<int> codes;
    for (const CColumnInfo* c : master)
        codes.append(c->GetCode());
    QList<int> expected;
    // Codes 0..41 are contiguous; the added list skips gaps such as 42..53, 82..83 and 93..95,
    // giving 42 + 26 = 68 expected codes in ascending order.
    for (int code = 0; code <= 41; ++code)
        expected.append(code);
    expected += {54, 55, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                 80, 81, 84, 85, 86, 87, 88, 89, 91, 92, 96, 97, 98};
    EXPECT_EQ(codes, expected);
    QSet<int> money;
    int previous = -1;
    // A second pass over the same listing checks that the order strictly ascends, that no title is
    // empty, and which codes carry format 2.
    for (const CColumnInfo* c : master) {
        EXPECT_GT(int(c->GetCode()), previous) << "master listing must ascend by code";
        previous = c->GetCode();
        EXPECT_FALSE(c->GetTitle().isEmpty()) << c->GetCode();
        if (c->GetFormat() == 2)
            money.insert(c->GetCode());
    }
    EXPECT_EQ(money, (QSet<int>{7, 9, 10}));
    // Contact codes run 56..68 with no gap, one per index, which matches the asserted count of 13.
    for (int i = 0; i < contact.size(); ++i)
        EXPECT_EQ(contact.at(i)->GetCode(), 56 + i);
    // No code lives in both tables, and codes outside both find nothing.
    for (int code : {42, 50, 51, 53, 82, 83, 90, 93, 94, 95, 99, -1, 70000})
        EXPECT_EQ(mgr.FindColumn(code), nullptr) << code;
}

TEST(ColumnTables, TitleAndExpressionLookUpsByTable)
{
    CHeaderMgr mgr;
    // Titles come from the master table only; FindColumn reaches the contacts.
    EXPECT_EQ(mgr.GetColumnTitle(9), QStringLiteral("Amount Paid"));
    // Code 68 is a contact column, so the master-only title lookup gives an empty string even
    // though FindColumn finds the column on the next line.
    EXPECT_EQ(mgr.GetColumnTitle(68), QString());
    ASSERT_NE(mgr.FindColumn(68), nullptr);
    EXPECT_EQ(mgr.FindColumn(68), mgr.FindContactColumn(68));
    // Both expression lookups resolve master codes. Code 60 is a contact code and 44 is in neither
    // table, and both give an empty string.
    EXPECT_EQ(mgr.GetSqlExpression(8), QStringLiteral("[Date Purchased]"));
    EXPECT_EQ(mgr.FindSqlExpression(91), QStringLiteral("BarCode"));
    EXPECT_EQ(mgr.FindSqlExpression(60), QString());
    EXPECT_EQ(mgr.FindSqlExpression(44), QString());
}

// ------------------------------------------------------------- default sets

struct DefaultSet
{
    qint32 kind;
    // Expected codes in display order; -1 marks an empty slot, the same way Codes writes it.
    QList<int> codes;
    // Index of the one column expected to carry sort direction 1 after reset.
    int markedIndex; // -1: no column marked
};

// For every kind with a default set, the codes must match, and only the column at markedIndex may
// carry direction 1; all the others carry 0.
TEST_F(Defaults, EveryKindGetsItsDefaultColumns)
{
    // Shared expected list for the contact kinds: Name (68) first, then 56..67 in order.
    const QList<int> contacts{68, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67};
    const DefaultSet table[] = {
        {1, {96, 0, 1, 23, 2, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98}, -1},
        {2, {23, 0, 1, 2, 3, 40, 97}, 0},
        {3, {96, 5, 6, 7, 18, 8, 9, 10, 12, 13, 14, 15, 16, 17, 98}, -1},
        {4, {96, 1, 2, 23, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98}, -1},
        {5, {96, 23, 2, 3, 4, 5, 18, 19, 79, 6, 7, 8, 9, 10, 15, 16, 17, 98}, -1},
        {6, {}, -1},
        {8, {23, 0, 1, 2, 3}, 0},
        {9, {23, 0, 1, 2, 3}, 0},
        {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 98}, -1},
        {12, {0, 1, 23, 2, 3, 4, 5, 6, 7, 8, 9, 10, 98}, -1},
        {14, {68, 85, 92}, -1},
        {15, {86, 87, 89, 88}, -1},
        {18, {8, 9, 15, -1, 1, 5, 19}, -1},
        {19, {12, 14, 13, -1, 1, 5, 19}, -1},
        {20, contacts, -1},
        {21, {68, 22}, -1},
        {22, contacts, -1},
        {23, {68, 22}, -1},
        {24, contacts, -1},
        {25, contacts, -1},
        {27, {68}, 0},
        {28, {68}, 0},
        {30, contacts, -1},
        {31, {68, 22}, -1},
        {32, contacts, -1},
        {33, {68, 22}, -1},
        {34, contacts, -1},
        {35, {68}, 0},
    };
    for (const DefaultSet& d : table) {
        SCOPED_TRACE(d.kind);
        const CColumnArray* set = mgr.GetColumnArray(d.kind);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Codes(set), d.codes);
        for (int i = 0; i < set->size(); ++i) {
            // Kinds 18 and 19 hold a nullptr at index 3. Skipping it avoids dereferencing an empty
            // slot, which has no sort state to check.
            if (!set->at(i))
                continue;
            EXPECT_EQ(set->at(i)->GetSortDirection(), i == d.markedIndex ? 1 : 0) << i;
        }
    }
}

// Kinds without a default set, including 0, a negative kind and an out-of-range 99, must give
// null, empty, -1 or 0 from every query rather than fail.
TEST_F(Defaults, KindsWithoutSetsHaveNoColumnsAndNoOrder)
{
    for (qint32 kind : {0, 7, 10, 13, 16, 17, 26, 29, 36, 99, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(mgr.GetColumnArray(kind), nullptr);
        EXPECT_EQ(mgr.GetColumnAt(kind, 0), nullptr);
        EXPECT_EQ(mgr.GetOrderBy(kind), QString());
        EXPECT_EQ(mgr.GetSortColumnIndex(kind), -1);
        EXPECT_EQ(mgr.GetSortDirection(kind), 0);
    }
}

TEST_F(Defaults, ResetSetsHoldCopiesWhileFixedSetsShareTableColumns)
{
    // Sorting one list must not move the arrow of another: reset sets own
    // their columns.
    EXPECT_NE(mgr.GetColumnAt(1, 1), mgr.FindColumn(0));
    EXPECT_NE(mgr.GetColumnAt(1, 1), mgr.GetColumnAt(4, 0));
    // Contact kinds copy too: the Name column in kind 20 is not the table's code-68 object.
    EXPECT_NE(mgr.GetColumnAt(20, 0), mgr.FindColumn(68));
    // The notebook and grouping lists use the table columns themselves.
    EXPECT_EQ(mgr.GetColumnAt(15, 0), mgr.FindColumn(86));
    // Kind 18 holds table column 8 itself, so a change made through either pointer shows in both.
    EXPECT_EQ(mgr.GetColumnAt(18, 0), mgr.FindColumn(8));
    EXPECT_EQ(mgr.GetColumnAt(19, 6), mgr.FindColumn(19));
    // The attachment columns are their own: narrower path, no expression.
    EXPECT_EQ(mgr.GetColumnAt(14, 1)->GetWidth(), 175);
    EXPECT_EQ(mgr.GetColumnAt(14, 2)->GetWidth(), 155);
    EXPECT_EQ(mgr.GetColumnAt(14, 2)->GetSqlExpression(), QString());
    // The attachment set's third column shares code 92 with the table but is a distinct object
    // with its own width and no expression.
    EXPECT_NE(mgr.GetColumnAt(14, 2), mgr.FindColumn(92));
}

// Changes four reset sets in different ways and one fixed notebook column, then resets. The reset
// sets come back whole, while the notebook column keeps its new width because reset does not
// rebuild it.
TEST_F(Defaults, ResetRestoresChangedSetsButNotTheFixedOnes)
{
    mgr.GetColumnArray(1)->removeLast();
    // Unmarking index 0 and marking index 3 moves kind 2's sort column; after the reset, index 0
    // is marked again and index 3 is back to 0.
    mgr.GetColumnAt(2, 0)->SetSortDirection(0);
    mgr.GetColumnAt(2, 3)->SetSortDirection(2);
    mgr.GetColumnAt(1, 0)->SetWidth(300);
    mgr.FindColumn(86)->SetWidth(99); // notebook column, not reset
    mgr.ResetToDefaults();
    EXPECT_EQ(mgr.GetColumnArray(1)->size(), 20);
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetWidth(), 36);
    EXPECT_EQ(mgr.GetSortColumnIndex(2), 0);
    EXPECT_EQ(mgr.GetColumnAt(2, 3)->GetSortDirection(), 0);
    // Kind 15 holds table column 86 itself, so the width set through FindColumn before the reset
    // is still visible here.
    EXPECT_EQ(mgr.GetColumnAt(15, 0)->GetWidth(), 99);
}

// A fresh manager has a non-null, empty array for every saved kind, so GetColumnArray can be used
// before any load or reset. The notebook set 15 is already filled at construction.
TEST(ColumnModel, ConstructorLeavesSavedSetsEmptyUntilDefaultsApply)
{
    CHeaderMgr mgr;
    EXPECT_FALSE(mgr.IsLoaded());
    for (qint32 kind : FileKindOrder()) {
        ASSERT_NE(mgr.GetColumnArray(kind), nullptr) << kind;
        EXPECT_TRUE(mgr.GetColumnArray(kind)->isEmpty()) << kind;
    }
    EXPECT_EQ(Codes(mgr.GetColumnArray(15)), (QList<int>{86, 87, 89, 88}));
}

// ---------------------------------------------------------------- sort state

TEST_F(Defaults, UnmarkedSetSortsAscendingOnItsFirstColumn)
{
    // Kind 1 has no marked column by default. The index query falls back to 0 but, as the next
    // line shows, leaves the column's state at 0.
    EXPECT_EQ(mgr.GetSortColumnIndex(1), 0);
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetSortDirection(), 0);
    EXPECT_EQ(mgr.GetSortDirection(1), 1);
    // Asking marked the column, and it stays marked.
    EXPECT_EQ(mgr.GetColumnAt(1, 0)->GetSortDirection(), 1);
}

// With two columns marked, the lower index wins: 5 (direction 2) is chosen over 9 (direction 1),
// and the set's direction is read from index 5.
TEST_F(Defaults, FirstMarkedColumnIsTheSortColumn)
{
    mgr.GetColumnAt(4, 5)->SetSortDirection(2);
    mgr.GetColumnAt(4, 9)->SetSortDirection(1);
    // Seeded with -7 to prove GetSortColumn writes the index it found.
    qint32 index = -7;
    const CColumnInfo* c = mgr.GetSortColumn(4, index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(c, mgr.GetColumnAt(4, 5));
    EXPECT_EQ(mgr.GetSortDirection(4), 2);
    // ClearSortStates zeroes every column of the set, after which the index query falls back to 0
    // again.
    mgr.ClearSortStates(4);
    EXPECT_EQ(mgr.GetSortColumnIndex(4), 0);
    for (const CColumnInfo* col : *mgr.GetColumnArray(4))
        EXPECT_EQ(col->GetSortDirection(), 0);
}

// Kind 18 has a nullptr at index 3. Marking index 4 (code 1) shows that the search steps over the
// empty slot, and that the clause uses code 1's expression with DESC for direction 2.
TEST_F(Defaults, EmptySlotIsPassedOverWhenLookingForTheMarkedColumn)
{
    mgr.ClearSortStates(18);
    mgr.GetColumnAt(18, 4)->SetSortDirection(2);
    EXPECT_EQ(mgr.GetSortColumnIndex(18), 4);
    EXPECT_EQ(mgr.GetOrderBy(18), QStringLiteral(" ORDER BY Denomination DESC"));
    mgr.ClearSortStates(18);
}

// Once kind 6 is emptied, GetSortColumn finds nothing and leaves the caller's index as it was. The
// index query gives -1 and the direction 0.
TEST_F(Defaults, EmptySetLeavesIndexUntouched)
{
    mgr.GetColumnArray(6)->clear();
    qint32 index = 42;
    EXPECT_EQ(mgr.GetSortColumn(6, index), nullptr);
    EXPECT_EQ(index, 42);
    EXPECT_EQ(mgr.GetSortColumnIndex(6), -1);
    EXPECT_EQ(mgr.GetSortDirection(6), 0);
}

// Toggle rule traced by the cases: 1 goes to 2, and any other state (0, 2 or an unknown 7) goes to
// 1.
TEST(ColumnInfo, ToggleSortDirection)
{
    const struct
    {
        quint16 from, to;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}, {7, 1}};
    for (const auto& c : cases) {
        // Arguments in the order this file uses them: title id, width, code, expression, report
        // name, format flag, default direction, current sort state.
        CColumnInfo col(700, 85, 0, QStringLiteral("Country"), QString(), false, 1, c.from);
        col.ToggleSortDirection();
        EXPECT_EQ(col.GetSortDirection(), c.to) << c.from;
    }
}

TEST(ColumnInfo, ConstructorCopyAndWidth)
{
    CColumnInfo money(709, 85, 9, QStringLiteral("[Amount Paid]"), QStringLiteral("BankNote.Cost"), true, 1,
                      2);
    // A true format flag gives format 2.
    EXPECT_EQ(money.GetFormat(), 2);
    // Reserved words start at 0.
    EXPECT_EQ(money.GetReserved(0), 0u);
    money.SetReserved(1, 0xDEADBEEF);
    // The copy carries reserved words, sort state and report name along with the other fields.
    CColumnInfo copy(money);
    EXPECT_EQ(copy.GetReserved(1), 0xDEADBEEFu);
    EXPECT_EQ(copy.GetSortDirection(), 2);
    EXPECT_EQ(copy.GetReportName(), QStringLiteral("BankNote.Cost"));
    // A default-constructed column has no expression, and it is then overwritten by assignment.
    CColumnInfo assigned;
    EXPECT_TRUE(assigned.GetSqlExpression().isEmpty());
    assigned = money;
    EXPECT_EQ(assigned.GetCode(), 9);
    EXPECT_EQ(assigned.GetSqlExpression(), QStringLiteral("[Amount Paid]"));

    const struct
    {
        int start, delta, expected;
    } widths[] = {{85, 15, 100}, {85, -85, 0}, {10, -30, 0}, {65530, 10, 65535}};
    for (const auto& w : widths) {
        CColumnInfo c(700, quint16(w.start), 0, QString(), QString(), false);
        c.AddToWidth(w.delta);
        EXPECT_EQ(c.GetWidth(), w.expected) << w.start << " " << w.delta;
    }
    // Title id 9999 resolves to no text, so the title is empty even though code 1 is a table
    // column.
    EXPECT_EQ(CColumnInfo(9999, 1, 1, QString(), QString(), false).GetTitle(), QString());
}

// ------------------------------------------------------------------ ORDER BY

TEST(ColumnInfo, BuildOrderBy)
{
    // Code 23 wraps its expression in Val(...) while codes 9 and 24 do not. Only state 2 adds
    // DESC, so 0, 1 and 5 all sort ascending. An empty expression gives no clause whatever the
    // state.
    const struct
    {
        quint16 code;
        const char* sql;
        quint16 state;
        const char* expected;
    } cases[] = {
        {23, "FRNum", 0, " ORDER BY Val(FRNum)"},
        {23, "FRNum", 1, " ORDER BY Val(FRNum)"},
        {23, "FRNum", 2, " ORDER BY Val(FRNum) DESC"},
        {9, "[Amount Paid]", 2, " ORDER BY [Amount Paid] DESC"},
        {9, "[Amount Paid]", 1, " ORDER BY [Amount Paid]"},
        {24, "KLNum", 5, " ORDER BY KLNum"},
        {32, "", 2, ""},
        {23, "", 1, ""},
    };
    for (const auto& c : cases) {
        // The title id and width are placeholders; only the code, expression and state affect the
        // clause.
        CColumnInfo col(1, 1, c.code, QString::fromLatin1(c.sql), QString(), false, 1, c.state);
        EXPECT_EQ(col.BuildOrderBy(), QString::fromLatin1(c.expected)) << c.code << " " << c.sql;
    }
}

// Default clause per kind: an unmarked set sorts ascending on its first column, as when kind 1
// gives [ID] from code 96. Sets whose first or marked column has no expression (15, 20, 27, 14) or
// that are empty (6) give an empty string.
TEST_F(Defaults, OrderByOfTheDefaultSets)
{
    const struct
    {
        qint32 kind;
        const char* expected;
    } cases[] = {
        {1, " ORDER BY [ID]"},
        {2, " ORDER BY Val(FRNum)"},
        {8, " ORDER BY Val(FRNum)"},
        {11, " ORDER BY Country"},
        {12, " ORDER BY Country"},
        {15, ""},
        {18, " ORDER BY [Date Purchased]"},
        {19, " ORDER BY [Date Sold]"},
        {20, ""},
        {27, ""},
        {14, ""},
        {6, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mgr.GetOrderBy(c.kind), QString::fromLatin1(c.expected)) << c.kind;
}

// Index 14 of kind 1 is code 9 and index 3 is code 23, so the clause follows whichever column is
// marked, with Val(...) kept under DESC.
TEST_F(Defaults, OrderByFollowsTheMarkedColumnAndDirection)
{
    mgr.ClearSortStates(1);
    mgr.GetColumnAt(1, 14)->SetSortDirection(2); // Amount Paid
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY [Amount Paid] DESC"));
    // Toggling from 2 gives 1, which drops DESC.
    mgr.GetColumnAt(1, 14)->ToggleSortDirection();
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY [Amount Paid]"));
    mgr.ClearSortStates(1);
    mgr.GetColumnAt(1, 3)->SetSortDirection(2); // FR#
    EXPECT_EQ(mgr.GetOrderBy(1), QStringLiteral(" ORDER BY Val(FRNum) DESC"));
}

// When the flag is true, a sort column of code 69, 70 or 76 gives no clause. When it is false, the
// same columns sort on their plain expression.
TEST_F(Defaults, NationalLocationColumnsGiveNoOrderForVarietiesSets)
{
    const struct
    {
        int code;
        const char* sql;
    } cases[] = {{69, "NationalCity"}, {70, "NationalBank"}, {76, "NationalState"}};
    for (const auto& c : cases) {
        // Kind 11 is replaced by a single column, so after the clear that column is the sort
        // column by fallback.
        mgr.SetPrintColumns(11, {mgr.FindColumn(c.code)});
        mgr.ClearSortStates(11);
        EXPECT_EQ(mgr.GetOrderBy(11, true), QString()) << c.code;
        EXPECT_EQ(mgr.GetOrderBy(11, false), QStringLiteral(" ORDER BY ") + QLatin1String(c.sql));
    }
    // Other columns sort a varieties set as usual.
    EXPECT_EQ(mgr.GetOrderBy(2, true), QStringLiteral(" ORDER BY Val(FRNum)"));
}

// Kind 2 has seven columns: index 0 gives code 23's bare expression without the Val wrapping,
// index 5 is code 40, and index 7 is past the end. Kind 1 gives an empty string even at an
// in-range index.
TEST_F(Defaults, SqlExpressionAtOnlyForCatalogueAndTypeValueLists)
{
    EXPECT_EQ(mgr.GetSqlExpressionAt(2, 0), QStringLiteral("FRNum"));
    EXPECT_EQ(mgr.GetSqlExpressionAt(2, 5), QStringLiteral("Signatures"));
    EXPECT_EQ(mgr.GetSqlExpressionAt(2, 7), QString());
    EXPECT_EQ(mgr.GetSqlExpressionAt(1, 1), QString());
    // Kind 6 is empty by default; appending a copy of code 20 gives it one column to answer for,
    // while index -1 still gives nothing.
    mgr.AppendColumnCopy(6, *mgr.FindColumn(20));
    EXPECT_EQ(mgr.GetSqlExpressionAt(6, 0), QStringLiteral("PickNum"));
    EXPECT_EQ(mgr.GetSqlExpressionAt(6, -1), QString());
}

TEST_F(Defaults, CatalogueCodesCopiedInSetOrder)
{
    // Seeded with junk so the exact comparison proves the call replaces the buffer's content
    // rather than appending to it.
    QByteArray codes("junk");
    mgr.CopyCatalogCodesToRecord(codes);
    EXPECT_EQ(codes, QByteArray::fromHex("17000102032861"));
}

// ---------------------------------------------------- type-specific columns

struct TypeColumns : Defaults
{
    // Rows the stub reader serves, keyed by type id; any id missing here makes the reader fail.
    std::map<qint32, TypeColumnRow> rows;
    // Counts reader calls, so a test can show that a query never reached the reader.
    int reads = 0;
    void SetUp() override
    {
        Defaults::SetUp();
        // The stub copies the stored row for a known id and returns false for any other id, which
        // is how a read failure is simulated.
        mgr.SetTypeRowReader([this](qint32 id, TypeColumnRow& row) {
            ++reads;
            const auto it = rows.find(id);
            if (it == rows.end())
                return false;
            row = it->second;
            return true;
        });
    }
    // Packs each code into a single byte, the form a row's column list uses in these tests.
    static QByteArray Bytes(std::initializer_list<int> codes)
    {
        QByteArray b;
        for (int c : codes)
            b.append(char(c));
        return b;
    }
};

// An empty column list falls back to codes 20, 19 and 41 in that order. The third of these has its
// own title text.
TEST_F(TypeColumns, EmptyColumnListStandsForPickVarietyDenomination)
{
    QList<int> shown;
    for (const CColumnInfo* c : mgr.GetTypeColumns(QByteArray()))
        shown.append(c->GetCode());
    EXPECT_EQ(shown, (QList<int>{20, 19, 41}));
    EXPECT_EQ(mgr.GetTypeColumns(QByteArray()).at(2)->GetTitle(), QStringLiteral("Variety Denom."));
}

// Codes 69, 70 and 76 are dropped, and so are 50 and 200, which neither table holds. Code 60, a
// contact code, is still listed, and the order of the remaining codes is kept.
TEST_F(TypeColumns, UnknownAndNationalLocationCodesAreNeverShown)
{
    QList<int> shown;
    for (const CColumnInfo* c : mgr.GetTypeColumns(Bytes({23, 69, 50, 70, 25, 76, 60, 200})))
        shown.append(c->GetCode());
    EXPECT_EQ(shown, (QList<int>{23, 25, 60}));
}

TEST_F(TypeColumns, TypeOrderBy)
{
    // Each row gives the column codes, an index into them and a descending flag. The same three
    // codes are sorted by different indexes and flags in the cases below.
    rows[5] = {Bytes({23, 25, 69}), 0, false, QString()};
    rows[6] = {Bytes({23, 25, 69}), 0, true, QString()};
    rows[7] = {Bytes({23, 25, 69}), 1, true, QString()};
    rows[8] = {Bytes({23, 25, 69}), 2, false, QString()}; // National City
    rows[9] = {Bytes({23, 25, 69}), 3, false, QString()}; // past the own columns
    rows[10] = {Bytes({23, 25, 69}), -1, false, QString()};
    rows[11] = {QByteArray(), 1, false, QString()};   // default columns
    rows[12] = {Bytes({60, 1}), 0, false, QString()}; // contact code: not a master column
    const struct
    {
        qint32 type;
        const char* expected;
    } cases[] = {
        {5, " ORDER BY Val(FRNum)"},
        {6, " ORDER BY Val(FRNum) DESC"},
        {7, " ORDER BY CharterNumber DESC"},
        {8, ""},
        {9, ""},
        {10, ""},
        {11, " ORDER BY Variety"},
        {12, ""},
    };
    // Type 7 sorts on index 1 (code 25) descending. Type 11's empty list falls back to the
    // defaults, so index 1 is code 19. Index 2 (code 69), 3, -1 and the contact code all give no
    // clause.
    for (const auto& c : cases)
        EXPECT_EQ(mgr.GetTypeOrderBy(c.type), QString::fromLatin1(c.expected)) << c.type;
    // Rows that exist but give no clause are not read failures, so no message is raised.
    EXPECT_TRUE(messages.isEmpty());
}

// Two types sort on the same code with opposite flags. Each answer keeps its own direction, and
// the table column 20 is left unmarked, so building a type clause writes no state into the shared
// column.
TEST_F(TypeColumns, TypeOrderByDoesNotLeakOneTypesDirectionIntoAnother)
{
    rows[1] = {Bytes({20}), 0, true, QString()};
    rows[2] = {Bytes({20}), 0, false, QString()};
    EXPECT_EQ(mgr.GetTypeOrderBy(1), QStringLiteral(" ORDER BY PickNum DESC"));
    EXPECT_EQ(mgr.GetTypeOrderBy(2), QStringLiteral(" ORDER BY PickNum"));
    EXPECT_EQ(mgr.FindColumn(20)->GetSortDirection(), 0);
}

TEST_F(TypeColumns, TypeIdZeroAndUnreadableRows)
{
    // Type id 0 is answered before the reader is consulted, so reads stays 0 and nothing is
    // reported.
    EXPECT_EQ(mgr.GetTypeOrderBy(0), QString());
    EXPECT_EQ(mgr.GetTypeColumnSqlExpression(0, 0), QString());
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(messages.isEmpty());

    // An id the reader does not know raises one message per call, so the two calls give two
    // identical messages.
    EXPECT_EQ(mgr.GetTypeOrderBy(404), QString());
    EXPECT_EQ(mgr.GetTypeColumnSqlExpression(404, 0), QString());
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Show Header failed"), QStringLiteral("Show Header failed")}));
}

TEST_F(TypeColumns, TypeColumnSqlExpression)
{
    // Index 1 (code 76), index 3 (contact code 60) and index 4 (code 88) give empty expressions.
    // Index 5 and -1 fall outside the five codes. Type 4's empty list uses the defaults, where
    // index 2 is code 41.
    rows[3] = {Bytes({20, 76, 91, 60, 88}), 0, false, QString()};
    rows[4] = {QByteArray(), 0, false, QString()};
    const struct
    {
        qint32 type;
        qint32 index;
        const char* expected;
    } cases[] = {
        {3, 0, "PickNum"}, {3, 1, ""}, {3, 2, "BarCode"}, {3, 3, ""},
        {3, 4, ""},        {3, 5, ""}, {3, -1, ""},       {4, 2, "VarietyDenomination"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mgr.GetTypeColumnSqlExpression(c.type, c.index), QString::fromLatin1(c.expected))
            << c.type << " " << c.index;
}

// --------------------------------------------------------------- grade columns

TEST(GradeColumns, CodesOfTheGradeStrings)
{
    // Ids 850..860 map to codes 42..50, then 82 and 83, which are exactly the gaps left in the
    // master code listing. Ids just outside that range give -1.
    const int expected[] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 82, 83};
    for (int id = 850; id <= 860; ++id)
        EXPECT_EQ(grades::ColumnCodeOfId(id), expected[id - 850]) << id;
    EXPECT_EQ(grades::ColumnCodeOfId(849), -1);
    EXPECT_EQ(grades::ColumnCodeOfId(861), -1);
}

// A '1' at a position enables that grade. A mask shorter than the 11-grade scale, including an
// empty one, is replaced by the default mask, characters past the eleventh are ignored, and a
// full-length mask of zeros shows no grade.
TEST(GradeColumns, GradesEnabledByAMask)
{
    const QList<int> defaultGrades{852, 853, 854, 855, 856, 858};
    const struct
    {
        const char* mask;
        QList<int> grades;
    } cases[] = {
        {"00111110100", defaultGrades},
        {"", defaultGrades},
        {"1111", defaultGrades}, // shorter than the scale
        {"11111111111", {850, 851, 852, 853, 854, 855, 856, 857, 858, 859, 860}},
        {"00000000001", {860}},
        {"100000000001", {850}}, // characters past the scale are ignored
        {"00000000000", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grades::ShownGrades(grades::MaskOrDefaultWhenShort(QString::fromLatin1(c.mask))), c.grades)
            << c.mask;
}

TEST_F(Defaults, GradeColumnsAreBuiltForValueLists)
{
    // Emptying kind 6 first means the set afterwards holds only the appended grade columns.
    mgr.FreeColumnSet(6);
    for (int id : grades::ShownGrades(grades::MaskOrDefaultWhenShort(QString()))) {
        CColumnInfo* grade = mgr.CreateGradeColumn(id, 65);
        ASSERT_NE(grade, nullptr);
        mgr.GetColumnArray(6)->append(grade);
    }
    // The default grades 852..856 and 858 map to codes 44..48 and 50. Index 3 is therefore code
    // 47, whose title is checked next.
    EXPECT_EQ(Codes(mgr.GetColumnArray(6)), (QList<int>{44, 45, 46, 47, 48, 50}));
    const CColumnInfo* vf = mgr.GetColumnAt(6, 3);
    EXPECT_EQ(vf->GetTitle(), QStringLiteral("VF"));
    EXPECT_EQ(vf->GetWidth(), 65);
    EXPECT_EQ(vf->GetSqlExpression(), QString());
    EXPECT_EQ(mgr.GetOrderBy(6), QString()); // grade columns never sort by SQL
    // Id 861 is outside the grade range, so no column is built.
    EXPECT_EQ(mgr.CreateGradeColumn(861, 65), nullptr);

    mgr.FreeColumnSet(6);
    EXPECT_TRUE(mgr.GetColumnArray(6)->isEmpty());
}

// Kind 6 ends up holding a copy that print set 11 also holds, plus a table column. Freeing kind 6
// empties it, and both objects stay usable through their other holders.
TEST_F(Defaults, FreeingASetKeepsColumnsOtherSetsUse)
{
    // AppendColumnCopy returns the copy it added, which lets the same pointer also go into print
    // set 11.
    CColumnInfo* shared = mgr.AppendColumnCopy(6, *mgr.FindColumn(23));
    mgr.SetPrintColumns(11, {shared, mgr.FindColumn(0)});
    mgr.GetColumnArray(6)->append(mgr.FindColumn(1));
    mgr.FreeColumnSet(6);
    EXPECT_TRUE(mgr.GetColumnArray(6)->isEmpty());
    // Still alive and intact: the print set and the table hold them.
    EXPECT_EQ(mgr.GetColumnAt(11, 0)->GetCode(), 23);
    EXPECT_EQ(mgr.FindColumn(1)->GetCode(), 1);
}

} // namespace
