// The collection manager over a fresh collection file: new, rename and
// delete of a collection.
#include "tests/collection/model/collectionmgr_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace collectionmgrtest;

// ---- new, rename, delete

TEST_F(CollectionMgrTest, NewCollectionStripsTheNameAndShowsTheCollection)
{
    // The manager reads the collections before it fills the tree. AddCollectionsToTree adds one
    // item per collection under handle 0, which serves as the tree's root.
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));

    // The name loses its apostrophe and asterisks, as the expected "Johns Best" shows, while the
    // description keeps its quotes as given. The last argument is the type, 0 here.
    CCollection* created =
        mgr.NewCollection(QStringLiteral("John's *Best*"), QStringLiteral("notes 'n' such"), 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), QStringLiteral("Johns Best"));
    // It heads the list because "Johns Best" sorts before the fixture's three collections, and
    // creating it also makes it the current collection.
    EXPECT_EQ(mgr.GetFirstCollection(), created);
    EXPECT_EQ(mgr.GetCurrentCollection(), created);
    const qint32 id = created->GetID();
    // Name and comments are read back from the Collections row by id, so the stored row is checked
    // and not only the object.
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = %1").arg(id)),
              QStringLiteral("Johns Best"));
    EXPECT_EQ(
        QueryText(QStringLiteral("SELECT [Comments] FROM [Collections] WHERE [CollectionID] = %1").arg(id)),
        QStringLiteral("notes 'n' such"));
    // Its folder lists its own notes.
    EXPECT_EQ(created->GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[CollectionId] = ?"), {id}}}));
    // Each collection binds its own id into the same condition text. The fixture's My Collection
    // keeps 3, so the new collection's id does not reach its conditions.
    EXPECT_EQ(mgr.FindCollection(kMyCollectionId)->GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[CollectionId] = ?"), {3}}}));

    // Its item is in the tree, sorted among the others, and selected.
    EXPECT_EQ(tree.ChildTexts(0), (QStringList{"Johns Best", "My Collection", "Want List", "Deleted Items"}));
    // The expected order keeps Deleted Items last even though it sorts first by letter, and the
    // new item is selected with the collection as its item data.
    EXPECT_EQ(tree.GetItemData(tree.Selected()), created);

    // The same name again finds the row there is: no second row, no second node.
    EXPECT_EQ(mgr.NewCollection(QStringLiteral("johns best"), QString(), 0), created);
    // The same name in other case returns the existing object. The table stays at 4 rows (the
    // fixture's 3 plus the new one), and the manager's list also holds 4.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
    EXPECT_EQ(mgr.GetCollections().size(), 4);

    // Nothing left of the name: nothing made.
    EXPECT_EQ(mgr.NewCollection(QStringLiteral("*'*"), QString(), 0), nullptr);
    // "*'*" strips to nothing, so NewCollection returns null and writes no row.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
}

// OnNewCollection asks the dialog for name, description and type through references. It creates a
// collection only when the dialog returns true.
TEST_F(CollectionMgrTest, NewCollectionCommandTakesNameAndDescriptionFromTheDialog)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    // Without a dialog nothing is asked and nothing made.
    EXPECT_FALSE(mgr.OnNewCollection());

    // asked counts the dialog's calls, and answer lets the same dialog first cancel and then
    // accept.
    int asked = 0;
    bool answer = false;
    mgr.SetNewCollectionDialog([&](QString& name, QString& description, quint16& type) {
        ++asked;
        name = QStringLiteral("Farmers' National Bank");
        description = QStringLiteral("Notes from the <b>farm</b> & 'bank'");
        type = 0;
        return answer;
    });
    // A dialog that returns false makes nothing, so the table keeps the fixture's 3 rows.
    EXPECT_FALSE(mgr.OnNewCollection());
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 3);

    answer = true;
    ASSERT_TRUE(mgr.OnNewCollection());
    // Both commands reached the dialog. The accepted name loses its apostrophe as in
    // NewCollection, while the description keeps its markup, ampersand and quotes in the object
    // and in the Comments column.
    EXPECT_EQ(asked, 2);
    CCollection* created = mgr.GetFirstCollection();
    EXPECT_EQ(created->GetName(), QStringLiteral("Farmers National Bank"));
    EXPECT_EQ(created->GetDescription(), QStringLiteral("Notes from the <b>farm</b> & 'bank'"));
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Comments] FROM [Collections] WHERE [CollectionID] = %1")
                            .arg(created->GetID())),
              QStringLiteral("Notes from the <b>farm</b> & 'bank'"));
}

// UpdateRow writes name, description and type to the collection's row, then updates the object's
// fields and the text of its tree item.
TEST_F(CollectionMgrTest, UpdateRowWritesTheRowTheNodeAndTheItem)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));
    CCollection* want = mgr.FindCollection(kWantId);

    // Unlike NewCollection, UpdateRow keeps the apostrophes in the name. Passing the current type
    // back keeps the want-list type the row already had.
    ASSERT_TRUE(want->UpdateRow(QStringLiteral("O'Brien's wants"), QStringLiteral("Côte d'Ivoire; 1960s"),
                                want->GetType()));
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = 2")),
              QStringLiteral("O'Brien's wants"));
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Comments] FROM [Collections] WHERE [CollectionID] = 2")),
              QStringLiteral("Côte d'Ivoire; 1960s"));
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT [Type] FROM [Collections] WHERE [CollectionID] = 2")),
              CCollection::kWantListType);
    EXPECT_EQ(want->GetName(), QStringLiteral("O'Brien's wants"));
    EXPECT_EQ(want->GetDescription(), QStringLiteral("Côte d'Ivoire; 1960s"));
    EXPECT_TRUE(want->IsWantList());
    // The item is reached through the collection's own tree handle, so the rename shows without
    // refilling the tree.
    EXPECT_EQ(tree.GetItemText(want->GetTreeItem().GetHandle()), QStringLiteral("O'Brien's wants"));

    // A collection whose row is gone keeps its texts.
    CCollection ghost(theSession().Context(), QStringLiteral("Ghost"), QString(), 0, 4242);
    // Id 4242 has no row, so UpdateRow returns false and the object's name is not changed.
    EXPECT_FALSE(ghost.UpdateRow(QStringLiteral("New"), QString(), 0));
    EXPECT_EQ(ghost.GetName(), QStringLiteral("Ghost"));
}

