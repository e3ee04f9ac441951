// The collection manager over a fresh collection file: the type branches of
// the collections, the catalogue, the catalogue tree of other dialogs, the
// name look-up and the archive.
#include "tests/collection/model/collectionmgr_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace collectionmgrtest;

// ---- type branches

TEST_F(CollectionMgrTest, FillingBuildsTheBranchOfEachCollectionsNoteTypes)
{
    // Two notes share a type and variety and one has another type. The branch still shows one node
    // per type, so the duplicate notes collapse into one type node.
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kTypeTwo, 0);
    AddNote(kMyCollectionId, 0, 0);  // no type: no node
    AddNote(kTrashId, kType1934, 0); // the trash can shows no types

    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));

    // ChildByText returns 0 when no child has the text, hence the checks against 0u.
    const auto mine = tree.ChildByText(0, QStringLiteral("My Collection"));
    ASSERT_NE(mine, 0u);
    // The branch is read when it is first needed.
    EXPECT_TRUE(tree.ChildTexts(mine).isEmpty());
    // EnsureBranchFilled reads the collection's note types and builds the country, denomination
    // and type levels under its item.
    ASSERT_TRUE(mgr.FindCollection(kMyCollectionId)->EnsureBranchFilled());
    EXPECT_EQ(tree.ChildTexts(mine), QStringList{"United States"});
    const auto us = tree.ChildByText(mine, QStringLiteral("United States"));
    EXPECT_EQ(tree.Find(us)->image, 2);
    QStringList denominations = tree.ChildTexts(us);
    // The denominations are sorted so the check does not depend on the order they were inserted.
    denominations.sort();
    EXPECT_EQ(denominations, (QStringList{"$1", "$2"}));
    const auto one = tree.ChildByText(us, QStringLiteral("$1"));
    EXPECT_EQ(tree.ChildTexts(one), QStringList{"Silver Certificates, Series 1928 (1928-1928E)"});
    // The trash can gets neither tree children nor country objects, even though it holds a note.
    EXPECT_TRUE(tree.ChildTexts(tree.ChildByText(0, QStringLiteral("Deleted Items"))).isEmpty());
    EXPECT_TRUE(mgr.GetTrashCan()->GetCountries().isEmpty());

    // The nodes mirror the items.
    CCollection* collection = mgr.FindCollection(kMyCollectionId);
    // FindCountry matches without regard to case, as the lower-case look-up shows. Each node below
    // the collection points back to it through GetCollection.
    ASSERT_EQ(collection->GetCountries().size(), 1);
    CCountry* country = collection->FindCountry(QStringLiteral("united states"));
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->GetCollection(), collection);
    EXPECT_EQ(country->GetKind(), CCoinCollObject::kKindCountry);
    ASSERT_NE(country->FindDenomination(QStringLiteral("$1")), nullptr);
    CType* type = country->FindDenomination(QStringLiteral("$1"))->FindType(kType1928);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetCollection(), collection);

    // A second fill (the tree's refresh) rebuilds the branch with new items.
    MemoryTree refreshed;
    // Filling a second tree and then the branch again still yields one country, so the old nodes
    // are replaced, not added to.
    ASSERT_TRUE(mgr.AddCollectionsToTree(&refreshed, 0, true));
    ASSERT_TRUE(collection->EnsureBranchFilled());
    const auto mine2 = refreshed.ChildByText(0, QStringLiteral("My Collection"));
    EXPECT_EQ(refreshed.ChildTexts(mine2), QStringList{"United States"});
    EXPECT_EQ(collection->GetCountries().size(), 1);
}

