// The cells of a list read without the list: a column's field follows the
// statement the set is open on, a row's thumbnail is kept by record and by
// kind, and a list's rows are read through its sets, a failure told once.
#include "collection/lists/listcells.h"
#include "collection/lists/listrecordsets.h"
#include "collection/model/notesquery.h"
#include "data/context/appcontext.h"
#include "data/records/collectionitemsset.h"
#include "data/session/folders.h"
#include "platform/dao/daoexception.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QStringList>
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

// Notes whose picture path cannot be read: note 6's.
class NoPictureOf6Set : public CCollectionItemsSet
{
public:
    using CCollectionItemsSet::CCollectionItemsSet;
    QString GetImagePath(int slot) override
    {
        if (GetID() == 6)
            dao::ThrowDaoError(3021, QStringLiteral("No picture here."));
        return CCollectionItemsSet::GetImagePath(slot);
    }
};

// The cells of a list's rows: collection 1's notes 1, 2, 5 and 6 in id
// order, read through the list's sets; note 2 (row 1) has a red picture.
class ListRowCellsTest : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        const QString folder = theSession().Settings().GetImagesDirectory().isEmpty()
                                   ? GetProductFolder(QStringLiteral("NoteImages"))
                                   : theSession().Settings().GetImagesDirectory();
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QDir(folder).filePath(QStringLiteral("BankNote2(1).jpg")), "JPG"));
        auto* display = new NoPictureOf6Set(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = 1"))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        rows.Take(display, new CCollectionItemsSet(theSession().Context(), Db()), query);
        ASSERT_EQ(rows.Reopen(query.ToSql(), query.GetValues(), false, 4).count, 4);
    }
    void TearDown() override
    {
        rows.Take(nullptr, nullptr);
        NodeDb::TearDown();
    }
    static QColor Centre(const QImage& image)
    {
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    int count = 4;
    bool busy = false;
    QStringList told;
    CListRecordSets rows{{}};
    CListCells cells{[](int code) { return code == kStatus ? QStringLiteral("Status") : QString(); }, rows,
                     ListCellReads{[this] { return count; }, [this] { return busy; },
                                   [this](const QString& text) { told << text; }}};
};

// Each row's text and thumbnail are read on that row, in any order; a
// thumbnail drawn again for a row whose text was read moves no set.
TEST_F(ListRowCellsTest, ARowsTextAndThumbnailAreItsOwn)
{
    const struct
    {
        int row;
        QString status;
    } texts[] = {{1, QStringLiteral("Collector's Pick")}, {0, QStringLiteral("Mint")}, {3, QString()}};
    for (const auto& text : texts)
        EXPECT_EQ(cells.RowText(text.row, kStatus), text.status) << text.row;
    // No thumbnails until they are shown.
    EXPECT_TRUE(cells.RowThumbnail(1, 0).isNull());

    cells.ShowThumbnails(0);
    EXPECT_EQ(cells.RowText(1, kStatus), QStringLiteral("Collector's Pick"));
    const QImage picture = cells.RowThumbnail(1, 0);
    EXPECT_EQ(picture.size(), QSize(CListCells::kThumbnailWidth, CListCells::kThumbnailHeight));
    EXPECT_GT(Centre(picture).red(), 200);
    EXPECT_LT(Centre(picture).green(), 80);
    // The other rows have no picture: the placeholder, not the red one.
    EXPECT_NE(cells.RowThumbnail(0, 0), picture);
    EXPECT_EQ(cells.RowText(3, kStatus), QString());
    ASSERT_EQ(rows.DisplayRow(), 3);
    EXPECT_EQ(cells.RowThumbnail(1, 0), picture);
    EXPECT_EQ(rows.DisplayRow(), 3);
    EXPECT_EQ(cells.ThumbnailsMade(), 2);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
}

// A row deleted under the open keys, or a picture that cannot be read: the
// cell shows nothing, each failure is told once (a text's with its field),
// and the next row is reached from the first.
TEST_F(ListRowCellsTest, ARowThatFailsToReadIsToldOnceAndTheRowsAreFoundAgain)
{
    ASSERT_EQ(cells.RowText(1, kStatus), QStringLiteral("Collector's Pick"));
    Exec(QStringLiteral("DELETE * FROM [My Collection] WHERE [ID] = 5"));

    EXPECT_EQ(cells.RowText(2, kStatus), QString());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Status -- "))) << told[0].toStdString();
    EXPECT_GT(told[0].size(), 10);
    EXPECT_EQ(rows.DisplayRow(), -1);
    EXPECT_EQ(cells.RowText(0, kStatus), QStringLiteral("Mint"));
    EXPECT_EQ(told.size(), 1);

    // A picture that cannot be read is told by its description alone.
    cells.ShowThumbnails(0);
    ASSERT_EQ(cells.RowText(1, kStatus), QStringLiteral("Collector's Pick"));
    EXPECT_TRUE(cells.RowThumbnail(3, 0).isNull());
    EXPECT_EQ(told, QStringList({told.value(0), QStringLiteral("No picture here.")}));
    EXPECT_EQ(rows.DisplayRow(), -1);
    EXPECT_GT(Centre(cells.RowThumbnail(1, 0)).red(), 200);
    EXPECT_EQ(told.size(), 2);
}

// While the file is busy nothing is read, and an empty list shows no text;
// the sets stay on the row they stood on and nothing is told.
TEST_F(ListRowCellsTest, ABusyOrEmptyListReadsNothing)
{
    cells.ShowThumbnails(0);
    ASSERT_EQ(cells.RowText(0, kStatus), QStringLiteral("Mint"));
    const struct
    {
        const char* what;
        bool busy;
        int count;
        bool thumbnail;
    } cases[] = {{"busy", true, 4, true}, {"empty", false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        busy = c.busy;
        count = c.count;
        EXPECT_EQ(cells.RowText(1, kStatus), QString());
        if (c.thumbnail) {
            EXPECT_TRUE(cells.RowThumbnail(1, 0).isNull());
        }
        EXPECT_EQ(rows.DisplayRow(), 0);
    }
    EXPECT_EQ(cells.ThumbnailsMade(), 0);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    busy = false;
    count = 4;
    EXPECT_EQ(cells.RowText(1, kStatus), QStringLiteral("Collector's Pick"));
}

} // namespace
