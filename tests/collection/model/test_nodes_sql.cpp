// The "View By" nodes against a small collection file: kind, caption, the
// notes condition, and the notes that condition really lists, compared with
// what IncludesRecord answers for every note. Values carry apostrophes and ";".
#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "platform/ui/scriptedprompts.h"
#include "test_nodes_fixture.h"

#include <functional>
#include <memory>

using namespace nodetest;

namespace {

using Factory = std::function<CCoinCollObject*()>;

// One row of the table-driven check: the factory builds a fresh node for each pass, so every case
// starts from its own object, and each other field is compared against one of the node's own
// answers.
struct NodeCase
{
    // Passed to SCOPED_TRACE so a failing expectation names the node it came from.
    const char* label;
    // Returns a raw pointer that the test loop wraps in a unique_ptr right away, so the node is
    // freed even when an expectation fails.
    Factory make;
    // Compared with GetKind(); the cases here only use the values the node classes return, without
    // giving them meaning.
    qint32 kind;
    // Compared as exact text, apostrophes and semicolons included, so the caption must show the
    // value unchanged.
    QString caption;
    // Compared as a whole list, so the order matters too: in most cases the node's own condition
    // comes first and the trash condition last.
    BoundConditions conditions; // the node's, each with its values
    // Kept in ascending order: the test compares it with the sorted ids, then reverses it to check
    // the descending ORDER BY.
    QList<qint32> listed;       // notes the list statement selects
    // Ascending because every note is asked in id order. It can be wider than listed: the dealer
    // case lists {1} but accepts {1, 4}.
    QList<qint32> includes;     // notes IncludesRecord accepts (any collection)
};

// Built again on each call, so a test can change a case's values without touching the others. The
// values hold apostrophes and ";" and are bound as parameters ("?"). If text were pasted into the
// SQL, those characters would break it.
QList<NodeCase> NodeCases()
{
    // The trash exclusion the expected conditions end with; the value 99 is the trash-can id these
    // expectations bind.
    const BoundCondition trash{QStringLiteral("[My Collection].[CollectionId] <> ?"), {99}};
    // Shorthand for a condition with exactly one bound value, e.g. is("... = ?", 1) gives the text
    // and {1}.
    const auto is = [](const char* text, QVariant value) {
        return BoundCondition{QString::fromLatin1(text), {value}};
    };
    // Shorthand for a condition with no bound values, such as an Is Not Null test.
    const auto test = [](const char* text) { return BoundCondition{QString::fromLatin1(text), {}}; };
    // These cases only read the database: none edits or deletes. So each case sees the same notes
    // whichever runs first.
    return {
        {"dealer",
         [] { return new CDealer(1, QStringLiteral("Joe's Notes")); },
         12,
         QStringLiteral("All Items with Dealer: Joe's Notes"),
         {is("[My Collection].[DealerId] = ?", 1), trash},
         {1},
         {1, 4}},
        {"customer",
         [] { return new CCustomer(1, QStringLiteral("O'Brien")); },
         12,
         QStringLiteral("All Items with Customer: O'Brien"),
         {is("[My Collection].[CustomerId] = ?", 1), trash},
         {2},
         {2}},
        {"set in third column",
         [] { return new CSet(2, QStringLiteral("Set B")); },
         12,
         QStringLiteral("All Items with Set: Set B"),
         {{QStringLiteral("([My Collection].[SetId] = ? OR [My Collection].[SetId2] = ? OR "
                          "[My Collection].[SetId3] = ?)"),
           {2, 2, 2}},
          trash},
         {2},
         {2}},
        {"set",
         [] { return new CSet(1, QStringLiteral("Set A")); },
         12,
         QStringLiteral("All Items with Set: Set A"),
         {{QStringLiteral("([My Collection].[SetId] = ? OR [My Collection].[SetId2] = ? OR "
                          "[My Collection].[SetId3] = ?)"),
           {1, 1, 1}},
          trash},
         {5},
         {4, 5}},
        {"location",
         [] { return new CLocation(1, QStringLiteral("Safe")); },
         12,
         QStringLiteral("All Items with Location: Safe"),
         {is("[My Collection].[LocationId] = ?", 1), trash},
         {5},
         {5}},
        {"grading service",
         [] { return new CGradingService(1, QStringLiteral("PMG")); },
         12,
         QStringLiteral("All Items with Grading Service: PMG"),
         {is("[My Collection].[GradingServiceId] = ?", 1), trash},
         {5},
         {5}},
        {"series",
         [] { return new CSeries(QStringLiteral("1934")); },
         12,
         QStringLiteral("All Items with Series: 1934"),
         {is("[Varieties].[Series] = ?", QStringLiteral("1934"))},
         {1},
         {1}},
        {"series with ;",
         [] { return new CSeries(QStringLiteral("A;B")); },
         12,
         QStringLiteral("All Items with Series: A;B"),
         {is("[Varieties].[Series] = ?", QStringLiteral("A;B"))},
         {5},
         {4, 5}},
        {"all series",
         [] { return new CSeries; },
         12,
         QStringLiteral("All Series"),
         {test("[Varieties].[Series] Is Not Null")},
         {1, 2, 3, 5},
         {1, 2, 3, 4, 5}},
        {"seal in other capitals",
         [] { return new CViewSeal(QStringLiteral("BLUE")); },
         12,
         QStringLiteral("All Items with Seal: BLUE"),
         {is("[Varieties].[Seal] = ?", QStringLiteral("BLUE"))},
         {1, 5},
         {1, 4, 5}},
        {"all seals",
         [] { return new CViewSeal; },
         12,
         QStringLiteral("All Seals"),
         {test("[Varieties].[Seal] Is Not Null")},
         {1, 2, 3, 5},
         {1, 2, 3, 4, 5}},
        {"bank with apostrophe",
         [] { return new CViewBank(QStringLiteral("Farmers' National Bank")); },
         12,
         QStringLiteral("All Items with Bank: Farmers' National Bank"),
         {is("[Varieties].[Bank] = ?", QStringLiteral("Farmers' National Bank"))},
         {3},
         {3}},
        {"bank with ;",
         [] { return new CViewBank(QStringLiteral("Banque; Centrale")); },
         12,
         QStringLiteral("All Items with Bank: Banque; Centrale"),
         {is("[Varieties].[Bank] = ?", QStringLiteral("Banque; Centrale"))},
         {5},
         {4, 5}},
        {"all banks",
         [] { return new CViewBank; },
         12,
         QStringLiteral("All Banks"),
         {test("[Varieties].[Bank] Is Not Null")},
         {3, 5},
         {3, 4, 5}},
        {"status with apostrophe",
         [] { return new CViewStatus(QStringLiteral("Collector's Pick")); },
         12,
         QStringLiteral("All Items with Status: Collector's Pick"),
         {is("[My Collection].[Status] = ?", QStringLiteral("Collector's Pick"))},
         {2},
         {2}},
        {"status",
         [] { return new CViewStatus(QStringLiteral("Mint")); },
         12,
         QStringLiteral("All Items with Status: Mint"),
         {is("[My Collection].[Status] = ?", QStringLiteral("Mint"))},
         {1, 3},
         {1, 3, 4}},
        {"all status",
         [] { return new CViewStatus; },
         12,
         QStringLiteral("All Status"),
         {test("[My Collection].[Status] <> ''")},
         {1, 2, 3},
         {1, 2, 3, 4}},
        {"national city",
         [] { return new CNationalCity(QStringLiteral("O'Fallon")); },
         12,
         QStringLiteral("All Items with National Bank City: O'Fallon"),
         {is("[My Collection].[NationalCity] = ?", QStringLiteral("O'Fallon"))},
         {3},
         {3}},
        {"national bank",
         [] { return new CNationalBank(QStringLiteral("First; National")); },
         12,
         QStringLiteral("All Items with National Bank: First; National"),
         {is("[My Collection].[NationalBank] = ?", QStringLiteral("First; National"))},
         {3},
         {3}},
        {"national state",
         [] { return new CNationalState(QStringLiteral("illinois")); },
         12,
         QStringLiteral("All Items with National State: illinois"),
         {is("[My Collection].[NationalState] = ?", QStringLiteral("illinois"))},
         {3},
         {3}},
        {"all national cities",
         [] { return new CNationalCity; },
         12,
         QStringLiteral("All National Bank Notes"),
         {test("[My Collection].[NationalCity] Is Not Null")},
         {3},
         {3}},
        {"want list",
         [] { return new CWantList; },
         12,
         QStringLiteral("Want List"),
         {test("[My Collection].[Want] = TRUE")},
         {1},
         {1}},
        {"sell list",
         [] { return new CSellList; },
         12,
         QStringLiteral("Sell List"),
         {test("[My Collection].[Sell] = TRUE")},
         {3},
         {3}},
        {"purchase month",
         [] { return new CViewPurchases(QStringLiteral("March, 2024")); },
         18,
         QStringLiteral("All Purchases: March, 2024"),
         // Dates as their serial day numbers: 1 and 31 March 2024.
         {is("[My Collection].[Date Purchased] >= ?", 45352.0),
          is("[My Collection].[Date Purchased] <= ?", 45382.0), trash},
         {1, 2},
         {1, 2}},
        {"all purchases",
         [] { return new CViewPurchases; },
         18,
         QStringLiteral("All Purchases"),
         {test("([My Collection].[DealerId] > 0 OR [My Collection].[Date Purchased] Is Not Null)"), trash},
         {1, 2, 3, 5},
         {1, 2, 3, 5}},
        {"sale month",
         [] { return new CViewSales(QStringLiteral("March, 2024")); },
         19,
         QStringLiteral("All Sales: March, 2024"),
         {is("[My Collection].[Date Sold] >= ?", 45352.0), is("[My Collection].[Date Sold] <= ?", 45382.0),
          trash},
         {5},
         {5}},
        {"sale month in another year",
         [] { return new CViewSales(QStringLiteral("December, 2023")); },
         19,
         QStringLiteral("All Sales: December, 2023"),
         // 1 and 31 December 2023.
         {is("[My Collection].[Date Sold] >= ?", 45261.0), is("[My Collection].[Date Sold] <= ?", 45291.0),
          trash},
         {2},
         {2}},
        {"all sales",
         [] { return new CViewSales; },
         19,
         QStringLiteral("All Sales"),
         {test("([My Collection].[CustomerId] > 0 OR [My Collection].[Date Sold] Is Not Null)"), trash},
         {2, 5},
         {2, 5}},
        {"saved query",
         [] {
             // A saved-query node has no conditions and IncludesRecord accepts no note, yet
             // listing still runs its stored SQL. Here that SQL selects the wanted note 1, the
             // same note the want-list case lists.
             return new CQuery(QStringLiteral("Wanted"),
                               QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [Want] = TRUE"));
         },
         27,
         QStringLiteral("Query Wanted"),
         {},
         {1},
         {}},
    };
}

// Built on NodeDb, whose Db() and session the helpers below use; each helper opens its own record
// set on that database.
class ViewByNodes : public NodeDb
{
protected:
    // The query the View By page lists the node with.
    static NotesQuery NotesStatement(CCoinCollObject& node)
    {
        // A new record set for each call, which ViewByFolderQuery takes along with the node and
        // the trash-can id to build the statement the page would list.
        CCollectionItemsSet set(theSession().Context(), Db());
        return ViewByFolderQuery(node, set, kTrash);
    }

    // Asks the node about every note id from 1 to 6, in order, so the returned ids are ascending
    // and can be compared directly with a case's includes list.
    static QList<qint32> IncludedNotes(CCoinCollObject& node)
    {
        QList<qint32> ids;
        for (qint32 id = 1; id <= 6; ++id) {
            // A fresh set for each id, so a field read for one note cannot leak into the answer
            // for the next.
            CCollectionItemsSet set(theSession().Context(), Db());
            // EXPECT rather than ASSERT: a missing note is reported and the loop still goes on to
            // the next id.
            EXPECT_TRUE(set.OpenByID(id));
            EXPECT_FALSE(set.IsEOF()) << "note " << id;
            // IncludesRecord judges the open record by its own fields, apart from any SQL, which
            // is why its answer can differ from what the list statement selects.
            if (node.IncludesRecord(set))
                ids.append(id);
        }
        return ids;
    }
};

// For every case, checks the node's kind, caption and bound conditions, then runs its list
// statement both unsorted and with a descending ORDER BY, then asks IncludesRecord about each
// note.
TEST_F(ViewByNodes, EachNodeNamesListsAndRecognisesItsNotes)
{
    for (const NodeCase& c : NodeCases()) {
        SCOPED_TRACE(c.label);
        // The unique_ptr owns the node made by the factory for this pass only.
        std::unique_ptr<CCoinCollObject> node(c.make());
        // The context is set before any question, as every test here does before it asks for
        // conditions or queries.
        node->SetContext(&theSession().Context());
        EXPECT_EQ(node->GetKind(), c.kind);
        EXPECT_EQ(node->GetCaption(), c.caption);
        // Checks the condition texts and the values bound to each, in order.
        EXPECT_EQ(node->GetNotesConditions(), c.conditions);
        NotesQuery statement = NotesStatement(*node);
        // Sorted because the unordered statement promises no row order; on failure the SQL is
        // printed to show what ran.
        EXPECT_EQ(Sorted(Ids(statement)), c.listed) << qPrintable(statement.ToSql());
        // A sort reopens the same query with its ORDER BY.
        QList<qint32> descending = c.listed;
        // For example, listed {1, 2, 3, 5} becomes {5, 3, 2, 1}.
        std::reverse(descending.begin(), descending.end());
        // Compared without sorting, so this passes only if the new ORDER BY really reaches the
        // reopened query.
        EXPECT_EQ(Ids(statement.SetOrderBy(QStringLiteral("[ID] DESC"))), descending);
        // Compared in id order against the case's includes list, which may hold notes the
        // statement leaves out.
        EXPECT_EQ(IncludedNotes(*node), c.includes);
    }
}

// Checks that each node's export query uses the standard notes columns and selects the same notes
// the list shows. Nodes for one reference entry also report a table name; nodes for one value
// report an empty name.
TEST_F(ViewByNodes, EntryExportStatementsSelectTheSameNotes)
{
    // Carries the expected table name (empty for value nodes) and the note ids the export must
    // select.
    struct ExportCase
    {
        const char* label;
        Factory make;
        QString table;
        QList<qint32> ids;
    };
    // "blue" and "Illinois" are written in other capitals than the node cases above, yet select
    // the same notes, {1, 5} and {3}; letter case does not change which notes match.
    const QList<ExportCase> cases{
        {"dealer",
         [] { return new CDealer(1, QStringLiteral("Joe's Notes")); },
         QStringLiteral("Dealers"),
         {1}},
        {"customer",
         [] { return new CCustomer(1, QStringLiteral("O'Brien")); },
         QStringLiteral("Customers"),
         {2}},
        {"set",
         [] { return new CSet(2, QStringLiteral("Set B")); },
         QStringLiteral("All Items with Set: Set B"),
         {2}},
        {"location",
         [] { return new CLocation(1, QStringLiteral("Safe")); },
         QStringLiteral("Locations"),
         {5}},
        {"grading service",
         [] { return new CGradingService(1, QStringLiteral("PMG")); },
         QStringLiteral("GradingServices"),
         {5}},
        {"series with ;", [] { return new CSeries(QStringLiteral("A;B")); }, QString(), {5}},
        {"all series", [] { return new CSeries; }, QString(), {1, 2, 3, 5}},
        {"seal", [] { return new CViewSeal(QStringLiteral("blue")); }, QString(), {1, 5}},
        {"bank", [] { return new CViewBank(QStringLiteral("Farmers' National Bank")); }, QString(), {3}},
        {"status", [] { return new CViewStatus(QStringLiteral("Collector's Pick")); }, QString(), {2}},
        {"all status", [] { return new CViewStatus; }, QString(), {1, 2, 3}},
        {"national city", [] { return new CNationalCity(QStringLiteral("O'Fallon")); }, QString(), {3}},
        {"all national banks", [] { return new CNationalBank; }, QString(), {3}},
        {"national state", [] { return new CNationalState(QStringLiteral("Illinois")); }, QString(), {3}},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CCoinCollObject> node(c.make());
        node->SetContext(&theSession().Context());
        // Empty for every node built from a single text value.
        EXPECT_EQ(node->GetTableName(), c.table);
        const NotesQuery rows = node->GetExportQuery();
        // The export must select the same columns as the notes listing, so its rows carry full
        // note data.
        EXPECT_EQ(rows.GetSelectList(), CCoinCollObject::NotesSelectColumns());
        // Sorted ids, with the SQL printed on failure, as in the listing test.
        EXPECT_EQ(Sorted(Ids(rows)), c.ids) << qPrintable(rows.ToSql());
    }
}

// A reference node built with id -1 is the folder of its whole list: not editable, one condition
// with no values, and an export of the list's own table rather than of notes.
TEST_F(ViewByNodes, AllFoldersOfReferenceListsListTheirEntries)
{
    // One reference list's folder: how it reports itself, which columns and table its export
    // reads, and which notes it accepts.
    struct AllCase
    {
        Factory make;
        qint32 kind;
        QString caption;
        QString table;
        QString columns;
        QString condition;     // of the list's notes
        QList<qint32> entries; // the export's rows
        // Notes 1 to 6 that IncludesRecord accepts, in id order.
        QList<qint32> includes;
    };
    // Customers, unlike dealers, expect no entry 0 among the export's rows.
    const QList<AllCase> cases{
        {[] { return new CDealer(-1); },
         20,
         QStringLiteral("All Dealers"),
         QStringLiteral("Dealers"),
         QStringLiteral(
             "DealerId, DealerName, WebSite, SalesEmail, TechSupportEmail, Phone, ContactName, ContactTitle, "
             "Address, City, Region, PostalCode, Country, Fax, Notes"),
         QStringLiteral("[My Collection].[DealerId] > 0"),
         {0, 1, 2},
         {1, 3, 4}},
        {[] { return new CCustomer(-1); },
         22,
         QStringLiteral("All Customers"),
         QStringLiteral("Customers"),
         QStringLiteral(
             "CustomerID, CompanyName, CustomerName, WebSite, Email, Email2, Phone, ContactTitle, Address, "
             "City, Region, PostalCode, Country, Fax, Notes"),
         QStringLiteral("[My Collection].[CustomerId] > 0"),
         {1, 2},
         {2}},
        // Only the first set column counts for the all-sets folder.
        {[] { return new CSet(-1); },
         21,
         QStringLiteral("All Sets"),
         QStringLiteral("Sets"),
         QStringLiteral("NameId, Name, Description"),
         QStringLiteral("[My Collection].[SetId] > 0"),
         {1, 2, 3},
         {4, 5}},
        {[] { return new CLocation(-1); },
         23,
         QStringLiteral("All Locations"),
         QStringLiteral("Locations"),
         QStringLiteral("LocationId, LocationName, Description"),
         QStringLiteral("[My Collection].[LocationId] > 0"),
         {1, 2},
         {4, 5}},
        {[] { return new CGradingService(-1); },
         25,
         QStringLiteral("All Grading Services"),
         QStringLiteral("GradingServices"),
         QStringLiteral("GradingServiceID, GradingServiceName, ContactName, WebSite, SalesEmail, "
                        "TechSupportEmail, Phone, "
                        "ContactTitle, Address, City, Region, PostalCode, Country, Fax, Notes"),
         QStringLiteral("[My Collection].[GradingServiceId] > 0"),
         {1},
         {5}},
    };
    for (const AllCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.caption));
        std::unique_ptr<CCoinCollObject> node(c.make());
        node->SetContext(&theSession().Context());
        // -1 is kept as the node's id.
        EXPECT_EQ(node->GetID(), -1);
        EXPECT_EQ(node->GetKind(), c.kind);
        EXPECT_EQ(node->GetCaption(), c.caption);
        // The folder of a whole list cannot be edited, whereas a node for one entry can, as the
        // delete test shows.
        EXPECT_FALSE(node->IsEditable());
        EXPECT_EQ(node->GetTableName(), c.table);
        // A single condition with no bound values and no trash exclusion, unlike the nodes for one
        // entry.
        EXPECT_EQ(node->GetNotesConditions(), (BoundConditions{{c.condition, {}}}));
        // The export copies the list's entries, the "none" row of key 0 too.
        const NotesQuery rows = node->GetExportQuery();
        EXPECT_EQ(rows.GetSelectList(), c.columns);
        EXPECT_EQ(rows.GetFrom(), c.table);
        // No conditions: the export reads every row of the list's table.
        EXPECT_TRUE(rows.GetConditions().isEmpty());
        EXPECT_EQ(Sorted(Ids(rows)), c.entries);
        QList<qint32> included;
        // Same walk over notes 1 to 6 as IncludedNotes, but ASSERT stops this test at once if a
        // note cannot be opened.
        for (qint32 id = 1; id <= 6; ++id) {
            CCollectionItemsSet set(theSession().Context(), Db());
            ASSERT_TRUE(set.OpenByID(id));
            if (node->IncludesRecord(set))
                included.append(id);
        }
        EXPECT_EQ(included, c.includes);
    }
}

