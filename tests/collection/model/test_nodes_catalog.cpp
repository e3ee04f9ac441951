// Country, denomination and type nodes; the "Country / Series" branch; tree
// items through the item interface; ordering; archives.
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/seriesnodes.h"
#include "data/records/collectionitemsset.h"
#include "data/session/appinterfaces.h"
#include "platform/archive/archive.h"
#include "platform/archive/archiveexception.h"
#include "test_nodes_fixture.h"

#include <QBuffer>
#include <limits>
#include <memory>

using namespace nodetest;

namespace {

// Maps any value to -1, 0 or 1, so two CompareTo results can be checked for opposite signs
// whatever their size: Sign(-7) is -1 and Sign(12) is 1.
int Sign(qint32 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Tests on a NodeDb database that runs country, denomination and type nodes against real [Types]
// and [My Collection] rows.
class CatalogNodes : public NodeDb
{
protected:
    // Opens records 1 to 6 by id and keeps those the node's IncludesRecord accepts. Ids run
    // upward, so the result is already ascending. A failed OpenByID is reported but the loop goes
    // on.
    static QList<qint32> IncludedNotes(CCoinCollObject& node)
    {
        QList<qint32> ids;
        for (qint32 id = 1; id <= 6; ++id) {
            // A fresh set for each id, so nothing from one record carries over to the next.
            CCollectionItemsSet set(theSession().Context(), Db());
            EXPECT_TRUE(set.OpenByID(id));
            if (node.IncludesRecord(set))
                ids.append(id);
        }
        return ids;
    }
};

TEST_F(CatalogNodes, HierarchyUnderACollectionNamesKindsAndAncestry)
{
    // The collection's name, "My Collection", becomes the table in the type's condition further
    // down.
    CCollection coll(theSession().Context(), QStringLiteral("My Collection"), QString(), 0, 1);
    // Type id 1 with weight 10 and denomination key 1. This one call creates the country,
    // denomination and type nodes.
    coll.AddCatalogType(1, QStringLiteral("United States"), QStringLiteral("$1"),
                        QStringLiteral("Silver Certificate"), 10, 1);
    ASSERT_EQ(coll.GetCountries().size(), 1);
    CCountry* country = coll.GetCountries().first();
    ASSERT_EQ(country->GetDenominations().size(), 1);
    CDenomination* denom = country->GetDenominations().first();
    ASSERT_EQ(denom->GetTypes().size(), 1);
    CType* type = denom->GetTypes().first();

    struct Row
    {
        CCoinCollObject* node;
        qint32 kind;
        QString name, caption, country, denomination;
        qint32 id;
    };
    // Names join the ancestors with " -> ". Only the type reports an id (1); the two folders
    // report -1, and the country has an empty denomination.
    const Row rows[] = {
        {country, 4, "United States", "United States", "United States", "", -1},
        {denom, 5, "United States -> $1", "$1", "United States", "$1", -1},
        {type, 3, "United States -> $1 -> Silver Certificate", "Silver Certificate", "United States", "$1",
         1},
    };
    for (const Row& r : rows) {
        // Each failure message is labelled with the caption of the row being checked.
        SCOPED_TRACE(qPrintable(r.caption));
        EXPECT_EQ(r.node->GetKind(), r.kind);
        EXPECT_EQ(r.node->GetName(), r.name);
        EXPECT_EQ(r.node->GetCaption(), r.caption);
        EXPECT_EQ(r.node->GetCountry(), r.country);
        EXPECT_EQ(r.node->GetDenomination(), r.denomination);
        EXPECT_EQ(r.node->GetID(), r.id);
        EXPECT_EQ(r.node->GetCollection(), &coll);
        EXPECT_TRUE(r.node->IsEditable());
        // A node is never its own descendant, and a null pointer counts as nobody's ancestor.
        EXPECT_FALSE(r.node->IsDescendantOf(r.node));
        EXPECT_FALSE(r.node->IsDescendantOf(nullptr));
    }
    EXPECT_TRUE(country->IsDescendantOf(&coll));
    EXPECT_TRUE(denom->IsDescendantOf(country));
    EXPECT_TRUE(denom->IsDescendantOf(&coll));
    // Ancestry goes upward only: the denomination does not descend from its own type, nor the
    // country from its denomination.
    EXPECT_FALSE(denom->IsDescendantOf(type));
    EXPECT_TRUE(type->IsDescendantOf(denom));
    EXPECT_TRUE(type->IsDescendantOf(country));
    EXPECT_TRUE(type->IsDescendantOf(&coll));
    EXPECT_FALSE(country->IsDescendantOf(denom));
    // Each folder narrows the collection's notes to its own.
    EXPECT_EQ(type->GetFolderConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[TypeID] = ?"), {1}}}));
    // The denomination is filtered on two [Types] columns, country first. The type filters on the
    // collection table's [TypeID] instead.
    EXPECT_EQ(denom->GetFolderConditions(),
              (BoundConditions{{QStringLiteral("[Types].[Country] = ?"), {QStringLiteral("United States")}},
                               {QStringLiteral("[Types].[Denomination] = ?"), {QStringLiteral("$1")}}}));
    EXPECT_EQ(country->GetFolderConditions(), (BoundConditions{{QStringLiteral("[Types].[Country] = ?"),
                                                                {QStringLiteral("United States")}}}));
}

TEST_F(CatalogNodes, TypeReadsItsRowWhileTheDenominationHasNoSortKey)
{
    CCountry country(QStringLiteral("United States"));
    // The context is set before any type is added, because an add with key 0 reads the type's row.
    country.SetContext(&theSession().Context());
    // Key 0: the row gives label, weight and the denomination's key.
    ASSERT_TRUE(country.AddCatalogType(1, QStringLiteral("$1"), QStringLiteral("given title"), 99, 0));
    CDenomination* denom = country.FindDenomination(QStringLiteral("$1"));
    ASSERT_NE(denom, nullptr);
    // Before the add the denomination had key 0; the row set it to 1.
    EXPECT_EQ(denom->GetSortTypeID(), 1);
    CType* first = denom->FindType(1);
    ASSERT_NE(first, nullptr);
    // The row's caption, with the years in parentheses, replaces "given title".
    EXPECT_EQ(first->GetCaption(), QStringLiteral("Silver Certificate (1928-1957)"));
    // The row's weight of 10 replaces the 99 that was passed in.
    EXPECT_EQ(first->GetTypeWeight(), 10);
    // The key is set now: the given texts stay.
    ASSERT_TRUE(country.AddCatalogType(2, QStringLiteral("$1"), QStringLiteral("given title"), 7, 0));
    EXPECT_EQ(denom->FindType(2)->GetCaption(), QStringLiteral("given title"));
    EXPECT_EQ(denom->FindType(2)->GetTypeWeight(), 7);
    // A type id already there changes nothing.
    EXPECT_FALSE(denom->AddType(1, QStringLiteral("other"), 1));
    EXPECT_EQ(denom->GetTypes().size(), 2);
    EXPECT_EQ(denom->FindType(1)->GetCaption(), QStringLiteral("Silver Certificate (1928-1957)"));
    // Newest first; the first type id follows the list.
    EXPECT_EQ(denom->GetFirstTypeID(), 2);

    // The item form always reads the row; an empty [YearsPrinted] adds nothing.
    CDenomination five(QStringLiteral("$5"), 3);
    // This denomination was built with key 3.
    five.SetContext(&theSession().Context());
    // The type is built from its id alone, with a null tree item, and reads row 2 itself.
    CType read(2, CTreeItemRef(), &five);
    EXPECT_EQ(read.GetCaption(), QStringLiteral("Federal Reserve Note"));
    EXPECT_EQ(read.GetTypeWeight(), 5);
    // Reading row 2 replaced the denomination's key 3 with 5, so the item form overwrites a key
    // that was not zero.
    EXPECT_EQ(five.GetSortTypeID(), 5);
}

TEST_F(CatalogNodes, FilterTextsQuoteNamesAndSelectTheirTypes)
{
    // A "Country / Series" root whose value table is "Vals".
    CDataCountrySeries root(QStringLiteral("Vals"));
    root.AddCountry(QStringLiteral("Côte d'Ivoire"));
    // The lookup ignores case, even for the accented letter: "CÔTE D'IVOIRE" finds "Côte
    // d'Ivoire".
    CCountry* country = root.FindCountry(QStringLiteral("CÔTE D'IVOIRE"));
    ASSERT_NE(country, nullptr);
    // A country under this root gets kind 8, not the 4 a country gets in a collection.
    EXPECT_EQ(country->GetKind(), 8);
    // Runs the node's conditions as a real query of [Types].[TypeID], so each filter is checked
    // against stored rows and not only as text.
    const auto typesOf = [](const CCoinCollObject& node) {
        return Ids(NotesQuery(QStringLiteral("[TypeID]"), QStringLiteral("[Types]"))
                       .AddConditions(node.GetFolderConditions()));
    };
    // The apostrophe reaches the database as the bound value of "?", never inside the SQL text.
    EXPECT_EQ(country->GetFolderConditions(), (BoundConditions{{QStringLiteral("[Types].[Country] = ?"),
                                                                {QStringLiteral("Côte d'Ivoire")}}}));
    EXPECT_EQ(typesOf(*country), QList<qint32>{3});
    // The denomination name carries both markup and an apostrophe; weight 1, key 1000.
    ASSERT_TRUE(country->AddCatalogType(3, QStringLiteral("1000 Francs d'<b>Or</b>"),
                                        QStringLiteral("Bank Note <i>l'Afrique</i>"), 1, 1000));
    // A lookup that differs only in case still finds the denomination.
    CDenomination* denom = country->FindDenomination(QStringLiteral("1000 francs d'<b>or</b>"));
    ASSERT_NE(denom, nullptr);
    // Despite the markup and the apostrophe, the denomination's conditions select exactly type 3.
    EXPECT_EQ(typesOf(*denom), QList<qint32>{3});
}

TEST_F(CatalogNodes, IncludesRecordComparesExactly)
{
    CCountry us(QStringLiteral("United States"));
    // Same letters, different case. Unlike FindCountry, IncludesRecord does not fold case, so this
    // node includes none of the six records.
    CCountry lower(QStringLiteral("united states"));
    ASSERT_TRUE(us.AddCatalogType(1, QStringLiteral("$1"), QStringLiteral("t"), 1, 1));
    CCountry ivory(QStringLiteral("Côte d'Ivoire"));
    ASSERT_TRUE(ivory.AddCatalogType(3, QStringLiteral("1000 Francs"), QStringLiteral("t"), 1, 1));
    // Records 1 to 3 are the United States notes.
    EXPECT_EQ(IncludedNotes(us), (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(IncludedNotes(lower), QList<qint32>{});
    // The $1 denomination narrows the United States notes to records 1 and 2.
    EXPECT_EQ(IncludedNotes(*us.FindDenomination(QStringLiteral("$1"))), (QList<qint32>{1, 2}));
    // Type 3 matches records 4 and 5.
    EXPECT_EQ(IncludedNotes(*ivory.GetDenominations().first()->FindType(3)), (QList<qint32>{4, 5}));
}

TEST_F(CatalogNodes, DenominationsAndTypesGetItemsWhenAdded)
{
    FakeTree tree;
    // With check boxes on, each new type item gets state image 1, as checked below.
    tree.checkBoxes = true;
    // The collection's item sits at the top level, under handle 0.
    CTreeItemRef collItem(&tree, tree.InsertItem(0, ITreeControl::kLast, QStringLiteral("coll"), 0));
    // The country's item hangs under the collection's item.
    CCountry country(QStringLiteral("United States"),
                     collItem.InsertChildLast(QStringLiteral("United States"), 2));
    country.SetContext(&theSession().Context());
    // Returns the new type's item. $5 goes in first, yet $1 still sorts ahead of it.
    const CTreeItemRef five = country.AddDenomination(2, QStringLiteral("$5"), true, true, true);
    const CTreeItemRef one = country.AddDenomination(1, QStringLiteral("$1"), true, true, false);
    ASSERT_FALSE(five.IsNull());
    ASSERT_FALSE(one.IsNull());
    // The denominations sort by their keys ([DenomWeight] 1 and 5).
    EXPECT_EQ(tree.ChildTexts(country.GetTreeItem().GetHandle()), (QStringList{"$1", "$5"}));
    EXPECT_TRUE(tree.At(country.GetTreeItem().GetHandle()).expanded);
    // The type item's text is row 1's caption, not a caption passed in.
    EXPECT_EQ(tree.At(one.GetHandle()).text, QStringLiteral("Silver Certificate (1928-1957)"));
    EXPECT_EQ(tree.At(one.GetHandle()).image, 6);
    EXPECT_EQ(tree.At(one.GetHandle()).selectedImage, 7);
    EXPECT_EQ(tree.At(one.GetHandle()).stateImage, 1);
    CDenomination* denom = country.FindDenomination(QStringLiteral("$1"));
    ASSERT_NE(denom, nullptr);
    // Each item's data points back at its node, which is how a handle is mapped back to a node.
    EXPECT_EQ(tree.At(denom->GetTreeItem().GetHandle()).data, denom);
    EXPECT_EQ(tree.At(denom->GetTreeItem().GetHandle()).image, 4);
    EXPECT_EQ(tree.At(one.GetHandle()).data, denom->FindType(1));
    EXPECT_EQ(denom->FindType(1)->GetTreeItem(), one);
    // A type already there: no node, no item.
    const int before = int(tree.ChildTexts(denom->GetTreeItem().GetHandle()).size());
    // Type 1 already exists, so AddTypeItem returns a null reference and leaves the tree alone.
    EXPECT_TRUE(denom->AddTypeItem(1, true, true, true).IsNull());
    EXPECT_EQ(tree.ChildTexts(denom->GetTreeItem().GetHandle()).size(), before);
    // Only the two types added above (ids 2 and 1) produced type items.
    EXPECT_EQ(tree.typeItems.size(), 2);

    // Without items the nodes are added and the tree is left alone.
    const QStringList itemsBefore = tree.ChildTexts(country.GetTreeItem().GetHandle());
    // With false as the second flag, the call returns a null reference and creates no items.
    EXPECT_TRUE(country.AddDenomination(4, QStringLiteral("$2"), true, false, false).IsNull());
    ASSERT_NE(country.FindDenomination(QStringLiteral("$2")), nullptr);
    // The type node is still created even though it has no item.
    EXPECT_NE(country.FindDenomination(QStringLiteral("$2"))->FindType(4), nullptr);
    EXPECT_TRUE(country.FindDenomination(QStringLiteral("$2"))->GetTreeItem().IsNull());
    EXPECT_EQ(tree.ChildTexts(country.GetTreeItem().GetHandle()), itemsBefore);
}

TEST_F(CatalogNodes, SubtreeIsInsertedWithItsChildrenAndMarks)
{
    CCountry country(QStringLiteral("United States"));
    // $5 gets key 5. The two $1 types below get key 1 and weights 1 and 3.
    ASSERT_TRUE(country.AddCatalogType(2, QStringLiteral("$5"), QStringLiteral("B note"), 2, 5));
    ASSERT_TRUE(country.AddCatalogType(1, QStringLiteral("$1"), QStringLiteral("Z note"), 1, 1));
    ASSERT_TRUE(country.AddCatalogType(7, QStringLiteral("$1"), QStringLiteral("A note"), 3, 1));
    // The flag is set while no tree exists; it takes effect when the subtree is inserted.
    country.FindDenomination(QStringLiteral("$1"))->SetExpanded(true);
    FakeTree tree;
    // Inserts the whole branch under the top level (handle 0).
    country.AddSubtreeToTree(&tree, 0, true);
    // The country becomes the first child of handle 0.
    const ITreeControl::Handle root = tree.GetChildItem(0);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(tree.At(root).text, QStringLiteral("United States"));
    EXPECT_EQ(tree.At(root).data, &country);
    // Key 1 sorts before key 5, even though $5 was added first.
    EXPECT_EQ(tree.ChildTexts(root), (QStringList{"$1", "$5"}));
    const ITreeControl::Handle dollar = tree.GetChildItem(root);
    EXPECT_TRUE(tree.At(dollar).expanded);
    // Only the folder marked expanded is expanded; $5 is not.
    EXPECT_FALSE(tree.At(tree.GetNextSiblingItem(dollar)).expanded);
    // Types by weight: "Z note" (1) before "A note" (3).
    EXPECT_EQ(tree.ChildTexts(dollar), (QStringList{"Z note", "A note"}));
    // One type item for each of the three types.
    EXPECT_EQ(tree.typeItems.size(), 3);
}

// Every item's text below the handle, depth first, indented by depth.
QStringList Outline(FakeTree& tree, ITreeControl::Handle h, int depth = 0)
{
    QStringList lines;
    for (ITreeControl::Handle c : tree.ChildrenOf(h)) {
        // Each line is prefixed with one space per level. Collections sit at 0 spaces, countries
        // at 1, denominations at 2 and types at 3.
        lines << QString(depth, QLatin1Char(' ')) + tree.At(c).text;
        // Children are listed straight after their parent, giving a depth-first outline.
        lines += Outline(tree, c, depth + 1);
    }
    return lines;
}

TEST_F(CatalogNodes, LoadingACollectionSortsEachFolderOnceInTheOrderOfSortsPerInsert)
{
    // Types in an order that no sort would keep: weights descending with the
    // ids, ties in weight broken by caption, and twins equal in both.
    const QString countries[] = {QStringLiteral("Zambia"), QStringLiteral("Austria"), QStringLiteral("Peru")};
    // Adds 60 types, ids 200 to 259, each with one note in collection 2.
    for (int i = 0; i < 60; ++i) {
        const int typeId = 200 + i;
        // The denomination index cycles 0 to 3. Because 3 and 4 share no factor, over 60 rows each
        // of the three countries gets all four denominations.
        const int denom = i % 4;
        // For i = 3, 13, …, 53 the caption is "Twin", six in all. Every other caption is "Note"
        // plus a letter counting down from Z (i = 0 gives Z, i = 1 gives Y), wrapping every 26.
        const QString description = i % 10 == 3
                                        ? QStringLiteral("Twin")
                                        : QStringLiteral("Note %1").arg(QChar(QLatin1Char('Z' - i % 26)));
        // The denomination text is 40, 30, 20 or 10 Units, with [DenomWeight] 4 down to 1. Twins
        // get weight 1; the others get (60 − i) / 7, so i = 0 gives 8 and i = 59 gives 0.
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[TypeWeight], [DenomWeight]) VALUES (%1, '%2', '%3 Units', '%4', %5, %6)")
                 .arg(typeId)
                 .arg(countries[i % 3])
                 .arg((4 - denom) * 10)
                 .arg(description)
                 .arg(i % 10 == 3 ? 1 : (60 - i) / 7)
                 .arg(4 - denom));
        // Note ids 1000 to 1059 all go into collection 2.
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [CollectionId]) VALUES (%1, %2, 2)")
                 .arg(1000 + i)
                 .arg(typeId));
    }

    // The collection's load, in one batch of sorts.
    CCollection batched(theSession().Context(), QStringLiteral("Other"), QString(), 0, 2);
    // Counts the folder sorts made while loading in one batch.
    FakeTree batchedTree;
    // Differs from the call for the second tree only in its fourth argument.
    ASSERT_TRUE(batched.AddToTree(&batchedTree, true, 0, true, false));

    // The same types added one by one, each insert sorting its folder.
    CCollection oneByOne(theSession().Context(), QStringLiteral("Other"), QString(), 0, 2);
    FakeTree oneByOneTree;
    ASSERT_TRUE(oneByOne.AddToTree(&oneByOneTree, true, 0, false, false));
    // Each distinct type of collection 2 is added separately, and each add sorts its folder.
    for (qint32 typeId : Column(QStringLiteral("SELECT DISTINCT [TypeID] FROM [My Collection] WHERE "
                                               "[CollectionId] = 2;")))
        ASSERT_TRUE(oneByOne.AddTypeToItem(oneByOne.GetTreeItem(), typeId, true, false));

    const QStringList outline = Outline(batchedTree, 0);
    // Equal outlines show that the batch sort and the per-insert sorts order everything alike,
    // ties and twins included.
    EXPECT_EQ(outline, Outline(oneByOneTree, 0));
    // Exactly three spaces marks a type line, and there are six twins.
    EXPECT_EQ(outline.count(QStringLiteral("   Twin")), 6);
    // 61 types (note 3's type too): every country and denomination sorted
    // once at most.
    int folders = 0;
    for (const QString& line : outline)
        folders += line.startsWith(QLatin1Char(' ')) && !line.startsWith(QStringLiteral("   ")) ? 1 : 0;
    // Countries: Zambia, Austria, Peru, plus the country of note 3's type, giving 4.
    // Denominations: 3 × 4 = 12, plus note 3's own, giving 13.
    EXPECT_EQ(folders, 4 + 13);
    // The batch load sorts each folder at most once.
    EXPECT_LE(batchedTree.folderSorts, folders);
    // Adding one by one sorts on more than 60 occasions, roughly once per insert.
    EXPECT_GT(oneByOneTree.folderSorts, 60);
}

TEST(CatalogOrder, CompareToIsAStrictWeakOrdering)
{
    // Each entry holds its name and key: b/0, B/3, A/0, a/3, b/3.
    std::vector<std::unique_ptr<CDenomination>> denoms;
    denoms.push_back(std::make_unique<CDenomination>(QStringLiteral("b"), 0));
    denoms.push_back(std::make_unique<CDenomination>(QStringLiteral("B"), 3));
    denoms.push_back(std::make_unique<CDenomination>(QStringLiteral("A"), 0));
    denoms.push_back(std::make_unique<CDenomination>(QStringLiteral("a"), 3));
    denoms.push_back(std::make_unique<CDenomination>(QStringLiteral("b"), 3));
    for (const auto& x : denoms) {
        // Every node compares equal to itself.
        EXPECT_EQ(x->CompareTo(x.get()), 0);
        // For all 25 ordered pairs, swapping the operands flips the sign.
        for (const auto& y : denoms)
            EXPECT_EQ(Sign(x->CompareTo(y.get())), -Sign(y->CompareTo(x.get())));
    }
    // Key 0 sorts before key 3; equal keys by caption; equal captions tie.
    EXPECT_LT(denoms[0]->CompareTo(denoms[3].get()), 0);
    // "a" sorts before "B" only when case is ignored; in plain code units 'a' comes after 'B'.
    EXPECT_LT(denoms[3]->CompareTo(denoms[1].get()), 0);
    // "B" and "b" with the same key compare equal, so case never breaks a tie.
    EXPECT_EQ(denoms[1]->CompareTo(denoms[4].get()), 0);
    // Both have key 0, so the captions decide: "A" before "b".
    EXPECT_LT(denoms[2]->CompareTo(denoms[0].get()), 0);

    CDenomination holder(QStringLiteral("$1"), 1);
    // CType arguments: id, caption, weight and owning denomination.
    CType heavy(1, QStringLiteral("Alpha"), 9, &holder);
    CType light(2, QStringLiteral("Zulu"), 2, &holder);
    CType same(3, QStringLiteral("zulu"), 2, &holder);
    // Weight 2 sorts before weight 9, whatever the captions.
    EXPECT_LT(light.CompareTo(&heavy), 0);
    EXPECT_GT(heavy.CompareTo(&light), 0);
    // With equal weights, captions that differ only in case tie, and the ids are not used to split
    // them.
    EXPECT_EQ(light.CompareTo(&same), 0);

    CCountry canada(QStringLiteral("Canada")), cote(QStringLiteral("côte d'Ivoire")),
        canada2(QStringLiteral("CANADA"));
    // Countries have no key and sort by name, ignoring case and accents.
    EXPECT_LT(canada.CompareTo(&cote), 0);
    EXPECT_GT(cote.CompareTo(&canada), 0);
    EXPECT_EQ(canada.CompareTo(&canada2), 0);
}

TEST_F(CatalogNodes, DeletingFoldersMovesTheirNotesToTheTrash)
{
    CCollection mine(theSession().Context(), QStringLiteral("My Collection"), QString(), 0, 1);
    mine.AddCatalogType(1, QStringLiteral("United States"), QStringLiteral("$1"), QStringLiteral("t"), 1, 1);
    mine.AddCatalogType(4, QStringLiteral("Canada"), QStringLiteral("$2"), QStringLiteral("t"), 1, 2);
    // MatchesName accepts the all-lowercase name.
    CCountry* us = nullptr;
    for (CCountry* c : mine.GetCountries())
        if (c->MatchesName(QStringLiteral("united states")))
            us = c;
    ASSERT_NE(us, nullptr);
    // Deleting a country removes it from the collection's list, leaving Canada.
    EXPECT_TRUE(us->DeleteNode());
    EXPECT_EQ(mine.GetCountries().size(), 1);
    // Only this collection's notes of that country move.
    EXPECT_EQ(Sorted(Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = 99"))),
              (QList<qint32>{1, 2, 4}));

    // Collection 2 holds record 3.
    CCollection other(theSession().Context(), QStringLiteral("Other"), QString(), 0, 2);
    other.AddCatalogType(2, QStringLiteral("United States"), QStringLiteral("$5"), QStringLiteral("t"), 1, 5);
    CCountry* country = other.GetCountries().first();
    CDenomination* five = country->GetDenominations().first();
    // Deleting the denomination empties its country's list and moves record 3 to kTrash.
    EXPECT_TRUE(five->DeleteNode());
    EXPECT_TRUE(country->GetDenominations().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = 3")), kTrash);
}

TEST(CatalogOrder, DynamicallyCreatedCatalogNodesAreEmpty)
{
    // Checks each catalog class created through its runtime class.
    for (const CRuntimeClass* rc :
         {RUNTIME_CLASS(CCountry), RUNTIME_CLASS(CDenomination), RUNTIME_CLASS(CType)}) {
        SCOPED_TRACE(rc->m_lpszClassName);
        // All three classes are versionable, at schema 3.
        EXPECT_TRUE(rc->IsVersionable());
        EXPECT_EQ(rc->SchemaNumber(), 3u);
        // The created object is owned here and freed when the loop iteration ends.
        std::unique_ptr<CObject> object(rc->CreateObject());
        auto* node = dynamic_cast<CCoinCollObject*>(object.get());
        ASSERT_NE(node, nullptr);
        // A node made this way has kind 0, an empty caption and no collection.
        EXPECT_EQ(node->GetKind(), 0);
        EXPECT_TRUE(node->GetCaption().isEmpty());
        EXPECT_EQ(node->GetCollection(), nullptr);
    }
    // Built with a name, country and denomination start as collection kinds.
    EXPECT_EQ(CCountry(QStringLiteral("X")).GetKind(), 4);
    // A name alone gives the country kind 4; a name and key give the denomination kind 5.
    EXPECT_EQ(CDenomination(QStringLiteral("$1"), 0).GetKind(), 5);
}

TEST(CatalogDelete, TypeNodeDeletesItselfNotATwinWithTheSameLabel)
{
    CDenomination denom(QStringLiteral("$1"), 1);
    // The two labels differ only in case.
    ASSERT_TRUE(denom.AddType(1, QStringLiteral("Note"), 1));
    ASSERT_TRUE(denom.AddType(2, QStringLiteral("note"), 2));
    CType* second = denom.FindType(2);
    // The list holds 2 first; deleting 1 must not take 2 with the same label.
    EXPECT_TRUE(denom.FindType(1)->DeleteNode());
    EXPECT_EQ(denom.FindType(1), nullptr);
    EXPECT_EQ(denom.FindType(2), second);
    // RemoveType matches the label ignoring case, which removes the one type left.
    EXPECT_TRUE(denom.RemoveType(QStringLiteral("NOTE")));
    EXPECT_TRUE(denom.GetTypes().isEmpty());
    // Returns false when no type matches.
    EXPECT_FALSE(denom.RemoveType(QStringLiteral("note")));
    // A type with no denomination cannot delete itself. Its name is just its caption, with no
    // ancestors in front.
    CType orphan(5, QStringLiteral("x"), 1, nullptr);
    EXPECT_FALSE(orphan.DeleteNode());
    EXPECT_EQ(orphan.GetName(), QStringLiteral("x"));
}

// ------------------------------------------------------------ archives

QByteArray Store(const CObject* object)
{
    // The buffer writes straight into bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CArchive ar(&buffer, CArchive::store);
        // Writing through a pointer puts a class record ahead of the object's fields, the layout
        // WriteClassRecord builds by hand further down.
        ar << object;
        ar.Close();
    }
    return bytes;
}

template <class T> std::unique_ptr<T> Load(const QByteArray& bytes)
{
    QBuffer buffer;
    // The buffer reads from a copy of the bytes.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    // Read for the test's run, whose file gives what older archives lack.
    ar.SetLoadContext(&theSession().Context());
    // Starts null; the archive creates the object and stores its address here.
    T* p = nullptr;
    ar >> p;
    ar.Close();
    // The caller owns the loaded object.
    return std::unique_ptr<T>(p);
}

TEST(CatalogArchive, CountryRoundTripKeepsTheWholeBranch)
{
    CCountry country(QStringLiteral("Côte d'Ivoire"));
    // Key text and the expanded flag are set before storing, so the round trip checks them too.
    country.SetKeyText(QStringLiteral("extra"));
    country.SetExpanded(true);
    // Two types share 1000 Francs, with weights 4 and 2; 500 Francs gets key 500.
    ASSERT_TRUE(country.AddCatalogType(3, QStringLiteral("1000 Francs"), QStringLiteral("Bank Note (1960)"),
                                       4, 1000));
    ASSERT_TRUE(country.AddCatalogType(8, QStringLiteral("1000 Francs"), QStringLiteral("Other"), 2, 1000));
    ASSERT_TRUE(country.AddCatalogType(9, QStringLiteral("500 Francs"), QStringLiteral("Small"), 1, 500));
    country.FindDenomination(QStringLiteral("500 Francs"))->SetExpanded(true);

    const std::unique_ptr<CCountry> loaded = Load<CCountry>(Store(&country));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), country.GetName());
    EXPECT_EQ(loaded->GetKind(), 4);
    EXPECT_TRUE(loaded->IsExpanded());
    EXPECT_EQ(loaded->GetKeyText(), QStringLiteral("extra"));
    EXPECT_EQ(loaded->GetFolderConditions(), country.GetFolderConditions());
    ASSERT_EQ(loaded->GetDenominations().size(), country.GetDenominations().size());
    // Denominations and types are compared position by position, so loading must also keep their
    // order.
    for (qsizetype i = 0; i < country.GetDenominations().size(); ++i) {
        const CDenomination* a = country.GetDenominations()[i];
        const CDenomination* b = loaded->GetDenominations()[i];
        SCOPED_TRACE(qPrintable(a->GetCaption()));
        EXPECT_EQ(b->GetCaption(), a->GetCaption());
        EXPECT_EQ(b->GetSortTypeID(), a->GetSortTypeID());
        EXPECT_EQ(b->IsExpanded(), a->IsExpanded());
        EXPECT_EQ(b->GetKind(), a->GetKind());
        EXPECT_EQ(b->GetFolderConditions(), a->GetFolderConditions());
        // Parent links point into the loaded branch, not at the stored nodes.
        EXPECT_EQ(b->GetParentCountry(), loaded.get());
        ASSERT_EQ(b->GetTypes().size(), a->GetTypes().size());
        for (qsizetype j = 0; j < a->GetTypes().size(); ++j) {
            const CType* ta = a->GetTypes()[j];
            const CType* tb = b->GetTypes()[j];
            EXPECT_EQ(tb->GetID(), ta->GetID());
            EXPECT_EQ(tb->GetCaption(), ta->GetCaption());
            EXPECT_EQ(tb->GetTypeWeight(), ta->GetTypeWeight());
            EXPECT_EQ(tb->GetFolderConditions(), ta->GetFolderConditions());
            EXPECT_EQ(tb->GetKind(), ta->GetKind());
            EXPECT_EQ(tb->GetParentDenomination(), b);
            EXPECT_EQ(tb->GetName(), ta->GetName());
        }
    }
}

