// The collection manager and its collections over a fresh collection file:
// loading, the special collections, the last collection setting and the
// lists of collections.
#include "tests/collection/model/collectionmgr_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace collectionmgrtest;

// ---- loading

TEST_F(CollectionMgrTest, LoadKeepsTheRowsInReverseOrder)
{
    // Added after the three starter rows, so Alpha has the highest id.
    AddCollectionRow(QStringLiteral("Alpha"));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    // The array holds rows newest first: Alpha, then ids 3, 2 and 1.
    EXPECT_EQ(Names(mgr.GetCollections()),
              (QStringList{"Alpha", "My Collection", "Want List", "Deleted Items"}));
    EXPECT_EQ(mgr.GetFirstCollection()->GetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(mgr.FindCollection(kWantId)->GetName(), QStringLiteral("Want List"));
    // An id with no row gives null rather than a fallback.
    EXPECT_EQ(mgr.FindCollection(999999), nullptr);

    // Loading again rebuilds the array instead of adding to it.
    ASSERT_TRUE(mgr.LoadCollections());
    // Four again, not eight: the old entries were cleared.
    EXPECT_EQ(mgr.GetCollections().size(), 4);
}

TEST_F(CollectionMgrTest, TheApplicationReloadsItsCollections)
{
    // Without a manager there is nothing to reload.
    EXPECT_FALSE(CCollectionModels::Of(theSession().Context()).ReloadCollections());
    // From here on the session has a manager, so ReloadCollections has something to reload.
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    // Each case runs its SQL, if any, and then reloads. The doubled quote stores the name Alpha's;
    // deleting every row still reads without error, yet the reload reports false and leaves no
    // collections.
    const struct
    {
        const char* change;
        bool loaded;
        QStringList names;
    } kCases[] = {
        {"", true, {"My Collection", "Want List", "Deleted Items"}},
        {"INSERT INTO [Collections] ([Name], [Type], [Comments]) VALUES ('Alpha''s', 0, '')",
         true,
         {"Alpha's", "My Collection", "Want List", "Deleted Items"}},
        {"DELETE * FROM [Collections]", false, {}},
    };
    // The cases share one database, so each builds on the one before.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.change);
        if (*c.change)
            Exec(QString::fromUtf8(c.change));
        EXPECT_EQ(CCollectionModels::Of(theSession().Context()).ReloadCollections(), c.loaded);
        EXPECT_EQ(Names(mgr.GetCollections()), c.names);
    }

    // A table that cannot be read is reported and leaves the manager empty.
    AddCollectionRow(QStringLiteral("Beta"));
    ASSERT_TRUE(CCollectionModels::Of(theSession().Context()).ReloadCollections());
    ASSERT_EQ(mgr.GetCollections().size(), 1);
    Exec(QStringLiteral("DROP TABLE [Collections]"));
    // A read of the dropped table fails; its one message is answered with OK, and Satisfied
    // confirms it was shown.
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(CCollectionModels::Of(theSession().Context()).ReloadCollections());
    EXPECT_TRUE(mgr.GetCollections().isEmpty());
    EXPECT_TRUE(m_prompts.Satisfied());
}