// IncludesRecord must follow the stored flag: after Want is cleared and saved, the same note is no
// longer on the want list.
TEST_F(ViewByNodes, EditedNoteLeavesTheWantListWhenItsFlagIsCleared)
{
    CWantList want;
    CCollectionItemsSet set(theSession().Context(), Db());
    ASSERT_TRUE(set.OpenByID(1));
    EXPECT_TRUE(want.IncludesRecord(set));
    // Edit, then assign, then Update: the change is written only by Update, after Edit has put the
    // record into editing.
    set.Edit();
    set.m_Want = false;
    set.Update();
    // A second set reopens the note, so the answer comes from the stored row and not from the
    // edited buffer.
    CCollectionItemsSet again(theSession().Context(), Db());
    ASSERT_TRUE(again.OpenByID(1));
    EXPECT_FALSE(want.IncludesRecord(again));
}

// DeleteNode on a reference entry must refuse, with a message counting the referring notes, while
// any note still points to it. An unused entry is deleted without any message.
TEST_F(ViewByNodes, ReferenceDeleteIsRefusedWhileNotesReferToTheEntry)
{
    // One deletion attempt: whether it succeeds, the message expected, and a count query for the
    // entry afterwards.
    struct DeleteCase
    {
        const char* label;
        Factory make;
        bool deleted;
        QString message; // empty: no message expected
        // Counts the entry's row afterwards: 0 if it was deleted, 1 if it was kept.
        QString remaining;
    };
    // Trashed notes still block every list but the sets.
    const QList<DeleteCase> cases{
        {"dealer also in trash", [] { return new CDealer(1, QStringLiteral("Joe's Notes")); }, false,
         QStringLiteral("Joe's Notes cannot be deleted as it is referenced by 2 Banknote record(s)"),
         QStringLiteral("SELECT Count(*) FROM [Dealers] WHERE [DealerId] = 1")},
        {"location only in trash", [] { return new CLocation(2, QStringLiteral("Attic")); }, false,
         QStringLiteral("Attic cannot be deleted as it is referenced by 1 Banknote record(s)"),
         QStringLiteral("SELECT Count(*) FROM [Locations] WHERE [LocationId] = 2")},
        {"set in use", [] { return new CSet(1, QStringLiteral("Set A")); }, false,
         QStringLiteral("Set A cannot be deleted as it is referenced by 1 Banknote record(s)"),
         QStringLiteral("SELECT Count(*) FROM [Sets] WHERE [NameId] = 1")},
        {"set only in trash", [] { return new CSet(3, QStringLiteral("Set C")); }, true, QString(),
         QStringLiteral("SELECT Count(*) FROM [Sets] WHERE [NameId] = 3")},
        {"unused customer", [] { return new CCustomer(2, QStringLiteral("Nobody")); }, true, QString(),
         QStringLiteral("SELECT Count(*) FROM [Customers] WHERE [CustomerID] = 2")},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Scripted prompts for this pass only; Satisfied() later checks that what was scripted
        // happened.
        ScopedScriptedPrompts prompts;
        // A message is scripted only for the refused cases; an entry that can be deleted expects
        // none.
        if (!c.message.isEmpty())
            prompts.AnswerMessage(IDOK, c.message);
        std::unique_ptr<CCoinCollObject> node(c.make());
        node->SetContext(&theSession().Context());
        // A node for one entry, built with its id, can be edited, unlike the folders with id -1.
        EXPECT_TRUE(node->IsEditable());
        EXPECT_EQ(node->DeleteNode(), c.deleted);
        EXPECT_TRUE(prompts.Satisfied());
        // 0 rows if DeleteNode reported success, 1 if it refused, so the result must match what
        // really happened.
        EXPECT_EQ(Scalar(c.remaining), c.deleted ? 0 : 1);
    }
}

