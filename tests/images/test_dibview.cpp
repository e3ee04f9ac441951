// The picture pane: cell layout and hit test, hints, painting by pixel
// probes, the placeholder that turns over, Open through the desktop, the
// context menu's commands and dropped files.
#include "data/records/displayrecord.h"
#include "images/dibview.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/images/fakerecord.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns a w × h RGB32 image filled with one colour.
QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Records file URLs instead of launching them. QDesktopServices::setUrlHandler invokes the open
// slot by name, which needs Q_OBJECT and the moc include at the end of the file.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class DibViewTest : public ::testing::Test
{
protected:
    // Any prompt a test has not scripted becomes a test failure. The odd size 201 × 151 leaves
    // room for two 100-pixel columns and two 75-pixel rows, each pair split by a one-pixel gap.
    void SetUp() override
    {
        m_prompts.SetFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        m_view.resize(201, 151);
    }
    // Writes a solid PNG named Pic<id>(<slot>).png into the test folder, for example Pic7(2).png
    // for id 7 and slot 2. The view's cell counts in the tests below show that a FakeRecord built
    // on the same folder and id picks these files up.
    QString Picture(qint32 id, int slot, QRgb colour, QSize size = QSize(40, 30))
    {
        const QString path = m_dir.filePath(QStringLiteral("Pic%1(%2).png").arg(id).arg(slot));
        EXPECT_TRUE(Solid(size.width(), size.height(), colour).save(path));
        return path;
    }
    // Grabbing makes the view paint. Several tests call this only for that side effect, before
    // reading the cell count or cell rectangles.
    QImage Shot() { return m_view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Chooses the item id in the next menu that opens; tells whether one did.
    static std::shared_ptr<bool> ChooseInNextMenu(int id)
    {
        // The flag is shared because the timer callback outlives this call. The zero timer fires
        // inside the nested event loop that a popup menu runs. If no popup is active by then, the
        // flag stays false.
        auto opened = std::make_shared<bool>(false);
        QTimer::singleShot(0, [id, opened] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *opened = true;
            // The item whose data equals id becomes active, and Return then triggers it.
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == id)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        return opened;
    }

    // Members are destroyed in reverse order: the view first, then the scripted prompts, then the
    // folder with its pictures.
    QTemporaryDir m_dir;
    ScopedScriptedPrompts m_prompts;
    CDibView m_view;
};

} // namespace

