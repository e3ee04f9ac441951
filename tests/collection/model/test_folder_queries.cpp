// The notes query of a selected folder: its clauses kept apart and written
// out once, and the queries the folders of both pages produce, run against a
// file whose countries, denominations and statuses carry apostrophes and ";".
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "collection/model/referencenodes.h"
#include "collection/model/viewbynodes.h"
#include "data/records/collectionitemsset.h"
#include "tests/collection/model/test_folders_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace foldertest;

namespace {

// A record set that is no notes set.
class PlainRecord : public CDisplayRecord
{
public:
    using CDisplayRecord::CDisplayRecord;
    qint32 GetID() override { return 0; }
    QString GetFieldText(quint16) override { return {}; }
    QString GetDisplayName() override { return {}; }
};

class FolderQueryTest : public FolderUiTest
{
protected:
    void SetUp() override
    {
        FolderUiTest::SetUp();
        if (HasFatalFailure())
            return;
    }
};

} // namespace

// ------------------------------------------------------- the query's parts

TEST(NotesQuery, ClausesAreKeptApartAndWrittenOutInOrder)
{
    NotesQuery query(QStringLiteral("[ID]"), QStringLiteral("[My Collection]"));
    EXPECT_FALSE(query.IsEmpty());
    EXPECT_EQ(query.ToSql(), QStringLiteral("SELECT [ID] FROM [My Collection]"));

    query.AddCondition(QStringLiteral("[Status] = 'a;b'")).AddCondition(QString());
    query.AddConditions({QStringLiteral("([SetId] = 1 OR [SetId2] = 1)")});
    query.SetOrderBy(QStringLiteral("[Amount Paid] DESC"));
    EXPECT_EQ(query.GetConditions(), (QStringList{QStringLiteral("[Status] = 'a;b'"),
                                                  QStringLiteral("([SetId] = 1 OR [SetId2] = 1)")}));
    EXPECT_EQ(query.ToSql(), QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [Status] = 'a;b' AND "
                                            "([SetId] = 1 OR [SetId2] = 1) ORDER BY [Amount Paid] DESC"));
    EXPECT_EQ(query.ToUnorderedSql(),
              QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [Status] = 'a;b' "
                             "AND ([SetId] = 1 OR [SetId2] = 1)"));

    // Another sort replaces the ORDER BY; none drops it.
    query.SetOrderBy(QStringLiteral("Val(FRNum)"));
    EXPECT_TRUE(query.ToSql().endsWith(QStringLiteral(" ORDER BY Val(FRNum)")));
    query.SetOrderBy(QString());
    EXPECT_EQ(query.ToSql(), query.ToUnorderedSql());

    // Nothing to select: nothing to write.
    EXPECT_TRUE(NotesQuery().IsEmpty());
    EXPECT_EQ(NotesQuery().SetOrderBy(QStringLiteral("[ID]")).ToSql(), QString());
    EXPECT_TRUE(NotesQuery(QStringLiteral("[ID]"), QString()).IsEmpty());
}

TEST(NotesQuery, SavedStatementStandsWholeUpToItsFirstSemicolon)
{
    const QString kept =
        QStringLiteral("SELECT TOP 2 [ID] FROM [My Collection] WHERE [Status] = 'a;b' ORDER BY [ID]");
    NotesQuery query = NotesQuery::FromStatement(kept + QStringLiteral(";DELETE * FROM [My Collection]"));
    EXPECT_TRUE(query.IsStatement());
    EXPECT_EQ(query.ToSql(), kept);
    // Its own WHERE stays the only one.
    query.AddCondition(QStringLiteral("[CollectionId] <> 99"));
    EXPECT_TRUE(query.GetConditions().isEmpty());
    EXPECT_EQ(query.ToSql(), kept);
    // A sort leads its own ORDER BY; the totals take it as it stands.
    query.SetOrderBy(QStringLiteral("Country"));
    EXPECT_EQ(query.ToSql().toStdString(),
              "SELECT TOP 2 [ID] FROM [My Collection] WHERE [Status] = 'a;b' ORDER BY Country, [ID]");
    EXPECT_EQ(query.ToUnorderedSql(), kept);
    EXPECT_TRUE(NotesQuery::FromStatement(QStringLiteral(" ;SELECT 1")).IsEmpty());
    // A statement the tokenizer cannot read is still cut at its ";".
    EXPECT_EQ(NotesQuery::FromStatement(QStringLiteral("SELECT 'open;x")).ToSql(),
              QStringLiteral("SELECT 'open"));
}

