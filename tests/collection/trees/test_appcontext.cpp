// The context classes are made with: a node model, a tree and a collection's
// branch read the file of the run whose context they were given, and the
// context follows its session when another file takes the open one's place.
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "data/context/appcontext.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"
#include "support/secondrun.h"
#include "support/testsession.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// File A is theSession()'s; file B is opened by a second session.
// The two files share no collection name, country or special id.
const char* const kRowsA[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'Attic Box', 0)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (11, 'Deleted Items', 666)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
    "VALUES (1, 'Austria', '5 Kronen', 'Eagle')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (1, 1, '1900')",
    "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (1, 1, 1, 1)",
};
const char* const kRowsB[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Binder', 0)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (6, 'Cellar Box', 0)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (7, 'Want List', 7777)",
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (8, 'Deleted Items', 666)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
    "VALUES (2, 'Bolivia', '10 Bolivianos', 'Condor')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (2, 2, '1928')",
    "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (1, 2, 2, 5)",
};

QStringList Names(const CCollectionMgr& mgr)
{
    QStringList names;
    for (const CCollection* pCollection : mgr.GetCollections())
        names << pCollection->GetCaption();
    names.sort();
    return names;
}

class AppContextTest : public testsupport::SecondRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SecondRunTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartBothRuns(kRowsA, kRowsB));
    }

    void TearDown() override
    {
        tree.reset();
        SecondRunTest::TearDown();
    }

    std::unique_ptr<CCollFolderTree> tree;
};

TEST_F(AppContextTest, NodeModelReadsOnlyTheFileOfItsContext)
{
    CCollectionMgr* pMgr = CCollectionMgr::CreateFor(other.Context());
    ASSERT_NE(pMgr, nullptr);
    EXPECT_EQ(Names(*pMgr), (QStringList{"Binder", "Cellar Box", "Deleted Items", "Want List"}));
    ASSERT_TRUE(pMgr->LoadCatalog());
    EXPECT_EQ(pMgr->GetCountries(), QStringList{"Bolivia"});

    // The special collections go to the context's session, not to theSession().
    ASSERT_TRUE(pMgr->AddCollectionsToTree(nullptr, 0, true));
    EXPECT_EQ(other.File().GetTrashCanID(), 8);
    EXPECT_EQ(other.File().GetWantListId(), 7);
    EXPECT_EQ(theSession().File().GetTrashCanID(), 0);
    EXPECT_EQ(theSession().File().GetWantListId(), 0);

    // The model is the context's: theSession() has none, the second session has it.
    EXPECT_EQ(CCollectionModels::Of(other.Context()).Manager(), pMgr);
    EXPECT_EQ(CCollectionModels::Of(theSession().Context()).Manager(), nullptr);

    // A collection's branch reads its notes from the same file.
    CCollection* pBinder = pMgr->FindCollection(5);
    ASSERT_NE(pBinder, nullptr);
    ASSERT_TRUE(pBinder->EnsureBranchFilled());
    EXPECT_NE(pBinder->FindCountry(QStringLiteral("Bolivia")), nullptr);
    EXPECT_EQ(pBinder->FindCountry(QStringLiteral("Austria")), nullptr);
}

TEST_F(AppContextTest, TreeMadeWithAContextShowsThatRunsCollections)
{
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    ASSERT_NE(CCollectionMgr::CreateFor(other.Context()), nullptr);

    tree = std::make_unique<CCollFolderTree>(other.Context());
    ASSERT_TRUE(tree->FillTree(1, true));
    QStringList roots;
    for (auto h = tree->GetRootItem(); h; h = tree->GetNextSiblingItem(h))
        roots << tree->GetItemText(h);
    roots.sort();
    EXPECT_EQ(roots, (QStringList{"Binder", "Cellar Box", "Deleted Items", "Want List"}));
    // Filling the tree set the trash can of its own run only.
    EXPECT_EQ(other.File().GetTrashCanID(), 8);
    EXPECT_EQ(theSession().File().GetTrashCanID(), 0);
}

TEST_F(AppContextTest, ContextFollowsTheFileOpenedInPlaceOfTheFirst)
{
    CAppContext& context = theSession().Context();
    CCollectionMgr* pBefore = CCollectionMgr::CreateFor(context);
    ASSERT_NE(pBefore, nullptr);
    EXPECT_EQ(Names(*pBefore), (QStringList{"Attic Box", "Deleted Items"}));

    // File B takes file A's place in theSession() (a new database object).
    other.File().CloseDatabase(true);
    ASSERT_TRUE(CCollectionFileTestAccess::OpenDatabase(theSession().File(), m_pathB));

    // The same context object, now over file B: a model made after the
    // reopen reads the new file.
    EXPECT_EQ(&theSession().Context(), &context);
    EXPECT_EQ(context.Database(), theSession().File().GetDatabase());
    CCollectionMgr* pAfter = CCollectionMgr::CreateFor(context);
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(Names(*pAfter), (QStringList{"Binder", "Cellar Box", "Deleted Items", "Want List"}));
    ASSERT_TRUE(pAfter->LoadCatalog());
    EXPECT_EQ(pAfter->GetCountries(), QStringList{"Bolivia"});
}

} // namespace
