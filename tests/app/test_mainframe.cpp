// The main window's parts: menus and toolbar built from command ids, the
// navigation pages and their switching, the caption bar, and the rule that a
// modeless editor keeps the main window's commands from running.
#include "app/captionbar.h"
#include "app/detailsview.h"
#include "app/navigationbar.h"
#include "collection/lists/coinlistview.h"
#include "collection/trees/collectionbar.h"
#include "images/dibview.h"
#include "res/commands.h"
#include "res/menus.h"
#include "test_mainframe_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>

namespace frametest {
namespace {

TEST_F(FrameTest, NavigationPaneHoldsTheThreePagesInTabOrder)
{
    // ASSERT_NO_FATAL_FAILURE ends the test if the fixture's own assertions fail, so frame and doc
    // are never used half-built.
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CNavigationBar* nav = frame->GetNavigationBar();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->GetCaption(), QStringLiteral("Shortcuts"));
    // This is an ASSERT rather than an EXPECT because the index-based page checks below would
    // otherwise read past the last page.
    ASSERT_EQ(nav->GetPageCount(), 3);
    EXPECT_EQ(nav->GetPageCaption(0), QStringLiteral("Collections"));
    EXPECT_EQ(nav->GetPageCaption(1), QStringLiteral("Database"));
    EXPECT_EQ(nav->GetPageCaption(2), QStringLiteral("View By"));
    // These compare pointers: each page must be the very bar object the frame hands out.
    EXPECT_EQ(nav->GetPage(0), frame->GetCollectionBar());
    EXPECT_EQ(nav->GetPage(1), frame->GetDatabaseBar());
    EXPECT_EQ(nav->GetPage(2), frame->GetViewByBar());
    ASSERT_NE(frame->GetCollectionTree(), nullptr);
    EXPECT_EQ(frame->GetCollectionTree(), frame->GetCollectionBar()->GetTree());
    // A newly made frame opens on the Collections page.
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kCollectionsPage);

    // The pane sits in a dock on the left that cannot be closed or floated.
    auto* dock = qobject_cast<QDockWidget*>(nav->parentWidget());
    // qobject_cast yields null unless the pane's direct parent is a QDockWidget, so null is ruled
    // out before features() is read.
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetFloatable);
}

TEST_F(FrameTest, PageButtonsSwitchThePageAndClearTheViews)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Registering the recorder as a document view puts every hint the document broadcasts into its
    // hints list. It lives on the stack, so it has to be removed before the test returns.
    HintRecorder recorder;
    doc->AddView(&recorder);
    CNavigationBar* nav = frame->GetNavigationBar();

    // Switching to View By moves the checked state to that button alone and sends exactly one
    // clear hint.
    nav->GetPageButton(2)->click();
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kViewByPage);
    EXPECT_TRUE(nav->GetPageButton(2)->isChecked());
    EXPECT_FALSE(nav->GetPageButton(0)->isChecked());
    EXPECT_EQ(recorder.hints, QList<int>({kHintClear}));

    nav->GetPageButton(1)->click();
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kDatabasePage);
    // Each real page change adds one clear hint, so two switches give two.
    EXPECT_EQ(recorder.hints, QList<int>({kHintClear, kHintClear}));

    // Pressing the page that is shown changes nothing.
    nav->GetPageButton(1)->click();
    // The count stays at 2, so re-clicking the shown page sends no hint.
    EXPECT_EQ(recorder.hints.size(), 2);

    // Back on the Collections page the notes list is the upper view.
    recorder.hints.clear();
    // Coming back from the Database page with true sends two clear hints. The following call with
    // false sends one and leaves the coin list as the active list view.
    frame->ShowCollectionsPane(true);
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kCollectionsPage);
    EXPECT_EQ(recorder.hints, QList<int>({kHintClear, kHintClear}));
    recorder.hints.clear();
    frame->ShowCollectionsPane(false);
    EXPECT_EQ(recorder.hints, QList<int>({kHintClear}));
    EXPECT_TRUE(frame->IsCoinListViewActive());
    EXPECT_NE(dynamic_cast<CCoinListView*>(frame->GetActiveListView()), nullptr);
    // Removing the recorder here keeps the document from holding a pointer to a stack object that
    // is about to be destroyed.
    doc->RemoveView(&recorder);
}

TEST_F(FrameTest, ClientAreaHoldsTheListAboveDetailsAndPicture)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CSplitter* outer = frame->GetOuterSplitter();
    CSplitter* inner = frame->GetInnerSplitter();
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // The outer splitter stacks its panes: pane 0, the list, is on top and pane 1, the inner
    // splitter, is below. The inner splitter places the details pane before the picture pane, side
    // by side.
    EXPECT_EQ(outer->orientation(), Qt::Vertical);
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->GetPane(0), frame->GetActiveListView());
    EXPECT_EQ(outer->GetPane(1), inner);
    EXPECT_EQ(inner->orientation(), Qt::Horizontal);
    ASSERT_EQ(inner->count(), 2);
    EXPECT_EQ(inner->GetPane(0), frame->GetDetailsView());
    EXPECT_EQ(inner->GetPane(1), frame->GetPictureView());
    // The views are the document's.
    EXPECT_EQ(doc->GetDetailsView(), frame->GetDetailsView());
    EXPECT_EQ(doc->GetListView(), frame->GetActiveListView());
    EXPECT_EQ(doc->GetMainFrame(), frame.get());
}