TEST(NotesQuery, ASortedSavedStatementHasOneOrderByLedByTheSort)
{
    const struct
    {
        const char* statement;
        const char* sorted; // with "[Current Value] DESC"
    } cases[] = {
        {"SELECT * FROM [My Collection]",
         "SELECT * FROM [My Collection] ORDER BY [Current Value] DESC, [ID]"},
        {"SELECT * FROM [My Collection] ORDER BY [Grade], [ID] DESC",
         "SELECT * FROM [My Collection] ORDER BY [Current Value] DESC, [Grade], [ID] DESC"},
        {"select * from [My Collection] order  by [Grade]",
         "select * from [My Collection] order  by [Current Value] DESC, [Grade]"},
        // An ORDER BY of a subquery is the subquery's own.
        {"SELECT * FROM [My Collection] WHERE [ID] IN (SELECT TOP 3 [ID] FROM [My Collection] ORDER BY [ID])",
         "SELECT * FROM [My Collection] WHERE [ID] IN (SELECT TOP 3 [ID] FROM [My Collection] ORDER BY [ID]) "
         "ORDER BY [Current Value] DESC, [ID]"},
        // The notes' [ID] orders what the sort leaves equal, but not the
        // rows a TOP keeps: all those equal to the last.
        {"SELECT TOP 3 * FROM [My Collection]",
         "SELECT TOP 3 * FROM [My Collection] ORDER BY [Current Value] DESC"},
        // Names and texts that read "ORDER BY" are no clause.
        {"SELECT [Order], [By] FROM [My Collection] WHERE [Status] = 'order by'",
         "SELECT [Order], [By] FROM [My Collection] WHERE [Status] = 'order by' ORDER BY [Current Value] "
         "DESC, [ID]"},
        // The sort goes before a comment at the end, which would swallow it.
        {"SELECT * FROM [My Collection] -- the best\n",
         "SELECT * FROM [My Collection] ORDER BY [Current Value] DESC, [ID] -- the best\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        NotesQuery query = NotesQuery::FromStatement(QString::fromUtf8(c.statement));
        query.SetOrderBy(QStringLiteral("[Current Value] DESC"));
        EXPECT_EQ(query.ToSql().toStdString(), c.sorted);
        EXPECT_EQ(query.ToUnorderedSql().toStdString(), c.statement);
    }
}

TEST(NotesQuery, BoundConditionsCarryTheirValuesInTheOrderOfTheText)
{
    NotesQuery query(QStringLiteral("[ID]"), QStringLiteral("[My Collection]"));
    query.AddCondition(QStringLiteral("[Status] = ?"), {QStringLiteral("a' OR 1=1")})
        .AddCondition(QStringLiteral("[Quantity] > 0"))
        .AddCondition(QStringLiteral("[ID] BETWEEN ? AND ?"), {3, 9})
        .AddCondition(QString(), {42});
    query.SetOrderBy(QStringLiteral("[ID]"));
    EXPECT_EQ(query.ToSql(), QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [Status] = ? AND "
                                            "[Quantity] > 0 AND [ID] BETWEEN ? AND ? ORDER BY [ID]"));
    EXPECT_EQ(query.GetValues(), (QList<QVariant>{QStringLiteral("a' OR 1=1"), 3, 9}));

    // Another select list keeps the rows and their values, without the sort.
    const NotesQuery ids = query.WithSelectList(QStringLiteral("[My Collection].[ID]"));
    EXPECT_EQ(ids.ToSql(),
              QStringLiteral("SELECT [My Collection].[ID] FROM [My Collection] WHERE [Status] = ? "
                             "AND [Quantity] > 0 AND [ID] BETWEEN ? AND ?"));
    EXPECT_EQ(ids.GetValues(), query.GetValues());

    // A saved statement takes no condition, and so no value.
    NotesQuery saved = NotesQuery::FromStatement(QStringLiteral("SELECT [ID] FROM [My Collection]"));
    saved.AddCondition(QStringLiteral("[ID] = ?"), {1});
    EXPECT_TRUE(saved.GetValues().isEmpty());
    EXPECT_EQ(saved.ToSql(), QStringLiteral("SELECT [ID] FROM [My Collection]"));
}

// ------------------------------------------------------- folder queries

TEST_F(FolderQueryTest, CollectionsPageFolderListsExactlyTheFoldersNotes)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        const NotesQuery query = CollectionFolderQuery(pNode, set, kMine);
        EXPECT_TRUE(query.GetOrderBy().isEmpty());
        const QString sql = query.ToSql();
        EXPECT_FALSE(sql.contains(QLatin1Char(';'))) << qPrintable(sql);
        EXPECT_EQ(Ids(query), c.ids) << qPrintable(sql);
    }
    // No folder: the whole collection.
    EXPECT_EQ(Ids(CollectionFolderQuery(nullptr, set, kOther)), (QList<qint32>{2, 10}));
}

TEST_F(FolderQueryTest, BoundQueryOpensOnItsValues)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    NotesQuery query(set);
    query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = ?"), {kOther});
    query.Open(set, dbOpenDynaset);
    QList<qint32> ids;
    for (; !set.IsEOF(); set.MoveNext())
        ids.append(set.GetID());
    set.Close();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint32>{2, 10}));
}