// AddTypeById looks up the type's country and denomination and creates only the levels the branch
// does not yet have.
TEST_F(CollectionMgrTest, AddingATypeMakesOnlyTheMissingLevels)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));
    CCollection* mine = mgr.FindCollection(kMyCollectionId);
    const auto mineItem = tree.ChildByText(0, QStringLiteral("My Collection"));
    // Types are added to branches already read.
    ASSERT_TRUE(mine->EnsureBranchFilled());
    ASSERT_TRUE(mgr.FindCollection(kWantId)->EnsureBranchFilled());

    // 1928 and 1934 share United States and $1, so the second add makes only a type node, and $1
    // ends with 2 children.
    ASSERT_TRUE(mine->AddTypeById(kType1928));
    ASSERT_TRUE(mine->AddTypeById(kType1934));
    ASSERT_TRUE(mine->AddTypeById(kType1934)); // already there: nothing new
    // Adding a type leaves the collection's item expanded.
    EXPECT_TRUE(tree.Find(mineItem)->expanded);
    const auto us = tree.ChildByText(mineItem, QStringLiteral("United States"));
    ASSERT_NE(us, 0u);
    EXPECT_EQ(tree.ChildTexts(mineItem).size(), 1);
    EXPECT_EQ(tree.ChildTexts(us), QStringList{"$1"});
    EXPECT_EQ(tree.ChildTexts(tree.ChildByText(us, QStringLiteral("$1"))).size(), 2);

    // An unknown type adds nothing; the trash can takes no types.
    EXPECT_FALSE(mine->AddTypeById(123));
    EXPECT_FALSE(mgr.GetTrashCan()->AddTypeById(kType1928));
    EXPECT_TRUE(mgr.GetTrashCan()->GetCountries().isEmpty());

    // The current collection receives types through the manager.
    mgr.SetCurrentCollection(mgr.FindCollection(kWantId));
    // AddTypeToCurrentCollection passes the type to the current collection, here the want list,
    // whose branch was filled above.
    mgr.AddTypeToCurrentCollection(kTypeTwo);
    ASSERT_NE(mgr.FindCollection(kWantId)->FindCountry(QStringLiteral("United States")), nullptr);

    // Deleting a type drops its node and item from every collection.
    ASSERT_TRUE(mgr.DeleteTypeFromCollections(kType1928));
    CCountry* country = mine->FindCountry(QStringLiteral("United States"));
    EXPECT_EQ(country->FindDenomination(QStringLiteral("$1"))->FindType(kType1928), nullptr);
    EXPECT_NE(country->FindDenomination(QStringLiteral("$1"))->FindType(kType1934), nullptr);
    EXPECT_EQ(tree.ChildTexts(tree.ChildByText(us, QStringLiteral("$1"))),
              QStringList{"Silver Certificates, Series 1934 (1934)"});
    EXPECT_FALSE(mine->DeleteType(kType1928));
}

TEST_F(CollectionMgrTest, DeletingATypeDropsThatNodeEvenBesideATypeOfTheSameLabel)
{
    // A second type with the first one's title under the same denomination.
    constexpr qint32 kTwin = 190003;
    // field reads one column of type 1928 and quotes it with jet::quoteText, so the twin's INSERT
    // copies the exact texts and both types get the same label.
    const auto field = [this](const char* name) {
        return jet::quoteText(QueryText(QStringLiteral("SELECT [%1] FROM [Types] WHERE [TypeID] = %2")
                                            .arg(QLatin1String(name))
                                            .arg(kType1928)));
    };
    Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                        "[YearsPrinted], [TypeWeight], [DenomWeight]) VALUES (%1, %2, %3, %4, %5, 1, 1)")
             .arg(kTwin)
             .arg(field("Country"), field("Denomination"), field("Description"), field("YearsPrinted")));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));
    CCollection* mine = mgr.FindCollection(kMyCollectionId);
    ASSERT_TRUE(mine->EnsureBranchFilled());
    ASSERT_TRUE(mine->AddTypeById(kType1928));
    ASSERT_TRUE(mine->AddTypeById(kTwin));
    CDenomination* dollar =
        mine->FindCountry(QStringLiteral("United States"))->FindDenomination(QStringLiteral("$1"));
    ASSERT_NE(dollar, nullptr);
    CType* first = dollar->FindType(kType1928);
    CType* twin = dollar->FindType(kTwin);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(first->GetTypeLabel(), twin->GetTypeLabel());
    // The twin's handle is kept to prove afterwards that this very item survives.
    const auto twinItem = twin->GetTreeItem().GetHandle();
    // The type added first goes: the twin, listed before it, stays.
    ASSERT_TRUE(mine->DeleteType(kType1928));
    EXPECT_EQ(dollar->FindType(kType1928), nullptr);
    EXPECT_EQ(dollar->FindType(kTwin), twin);
    ASSERT_NE(tree.Find(twinItem), nullptr);
    EXPECT_EQ(tree.GetItemData(twinItem), twin);
    // The denomination item is left with the twin's item as its only child, so the removal went by
    // type id, not by label.
    EXPECT_EQ(tree.Children(dollar->GetTreeItem().GetHandle()), QList<ITreeControl::Handle>{twinItem});
}