TEST_F(FrameTest, ReplacingTheListRegistersTheNewViewOnly)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CMDListView* first = frame->GetActiveListView();
    // With false nothing is replaced: the call returns false and the active list stays the same
    // object.
    EXPECT_FALSE(frame->ShowCoinListView(false));
    EXPECT_EQ(frame->GetActiveListView(), first);

    // With true a new list view takes pane 0 and becomes the document's list. The old one is
    // dropped from the document's views, so only the new one receives hints.
    ASSERT_TRUE(frame->ShowCoinListView(true));
    CMDListView* second = frame->GetActiveListView();
    EXPECT_NE(second, first);
    EXPECT_EQ(frame->GetOuterSplitter()->GetPane(0), second);
    EXPECT_EQ(doc->GetListView(), second);
    EXPECT_TRUE(doc->GetViews().contains(second));
    EXPECT_FALSE(doc->GetViews().contains(first));
}

TEST_F(FrameTest, CaptionBarStartsWithItsTextAndTakesTheListedFolder)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CCaptionBar* bar = frame->GetCaptionBar();
    ASSERT_NE(bar, nullptr);
    // The tooltip is matched with contains, so text around the message does not fail the check.
    EXPECT_TRUE(
        bar->GetImageToolTip().contains(QStringLiteral("Here is an informational message for the user.")));

    // SetCaptionText puts the given string on the bar verbatim.
    frame->SetCaptionText(QStringLiteral("Bob's Box"));
    EXPECT_EQ(bar->GetText(), QStringLiteral("Bob's Box"));

    // The caption bar command hides and shows it, with the check mark following.
    QAction* toggle = frame->FindAction(cmd::ID_VIEW_CAPTION_BAR);
    ASSERT_NE(toggle, nullptr);
    // Enabled and checked state are read only after an UpdateCommandUI pass has refreshed them.
    frame->UpdateCommandUI();
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    // Triggering hides the bar at once, but the check mark clears only on the next update pass.
    toggle->trigger();
    EXPECT_TRUE(bar->isHidden());
    frame->UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(FrameTest, CaptionBarTextBeforeAnythingIsListed)
{
    // Doc and frame are built by hand instead of through MakeFrame, so nothing has been listed and
    // the bar keeps its default text.
    doc = std::make_unique<CCollectDoc>();
    doc->OnNewDocument();
    frame = std::make_unique<CMainFrame>(theApp().Context());
    ASSERT_TRUE(frame->Create(doc.get()));
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), QStringLiteral("Caption Bar"));
    // GetMainFrame returns this frame while it lives; the last test checks that it returns null
    // after the frame is destroyed.
    EXPECT_EQ(CMainFrame::GetMainFrame(), frame.get());
}

TEST_F(FrameTest, MenusAndToolbarCarryTheirCommandIds)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Every menu entry is an action with its id as data and its text to the letter.
    for (const menus::MenuEntry& entry : menus::MainMenu()) {
        // Entries with id 0 have no command action to look up.
        if (entry.id == 0)
            continue;
        QAction* action = frame->FindAction(entry.id);
        ASSERT_NE(action, nullptr) << entry.id;
        // Each action's data holds its command id; the toolbar check below reads ids the same way.
        EXPECT_EQ(action->data().toInt(), entry.id);
        // The text is compared after UTF-8 decoding, & mnemonic markers included, so edits to the
        // menu table must match exactly.
        EXPECT_EQ(action->text(), QString::fromUtf8(entry.text));
    }
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions())
        titles << top->text();
    EXPECT_EQ(titles,
              QStringList({QStringLiteral("&File"), QStringLiteral("&Actions"), QStringLiteral("&View"),
                           QStringLiteral("&Tools"), QStringLiteral("&Reporting"), QStringLiteral("&Help")}));

    QList<int> toolbarIds;
    for (QAction* action : frame->GetToolBar()->actions())
        toolbarIds << (action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(toolbarIds, menus::MainToolbar());
    EXPECT_EQ(frame->GetToolBar()->windowTitle(), QStringLiteral("Marrowdale"));
}