TEST_F(DibViewTest, LaysOutAndHitTestsOneToFourCells)
{
    struct Case
    {
        int n;
        QList<QRect> cells; // left, top, right, bottom (exclusive) of a 201 x 151 view
    };
    // Converts exclusive right and bottom edges to a QRect. For example, edges(0, 0, 100, 151)
    // gives (0,0) to (99,150), which is 100 × 151.
    const auto edges = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    const QList<Case> cases = {
        {1, {edges(0, 0, 201, 151)}},
        {2, {edges(0, 0, 100, 151), edges(101, 0, 201, 151)}},
        {3, {edges(0, 0, 100, 75), edges(101, 0, 201, 75), edges(0, 76, 201, 151)}},
        {4, {edges(0, 0, 100, 75), edges(101, 0, 201, 75), edges(0, 76, 100, 151), edges(101, 76, 201, 151)}},
    };
    for (const Case& c : cases) {
        m_view.LayoutCells(c.n);
        for (int i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(m_view.GetCellRect(i), c.cells.at(i)) << c.n << " cell " << i;
    }
    // Five cells are not laid out, and cell 0 then has a null rectangle.
    m_view.LayoutCells(5);
    EXPECT_TRUE(m_view.GetCellRect(0).isNull());

    // Three pictures: a click outside the top two cells opens the third.
    for (int slot = 1; slot <= 3; ++slot)
        Picture(7, slot, qRgb(slot * 60, 0, 0));
    FakeRecord record(m_dir.path(), 7);
    m_view.OnUpdateHint(1, &record, false);
    Shot();
    ASSERT_EQ(m_view.GetCellCount(), 3);
    int number = 0;
    // HitTest sets number to the 1-based position of the picture hit. x = 150 lies in the right
    // top cell, which spans 101 to 200, so the number is 2.
    EXPECT_NE(m_view.HitTest(QPoint(150, 20), number), nullptr);
    EXPECT_EQ(number, 2);
    // Column 100 lies between the left cell, which ends at 99, and the right cell, which starts at
    // 101.
    m_view.HitTest(QPoint(100, 20), number); // the gap between the top cells
    EXPECT_EQ(number, 3);
    m_view.HitTest(QPoint(10, 140), number);
    EXPECT_EQ(number, 3);
}

TEST_F(DibViewTest, PaintsCellsFittedAndTheTextWithoutPictures)
{
    FakeRecord record(m_dir.path(), 3);
    m_view.OnUpdateHint(1, &record, false);
    // Record 3 has no pictures in the folder yet, so no cells exist.
    EXPECT_EQ(m_view.GetCellCount(), 0);
    QImage shot = Shot();
    EXPECT_EQ(shot.pixel(100, 75), qRgb(255, 255, 255)) << "the text leaves the middle's background white";

    // Pictures 2 and 4 only: two cells, 2 on the left, 4 on the right.
    Picture(3, 2, qRgb(0, 200, 0), QSize(50, 50));
    Picture(3, 4, qRgb(0, 0, 200), QSize(100, 20));
    // Hint 8 with no record draws the current record again and picks up the two new files. Because
    // they sit in slots 2 and 4, they fill only cells 0 and 1.
    m_view.OnUpdateHint(8, nullptr, false);
    shot = Shot();
    ASSERT_EQ(m_view.GetCellCount(), 2);
    // The 50 × 50 picture fills the 100-pixel width of a 151-high cell as 100 × 100, placed from
    // about y 25 to 124. That leaves y 5 white. The 100 × 20 picture stays 100 × 20 and is centred
    // from y 65 to 84, so y 60 is white and y 75 is blue.
    EXPECT_EQ(shot.pixel(50, 75), qRgb(0, 200, 0));
    EXPECT_EQ(shot.pixel(50, 5), qRgb(255, 255, 255)) << "a square picture fitted into a tall cell";
    EXPECT_EQ(shot.pixel(150, 75), qRgb(0, 0, 200));
    EXPECT_EQ(shot.pixel(150, 60), qRgb(255, 255, 255));

    // Open on the right cell opens picture 4's file through the desktop.
    UrlCatcher catcher;
    // File URLs go to the catcher's open slot until the handler is removed again, so no real
    // program starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    m_view.OpenPictureFile(QPoint(150, 75), QStringLiteral("open"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toLocalFile(), record.GetImagePath(4));

    // Resizing lays the same cells out again.
    m_view.resize(301, 101);
    Shot();
    // At a width of 301, the left cell takes columns 0 to 149 and the gap takes column 150, so the
    // right cell starts at 151.
    EXPECT_EQ(m_view.GetCellRect(1).left(), 151);
}

TEST_F(DibViewTest, PlaceholderTurnsOverAndHints2And10DropIt)
{
    FakeRecord record(m_dir.path(), 5);
    record.front = m_dir.filePath(QStringLiteral("front.png"));
    record.back = m_dir.filePath(QStringLiteral("back.png"));
    Solid(60, 30, qRgb(200, 0, 0)).save(record.front);
    Solid(60, 30, qRgb(0, 0, 200)).save(record.back);
    // Record 5 has no slot pictures, only a front and a back. The placeholder shows the red front
    // and can turn over.
    m_view.OnUpdateHint(1, &record, false);
    EXPECT_TRUE(m_view.CanTurnOver());
    EXPECT_EQ(Shot().pixel(100, 75), qRgb(200, 0, 0));
    // Open on the placeholder turns it to the blue back, while Edit leaves it on the back.
    m_view.OpenPictureFile(QPoint(100, 75), QStringLiteral("open"));
    EXPECT_EQ(Shot().pixel(100, 75), qRgb(0, 0, 200));
    m_view.OpenPictureFile(QPoint(100, 75), QStringLiteral("edit"));
    EXPECT_FALSE(m_view.ShowsFront()) << "Edit does not turn over";

    // A node or nothing as hint 1 changes nothing.
    m_view.OnUpdateHint(1, nullptr, false);
    m_view.OnUpdateHint(1, &record, true);
    EXPECT_EQ(m_view.GetRecord(), &record);

    // Hints 2 and 10 both drop the record and the placeholder. After hint 11, the middle of the
    // pane no longer shows the red front.
    for (int hint : {2, 10}) {
        m_view.OnUpdateHint(1, &record, false);
        m_view.OnUpdateHint(hint, nullptr, false);
        EXPECT_EQ(m_view.GetRecord(), nullptr);
        EXPECT_FALSE(m_view.CanTurnOver());
        m_view.OnUpdateHint(11, nullptr, false);
        EXPECT_NE(Shot().pixel(100, 75), qRgb(200, 0, 0)) << hint;
    }
}

// A picture is decoded when its record or its file changed: a hint that
// changes neither (drawn again, the record shown again, the list's sets
// rebuilt, the pane cleared and the record shown again) decodes nothing.
TEST_F(DibViewTest, DecodesOnlyWhenTheRecordOrItsPicturesChanged)
{
    int decodes = 0;
    // Counts each decode while still loading the bytes, so the pane paints as usual.
    m_view.SetPictureDecoder([&decodes](CImage& picture, const QByteArray& bytes) {
        ++decodes;
        picture.LoadData(bytes);
    });
    const QRgb red = qRgb(250, 0, 0);
    const QRgb green = qRgb(0, 250, 0);
    const QRgb blue = qRgb(0, 0, 250);
    Picture(7, 1, red);
    Picture(7, 2, green);
    FakeRecord seven(m_dir.path(), 7);
    FakeRecord eight(m_dir.path(), 8);
    eight.front = m_dir.filePath(QStringLiteral("front.png"));
    eight.back = m_dir.filePath(QStringLiteral("back.png"));
    ASSERT_TRUE(Solid(60, 30, red).save(eight.front));
    ASSERT_TRUE(Solid(60, 30, blue).save(eight.back));

    const auto show = [this](FakeRecord& record) { m_view.OnUpdateHint(1, &record, false); };
    const auto redraw = [this] { m_view.OnUpdateHint(8, nullptr, false); };
    const struct Step
    {
        const char* name;
        std::function<void()> run;
        int decodes;
        int cells;
        QRgb left;  // the pixel in the middle of the left half
        QRgb right; // and of the right half
    } steps[] = {
        {"the record shown", [&] { show(seven); }, 2, 2, red, green},
        {"drawn again", redraw, 0, 2, red, green},
        {"shown again", [&] { show(seven); }, 0, 2, red, green},
        {"the list's sets rebuilt",
         [&] {
             // Hints 10 and 11 both come before the record is shown again, and that step must
             // still decode nothing.
             m_view.OnUpdateHint(10, nullptr, false);
             m_view.OnUpdateHint(11, nullptr, false);
             show(seven);
         },
         0, 2, red, green},
        {"cleared and shown again",
         [&] {
             m_view.OnUpdateHint(2, nullptr, false);
             show(seven);
         },
         0, 2, red, green},
        {"picture 2 replaced by one of the same size",
         [&] {
             // The replacement has the same size as the picture it replaces, yet it is decoded
             // once. Only picture 2 is decoded, not picture 1.
             Picture(7, 2, blue);
             redraw();
         },
         1, 2, red, blue},
        {"picture 3 added",
         [&] {
             Picture(7, 3, green);
             redraw();
         },
         1, 3, red, blue},
        {"picture 1 deleted",
         [&] {
             // Deleting picture 1 moves pictures 2 and 3 one cell left without decoding either:
             // blue on the left, green on the right.
             QFile::remove(seven.GetImagePath(1));
             redraw();
         },
         0, 2, blue, green},
        {"another record, without pictures: its placeholder's two sides", [&] { show(eight); }, 2, 0, red,
         red},
        {"the placeholder drawn again", redraw, 0, 0, red, red},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        decodes = 0;
        step.run();
        const QImage shot = Shot();
        EXPECT_EQ(decodes, step.decodes);
        EXPECT_EQ(m_view.GetCellCount(), step.cells);
        // Three cells stack two 75-high cells above a full-width one, so the top cells are probed
        // at y 37 rather than at the middle row 75.
        if (step.cells == 3) {
            EXPECT_EQ(shot.pixel(50, 37), step.left);
            EXPECT_EQ(shot.pixel(150, 37), step.right);
        } else {
            EXPECT_EQ(shot.pixel(50, 75), step.left);
            EXPECT_EQ(shot.pixel(150, 75), step.right);
        }
    }
}

TEST_F(DibViewTest, ContextMenuStatesAndCommands)
{
    QApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu = m_view.BuildContextMenu();
    const auto enabled = [](QMenu& m, int id) {
        for (QAction* a : m.actions())
            if (a->data().toInt() == id)
                return a->isEnabled();
        ADD_FAILURE() << "no item " << id;
        return false;
    };
    // With no record shown, every item checked here is disabled.
    for (int id : {CDibView::ID_OPEN_IMAGE, CDibView::ID_ADD_IMAGE, CDibView::ID_DELETE_IMAGE,
                   CDibView::ID_PASTE_IMAGE, CDibView::ID_FILE_PRINT})
        EXPECT_FALSE(enabled(*menu, id)) << id;

    FakeRecord record(m_dir.path(), 9);
    m_view.OnUpdateHint(1, &record, false);
    Shot();
    // Record 9 has no pictures yet. With an image on the clipboard, Add and Paste are enabled, but
    // Delete has nothing to act on.
    QApplication::clipboard()->setImage(Solid(10, 10, qRgb(1, 2, 3)));
    menu = m_view.BuildContextMenu();
    EXPECT_TRUE(enabled(*menu, CDibView::ID_ADD_IMAGE));
    EXPECT_TRUE(enabled(*menu, CDibView::ID_PASTE_IMAGE));
    EXPECT_FALSE(enabled(*menu, CDibView::ID_DELETE_IMAGE));

    // Paste puts the clipboard's picture into slot 1 and saves it.
    m_view.RunCommand(CDibView::ID_PASTE_IMAGE, QPoint(10, 10));
    Shot();
    EXPECT_EQ(m_view.GetCellCount(), 1);
    EXPECT_TRUE(QFile::exists(record.GetImagePath(1)));
    // The menu's first item, which was disabled on the empty view, becomes enabled once a picture
    // exists.
    EXPECT_TRUE(m_view.BuildContextMenu()->actions().first()->isEnabled());

    // Save As writes the picture; a failed write is reported.
    const QString saved = m_dir.filePath(QStringLiteral("saved.png"));
    // The save dialog is scripted to return this path. The second save names a folder that does
    // not exist, and the message expected for that failed write is scripted and answered with OK.
    m_prompts.AnswerSaveFile(saved);
    m_view.RunCommand(CDibView::ID_SAVE_IMAGE_AS, QPoint(10, 10));
    EXPECT_TRUE(QFile::exists(saved));
    m_prompts.AnswerSaveFile(m_dir.filePath(QStringLiteral("no/such/x.png")));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("could not be saved"));
    m_view.RunCommand(CDibView::ID_SAVE_IMAGE_AS, QPoint(10, 10));

    // Copy takes the picture under the point.
    QApplication::clipboard()->clear();
    m_view.RunCommand(CDibView::ID_COPY_IMAGE, QPoint(10, 10));
    EXPECT_EQ(QApplication::clipboard()->image().pixel(0, 0), qRgb(1, 2, 3));

    // Delete removes the picture and its file at once, without a question.
    m_view.RunCommand(CDibView::ID_DELETE_IMAGE, QPoint(10, 10));
    Shot();
    EXPECT_EQ(m_view.GetCellCount(), 0);
    EXPECT_FALSE(QFile::exists(record.GetImagePath(1)));

    // Once the set stands on another record, the view's commands do nothing.
    QApplication::clipboard()->setImage(Solid(10, 10, qRgb(1, 2, 3)));
    // Moving the record to 10 leaves the view on a set that no longer stands on 9. Paste then
    // creates no slot 1 file for 10, and Satisfied confirms that every scripted answer was used.
    record.MoveTo(10);
    m_view.RunCommand(CDibView::ID_PASTE_IMAGE, QPoint(10, 10));
    EXPECT_FALSE(QFile::exists(record.GetImagePath(1)));
    EXPECT_TRUE(m_prompts.Satisfied());
}

