// A small collection file for the node tests: three collections (one the
// trash can), four note types in three countries (one with an apostrophe),
// varieties whose series, seals and banks carry apostrophes and ";", notes
// that refer to dealers, customers, sets, locations and grading services,
// and a value table. Also a tree control that records what nodes insert.
#pragma once

#include "collection/model/coincollobject.h"
#include "collection/model/notesquery.h"
#include "collection/model/treeitem.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace nodetest {

// Matches both the 'Deleted Items' collection row and note 4's CollectionId, so that note is the
// one in the trash can.
constexpr qint32 kTrash = 99;

// Fixture that fills the base test database with a fixed set of rows before each node test. The
// helpers read back integer columns for assertions.
class NodeDb : public testsupport::AppDatabaseTest
{
protected:
    // The trash-can id goes on the session file before any rows go in. Tests then see collection
    // 99 as the trash can from their first query.
    void SetUp() override
    {
        // If the base setup hits a fatal failure, SetUp returns here and no inserts run.
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        theSession().File().SetTrashCanID(kTrash);
        // These are Jet SQL statements: '' escapes an apostrophe and #month/day/year# is a date
        // literal. Notes 2 and 5 have a sale date earlier than their purchase date. Type 5 spells
        // its country 'CANADA' against type 4's 'Canada', and type 6 has an empty country. Note 2
        // puts 0 in SetId and its set in SetId3. Dealer 0 is a '(none)' row.
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Other', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
            "[TypeWeight], "
            "[DenomWeight]) VALUES (1, 'United States', '$1', 'Silver Certificate', '1928-1957', 10, 1)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
            "[TypeWeight], "
            "[DenomWeight]) VALUES (2, 'United States', '$5', 'Federal Reserve Note', '', 5, 5)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
            "[TypeWeight], "
            "[DenomWeight]) VALUES (3, 'Côte d''Ivoire', '1000 Francs d''<b>Or</b>', 'Bank Note "
            "<i>l''Afrique</i>', '1960', 1, 1000)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [YearsPrinted], "
            "[TypeWeight], "
            "[DenomWeight]) VALUES (4, 'Canada', '$2 <b>Dominion''s</b>', 'Dominion Note "
            "\"<i>Queen''s</i>\"', "
            "'1923', 1, 2)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) VALUES (5, 'CANADA', "
            "'$1', 'x')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) VALUES (6, '', '$1', "
            "'y')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Seal], [Bank]) VALUES (10, 1, "
            "'1934', 'Blue', Null)",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Seal], [Bank]) "
            "VALUES (11, 1, '1934A', 'Yellow', Null)",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Seal], [Bank]) "
            "VALUES (12, 2, '1950', 'Green', 'Farmers'' National Bank')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Seal], [Bank]) "
            "VALUES (13, 3, 'A;B', 'blue', 'Banque; Centrale')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [Seal], [Bank]) VALUES (14, 4, Null, "
            "Null, Null)",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (0, '(none)')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (1, 'Joe''s Notes')",
            "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (2, 'Main St; Coins')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (1, 'O''Brien')",
            "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (2, 'Nobody')",
            "INSERT INTO [Sets] ([NameId], [Name]) VALUES (1, 'Set A')",
            "INSERT INTO [Sets] ([NameId], [Name]) VALUES (2, 'Set B')",
            "INSERT INTO [Sets] ([NameId], [Name]) VALUES (3, 'Set C')",
            "INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (1, 'Safe')",
            "INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (2, 'Attic')",
            "INSERT INTO [GradingServices] ([GradingServiceID], [GradingServiceName]) VALUES (1, 'PMG')",
            // note 1: dealer 1, bought on the first of March, wanted
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status], [DealerId], "
            "[Date Purchased], [Want]) VALUES (1, 1, 10, 1, 'Mint', 1, #3/1/2024#, True)",
            // note 2: set 2 in the third set column, bought on the last of March, sold in December
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status], [SetId], "
            "[SetId3], "
            "[Date Purchased], [CustomerId], [Date Sold]) "
            "VALUES (2, 1, 11, 1, 'Collector''s Pick', 0, 2, #3/31/2024#, 1, #12/5/2023#)",
            // note 3: a national bank note from a dealer, no purchase date, for sale
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status], "
            "[NationalCity], "
            "[NationalBank], [NationalState], [DealerId], [Sell]) "
            "VALUES (3, 2, 12, 2, 'mint', 'O''Fallon', 'First; National', 'Illinois', 2, True)",
            // note 4: in the trash can
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status], [DealerId], "
            "[LocationId], [SetId], [SetId2], [Date Purchased]) VALUES (4, 3, 13, 99, 'Mint', 1, 2, 1, 3, "
            "#3/10/2024#)",
            // note 5: set 1, graded, kept in the safe, bought in April, sold in March
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [SetId], "
            "[GradingServiceId], "
            "[LocationId], [Date Purchased], [Date Sold]) VALUES (5, 3, 13, 1, 1, 1, 1, #4/1/2024#, "
            "#3/2/2024#)",
            // note 6: nothing but its type
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) VALUES (6, 4, 14, 1)",
            "CREATE TABLE [Vals] ([TypeID] LONG, [VarietyID] LONG, [VF] CURRENCY)",
            "INSERT INTO [Vals] ([TypeID], [VarietyID], [VF]) VALUES (1, 10, 5)",
            "INSERT INTO [Vals] ([TypeID], [VarietyID], [VF]) VALUES (1, 11, 6)",
            "INSERT INTO [Vals] ([TypeID], [VarietyID], [VF]) VALUES (2, 12, 7)",
            "INSERT INTO [Vals] ([TypeID], [VarietyID], [VF]) VALUES (3, 13, 8)",
        };
        // A fatal failure from ExecAll aborts SetUp, so the test body does not run on a
        // half-filled database.
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }

    // The first column of every row, as numbers, in row order. Fails the
    // test when the statement does not run.
    static QList<qint32> Column(const QString& sql) { return testsupport::IntColumn(*Db(), sql); }
    // The same for a notes query, its values bound.
    static QList<qint32> Ids(const NotesQuery& query)
    {
        // The SQL text and its bound values come from the same query object, so the placeholders
        // in ToSql get the values from GetValues.
        return testsupport::IntColumn(*Db(), query.ToSql(), query.GetValues());
    }

    // Takes the list by value and sorts the copy ascending. Tests can then compare id sets when
    // row order is not fixed, e.g. {5,1,6} becomes {1,5,6}.
    static QList<qint32> Sorted(QList<qint32> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static qint32 Scalar(const QString& sql)
    {
        const QList<qint32> values = Column(sql);
        // Only the first row counts. -1 means the statement returned no rows.
        return values.isEmpty() ? -1 : values.first();
    }
};

