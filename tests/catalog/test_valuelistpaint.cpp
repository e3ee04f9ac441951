// The value list's catalogue-number cells while thumbnails are shown: "Own: n"
// on light yellow below the number of an owned variety, "Want" for a wanted
// one, nothing for the rest; the marks are read with the row, not per paint.
#include "catalog/valuelistpaint.h"
#include "valuelist_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

using namespace catalogtest;

namespace {

// What the fixture's notes make of each variety of the dealer's table: two
// notes of the star variety and one of the first dollar in "My Collection",
// the "A/B" variety only in the want list.
const QMap<qint32, QString> kExpectedMarks = {
    {kStar, QStringLiteral("Own: 2")},
    {kDollar1, QStringLiteral("Own: 1")},
    {kSlash, QStringLiteral("Want")},
    {kApostrophe, QString()},
    {kDollar2, QString()},
};

// Compares colour only, since QColor drops the alpha of the pixel and rgb() gives both sides an
// opaque alpha; anti-aliased edge pixels of the fill that differ by one shade do not count.
bool IsOwnedFill(QRgb pixel)
{
    return QColor(pixel).rgb() == CValueListDelegate::kOwnedFill.rgb();
}

// Bluish text pixels (anti-aliased edges included).
bool IsBlueText(QRgb pixel)
{
    // Pure blue text (0, 0, 255) passes, while white, black, the light yellow fill and a white
    // background all fail, so a count above zero means some of the number was drawn in blue.
    return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 120;
}

// The rect is clipped to the image first, so a cell lying partly outside the viewport reads no
// pixel past the image, and an empty intersection counts zero; QRect's right and bottom are
// inclusive, hence the <= bounds.
int CountPixels(const QImage& image, const QRect& rect, bool (*test)(QRgb))
{
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

class ValueListPaint : public ValueList
{
protected:
    // Asserts inside a void helper only leave the helper, so every caller wraps it in
    // ASSERT_NO_FATAL_FAILURE. The thumbnail setting is stored before Show, because the list is
    // expected to reflect it once shown.
    void ShowWholeTable(bool thumbnails)
    {
        theSession().Settings().SetShowThumbnails(thumbnails);
        Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
        ASSERT_EQ(list->HasThumbnails(), thumbnails);
        markedColumn = ColumnOfCode(CValueListDelegate::kMarkedColumnCode);
        ASSERT_GE(markedColumn, 0);
        // Wide enough for "Own: 2" whatever the font.
        list->setColumnWidth(markedColumn, 90);
        varieties.clear();
        // GetCellText is called for the record set it leaves on that row, whose variety is then
        // taken; the varieties list is therefore in row order.
        for (int row = 0; row < list->GetItemCount(); ++row) {
            list->GetCellText(row, CValueListDelegate::kMarkedColumnCode);
            varieties.append(list->GetRecordSet()->GetVarietyID());
        }
        // Five rows, one per expected mark, so each row's variety has exactly one entry in
        // kExpectedMarks.
        ASSERT_EQ(varieties.size(), kExpectedMarks.size());
        // The rows are read again by the painting, as a user's list reads them.
        list->GetListModel()->InvalidateRows();
    }
    // Only the viewport is grabbed, so image pixels share coordinates with visualRect; RGB32 keeps
    // pixel() opaque for the colour tests.
    QImage Render() { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Cell(int row) const { return list->visualRect(list->GetListModel()->index(row, markedColumn)); }
    // Builds the option the way a paint would see it: state from the viewport, the selected flag
    // cleared and then set from the selection model. On nullopt a failure is recorded and an empty
    // layout returned, so the test goes on.
    CValueCellLayout LayoutOf(int row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = Cell(row);
        option.state &= ~QStyle::State_Selected;
        if (list->selectionModel()->isRowSelected(row, QModelIndex()))
            option.state |= QStyle::State_Selected;
        const std::optional<CValueCellLayout> layout =
            list->GetValueDelegate()->CellLayout(option, list->GetListModel()->index(row, markedColumn));
        EXPECT_TRUE(layout.has_value()) << "row " << row;
        return layout.value_or(CValueCellLayout{});
    }

    // Stays -1 until ShowWholeTable finds the column.
    int markedColumn = -1;
    QList<qint32> varieties;
};

} // namespace

// Calls the static layout directly, without a list. For the 80x34 cell at (10, 20), the text rect
// is inset by one pixel, giving (11, 21, 78, 32), and the mark takes the bottom 17 pixels: top 20
// + 34 - 17 = 37. Ownership beats wanting, a count of -1 counts as not owned, and the fill appears
// only when owned and not selected.
TEST(ValueCellLayout, MarksFollowOwnedWantedAndSelection)
{
    const QRect cell(10, 20, 80, 34);
    const QColor highlight(10, 36, 106);
    const QColor base(Qt::white);
    struct Case
    {
        qint32 owned;
        bool wanted;
        bool selected;
        const char* mark;
        bool fill;
    };
    const Case cases[] = {
        {2, false, false, "Own: 2", true},
        {2, true, false, "Own: 2", true},
        {2, false, true, "Own: 2", false},
        {0, true, false, "Want", false},
        {0, true, true, "Want", false},
        {0, false, false, "", false},
        {0, false, true, "", false},
        {-1, true, false, "Want", false},
        {1234, false, false, "Own: 1234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owned << " " << c.wanted << " " << c.selected);
        const CValueCellLayout layout = CValueListDelegate::LayoutCell(
            cell, QStringLiteral("Fr. 1 & 2"), {c.owned, c.wanted}, c.selected, highlight, base);
        EXPECT_EQ(layout.mark, QString::fromLatin1(c.mark));
        EXPECT_EQ(layout.fillMark, c.fill);
        EXPECT_EQ(layout.text, QStringLiteral("Fr. 1 & 2"));
        EXPECT_EQ(layout.textRect, QRect(11, 21, 78, 32));
        EXPECT_EQ(layout.markRect, QRect(10, 37, 80, 17));
        EXPECT_EQ(layout.textColor, c.selected ? QColor(Qt::white) : QColor(0, 0, 255));
        EXPECT_EQ(layout.background, c.selected ? highlight : base);
    }
}

TEST_F(ValueListPaint, OwnedRowsGetTheYellowMarkAndEachRowItsText)
{
    ASSERT_NO_FATAL_FAILURE(ShowWholeTable(true));
    const QImage image = Render();
    int ownedRows = 0;
    for (int row = 0; row < varieties.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "variety " << varieties.at(row));
        // "?" matches no mark, so a row whose variety is not expected fails here.
        const QString expected = kExpectedMarks.value(varieties.at(row), QStringLiteral("?"));
        const CValueCellLayout layout = LayoutOf(row);
        EXPECT_EQ(layout.mark, expected);
        EXPECT_EQ(layout.text,
                  list->GetListModel()->index(row, markedColumn).data(Qt::DisplayRole).toString());
        const QRect cell = Cell(row);
        // The strip from the cell's top down to the mark's top must hold no fill.
        const QRect upper(cell.left(), cell.top(), cell.width(), layout.markRect.top() - cell.top());
        EXPECT_EQ(CountPixels(image, upper, IsOwnedFill), 0);
        const int yellow = CountPixels(image, layout.markRect, IsOwnedFill);
        if (expected.startsWith(QStringLiteral("Own"))) {
            ++ownedRows;
            // Filled but for the centred mark's text.
            EXPECT_GT(yellow, layout.markRect.width() * layout.markRect.height() / 2);
        } else {
            EXPECT_EQ(yellow, 0);
        }
        // The number is drawn blue wherever it has one.
        if (!layout.text.isEmpty()) {
            EXPECT_GT(CountPixels(image, upper, IsBlueText), 0);
        }
    }
    // Only the star and the first dollar varieties have notes in the collection.
    EXPECT_EQ(ownedRows, 2);
    // Nowhere else in the list.
    int yellowOutside = 0;
    // Each fill pixel must lie inside some row's mark rect; rows are looked up only for pixels
    // that already match the fill.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!IsOwnedFill(image.pixel(x, y)))
                continue;
            bool inMark = false;
            for (int row = 0; row < varieties.size(); ++row)
                inMark = inMark || LayoutOf(row).markRect.contains(x, y);
            yellowOutside += inMark ? 0 : 1;
        }
    EXPECT_EQ(yellowOutside, 0);

    // Saves to the folder named by the variable if it is set, otherwise to a temporary folder
    // removed at the end of the test. This grab is the whole widget, headers included, and a file
    // above 1000 bytes shows a real picture was written.
    QTemporaryDir fallback;
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path = QDir(folder.isEmpty() ? fallback.path() : folder)
                             .filePath(QStringLiteral("value-list-thumbnails.png"));
    EXPECT_TRUE(list->grab().save(path, "PNG"));
    EXPECT_GT(QFile(path).size(), 1000);
}

// Selecting the star row must drop its fill while the first dollar row keeps its fill; without
// thumbnails there is no layout, no marks and no fill anywhere.
TEST_F(ValueListPaint, ASelectedOwnedRowHasNoFillAndWithoutThumbnailsNothingIsMarked)
{
    for (const bool thumbnails : {true, false}) {
        SCOPED_TRACE(thumbnails ? "thumbnails" : "text only");
        ASSERT_NO_FATAL_FAILURE(ShowWholeTable(thumbnails));
        const int owned = int(varieties.indexOf(kStar));
        ASSERT_GE(owned, 0);
        list->SelectRow(owned);
        const QImage image = Render();
        EXPECT_EQ(CountPixels(image, Cell(owned), IsOwnedFill), 0);
        // The other owned row, not selected, keeps its fill.
        const int otherOwned = int(varieties.indexOf(kDollar1));
        ASSERT_GE(otherOwned, 0);
        EXPECT_EQ(CountPixels(image, Cell(otherOwned), IsOwnedFill) > 0, thumbnails);
        if (thumbnails) {
            const CValueCellLayout layout = LayoutOf(owned);
            EXPECT_EQ(layout.mark, QStringLiteral("Own: 2"));
            EXPECT_FALSE(layout.fillMark);
            EXPECT_EQ(layout.textColor, QColor(Qt::white));
        } else {
            EXPECT_EQ(CountPixels(image, image.rect(), IsOwnedFill), 0);
            // Only the rect is set, because without thumbnails CellLayout gives nullopt whatever
            // the state.
            QStyleOptionViewItem option;
            option.rect = Cell(owned);
            EXPECT_FALSE(list->GetValueDelegate()
                             ->CellLayout(option, list->GetListModel()->index(owned, markedColumn))
                             .has_value());
            EXPECT_FALSE(list->GetRowMarks(owned).has_value());
        }
    }
}

// Rendering first has the rows read with their marks. After the insert, painting again leaves the
// source read count unchanged, so the apostrophe row still shows no mark. InvalidateRows drops the
// marks (nullopt) until the next render reads the rows, which finds the three new notes.
TEST_F(ValueListPaint, MarksAreReadWithTheRowAndAgainWhenTheRowsAreRead)
{
    ASSERT_NO_FATAL_FAILURE(ShowWholeTable(true));
    Render();
    const int plain = int(varieties.indexOf(kApostrophe));
    ASSERT_GE(plain, 0);
    ASSERT_TRUE(list->GetRowMarks(plain).has_value());
    EXPECT_EQ(list->GetRowMarks(plain)->owned, 0);
    // A note of that variety arrives: painting again reads nothing new.
    Exec(QStringLiteral(
             "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
             "VALUES (50, 100, %1, %2, 3)")
             .arg(kApostrophe)
             .arg(kMine));
    const int reads = list->GetListModel()->GetSourceReads();
    Render();
    EXPECT_EQ(list->GetListModel()->GetSourceReads(), reads);
    EXPECT_EQ(list->GetRowMarks(plain)->owned, 0);
    EXPECT_EQ(LayoutOf(plain).mark, QString());
    // Once the rows are read again, it shows.
    list->GetListModel()->InvalidateRows();
    EXPECT_FALSE(list->GetRowMarks(plain).has_value());
    const QImage image = Render();
    EXPECT_EQ(LayoutOf(plain).mark, QStringLiteral("Own: 3"));
    EXPECT_GT(CountPixels(image, LayoutOf(plain).markRect, IsOwnedFill), 0);
}

// With thumbnails the picture column comes first, headed "Image", with empty display text and a
// non-null pixmap in every row; without thumbnails there is no such column.
TEST_F(ValueListPaint, ThePictureColumnShowsAPictureAndNoText)
{
    for (const bool thumbnails : {true, false}) {
        SCOPED_TRACE(thumbnails ? "thumbnails" : "text only");
        ASSERT_NO_FATAL_FAILURE(ShowWholeTable(thumbnails));
        const CMDListModel* pModel = list->GetListModel();
        EXPECT_EQ(ColumnOfCode(kPictureColumnCode), thumbnails ? 0 : -1);
        // The key column is no list column: its text (the variety) is never shown.
        EXPECT_EQ(ColumnOfCode(-1), -1);
        if (!thumbnails)
            continue;
        EXPECT_EQ(pModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Image"));
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const QModelIndex cell = pModel->index(row, 0);
            EXPECT_TRUE(cell.data(Qt::DisplayRole).toString().isEmpty()) << row;
            EXPECT_FALSE(cell.data(Qt::DecorationRole).value<QPixmap>().isNull()) << row;
        }
    }
}
