// The collection manager and its collections over a fresh collection file:
// loading, the special collections, the last collection setting, new,
// rename and delete, the type branches and applying a value table.

#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/collectionsset.h"
#include "data/context/appcontext.h"
#include "data/context/dataservices.h"
#include "data/records/collectionitemsset.h"
#include "data/statements/catalogstatements.h"
#include "platform/archive/archive.h"
#include "platform/core/settings.h"
#include "platform/dao/dao.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/scriptedprompts.h"
#include "support/fixtures.h"
#include "support/testsession.h"
#include "tests/support/holdinside.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sqlite3.h>

namespace {

// A tree control in memory: items keep their parent, text, node, images and
// children in order, as the collections tree will.
class MemoryTree : public ITreeControl
{
public:
    struct Item
    {
        Handle parent = 0;
        QString text;
        CCoinCollObject* node = nullptr;
        int image = -1;
        int selectedImage = -1;
        bool expanded = false;
        QList<Handle> children;
    };

    Handle InsertItem(Handle parent, Handle insertAfter, const QString& text, int image) override
    {
        const Handle h = ++m_next;
        Item item;
        item.parent = parent;
        item.text = text;
        item.image = image;
        item.selectedImage = image;
        m_items[h] = item;
        QList<Handle>& siblings = ChildrenOf(parent);
        if (insertAfter == kFirst)
            siblings.prepend(h);
        else if (insertAfter == kLast || !siblings.contains(insertAfter))
            siblings.append(h);
        else
            siblings.insert(siblings.indexOf(insertAfter) + 1, h);
        return h;
    }
    void DeleteItem(Handle item) override
    {
        if (!m_items.count(item))
            return;
        for (Handle child : QList<Handle>(m_items[item].children))
            DeleteItem(child);
        ChildrenOf(m_items[item].parent).removeAll(item);
        m_items.erase(item);
    }
    void SetItemData(Handle item, CCoinCollObject* node) override { m_items[item].node = node; }
    CCoinCollObject* GetItemData(Handle item) const override
    {
        return Find(item) ? Find(item)->node : nullptr;
    }
    void SetItemImage(Handle item, int image, int selectedImage) override
    {
        m_items[item].image = image;
        m_items[item].selectedImage = selectedImage;
    }
    void SetItemText(Handle item, const QString& text) override { m_items[item].text = text; }
    QString GetItemText(Handle item) const override { return Find(item) ? Find(item)->text : QString(); }
    bool HasStateImages() const override { return false; }
    void SetItemStateImage(Handle, int) override {}
    void SetItemHasChildren(Handle, bool) override {}
    Handle GetChildItem(Handle item) const override
    {
        const QList<Handle> children = Children(item);
        return children.isEmpty() ? 0 : children.first();
    }
    Handle GetNextSiblingItem(Handle item) const override
    {
        const Item* p = Find(item);
        if (!p)
            return 0;
        const QList<Handle> siblings = Children(p->parent);
        const qsizetype i = siblings.indexOf(item);
        return i + 1 < siblings.size() ? siblings[i + 1] : 0;
    }
    Handle GetParentItem(Handle item) const override { return Find(item) ? Find(item)->parent : 0; }
    void SelectItem(Handle item) override { m_selected = item; }
    void Expand(Handle item) override { m_items[item].expanded = true; }
    bool EnsureVisible(Handle) override { return true; }
    void SortChildren(Handle item) override
    {
        std::stable_sort(ChildrenOf(item).begin(), ChildrenOf(item).end(), [this](Handle a, Handle b) {
            return m_items[a].text.compare(m_items[b].text, Qt::CaseInsensitive) < 0;
        });
    }
    // The folder trees' rule: the trash can last, the rest by CompareTo.
    void SortFolderChildren(Handle item) override
    {
        std::stable_sort(ChildrenOf(item).begin(), ChildrenOf(item).end(), [this](Handle a, Handle b) {
            auto trash = [this](Handle h) {
                auto* c = dynamic_cast<CCollection*>(m_items[h].node);
                return c && c->IsTrashCan();
            };
            if (trash(a) != trash(b))
                return trash(b);
            return m_items[a].node && m_items[b].node && m_items[a].node->CompareTo(m_items[b].node) < 0;
        });
    }