TEST_F(DibViewTest, FiveFilesOnFourSlotsSaysWhichOnce)
{
    FakeRecord record(m_dir.path(), 11);
    m_view.OnUpdateHint(1, &record, false);
    QTemporaryDir drops;
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << drops.filePath(QStringLiteral("drop%1.png").arg(i));
        Solid(20, 20, qRgb(i * 40, 0, 0)).save(paths.last());
    }
    // The four slots take drop0 to drop3, and exactly one message must name drop4 in native
    // separators.
    m_prompts.AnswerMessage(IDOK, QDir::toNativeSeparators(paths.last()));
    m_view.DropFiles(paths);
    EXPECT_TRUE(m_prompts.Satisfied());
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_TRUE(QFile::exists(record.GetImagePath(slot))) << slot;
    Shot();
    EXPECT_EQ(m_view.GetCellCount(), 4);
}

TEST_F(DibViewTest, PrintsTheCellsOverThePage)
{
    Picture(12, 1, qRgb(250, 0, 0), QSize(100, 100));
    Picture(12, 2, qRgb(0, 0, 250), QSize(100, 100));
    FakeRecord record(m_dir.path(), 12);
    m_view.OnUpdateHint(1, &record, false);
    // Each 100 × 100 picture fits a 300 × 200 half of the page as 200 × 200, centred from x 50 to
    // 249 on the left. That puts red at 150, blue at 450 and white at x 5.
    QImage page = Solid(600, 200, qRgb(255, 255, 255));
    {
        QPainter painter(&page);
        m_view.PrintView(painter, page.rect());
    }
    EXPECT_EQ(page.pixel(150, 100), qRgb(250, 0, 0));
    EXPECT_EQ(page.pixel(450, 100), qRgb(0, 0, 250));
    EXPECT_EQ(page.pixel(5, 100), qRgb(255, 255, 255));
}

