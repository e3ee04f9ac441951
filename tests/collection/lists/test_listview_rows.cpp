// What the notes list keeps of the rows it painted: a repainted picture
// does not move the display set, and a new order of the rows is never
// answered with the records the rows showed before.
#include "data/session/folders.h"
#include "platform/dao/daorowblock.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QColor>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <algorithm>

using namespace listtest;

namespace {

QColor Centre(const QImage& image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Writes a note's first picture in one colour into the pictures folder.
void WritePicture(int id, Qt::GlobalColor color)
{
    const QString folder = theSession().Settings().GetImagesDirectory().isEmpty()
                               ? GetProductFolder(QStringLiteral("NoteImages"))
                               : theSession().Settings().GetImagesDirectory();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("BankNote%1(1).jpg").arg(id)), "JPG"));
}

} // namespace

TEST_F(ListFixture, ThumbnailModeDrawsWholePicturesInTallRowsAndFollowsTheSetting)
{
    ASSERT_NO_FATAL_FAILURE(WritePicture(kBulkFirst, Qt::red));
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    CMDListModel* model = view->GetListModel();
    ASSERT_EQ(ColumnOfCode(kPictureColumnCode), 0);
    EXPECT_TRUE(view->HasThumbnails());
    EXPECT_EQ(view->iconSize(), QSize(CMDListView::kThumbnailWidth, CMDListView::kThumbnailHeight));
    EXPECT_GE(view->verticalHeader()->defaultSectionSize(), CMDListView::kThumbnailHeight + 4);

    // The painted row shows the picture at its size: red well past where a
    // small icon would end.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const QImage shot = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(model->index(0, 0));
    const QColor painted = shot.pixelColor(cell.left() + 40, cell.center().y());
    EXPECT_GT(painted.red(), 200) << painted.name().toStdString();
    EXPECT_LT(painted.blue(), 80) << painted.name().toStdString();

    // The thumbnail is kept until the lists are made again.
    ASSERT_NO_FATAL_FAILURE(WritePicture(kBulkFirst, Qt::blue));
    EXPECT_GT(Centre(view->GetCellImage(0)).red(), 200);
    view->CreateThumbnailImageLists();
    EXPECT_GT(Centre(view->GetCellImage(0)).blue(), 200);

    // Off: rows of text again and no pictures, once the list is filled anew.
    theSession().Settings().SetShowThumbnails(false);
    BuildHeader();
    ShowCollection(kBulkCollection);
    EXPECT_FALSE(view->HasThumbnails());
    EXPECT_NE(view->iconSize(), QSize(CMDListView::kThumbnailWidth, CMDListView::kThumbnailHeight));
    EXPECT_LT(view->verticalHeader()->defaultSectionSize(), CMDListView::kThumbnailHeight + 4);
    EXPECT_TRUE(view->GetCellImage(0).isNull());
    EXPECT_EQ(ColumnOfCode(kPictureColumnCode), -1);
}

// Pictures of their own for the first two notes of the bulk collection: red
// and blue.
void SaveRedAndBluePictures()
{
    // The pictures folder of the test's own home.
    const QString folder = theSession().Settings().GetImagesDirectory().isEmpty()
                               ? GetProductFolder(QStringLiteral("NoteImages"))
                               : theSession().Settings().GetImagesDirectory();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        int id;
        Qt::GlobalColor color;
    } shots[] = {{kBulkFirst, Qt::red}, {kBulkFirst + 1, Qt::blue}};
    for (const auto& shot : shots) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(shot.color);
        ASSERT_TRUE(
            image.save(QDir(folder).filePath(QStringLiteral("BankNote%1(1).jpg").arg(shot.id)), "JPG"));
    }
}

