// A list's cells keep what they show of their texts: a repaint of cells that
// did not change lays out no text again (a progress window repaints the
// whole window twice), while a cell whose text, box or font changed shows
// its new text at once.
#include "collection/lists/celltextcache.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/listpaint.h"
#include "support/drawntexts.h"
#include "tests/collection/lists/test_listview_fixture.h"

#include <QFontMetrics>

using namespace listtest;

namespace {

constexpr int kGradeCode = 5;
const QChar kEllipsis(0x2026);

CListCellLook LookOf(const QString& text, QSize size, bool money = false)
{
    // The text's box is the cell less a pixel each side.
    return CListPaintDelegate::LayoutCell(QRect(QPoint(0, 0), size + QSize(2, 2)), text, money, false,
                                          Qt::blue, Qt::white);
}

TEST(CellTextCache, AnUnchangedCellIsShownFromWhatWasKept)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("alpha beta gamma");
    const QSize wrapping(metrics.horizontalAdvance(QStringLiteral("alpha beta")) + 4,
                         3 * metrics.lineSpacing());
    CCellTextCache cache;
    EXPECT_EQ(cache.Shown(4, 2, LookOf(text, wrapping), font), QStringLiteral("alpha beta\ngamma"));
    EXPECT_EQ(cache.Made(), 1);
    EXPECT_EQ(cache.Shown(4, 2, LookOf(text, wrapping), font), QStringLiteral("alpha beta\ngamma"));
    EXPECT_EQ(cache.Made(), 1);
    // Another cell of the same text is a cell of its own.
    EXPECT_EQ(cache.Shown(5, 2, LookOf(text, wrapping), font), QStringLiteral("alpha beta\ngamma"));
    EXPECT_EQ(cache.Made(), 2);
}

TEST(CellTextCache, ACellWhoseTextBoxOrFontChangedShowsItsNewText)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const int line = metrics.lineSpacing();
    const QString text = QStringLiteral("alpha beta gamma");
    const QSize wide(metrics.horizontalAdvance(text) + 10, 3 * line);
    const QSize narrow(metrics.horizontalAdvance(QStringLiteral("alpha beta")) + 4, 3 * line);
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 3);
    struct Case
    {
        const char* what;
        CListCellLook look;
        QFont font;
        QString shown; // empty: one line cut at its end with the mark
    };
    const Case cases[] = {
        {"the row's text changed", LookOf(QStringLiteral("delta"), wide), font, QStringLiteral("delta")},
        {"the column made narrower", LookOf(text, narrow), font, QStringLiteral("alpha beta\ngamma")},
        {"the row made lower", LookOf(text, QSize(narrow.width(), line)), font, QString()},
        {"a larger font", LookOf(text, wide), large, QString()},
        {"money on one line", LookOf(text, narrow, true), font, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCellTextCache cache;
        ASSERT_EQ(cache.Shown(0, 0, LookOf(text, wide), font), text);
        const QString shown = cache.Shown(0, 0, c.look, c.font);
        EXPECT_EQ(cache.Made(), 2);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
        } else {
            EXPECT_FALSE(shown.contains(u'\n')) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
            EXPECT_TRUE(text.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        // And kept so from then on.
        EXPECT_EQ(cache.Shown(0, 0, c.look, c.font), shown);
        EXPECT_EQ(cache.Made(), 2);
    }
}

class CellTextCacheList : public ListFixture
{
protected:
    QStringList Drawn()
    {
        testsupport::DrawnTexts device(view->viewport()->size());
        view->viewport()->render(&device);
        return device.Texts();
    }
};

TEST_F(CellTextCacheList, ARepaintLaysOutNoTextAgainUntilARowOrAColumnWidthChanges)
{
    theSession().Settings().SetShowThumbnails(true);
    BuildHeader();
    ShowCollection(kBulkCollection);
    ASSERT_TRUE(view->HasThumbnails());
    view->show();
    const int grade = ColumnOfCode(kGradeCode);
    ASSERT_GE(grade, 0);
    view->setColumnWidth(grade, 300);
    view->scrollTo(view->GetListModel()->index(0, grade));
    const CCellTextCache& kept = view->GetPaintDelegate()->ShownTexts();

    ASSERT_TRUE(Drawn().contains(QStringLiteral("G2")));
    const int made = kept.Made();
    EXPECT_GT(made, 0);
    // The disabled look, then the enabled one: no cell laid out again.
    view->setEnabled(false);
    EXPECT_TRUE(Drawn().contains(QStringLiteral("G2")));
    view->setEnabled(true);
    EXPECT_TRUE(Drawn().contains(QStringLiteral("G2")));
    EXPECT_EQ(kept.Made(), made);

    // The first note's grade changed: its row shows the new text.
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("UPDATE [My Collection] SET [Grade] = 'Fine Plus' WHERE [ID] = %1").arg(kBulkFirst)));
    view->GetListModel()->InvalidateRows();
    QStringList drawn = Drawn();
    EXPECT_TRUE(drawn.contains(QStringLiteral("Fine Plus"))) << drawn.join(u'|').toStdString();

    // The column made narrower than the grade: it wraps at its word.
    const QFontMetrics metrics(view->font());
    view->setColumnWidth(grade, metrics.horizontalAdvance(QStringLiteral("Plus")) + 8);
    drawn = Drawn();
    EXPECT_FALSE(drawn.contains(QStringLiteral("Fine Plus"))) << drawn.join(u'|').toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("Fine")) && drawn.contains(QStringLiteral("Plus")))
        << drawn.join(u'|').toStdString();
}

} // namespace
