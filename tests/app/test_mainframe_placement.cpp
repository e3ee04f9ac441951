// The window's size and position and the navigation pane's width are saved
// when the window closes and come back with the next window.
#include "app/navigationbar.h"
#include "platform/core/settings.h"
#include "test_mainframe_fixture.h"

#include <QDockWidget>
#include <QScreen>

namespace frametest {
namespace {

// Fixture whose second window is created but not shown, so that the placement read at start can be
// checked before showing changes anything.
class PlacementTest : public FrameTest
{
protected:
    // A new window as the program makes it at start, not yet shown.
    void MakeUnshownFrame()
    {
        // The old frame goes before the document it was made on.
        frame.reset();
        doc.reset();
        doc = std::make_unique<CCollectDoc>();
        doc->OnNewDocument();
        frame = std::make_unique<CMainFrame>(theApp().Context());
        ASSERT_TRUE(frame->Create(doc.get()));
    }
    QDockWidget* Dock() const
    {
        // Gives null when the navigation bar does not sit in a dock.
        return qobject_cast<QDockWidget*>(frame->GetNavigationBar()->parentWidget());
    }
};

TEST_F(PlacementTest, ASavedPlacementComesBackWithTheNextWindow)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    const QRect area = frame->screen()->availableGeometry();
    // Offset and size are kept within the screen's available area, so the stored placement stays
    // usable.
    const QRect placed(area.topLeft() + QPoint(37, 29), QSize(930, 690));
    frame->setGeometry(placed);
    ASSERT_NE(Dock(), nullptr);
    frame->resizeDocks({Dock()}, {310}, Qt::Horizontal);
    QApplication::processEvents();
    const int navigation = Dock()->width();
    // The width must differ from the default. Otherwise a frame that ignored the saved width would
    // pass as well.
    ASSERT_NE(navigation, CMainFrame::kNavigationWidth);
    // Closing the window saves its placement for the next window.
    frame->close();

    ASSERT_NO_FATAL_FAILURE(MakeUnshownFrame());
    // The placement is checked before showing. After showing, only the size is compared.
    EXPECT_EQ(frame->geometry(), placed);
    EXPECT_FALSE(frame->StartsMaximized());
    frame->show();
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry().size(), placed.size());
    EXPECT_EQ(Dock()->width(), navigation);
}

TEST_F(PlacementTest, WhatCannotBeUsedLeavesTheWindowAsTheProgramSizesIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect onScreen(area.topLeft() + QPoint(10, 10), QSize(800, 600));
    // Builds a stored placement string, writing right()+1 and bottom()+1 because QRect's right and
    // bottom are inclusive. For example, left 10 and width 800 give 810.
    const auto text = [](unsigned flags, unsigned show, const QRect& r) {
        return QString::asprintf("%u, %u, -1, -1, -1, -1, %d, %d %d %d", flags, show, r.left(), r.top(),
                                 r.right() + 1, r.bottom() + 1);
    };
    const struct
    {
        const char* label;
        QString stored;
        bool placed;
        bool maximized;
    } cases[] = {
        {"a normal window", text(0, 1, onScreen), true, false},
        {"a maximized window", text(2, 3, onScreen), true, true},
        {"a minimized window starts normal", text(0, 2, onScreen), true, false},
        {"off every screen", text(0, 1, onScreen.translated(area.width() * 20, area.height() * 20)), false,
         false},
        {"too small to use", text(0, 1, QRect(onScreen.topLeft(), QSize(12, 8))), false, false},
        {"not a placement", QStringLiteral("wide, tall"), false, false},
        {"nothing stored", QString(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"), c.stored);
        ASSERT_NO_FATAL_FAILURE(MakeUnshownFrame());
        // Qt sets WA_Resized only when a size has been given, so it tells whether the stored
        // rectangle was used.
        EXPECT_EQ(frame->testAttribute(Qt::WA_Resized), c.placed);
        if (c.placed) {
            EXPECT_EQ(frame->geometry(), onScreen);
        }
        EXPECT_EQ(frame->StartsMaximized(), c.maximized);
    }
}

} // namespace
} // namespace frametest