TEST(CatalogArchive, TruncatedArchiveIsRefused)
{
    CCountry country(QStringLiteral("Canada"));
    ASSERT_TRUE(country.AddCatalogType(4, QStringLiteral("$2"), QStringLiteral("Dominion Note"), 1, 2));
    const QByteArray bytes = Store(&country);
    // Makes sure the three cut points below are distinct and each one is short of the whole.
    ASSERT_GT(bytes.size(), 20);
    // Cuts at 4 bytes, at half and at one byte short. Each must throw CArchiveException rather
    // than return part of a branch.
    for (const int cut : {4, int(bytes.size()) / 2, int(bytes.size()) - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Load<CCountry>(bytes.left(cut)), CArchiveException);
    }
}

// Writes a class record by hand: a marker word, the schema, the name's length and then the name's
// bytes, with no object data.
void WriteClassRecord(CArchive& ar, const char* name, quint16 schema)
{
    const QByteArray n(name);
    // Writes the name's length as a 16-bit count.
    ar << quint16(0xFFFF) << schema << quint16(n.size());
    ar.Write(n.constData(), unsigned(n.size()));
}

TEST_F(CatalogNodes, SchemaTwoArchivesTakeTheOldDefaults)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        // The country, written at schema 2.
        WriteClassRecord(ar, "CCountry", 2);
        ar << QString() << QStringLiteral("United States") << QStringLiteral("f1") << qint16(8) << qint16(1);
        // One denomination follows.
        ar.WriteCount(1);
        WriteClassRecord(ar, "CDenomination", 2);
        ar << QString() << QStringLiteral("$1") << qint16(0) << QStringLiteral("f2") << qint16(9)
           << qint16(0);
        // One type follows.
        ar.WriteCount(1);
        WriteClassRecord(ar, "CType", 2);
        // The type's fields: a query text, an empty string, the label, five empty strings, "f3",
        // id 1 and two shorts. None of them is a weight.
        ar << QStringLiteral("SELECT * FROM [TYPES] WHERE [TypeID] = 1") << QString()
           << QStringLiteral("Kept label");
        for (int i = 0; i < 5; ++i)
            ar << QString();
        ar << QStringLiteral("f3") << qint32(1) << qint16(6) << qint16(0);
        ar.Close();
    }
    const std::unique_ptr<CCountry> country = Load<CCountry>(bytes);
    ASSERT_NE(country, nullptr);
    // The loaded nodes get kinds 4, 5 and 3 and are expanded, whatever values were stored.
    EXPECT_EQ(country->GetKind(), 4);
    EXPECT_TRUE(country->IsExpanded());
    ASSERT_EQ(country->GetDenominations().size(), 1);
    const CDenomination* denom = country->GetDenominations().first();
    EXPECT_EQ(denom->GetKind(), 5);
    // The denomination's key comes back as 0.
    EXPECT_EQ(denom->GetSortTypeID(), 0);
    ASSERT_EQ(denom->GetTypes().size(), 1);
    const CType* type = denom->GetTypes().first();
    EXPECT_EQ(type->GetKind(), 3);
    EXPECT_EQ(type->GetCaption(), QStringLiteral("Kept label"));
    // No weight in the archive: the row's [TypeWeight].
    EXPECT_EQ(type->GetTypeWeight(), 10);
    // The name is rebuilt from the loaded country, denomination and kept label.
    EXPECT_EQ(type->GetName(), QStringLiteral("United States -> $1 -> Kept label"));
}

