// The details and picture panes under the list follow the row the list
// shows as selected: a note moved out of the list leaves them, and a row the
// program selects itself (a saved query made and run) shows in them.
#include "app/captionbar.h"
#include "app/detailsview.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/movecoinsdlg.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collectiondlgs.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "images/dibview.h"
#include "notes/querybuilderdlg.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace frametest {
namespace {

// Fixture whose frame is built with the default list columns. Its helpers read back three things:
// the one selected row, the record in the picture pane, and whether the picture pane's menu offers
// a command.
class PanesFrameTest : public FrameTest
{
protected:
    // Order matters here: the base setup runs first, then the column factory is installed and
    // reset to its defaults, and only then is the frame made. The frame's lists are therefore
    // built with the default columns.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    // The frame goes before the document it shows. The factory is a member of this fixture, so the
    // shared models let go of it at the end of each test.
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }
    // The id the list's selection stands on; 0 for none.
    qint32 SelectedId() const
    {
        // Gives 0 unless exactly one row is selected and a selection recordset is there. For
        // example, two selected rows also give 0.
        CMDListView* pList = frame->GetActiveListView();
        if (!pList || pList->GetSelectedCount() != 1 || !pList->GetSelRecordSet())
            return 0;
        return pList->GetSelRecordSet()->GetID();
    }
    // Gives 0 when the picture pane has no record.
    qint32 PictureRecordId() const
    {
        CDisplayRecord* pRecord = frame->GetPictureView()->GetRecord();
        return pRecord ? pRecord->GetID() : 0;
    }
    bool MenuOffers(int id) const
    {
        // A new context menu is built on each call, so the answer follows the pane's current
        // record.
        std::unique_ptr<QMenu> pMenu = frame->GetPictureView()->BuildContextMenu();
        // Only the top-level entries are searched. The first entry with a matching id decides the
        // result.
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->data().toInt() == id)
                return pAction->isEnabled();
        }
        // A missing command counts the same as a greyed one: not offered.
        return false;
    }

    CHeaderMgrFactory columns;
};

// A note with a picture is moved to kOther while it is the selected row. The panes must let go of
// it, and its picture file must stay on disk.
TEST_F(PanesFrameTest, ANoteMovedToAnotherCollectionLeavesThePanes)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    // The user clicks the first row.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                      pList->visualRect(pList->model()->index(0, 1)).center());
    const qint32 moved = SelectedId();
    ASSERT_NE(moved, 0);
    // The note has a picture of its own.
    const QString picture = pList->GetSelRecordSet()->GetImagePath(1);
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QImage solid(40, 20, QImage::Format_RGB32);
    solid.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(solid.save(picture, "JPG"));
    // The panes are told to read again now that the picture file exists.
    doc->UpdateAllViews(nullptr, kHintRedrawDetails);
    ASSERT_EQ(frame->GetDetailsView()->GetShownId(), moved);
    ASSERT_EQ(PictureRecordId(), moved);
    ASSERT_EQ(frame->GetPictureView()->GetCellCount(), 1);
    ASSERT_TRUE(MenuOffers(CDibView::ID_DELETE_IMAGE));

    // Move/Copy Notes: the other collection, moved.
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<CMoveCoinsDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no Move/Copy dialog";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        QListWidget* pTargets = dlg->GetCollectionList();
        const QList<QListWidgetItem*> found =
            pTargets->findItems(QStringLiteral("Bob's Box"), Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no Bob's Box";
            dlg->close();
            return;
        }
        pTargets->setCurrentItem(found.first());
        dlg->GetOkButton()->click();
    });
    frame->UpdateCommandUI();
    // Returns only after the modal dialog has been closed or accepted.
    ASSERT_TRUE(frame->OnCommand(cmd::ID_MOVE_COPY));
    QCoreApplication::processEvents();
    // The database must show the move: the note's CollectionId is now kOther.
    ASSERT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE "
                                                           "[ID] = %1")
                                                .arg(moved)),
              QList<qint32>({kOther}));
    EXPECT_NE(SelectedId(), moved);
    // After the move the details pane shows -1, meaning no note, and the picture pane holds no
    // record.
    EXPECT_EQ(frame->GetDetailsView()->GetShownId(), -1);
    EXPECT_EQ(frame->GetPictureView()->GetRecord(), nullptr);
    EXPECT_FALSE(MenuOffers(CDibView::ID_DELETE_IMAGE));
    EXPECT_TRUE(QFileInfo::exists(picture));
}

TEST_F(PanesFrameTest, CreateAndExecuteShowsTheSelectedNoteInThePanes)
{
    // Starts from the other collection, so the query has to move the window to My Collection to
    // show its result.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    // Fills in the query dialog: name "Threes", only My Collection checked, and Quantity equal to
    // 3.
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<CQueryDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no query dialog";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        QTest::keyClicks(dlg->GetNameEdit(), QStringLiteral("Threes"));
        QListWidget* pCollections = dlg->GetCollectionList();
        // Every collection is set explicitly, so exactly one stays checked whatever the dialog
        // checked at first.
        for (int i = 0; i < pCollections->count(); ++i)
            pCollections->item(i)->setCheckState(
                pCollections->item(i)->text() == QStringLiteral("My Collection") ? Qt::Checked
                                                                                 : Qt::Unchecked);
        dlg->GetFieldCombo(0)->setCurrentText(QStringLiteral("Quantity"));
        dlg->GetOperatorCombo(0)->setCurrentIndex(
            dlg->GetOperatorCombo(0)->findText(QStringLiteral("= (Equals)")));
        QTest::keyClicks(dlg->GetValueEdit(0), QStringLiteral("3"));
        // A greyed button would leave the dialog waiting, so the dialog is closed and the test
        // fails instead.
        if (!dlg->GetCreateExecuteButton()->isEnabled()) {
            ADD_FAILURE() << "Create and Execute is greyed";
            dlg->close();
            return;
        }
        dlg->GetCreateExecuteButton()->click();
    });
    ASSERT_TRUE(frame->OnCommand(cmd::ID_ADD_QUERY));
    QCoreApplication::processEvents();
    // Running the new query switches the navigation to the View By page.
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kViewByPage);
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    // Only note 2 matches, so the list holds one row. That row is the selection both panes show.
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(SelectedId(), 2);
    EXPECT_EQ(frame->GetDetailsView()->GetShownId(), 2);
    EXPECT_EQ(PictureRecordId(), 2);
}

