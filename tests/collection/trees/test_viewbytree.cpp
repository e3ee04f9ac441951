// The View By tree: its sixteen branches, what each reads when expanded
// (children, placeholder, images, order), reading again on each expansion,
// the nodes it deletes leaving no holder behind, the context menus and their
// commands, and the finders the main window's selectors use.
#include "collection/model/collectionmodels.h"
#include "res/commands.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QAction>
#include <QMenu>

using namespace viewbytest;

namespace {

// Flattens a menu into its command actions, depth first: a submenu's actions are spliced in where
// the submenu sits and separators are dropped, so the result keeps the order a user sees and can
// be compared with an ordered id list.
QList<QAction*> Leaves(QMenu& menu)
{
    QList<QAction*> actions;
    for (QAction* pAction : menu.actions()) {
        // An action that opens a submenu carries no command of its own, so only its leaves are
        // taken.
        if (pAction->menu())
            actions += Leaves(*pAction->menu());
        else if (!pAction->isSeparator())
            actions.append(pAction);
    }
    return actions;
}

} // namespace

TEST_F(ViewByTreeTest, SixteenRootsWithTheirNodesAndExpandButtons)
{
    // Index i of this list is cast to a Branch below, so the list must follow the branch
    // enumeration's order.
    const QStringList expected = {
        "Sell List",      "Sets",      "Locations", "Banks",           "Seals",
        "Series",         "Status",    "Dealers",   "Customers",       "GradingServices",
        "Queries",        "Purchases", "Sales",     "National States", "National Banks",
        "National Cities"};
    EXPECT_EQ(Texts(0), expected);
    // Each root must carry a node bound back to its own handle, and every root but the sell list
    // shows an expand button before it is ever read.
    for (int i = 0; i < COtherFolderTree::kBranchCount; ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        const Handle root = Branch(static_cast<COtherFolderTree::Branch>(i));
        CCoinCollObject* pNode = Tree().GetItemData(root);
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->GetTreeItem().GetHandle(), root);
        // Only the sell list opens no branch.
        EXPECT_EQ(Tree().ItemHasChildren(root), i != COtherFolderTree::kSellList);
    }
    // The dealers root holds -1 rather than a dealer key, which sets the "all dealers" folder
    // apart from an entry.
    EXPECT_EQ(Tree().GetItemData(Branch(COtherFolderTree::kDealers))->GetID(), -1);
    EXPECT_EQ(Tree().GetItemImage(Branch(COtherFolderTree::kBanks)), 53);
}

// Each case opens a branch and checks its children's texts and the two images of its first child;
// a branch with nothing to list still shows one placeholder row.
TEST_F(ViewByTreeTest, EachBranchReadsItsChildrenPlaceholderAndImages)
{
    const QString none = QString::fromLatin1(viewby::kNoItems);
    struct Case
    {
        COtherFolderTree::Branch branch;
        QStringList texts;
        int image;
        int selectedImage;
    };
    // Some branches use one image whether selected or not (banks 53/53), others a pair (dealers
    // 2/3); empty branches share the placeholder images 20/21, except sales at 20/20.
    const Case cases[] = {
        {COtherFolderTree::kSets, {none}, 20, 21},
        {COtherFolderTree::kLocations, {"Safe"}, 8, 9},
        // The want list's and the trash's varieties give no bank, seal or series.
        {COtherFolderTree::kBanks, {"Farmers' National Bank"}, 53, 53},
        {COtherFolderTree::kSeals, {"Blue"}, 55, 55},
        {COtherFolderTree::kSeries, {"1928"}, 57, 57},
        // The want list gives a status, the trash can none; an empty one none.
        {COtherFolderTree::kStatus, {"A;B", "Kept", "Wanted"}, 59, 59},
        {COtherFolderTree::kDealers, {"Ann's Notes", "Zed"}, 2, 3},
        {COtherFolderTree::kCustomers, {"Côte d'Ivoire Traders"}, 6, 7},
        {COtherFolderTree::kGradingServices, {none}, 20, 21},
        // Newest month first; a month bought in twice is listed once.
        {COtherFolderTree::kPurchases,
         {"January, 2024", "December, 2023", "March, 2023", "June, 2021"},
         24,
         25},
        {COtherFolderTree::kSales, {none}, 20, 20},
        {COtherFolderTree::kNationalStates, {none}, 20, 21},
        {COtherFolderTree::kNationalBanks, {"Farmers' National Bank"}, 12, 13},
        {COtherFolderTree::kNationalCities, {"Côte d'Ivoire"}, 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Tree().GetItemText(Branch(c.branch)).toStdString());
        Open(c.branch);
        EXPECT_EQ(Texts(Branch(c.branch)), c.texts);
        const Handle first = Tree().GetChildItem(Branch(c.branch));
        // Every opened branch has at least one row, even when empty, because of the placeholder.
        ASSERT_NE(first, 0u);
        EXPECT_EQ(Tree().GetItemImage(first), c.image);
        EXPECT_EQ(Tree().GetItemSelectedImage(first), c.selectedImage);
        // A placeholder carries no node; a value or entry its own.
        CCoinCollObject* pNode = Tree().GetItemData(first);
        // A row has no node exactly when the branch lists only the placeholder; for example sets
        // gives {none} and a null node, dealers gives "Ann's Notes" with a node.
        EXPECT_EQ(pNode == nullptr, c.texts == QStringList{none});
        if (pNode) {
            EXPECT_EQ(pNode->GetTreeItem().GetHandle(), first);
        }
    }
}