// ------------------------------------------------------------ "Country / Series"

class SeriesBranch : public NodeDb
{
protected:
    // The value table the Database page shows.
    class ValueTables : public IValueTables
    {
    public:
        // Returns whatever the test puts in current, which is empty until it is set.
        QString GetCurrentTableName() const override { return current; }
        QString current;
    };
    ValueTables m_tables;

    // Joins [Vals] with Types and [Varieties] so conditions on any of the three apply. Returns the
    // matching variety ids, sorted.
    static QList<qint32> ValueRows(const BoundConditions& conditions)
    {
        return Sorted(
            Ids(NotesQuery(QStringLiteral("[Vals].[VarietyID]"),
                           QStringLiteral("(([Vals] INNER JOIN Types ON [Vals].TypeID = "
                                          "Types.TypeID) INNER JOIN [Varieties] ON [Vals].[VarietyID] = "
                                          "[Varieties].[VarietyID])"))
                    .AddConditions(conditions)));
    }
};

TEST_F(SeriesBranch, RootListsEachCountryOnce)
{
    FakeTree tree;
    CDataCountrySeries root(QStringLiteral("Vals"));
    // The root has kind 2, id 0 and a fixed caption. It is not editable and has no export query.
    EXPECT_EQ(root.GetKind(), 2);
    EXPECT_EQ(root.GetID(), 0);
    EXPECT_EQ(root.GetCaption(), QStringLiteral("Country / Series"));
    EXPECT_EQ(root.GetTableName(), QStringLiteral("Vals"));
    EXPECT_FALSE(root.IsEditable());
    EXPECT_TRUE(root.GetExportQuery().IsEmpty());
    // The root gets its item first, since country items are inserted under it.
    root.SetTreeItem(CTreeItemRef(&tree, tree.InsertItem(0, ITreeControl::kLast, root.GetCaption(), 8)));
    // There are no country nodes before the first fill.
    EXPECT_FALSE(root.HasChildren());
    ASSERT_TRUE(root.FillCountryItems(Db()));
    // A second fill adds no duplicates: there are still three countries and three items.
    ASSERT_TRUE(root.FillCountryItems(Db()));
    QStringList names;
    for (CCountry* c : root.GetCountries()) {
        names << c->GetName();
        EXPECT_EQ(c->GetKind(), 8);
        EXPECT_EQ(c->GetCollection(), &root);
        const FakeTree::Item& item = tree.At(c->GetTreeItem().GetHandle());
        EXPECT_EQ(item.data, c);
        EXPECT_EQ(item.image, 2);
        EXPECT_EQ(item.selectedImage, 3);
        // Every country item shows a children button before any series are filled.
        EXPECT_TRUE(item.hasChildrenButton);
    }
    // Sorted ignoring case, since the node order is not asserted.
    names.sort(Qt::CaseInsensitive);
    ASSERT_EQ(names.size(), 3);
    // Compared in lowercase, because the stored case of Canada is not asserted.
    EXPECT_EQ(names[0].toLower(), QStringLiteral("canada"));
    EXPECT_EQ(names[1], QStringLiteral("Côte d'Ivoire"));
    EXPECT_EQ(names[2], QStringLiteral("United States"));
    EXPECT_EQ(tree.ChildTexts(root.GetTreeItem().GetHandle()).size(), 3);
}