// The user renames the collection on show with its Properties (a right-click
// on it in the collections tree): the caption bar and the window title take
// the new name at once, without listing the collection again.
TEST_F(PanesFrameTest, RenamingTheListedCollectionRenamesCaptionAndTitle)
{
    CCollFolderTree* pTree = frame->GetCollectionTree();
    ASSERT_NE(pTree, nullptr);
    ITreeControl::Handle mine = 0;
    // Walks the top-level items only. If names repeat, the last match wins.
    for (ITreeControl::Handle h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
        if (pTree->GetItemText(h) == QStringLiteral("My Collection"))
            mine = h;
    }
    ASSERT_NE(mine, 0u);
    const QPoint at = pTree->visualItemRect(CTreeCtrlEx::ItemOf(mine)).center();
    // A real click on the item lists the collection, which holds 3 notes.
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(frame->GetActiveListView()->GetItemCount(), 3);
    ASSERT_EQ(frame->GetCaptionBar()->GetText().trimmed(), QStringLiteral("My Collection"));
    ASSERT_EQ(frame->windowTitle(), QStringLiteral("My Collection - Marrowdale"));
    CMDListView* pList = frame->GetActiveListView();
    // Kept so the test can later show the list kept its recordset rather than opening a new one.
    const CDaoRecordset* pListed = pList->GetRecordSet();

    bool renamed = false;
    // Taking renamed by reference is sound because OnRightClick runs the dialog modally and
    // returns only afterwards.
    QTimer::singleShot(0, [&renamed] {
        auto* dlg = dynamic_cast<CCollectionnameDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no Collection Properties dialog";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // Selecting all first makes the typed text replace the old name instead of adding to it.
        dlg->GetNameEdit()->selectAll();
        QTest::keyClicks(dlg->GetNameEdit(), QStringLiteral("Main Box"));
        dlg->GetOkButton()->click();
        renamed = true;
    });
    // The lambda stands where the user would pick from the context menu and chooses Properties.
    pTree->OnRightClick(at, [](QMenu&) { return unsigned(cmd::ID_PROPERTIES); });
    ASSERT_TRUE(renamed);
    ASSERT_EQ(pTree->GetItemText(mine), QStringLiteral("Main Box"));
    EXPECT_EQ(frame->GetCaptionBar()->GetText().trimmed(), QStringLiteral("Main Box"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Main Box - Marrowdale"));
    // The list was not read again for it.
    EXPECT_EQ(pList->GetRecordSet(), pListed);
}

// A branch the program opens itself lists its countries in order, as one the
// user opens by its expander does: My Collection holds a Canadian note (1) and
// an American one (2), read in the other order.
TEST_F(PanesFrameTest, ABranchTheProgramOpensListsItsCountriesInOrder)
{
    CCollFolderTree* pTree = frame->GetCollectionTree();
    ASSERT_NE(pTree, nullptr);
    // Gathers the child texts under My Collection. It gives an empty list while the branch is
    // unread.
    const auto countriesOfMine = [pTree] {
        QStringList texts;
        for (ITreeControl::Handle h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h)) {
            if (pTree->GetItemText(h) != QStringLiteral("My Collection"))
                continue;
            for (ITreeControl::Handle c = pTree->GetChildItem(h); c; c = pTree->GetNextSiblingItem(c))
                texts << pTree->GetItemText(c);
        }
        return texts;
    };
    const struct
    {
        const char* road;
        std::function<void()> open;
    } roads[] = {
        {"Go to record", [this] { frame->GoToNote(2); }},
        {"a found note", [this] { frame->GoToNoteInCollection(2); }},
        {"a note added",
         [this] {
             CCollectionItemsSet note(theApp().Context(), theApp().File().GetDatabase());
             // An ASSERT here returns from the lambda only. The loop then still checks the tree.
             ASSERT_TRUE(note.OpenByID(2));
             doc->OnNoteChanged(&note, 1, true);
         }},
        {"the user's expander",
         [this] {
             for (ITreeControl::Handle h = frame->GetCollectionTree()->GetRootItem(); h;
                  h = frame->GetCollectionTree()->GetNextSiblingItem(h)) {
                 if (frame->GetCollectionTree()->GetItemText(h) == QStringLiteral("My Collection"))
                     CTreeCtrlEx::ItemOf(h)->setExpanded(true);
             }
         }},
    };
    // Before each road, FillTree rebuilds the tree with the branch unread. This is asserted, so no
    // road can pass on countries a previous road already read.
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_TRUE(pTree->FillTree(1, true));
        ASSERT_TRUE(countriesOfMine().isEmpty()) << "the branch is read when opened";
        r.open();
        EXPECT_EQ(countriesOfMine(),
                  (QStringList{QStringLiteral("Canada"), QStringLiteral("United States")}));
    }
}

} // namespace
} // namespace frametest
