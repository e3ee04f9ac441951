// With thumbnails the texts wrap in their cells: a row is tall enough for
// three whole lines of the list's font, whatever the font, so no line is cut
// through its letters.
#include "test_listview_fixture.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>

using namespace listtest;

namespace {

TEST_F(ListFixture, AThumbnailRowFitsThreeLinesOfTheListsFont)
{
    BuildHeader();
    ShowCollection(kBulkCollection);
    for (const int points : {7, 9, 12, 18, 26}) {
        SCOPED_TRACE(points);
        // Turned on with the font set, and the font changed while on.
        for (const bool changedWhileOn : {false, true}) {
            SCOPED_TRACE(changedWhileOn ? "font changed while shown" : "font set before");
            view->RemoveThumbnails();
            QFont font = view->font();
            font.setPointSize(changedWhileOn ? points + 6 : points);
            view->setFont(font);
            view->CreateThumbnailImageLists();
            if (changedWhileOn) {
                font.setPointSize(points);
                view->setFont(font);
            }
            const QFontMetrics metrics(view->font());
            ASSERT_EQ(view->font().pointSize(), points);
            const int row = view->verticalHeader()->defaultSectionSize();
            // The text is drawn one pixel in from each edge of the cell.
            EXPECT_GE(row, 3 * metrics.lineSpacing() + 2);
            EXPECT_GE(row, CMDListView::kThumbnailHeight + 4);
            // Not a row taller than the larger of picture and three lines.
            EXPECT_LE(row, std::max(3 * metrics.lineSpacing() + 2, CMDListView::kThumbnailHeight + 4) +
                               metrics.height());
            EXPECT_EQ(view->rowHeight(0), row);
        }
    }
}

} // namespace
