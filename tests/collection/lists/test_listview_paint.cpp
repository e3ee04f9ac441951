// The notes list while thumbnails are shown draws its cells itself: the
// row's picture at the cell's top-left, money right-aligned, other text
// wrapped, white on the highlight colour (active or inactive as the list has
// the focus) in a selected row and black on the window colour otherwise.
#include "collection/lists/listpaint.h"
#include "data/session/folders.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace listtest;

namespace {

constexpr int kValueCode = 7;
constexpr int kGradeCode = 5;
// Colours unlike any platform palette. A cell's most common colour then tells selection and focus
// apart: active highlight, inactive highlight, or window.
const QColor kActiveHighlight(10, 36, 106);
const QColor kInactiveHighlight(128, 30, 40);
const QColor kWindow(250, 240, 200);

// Thresholds that count anti-aliased text pixels. White text needs all channels above 215, dark
// text all below 90. None of the three test colours passes either test: the active highlight's
// blue of 106 is above 90, and the window's blue of 200 is below 215.
bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215;
}

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The colour most pixels of the rectangle have.
QColor MostCommon(const QImage& image, const QRect& rect)
{
    // Only pixels inside the image count. On a tie, the strict comparison keeps the colour with
    // the smallest QRgb key, which comes first in QMap order. For an empty rectangle the result is
    // black.
    QMap<QRgb, int> counts;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor(best);
}

// The bounds of the pixels of the rectangle that pass the test; empty for none.
QRect Bounds(const QImage& image, const QRect& rect, bool (*test)(QRgb))
{
    // A null QRect united with a pixel gives that pixel, so the bounds grow from the first match.
    QRect bounds;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixel(x, y)))
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

// Writes a 40 by 30 red JPEG named for the note. It goes into the images folder from the settings,
// or into the product's NoteImages folder when that setting is empty.
// APictureThatIsNoPlainFileIsNotRead uses the same folder rule.
void WriteRedPicture(int id)
{
    const QString folder = theSession().Settings().GetImagesDirectory().isEmpty()
                               ? GetProductFolder(QStringLiteral("NoteImages"))
                               : theSession().Settings().GetImagesDirectory();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("BankNote%1(1).jpg").arg(id)), "JPG"));
}

class ListPaint : public ListFixture
{
protected:
    // The first bulk note gets the red picture, a four-word grade that wraps in a narrow column,
    // and a money value. The palette uses the test colours, and the window is made active so that
    // focus decides the highlight group.
    void ShowThumbnailList()
    {
        ASSERT_NO_FATAL_FAILURE(WriteRedPicture(kBulkFirst));
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [Grade] = 'alpha beta gamma delta', "
                                "[Current Value] = 1234.5 WHERE [ID] = %1")
                     .arg(kBulkFirst)));
        theSession().Settings().SetShowThumbnails(true);
        BuildHeader();
        ShowCollection(kBulkCollection);
        ASSERT_TRUE(view->HasThumbnails());
        // The picture column must be the first column.
        ASSERT_EQ(ColumnOfCode(kPictureColumnCode), 0);
        ASSERT_GE(ColumnOfCode(kValueCode), 0);
        ASSERT_GE(ColumnOfCode(kGradeCode), 0);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, kActiveHighlight);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, kInactiveHighlight);
        palette.setColor(QPalette::Active, QPalette::Base, kWindow);
        palette.setColor(QPalette::Inactive, QPalette::Base, kWindow);
        view->setPalette(palette);
        view->show();
        // Without an active window, setFocus has no effect and the palette's inactive group would
        // apply throughout.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    // The image is converted to RGB32 so pixel comparisons are in one format.
    QImage Render() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect CellRect(int row, int code) const
    {
        // Viewport coordinates, the same ones that Render's image uses.
        return view->visualRect(view->GetListModel()->index(row, ColumnOfCode(code)));
    }
};

} // namespace

TEST(ListCellLook, MoneyIsRightAlignedAndSelectionPicksTheColours)
{
    const QRect cell(10, 20, 80, 34);
    for (const bool money : {false, true})
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << "money " << money << " selected " << selected);
            const CListCellLook look = CListPaintDelegate::LayoutCell(cell, QStringLiteral("A & B"), money,
                                                                      selected, kActiveHighlight, kWindow);
            // The text rectangle is the cell inset by one pixel each side: (10, 20, 80, 34)
            // becomes (11, 21, 78, 32). The "&" is kept as given.
            EXPECT_EQ(look.textRect, QRect(11, 21, 78, 32));
            EXPECT_EQ(look.text, QStringLiteral("A & B"));
            EXPECT_EQ(bool(look.align & Qt::AlignRight), money);
            EXPECT_EQ(bool(look.align & Qt::AlignLeft), !money);
            EXPECT_EQ(bool(look.flags & Qt::TextWordWrap), !money);
            EXPECT_EQ(look.textColor, selected ? QColor(Qt::white) : QColor(Qt::black));
            EXPECT_EQ(look.background, selected ? kActiveHighlight : kWindow);
        }
    // Focus picks the palette group the highlight colour is taken from.
    EXPECT_EQ(CListPaintDelegate::SelectionGroup(true), QPalette::Active);
    EXPECT_EQ(CListPaintDelegate::SelectionGroup(false), QPalette::Inactive);
}