    QList<Handle> Children(Handle item) const
    {
        if (item == 0)
            return m_roots;
        const Item* p = Find(item);
        return p ? p->children : QList<Handle>();
    }
    QStringList ChildTexts(Handle item) const
    {
        QStringList texts;
        for (Handle h : Children(item))
            texts << GetItemText(h);
        return texts;
    }
    Handle ChildByText(Handle parent, const QString& text) const
    {
        for (Handle h : Children(parent)) {
            if (GetItemText(h) == text)
                return h;
        }
        return 0;
    }
    const Item* Find(Handle h) const
    {
        auto it = m_items.find(h);
        return it == m_items.end() ? nullptr : &it->second;
    }
    Handle Selected() const { return m_selected; }

private:
    QList<Handle>& ChildrenOf(Handle item) { return item == 0 ? m_roots : m_items[item].children; }

    std::map<Handle, Item> m_items;
    QList<Handle> m_roots;
    Handle m_next = 0;
    Handle m_selected = 0;
};

class CollectionMgrTest : public testsupport::AppDatabaseTest
{
protected:
    CollectionMgrTest() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        testsupport::FailOnUnscripted(m_prompts);
    }
    // Statement failures throw here, as the code under test sees them.
    void Exec(const QString& sql) { Db()->Execute(sql, dbFailOnError); }
    std::optional<qint32> QueryLong(const QString& sql) { return testsupport::QueryLong(*Db(), sql); }
    QString QueryText(const QString& sql) { return testsupport::QueryText(*Db(), sql); }
    qint32 AddCollectionRow(const QString& name, int type = 0)
    {
        Exec(QStringLiteral("INSERT INTO [Collections] ([Name], [Type], [Comments]) VALUES (%1, %2, '')")
                 .arg(jet::quoteText(name))
                 .arg(type));
        return *QueryLong(QStringLiteral("SELECT MAX([CollectionID]) FROM [Collections]"));
    }
    qint32 AddNote(qint32 collectionId, qint32 typeId, qint32 varietyId, const QString& grade = QString(),
                   bool userValue = false, double value = 1.0)
    {
        Exec(QStringLiteral(
                 "INSERT INTO [My Collection] ([CollectionId], [TypeID], [VarietyID], [Quantity], [Grade], "
                 "[UserValue], [Current Value]) VALUES (%1, %2, %3, 1, %4, %5, %6)")
                 .arg(collectionId)
                 .arg(typeId)
                 .arg(varietyId)
                 .arg(jet::quoteText(grade))
                 .arg(userValue ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(value));
        return *QueryLong(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    }
    // Adds a trigger through a second connection, to make one statement fail.
    void AddFailingTrigger(const char* sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_path).constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
    }
    static QStringList Names(const QList<CCollection*>& collections)
    {
        QStringList names;
        for (const CCollection* c : collections)
            names << c->GetName();
        return names;
    }

    ScopedScriptedPrompts m_prompts;
};

// Ids of the starter rows: trash can, want list, "My Collection".
constexpr qint32 kTrashId = 1;
constexpr qint32 kWantId = 2;
constexpr qint32 kMyCollectionId = 3;
// Starter catalogue: two $1 types and one $2 type of the United States.
constexpr qint32 kType1928 = 100001;
constexpr qint32 kType1934 = 100002;
constexpr qint32 kTypeTwo = 100010;
constexpr qint32 kVariety1928 = 5000001;

// ---- loading

TEST_F(CollectionMgrTest, LoadKeepsTheRowsInReverseOrder)
{
    AddCollectionRow(QStringLiteral("Alpha"));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    EXPECT_EQ(Names(mgr.GetCollections()),
              (QStringList{"Alpha", "My Collection", "Want List", "Deleted Items"}));
    EXPECT_EQ(mgr.GetFirstCollection()->GetName(), QStringLiteral("Alpha"));
    EXPECT_EQ(mgr.FindCollection(kWantId)->GetName(), QStringLiteral("Want List"));
    EXPECT_EQ(mgr.FindCollection(999999), nullptr);

    // Loading again rebuilds the array instead of adding to it.
    ASSERT_TRUE(mgr.LoadCollections());
    EXPECT_EQ(mgr.GetCollections().size(), 4);
}

TEST_F(CollectionMgrTest, TheApplicationReloadsItsCollections)
{
    // Without a manager there is nothing to reload.
    EXPECT_FALSE(CCollectionModels::Of(theSession().Context()).ReloadCollections());
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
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
    EXPECT_EQ(mgr.GetDefaultCollection()->GetID(), kMyCollectionId);

    // Root items by name, the trash can last, each carrying its node and images.
    EXPECT_EQ(tree.ChildTexts(0), (QStringList{"Alpha", "My Collection", "Want List", "Deleted Items"}));
    const MemoryTree::Item* trash = tree.Find(tree.ChildByText(0, QStringLiteral("Deleted Items")));
    const MemoryTree::Item* want = tree.Find(tree.ChildByText(0, QStringLiteral("Want List")));
    const MemoryTree::Item* alpha = tree.Find(tree.ChildByText(0, QStringLiteral("Alpha")));
    ASSERT_TRUE(trash && want && alpha);
    EXPECT_EQ(trash->node, mgr.GetTrashCan());
    EXPECT_EQ(std::make_pair(trash->image, trash->selectedImage), std::make_pair(8, 9));
    EXPECT_EQ(std::make_pair(want->image, want->selectedImage), std::make_pair(10, 11));
    EXPECT_EQ(std::make_pair(alpha->image, alpha->selectedImage), std::make_pair(0, 1));
    EXPECT_EQ(mgr.GetCollectionTree(), &tree);

    // Without the trash can the tree leaves it out, but it is still known.
    MemoryTree other;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&other, 0, false));
    EXPECT_EQ(other.ChildTexts(0), (QStringList{"Alpha", "My Collection", "Want List"}));
    EXPECT_EQ(mgr.GetTrashCan()->GetID(), kTrashId);
}

