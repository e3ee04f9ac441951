// The variety list's own drawing while thumbnails are shown: the picture of
// each row at the top left of its cell (selected rows too), the catalogue
// number blue in rows that are not selected, other texts black, and white
// text on the highlight in selected rows. Without thumbnails the list draws
// its cells the usual way.
#include "catalog/catalogcellpaint.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/columnsets.h"
#include "collection/lists/listpaint.h"
#include "tests/catalog/catalog_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPalette>

using namespace catalogtest;

namespace {

// Column code given to the FR# column in ShowList; it is the only code the tests expect LayoutCell
// to colour blue, and only in rows that are not selected.
constexpr int kFRCode = 23;
// Column code of the Series column, a plain text column that the tests expect in black, or in
// white on the highlight.
constexpr int kSeriesCode = 3;
// Fill of the saved picture. The file is a lossy JPG, so the drawn pixels may drift, and IsPicture
// therefore checks ranges rather than this exact colour.
const QColor kPictureInk(0, 190, 0);
// Put into the list's palette as the highlight. IsHighlight needs this exact colour, so it is
// picked to differ from the white base, the black and blue text and the green picture.
const QColor kHighlight(150, 30, 30);

// Uses ranges rather than an exact colour, so antialiased text pixels still count. Pure blue
// (0,0,255) passes, while the highlight (150,30,30) fails on red.
bool IsBlue(QRgb p)
{
    return qBlue(p) > 180 && qRed(p) < 120 && qGreen(p) < 120;
}
// Matches the decoded green of kPictureInk (0,190,0). White fails on red, and the highlight fails
// on green.
bool IsPicture(QRgb p)
{
    return qGreen(p) > 150 && qRed(p) < 70 && qBlue(p) < 70;
}
bool IsWhite(QRgb p)
{
    return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230;
}
bool IsHighlight(QRgb p)
{
    return QColor(p).rgb() == kHighlight.rgb();
}
// Pure blue (0,0,255) fails on its blue channel and the highlight fails on red, so only black-ish
// text counts here.
bool IsDark(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Clips the rectangle to the image first, so a cell reaching past the viewport is never read out
// of range. QRect's right and bottom are inclusive, hence <=. For example, (4,8,90,34) covers x
// 4..93 and y 8..41, which is 3060 pixels.
int Count(const QImage& image, const QRect& rect, bool (*test)(QRgb))
{
    int n = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

// Calls the layout function directly, without a widget, so colours and rectangles are compared
// exactly.
TEST(CatalogCellLayout, CatalogueNumberBlueUnlessSelected)
{
    const QRect cell(4, 8, 90, 34);
    const QColor window(Qt::white);
    struct Case
    {
        int code;
        bool selected;
        QColor text;
    };
    const Case cases[] = {
        {kFRCode, false, QColor(0, 0, 255)},
        {kFRCode, true, QColor(Qt::white)},
        {kSeriesCode, false, QColor(Qt::black)},
        {kSeriesCode, true, QColor(Qt::white)},
        {kPictureColumnCode, false, QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.selected ? " selected" : ""));
        const CListCellLook look = catalogcellpaint::LayoutCell(cell, QStringLiteral("Fr. 1 & 2"), c.code,
                                                                c.selected, kHighlight, window);
        EXPECT_EQ(look.textColor, c.text);
        EXPECT_EQ(look.background, c.selected ? kHighlight : window);
        // The text rectangle is the cell inset by one pixel on each side, for every code and both
        // selection states: 4+1=5, 8+1=9, 90-2=88, 34-2=32.
        EXPECT_EQ(look.textRect, QRect(5, 9, 88, 32));
        EXPECT_EQ(look.text, QStringLiteral("Fr. 1 & 2"));
        EXPECT_TRUE(look.flags & Qt::TextWordWrap);
        EXPECT_EQ(look.align, Qt::AlignLeft | Qt::AlignTop);
    }
}

class VarietyListPaintTest : public CatalogDb
{
protected:
    void TearDown() override
    {
        // The widget is destroyed before the base fixture's TearDown runs.
        list.reset();
        CatalogDb::TearDown();
    }

    // The dollar type's two varieties with a picture, FR# and Series column.
    void ShowList(bool thumbnails)
    {
        // Set before the list is built, so the list is created with the chosen mode.
        theSession().Settings().SetShowThumbnails(thumbnails);
        // The type's picture stands in for its varieties.
        const QString path = QDir(PicturesFolder()).filePath(QStringLiteral("United States/101.jpg"));
        // QImage::save does not create folders, so the country folder is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(112, 60, QImage::Format_RGB32);
        picture.fill(kPictureInk);
        // Saved at the highest JPG quality to keep the decoded colour close to kPictureInk.
        ASSERT_TRUE(picture.save(path, "JPG", 100));
        list = std::make_unique<CYearsListCtrl>(theSession().Context());
        list->resize(500, 200);
        QPalette palette = list->palette();
        // Both groups are set, so selected rows draw the same highlight whether or not the window
        // has focus during the test.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, kHighlight);
            palette.setColor(group, QPalette::Base, Qt::white);
        }
        list->setPalette(palette);
        if (thumbnails)
            list->CreateImageList();
        list->LoadType(kDollarType);
        ASSERT_EQ(list->GetItemCount(), 2);
        IListHeader* header = list->GetHeader();
        // Removes every loaded column, so the list holds only the columns inserted below, in a
        // known order.
        while (header->GetColumnCount() > 0)
            header->DeleteColumn(0);
        int column = 0;
        // The image column exists only with thumbnails. Without it, ColumnOf(kPictureColumnCode)
        // returns -1.
        if (thumbnails)
            header->InsertColumn(column++, QStringLiteral("Image"), 60, kPictureColumnCode, Qt::AlignLeft);
        header->InsertColumn(column++, QStringLiteral("FR#"), 90, kFRCode, Qt::AlignLeft);
        header->InsertColumn(column++, QStringLiteral("Series"), 90, kSeriesCode, Qt::AlignLeft);
        // Resets the model's row count after the header has been rebuilt.
        list->GetListModel()->SetItemCount(list->GetItemCount());
    }
    int ColumnOf(int code) const
    {
        for (int c = 0; c < list->GetListModel()->GetColumnCount(); ++c)
            if (list->GetListModel()->GetColumnCode(c) == code)
                return c;
        return -1;
    }
    // For an unknown code ColumnOf gives -1, the index is invalid, and the rectangle is not valid;
    // the tests assert isValid for that reason.
    QRect Cell(int row, int code) const
    {
        return list->visualRect(list->GetListModel()->index(row, ColumnOf(code)));
    }
    // Converts the grab to RGB32 so that pixel() returns plain RGB values for the colour tests.
    QImage Render() { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<CYearsListCtrl> list;
};

TEST_F(VarietyListPaintTest, ThumbnailRowsDrawPicturesBlueNumbersAndSelectedRows)
{
    ASSERT_NO_FATAL_FAILURE(ShowList(true));
    // Selected before rendering, so row 1 is painted highlighted and row 0 is not.
    list->SelectRow(1);
    const QImage image = Render();
    struct Case
    {
        int row;
        int code;
        bool blue;    // blue text
        bool white;   // white text on the highlight
        bool picture; // the row's picture
        bool dark;    // black text
    };
    const Case cases[] = {
        {0, kPictureColumnCode, false, false, true, false},
        {0, kFRCode, true, false, false, false},
        {0, kSeriesCode, false, false, false, true},
        {1, kPictureColumnCode, false, false, true, false},
        {1, kFRCode, false, true, false, false},
        {1, kSeriesCode, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " code " << c.code);
        const QRect cell = Cell(c.row, c.code);
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(Count(image, cell, IsBlue) > 0, c.blue);
        // The threshold of more than 100 pixels keeps a few greenish text-edge pixels from passing
        // as the picture.
        EXPECT_EQ(Count(image, cell, IsPicture) > 100, c.picture);
        EXPECT_EQ(Count(image, cell, IsDark) > 0, c.dark);
        const bool selected = c.row == 1;
        // Every cell of the selected row, the picture cell included, must show highlight pixels.
        // No cell of row 0 may show any.
        EXPECT_EQ(Count(image, cell, IsHighlight) > 0, selected);
        if (c.white) {
            // Looks one pixel inside the cell edges.
            EXPECT_GT(Count(image, cell.adjusted(1, 1, -1, -1), IsWhite), 0);
        }
        if (c.picture) {
            // At the top left of the cell.
            EXPECT_TRUE(IsPicture(image.pixel(cell.left() + 10, cell.top() + 8)));
        }
    }
}

TEST_F(VarietyListPaintTest, WithoutThumbnailsTheNumberIsDrawnTheUsualWay)
{
    ASSERT_NO_FATAL_FAILURE(ShowList(false));
    EXPECT_EQ(ColumnOf(kPictureColumnCode), -1);
    const QImage image = Render();
    // Neither row's FR cell may contain any blue pixel.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Count(image, Cell(row, kFRCode), IsBlue), 0) << row;
}
