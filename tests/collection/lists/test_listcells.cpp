// The cells of a list read without the list: a column's field follows the
// statement the set is open on, and a row's thumbnail is kept by record and
// by kind.
#include "collection/lists/listcells.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Column codes of this test and the fields they name.
constexpr int kStatus = 1;
constexpr int kSeries = 2;
constexpr int kNoField = 3;

class ListCellsTest : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        set = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
    }
    void TearDown() override
    {
        set.reset();
        NodeDb::TearDown();
    }
    // Opens the set on the notes of collection 1 in id order, the columns
    // listed in that order.
    void OpenWith(const QString& selectList)
    {
        NotesQuery query(*set);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = 1"))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        query.WithSelectList(selectList).Open(*set, dbOpenDynaset);
        ASSERT_FALSE(set->IsEOF());
    }

    CListCells cells{[](int code) {
        static const QHash<int, QString> names{{kStatus, QStringLiteral("Status")},
                                               {kSeries, QStringLiteral("Series")}};
        return names.value(code);
    }};
    std::unique_ptr<CCollectionItemsSet> set;
};

// The same set reopened with its columns at other places: each column
// still reads its own field, not the one at the index it had before.
TEST_F(ListCellsTest, AColumnReadsItsFieldWhateverStatementTheSetIsOpenOn)
{
    // The set's own list, and the same after one more column: every field
    // moves one place on.
    const QString own = set->GetSelectList();
    const QString shifted = QStringLiteral("[TYPES].[Country] AS [Leading], ") + own;
    for (const QString& list : {own, shifted, own}) {
        SCOPED_TRACE(list.left(40).toStdString());
        ASSERT_NO_FATAL_FAILURE(OpenWith(list));
        set->SetAbsolutePosition(1);
        QString name;
        EXPECT_EQ(cells.Text(*set, kStatus, CListCells::kCellTextSize, &name),
                  QStringLiteral("Collector's Pick"));
        EXPECT_EQ(name, QStringLiteral("Status"));
        EXPECT_EQ(cells.Text(*set, kSeries, CListCells::kCellTextSize), QStringLiteral("1934A"));
        // Cut to size - 1 characters.
        EXPECT_EQ(cells.Text(*set, kStatus, 5), QStringLiteral("Coll"));
        // A code that names no field shows nothing, and names none.
        EXPECT_EQ(cells.Text(*set, kNoField, CListCells::kCellTextSize, &name), QString());
        EXPECT_EQ(name, QString());
    }
}

// A row's thumbnail is made once and found again by its row without the set;
// another kind of list forgets it, as does forgetting the thumbnails.
TEST_F(ListCellsTest, ARowsThumbnailIsKeptByRecordUntilTheKindChanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenWith(set->GetSelectList()));
    cells.UseKind(0);
    EXPECT_FALSE(cells.KnownThumbnail(0));
    set->SetAbsolutePosition(0);
    const QImage first = cells.Thumbnail(*set, 0);
    EXPECT_EQ(first.size(), QSize(CListCells::kThumbnailWidth, CListCells::kThumbnailHeight));
    ASSERT_TRUE(cells.KnownThumbnail(0));
    EXPECT_EQ(*cells.KnownThumbnail(0), first);
    // Another note without a picture: the placeholder, not made again.
    set->SetAbsolutePosition(1);
    cells.Thumbnail(*set, 1);
    EXPECT_EQ(cells.ThumbnailsMade(), 1);
    cells.UseKind(0);
    EXPECT_TRUE(cells.KnownThumbnail(1));
    cells.UseKind(9);
    EXPECT_FALSE(cells.KnownThumbnail(0));
    EXPECT_FALSE(cells.KnownThumbnail(1));
    set->SetAbsolutePosition(0);
    cells.Thumbnail(*set, 0);
    EXPECT_EQ(cells.ThumbnailsMade(), 2);
    cells.ClearThumbnails();
    EXPECT_FALSE(cells.KnownThumbnail(0));
}

} // namespace
