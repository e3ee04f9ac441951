// Deleting the collection the notes list shows from the tree: its notes move
// beside the window, and a Cancel in the progress window leaves the
// collection, its notes, its item and the folder listed as they were.
#include "collection/lists/coinlistview.h"
#include "data/work/keyslices.h"
#include "tests/collection/model/testdocument.h"
#include "tests/collection/trees/test_colltree_fixture.h"
#include "tests/support/cancelwhenheld.h"

#include <gtest/gtest.h>

namespace colltreetest {
namespace {

TEST_F(CollTreeTest, ACancelledDeleteOfTheListedCollectionLeavesItAndItsNotes)
{
    TestDocument doc;
    Tree().FillTree(1, true);
    const Handle mine = RootNamed("My Collection");
    CCoinCollObject* node = Tree().GetItemData(mine);
    doc.SetCurrentObject(node);
    CCoinListView list(theSession().Context());
    doc.AddView(&list);
    doc.list = &list;

    const ScopedSlicePacing shownAtOnce({1024, 40, 0, 0});
    testsupport::HoldInsideStatement hold("UPDATE");
    testsupport::CancelWhenHeld cancel(hold);
    m_prompts.AnswerMessage(IDYES, "Are you sure you want to delete 'My Collection'?");
    Tree().SetContextItem(mine);
    EXPECT_FALSE(Tree().DeleteContextItem());
    EXPECT_TRUE(m_prompts.Satisfied());
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_EQ(RootNamed("My Collection"), mine);
    EXPECT_EQ(doc.current, node);
    EXPECT_EQ(QueryLong("SELECT COUNT(*) FROM [Collections] WHERE [CollectionID] = 3").value_or(-1), 1);
    for (qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
        EXPECT_EQ(CollectionOf(note), kMineId);
    EXPECT_EQ(CollectionOf(m_noteTrash), kTrashId);

    // Asked again and let run: the notes move with the row.
    m_prompts.AnswerMessage(IDYES, "Are you sure you want to delete 'My Collection'?");
    Tree().SetContextItem(mine);
    EXPECT_TRUE(Tree().DeleteContextItem());
    EXPECT_EQ(RootNamed("My Collection"), 0u);
    EXPECT_EQ(doc.current, nullptr);
    for (qint32 note : {m_notes1928[0], m_notes1928[1], m_noteTwo})
        EXPECT_EQ(CollectionOf(note), kTrashId);
}

} // namespace
} // namespace colltreetest