TEST_F(SeriesBranch, CountryListsSeriesFoldersByLeadingNumber)
{
    FakeTree tree;
    CDataCountrySeries root(QStringLiteral("Vals"));
    root.SetTreeItem(CTreeItemRef(&tree, tree.InsertItem(0, ITreeControl::kLast, root.GetCaption(), 8)));
    ASSERT_TRUE(root.FillCountryItems(Db()));

    // Finds the country in lowercase.
    CCountry* us = root.FindCountry(QStringLiteral("united states"));
    ASSERT_NE(us, nullptr);
    // Fills the series folders under the country's own item.
    ASSERT_TRUE(us->FillSeriesItems(Db(), us->GetTreeItem()));
    const ITreeControl::Handle usItem = us->GetTreeItem().GetHandle();
    // Three folders, one per series text.
    EXPECT_EQ(tree.ChildTexts(usItem), (QStringList{"1934", "1934A", "1950"}));
    QStringList nodeNames;
    for (ITreeControl::Handle h : tree.ChildrenOf(usItem)) {
        // Each folder's item data is a CDataYear.
        auto* year = dynamic_cast<CDataYear*>(tree.At(h).data);
        ASSERT_NE(year, nullptr);
        EXPECT_EQ(tree.At(h).image, 8);
        EXPECT_EQ(year->GetKind(), 8);
        EXPECT_EQ(year->GetCollection(), &root);
        EXPECT_FALSE(year->IsEditable());
        nodeNames << year->GetName();
    }
    // Node names use the leading number, so the "1934A" folder is named "United States -> 1934".
    EXPECT_EQ(nodeNames,
              (QStringList{"United States -> 1934", "United States -> 1934", "United States -> 1950"}));

    // "1934A" lists the varieties whose series is exactly 1934.
    auto* folder1934A = static_cast<CDataYear*>(tree.At(tree.ChildrenOf(usItem)[1]).data);
    // LeadingNumber("1934A") gives 1934.
    EXPECT_EQ(folder1934A->GetID(), 1934);
    // Only variety 10 matches.
    EXPECT_EQ(ValueRows(folder1934A->GetNotesConditions()), QList<qint32>{10});
    auto* folder1950 = static_cast<CDataYear*>(tree.At(tree.ChildrenOf(usItem)[2]).data);
    // Only variety 12 matches.
    EXPECT_EQ(ValueRows(folder1950->GetNotesConditions()), QList<qint32>{12});

    // No numeric series (and an apostrophe in the name): one placeholder without a node.
    for (const QString& name : {QStringLiteral("Canada"), QStringLiteral("Côte d'Ivoire")}) {
        SCOPED_TRACE(qPrintable(name));
        CCountry* c = root.FindCountry(name);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->FillSeriesItems(Db(), c->GetTreeItem()));
        const ITreeControl::Handle h = c->GetTreeItem().GetHandle();
        // The placeholder is the country's only child.
        ASSERT_EQ(tree.ChildTexts(h), QStringList{"*** No Items ***"});
        // The placeholder carries no node.
        EXPECT_EQ(tree.At(tree.GetChildItem(h)).data, nullptr);
        EXPECT_EQ(tree.At(tree.GetChildItem(h)).image, 20);
    }
}