TEST_F(ListFixture, RepaintedPicturesReuseTheRowsReadUntilTheRowsChange)
{
    ASSERT_NO_FATAL_FAILURE(SaveRedAndBluePictures());
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    CMDListModel* model = view->GetListModel();
    ASSERT_EQ(ColumnOfCode(kPictureColumnCode), 0);

    // Three rows painted as the view paints them: the picture, then the texts.
    for (int row = 0; row < 3; ++row) {
        model->data(model->index(row, 0), Qt::DecorationRole);
        model->data(model->index(row, 1), Qt::DisplayRole);
    }
    CDisplayRecord* set = view->GetRecordSet();
    const qint32 position = set->GetAbsolutePosition();
    EXPECT_EQ(set->GetID(), kBulkFirst + 2);

    // Repainting the first two rows reads nothing.
    const QImage red = view->GetCellImage(0);
    const QImage blue = view->GetCellImage(1);
    EXPECT_GT(Centre(red).red(), 200);
    EXPECT_LT(Centre(red).blue(), 80);
    EXPECT_GT(Centre(blue).blue(), 200);
    EXPECT_EQ(set->GetAbsolutePosition(), position);
    EXPECT_EQ(set->GetID(), kBulkFirst + 2);

    // The rows in the other order: row 0 is the last note, which has no
    // picture of its own, and the red one is at the end.
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID] DESC"));
    EXPECT_NE(view->GetCellImage(0), red);
    EXPECT_NE(view->GetCellImage(1), blue);
    EXPECT_EQ(view->GetCellImage(kBulkCount - 1), red);
    EXPECT_EQ(view->GetCellImage(kBulkCount - 2), blue);

    // Rows forgotten after an edit are read again: the set moves to the row.
    view->GetCellImage(5);
    view->ResetRecordPositions();
    EXPECT_EQ(view->GetCellImage(kBulkCount - 1), red);
    EXPECT_EQ(view->GetRecordSet()->GetID(), kBulkFirst);
}

TEST_F(ListFixture, NotesSharingAPictureMakeItsThumbnailOnce)
{
    ASSERT_NO_FATAL_FAILURE(SaveRedAndBluePictures());
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_EQ(ColumnOfCode(kPictureColumnCode), 0);

    // Rows 0 and 1 have pictures of their own; the others share the placeholder.
    const int rows = 12;
    QList<QImage> thumbs;
    for (int row = 0; row < rows; ++row)
        thumbs << view->GetCellImage(row);
    EXPECT_EQ(view->GetThumbnailsMade(), 3);
    EXPECT_GT(Centre(thumbs[0]).red(), 200);
    EXPECT_GT(Centre(thumbs[1]).blue(), 200);
    EXPECT_NE(thumbs[0], thumbs[1]);
    for (int row = 2; row < rows; ++row) {
        EXPECT_FALSE(thumbs[row].isNull()) << row;
        EXPECT_EQ(thumbs[row], thumbs[2]) << row;
        EXPECT_NE(thumbs[row], thumbs[0]) << row;
    }

    // Another order reads the rows again, but no picture is made again.
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID] DESC"));
    EXPECT_EQ(view->GetCellImage(kBulkCount - 1), thumbs[0]);
    EXPECT_EQ(view->GetCellImage(0), thumbs[2]);
    EXPECT_EQ(view->GetThumbnailsMade(), 3);
}

// The texts of every column of a row as the list shows them.
QStringList ShownRow(CMDListModel* model, int row)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->data(model->index(row, c)).toString();
    return texts;
}

// The rows at positions as the list shows them, read afresh in that order.
QList<QStringList> ShownRows(CMDListView* view, const QList<int>& positions)
{
    view->ResetRecordPositions();
    QList<QStringList> rows;
    for (const int row : positions)
        rows << ShownRow(view->GetListModel(), row);
    return rows;
}

