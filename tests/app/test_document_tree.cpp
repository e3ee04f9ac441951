// The collections tree with the shell's document: selecting a folder makes
// it current and lists its notes in the notes list, deleting the shown type
// trashes the notes the list shows, and emptying the trash clears the list
// that shows it.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "res/commands.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace colltreetest;

namespace {

class DocumentTreeTest : public CollTreeTest
{
protected:
    // The shell's document with the notes list registered, and the tree
    // filled and attached to it.
    void OpenDocument()
    {
        doc = std::make_unique<CCollectDoc>();
        doc->OnNewDocument();
        list = std::make_unique<CCoinListView>(theApp().Context());
        doc->AddView(list.get());
        list->OnInitialUpdate();
        Tree().FillTree(1, true);
        Tree().AttachToDocument();
        ASSERT_EQ(Tree().GetDocument(), doc.get());
    }
    void TearDown() override
    {
        list.reset();
        doc.reset();
        CollTreeTest::TearDown();
    }

    std::unique_ptr<CCollectDoc> doc;
    std::unique_ptr<CCoinListView> list;
};

} // namespace

// ------------------------------------------------------------- selection

TEST_F(DocumentTreeTest, SelectingAFolderMakesItCurrentAndListsItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(OpenDocument());

    struct Case
    {
        const char* label;
        Handle item;
        qint32 collectionId;
        QList<qint32> ids;
    };
    const Handle type1928 = TypeItem(kMineId, kType1928);
    const Case cases[] = {
        {"type", type1928, kMineId, m_notes1928},
        {"collection", RootNamed("My Collection"), kMineId, {m_notes1928[0], m_notes1928[1], m_noteTwo}},
        {"want list", RootNamed("Want List"), kWantId, {m_noteWant}},
        {"denomination", Tree().GetParentItem(TypeItem(kMineId, kTypeTwo)), kMineId, {m_noteTwo}},
        {"other country",
         Tree().GetParentItem(Tree().GetParentItem(TypeItem(kOtherId, kTypeCanada))),
         kOtherId,
         {m_noteCanada}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(c.item, 0u);
        Tree().SelectItem(c.item);
        CCoinCollObject* pNode = Tree().GetItemData(c.item);
        EXPECT_EQ(doc->GetCurrentObject(), pNode);
        CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
        EXPECT_EQ(pMgr->GetCurrentNode(), pNode);
        ASSERT_NE(pMgr->GetCurrentCollection(), nullptr);
        EXPECT_EQ(pMgr->GetCurrentCollection()->GetID(), c.collectionId);
        QList<qint32> ids;
        CDisplayRecord* pSet = list->GetRecordSet();
        ASSERT_NE(pSet, nullptr);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(Tree().GetDropHilightItem(), 0u);
    }
}

TEST_F(DocumentTreeTest, DeletingTheShownTypeTrashesItsNotesAndAnUnshownOneDoesNot)
{
    // A second type under "$1" of My Collection, so deleting one leaves the
    // denomination in place.
    m_note1934 = AddNote(kMineId, kType1934, FirstVariety(kType1934));
    CCollectionMgr::CreateFor(theApp().Context());
    ASSERT_NO_FATAL_FAILURE(OpenDocument());

    // Not shown: the item goes, the notes stay where they are.
    Tree().SelectItem(RootNamed("Want List"));
    CCoinCollObject* pWant = doc->GetCurrentObject();
    m_prompts.AnswerMessage(IDYES);
    Tree().SetContextItem(TypeItem(kMineId, kType1934));
    Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    EXPECT_EQ(TypeItem(kMineId, kType1934), 0u);
    EXPECT_NE(TypeItem(kMineId, kType1928), 0u);
    EXPECT_EQ(CollectionOf(m_note1934), kMineId);
    EXPECT_EQ(doc->GetCurrentObject(), pWant);

    // Shown: its notes go to the trash can and the document forgets it.
    const Handle type = TypeItem(kMineId, kType1928);
    Tree().SelectItem(type);
    ASSERT_EQ(doc->GetCurrentObject(), Tree().GetItemData(type));
    m_prompts.AnswerMessage(IDYES);
    Tree().OnTreeCommand(cmd::ID_DELETE, nullptr);
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_EQ(TypeItem(kMineId, kType1928), 0u);
    // The selection moved on to a neighbour, which the document now shows.
    ASSERT_NE(Tree().GetSelectedItem(), 0u);
    EXPECT_EQ(doc->GetCurrentObject(), Tree().GetItemData(Tree().GetSelectedItem()));
    for (qint32 note : m_notes1928)
        EXPECT_EQ(CollectionOf(note), kTrashId);
}

// ---------------------------------------------------------- empty trash

TEST_F(DocumentTreeTest, EmptyTrashHintClearsTheTrashBranchAndTheListShowingIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenDocument());
    const Handle trash = RootNamed("Deleted Items");
    // The trash can shows no branch of its own; give it an item to clear.
    const Handle stray = Tree().InsertItem(trash, ITreeControl::kLast, QStringLiteral("stray"), -1);
    ASSERT_EQ(Texts(trash), QStringList{"stray"});
    Tree().SelectItem(trash);
    ASSERT_EQ(list->GetItemCount(), 1);
    // Another collection's branch, read, stays.
    Tree().Expand(RootNamed("My Collection"));
    ASSERT_FALSE(Texts(RootNamed("My Collection")).isEmpty());

    doc->UpdateAllViews(nullptr, kHintTrashEmptied);
    EXPECT_TRUE(Texts(trash).isEmpty());
    EXPECT_EQ(Tree().GetItemText(stray), QString());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(Texts(RootNamed("My Collection")).isEmpty());
}