TEST_F(DibViewTest, HoverOutlinesTheCellAndTellsThePicture)
{
    Picture(13, 1, qRgb(250, 0, 0));
    Picture(13, 3, qRgb(0, 250, 0));
    FakeRecord record(m_dir.path(), 13);
    m_view.OnUpdateHint(1, &record, false);
    Shot();
    QList<CImage*> told;
    m_view.SetHoverHandler([&told](CImage* picture) { told << picture; });
    // Pictures 1 and 3 give two cells. Cell 1, under (150,75), shows picture 3, which the hover
    // handler must receive.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 75), QPointF(150, 75), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&m_view, &move);
    EXPECT_EQ(m_view.GetHoverRect(), m_view.GetCellRect(1));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), record.GetImage(3));
    // Leaving clears the outline and tells the handler nullptr.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_view, &leave);
    EXPECT_TRUE(m_view.GetHoverRect().isNull());
    EXPECT_EQ(told.last(), nullptr);
}

// The keyboard's road to the menu: with the focus in the pane (which it
// shows) Shift+F10 and the Menu key open it, about the first picture; the
// right button opens it about the picture clicked.
TEST_F(DibViewTest, MenuKeysOpenTheMenuOfThePaneThatShowsItsFocus)
{
    Picture(21, 1, qRgb(250, 0, 0));
    Picture(21, 2, qRgb(0, 250, 0));
    FakeRecord record(m_dir.path(), 21);
    m_view.OnUpdateHint(1, &record, false);
    // The window must be shown and active before the pane can take the focus.
    m_view.show();
    m_view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    m_view.clearFocus();
    const QImage unfocused = Shot();
    ASSERT_EQ(m_view.GetCellCount(), 2);
    // As F6 moves the focus there.
    m_view.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &m_view);
    EXPECT_NE(Shot(), unfocused) << "the pane shows no focus";
    const QRgb red = qRgb(250, 0, 0);
    const QRgb green = qRgb(0, 250, 0);

    QApplication::clipboard()->clear();
    // The chooser is queued before the key, because the menu runs its own event loop until an item
    // is triggered. The copied picture is red, which shows the keyboard menu acts on the first
    // picture.
    std::shared_ptr<bool> opened = ChooseInNextMenu(CDibView::ID_COPY_IMAGE);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(*opened) << "Shift+F10";
    EXPECT_EQ(QApplication::clipboard()->image().pixel(5, 5), red);
    // This platform gives the menu's window the activation and not back.
    m_view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    ASSERT_EQ(QApplication::focusWidget(), &m_view);

    // The Menu key reaches the widget with the keyboard as this event.
    QApplication::clipboard()->clear();
    opened = ChooseInNextMenu(CDibView::ID_COPY_IMAGE);
    // A keyboard-reason context menu event with empty positions is used. The copy is again picture
    // 1's red.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(QApplication::focusWidget(), &menuKey);
    EXPECT_TRUE(*opened) << "the Menu key";
    EXPECT_EQ(QApplication::clipboard()->image().pixel(5, 5), red);

    QApplication::clipboard()->clear();
    opened = ChooseInNextMenu(CDibView::ID_COPY_IMAGE);
    // Through the window, as the window system delivers the button.
    QTest::mouseClick(m_view.windowHandle(), Qt::RightButton, {}, m_view.GetCellRect(1).center());
    EXPECT_TRUE(*opened) << "the right button";
    EXPECT_EQ(QApplication::clipboard()->image().pixel(5, 5), green);
    m_view.hide();
}

#include "test_dibview.moc"
