// The walks over a tree's items: finding an item by its text, marking and
// restoring expanded items, and giving denominations their sort keys.
#include "collection/model/catalognodes.h"
#include "collection/model/coincollobject.h"
#include "collection/trees/qtreecontrol.h"
#include "collection/trees/treewalks.h"

#include <QMap>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Handle = CTreeCtrlEx::Handle;

// Longer than 49 characters, so a search for its first 49 characters can show that the walk
// compares whole texts rather than a prefix.
const QString kLongName = QStringLiteral("The Bank of the United States of America, Philadelphia Branch");

// Europe ─ France ─ Paris, Lyon
//        └ Spain ─ Madrid
// America ─ Canada ─ Paris
//         └ USA ─ lyon, <kLongName>
class TreeWalks : public ::testing::Test
{
protected:
    // Each pair names its parent by key, and a parent's key must come earlier in the list, because
    // items.value returns 0 for a missing key and 0 inserts at the root.
    void SetUp() override
    {
        for (const auto& [parent, text] : std::vector<std::pair<QString, QString>>{
                 {QString(), QStringLiteral("Europe")},
                 {QStringLiteral("Europe"), QStringLiteral("France")},
                 {QStringLiteral("France"), QStringLiteral("Paris")},
                 {QStringLiteral("France"), QStringLiteral("Lyon")},
                 {QStringLiteral("Europe"), QStringLiteral("Spain")},
                 {QStringLiteral("Spain"), QStringLiteral("Madrid")},
                 {QString(), QStringLiteral("America")},
                 {QStringLiteral("America"), QStringLiteral("Canada")},
                 {QStringLiteral("Canada"), QStringLiteral("Canada/Paris")},
                 {QStringLiteral("America"), QStringLiteral("USA")},
                 {QStringLiteral("USA"), QStringLiteral("lyon")},
                 {QStringLiteral("USA"), kLongName},
             }) {
            // "Canada/Paris" names the second Paris; its text is "Paris".
            const QString shown = text == QStringLiteral("Canada/Paris") ? QStringLiteral("Paris") : text;
            // Image -1 is passed to every item; these tests only look at texts, expansion and item
            // data.
            const Handle h =
                tree.InsertItem(parent.isEmpty() ? 0 : items.value(parent), ITreeControl::kLast, shown, -1);
            // The fixture owns one node per item, so each item's data points at a node of its own
            // and a mark can be read back item by item.
            nodes.push_back(std::make_unique<CCoinCollObject>());
            tree.SetItemData(h, nodes.back().get());
            // Keys are the texts except "Canada/Paris", which keeps the two Paris items apart.
            items.insert(text, h);
        }
    }
    // QMap::value gives 0 for an unknown key, the same handle a test uses for "none".
    Handle Item(const QString& key) const { return items.value(key); }
    CCoinCollObject* Node(const QString& key) const { return tree.GetItemData(Item(key)); }

    CTreeCtrlEx tree;
    std::vector<std::unique_ptr<CCoinCollObject>> nodes;
    QMap<QString, Handle> items;
};

} // namespace

