// Pictures of the designer for the documentation, grabbed offscreen. They
// are written where MARROWDALE_SCREENSHOT_DIR says; the test checks that
// the window draws its page with the engine's pictures of the objects.
#include "designer_fixture.h"
#include "reports/designer/designerscene.h"
#include "reports/designer/objectitem.h"
#include "reports/designer/tableeditor.h"
#include "reports/engine/shippedprojects.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;
using namespace dtest;

namespace {

// Pixels of the viewport that are neither paper white nor the desk.
int InkPixels(const QImage& image)
{
    // Samples every second pixel of every second row, so the count covers about a quarter of the
    // image; a sample counts as ink when its lightness is below 100 on Qt's 0 to 255 scale.
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < 100)
                ++ink;
        }
    }
    return ink;
}

} // namespace

TEST(DesignerScreenshots, ListAndLabelProjects)
{
    QTemporaryDir dir;
    QStringList written;
    QString error;
    ASSERT_TRUE(InstallShippedProjects(dir.path(), &written, &error));

    auto list = OpenWindow(QDir(dir.path()).filePath(QStringLiteral("BankNotesByDenomination.lst")),
                           ProjectKind::List);
    ASSERT_TRUE(list);
    list->resize(1280, 860);
    // The zoom is applied before centring, and the centre is a point in scene units, so the
    // grabbed area depends on both values.
    list->View()->SetZoom(0.75);
    list->View()->centerOn(QPointF(105000, 100000));
    // Selecting the first data line of table 0 makes the table pane show that line's cells in the
    // picture.
    TableNode data;
    data.kind = TableNode::Kind::Line;
    data.table = {0};
    data.section = TableNode::Section::Data;
    data.line = 0;
    list->Tables()->SelectNode(data);
    list->Scene()->SelectRefs({ItemRef::Container()});
    // The signal is emitted by hand so that the panes listening for it refresh after the
    // programmatic selection.
    emit list->Scene()->selectionChanged();
    list->findChild<QDockWidget*>(QStringLiteral("TableDock"))->raise();
    // Pending layout and paint events run before the grab, so the viewport is not captured half
    // drawn.
    QApplication::processEvents();
    const QImage page = list->View()->viewport()->grab().toImage();
    // With the quarter sampling, 500 ink samples stand for roughly 2000 dark pixels.
    EXPECT_GT(InkPixels(page), 500) << "the objects are drawn with their sample texts";
    KeepScreenshot(*list, QStringLiteral("designer-list.png"));

    auto labels =
        OpenWindow(QDir(dir.path()).filePath(QStringLiteral("NoteLabels3x10.lbl")), ProjectKind::Label);
    ASSERT_TRUE(labels);
    labels->resize(1280, 860);
    labels->View()->SetZoom(1.25);
    labels->View()->centerOn(QPointF(70000, 65000));
    // The label project selects its first object instead of a container.
    labels->Scene()->SelectRefs({ItemRef::Object(0)});
    emit labels->Scene()->selectionChanged();
    QApplication::processEvents();
    EXPECT_GT(InkPixels(labels->View()->viewport()->grab().toImage()), 500);
    KeepScreenshot(*labels, QStringLiteral("designer-labels.png"));
}