TEST_F(CollectionMgrTest, DefaultCollectionRule)
{
    struct Case
    {
        const char* what;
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
    EXPECT_EQ(empty.GetDefaultCollection(), nullptr);
    EXPECT_TRUE(empty.RestoreLastCollection());
    EXPECT_EQ(empty.GetCurrentCollection(), nullptr);
}

TEST_F(CollectionMgrTest, WhenTwoCollectionsShareASpecialTypeTheLastInArrayOrderWins)
{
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
    const Case cases[] = {
        {"named collection", QStringLiteral("Want List"), "Want List"},
        {"case differs: first that is not the trash can", QStringLiteral("alpha"), "Alpha"},
        {"no such collection", QStringLiteral("Gone"), "Alpha"},
        {"no setting", std::nullopt, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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
    mgr.SaveLastCollection();
    EXPECT_FALSE(Settings::HasEntry(QString(), QStringLiteral("LastCollection")));

    mgr.SetCurrentCollection(mgr.FindCollection(kWantId));
    mgr.SaveLastCollection();
    EXPECT_EQ(Settings::GetProfileString(QString(), QStringLiteral("LastCollection")),
              QStringLiteral("Want List"));

    CCollectionMgr next(theSession().Context());
    ASSERT_TRUE(next.LoadCollections());
    ASSERT_TRUE(next.RestoreLastCollection());
    EXPECT_EQ(next.GetCurrentCollection()->GetID(), kWantId);
}

// ---- type branches

TEST_F(CollectionMgrTest, FillingBuildsTheBranchOfEachCollectionsNoteTypes)
{
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kTypeTwo, 0);
    AddNote(kMyCollectionId, 0, 0);  // no type: no node
    AddNote(kTrashId, kType1934, 0); // the trash can shows no types

    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));

    const auto mine = tree.ChildByText(0, QStringLiteral("My Collection"));
    ASSERT_NE(mine, 0u);
    // The branch is read when it is first needed.
    EXPECT_TRUE(tree.ChildTexts(mine).isEmpty());
    ASSERT_TRUE(mgr.FindCollection(kMyCollectionId)->EnsureBranchFilled());
    EXPECT_EQ(tree.ChildTexts(mine), QStringList{"United States"});
    const auto us = tree.ChildByText(mine, QStringLiteral("United States"));
    EXPECT_EQ(tree.Find(us)->image, 2);
    QStringList denominations = tree.ChildTexts(us);
    denominations.sort();
    EXPECT_EQ(denominations, (QStringList{"$1", "$2"}));
    const auto one = tree.ChildByText(us, QStringLiteral("$1"));
    EXPECT_EQ(tree.ChildTexts(one), QStringList{"Silver Certificates, Series 1928 (1928-1928E)"});
    EXPECT_TRUE(tree.ChildTexts(tree.ChildByText(0, QStringLiteral("Deleted Items"))).isEmpty());
    EXPECT_TRUE(mgr.GetTrashCan()->GetCountries().isEmpty());

    // The nodes mirror the items.
    CCollection* collection = mgr.FindCollection(kMyCollectionId);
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
    ASSERT_TRUE(mgr.AddCollectionsToTree(&refreshed, 0, true));
    ASSERT_TRUE(collection->EnsureBranchFilled());
    const auto mine2 = refreshed.ChildByText(0, QStringLiteral("My Collection"));
    EXPECT_EQ(refreshed.ChildTexts(mine2), QStringList{"United States"});
    EXPECT_EQ(collection->GetCountries().size(), 1);
}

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

    ASSERT_TRUE(mine->AddTypeById(kType1928));
    ASSERT_TRUE(mine->AddTypeById(kType1934));
    ASSERT_TRUE(mine->AddTypeById(kType1934)); // already there: nothing new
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
    const auto twinItem = twin->GetTreeItem().GetHandle();
    // The type added first goes: the twin, listed before it, stays.
    ASSERT_TRUE(mine->DeleteType(kType1928));
    EXPECT_EQ(dollar->FindType(kType1928), nullptr);
    EXPECT_EQ(dollar->FindType(kTwin), twin);
    ASSERT_NE(tree.Find(twinItem), nullptr);
    EXPECT_EQ(tree.GetItemData(twinItem), twin);
    EXPECT_EQ(tree.Children(dollar->GetTreeItem().GetHandle()), QList<ITreeControl::Handle>{twinItem});
}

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