TEST_F(CollectionMgrTest, FillingFindsTheSpecialCollectionsAndHandsTheirIdsOver)
{
    AddCollectionRow(QStringLiteral("Alpha"));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));

    ASSERT_NE(mgr.GetTrashCan(), nullptr);
    ASSERT_NE(mgr.GetWantList(), nullptr);
    EXPECT_EQ(mgr.GetTrashCan()->GetID(), kTrashId);
    EXPECT_EQ(mgr.GetWantList()->GetID(), kWantId);
    EXPECT_EQ(theSession().File().GetTrashCanID(), kTrashId);
    EXPECT_EQ(theSession().File().GetWantListId(), kWantId);
    // Found by the caption "My Collection", not by id or position.
    EXPECT_EQ(mgr.GetDefaultCollection()->GetID(), kMyCollectionId);

    // Root items by name, the trash can last, each carrying its node and images.
    EXPECT_EQ(tree.ChildTexts(0), (QStringList{"Alpha", "My Collection", "Want List", "Deleted Items"}));
    const MemoryTree::Item* trash = tree.Find(tree.ChildByText(0, QStringLiteral("Deleted Items")));
    const MemoryTree::Item* want = tree.Find(tree.ChildByText(0, QStringLiteral("Want List")));
    const MemoryTree::Item* alpha = tree.Find(tree.ChildByText(0, QStringLiteral("Alpha")));
    ASSERT_TRUE(trash && want && alpha);
    EXPECT_EQ(trash->node, mgr.GetTrashCan());
    // Image pairs by kind: trash can 8/9, want list 10/11, ordinary 0/1.
    EXPECT_EQ(std::make_pair(trash->image, trash->selectedImage), std::make_pair(8, 9));
    EXPECT_EQ(std::make_pair(want->image, want->selectedImage), std::make_pair(10, 11));
    EXPECT_EQ(std::make_pair(alpha->image, alpha->selectedImage), std::make_pair(0, 1));
    EXPECT_EQ(mgr.GetCollectionTree(), &tree);

    // Without the trash can the tree leaves it out, but it is still known.
    MemoryTree other;
    // With false the trash can is not inserted, but the scan still finds it and keeps it.
    ASSERT_TRUE(mgr.AddCollectionsToTree(&other, 0, false));
    EXPECT_EQ(other.ChildTexts(0), (QStringList{"Alpha", "My Collection", "Want List"}));
    EXPECT_EQ(mgr.GetTrashCan()->GetID(), kTrashId);
}

