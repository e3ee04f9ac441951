// The collections tree reads a collection's branch when it is first needed:
// after the fill only the collections stand, each with its expander; opening
// one builds what reading every branch at once built; every search for an
// item reads the branch it needs; notes added meanwhile show when the branch
// is read, and hints about types leave unread branches alone.

#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/foldertree.h"
#include "data/records/collectionitemsset.h"
#include "data/session/view.h"
#include "platform/dao/daoconnection.h"
#include "support/statementtrace.h"
#include "support/testsession.h"
#include "tests/collection/model/test_selected_notes.h"
#include "tests/collection/model/testdocument.h"
#include "tests/collection/trees/test_colltree_fixture.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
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

// The types a collection's branch shows, by id.
QList<qint32> TypesShown(const CCollection& collection)
{
    QList<qint32> ids;
    for (const CCountry* pCountry : collection.GetCountries()) {
        for (const CDenomination* pDenomination : pCountry->GetDenominations()) {
            for (const CType* pType : pDenomination->GetTypes())
                ids << pType->GetID();
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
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

// A move or copy of a large selection names thousands of types in its hint:
// each collection asks which of them it still holds a thousand types to a
// statement, not one statement a type, and its branch shows exactly those.
TEST_F(CollTreeBranchTest, ThousandsOfTypesInAHintAreAskedAThousandToAStatement)
{
    // 2,500 types, one note each in My Collection, a second one for the even
    // ones; the last hundred in a country of their own.
    constexpr int kTypes = 2500;
    constexpr qint32 kFirst = 9200000;
    constexpr int kZembla = 2400;
    sqlite3* raw = Db()->connection()->handle();
    const auto exec = [raw](const QString& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    };
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(kTypes - 1);
    exec(numbers +
         QStringLiteral("INSERT INTO Types (TypeID, Country, Denomination, Description, TypeWeight, "
                        "DenomWeight) SELECT %1 + i, CASE WHEN i >= %2 THEN 'Zembla' ELSE "
                        "CASE i % 3 WHEN 0 THEN 'Ruritania' WHEN 1 THEN 'Syldavia' ELSE 'Borduria' "
                        "END END, (i % 6) || ' Crowns', 'Note ' || i, 0, i % 6 FROM n")
             .arg(kFirst)
             .arg(kZembla));
    constexpr qint32 kFirstVariety = 10200000;
    exec(numbers + QStringLiteral("INSERT INTO Varieties (VarietyID, TypeID, Series) SELECT %1 + i, %2 + i, "
                                  "'A' FROM n")
                       .arg(kFirstVariety)
                       .arg(kFirst));
    // A note of each type into the collection.
    const auto notes = [&](qint32 collectionId) {
        return numbers + QStringLiteral("INSERT INTO \"My Collection\" (CollectionId, TypeID, VarietyID, "
                                        "Quantity) SELECT %1, %2 + i, %3 + i, 1 FROM n")
                             .arg(collectionId)
                             .arg(kFirst)
                             .arg(kFirstVariety);
    };
    exec(notes(kMineId));
    exec(notes(kMineId) + QStringLiteral(" WHERE i % 2 = 0 AND i < %1").arg(kZembla));
    QSet<qint32> types;
    QList<qint32> evenTypes;
    for (int i = 0; i < kTypes; ++i) {
        types.insert(kFirst + i);
        if (i % 2 == 0 && i < kZembla)
            evenTypes << kFirst + i;
    }

    ASSERT_TRUE(Tree().FillTree(1, true));
    for (const char* name : {"My Collection", "Empty Box", "Aardvark's Notes"})
        CTreeCtrlEx::ItemOf(RootNamed(QString::fromUtf8(name)))->setExpanded(true);
    ASSERT_EQ(TypesShown(*Collection(kMineId)).size(), 3 + kTypes);

    const auto hints = [&](QList<qint32> collections) {
        testsupport::StatementTrace trace(raw);
        for (qint32 id : collections) {
            CNotesChange change(id, types);
            Tree().OnUpdate(nullptr, kHintNotesChanged, CHintObject(&change));
        }
        // The connection's own look at the schema aside.
        qsizetype reads = 0;
        for (const QString& statement : trace.Statements())
            reads += statement.startsWith(QLatin1String("PRAGMA")) ? 0 : 1;
        return reads;
    };
    const QList<qint32> sorted = [&] {
        QList<qint32> ids(types.begin(), types.end());
        std::sort(ids.begin(), ids.end());
        return ids;
    }();

    // Moved: the rows after the four notes the fixture put there, the first
    // note of each type. Each hint asks in three statements (a thousand
    // types each), the source's and the target's.
    {
        QList<int> rows;
        for (int row = 4; row < 4 + kTypes; ++row)
            rows << row;
        testsupport::SelectedNotes firsts(Db(), kMineId, rows);
        ASSERT_TRUE(Collection(kEmptyId)->MoveCopyItems(&firsts, false));
    }
    ASSERT_EQ(
        *QueryLong(
            QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE [CollectionId] = %1").arg(kEmptyId)),
        kTypes);
    EXPECT_EQ(hints({kEmptyId, kMineId}), 2 * 3);
    EXPECT_EQ(TypesShown(*Collection(kEmptyId)), sorted);
    EXPECT_EQ(TypesShown(*Collection(kMineId)), (QList<qint32>{kType1928, kType1934, kTypeTwo} + evenTypes));
    const Handle mine = RootNamed("My Collection");
    EXPECT_EQ(Child(mine, QStringLiteral("Zembla")), 0u);
    EXPECT_EQ(Texts(Child(mine, QStringLiteral("Ruritania"))), (QStringList{"0 Crowns"}));
    EXPECT_EQ(Describe(Tree(), mine), EagerBranch(kMineId, true));
    EXPECT_EQ(Describe(Tree(), RootNamed("Empty Box")), EagerBranch(kEmptyId, true));

    // Added beside the branch: the types that came have their rows read at
    // once, three statements more.
    exec(notes(kOtherId));
    const QList<qint32> before = TypesShown(*Collection(kOtherId));
    EXPECT_EQ(hints({kOtherId}), 3 + 3);
    EXPECT_EQ(TypesShown(*Collection(kOtherId)), before + sorted);
    EXPECT_EQ(Describe(Tree(), RootNamed("Aardvark's Notes")), EagerBranch(kOtherId, true));
}

// A move as the tree's drop makes it, the hints heard through the document:
// the source keeps the types it still holds, loses the others with the
// folders they leave empty, and the target shows what came; which types
// each holds was read with the change, the window's connection asks none.
TEST_F(CollTreeBranchTest, AMoveLeavesTheSourceTheTypesItStillHolds)
{
    TestDocument doc;
    doc.AddView(&Tree());
    ASSERT_TRUE(Tree().FillTree(1, true));
    for (const char* name : {"My Collection", "Want List"})
        CTreeCtrlEx::ItemOf(RootNamed(QString::fromUtf8(name)))->setExpanded(true);
    // My Collection, in id order: 1928 twice, $2, 1934.
    const struct
    {
        const char* what;
        QList<int> rows;
        QList<qint32> mine;
        QList<qint32> want;
        QStringList mineDenominations;
    } kSteps[] = {
        {"one of two 1928 notes",
         {0},
         {kType1928, kType1934, kTypeTwo},
         {kType1928, kType1934},
         {"$1", "$2"}},
        {"the $2 note", {1}, {kType1928, kType1934}, {kType1928, kType1934, kTypeTwo}, {"$1"}},
        {"the rest", {0, 1}, {}, {kType1928, kType1934, kTypeTwo}, {}},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.what);
        testsupport::SelectedNotes list(Db(), kMineId, step.rows);
        QStringList asked;
        {
            testsupport::StatementTrace trace(Db()->connection()->handle());
            ASSERT_TRUE(Collection(kWantId)->MoveCopyItems(&list, false));
            for (const QString& statement : trace.Statements()) {
                if (statement.contains(QLatin1String("EXISTS")))
                    asked << statement;
            }
        }
        EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('\n')).left(300));
        EXPECT_EQ(TypesShown(*Collection(kMineId)), step.mine);
        EXPECT_EQ(TypesShown(*Collection(kWantId)), step.want);
        const Handle mine = RootNamed("My Collection");
        const Handle us = Child(mine, QStringLiteral("United States"));
        EXPECT_EQ(us != 0, !step.mineDenominations.isEmpty());
        if (us) {
            EXPECT_EQ(Texts(us), step.mineDenominations);
        }
        EXPECT_EQ(Describe(Tree(), mine), EagerBranch(kMineId, true));
        EXPECT_EQ(Describe(Tree(), RootNamed("Want List")), EagerBranch(kWantId, true));
    }
}

// A View By folder lists the notes of one type from two collections; both
// are deleted, each the last note of that type in its collection: neither
// collection's branch shows the type afterwards.
TEST_F(CollTreeBranchTest, ADeleteFromTwoCollectionsTakesTheTypeOutOfBothBranches)
{
    TestDocument doc;
    doc.AddView(&Tree());
    ASSERT_TRUE(Tree().FillTree(1, true));
    for (const char* name : {"My Collection", "Aardvark's Notes"})
        CTreeCtrlEx::ItemOf(RootNamed(QString::fromUtf8(name)))->setExpanded(true);
    ASSERT_TRUE(TypesShown(*Collection(kMineId)).contains(kType1934));
    ASSERT_TRUE(TypesShown(*Collection(kOtherId)).contains(kType1934));
    // The list shows a folder of no one collection.
    doc.SetCurrentObject(nullptr);
    CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);

    CCoinListView list(theSession().Context());
    doc.AddView(&list);
    CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
        .BuildNotesHeader(list.GetListModel(), CCoinCollObject::kKindCollection, true, true);
    CDaoDatabase* db = theSession().File().GetDatabase();
    auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), db);
    NotesQuery query(*display);
    query
        .AddCondition(
            QStringLiteral("[My Collection].[TypeID] = %1 AND [My Collection].[CollectionId] IN (%2, %3)")
                .arg(kType1934)
                .arg(kMineId)
                .arg(kOtherId))
        .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
    auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), db);
    display->Open(dbOpenDynaset, query.ToSql());
    sel->Open(dbOpenDynaset, query.ToSql());
    list.SetRecordSets(display.release(), sel.release(), query);
    list.SetItemCount(2);
    list.SelectRow(0);
    list.SelectRow(1);
    ASSERT_EQ(list.GetSelectedCount(), 2);

    ASSERT_TRUE(list.DeleteSelected(false));

    EXPECT_EQ(TypesShown(*Collection(kMineId)), (QList<qint32>{kType1928, kTypeTwo}));
    EXPECT_EQ(TypesShown(*Collection(kOtherId)), (QList<qint32>{kTypeCanada, 9100002, 9100003, 9100004}));
    EXPECT_EQ(Describe(Tree(), RootNamed("My Collection")), EagerBranch(kMineId, true));
    EXPECT_EQ(Describe(Tree(), RootNamed("Aardvark's Notes")), EagerBranch(kOtherId, true));
    doc.RemoveView(&list);
}

} // namespace