TEST_F(CollectionMgrTest, CatalogueHoldsEveryTypeAndTheDistinctTexts)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCatalog());
    const qint32 typeCount = *QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Types]"));
    qint32 nodes = 0;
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
    mgr.FillDenominationCombo(&combo);
    EXPECT_EQ(combo.count(), mgr.GetDenominations().size());
    EXPECT_EQ(combo.itemText(0), mgr.GetDenominations().first());

    // A catalogue shown in another tree: the countries are its root items.
    MemoryTree picker;
    mgr.AddCatalogToTree(&picker);
    EXPECT_EQ(picker.ChildTexts(0), QStringList{"United States"});
}

TEST_F(CollectionMgrTest, TheCatalogueIsReadAtItsFirstUse)
{
    // Each use, on a manager that has not read the catalogue (or let it go
    // after a type was added), finds the file's types and texts.
    struct Use
    {
        const char* what;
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
    qint32 typeId = 190100;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        CCollectionMgr fresh(theSession().Context());
        CCollectionMgr deferred(theSession().Context());
        ASSERT_TRUE(deferred.LoadCatalog());
        EXPECT_TRUE(deferred.IsCatalogLoaded());
        deferred.DeferCatalog();
        Exec(QStringLiteral("DELETE FROM [Types] WHERE [Country] = %1").arg(jet::quoteText(country)));
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[YearsPrinted], [TypeWeight], [DenomWeight]) VALUES (%1, %2, %3, 'Shell', "
                            "'1901', 1, 1)")
                 .arg(++typeId)
                 .arg(jet::quoteText(country), jet::quoteText(denomination)));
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

// ---- lists of collections

TEST_F(CollectionMgrTest, TargetListsLeaveOutTheTrashCanAndTheSelectedCollection)
{
    AddCollectionRow(QStringLiteral("Alpha"));
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    mgr.SetCurrentNode(mgr.FindCollection(kMyCollectionId));

    QListWidget list;
    mgr.FillCollectionListBox(&list, false);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Want List"));
    EXPECT_EQ(static_cast<CCollection*>(list.item(1)->data(Qt::UserRole).value<void*>()),
              mgr.FindCollection(kWantId));

    QListWidget all;
    mgr.FillCollectionListBox(&all, true);
    EXPECT_EQ(all.count(), 3);

    QListWidget checks;
    mgr.FillCollectionCheckList(&checks);
    ASSERT_EQ(checks.count(), 3);
    for (int i = 0; i < checks.count(); ++i)
        EXPECT_EQ(checks.item(i)->checkState(), Qt::Checked);
}

// ---- new, rename, delete