// RemoveChild compares country names without regard to case, accented letters included: "CÔTE
// D'IVOIRE" removes "Côte d'Ivoire". An absent name returns false and removes nothing.
TEST_F(CollectionMgrTest, RemovingAChildCountryIgnoresCase)
{
    CCollection collection(theSession().Context(), QStringLiteral("Mine"), QString(), 0, kMyCollectionId);
    collection.AddType(kType1928, QStringLiteral("United States"), QStringLiteral("$1"), false);
    collection.AddType(kTypeTwo, QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"), false);
    EXPECT_EQ(collection.GetCountries().size(), 2);
    EXPECT_FALSE(collection.RemoveChild(QStringLiteral("Canada")));
    EXPECT_TRUE(collection.RemoveChild(QStringLiteral("CÔTE D'IVOIRE")));
    EXPECT_EQ(collection.GetCountries().size(), 1);
    EXPECT_EQ(collection.FindCountry(QStringLiteral("Côte d'Ivoire")), nullptr);
}

// LoadCatalog builds one type node per Types row under its country and denomination, and gathers
// the distinct country and denomination texts.
TEST_F(CollectionMgrTest, CatalogueHoldsEveryTypeAndTheDistinctTexts)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCatalog());
    const qint32 typeCount = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Types]"));
    qint32 nodes = 0;
    // The type nodes across all countries and denominations must add up to the row count, so no
    // type is dropped or doubled.
    for (CCountry* country : mgr.GetCatalog().GetCountries())
        for (CDenomination* denomination : country->GetDenominations())
            nodes += qint32(denomination->GetTypes().size());
    EXPECT_EQ(nodes, typeCount);
    EXPECT_TRUE(mgr.GetCountries().contains(QStringLiteral("United States")));
    QStringList denominations = mgr.GetDenominations();
    denominations.sort();
    EXPECT_EQ(denominations, (QStringList{"$1", "$10", "$2", "$20", "$5"}));

    // Reloading starts over.
    ASSERT_TRUE(mgr.LoadCatalog());
    EXPECT_EQ(mgr.GetCountries().count(QStringLiteral("United States")), 1);

    QComboBox combo;
    // The combo is filled from GetDenominations in the same order, so its first item is the list's
    // first.
    mgr.FillDenominationCombo(&combo);
    EXPECT_EQ(combo.count(), mgr.GetDenominations().size());
    EXPECT_EQ(combo.itemText(0), mgr.GetDenominations().first());

    // A catalogue shown in another tree: the countries are its root items.
    MemoryTree picker;
    // AddCatalogToTree puts the countries directly under the root handle 0, with no collection
    // item above them.
    mgr.AddCatalogToTree(&picker);
    EXPECT_EQ(picker.ChildTexts(0), QStringList{"United States"});
}