// A start of 0 searches the whole tree; otherwise the walk covers the start, the siblings after it
// and all their descendants, depth first.
TEST_F(TreeWalks, FindsTheFirstItemDepthFirstAndNeverLeavesTheStartsSiblings)
{
    struct Case
    {
        const char* label;
        QString start;
        QString text;
        QString expected; // empty: none
    };
    // An empty start or expected key becomes handle 0. From Spain, Paris under France is not found
    // because France comes before Spain. From Canada, the walk reaches Canada's own Paris before
    // anything else.
    const Case cases[] = {
        {"the first of two", QString(), QStringLiteral("Paris"), QStringLiteral("Paris")},
        {"a grandchild before its grandparent's sibling", QString(), QStringLiteral("Madrid"),
         QStringLiteral("Madrid")},
        {"case counts", QString(), QStringLiteral("lyon"), QStringLiteral("lyon")},
        {"no item in that case", QString(), QStringLiteral("LYON"), QString()},
        {"a following sibling's child", QStringLiteral("France"), QStringLiteral("Madrid"),
         QStringLiteral("Madrid")},
        {"not past the start's siblings", QStringLiteral("Spain"), QStringLiteral("Paris"), QString()},
        {"from inside another branch", QStringLiteral("Canada"), QStringLiteral("Paris"),
         QStringLiteral("Canada/Paris")},
        {"the start itself", QStringLiteral("USA"), QStringLiteral("USA"), QStringLiteral("USA")},
        {"a long text as a whole", QString(), kLongName, kLongName},
        {"not by its first 49 characters", QString(), kLongName.left(49), QString()},
        {"nothing", QString(), QStringLiteral("Rome"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Handle start = c.start.isEmpty() ? 0 : Item(c.start);
        const Handle expected = c.expected.isEmpty() ? 0 : Item(c.expected);
        // The search is exact and case-sensitive: "LYON" finds neither "Lyon" nor "lyon".
        EXPECT_EQ(treewalk::FindTreeItemByText(tree, start, c.text), expected);
    }
}

// Europe, Spain, America and USA are opened. France and the leaves stay closed, so each item's
// expected mark is simply whether it is in open.
TEST_F(TreeWalks, ExpandedItemsAreMarkedInTheirNodesAndOpenedAgain)
{
    const QStringList open = {QStringLiteral("Europe"), QStringLiteral("Spain"), QStringLiteral("America"),
                              QStringLiteral("USA")};
    for (const QString& key : open)
        tree.Expand(Item(key));
    // A stale mark on a closed item is cleared.
    Node(QStringLiteral("France"))->SetExpanded(true);
    // Every node's flag is set from its item's state, which also sets France's stale true back to
    // false.
    treewalk::MarkExpandedItems(tree);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_EQ(Node(it.key())->IsExpanded(), open.contains(it.key())) << it.key().toStdString();

    tree.collapseAll();
    // After collapseAll no item is open, so exactly the marked items are opened again.
    treewalk::ExpandMarkedItems(tree);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_EQ(tree.IsExpanded(it.value()), open.contains(it.key())) << it.key().toStdString();

    // From an item on, only it, its siblings after it and their children.
    tree.collapseAll();
    // Everything is collapsed, so America and USA lose their marks. Europe lies before the start
    // and keeps its earlier true.
    treewalk::MarkExpandedItems(tree, Item(QStringLiteral("America")));
    EXPECT_TRUE(Node(QStringLiteral("Europe"))->IsExpanded());
    EXPECT_FALSE(Node(QStringLiteral("America"))->IsExpanded());
    EXPECT_FALSE(Node(QStringLiteral("USA"))->IsExpanded());
    // Starting from France covers France, Spain and their children. Europe is marked but lies
    // outside, so it stays closed, while Spain is reopened.
    treewalk::ExpandMarkedItems(tree, Item(QStringLiteral("France")));
    EXPECT_FALSE(tree.IsExpanded(Item(QStringLiteral("Europe"))));
    EXPECT_TRUE(tree.IsExpanded(Item(QStringLiteral("Spain"))));
}

// A denomination with sort key 0 takes its first type's ID. A key that is already set is kept, and
// a denomination without types stays at 0.
TEST(TreeWalksDenominations, ADenominationWithoutASortKeyTakesItsFirstType)
{
    CTreeCtrlEx tree;
    struct Case
    {
        const char* text;
        qint32 key;
        // For {502, 501}, 501 is added last and so comes first, and $1 expects 501.
        QList<qint32> types; // added in this order; the last added is the first
        qint32 expected;
    };
    const Case cases[] = {
        {"$1", 0, {502, 501}, 501},
        {"$2", 7, {601}, 7},
        {"$5", 0, {}, 0},
    };
    const Handle country = tree.InsertItem(0, ITreeControl::kLast, QStringLiteral("Canada"), -1);
    CCoinCollObject countryNode;
    tree.SetItemData(country, &countryNode);
    std::vector<std::unique_ptr<CDenomination>> denominations;
    for (const Case& c : cases) {
        denominations.push_back(std::make_unique<CDenomination>(QString::fromLatin1(c.text), c.key));
        for (qint32 type : c.types)
            denominations.back()->AddType(type, QStringLiteral("Type %1").arg(type), 1);
        const Handle h = tree.InsertItem(country, ITreeControl::kLast, QString::fromLatin1(c.text), -1);
        tree.SetItemData(h, denominations.back().get());
    }
    // A denomination before the start is left alone.
    const Handle before = tree.InsertItem(0, ITreeControl::kFirst, QStringLiteral("$10"), -1);
    // kFirst puts $10 at the root ahead of Canada, so a walk starting from Canada never reaches
    // it.
    CDenomination first(QStringLiteral("$10"), 0);
    first.AddType(900, QStringLiteral("Type 900"), 1);
    tree.SetItemData(before, &first);

    // This call covers only Canada and its three children, so first still reads 0 below.
    treewalk::SetDenominationTypeIds(tree, country);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(denominations[i]->GetSortTypeID(), cases[i].expected) << cases[i].text;
    EXPECT_EQ(first.GetSortTypeID(), 0);
    // With no start the whole tree is walked, and $10 takes its only type, 900.
    treewalk::SetDenominationTypeIds(tree);
    EXPECT_EQ(first.GetSortTypeID(), 900);
}
