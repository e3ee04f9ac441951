// What the main window wires together: the window title, the menus with their
// submenus and status tips, the pane keys, and the details view's links.
#include "app/detailsview.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "data/records/displayrecord.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <functional>

namespace frametest {
namespace {

// The menu bar's entries as "Menu/Submenu/Entry" paths, with each action.
QList<QPair<QString, QAction*>> MenuEntries(QMenuBar* bar)
{
    // A std::function rather than a plain lambda, so that walk can call itself for each submenu.
    // Separators are skipped, and a submenu's own action is never added: only leaf actions are.
    // The text keeps its mnemonic ampersands, so "&Actions", then "Data&base", then "&Compact
    // Database" gives "&Actions/Data&base/&Compact Database".
    QList<QPair<QString, QAction*>> entries;
    const std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString here = path + QLatin1Char('/') + action->text();
            if (action->menu())
                walk(action->menu(), here);
            else
                entries.append({here, action});
        }
    };
    // Top-level actions without a menu add nothing, so only entries reached through a menu are
    // listed.
    for (QAction* top : bar->actions()) {
        if (top->menu())
            walk(top->menu(), top->text());
    }
    return entries;
}

// Reads the "ID" field of every row the list shows by moving its record set to each absolute
// position in turn. A value that cannot become VT_I4 is listed as -1. A null list or a list
// without a record set gives an empty list. The record set is left on the last row.
QList<qint32> ListedIds(CMDListView* pList)
{
    QList<qint32> ids;
    CDisplayRecord* pSet = pList ? pList->GetRecordSet() : nullptr;
    for (int row = 0; pSet && row < pList->GetItemCount(); ++row) {
        pSet->SetAbsolutePosition(row);
        COleVariant v = pSet->GetFieldValue(QStringLiteral("ID"));
        ids << (v.ChangeType(VT_I4) ? v.lVal : -1);
    }
    return ids;
}

TEST_F(FrameTest, TheWindowTitleNamesTheListedFolder)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Lists folder 2 of kMine, so the title has a folder to name.
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    const QString title = doc->GetTitle();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(frame->windowTitle().startsWith(title.trimmed() + QStringLiteral(" - ")))
        << qPrintable(frame->windowTitle());
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("Marrowdale")))
        << qPrintable(frame->windowTitle());
}

TEST_F(FrameTest, MenusCarryEveryCommandWithAStatusTip)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Every leaf entry must carry a status tip. The paths collected here are then checked for the
    // commands that must be on the menus.
    const QList<QPair<QString, QAction*>> entries = MenuEntries(frame->menuBar());
    QStringList paths;
    for (const auto& [path, action] : entries) {
        paths << path;
        EXPECT_FALSE(action->statusTip().isEmpty()) << qPrintable(path);
    }
    for (const char* path :
         {"&Actions/Data&base/&Compact Database", "&Actions/Data&base/&Repair Database",
          "&Actions/Search the Collectibles Mar&ketplace...", "&Reporting/Output File Cards Using...",
          "&Reporting/Notes Owned Grouped by Series"})
        EXPECT_TRUE(paths.contains(QString::fromUtf8(path))) << path;
    // On the menu and greyed: nothing in this fixture runs the marketplace search.
    frame->UpdateCommandUI();
    // The enabled state is read only after UpdateCommandUI has refreshed every action.
    EXPECT_FALSE(frame->FindAction(cmd::ID_MARKETPLACE)->isEnabled());
}

TEST_F(FrameTest, F6MovesTheFocusThroughThePanesAndShiftF6Back)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->activateWindow();
    const QList<QWidget*> panes = frame->GetPanes();
    ASSERT_GE(panes.size(), 3);
    // processEvents lets the focus change take effect before it is asserted.
    panes.first()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(panes.first()->hasFocus());
    frame->OnCommand(cmd::ID_NEXT_PANE);
    // The next pane may pass focus on to one of its children, so a focused descendant also counts.
    EXPECT_TRUE(panes.at(1)->hasFocus() || panes.at(1)->isAncestorOf(QApplication::focusWidget()));
    frame->OnCommand(cmd::ID_PREV_PANE);
    EXPECT_TRUE(panes.first()->hasFocus());
    // From the first pane, going back wraps round to the last.
    frame->OnCommand(cmd::ID_PREV_PANE);
    EXPECT_TRUE(panes.last()->hasFocus());
}

TEST_F(FrameTest, DetailsLinksShowInTheStatusBarAndANoteLinkGoesToTheNote)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CDetailsView* details = frame->GetDetailsView();
    // The scheme is dropped and the path is percent-decoded for the status bar: "%20" shows as a
    // space, and the apostrophe is kept.
    emit details->highlighted(QUrl(QStringLiteral("corvadinelink:/scans/O'Brien%20note.pdf")));
    EXPECT_EQ(frame->GetStatusBar()->currentMessage(), QStringLiteral("/scans/O'Brien note.pdf"));

    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    // Notes 2 and 3 are listed first, so the later change to {4} can only come from the link.
    ASSERT_EQ(ListedIds(frame->GetActiveListView()), (QList<qint32>{2, 3}));
    // Note 4 lives in the other collection: its folder is listed.
    emit details->anchorClicked(QUrl(QStringLiteral("notestatuslink:4")));
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>{4});
    ASSERT_NE(doc->GetCurrentObject(), nullptr);
    // After the jump, the document's current object is the one with ID 1.
    EXPECT_EQ(doc->GetCurrentObject()->GetID(), 1);

    // A link to no note, or to a note that is not there, leaves the list as it is.
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    // ID 0 and an ID with no note must both leave the listing of notes 2 and 3 unchanged.
    emit details->anchorClicked(QUrl(QStringLiteral("notestatuslink:0")));
    emit details->anchorClicked(QUrl(QStringLiteral("notestatuslink:777")));
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), (QList<qint32>{2, 3}));
}

TEST_F(FrameTest, AppliedValuesListTheSelectedTreeFolderAgain)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    ASSERT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>{4});
    // The values-applied hint lists the tree's selected folder again (folder 2 of kMine),
    // replacing the listing of kOther made after it.
    doc->UpdateAllViews(nullptr, kHintValuesApplied);
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), (QList<qint32>{2, 3}));
}

} // namespace
} // namespace frametest