// A saved query is stored as a query definition; the named query node deletes it, while the
// all-queries folder refuses.
TEST_F(ViewByNodes, QueryNodeDeletesItsSavedQuery)
{
    {
        // Kept in its own block, so the definition object is gone before the count is read.
        CDaoQueryDef def(Db());
        def.Create(QStringLiteral("Wanted"),
                   QStringLiteral("SELECT * FROM [My Collection] WHERE [Want] = TRUE"));
        def.Append();
    }
    // Exactly one saved query exists before the nodes are tried.
    ASSERT_EQ(Db()->GetQueryDefCount(), 1);
    // A CQuery built without arguments is the all-queries folder: id -1, not editable, and
    // DeleteNode returns false.
    CQuery all;
    EXPECT_EQ(all.GetID(), -1);
    EXPECT_EQ(all.GetCaption(), QStringLiteral("All Queries"));
    EXPECT_FALSE(all.IsEditable());
    EXPECT_FALSE(all.DeleteNode());

    // Named like the stored definition; deleting this node brings the count down from 1 to 0.
    CQuery query(QStringLiteral("Wanted"),
                 QStringLiteral("SELECT * FROM [My Collection] WHERE [Want] = TRUE"));
    query.SetContext(&theSession().Context());
    EXPECT_TRUE(query.IsEditable());
    EXPECT_TRUE(query.DeleteNode());
    EXPECT_EQ(Db()->GetQueryDefCount(), 0);
}