TEST_F(SeriesBranch, SeriesConditionFollowsTheCurrentValueTable)
{
    // The root's table is "Old Table", and that name heads the first condition.
    CDataCountrySeries root(QStringLiteral("Old Table"));
    root.SetContext(&theSession().Context());
    root.AddCountry(QStringLiteral("United States"));
    CDataYear year(1934, root.FindCountry(QStringLiteral("United States")));
    // The country and the series are bound values. The series is compared as text ("1934"), not as
    // a number.
    EXPECT_EQ(year.GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[Old Table].[TypeID] IN (SELECT [TypeID] FROM Types WHERE "
                                               "[Country] = ?)"),
                                {QStringLiteral("United States")}},
                               {QStringLiteral("[Varieties].[Series] = ?"), {QStringLiteral("1934")}}}));
    // Installed without a current table: the branch's own.
    theSession().Run().SetValueTables(&m_tables);
    // Installing value tables whose current name is empty still leaves "Old Table" in place.
    EXPECT_TRUE(year.GetNotesConditions().first().text.startsWith(QStringLiteral("[Old Table].")));
    // Once a current table is set, the condition names "Vals", and the query selects variety 10.
    m_tables.current = QStringLiteral("Vals");
    EXPECT_EQ(ValueRows(year.GetNotesConditions()), QList<qint32>{10});
    // Changing the current table leaves the root's own name unchanged.
    EXPECT_EQ(root.GetTableName(), QStringLiteral("Old Table"));

    // A default-built year is named "Series", has kind 8 and no conditions.
    CDataYear lone;
    EXPECT_EQ(lone.GetName(), QStringLiteral("Series"));
    EXPECT_EQ(lone.GetKind(), 8);
    EXPECT_TRUE(lone.GetNotesConditions().isEmpty());
}

TEST(SeriesNumbers, LeadingNumberOfASeriesText)
{
    const struct
    {
        // Each case pairs a series text with the number LeadingNumber should return.
        const char* text;
        qint32 number;
    } cases[] = {
        {"1934A", 1934}, {"1934", 1934},
        {"  -12x", -12}, {"+7", 7},
        {"A1", 0},       {"", 0},
        {" ", 0},        {"-", 0},
        {"007B", 7},     {"99999999999", std::numeric_limits<qint32>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDataYear::LeadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

} // namespace
