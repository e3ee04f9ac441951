// An amount too wide for its column is never drawn with its first digits or
// its currency sign cut off: the list draws its start and "…", and the whole
// amount is the cell's tooltip. So in every locale, with thumbnails (the
// list's own drawing) and without (Qt's), for money and other numbers.
#include "collection/lists/listpaint.h"
#include "support/drawntexts.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

using namespace listtest;

namespace {

// Column codes that Show looks up in the notes header. Show asserts that both are there before the
// test reads or resizes their cells.
constexpr int kValueCode = 7;
constexpr int kQuantityCode = 18;
// The mark a cut text must end in: U+2026, the horizontal ellipsis.
const QChar kEllipsis(0x2026);

// The texts the list asks its painter to draw in its viewport.
QStringList Drawn(QWidget& viewport)
{
    // The viewport is rendered into a device of the same size, so every visible cell is painted
    // once. The list then yields each cell's text as it was drawn, after any cutting, and not the
    // model's whole value.
    testsupport::DrawnTexts device(viewport.size());
    viewport.render(&device);
    return device.Texts();
}

class ListCutText : public ListFixture
{
protected:
    // m_locale is default-constructed with the fixture, so it holds the default locale from before
    // Show changed it. The default is put back before the base teardown, so later tests format
    // numbers as before.
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ListFixture::TearDown();
    }
    // Shows the bulk collection with its first note's value and quantity
    // large, in the locale given.
    void Show(const QLocale& locale, bool thumbnails)
    {
        // The locale is set before the collection is shown, so the model's cell texts, read later
        // through Cell, are formatted in it.
        QLocale::setDefault(locale);
        // Only the first bulk note changes, which is row 0 under the default order by ID.
        // 123456.78 and 1234567 give texts long enough to cut in every locale tried.
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("UPDATE [My Collection] SET [Current Value] = 123456.78, "
                                                    "[Quantity] = 1234567 WHERE [ID] = %1")
                                         .arg(kBulkFirst)));
        // The setting is changed before the header is built and the list is filled, because a list
        // follows the setting only when it is filled after the change.
        theSession().Settings().SetShowThumbnails(thumbnails);
        BuildHeader();
        ShowCollection(kBulkCollection);
        ASSERT_EQ(view->HasThumbnails(), thumbnails);
        // Without the column, ColumnOfCode returns -1, and the width, scroll and tooltip calls
        // below would address no column.
        ASSERT_GE(ColumnOfCode(kValueCode), 0);
        ASSERT_GE(ColumnOfCode(kQuantityCode), 0);
        view->show();
    }
    QLocale m_locale;
};

} // namespace

// Show is called for each of the sixteen combinations of thumbnails, locale and column. It
// rebuilds the header and reopens the collection, so no width or scroll state from the combination
// before carries over.
TEST_F(ListCutText, ANumberTooWideEndsInAMarkAndItsTooltipIsWhole)
{
    const char* const locales[] = {"de_CH", "de_DE", "fr_CH", "en_US"};
    for (const bool thumbnails : {true, false}) {
        for (const char* name : locales) {
            for (const int code : {kValueCode, kQuantityCode}) {
                // The trace names the locale, the mode and the column, so a failure shows which of
                // the sixteen combinations broke.
                SCOPED_TRACE(testing::Message() << name << (thumbnails ? " with" : " without")
                                                << " thumbnails, column " << code);
                ASSERT_NO_FATAL_FAILURE(Show(QLocale(QString::fromLatin1(name)), thumbnails));
                // The model's text for the cell, before any cutting. It is the value that both the
                // tooltip and the wide drawing must show whole.
                const QString whole = Cell(0, code);
                // At least seven characters are needed so that half the width leaves a start and
                // the mark.
                ASSERT_GE(whole.size(), 7) << whole.toStdString();
                const QFontMetrics metrics(view->font());
                const int column = ColumnOfCode(code);
                // The cell is scrolled into view so that rendering the viewport draws it.
                view->scrollTo(view->GetListModel()->index(0, column));

                // Wide: the whole text, no tooltip.
                view->setColumnWidth(column, metrics.horizontalAdvance(whole) + 40);
                // With 40 pixels to spare, the text is drawn whole and the cell has no tooltip.
                EXPECT_TRUE(Drawn(*view->viewport()).contains(whole));
                EXPECT_TRUE(view->GetToolTipText(0, column).isEmpty());

                // Half as wide: the start and the mark, inside the cell.
                view->setColumnWidth(column, metrics.horizontalAdvance(whole) / 2 + 8);
                // At half the advance plus 8, a 120-pixel text gets a 68-pixel column, too narrow
                // for the whole text.
                const QStringList drawn = Drawn(*view->viewport());
                EXPECT_FALSE(drawn.contains(whole)) << drawn.join(u'|').toStdString();
                QString shown;
                for (const QString& text : drawn) {
                    // A drawn text counts only if it ends in the mark, keeps at least one
                    // character before it, and that start begins the whole text. So the first
                    // digits and any currency sign are kept. If more than one text matches, the
                    // last one wins.
                    if (text.endsWith(kEllipsis) && text.size() > 1 && whole.startsWith(text.chopped(1)))
                        shown = text;
                }
                EXPECT_FALSE(shown.isEmpty()) << drawn.join(u'|').toStdString();
                // The cut text, mark included, fits within the column.
                EXPECT_LE(metrics.horizontalAdvance(shown), view->columnWidth(column));
                // When the text is cut, the tooltip carries the whole amount.
                EXPECT_EQ(view->GetToolTipText(0, column), whole);
            }
        }
    }
}