TEST_F(ListFixture, RowsReadInBlocksShowTheTextsOfRowsReadAlone)
{
    BuildHeader();
    ASSERT_GE(ColumnOfCode(kIdColumnCode), 0);
    const int last = kBulkCount - 1;
    const int block = dao::RowBlock::kRows;
    // First row, last row, a block crossing the end, upwards over a block's
    // start, jumps between blocks.
    const QList<int> positions = {0,         1,         last, last - 1, last - block / 2, block, block - 1,
                                  block - 2, 2 * block, 150,  7,        last - 3};
    const QString orders[] = {QStringLiteral("[My Collection].[ID]"),
                              QStringLiteral("[My Collection].[Quantity] DESC, [My Collection].[ID]")};
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        ShowCollection(kBulkCollection, order);
        ASSERT_EQ(view->GetItemCount(), kBulkCount);
        const QList<QStringList> single = ShownRows(view.get(), positions);
        ShowCollection(kBulkCollection, order, dbReadRowsInBlocks);
        EXPECT_EQ(ShownRows(view.get(), positions), single);
        EXPECT_FALSE(single.first().join(QString()).isEmpty());
    }
    const QList<qint32> byQuantity =
        Column(QStringLiteral("SELECT [ID] FROM [My Collection] WHERE [CollectionId] = %1 "
                              "ORDER BY [Quantity] DESC, [ID]")
                   .arg(kBulkCollection));
    ASSERT_EQ(byQuantity.size(), kBulkCount);
    for (const int row : {0, block, last})
        EXPECT_EQ(Cell(row, kIdColumnCode), QString::number(byQuantity.at(row))) << row;

    // A header click opens the list's sets again in blocks: the rows of the
    // same statement read alone.
    ShowCollection(kBulkCollection, orders[0], dbReadRowsInBlocks);
    view->OnColumnClick(ColumnOfCode(kIdColumnCode));
    const QList<QStringList> sorted = ShownRows(view.get(), positions);
    ShowQuery(std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()),
              std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()), view->GetQuery());
    EXPECT_EQ(ShownRows(view.get(), positions), sorted);

    // A note deleted and the list read again: one row less, and the blocks
    // follow the new positions.
    ShowCollection(kBulkCollection, orders[0], dbReadRowsInBlocks);
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("DELETE FROM [My Collection] WHERE [ID] = %1").arg(kBulkFirst + block - 1)));
    view->Requery();
    ASSERT_EQ(view->GetItemCount(), kBulkCount - 1);
    QList<int> shorter;
    for (const int row : positions)
        shorter << std::min(row, last - 1);
    const QList<QStringList> requeried = ShownRows(view.get(), shorter);
    ShowCollection(kBulkCollection, orders[0]);
    EXPECT_EQ(ShownRows(view.get(), shorter), requeried);
    EXPECT_EQ(Cell(block - 1, kIdColumnCode), QString::number(kBulkFirst + block));
}

TEST_F(ListFixture, AnEditedNoteNeverShowsItsOldTexts)
{
    BuildHeader();
    ShowCollection(kBulkCollection, QStringLiteral("[My Collection].[ID]"), dbReadRowsInBlocks);
    CMDListModel* model = view->GetListModel();
    // Inside a block, with a neighbour in the same block.
    const int row = dao::RowBlock::kRows / 2;
    const qint32 id = kBulkFirst + row;
    const QString grade = QStringLiteral("G%1").arg(id % 7);
    const QString nextGrade = QStringLiteral("G%1").arg((id + 1) % 7);
    ASSERT_TRUE(ShownRow(model, row).contains(grade));
    ASSERT_TRUE(ShownRow(model, row + 1).contains(nextGrade));

    // Written through the file's connection, as the note sheet writes: the
    // rows forgotten and painted again show the new grade, the block's other
    // rows stay as they are.
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("UPDATE [My Collection] SET [Grade] = 'XF-edited' WHERE [ID] = %1").arg(id)));
    view->ResetRecordPositions();
    const QStringList edited = ShownRow(model, row);
    EXPECT_TRUE(edited.contains(QStringLiteral("XF-edited")));
    EXPECT_FALSE(edited.contains(grade));
    EXPECT_TRUE(ShownRow(model, row + 1).contains(nextGrade));
}