// Each use runs on two managers: one that never read the catalogue, and one that read it and then
// called DeferCatalog. Both must report not loaded, read on the use, and see a type inserted after
// they were built.
TEST_F(CollectionMgrTest, TheCatalogueIsReadAtItsFirstUse)
{
    // Each use, on a manager that has not read the catalogue (or let it go
    // after a type was added), finds the file's types and texts.
    struct Use
    {
        const char* what;
        // holdsTheNewType performs the use and says whether this round's Atlantis type shows in
        // its result.
        std::function<bool(CCollectionMgr&)> holdsTheNewType;
    };
    const QString country = QStringLiteral("Atlantis");
    const QString denomination = QStringLiteral("7 Shells");
    const Use uses[] = {
        {"the catalogue",
         [&](CCollectionMgr& mgr) { return mgr.GetCatalog().FindCountry(country) != nullptr; }},
        {"the countries", [&](CCollectionMgr& mgr) { return mgr.GetCountries().contains(country); }},
        {"the denominations",
         [&](CCollectionMgr& mgr) { return mgr.GetDenominations().contains(denomination); }},
        {"the country combo",
         [&](CCollectionMgr& mgr) {
             QComboBox combo;
             mgr.FillCountryCombo(&combo);
             return combo.findText(country) >= 0;
         }},
        {"the denomination combo",
         [&](CCollectionMgr& mgr) {
             QComboBox combo;
             mgr.FillDenominationCombo(&combo);
             return combo.findText(denomination) >= 0;
         }},
        {"the catalogue in another tree",
         [&](CCollectionMgr& mgr) {
             MemoryTree picker;
             mgr.AddCatalogToTree(&picker);
             return picker.ChildTexts(0).contains(country);
         }},
    };
    // Each round deletes the previous round's Atlantis rows and inserts the next id, starting at
    // 190101, so exactly one such type exists at a time.
    qint32 typeId = 190100;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        CCollectionMgr fresh(theSession().Context());
        CCollectionMgr deferred(theSession().Context());
        ASSERT_TRUE(deferred.LoadCatalog());
        EXPECT_TRUE(deferred.IsCatalogLoaded());
        // DeferCatalog drops the catalogue already read, so the next use has to read the file
        // again.
        deferred.DeferCatalog();
        Exec(QStringLiteral("DELETE FROM [Types] WHERE [Country] = %1").arg(jet::quoteText(country)));
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[YearsPrinted], [TypeWeight], [DenomWeight]) VALUES (%1, %2, %3, 'Shell', "
                            "'1901', 1, 1)")
                 .arg(++typeId)
                 .arg(jet::quoteText(country), jet::quoteText(denomination)));
        // After the use, the node count equals the table's count, so the catalogue was read once
        // and not added onto an old one.
        for (CCollectionMgr* mgr : {&fresh, &deferred}) {
            EXPECT_FALSE(mgr->IsCatalogLoaded());
            EXPECT_TRUE(use.holdsTheNewType(*mgr));
            EXPECT_TRUE(mgr->IsCatalogLoaded());
            // Read once: the types are in it once each.
            qint32 nodes = 0;
            for (CCountry* c : mgr->GetCatalog().GetCountries())
                for (CDenomination* d : c->GetDenominations())
                    nodes += qint32(d->GetTypes().size());
            EXPECT_EQ(nodes, *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Types]")));
        }
    }
}

// ---- the catalogue tree of other dialogs, the name look-up, the archive

TEST_F(CollectionMgrTest, ANewTypeJoinsTheCatalogueShownInAnotherTree)
{
    // The picker is filled before the types are inserted, so AddTypeToCatalogTree has to grow a
    // tree that already exists.
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCatalog());
    MemoryTree picker;
    mgr.AddCatalogToTree(&picker);
    const auto us = picker.ChildByText(0, QStringLiteral("United States"));
    ASSERT_NE(us, 0u);

    struct Case
    {
        const char* what;
        qint32 typeId;
        QString country;
        QString denomination;
        QString description;
    };
    // One case adds to an existing country and denomination. The other brings a new country with
    // an apostrophe, which must reach both the INSERT and the tree intact.
    const Case cases[] = {
        {"known country and denomination", 9100001, "United States", "$1", "Test Note"},
        {"new country with an apostrophe", 9100002, "Côte d'Ivoire", "500 Francs", "Banque Centrale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral(
                 "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
                 "[TypeWeight], [DenomWeight]) VALUES (%1, %2, %3, %4, '', 1, 1)")
                 .arg(c.typeId)
                 .arg(jet::quoteText(c.country), jet::quoteText(c.denomination),
                      jet::quoteText(c.description)));
        // AddTypeToCatalogTree returns the country node, selects the country's item, and places
        // the description under the denomination item, creating missing levels.
        CCoinCollObject* node = mgr.AddTypeToCatalogTree(c.typeId, c.country, c.denomination, true, &picker);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetCaption(), c.country);
        const auto countryItem = picker.ChildByText(0, c.country);
        ASSERT_NE(countryItem, 0u);
        EXPECT_EQ(picker.Selected(), countryItem);
        const auto denominationItem = picker.ChildByText(countryItem, c.denomination);
        ASSERT_NE(denominationItem, 0u);
        EXPECT_TRUE(picker.ChildTexts(denominationItem).contains(c.description));
    }
}