TEST_F(ListPaint, CellsAreDrawnAsTheirColumnAndSelectionAsk)
{
    ASSERT_NO_FATAL_FAILURE(ShowThumbnailList());
    // One line's height tells a single line from wrapped text.
    const int lineHeight = QFontMetrics(view->font()).height();
    enum Check { kRightAligned, kOneLine, kWrapped, kPicture };
    struct Case
    {
        const char* what;
        int code;
        int width;
        bool selected;
        bool focused;
        Check check;
    };
    const Case cases[] = {
        {"money", kValueCode, 200, false, true, kRightAligned},
        {"money selected", kValueCode, 200, true, true, kRightAligned},
        {"money selected unfocused", kValueCode, 200, true, false, kRightAligned},
        {"wide text", kGradeCode, 300, false, true, kOneLine},
        {"narrow text", kGradeCode, 90, false, true, kWrapped},
        {"narrow text selected", kGradeCode, 90, true, true, kWrapped},
        {"narrow text selected unfocused", kGradeCode, 90, true, false, kWrapped},
        {"picture", kPictureColumnCode, 80, false, true, kPicture},
        {"picture selected", kPictureColumnCode, 80, true, true, kPicture},
    };
    // The thumbnail is taken as ARGB so its transparent pixels can be skipped when compared.
    const QImage thumb = view->GetCellImage(0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(thumb.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Width, selection and focus are set anew for each case, because the list keeps them from
        // the case before.
        view->setColumnWidth(ColumnOfCode(c.code), c.width);
        view->clearSelection();
        if (c.selected)
            view->SelectRow(0);
        if (c.focused)
            view->setFocus();
        else
            view->clearFocus();
        ASSERT_EQ(view->hasFocus(), c.focused);
        view->scrollTo(view->GetListModel()->index(0, ColumnOfCode(c.code)));
        const QImage image = Render();
        const QRect cell = CellRect(0, c.code);
        ASSERT_TRUE(image.rect().contains(cell));

        // The expected background follows selection first, then focus.
        const QColor background = c.selected ? (c.focused ? kActiveHighlight : kInactiveHighlight) : kWindow;
        EXPECT_EQ(MostCommon(image, cell).rgb(), background.rgb());
        // Selected cells draw white text on the highlight, others dark text on the window.
        bool (*isText)(QRgb) = c.selected ? IsWhite : IsDark;
        const QRect text = Bounds(image, cell, isText);

        switch (c.check) {
        case kRightAligned:
            ASSERT_FALSE(text.isEmpty());
            // The right edge lies one to four pixels inside the cell. The left edge lies past the
            // first third of the cell, and the text stays on the first line.
            EXPECT_LE(text.right(), cell.right() - 1);
            EXPECT_GE(text.right(), cell.right() - 4);
            EXPECT_GT(text.left(), cell.left() + cell.width() / 3);
            EXPECT_LT(text.bottom(), cell.top() + 1 + lineHeight);
            break;
        case kOneLine:
        case kWrapped:
            ASSERT_FALSE(text.isEmpty());
            // The text starts one to three pixels in from the cell's left edge. It wraps exactly
            // when its bottom passes the first line: with a line height of 16 and the cell top at
            // 0, wrapped text ends below 17.
            EXPECT_LE(text.left(), cell.left() + 3);
            EXPECT_GE(text.left(), cell.left() + 1);
            EXPECT_GE(text.top(), cell.top() + 1);
            EXPECT_LE(text.right(), cell.right() - 1);
            // A second line starts below the first line's height.
            EXPECT_EQ(text.bottom() > cell.top() + 1 + lineHeight, c.check == kWrapped);
            break;
        case kPicture: {
            // The thumbnail's pixels at the same offsets from the cell's corner.
            int opaque = 0;
            int matching = 0;
            for (int y = 0; y < thumb.height() && y < cell.height(); ++y)
                for (int x = 0; x < thumb.width() && x < cell.width(); ++x) {
                    if (qAlpha(thumb.pixel(x, y)) != 255)
                        continue;
                    ++opaque;
                    const QColor want(thumb.pixel(x, y));
                    const QColor got(image.pixel(cell.left() + x, cell.top() + y));
                    matching += std::abs(want.red() - got.red()) <= 8 &&
                                        std::abs(want.green() - got.green()) <= 8 &&
                                        std::abs(want.blue() - got.blue()) <= 8
                                    ? 1
                                    : 0;
                }
            // At least 100 opaque pixels are needed, so the match count is not met vacuously.
            ASSERT_GT(opaque, 100);
            EXPECT_EQ(matching, opaque);
            // Red reaches the cell's top row: nothing centres it.
            EXPECT_GT(QColor(image.pixel(cell.left() + thumb.width() / 2, cell.top())).red(), 200);
            break;
        }
        }
    }
}

// A note's picture path that names a pipe, a device or a folder is not read
// (a pipe no one writes to would never answer): the row shows no picture of
// its own at once, while a plain picture still shows.
TEST_F(ListPaint, APictureThatIsNoPlainFileIsNotRead)
{
    // Rows 1 to 3 get a pipe, a link to /dev/zero and a folder under the names their pictures
    // would have.
    ASSERT_NO_FATAL_FAILURE(WriteRedPicture(kBulkFirst));
    const QString folder = theSession().Settings().GetImagesDirectory().isEmpty()
                               ? GetProductFolder(QStringLiteral("NoteImages"))
                               : theSession().Settings().GetImagesDirectory();
    const auto picture = [&](int id) {
        return QFile::encodeName(QDir(folder).filePath(QStringLiteral("BankNote%1(1).jpg").arg(id)));
    };
    ASSERT_EQ(::mkfifo(picture(kBulkFirst + 1).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", picture(kBulkFirst + 2).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(picture(kBulkFirst + 3))));
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_TRUE(view->HasThumbnails());
    const struct
    {
        const char* what;
        int row;
        bool red;
    } cases[] = {{"plain", 0, true}, {"pipe", 1, false}, {"device", 2, false}, {"folder", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage thumb = view->GetCellImage(c.row).convertToFormat(QImage::Format_RGB32);
        // A missing thumbnail counts as black, so it is not taken for red.
        const QRgb centre = thumb.isNull() ? 0 : thumb.pixel(thumb.width() / 2, thumb.height() / 2);
        const bool red = qRed(centre) > 200 && qGreen(centre) < 60 && qBlue(centre) < 60;
        EXPECT_EQ(red, c.red);
    }
}

TEST_F(ListPaint, TheDelegateIsInstalledOnlyWithThumbnails)
{
    // The delegate the list starts with is kept, so later checks can see that it comes back. The
    // paint delegate exists but is not installed.
    QAbstractItemDelegate* plain = view->itemDelegate();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(qobject_cast<CListPaintDelegate*>(plain), nullptr);
    ASSERT_NE(view->GetPaintDelegate(), nullptr);

    theSession().Settings().SetShowThumbnails(false);
    BuildHeader();
    ShowCollection(kBulkCollection);
    EXPECT_FALSE(view->HasThumbnails());
    EXPECT_EQ(view->itemDelegate(), plain);

    // Making and removing the thumbnails swaps the paint delegate in and then restores the same
    // plain delegate.
    view->CreateThumbnailImageLists();
    EXPECT_EQ(view->itemDelegate(), view->GetPaintDelegate());
    view->RemoveThumbnails();
    EXPECT_EQ(view->itemDelegate(), plain);

    // A list filled after the setting changed follows it.
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    EXPECT_EQ(view->itemDelegate(), view->GetPaintDelegate());
    theSession().Settings().SetShowThumbnails(false);
    BuildHeader();
    ShowCollection(kBulkCollection);
    EXPECT_EQ(view->itemDelegate(), plain);
}

TEST_F(ListPaint, ScreenshotOfASelectedRow)
{
    ASSERT_NO_FATAL_FAILURE(ShowThumbnailList());
    // The application palette is used here so the picture shows the platform's own highlight.
    view->setPalette(QApplication::palette());
    view->resize(720, 300);
    view->SelectRow(0);
    view->setFocus();
    const QImage image = Render();
    const QRect cell = CellRect(0, kGradeCode);
    EXPECT_EQ(MostCommon(image, cell).rgb(),
              view->palette().color(QPalette::Active, QPalette::Highlight).rgb());

    // The screenshot goes into MARROWDALE_SCREENSHOT_DIR when that is set, else into a temporary
    // folder that is removed when the test ends.
    QTemporaryDir fallback;
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path = QDir(folder.isEmpty() ? fallback.path() : folder)
                             .filePath(QStringLiteral("notes-list-thumbnails.png"));
    EXPECT_TRUE(view->grab().save(path, "PNG"));
    // A file larger than 1000 bytes shows that an actual image was written.
    EXPECT_GT(QFile(path).size(), 1000);
}