// ------------------------------------------------------------ texts without a database

class NodeBase : public testsupport::TempHome
{
protected:
    // Resets the session after the temporary home is ready, so each test starts with default
    // session state.
    void SetUp() override
    {
        TempHome::SetUp();
        ResetTheSession();
    }
    // Reverse order of SetUp: the session is reset before the temporary home is removed.
    void TearDown() override
    {
        ResetTheSession();
        TempHome::TearDown();
    }
};

// The base node with no subclass: its default answers, the full notes column list, and the export
// that every other node starts from.
TEST_F(NodeBase, DefaultNodeAndBaseClauses)
{
    // Set first, so the export below binds 42 as its only value.
    theSession().File().SetTrashCanID(42);
    CCoinCollObject node;
    node.SetContext(&theSession().Context());
    EXPECT_EQ(node.GetKind(), 0);
    EXPECT_EQ(node.GetID(), -1);
    EXPECT_TRUE(node.GetName().isEmpty());
    EXPECT_TRUE(node.GetTreeItem().IsNull());
    EXPECT_FALSE(node.GetTreeItem().HasTree());
    EXPECT_FALSE(node.IsExpanded());
    EXPECT_TRUE(node.IsEditable());
    // The base node reports itself editable, and DeleteNode returns true.
    EXPECT_TRUE(node.DeleteNode());
    EXPECT_FALSE(node.RemoveChild(QStringLiteral("x")));
    EXPECT_EQ(node.GetCollection(), nullptr);
    EXPECT_FALSE(node.IsCollection());
    CCoinCollObject other;
    // Two base nodes compare equal, so they keep no order of their own.
    EXPECT_EQ(node.CompareTo(&other), 0);
    // Compared exactly, so its spacing must match too: the leading space and the spot with no
    // space after a comma.
    EXPECT_EQ(
        node.NotesSelectColumns(),
        QStringLiteral(
            " [My Collection].*, [TYPES].BackDesign, [TYPES].Country, [TYPES].Denomination, "
            "[TYPES].Description, [TYPES].Designer, [TYPES].FaceDesign, [TYPES].Group, [TYPES].Imprint, "
            "[TYPES].[Series Letters], [Varieties].Series, [TYPES].TypeWeight, [TYPES].YearsPrinted, "
            "[Varieties].Bank, [Varieties].BankSignatures, [Varieties].Color, [Varieties].GovtSignatures,"
            "[Varieties].Seal, [Varieties].SerialNumbers, [Varieties].Signatures, [Varieties].CatNum, "
            "[Varieties].CharterNum, [Varieties].City, [Varieties].Date, [Varieties].FRNum, "
            "[Varieties].KLNum, "
            "[Varieties].Printer, [Varieties].QtyPrinted, [Varieties].Rarity, [Varieties].Variety, "
            "[Varieties].VarietyDenomination, [Varieties].PickNum, [Varieties].State, [Varieties].Type"));
    // The export's rows: every note outside the trash can, its id bound.
    const NotesQuery rows = node.GetExportQuery();
    EXPECT_EQ(rows.GetSelectList(), node.NotesSelectColumns());
    // The notes joined first to their type and then to their variety.
    EXPECT_EQ(rows.GetFrom(),
              QStringLiteral(
                  "([My Collection] INNER JOIN Types ON [My Collection].TypeID = Types.TypeID) INNER JOIN "
                  "[Varieties] ON [My Collection].[VarietyID] = [Varieties].[VarietyID]"));
    // The base export only excludes the trash can, with the id bound as a value.
    EXPECT_EQ(rows.GetConditions(), QStringList{QStringLiteral("[My Collection].[CollectionId] <> ?")});
    // 42 is the trash-can id set at the start of this test.
    EXPECT_EQ(rows.GetValues(), QList<QVariant>{42});
    // The want list exports its own notes.
    CWantList want;
    want.SetContext(&theSession().Context());
    // The want list keeps the base trash exclusion first and adds its own flag test after it.
    EXPECT_EQ(want.GetExportQuery().GetConditions(),
              (QStringList{QStringLiteral("[My Collection].[CollectionId] <> ?"),
                           QStringLiteral("[My Collection].[Want] = TRUE")}));
}