TEST_F(CollectionMgrTest, NameLookUpTakesNamesWithQuotes)
{
    AddCollectionRow(QStringLiteral("O'Brien's \"Best\""));
    struct Case
    {
        QString name;
        bool found;
    };
    // A partial name matches nothing, and a string of quotes and SQL words is looked up as a plain
    // name and matches no row.
    const Case cases[] = {
        {"O'Brien's \"Best\"", true},
        {"o'brien's \"best\"", true},
        {"O'Brien", false},
        {"' OR 1=1 OR Name = '", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        // Each case uses a fresh CCollectionsSet. FindByName matches without regard to case and
        // fills m_Name with the stored spelling.
        CCollectionsSet set(Db());
        EXPECT_EQ(set.FindByName(c.name), c.found);
        if (c.found) {
            EXPECT_EQ(set.m_Name, QStringLiteral("O'Brien's \"Best\""));
        }
    }
    // None of the look-ups raised a question prompt.
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(CollectionMgrTest, ACollectionArchiveReadsBackWithItsCountries)
{
    // The original has id 42, is not added to any manager and carries one country, so the archive
    // must bring back both its fields and its children.
    CCollection original(theSession().Context(), QStringLiteral("Mine"), QStringLiteral("kept notes"),
                         CCollection::kWantListType, 42);
    original.SetExpanded(true);
    original.AddType(kType1928, QStringLiteral("United States"), QStringLiteral("$1"), false);

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    {
        // The store archive is closed inside the block, before the buffer is closed and reopened
        // for reading.
        CArchive ar(&buffer, CArchive::store);
        ar << &original;
        ar.Close();
    }
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CArchive ar(&buffer, CArchive::load);
    // The load side is given the session context before anything is read.
    ar.SetLoadContext(&theSession().Context());
    CObject* loaded = nullptr;
    // Reading yields an object of the stored class. owner deletes it when the test ends, and
    // dynamic_cast checks that it is a CCollection.
    ar >> loaded;
    std::unique_ptr<CObject> owner(loaded);
    auto* copy = dynamic_cast<CCollection*>(loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Mine"));
    EXPECT_EQ(copy->GetDescription(), QStringLiteral("kept notes"));
    EXPECT_TRUE(copy->IsWantList());
    EXPECT_TRUE(copy->IsExpanded());
    EXPECT_EQ(copy->GetKind(), CCoinCollObject::kKindCollection);
    ASSERT_EQ(copy->GetCountries().size(), 1);
    EXPECT_EQ(copy->GetCountries().first()->GetCountryName(), QStringLiteral("United States"));
    // The loaded country points to the copy, not to the original.
    EXPECT_EQ(copy->GetCountries().first()->GetCollection(), copy);
}

TEST_F(CollectionMgrTest, TheApplicationsManagerAnswersForTheDataServices)
{
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kType1934, 0);
    // CreateFor returns the new manager, which already holds the 4 collections without a
    // LoadCollections call.
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    ASSERT_EQ(mgr.GetCollections().size(), 4);
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    // New notes go to the current collection.
    mgr.SetCurrentCollection(mgr.FindCollection(alpha));
    // The data services answer with the id of the manager's current collection.
    EXPECT_EQ(theSession().Context().DataServices().GetCollectionForNewNotes(), alpha);

    // A type deleted from the catalogue leaves the collections' branches.
    CDenomination* one = mgr.FindCollection(kMyCollectionId)
                             ->FindCountry(QStringLiteral("United States"))
                             ->FindDenomination(QStringLiteral("$1"));
    ASSERT_NE(one->FindType(kType1934), nullptr);
    // Deleting a type through CCatalogStatements also removes it from the collections' branches,
    // while other types under the same denomination stay.
    ASSERT_TRUE(CCatalogStatements(theSession().Context()).DeleteType(kType1934, false));
    EXPECT_EQ(one->FindType(kType1934), nullptr);
    EXPECT_NE(one->FindType(kType1928), nullptr);
}

} // namespace