TEST_F(CollectionMgrTest, DefaultCollectionRule)
{
    struct Case
    {
        const char* what;
        // Rows go in oldest first, so the array is the reverse: A, B, C load as C, B, A, and "the
        // last row" is element 0.
        QStringList rows; // after clearing [Collections], in row order
        QString expectedDefault;
    };
    const Case cases[] = {
        {"exact caption", {"Deleted Items", "My Collection", "Zeta"}, "My Collection"},
        {"no such caption: element 0 (the last row)", {"A", "B", "C"}, "C"},
        {"case differs: not the default", {"my collection", "B"}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE * FROM [Collections]"));
        for (const QString& name : c.rows)
            AddCollectionRow(name, name == QLatin1String("Deleted Items") ? CCollection::kTrashCanType : 0);
        CCollectionMgr mgr(theSession().Context());
        ASSERT_TRUE(mgr.LoadCollections());
        ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
        ASSERT_NE(mgr.GetDefaultCollection(), nullptr);
        EXPECT_EQ(mgr.GetDefaultCollection()->GetName(), c.expectedDefault);
    }

    // No rows at all: no default, no collection found.
    Exec(QStringLiteral("DELETE * FROM [Collections]"));
    CCollectionMgr empty(theSession().Context());
    ASSERT_TRUE(empty.LoadCollections());
    ASSERT_TRUE(empty.AddCollectionsToTree(nullptr, 0, true));
    // No rows: no default, and restoring still reports success with no current collection.
    EXPECT_EQ(empty.GetDefaultCollection(), nullptr);
    EXPECT_TRUE(empty.RestoreLastCollection());
    EXPECT_EQ(empty.GetCurrentCollection(), nullptr);
}

TEST_F(CollectionMgrTest, WhenTwoCollectionsShareASpecialTypeTheLastInArrayOrderWins)
{
    // This row is newer than the starter trash can, so it comes first in the array, and the scan
    // over the array meets id 1 last.
    const qint32 secondTrash = AddCollectionRow(QStringLiteral("Old Trash"), CCollection::kTrashCanType);
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
    // The newest row comes first in the array, so the first row wins.
    EXPECT_NE(secondTrash, kTrashId);
    EXPECT_EQ(mgr.GetTrashCan()->GetID(), kTrashId);
    EXPECT_EQ(theSession().File().GetTrashCanID(), kTrashId);
}

TEST_F(CollectionMgrTest, LastCollectionSettingChoosesTheCurrentCollection)
{
    AddCollectionRow(QStringLiteral("Alpha"));
    struct Case
    {
        const char* what;
        std::optional<QString> setting;
        QString expected;
    };
    // The setting is matched case-sensitively: "alpha" misses, like a name with no row, and the
    // fallback picks Alpha as element 0.
    const Case cases[] = {
        {"named collection", QStringLiteral("Want List"), "Want List"},
        {"case differs: first that is not the trash can", QStringLiteral("alpha"), "Alpha"},
        {"no such collection", QStringLiteral("Gone"), "Alpha"},
        {"no setting", std::nullopt, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each case so that a setting from the case before cannot carry over.
        Settings::DeleteEntry(QString(), QStringLiteral("LastCollection"));
        if (c.setting)
            Settings::WriteProfileString(QString(), QStringLiteral("LastCollection"), *c.setting);
        CCollectionMgr mgr(theSession().Context());
        ASSERT_TRUE(mgr.LoadCollections());
        ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
        ASSERT_TRUE(mgr.RestoreLastCollection());
        ASSERT_NE(mgr.GetCurrentCollection(), nullptr);
        EXPECT_EQ(mgr.GetCurrentCollection()->GetName(), c.expected);
    }
}

TEST_F(CollectionMgrTest, FallbackSkipsATrashCanThatComesFirst)
{
    // The newest row is element 0: make it the trash can.
    Exec(QStringLiteral("UPDATE [Collections] SET [Type] = 0 WHERE [CollectionID] = 1"));
    const qint32 trash = AddCollectionRow(QStringLiteral("Bin"), CCollection::kTrashCanType);
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
    ASSERT_EQ(mgr.GetFirstCollection()->GetID(), trash);
    ASSERT_TRUE(mgr.RestoreLastCollection());
    EXPECT_EQ(mgr.GetCurrentCollection()->GetName(), QStringLiteral("My Collection"));
}

TEST_F(CollectionMgrTest, SavingWritesTheCurrentCollectionsLabel)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    // Nothing is current yet, so no entry is written.
    mgr.SaveLastCollection();
    EXPECT_FALSE(Settings::HasEntry(QString(), QStringLiteral("LastCollection")));

    mgr.SetCurrentCollection(mgr.FindCollection(kWantId));
    mgr.SaveLastCollection();
    EXPECT_EQ(Settings::GetProfileString(QString(), QStringLiteral("LastCollection")),
              QStringLiteral("Want List"));

    // A second manager reads back the label the first one saved.
    CCollectionMgr next(theSession().Context());
    ASSERT_TRUE(next.LoadCollections());
    ASSERT_TRUE(next.RestoreLastCollection());
    EXPECT_EQ(next.GetCurrentCollection()->GetID(), kWantId);
}

// ---- lists of collections

TEST_F(CollectionMgrTest, TargetListsLeaveOutTheTrashCanAndTheSelectedCollection)
{
    AddCollectionRow(QStringLiteral("Alpha"));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    // My Collection is the selected node, so the target list leaves it out.
    mgr.SetCurrentNode(mgr.FindCollection(kMyCollectionId));

    QListWidget list;
    // With false, two of the four remain, in array order: Alpha, then Want List; each item carries
    // its collection's pointer under Qt::UserRole.
    mgr.FillCollectionListBox(&list, false);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Want List"));
    EXPECT_EQ(static_cast<CCollection*>(list.item(1)->data(Qt::UserRole).value<void*>()),
              mgr.FindCollection(kWantId));

    QListWidget all;
    // True gives one more than false, three of the four.
    mgr.FillCollectionListBox(&all, true);
    EXPECT_EQ(all.count(), 3);

    QListWidget checks;
    // The check list also has three entries, each one starting checked.
    mgr.FillCollectionCheckList(&checks);
    ASSERT_EQ(checks.count(), 3);
    for (int i = 0; i < checks.count(); ++i)
        EXPECT_EQ(checks.item(i)->checkState(), Qt::Checked);
}

} // namespace