// A tree control that keeps its items in memory.
class FakeTree : public ITreeControl
{
public:
    // One inserted node, with what the code under test set on it.
    struct Item
    {
        // 0 means the item is top-level.
        Handle parent = 0;
        QString text;
        // Stays -1 only until InsertItem, which sets both image fields to the passed image.
        int image = -1;
        int selectedImage = -1;
        int stateImage = 0;
        CCoinCollObject* data = nullptr;
        bool expanded = false;
        bool hasChildrenButton = false;
        // Set by DeleteItem instead of removing the entry. Later handles keep their positions in
        // m_items and still resolve.
        bool deleted = false;
        // Child handles in display order, kept in step with the sibling-placement rules in
        // InsertItem.
        QList<Handle> children;
    };

    // Returned by HasStateImages, so a test decides whether the tree reports check boxes.
    bool checkBoxes = false;
    // Each OnTypeItemInserted call, in call order, as (type id, item handle).
    QList<QPair<qint32, Handle>> typeItems;
    // Counts SortFolderChildren calls, including calls on items with no children.
    int folderSorts = 0;

    // Handles are positions in m_items plus one: the first insert returns 1, which leaves 0 for
    // "root" and "none". An insertAfter handle that is not among the siblings gives indexOf -1, so
    // the new item goes first.
    Handle InsertItem(Handle parent, Handle insertAfter, const QString& text, int image) override
    {
        Item item;
        item.parent = parent;
        item.text = text;
        item.image = item.selectedImage = image;
        m_items.append(item);
        const Handle h = Handle(m_items.size());
        QList<Handle>& siblings = ChildrenOf(parent);
        if (insertAfter == kFirst)
            siblings.prepend(h);
        else if (insertAfter == kLast)
            siblings.append(h);
        else
            siblings.insert(siblings.indexOf(insertAfter) + 1, h);
        return h;
    }
    // Only unlinks the item from its parent's list. Its own children stay linked under it and keep
    // their handles.
    void DeleteItem(Handle item) override
    {
        At(item).deleted = true;
        ChildrenOf(At(item).parent).removeAll(item);
    }
    void SetItemData(Handle item, CCoinCollObject* node) override { At(item).data = node; }
    // The const accessors index m_items directly, because At is non-const.
    CCoinCollObject* GetItemData(Handle item) const override { return m_items[int(item) - 1].data; }
    void SetItemImage(Handle item, int image, int selectedImage) override
    {
        At(item).image = image;
        At(item).selectedImage = selectedImage;
    }
    void SetItemText(Handle item, const QString& text) override { At(item).text = text; }
    QString GetItemText(Handle item) const override { return m_items[int(item) - 1].text; }
    bool HasStateImages() const override { return checkBoxes; }
    void SetItemStateImage(Handle item, int stateImage) override { At(item).stateImage = stateImage; }
    void SetItemHasChildren(Handle item, bool hasChildren) override
    {
        At(item).hasChildrenButton = hasChildren;
    }
    // Handle 0 reads the top-level list. 0 is returned when there are no children.
    Handle GetChildItem(Handle item) const override
    {
        const QList<Handle>& c = item == 0 ? m_roots : m_items[int(item) - 1].children;
        return c.isEmpty() ? 0 : c.first();
    }
    // Looks the item up in its parent's list. 0 is returned after the last sibling.
    Handle GetNextSiblingItem(Handle item) const override
    {
        const Handle parent = m_items[int(item) - 1].parent;
        const QList<Handle>& c = parent == 0 ? m_roots : m_items[int(parent) - 1].children;
        const qsizetype i = c.indexOf(item);
        return i + 1 < c.size() ? c[i + 1] : 0;
    }
    Handle GetParentItem(Handle item) const override { return m_items[int(item) - 1].parent; }
    void SelectItem(Handle item) override { selected = item; }
    void Expand(Handle item) override { At(item).expanded = true; }
    // Always reports the item as visible and changes nothing.
    bool EnsureVisible(Handle item) override { return true; }
    // Stable sort by QString comparison, which is case-sensitive by UTF-16 code unit. So 'CANADA'
    // sorts before 'Canada', and equal texts keep their insertion order.
    void SortChildren(Handle item) override
    {
        QList<Handle>& c = ChildrenOf(item);
        std::stable_sort(c.begin(), c.end(), [this](Handle a, Handle b) { return At(a).text < At(b).text; });
    }
    // Orders siblings by their nodes' CompareTo. When either item has no node attached, the
    // comparator returns false, so the pair counts as equal.
    void SortFolderChildren(Handle item) override
    {
        ++folderSorts;
        QList<Handle>& c = ChildrenOf(item);
        std::stable_sort(c.begin(), c.end(), [this](Handle a, Handle b) {
            const CCoinCollObject* na = At(a).data;
            const CCoinCollObject* nb = At(b).data;
            return na && nb && na->CompareTo(nb) < 0;
        });
    }
    // Only records the call. Tests check which type ids got items and in what order.
    void OnTypeItemInserted(qint32 typeId, Handle item) override { typeItems.append({typeId, item}); }

    // Converts a 1-based handle to its entry. Handle 0 has no entry, so code that may see the root
    // goes through ChildrenOf.
    Item& At(Handle h) { return m_items[int(h) - 1]; }
    // Maps 0 to the top-level list and any other handle to that item's children.
    QList<Handle>& ChildrenOf(Handle h) { return h == 0 ? m_roots : At(h).children; }
    // Texts of the direct children in display order, which gives assertions a quick view of one
    // tree level.
    QStringList ChildTexts(Handle h)
    {
        QStringList texts;
        for (Handle c : ChildrenOf(h))
            texts << At(c).text;
        return texts;
    }

    // Last handle passed to SelectItem. It stays 0 if nothing has been selected.
    Handle selected = 0;

private:
    // Only ever appended to, so an item's position never changes and its handle stays valid.
    QList<Item> m_items;
    // Top-level handles in display order, used wherever the parent handle is 0.
    QList<Handle> m_roots;
};

} // namespace nodetest