TEST_F(ViewByTreeTest, EntryNodesCarryTheirRecordsKeys)
{
    Open(COtherFolderTree::kDealers);
    const Handle ann = Child(Branch(COtherFolderTree::kDealers), QStringLiteral("Ann's Notes"));
    // The cast checks that the entry node is a dealer, not just some node with the right text.
    auto* pDealer = dynamic_cast<CDealer*>(Tree().GetItemData(ann));
    ASSERT_NE(pDealer, nullptr);
    EXPECT_EQ(pDealer->GetID(), kDealerAnn);
}

TEST_F(ViewByTreeTest, QueriesHideOnlyTheExactPrefixAndKeepTheFilesOrder)
{
    Open(COtherFolderTree::kQueries);
    const QStringList texts = Texts(Branch(COtherFolderTree::kQueries));
    // The hidden prefix is matched in case: "~sq_r1" is dropped while "~SQ_R2" stays, and with
    // "Big notes" that makes two children.
    EXPECT_FALSE(texts.contains(QStringLiteral("~sq_r1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("~SQ_R2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Big notes")));
    EXPECT_EQ(texts.size(), 2);
    const Handle query = Child(Branch(COtherFolderTree::kQueries), QStringLiteral("Big notes"));
    auto* pQuery = dynamic_cast<CQuery*>(Tree().GetItemData(query));
    ASSERT_NE(pQuery, nullptr);
    // The query node carries its statement as stored.
    EXPECT_EQ(pQuery->GetStatement(), QStringLiteral("SELECT * FROM [My Collection]"));
    EXPECT_EQ(Tree().GetItemImage(query), 22);
}

TEST_F(ViewByTreeTest, NoQueriesShowTheirOwnPlaceholder)
{
    // With both query definitions gone, the branch shows the query placeholder rather than the
    // general no-items text.
    for (const char* name : {"~SQ_R2", "Big notes"})
        Db()->DeleteQueryDef(QString::fromUtf8(name));
    Open(COtherFolderTree::kQueries);
    EXPECT_EQ(Texts(Branch(COtherFolderTree::kQueries)),
              QStringList{QString::fromLatin1(viewby::kNoQueries)});
}

TEST_F(ViewByTreeTest, ExpandingAgainShowsRecordsAddedMeanwhile)
{
    Open(COtherFolderTree::kDealers);
    // A row added after the read does not appear until the branch is opened again, since the next
    // check still sees the old two children.
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5003, 'Mid')"));
    EXPECT_EQ(Texts(Branch(COtherFolderTree::kDealers)), (QStringList{"Ann's Notes", "Zed"}));
    Open(COtherFolderTree::kDealers);
    EXPECT_EQ(Texts(Branch(COtherFolderTree::kDealers)), (QStringList{"Ann's Notes", "Mid", "Zed"}));
}

// A read replaces every child node; the listed node is either rebound to the new node with the
// same key or, if the record is gone, let go.
TEST_F(ViewByTreeTest, AReadKeepsTheListedNodeBoundOrLetsItGo)
{
    struct Case
    {
        const char* label;
        const char* change; // run between the two reads
        bool rebound;
    };
    // Both cases run on one file in order: the rename keeps key 5001 for the delete that follows.
    const Case cases[] = {
        {"renamed entry", "UPDATE [Dealers] SET [DealerName] = 'Ann' WHERE [DealerId] = 5001", true},
        {"deleted entry", "DELETE * FROM [Dealers] WHERE [DealerId] = 5001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open(COtherFolderTree::kDealers);
        const Handle ann = Tree().FindItemByIdFrom(kDealerAnn, Branch(COtherFolderTree::kDealers));
        ASSERT_NE(ann, 0u);
        Tree().SelectItem(ann);
        CCoinCollObject* pOld = Tree().GetItemData(ann);
        ASSERT_EQ(m_doc->viewBy, pOld);
        ASSERT_EQ(CCollectionModels::Of(theSession().Context()).CurrentNode(), pOld);

        Exec(QString::fromUtf8(c.change));
        // Cleared so only this read's forgotten nodes are checked.
        m_doc->forgotten.clear();
        ASSERT_TRUE(Tree().ReadBranch(COtherFolderTree::kDealers));
        // Every node of the old children was forgotten before it went.
        EXPECT_TRUE(m_doc->forgotten.contains(pOld));
        CCoinCollObject* pNow = m_doc->viewBy;
        // The models' current node follows the document's listed node whether it was rebound or
        // set to null.
        EXPECT_EQ(CCollectionModels::Of(theSession().Context()).CurrentNode(), pNow);
        if (c.rebound) {
            ASSERT_NE(pNow, nullptr);
            EXPECT_EQ(pNow->GetID(), kDealerAnn);
            // The rebound node points at the new row found under the dealers branch, not at the
            // old one.
            EXPECT_EQ(pNow->GetTreeItem().GetHandle(),
                      Tree().FindItemByIdFrom(kDealerAnn, Branch(COtherFolderTree::kDealers)));
        } else {
            EXPECT_EQ(pNow, nullptr);
        }
    }
}

// Selecting a placeholder lists nothing; selecting a value lists its node once and makes it
// current.
TEST_F(ViewByTreeTest, SelectingListsTheNodePlaceholdersDoNothing)
{
    Open(COtherFolderTree::kSets);
    Tree().SelectItem(Tree().GetChildItem(Branch(COtherFolderTree::kSets)));
    EXPECT_TRUE(m_doc->listed.isEmpty());
    Open(COtherFolderTree::kStatus);
    const Handle status = Child(Branch(COtherFolderTree::kStatus), QStringLiteral("A;B"));
    Tree().SelectItem(status);
    ASSERT_EQ(m_doc->listed.size(), 1);
    EXPECT_EQ(m_doc->listed.first(), Tree().GetItemData(status));
    EXPECT_EQ(CCollectionModels::Of(theSession().Context()).CurrentNode(), Tree().GetItemData(status));
}

// Each case gives the commands its menu's leaves must show, in order, and which of them are
// greyed; an empty list means no menu at all.
TEST_F(ViewByTreeTest, ContextMenusByClassAndTheirGreyedEntries)
{
    struct Case
    {
        const char* label;
        Handle item;
        QList<int> ids;      // the menu's commands, none: no menu
        QList<int> disabled; // greyed among them
    };
    Open(COtherFolderTree::kDealers);
    Open(COtherFolderTree::kBanks);
    const Handle ann = Child(Branch(COtherFolderTree::kDealers), QStringLiteral("Ann's Notes"));
    const QList<int> dealerIds = {cmd::ID_PROPERTIES,          cmd::ID_ADD_NOTES_TO_FOLDER,
                                  cmd::ID_ADD_DEALER,          cmd::ID_REPORT_DETAILED,
                                  cmd::ID_REPORT_NOTE_LIST,    cmd::ID_REPORT_BY_SERIES,
                                  cmd::ID_REPORT_BY_SIGNATURE, cmd::ID_NOTE_DETAILS_REPORT,
                                  cmd::ID_REPORT_BY_STATUS,    cmd::ID_DELETE};
    // No dialogs are installed here and no note sheet: their entries stay
    // greyed; the "all" folder also greys its entry-only commands.
    const Case cases[] = {
        {"all dealers",
         Branch(COtherFolderTree::kDealers),
         dealerIds,
         {cmd::ID_PROPERTIES, cmd::ID_ADD_NOTES_TO_FOLDER, cmd::ID_DELETE, cmd::ID_ADD_DEALER}},
        {"a dealer", ann, dealerIds, {cmd::ID_PROPERTIES, cmd::ID_ADD_NOTES_TO_FOLDER, cmd::ID_ADD_DEALER}},
        {"queries",
         Branch(COtherFolderTree::kQueries),
         {cmd::ID_ADD_QUERY, cmd::ID_DELETE},
         {cmd::ID_ADD_QUERY, cmd::ID_DELETE}},
        {"a bank", Tree().GetChildItem(Branch(COtherFolderTree::kBanks)), {}, {}},
        {"status root", Branch(COtherFolderTree::kStatus), {}, {}},
    };
    // A bank and the status root give no menu, so the pointer is null and the case stops there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<QMenu> pMenu(Tree().CreateContextMenu(Tree().GetItemData(c.item), nullptr));
        if (c.ids.isEmpty()) {
            EXPECT_EQ(pMenu, nullptr);
            continue;
        }
        ASSERT_NE(pMenu, nullptr);
        QList<int> ids;
        for (QAction* pAction : Leaves(*pMenu)) {
            ids.append(pAction->data().toInt());
            // A leaf is enabled exactly when its command is absent from the case's greyed list.
            EXPECT_EQ(pAction->isEnabled(), !c.disabled.contains(pAction->data().toInt()))
                << pAction->text().toStdString();
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// The cases run in order on one branch: Zed survives a No, Ann is refused because notes use her,
// and only then is Zed removed.
TEST_F(ViewByTreeTest, DeleteAsksThenRemovesAFreeEntryAndRefusesAReferencedOne)
{
    Open(COtherFolderTree::kDealers);
    struct Case
    {
        const char* label;
        qint32 id;
        int answer;
        bool gone;
    };
    const Case cases[] = {
        {"No keeps it", kDealerZed, IDNO, false},
        {"referenced by notes", kDealerAnn, IDYES, false},
        {"free", kDealerZed, IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Handle item = Tree().FindItemByIdFrom(c.id, Branch(COtherFolderTree::kDealers));
        ASSERT_NE(item, 0u);
        Tree().SelectItem(item);
        // Queued answers are taken in order: the confirmation first, then for Ann the refusal
        // message, which must name the dealer.
        m_prompts.AnswerMessage(c.answer);
        if (c.id == kDealerAnn)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("Ann")); // the refusal names the dealer
        Tree().OnContextCommand(cmd::ID_DELETE);
        // The record's presence in the file and the row's presence in the tree must both agree
        // with whether the entry was removed.
        const bool inFile =
            testsupport::QueryLong(
                *Db(), QStringLiteral("SELECT [DealerId] FROM [Dealers] WHERE [DealerId] = %1").arg(c.id))
                .has_value();
        EXPECT_EQ(inFile, !c.gone);
        EXPECT_EQ(Tree().FindItemByIdFrom(c.id, Branch(COtherFolderTree::kDealers)) == 0, c.gone);
        if (c.gone) {
            // The item made current in its place lists its own folder.
            CCoinCollObject* pNow = Tree().GetItemData(Tree().GetSelectedItem());
            ASSERT_NE(pNow, nullptr);
            EXPECT_NE(pNow->GetID(), c.id);
            EXPECT_EQ(m_doc->viewBy, pNow);
            EXPECT_EQ(CCollectionModels::Of(theSession().Context()).CurrentNode(), pNow);
        }
    }
    // No answers left over means each prompt came exactly as queued.
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
}

// The finders work without the branch being opened first; a grading service is not found because
// that branch holds only the placeholder.
TEST_F(ViewByTreeTest, FindersReadTheirBranch)
{
    EXPECT_NE(Tree().FindDealerItem(kDealerZed), 0u);
    EXPECT_EQ(Tree().FindDealerItem(999), 0u);
    EXPECT_NE(Tree().FindCustomerItem(kCustomerCote), 0u);
    EXPECT_EQ(Tree().FindGradingServiceItem(1), 0u);
    EXPECT_NE(Tree().FindStatusItem(QStringLiteral("A;B")), 0u);
    // The text must match whole and in case.
    EXPECT_EQ(Tree().FindStatusItem(QStringLiteral("a;b")), 0u);
    EXPECT_EQ(Tree().FindStatusItem(QStringLiteral("A")), 0u);
}

TEST_F(ViewByTreeTest, RefreshQueriesReadsTheBranchAndSelectsTheQueryByName)
{
    Open(COtherFolderTree::kQueries);
    CDaoQueryDef query(Db());
    query.Create(QStringLiteral("New One"),
                 QStringLiteral("SELECT * FROM [My Collection] WHERE [Quantity] > 1"));
    query.Append();
    query.Close();
    // The new definition is found from a lowercase name, so the selection matches "new one" to
    // "New One" without regard to case.
    Tree().RefreshQueries(QStringLiteral("new one"));
    const Handle found = Child(Branch(COtherFolderTree::kQueries), QStringLiteral("New One"));
    ASSERT_NE(found, 0u);
    EXPECT_EQ(Tree().GetSelectedItem(), found);
    EXPECT_EQ(m_doc->viewBy, Tree().GetItemData(found));
}

TEST_F(ViewByTreeTest, ResetViewForgetsTheListedNodeAndCollapses)
{
    Open(COtherFolderTree::kStatus);
    Tree().SelectItem(Child(Branch(COtherFolderTree::kStatus), QStringLiteral("Kept")));
    ASSERT_NE(m_doc->viewBy, nullptr);
    // A reset reports success, drops the listed node and leaves the opened status branch
    // collapsed.
    EXPECT_TRUE(Tree().ResetView());
    EXPECT_EQ(m_doc->viewBy, nullptr);
    EXPECT_FALSE(Tree().IsExpanded(Branch(COtherFolderTree::kStatus)));
}
