// The collections tree reads a collection's branch when it is first needed:
// after the fill only the collections stand, each with its expander; opening
// one builds what reading every branch at once built; every search for an
// item reads the branch it needs; notes added meanwhile show when the branch
// is read, and hints about types leave unread branches alone.

#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/foldertree.h"
#include "data/session/view.h"
#include "support/testsession.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace colltreetest;

namespace {

constexpr qint32 kEmptyId = 5;

// The branch below an item, one line per item: depth, text, images, node
// class and (types) the type id, in tree order.
void DescribeInto(const CTreeCtrlEx& tree, Handle parent, int depth, QStringList& lines)
{
    for (Handle h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h)) {
        const CCoinCollObject* pNode = tree.GetItemData(h);
        QString kind = QStringLiteral("none");
        if (dynamic_cast<const CCountry*>(pNode))
            kind = QStringLiteral("country");
        else if (dynamic_cast<const CDenomination*>(pNode))
            kind = QStringLiteral("denomination");
        else if (pNode && dynamic_cast<const CType*>(pNode))
            kind = QStringLiteral("type %1").arg(pNode->GetID());
        lines << QStringLiteral("%1%2 [%3/%4] %5")
                     .arg(QString(depth * 2, QLatin1Char(' ')), tree.GetItemText(h))
                     .arg(tree.GetItemImage(h))
                     .arg(tree.GetItemSelectedImage(h))
                     .arg(kind);
        DescribeInto(tree, h, depth + 1, lines);
    }
}

std::string Describe(const CTreeCtrlEx& tree, Handle parent)
{
    QStringList lines;
    DescribeInto(tree, parent, 0, lines);
    return lines.join(QLatin1Char('\n')).toStdString();
}

qsizetype LineCount(const std::string& description)
{
    return description.empty() ? 0 : qsizetype(std::count(description.begin(), description.end(), '\n') + 1);
}

class CollTreeBranchTest : public CollTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollTreeTest::SetUp());
        // More countries, denominations and types than the base fixture, so
        // the order of an opened branch shows.
        Exec("INSERT INTO [Collections] ([CollectionID], [Name], [Type], [Author], [Comments]) "
             "VALUES (5, 'Empty Box', 0, '', '')");
        Exec(
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
            "[TypeWeight], [DenomWeight]) VALUES (9100002, 'Canada', '$1', 'Provincial Note', '1870', 3, 1)");
        Exec("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
             "[DenomWeight]) VALUES (9100003, 'Canada', '$2', 'Bank Note', 0, 2)");
        Exec("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
             "[DenomWeight]) VALUES (9100004, 'Albania', '5 Lek', 'Lek Note', 0, 5)");
        for (const qint32 typeId : {9100002, 9100003, 9100004})
            AddNote(kOtherId, typeId, 0);
        AddNote(kOtherId, kType1934, FirstVariety(kType1934));
        AddNote(kMineId, kType1934, FirstVariety(kType1934));
        ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    }

    CCollectionMgr& Mgr() { return *CCollectionModels::Of(theSession().Context()).Manager(); }
    CCollection* CollectionOfItem(Handle item)
    {
        return dynamic_cast<CCollection*>(Tree().GetItemData(item));
    }
    CCollection* Collection(qint32 id) { return Mgr().FindCollection(id); }
    QStringList UnreadCollections()
    {
        QStringList names;
        for (CCollection* p : Mgr().GetCollections()) {
            if (!p->IsBranchFilled())
                names << p->GetLabel();
        }
        names.sort();
        return names;
    }
    // Every branch of the collections read at once into a tree of its own,
    // the way the tree was filled before branches were read on demand; opened
    // (as the user opens it) when asked.
    std::string EagerBranch(qint32 collectionId, bool bOpened)
    {
        CCollectionMgr eager(theSession().Context());
        EXPECT_TRUE(eager.LoadCollections());
        CCollFolderTree tree(theSession().Context());
        for (CCollection* p : eager.GetCollections()) {
            p->RemoveAllCountries();
            EXPECT_TRUE(p->AddToTree(&tree, true, 0, !p->IsTrashCan(), false));
        }
        tree.SortFolderChildren(0);
        CCollection* pCollection = eager.FindCollection(collectionId);
        if (!pCollection)
            return "no such collection";
        const Handle item = pCollection->GetTreeItem().GetHandle();
        if (bOpened)
            CTreeCtrlEx::ItemOf(item)->setExpanded(true);
        return Describe(tree, item);
    }
};

