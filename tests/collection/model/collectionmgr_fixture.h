// The collection manager's tests share this fixture: a fresh collection file,
// a tree control in memory and the starter rows' ids.
#pragma once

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

namespace collectionmgrtest {

// A tree control in memory: items keep their parent, text, node, images and
// children in order, as the collections tree will.
class MemoryTree : public ITreeControl
{
public:
    // One record per handle; a parent of 0 puts the item among the roots, since ChildrenOf and
    // Children map handle 0 to m_roots.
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

    // Handles come from a counter that starts at 1, so 0 never names an item and can mean the root
    // or "none". kFirst prepends, kLast or an insertAfter that is not a sibling appends, and any
    // other sibling places the new item right after it: siblings {3, 5} with insertAfter 3 become
    // {3, h, 5}.
    Handle InsertItem(Handle parent, Handle insertAfter, const QString& text, int image) override
    {
        const Handle h = ++m_next;
        Item item;
        item.parent = parent;
        item.text = text;
        item.image = image;
        // The selected image starts as the normal one until SetItemImage gives both.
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
    // Removes the whole subtree depth first; a handle not in the map is ignored, so deleting twice
    // is harmless.
    void DeleteItem(Handle item) override
    {
        if (!m_items.count(item))
            return;
        // Iterates over a copy, because each recursive call removes that child from this very
        // list.
        for (Handle child : QList<Handle>(m_items[item].children))
            DeleteItem(child);
        // Unlinks from the parent's list, or the roots, before erase, while the item's parent is
        // still readable.
        ChildrenOf(m_items[item].parent).removeAll(item);
        m_items.erase(item);
    }
    void SetItemData(Handle item, CCoinCollObject* node) override { m_items[item].node = node; }
    // Getters go through Find, so an unknown handle yields null, empty text or 0 instead of
    // creating an entry.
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
    // No state images: the two calls below do nothing, and the tree never keeps a has-children
    // flag.
    bool HasStateImages() const override { return false; }
    void SetItemStateImage(Handle, int) override {}
    void SetItemHasChildren(Handle, bool) override {}
    // Handle 0 gives the first root, since Children(0) is the root list.
    Handle GetChildItem(Handle item) const override
    {
        const QList<Handle> children = Children(item);
        return children.isEmpty() ? 0 : children.first();
    }
    // The next sibling is read from the parent's child list; the last child or an unknown handle
    // gives 0.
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
    // Case-insensitive by text; stable_sort keeps items with equal texts in insertion order.
    void SortChildren(Handle item) override
    {
        std::stable_sort(ChildrenOf(item).begin(), ChildrenOf(item).end(), [this](Handle a, Handle b) {
            return m_items[a].text.compare(m_items[b].text, Qt::CaseInsensitive) < 0;
        });
    }
    // The folder trees' rule: the trash can last, the rest by CompareTo.
    void SortFolderChildren(Handle item) override
    {
        // A trash can sorts after anything else: for a trash a and plain b, trash(b) is false so a
        // is not placed first, while b against a returns true. Items without a node never compare
        // less, so they keep their place.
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

    // Returns a copy: handle 0 gives the roots, an unknown handle an empty list.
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
    // The first child whose text matches exactly, or 0 when none does.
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
    // Unlike Children, this gives a writable list, and operator[] creates an empty item for a
    // handle not yet in the map.
    QList<Handle>& ChildrenOf(Handle item) { return item == 0 ? m_roots : m_items[item].children; }

    std::map<Handle, Item> m_items;
    QList<Handle> m_roots;
    Handle m_next = 0;
    // 0 until SelectItem is called.
    Handle m_selected = 0;
};

class CollectionMgrTest : public testsupport::AppDatabaseTest
{
protected:
    CollectionMgrTest() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        // Runs after the base setup so that m_prompts is in place for everything the test then
        // does.
        testsupport::FailOnUnscripted(m_prompts);
    }
    // Statement failures throw here, as the code under test sees them.
    void Exec(const QString& sql) { Db()->Execute(sql, dbFailOnError); }
    std::optional<qint32> QueryLong(const QString& sql) { return testsupport::QueryLong(*Db(), sql); }
    QString QueryText(const QString& sql) { return testsupport::QueryText(*Db(), sql); }
    // The name goes through jet::quoteText, so quotes in it are safe in the literal; the new row's
    // id is read back as the largest CollectionID.
    qint32 AddCollectionRow(const QString& name, int type = 0)
    {
        Exec(QStringLiteral("INSERT INTO [Collections] ([Name], [Type], [Comments]) VALUES (%1, %2, '')")
                 .arg(jet::quoteText(name))
                 .arg(type));
        return *QueryLong(QStringLiteral("SELECT MAX([CollectionID]) FROM [Collections]"));
    }
    // Quantity is always 1; userValue becomes the literal True or False; the id returned is the
    // largest note ID after the insert.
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
    // Names in the order of the given list, so tests can check array order.
    static QStringList Names(const QList<CCollection*>& collections)
    {
        QStringList names;
        for (const CCollection* c : collections)
            names << c->GetName();
        return names;
    }

    // The scripted answers for prompts; Satisfied tells whether each one was used.
    ScopedScriptedPrompts m_prompts;
};

// Ids of the starter rows: trash can, want list, "My Collection".
constexpr qint32 kTrashId = 1;
// These ids are what the starter rows get in a fresh file; the tests check them against the
// manager.
constexpr qint32 kWantId = 2;
constexpr qint32 kMyCollectionId = 3;
// Starter catalogue: two $1 types and one $2 type of the United States.
constexpr qint32 kType1928 = 100001;
constexpr qint32 kType1934 = 100002;
constexpr qint32 kTypeTwo = 100010;
// The variety row that belongs to kType1928.
constexpr qint32 kVariety1928 = 5000001;

} // namespace collectionmgrtest