TEST_F(FrameTest, OnlyTheAcceleratorTableKeysAreBound)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // The hash serves as a set of key strings; the values are unused.
    QHash<QString, int> bound;
    // Only direct children are collected, so shortcuts owned by child widgets do not count as
    // bound.
    for (QShortcut* shortcut : frame->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        bound.insert(shortcut->key().toString(), 0);
    EXPECT_FALSE(bound.contains(QStringLiteral("Ctrl+2")));
    for (const char* key : {"Ctrl+N", "Ctrl+D", "Del", "Ctrl+P", "F1", "Ctrl+X", "Ctrl+T", "Ctrl+Q", "Ctrl+S",
                            "Ctrl+R", "Ctrl+Y", "Shift+F1"})
        EXPECT_TRUE(bound.contains(QString::fromLatin1(key))) << key;

    // A key is live only while its command is: a disabled Delete leaves the
    // key to the focused list or editor.
    frame->UpdateCommandUI();
    for (QShortcut* shortcut : frame->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
        if (shortcut->key() == QKeySequence(Qt::Key_Delete)) {
            // After the update pass the Delete shortcut is off and Ctrl+X is on, so each
            // shortcut's enabled state follows its command's update result.
            EXPECT_FALSE(shortcut->isEnabled());
        }
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_X)) {
            EXPECT_TRUE(shortcut->isEnabled());
        }
    }
}

TEST_F(FrameTest, CommandsWithoutAHandlerAreDisabledAndDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->UpdateCommandUI();
    // OnCommand returns false for a command it does not run.
    for (int id : {cmd::ID_PREFERENCES}) {
        ASSERT_NE(frame->FindAction(id), nullptr) << id;
        EXPECT_FALSE(frame->FindAction(id)->isEnabled()) << id;
        EXPECT_FALSE(frame->OnCommand(id)) << id;
    }

    // A handler connected later enables its command and runs from the menu.
    int runs = 0;
    bool allowed = true;
    // The third argument is an enable predicate, consulted both by UpdateCommandUI and by
    // OnCommand.
    frame->SetCommandHandler(
        cmd::ID_PREFERENCES, [&runs] { ++runs; }, [&allowed] { return allowed; });
    // Connecting a handler enables its action at once, with no update pass in between.
    EXPECT_TRUE(frame->FindAction(cmd::ID_PREFERENCES)->isEnabled());
    frame->FindAction(cmd::ID_PREFERENCES)->trigger();
    EXPECT_EQ(runs, 1);
    allowed = false;
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->FindAction(cmd::ID_PREFERENCES)->isEnabled());
    // With the predicate false, OnCommand refuses and returns false, so runs stays at 1.
    EXPECT_FALSE(frame->OnCommand(cmd::ID_PREFERENCES));
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameTest, AnOpenModelessEditorKeepsCommandsFromRunning)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    int runs = 0;
    // This is the two-argument form, with no enable predicate.
    frame->SetCommandHandler(cmd::ID_PREFERENCES, [&runs] { ++runs; });
    // The frame never reaches into the editors: a stand-in address will do.
    int sheetStandIn = 0;
    frame->SetNoteSheet(reinterpret_cast<CCoinFormSheet*>(&sheetStandIn));
    // While a note sheet is set, OnCommand returns true yet runs nothing; even the caption-bar
    // toggle leaves the bar shown.
    EXPECT_TRUE(frame->OnCommand(cmd::ID_PREFERENCES));
    EXPECT_TRUE(frame->OnCommand(cmd::ID_VIEW_CAPTION_BAR));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(frame->GetCaptionBar()->isHidden());
    // Update handlers keep running while it is open.
    frame->UpdateCommandUI();
    // Only execution is blocked; enabled state is still computed.
    EXPECT_TRUE(frame->FindAction(cmd::ID_PREFERENCES)->isEnabled());

    frame->ClearNoteFormSheet();
    EXPECT_EQ(frame->GetNoteSheet(), nullptr);
    EXPECT_TRUE(frame->OnCommand(cmd::ID_PREFERENCES));
    EXPECT_EQ(runs, 1);

    // A types manager blocks commands the same way a note sheet does.
    frame->SetTypesManager(reinterpret_cast<CAddTypeDlg*>(&sheetStandIn));
    EXPECT_TRUE(frame->OnCommand(cmd::ID_PREFERENCES));
    EXPECT_EQ(runs, 1);
    frame->ClearTypesManager();
    EXPECT_EQ(frame->GetTypesManager(), nullptr);
    EXPECT_TRUE(frame->OnCommand(cmd::ID_PREFERENCES));
    EXPECT_EQ(runs, 2);
}

TEST_F(FrameTest, AWindowOutlivingItsDocumentLetsGoCleanly)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // QPointer turns null when its widget is destroyed, which shows when the list is freed.
    QPointer<QWidget> list = frame->GetActiveListView();
    // Destroying the document must not delete the list view, because the frame still holds it.
    doc.reset();
    ASSERT_FALSE(list.isNull());
    frame.reset();
    // Destroying the frame deletes the list along with it and clears the static main-frame
    // pointer.
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(CMainFrame::GetMainFrame(), nullptr);
}

} // namespace
} // namespace frametest