TEST_F(CollectionMgrTest, NewCollectionStripsTheNameAndShowsTheCollection)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));

    CCollection* created =
        mgr.NewCollection(QStringLiteral("John's *Best*"), QStringLiteral("notes 'n' such"), 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), QStringLiteral("Johns Best"));
    EXPECT_EQ(mgr.GetFirstCollection(), created);
    EXPECT_EQ(mgr.GetCurrentCollection(), created);
    const qint32 id = created->GetID();
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Name] FROM [Collections] WHERE [CollectionID] = %1").arg(id)),
              QStringLiteral("Johns Best"));
    EXPECT_EQ(
        QueryText(QStringLiteral("SELECT [Comments] FROM [Collections] WHERE [CollectionID] = %1").arg(id)),
        QStringLiteral("notes 'n' such"));
    // Its folder lists its own notes.
    EXPECT_EQ(created->GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[CollectionId] = ?"), {id}}}));
    EXPECT_EQ(mgr.FindCollection(kMyCollectionId)->GetNotesConditions(),
              (BoundConditions{{QStringLiteral("[My Collection].[CollectionId] = ?"), {3}}}));

    // Its item is in the tree, sorted among the others, and selected.
    EXPECT_EQ(tree.ChildTexts(0), (QStringList{"Johns Best", "My Collection", "Want List", "Deleted Items"}));
    EXPECT_EQ(tree.GetItemData(tree.Selected()), created);

    // The same name again finds the row there is: no second row, no second node.
    EXPECT_EQ(mgr.NewCollection(QStringLiteral("johns best"), QString(), 0), created);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
    EXPECT_EQ(mgr.GetCollections().size(), 4);

    // Nothing left of the name: nothing made.
    EXPECT_EQ(mgr.NewCollection(QStringLiteral("*'*"), QString(), 0), nullptr);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
}

TEST_F(CollectionMgrTest, NewCollectionCommandTakesNameAndDescriptionFromTheDialog)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    // Without a dialog nothing is asked and nothing made.
    EXPECT_FALSE(mgr.OnNewCollection());

    int asked = 0;
    bool answer = false;
    mgr.SetNewCollectionDialog([&](QString& name, QString& description, quint16& type) {
        ++asked;
        name = QStringLiteral("Farmers' National Bank");
        description = QStringLiteral("Notes from the <b>farm</b> & 'bank'");
        type = 0;
        return answer;
    });
    EXPECT_FALSE(mgr.OnNewCollection());
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 3);

    answer = true;
    ASSERT_TRUE(mgr.OnNewCollection());
    EXPECT_EQ(asked, 2);
    CCollection* created = mgr.GetFirstCollection();
    EXPECT_EQ(created->GetName(), QStringLiteral("Farmers National Bank"));
    EXPECT_EQ(created->GetDescription(), QStringLiteral("Notes from the <b>farm</b> & 'bank'"));
    EXPECT_EQ(QueryText(QStringLiteral("SELECT [Comments] FROM [Collections] WHERE [CollectionID] = %1")
                            .arg(created->GetID())),
              QStringLiteral("Notes from the <b>farm</b> & 'bank'"));
}

TEST_F(CollectionMgrTest, UpdateRowWritesTheRowTheNodeAndTheItem)
{
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    MemoryTree tree;
    ASSERT_TRUE(mgr.AddCollectionsToTree(&tree, 0, true));
    CCollection* want = mgr.FindCollection(kWantId);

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
    EXPECT_EQ(tree.GetItemText(want->GetTreeItem().GetHandle()), QStringLiteral("O'Brien's wants"));

    // A collection whose row is gone keeps its texts.
    CCollection ghost(theSession().Context(), QStringLiteral("Ghost"), QString(), 0, 4242);
    EXPECT_FALSE(ghost.UpdateRow(QStringLiteral("New"), QString(), 0));
    EXPECT_EQ(ghost.GetName(), QStringLiteral("Ghost"));
}