// A delete moves the collection's notes to the trash can and removes its row and object. It also
// clears the current collection and current node that pointed into it.
TEST_F(CollectionMgrTest, DeletingACollectionMovesItsNotesToTheTrashCan)
{
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    const qint32 a1 = AddNote(alpha, kType1928, kVariety1928);
    const qint32 a2 = AddNote(alpha, kTypeTwo, 0);
    const qint32 kept = AddNote(kMyCollectionId, kType1928, kVariety1928);
    // CreateFor sets up the session's manager, which CCollectionModels::Of hands back already
    // holding the collections without a LoadCollections call. No tree is passed when filling.
    CCollectionMgr::CreateFor(theSession().Context());
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
    CCollection* doomed = mgr.FindCollection(alpha);
    ASSERT_NE(doomed, nullptr);
    // Both the current collection and a node inside it, its first country, are set so the delete
    // has to clear both.
    mgr.SetCurrentCollection(doomed);
    mgr.SetCurrentNode(doomed->GetCountries().first());

    // DeleteNode on the collection does the whole delete. Afterwards both of alpha's notes carry
    // the trash can's id, while the note of My Collection keeps its own.
    ASSERT_TRUE(doomed->DeleteNode());
    EXPECT_FALSE(
        QueryLong(
            QStringLiteral("SELECT [CollectionID] FROM [Collections] WHERE [CollectionID] = %1").arg(alpha))
            .has_value());
    for (qint32 note : {a1, a2})
        EXPECT_EQ(*QueryLong(
                      QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note)),
                  kTrashId);
    EXPECT_EQ(
        *QueryLong(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(kept)),
        kMyCollectionId);
    // The manager forgets the object, resets the current collection and node to null, and is left
    // with the fixture's 3 collections.
    EXPECT_EQ(mgr.FindCollection(alpha), nullptr);
    EXPECT_EQ(mgr.GetCurrentCollection(), nullptr);
    EXPECT_EQ(mgr.GetCurrentNode(), nullptr);
    EXPECT_EQ(mgr.GetCollections().size(), 3);
}

TEST_F(CollectionMgrTest, TheTrashCanCannotBeDeleted)
{
    AddNote(kTrashId, kType1928, kVariety1928);
    CCollectionMgr::CreateFor(theSession().Context());
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    // The prompt fake is primed to answer IDOK to a message with this text. Satisfied then checks
    // that the refusal was shown.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("The Trash Can cannot be deleted"));
    EXPECT_FALSE(mgr.GetTrashCan()->DeleteNode());
    EXPECT_FALSE(mgr.DeleteCollection(kTrashId));
    EXPECT_TRUE(m_prompts.Satisfied());
    // Neither the node's DeleteNode nor the manager's DeleteCollection deletes anything: 3 rows
    // remain, and the trash can's note stays under id 1.
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 3);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = 1")), 1);
}

TEST_F(CollectionMgrTest, AFailedDeleteLeavesTheNotesWhereTheyWere)
{
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    const qint32 note = AddNote(alpha, kType1928, kVariety1928);
    // The row's delete fails after the notes moved, on the connection the
    // change runs on (a trigger would not do: a connection opened on a file
    // that holds one runs none).
    testsupport::HoldInsideStatement failing("Collections", true, 1);
    // The failing hold is armed before the manager is built, so it is in place on the connection
    // the delete uses.
    failing.EndEveryMatch();
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    // The engine's error reaches the user as a message answered with IDOK, and DeleteCollection
    // returns false.
    m_prompts.AnswerMessage(IDOK); // the engine's error
    EXPECT_FALSE(mgr.DeleteCollection(alpha));
    EXPECT_TRUE(m_prompts.Satisfied());
    // The move of the notes was undone with the failed delete.
    EXPECT_EQ(
        *QueryLong(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note)),
        alpha);
    // The object also stays in the manager, so memory and file still agree after the failure.
    EXPECT_NE(mgr.FindCollection(alpha), nullptr);
}

TEST_F(CollectionMgrTest, WithoutATrashCanNothingIsDeleted)
{
    // Setting the trash can's row to type 0 leaves the file with no trash can, and so with nowhere
    // to move the notes.
    Exec(QStringLiteral("UPDATE [Collections] SET [Type] = 0 WHERE [CollectionID] = 1"));
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    const qint32 note = AddNote(alpha, kType1928, kVariety1928);
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    // The expected message names Deleted Items. The delete returns false, and the note and all 4
    // rows stay.
    m_prompts.AnswerMessage(IDOK, QStringLiteral("Deleted Items"));
    EXPECT_FALSE(mgr.DeleteCollection(alpha));
    EXPECT_EQ(
        *QueryLong(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note)),
        alpha);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
}

} // namespace