// LayoutCell and ShownText are used directly, with no list: each case's shown text must fit its
// width line by line. It must equal the expected text, or end in the mark after a start of the
// original.
TEST(ListCellText, ATextTooWideForItsCellIsCutAtItsEndWithAMark)
{
    QFont font;
    const QFontMetrics metrics(font);
    const QString amount = QStringLiteral("CHF 123'456.78");
    const int wide = metrics.horizontalAdvance(amount) + 10;
    const QString cutAmount = QStringLiteral("CHF 12") + QChar(0x2026);
    // One pixel over the advance of "CHF 12…", so that is the longest start with the mark the
    // money case can show.
    const int narrow = metrics.horizontalAdvance(cutAmount) + 1;
    // Heights are given in line spacings: line holds one line, 3 * line holds three.
    const int line = metrics.lineSpacing();
    struct Case
    {
        const char* what;
        QString text;
        bool money;
        QSize size; // of the text's rectangle
        // An empty expectation means only the mark at the end and the kept start are checked.
        QString shown;
    };
    // No blanks, so this number has nowhere to wrap.
    const QString word = QStringLiteral("1234567890123");
    // The money case that is too wide gets three lines of height and is still cut on one line. The
    // non-money cases wrap at blanks and cut with the mark when a word or line count does not fit.
    const Case cases[] = {
        {"money that fits", amount, true, {wide, line}, amount},
        {"money too wide", amount, true, {narrow, 3 * line}, cutAmount},
        {"a number too wide for a wrapped line", word, false, {narrow, line}, QString()},
        {"a number too wide below a word",
         QStringLiteral("alpha ") + word,
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha 1")), 3 * line},
         QString()},
        {"more lines than the cell holds",
         QStringLiteral("alpha beta gamma"),
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha")) + 4, 2 * line},
         QString()},
        {"one line that fits stands as it is",
         QStringLiteral("alpha beta"),
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha beta")), line},
         QStringLiteral("alpha beta")},
        {"a blank at a line's end is dropped",
         QStringLiteral("alpha "),
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha ")) + 10, line},
         QStringLiteral("alpha")},
        {"a line break in a text that fits stays",
         QStringLiteral("alpha\nbeta"),
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha beta")) + 10, 2 * line},
         QStringLiteral("alpha\nbeta")},
        {"words wrap on whole lines",
         QStringLiteral("alpha beta"),
         false,
         {metrics.horizontalAdvance(QStringLiteral("alpha")) + 4, 2 * line},
         QStringLiteral("alpha\nbeta")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rectangle is two pixels larger each way because LayoutCell insets the text by one
        // pixel on every side. The text then gets exactly c.size.
        const CListCellLook look = CListPaintDelegate::LayoutCell(
            QRect(QPoint(0, 0), c.size + QSize(2, 2)), c.text, c.money, false, Qt::blue, Qt::white);
        const QString shown = CListPaintDelegate::ShownText(look, font);
        // Each line of the result, split at the breaks that wrapping put in, must fit the width.
        for (const QString& drawnLine : shown.split(u'\n'))
            EXPECT_LE(metrics.horizontalAdvance(drawnLine), c.size.width()) << drawnLine.toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // The mark is chopped and the wrap breaks are turned back into blanks. The remainder
            // must then be the start of the original text: with "alpha beta gamma" over two lines,
            // "alpha\nbeta…" gives "alpha beta".
            EXPECT_TRUE(c.text.startsWith(QString(shown.chopped(1)).replace(u'\n', u' ')))
                << shown.toStdString();
        }
    }
}