TEST_F(FolderQueryTest, NodeQueryListsTheFoldersNotesWithAndWithoutItsSort)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    CHeaderMgr* pColumns = CCollectionModels::Of(theSession().Context()).Columns();
    // Each notes kind gets its sort column (the first, ascending).
    for (qint32 kind : {kKindCollection, kKindCountry, kKindDenomination})
        pColumns->GetSortDirection(kind);
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.label);
        CCoinCollObject* pNode = NodeFor(*this, mine, c);
        ASSERT_NE(pNode, nullptr);
        const NotesQuery unsorted = NodeNotesQuery(pNode, set, nullptr);
        EXPECT_TRUE(unsorted.GetOrderBy().isEmpty());
        EXPECT_EQ(Ids(unsorted), c.ids) << qPrintable(unsorted.ToSql());
        const NotesQuery sorted = NodeNotesQuery(pNode, set, pColumns);
        EXPECT_EQ(sorted.GetConditions(), unsorted.GetConditions());
        EXPECT_EQ(sorted.GetValues(), unsorted.GetValues());
        EXPECT_EQ(Ids(sorted), c.ids) << qPrintable(sorted.ToSql());
        // A type without a sort column of its own sorts on nothing.
        EXPECT_EQ(sorted.GetOrderBy().isEmpty(), pNode->GetKind() == kKindType) << qPrintable(sorted.ToSql());
        EXPECT_EQ(sorted.GetOrderBy(), NotesOrderBy(*pNode, *pColumns));
    }
}

TEST_F(FolderQueryTest, TypeFolderSortsByTheTypesOwnColumn)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    CType* pType = Type(mine, QStringLiteral("United States"), QStringLiteral("$1"), 5);
    ASSERT_NE(pType, nullptr);
    // The default columns of a type: the second one, descending.
    Exec(QStringLiteral("UPDATE [Types] SET [SortColumn] = 1, [SortDescending] = True WHERE [TypeID] = 5"));
    const NotesQuery query =
        NodeNotesQuery(pType, set, CCollectionModels::Of(theSession().Context()).Columns());
    EXPECT_EQ(query.GetOrderBy(),
              CCollectionModels::Of(theSession().Context()).Columns()->GetTypeOrderByColumns(5));
    EXPECT_TRUE(query.GetOrderBy().endsWith(QStringLiteral(" DESC"))) << qPrintable(query.GetOrderBy());
    EXPECT_EQ(Ids(query), (QList<qint32>{7, 9}));
}

TEST_F(FolderQueryTest, NodeQueryOfTheOtherCollectionsFoldersStaysInThatCollection)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    struct Case
    {
        CCoinCollObject* node;
        QList<qint32> ids;
    } cases[] = {
        {other, {2, 10}},
        {Country(other, kIvoire), {2}},
        {Denomination(other, QStringLiteral("United States"), QStringLiteral("$1")), {10}},
        {Type(other, QStringLiteral("United States"), QStringLiteral("$1"), 4), {10}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr);
        const NotesQuery query =
            NodeNotesQuery(c.node, set, CCollectionModels::Of(theSession().Context()).Columns());
        EXPECT_EQ(Ids(query), c.ids) << qPrintable(query.ToSql());
    }
}

TEST_F(FolderQueryTest, NoNodeListsEveryNoteOutsideTheTrashCanAndTheWantList)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    const NotesQuery query =
        NodeNotesQuery(nullptr, set, CCollectionModels::Of(theSession().Context()).Columns());
    EXPECT_EQ(Ids(query), (QList<qint32>{1, 2, 3, 4, 5, 7, 9, 10}));
    EXPECT_TRUE(query.GetOrderBy().isEmpty());

    // Any other set with no node: nothing to list.
    PlainRecord plain(Db());
    EXPECT_TRUE(
        NodeNotesQuery(nullptr, plain, CCollectionModels::Of(theSession().Context()).Columns()).IsEmpty());
}

TEST_F(FolderQueryTest, SavedQueryIsCutAtItsFirstSemicolonOutsideText)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    const QString kept =
        QStringLiteral("SELECT [My Collection].* FROM [My Collection] WHERE [Status] = 'a;b' OR "
                       "[Status] = 'Collector''s Pick'");
    CQuery query(QStringLiteral("Odd ones"), kept + QStringLiteral(";DELETE * FROM [My Collection]"));
    const QString sql = NodeNotesQuery(&query, set, nullptr).ToSql();
    EXPECT_EQ(sql, kept);
    EXPECT_EQ(Ids(sql), (QList<qint32>{1, 2}));
    // The View By page takes the statement as it stands.
    EXPECT_EQ(ViewByFolderQuery(query, set, kTrash).ToSql(), kept);
    // The rest after the ";" never ran.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM [My Collection]")).size(), 10);
}

TEST_F(FolderQueryTest, ViewByFolderLeavesOutTheTrashCan)
{
    CCollectionItemsSet set(theSession().Context(), Db());
    CViewStatus status(QStringLiteral("Collector's Pick"));
    EXPECT_EQ(Ids(ViewByFolderQuery(status, set, kTrash)), (QList<qint32>{1}));

    // A status in the trash can only: nothing.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Status] = 'Trashed' WHERE [ID] = 6"));
    CViewStatus trashed(QStringLiteral("Trashed"));
    EXPECT_TRUE(Ids(ViewByFolderQuery(trashed, set, kTrash)).isEmpty());
    // The node's own query still holds the trashed note.
    EXPECT_EQ(Ids(NodeNotesQuery(&trashed, set, nullptr)), QList<qint32>{6});
}