// The tree text is the label alone, or the label and the extra text in brackets when there is
// extra text.
TEST_F(NodeBase, TreeLabelShowsTheExtraTextInBrackets)
{
    // An in-memory tree stands in for the tree control, so item text can be read back.
    FakeTree tree;
    CCoinCollObject node;
    node.SetTreeLabel(QStringLiteral("ignored"), QString()); // no item yet: nothing to label
    // The node is given an item already labelled "old", so the following checks show the label
    // being replaced.
    node.SetTreeItem(CTreeItemRef(&tree, tree.InsertItem(0, ITreeControl::kLast, QStringLiteral("old"), -1)));
    // Label "Type A" with extra text "3 varieties" becomes "Type A (3 varieties)".
    node.SetTreeLabel(QStringLiteral("Type A"), QStringLiteral("3 varieties"));
    EXPECT_EQ(node.GetTreeItem().GetText(), QStringLiteral("Type A (3 varieties)"));
    // Empty extra text drops the brackets and leaves just the label.
    node.SetTreeLabel(QStringLiteral("Type A"), QString());
    EXPECT_EQ(node.GetTreeItem().GetText(), QStringLiteral("Type A"));
}

// A node built without arguments has a fixed name, id and kind, cannot be edited, and dynamic
// creation from its runtime class builds a node of the same name.
TEST_F(NodeBase, DefaultBuiltViewByNodes)
{
    struct DefaultCase
    {
        Factory make;
        QString name;
        // 0 for the want and sell lists, -1 for every other default node.
        qint32 id;
        qint32 kind;
    };
    const QList<DefaultCase> cases{
        {[] { return new CDealer; }, QStringLiteral("Dealers"), -1, 12},
        {[] { return new CCustomer; }, QStringLiteral("Customers"), -1, 12},
        {[] { return new CSet; }, QStringLiteral("Sets"), -1, 12},
        {[] { return new CGradingService; }, QStringLiteral("Grading Services"), -1, 12},
        {[] { return new CLocation; }, QStringLiteral("Locations"), -1, 12},
        {[] { return new CSeries; }, QStringLiteral("Series"), -1, 12},
        {[] { return new CViewSeal; }, QStringLiteral("Seal"), -1, 12},
        {[] { return new CViewBank; }, QStringLiteral("Bank"), -1, 12},
        {[] { return new CNationalCity; }, QStringLiteral("National City"), -1, 12},
        {[] { return new CNationalBank; }, QStringLiteral("National Banks"), -1, 12},
        {[] { return new CNationalState; }, QStringLiteral("National States"), -1, 12},
        {[] { return new CWantList; }, QStringLiteral("Want List"), 0, 12},
        {[] { return new CSellList; }, QStringLiteral("Sell List"), 0, 12},
        {[] { return new CViewPurchases; }, QStringLiteral("Purchases"), -1, 18},
        {[] { return new CViewSales; }, QStringLiteral("Sales"), -1, 19},
        {[] { return new CQuery; }, QStringLiteral("Query"), -1, 27},
    };
    for (const DefaultCase& c : cases) {
        std::unique_ptr<CCoinCollObject> node(c.make());
        node->SetContext(&theSession().Context());
        // The runtime class name identifies the case in a failure.
        SCOPED_TRACE(node->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(node->GetName(), c.name);
        EXPECT_EQ(node->GetID(), c.id);
        EXPECT_EQ(node->GetKind(), c.kind);
        EXPECT_FALSE(node->IsEditable());
        // Dynamic creation builds the same node.
        std::unique_ptr<CObject> created(node->GetRuntimeClass()->CreateObject());
        ASSERT_NE(created, nullptr);
        // The cast relies on the class of a node type deriving from CCoinCollObject.
        EXPECT_EQ(static_cast<CCoinCollObject*>(created.get())->GetName(), c.name);
    }
    // One value: id 0, kind 12; the status keeps its text as its extra text.
    CViewStatus status(QStringLiteral("Mint"));
    EXPECT_EQ(status.GetID(), 0);
    EXPECT_EQ(status.GetKeyText(), QStringLiteral("Mint"));
    EXPECT_EQ(CSeries(QStringLiteral("1934")).GetKeyText(), QString());
}

// Month folders order newest first. Folders of the same month compare equal, and a node of another
// kind compares equal to a month folder.
TEST_F(NodeBase, MonthFoldersSortNewestFirst)
{
    const QStringList months{QStringLiteral("January, 2024"), QStringLiteral("December, 2023"),
                             QStringLiteral("December, 2024"), QStringLiteral("March, 2024")};
    QList<std::shared_ptr<CViewPurchases>> nodes;
    for (const QString& m : months)
        nodes.append(std::make_shared<CViewPurchases>(m));
    // CompareTo below 0 means "comes first", so the sort puts the newest month at the front.
    std::sort(nodes.begin(), nodes.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    QStringList order;
    for (const auto& n : nodes)
        order << n->GetName();
    // Traced: December 2024, March 2024, January 2024, December 2023, i.e. by year, then month,
    // both descending.
    EXPECT_EQ(order, (QStringList{QStringLiteral("December, 2024"), QStringLiteral("March, 2024"),
                                  QStringLiteral("January, 2024"), QStringLiteral("December, 2023")}));
    // Two folders of the same month compare as 0.
    CViewSales a(QStringLiteral("May, 2022")), b(QStringLiteral("May, 2022"));
    EXPECT_EQ(a.CompareTo(&b), 0);
    // June 2022 is newer than May 2022, so it sorts first.
    EXPECT_LT(CViewSales(QStringLiteral("June, 2022")).CompareTo(&a), 0);
    // A sales folder is compared with a purchases folder by month as well: May 2022 sorts after
    // December 2024.
    EXPECT_GT(a.CompareTo(nodes.first().get()), 0);
    // Other "View By" nodes keep the base ordering.
    EXPECT_EQ(CSeries(QStringLiteral("1934")).CompareTo(nodes.first().get()), 0);
}

// A name that is not a month gives no date range, and conditions that together can match no note,
// while the trash exclusion still binds its id.
TEST_F(NodeBase, UnreadableMonthSelectsNothing)
{
    // Set first so the trash condition below binds 7.
    theSession().File().SetTrashCanID(7);
    CViewPurchases bad(QStringLiteral("not a month"));
    bad.SetContext(&theSession().Context());
    COleDateTime first, last;
    // Returns false, so the node cannot bind any dates.
    EXPECT_FALSE(bad.GetMonthRange(first, last));
    // A date that is both null and not null matches no note; the trash exclusion follows with 7
    // bound.
    EXPECT_EQ(bad.GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[Date Purchased] Is Null"), {}},
                               {QStringLiteral("[My Collection].[Date Purchased] Is Not Null"), {}},
                               {QStringLiteral("[My Collection].[CollectionId] <> ?"), {7}}}));
    CViewPurchases feb(QStringLiteral("February, 2024"));
    ASSERT_TRUE(feb.GetMonthRange(first, last));
    // The range runs from the first to the last day of the month: February 2024 ends on the 29th.
    EXPECT_EQ(first, COleDateTime(2024, 2, 1, 0, 0, 0));
    EXPECT_EQ(last, COleDateTime(2024, 2, 29, 0, 0, 0));
    // Readable months sort before unreadable ones.
    EXPECT_LT(feb.CompareTo(&bad), 0);
    // The reverse comparison gives the opposite sign.
    EXPECT_GT(bad.CompareTo(&feb), 0);
}

} // namespace