TEST_F(CollectionMgrTest, DeletingACollectionMovesItsNotesToTheTrashCan)
{
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    const qint32 a1 = AddNote(alpha, kType1928, kVariety1928);
    const qint32 a2 = AddNote(alpha, kTypeTwo, 0);
    const qint32 kept = AddNote(kMyCollectionId, kType1928, kVariety1928);
    CCollectionMgr::CreateFor(theSession().Context());
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));
    CCollection* doomed = mgr.FindCollection(alpha);
    ASSERT_NE(doomed, nullptr);
    mgr.SetCurrentCollection(doomed);
    mgr.SetCurrentNode(doomed->GetCountries().first());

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

    m_prompts.AnswerMessage(IDOK, QStringLiteral("The Trash Can cannot be deleted"));
    EXPECT_FALSE(mgr.GetTrashCan()->DeleteNode());
    EXPECT_FALSE(mgr.DeleteCollection(kTrashId));
    EXPECT_TRUE(m_prompts.Satisfied());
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
    failing.EndEveryMatch();
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    m_prompts.AnswerMessage(IDOK); // the engine's error
    EXPECT_FALSE(mgr.DeleteCollection(alpha));
    EXPECT_TRUE(m_prompts.Satisfied());
    // The move of the notes was undone with the failed delete.
    EXPECT_EQ(
        *QueryLong(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note)),
        alpha);
    EXPECT_NE(mgr.FindCollection(alpha), nullptr);
}

TEST_F(CollectionMgrTest, WithoutATrashCanNothingIsDeleted)
{
    Exec(QStringLiteral("UPDATE [Collections] SET [Type] = 0 WHERE [CollectionID] = 1"));
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    const qint32 note = AddNote(alpha, kType1928, kVariety1928);
    CCollectionMgr mgr(theSession().Context());
    ASSERT_TRUE(mgr.LoadCollections());
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    m_prompts.AnswerMessage(IDOK, QStringLiteral("Deleted Items"));
    EXPECT_FALSE(mgr.DeleteCollection(alpha));
    EXPECT_EQ(
        *QueryLong(QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(note)),
        alpha);
    EXPECT_EQ(*QueryLong(QStringLiteral("SELECT COUNT(*) FROM [Collections]")), 4);
}

// ---- the catalogue tree of other dialogs, the name look-up, the archive

TEST_F(CollectionMgrTest, ANewTypeJoinsTheCatalogueShownInAnotherTree)
{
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
    const Case cases[] = {
        {"O'Brien's \"Best\"", true},
        {"o'brien's \"best\"", true},
        {"O'Brien", false},
        {"' OR 1=1 OR Name = '", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        CCollectionsSet set(Db());
        EXPECT_EQ(set.FindByName(c.name), c.found);
        if (c.found) {
            EXPECT_EQ(set.m_Name, QStringLiteral("O'Brien's \"Best\""));
        }
    }
    EXPECT_TRUE(m_prompts.Questions().isEmpty());
}

TEST_F(CollectionMgrTest, ACollectionArchiveReadsBackWithItsCountries)
{
    CCollection original(theSession().Context(), QStringLiteral("Mine"), QStringLiteral("kept notes"),
                         CCollection::kWantListType, 42);
    original.SetExpanded(true);
    original.AddType(kType1928, QStringLiteral("United States"), QStringLiteral("$1"), false);

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    {
        CArchive ar(&buffer, CArchive::store);
        ar << &original;
        ar.Close();
    }
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CArchive ar(&buffer, CArchive::load);
    ar.SetLoadContext(&theSession().Context());
    CObject* loaded = nullptr;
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
    EXPECT_EQ(copy->GetCountries().first()->GetCollection(), copy);
}

TEST_F(CollectionMgrTest, TheApplicationsManagerAnswersForTheDataServices)
{
    const qint32 alpha = AddCollectionRow(QStringLiteral("Alpha"));
    AddNote(kMyCollectionId, kType1928, kVariety1928);
    AddNote(kMyCollectionId, kType1934, 0);
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    CCollectionMgr& mgr = *CCollectionModels::Of(theSession().Context()).Manager();
    ASSERT_EQ(mgr.GetCollections().size(), 4);
    ASSERT_TRUE(mgr.AddCollectionsToTree(nullptr, 0, true));

    // New notes go to the current collection.
    mgr.SetCurrentCollection(mgr.FindCollection(alpha));
    EXPECT_EQ(theSession().Context().DataServices().GetCollectionForNewNotes(), alpha);

    // A type deleted from the catalogue leaves the collections' branches.
    CDenomination* one = mgr.FindCollection(kMyCollectionId)
                             ->FindCountry(QStringLiteral("United States"))
                             ->FindDenomination(QStringLiteral("$1"));
    ASSERT_NE(one->FindType(kType1934), nullptr);
    ASSERT_TRUE(CCatalogStatements(theSession().Context()).DeleteType(kType1934, false));
    EXPECT_EQ(one->FindType(kType1934), nullptr);
    EXPECT_NE(one->FindType(kType1928), nullptr);
}

} // namespace