TEST_F(CollTreeBranchTest, FillLeavesEveryBranchUnreadWithTheExpanderWhereNotesAre)
{
    ASSERT_TRUE(Tree().FillTree(1, true));
    const struct
    {
        const char* name;
        bool expander;
    } cases[] = {{"Aardvark's Notes", true},
                 {"My Collection", true},
                 {"Want List", true},
                 {"Empty Box", false},
                 {"Deleted Items", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle item = RootNamed(QString::fromUtf8(c.name));
        ASSERT_NE(item, 0u);
        EXPECT_EQ(Tree().GetChildItem(item), 0u);
        EXPECT_EQ(Tree().ItemHasChildren(item), c.expander);
        CCollection* pCollection = CollectionOfItem(item);
        ASSERT_NE(pCollection, nullptr);
        EXPECT_TRUE(pCollection->GetCountries().isEmpty());
    }
    EXPECT_EQ(UnreadCollections(),
              (QStringList{"Aardvark's Notes", "Empty Box", "My Collection", "Want List"}));
    EXPECT_EQ(Tree().GetCount(), 5);
}

TEST_F(CollTreeBranchTest, OpeningABranchBuildsWhatReadingEveryBranchAtOnceBuilt)
{
    const struct
    {
        const char* name;
        qint32 id;
        int lines;
        // Countries + denominations + types.
    } cases[] = {{"Aardvark's Notes", kOtherId, 3 + 4 + 5},
                 {"My Collection", kMineId, 1 + 2 + 3},
                 {"Want List", kWantId, 3},
                 {"Empty Box", kEmptyId, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // By the user's expander and by a search through the tree; either
        // way the branch is sorted as an opened one is.
        for (const bool byUser : {true, false}) {
            const std::string expected = EagerBranch(c.id, true);
            ASSERT_EQ(LineCount(expected), c.lines) << expected;
            SCOPED_TRACE(byUser ? "expanded" : "searched");
            ASSERT_TRUE(Tree().FillTree(1, true));
            const Handle item = RootNamed(QString::fromUtf8(c.name));
            ASSERT_NE(item, 0u);
            if (byUser)
                CTreeCtrlEx::ItemOf(item)->setExpanded(true);
            else
                Tree().FindChildByName(item, QStringLiteral("no such folder"));
            EXPECT_EQ(Describe(Tree(), item), expected);
            EXPECT_TRUE(CollectionOfItem(item)->IsBranchFilled());
            EXPECT_EQ(Tree().ItemHasChildren(item), c.lines > 0);
            // The other branches are still unread.
            EXPECT_EQ(UnreadCollections().size(), 3);
        }
    }
}

TEST_F(CollTreeBranchTest, EveryWalkerFindsItsItemInAnUnreadBranch)
{
    const qint32 kBankNote = 9100003;
    struct Case
    {
        const char* label;
        std::function<Handle(CCollFolderTree&)> find;
        const char* expectedText;
        int unreadAfter; // of the four collections with a branch
    };
    const Case cases[] = {
        {"type of a collection", [&](CCollFolderTree& t) { return t.FindTypeItem(kOtherId, kBankNote); },
         "Bank Note", 3},
        {"type anywhere, branches read",
         [&](CCollFolderTree& t) { return t.FindTypeItemById(kBankNote, true); }, "Bank Note", 0},
        {"node id anywhere", [&](CCollFolderTree& t) { return t.FindItemByIdFrom(kBankNote, 0); },
         "Bank Note", 0},
        {"item text", [&](CCollFolderTree& t) { return t.FindItemByText(QStringLiteral("Lek Note"), 0); },
         "Lek Note", 0},
        {"child of a collection",
         [&](CCollFolderTree& t) { return t.FindChildByName(RootNamed("Aardvark's Notes"), "albania"); },
         "Albania", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Tree().FillTree(1, true));
        ASSERT_FALSE(Collection(kOtherId)->IsBranchFilled());
        const Handle found = c.find(Tree());
        ASSERT_NE(found, 0u);
        EXPECT_EQ(Tree().GetItemText(found), QString::fromUtf8(c.expectedText));
        CCoinCollObject* pNode = Tree().GetItemData(found);
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->GetCollection(), Collection(kOtherId));
        EXPECT_EQ(UnreadCollections().size(), c.unreadAfter) << qPrintable(UnreadCollections().join(", "));
    }

    // The remembered open types open their branches, and only theirs.
    ASSERT_TRUE(Tree().FillTree(1, true));
    Tree().RestoreExpandedTypes({quint32(kBankNote)}, {quint32(kOtherId)});
    const Handle type = Tree().FindTypeItem(kOtherId, kBankNote);
    ASSERT_NE(type, 0u);
    for (Handle p = Tree().GetParentItem(type); p; p = Tree().GetParentItem(p))
        EXPECT_TRUE(Tree().IsExpanded(p)) << qPrintable(Tree().GetItemText(p));
    EXPECT_EQ(UnreadCollections(), (QStringList{"Empty Box", "My Collection", "Want List"}));
}

TEST_F(CollTreeBranchTest, AWalkOverReadBranchesStepsOverAnUnreadOne)
{
    ASSERT_TRUE(Tree().FillTree(1, true));
    // Aardvark's Notes sorts first and stays unread; My Collection is read.
    CTreeCtrlEx::ItemOf(RootNamed("My Collection"))->setExpanded(true);
    const Handle found = Tree().FindTypeItemById(kTypeTwo, false);
    ASSERT_NE(found, 0u);
    EXPECT_EQ(Tree().GetItemData(found)->GetCollection(), Collection(kMineId));
    EXPECT_FALSE(Collection(kOtherId)->IsBranchFilled());
    // A type only the unread branch holds is not found without reading it.
    EXPECT_EQ(Tree().FindTypeItemById(9100004, false), 0u);
    EXPECT_FALSE(Collection(kOtherId)->IsBranchFilled());
}

TEST_F(CollTreeBranchTest, ANoteAddedToAnUnreadCollectionShowsWhenItIsOpened)
{
    ASSERT_TRUE(Tree().FillTree(1, true));
    // A note of a type the collection did not hold, saved as the note sheet
    // and a drop save it: the row, then the type handed to the collection.
    AddNote(kEmptyId, kTypeTwo, FirstVariety(kTypeTwo));
    Mgr().AddTypeToCollection(kEmptyId, kTypeTwo);
    CCollection* pEmpty = Collection(kEmptyId);
    EXPECT_FALSE(pEmpty->IsBranchFilled());
    EXPECT_TRUE(pEmpty->GetCountries().isEmpty());
    const Handle item = RootNamed("Empty Box");
    EXPECT_EQ(Tree().GetChildItem(item), 0u);

    CTreeCtrlEx::ItemOf(item)->setExpanded(true);
    EXPECT_EQ(Describe(Tree(), item), EagerBranch(kEmptyId, true));
    EXPECT_EQ(Tree().GetItemData(Tree().FindTypeItem(kEmptyId, kTypeTwo))->GetID(), kTypeTwo);
    EXPECT_EQ(Texts(item), QStringList{"United States"});

    // Once read, a further type is added at once, exactly once.
    AddNote(kEmptyId, kType1928, m_v1928);
    Mgr().AddTypeToCollection(kEmptyId, kType1928);
    Mgr().AddTypeToCollection(kEmptyId, kType1928);
    EXPECT_EQ(Describe(Tree(), item), EagerBranch(kEmptyId, true));
}

TEST_F(CollTreeBranchTest, HintsAboutTypesLeaveUnreadBranchesUnread)
{
    const qint32 kLek = 9100004;
    struct Case
    {
        const char* label;
        std::function<void()> hint;
    };
    const Case cases[] = {
        {"type removed", [&] { Tree().OnUpdate(nullptr, kHintTypeRemoved, CHintObject::FromNumber(kLek)); }},
        {"type deleted from the collections", [&] { Mgr().OnTypeDeleted(kLek); }},
        {"type added to a collection", [&] { Mgr().AddTypeToCollection(kOtherId, kTypeTwo); }},
        {"type added to the current collection",
         [&] {
             Mgr().SetCurrentCollection(Collection(kOtherId));
             Mgr().AddTypeToCurrentCollection(kTypeTwo);
         }},
        {"trash emptied", [&] { Tree().OnUpdate(nullptr, kHintTrashEmptied, CHintObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Tree().FillTree(1, true));
        const Handle item = RootNamed("Aardvark's Notes");
        c.hint();
        EXPECT_FALSE(Collection(kOtherId)->IsBranchFilled());
        EXPECT_TRUE(Collection(kOtherId)->GetCountries().isEmpty());
        EXPECT_EQ(Tree().GetChildItem(item), 0u);
        EXPECT_TRUE(Tree().ItemHasChildren(item));
        // Opening it afterwards reads the rows as they stand.
        CTreeCtrlEx::ItemOf(item)->setExpanded(true);
        EXPECT_EQ(Describe(Tree(), item), EagerBranch(kOtherId, true));
    }
}

} // namespace
