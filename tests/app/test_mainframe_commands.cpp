// Commands the main window carries out itself in this build, and selecting a
// type folder of the collections tree from elsewhere in the program.
#include "app/navigationbar.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collectiondlgs.h"
#include "collection/trees/collfoldertree.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace frametest {
namespace {

// Walks the list's record set row by row, moving the set to each row's absolute position and
// reading its ID field as a 32-bit integer. It returns an empty list when there is no list or no
// record set, and it leaves the set positioned on the last row read.
QList<qint32> ListedIds(CMDListView* pList)
{
    QList<qint32> ids;
    CDisplayRecord* pSet = pList ? pList->GetRecordSet() : nullptr;
    if (!pSet)
        return ids;
    // The row count comes from the list view, not the record set, so only rows the list shows are
    // read.
    for (int row = 0; row < pList->GetItemCount(); ++row) {
        pSet->SetAbsolutePosition(row);
        COleVariant v = pSet->GetFieldValue(QStringLiteral("ID"));
        // A row whose ID will not convert to a 32-bit integer is recorded as -1, so it still shows
        // up in the comparison.
        ids << (v.ChangeType(VT_I4) ? v.lVal : -1);
    }
    // Sorting lets the tests compare the listed notes with an expected set whatever the list's
    // sort order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(FrameTest, NewCollectionCommandAddsTheNamedCollection)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Starting on the View By page lets the test show that creating a collection switches the
    // window to the Collections page.
    frame->GetNavigationBar()->SetActivePage(CMainFrame::kViewByPage);
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->FindAction(cmd::ID_FILE_NEW_COLLECTION)->isEnabled());

    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
    // The collection-name dialog asks for the name and the description.
    QString caption;
    // trigger() runs the dialog modally and does not return until it closes, so the zero-delay
    // timer does the typing from inside that dialog's loop. Any other modal window is closed so
    // the test cannot hang.
    QTimer::singleShot(0, [&caption] {
        auto* dialog = dynamic_cast<CCollectionnameDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no collection-name dialog";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        caption = dialog->windowTitle();
        dialog->GetNameEdit()->setText(QStringLiteral("Anna Albums"));
        // The description keeps its markup as typed, and the check below expects it stored
        // unchanged.
        dialog->GetDescriptionEdit()->setText(QStringLiteral("Anna's <b>albums</b>"));
        dialog->OnOK();
    });
    frame->FindAction(cmd::ID_FILE_NEW_COLLECTION)->trigger();
    EXPECT_EQ(caption, QStringLiteral("Create a New Collection"));
    // Creating the collection must ask no yes/no questions.
    EXPECT_TRUE(prompts.Questions().isEmpty());
    // The Collections page is shown for it.
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kCollectionsPage);

    // The new collection is looked for among rows with an ID above 3 and Type 0, and the first
    // such row must carry the typed name and description.
    CDaoRecordset rs(theApp().File().GetDatabase());
    rs.Open(dbOpenSnapshot,
            QStringLiteral(
                "SELECT [Name], [Comments] FROM [Collections] WHERE [CollectionID] > 3 AND [Type] = 0"));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldValue(0).toQVariant().toString(), QStringLiteral("Anna Albums"));
    EXPECT_EQ(rs.GetFieldValue(1).toQVariant().toString(), QStringLiteral("Anna's <b>albums</b>"));
}

// File > New Collection with the name of a collection there is, in any
// letter case or with the characters a name cannot keep: the dialog says so
// and stays open with what was typed; Cancel then leaves the collections as
// they were (no other collection selected, no description written).
TEST_F(FrameTest, NewCollectionRefusesANameInUseAndKeepsWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
    ASSERT_NE(pMgr, nullptr);
    // Making the other collection current first lets each case check that a refused name does not
    // switch to the collection that owns that name.
    ListCollection(kOther);
    ASSERT_EQ(pMgr->GetCurrentCollection(), pMgr->FindCollection(kOther));
    struct Case
    {
        const char* typed;
        qint32 owner; // the collection that has the name
    };
    // Each typed name differs from an existing one only in letter case or by a character a name
    // cannot keep, and each is expected to clash with its owner.
    const Case cases[] = {
        {"my collection", kMine}, {"MY COLLECTION", kMine}, {"Empty Box", kEmpty},
        {"empty* box", kEmpty},   {"want LIST", kWant},
    };
    // Returns the number of rows in Collections as a one-element list. Comparing it before and
    // after each case shows that no collection was added.
    const auto names = [] {
        return testsupport::IntColumn(*theApp().File().GetDatabase(),
                                      QStringLiteral("SELECT Count(*) FROM [Collections]"));
    };
    const QList<qint32> collectionsBefore = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frame->UpdateCommandUI();
        ScopedScriptedPrompts prompts;
        prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        // The duplicate-name message is answered with OK, and Satisfied() below confirms that it
        // was actually shown.
        prompts.AnswerMessage(IDOK, QStringLiteral("A Collection with this name already exists."));
        bool openAfterOk = false;
        QString nameAfterOk;
        QString descriptionAfterOk;
        // Return presses OK with the clashing name. The dialog must then still be open with both
        // fields as typed, and Escape cancels it so that trigger() returns.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CCollectionnameDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no collection-name dialog";
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            QTest::keyClicks(dialog->GetNameEdit(), QString::fromUtf8(c.typed));
            QTest::keyClicks(dialog->GetDescriptionEdit(), QStringLiteral("typed notes"));
            QTest::keyClick(dialog->GetDescriptionEdit(), Qt::Key_Return);
            openAfterOk = dialog->isVisible();
            nameAfterOk = dialog->GetNameEdit()->text();
            descriptionAfterOk = dialog->GetDescriptionEdit()->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        frame->FindAction(cmd::ID_FILE_NEW_COLLECTION)->trigger();
        EXPECT_TRUE(prompts.Satisfied());
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(nameAfterOk, QString::fromUtf8(c.typed));
        EXPECT_EQ(descriptionAfterOk, QStringLiteral("typed notes"));
        EXPECT_EQ(names(), collectionsBefore);
        EXPECT_EQ(pMgr->GetCurrentCollection(), pMgr->FindCollection(kOther))
            << "the collection of that name was not chosen";
        // No collection may have received the typed description, not even the one whose name
        // matched.
        EXPECT_EQ(testsupport::IntColumn(*theApp().File().GetDatabase(),
                                         QStringLiteral("SELECT Count(*) FROM [Collections] WHERE "
                                                        "[Comments] = 'typed notes'")),
                  QList<qint32>({0}));
        // The collection that owns the name is still there after the refusal.
        EXPECT_NE(pMgr->FindCollection(c.owner), nullptr);
    }
}

TEST_F(FrameTest, ExportIsEnabledOnlyWithAListInTheUpperPane)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->FindAction(cmd::ID_FILE_EXPORT)->isEnabled());
    // A list whose window is gone is no active list.
    delete frame->GetActiveListView();
    EXPECT_EQ(frame->GetActiveListView(), nullptr);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->FindAction(cmd::ID_FILE_EXPORT)->isEnabled());
    // OnCommand returns false because Export is not carried out without a list.
    EXPECT_FALSE(frame->OnCommand(cmd::ID_FILE_EXPORT));
}

TEST_F(FrameTest, SelectingATypeFolderListsItsNotes)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    // Starting on the Database page shows that selecting a tree folder from elsewhere brings the
    // Collections page forward.
    frame->GetNavigationBar()->SetActivePage(CMainFrame::kDatabasePage);
    // The window starts with the collections' branches unread; a folder
    // looked for reads its own branch and no other.
    CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
    ASSERT_NE(pMgr, nullptr);
    ASSERT_FALSE(pMgr->FindCollection(kMine)->IsBranchFilled());
    ASSERT_FALSE(pMgr->FindCollection(kOther)->IsBranchFilled());

    // Asks for type 2 in collection kMine. Only that collection's branch is read, which the checks
    // on IsBranchFilled confirm.
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    EXPECT_TRUE(pMgr->FindCollection(kMine)->IsBranchFilled());
    EXPECT_FALSE(pMgr->FindCollection(kOther)->IsBranchFilled());
    EXPECT_EQ(frame->GetActiveNavigationPage(), CMainFrame::kCollectionsPage);
    CCollFolderTree* pTree = frame->GetCollectionTree();
    const auto item = pTree->GetSelectedItem();
    ASSERT_NE(item, 0u);
    CCoinCollObject* pNode = pTree->GetItemData(item);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetID(), 2);
    // The document's current object is the same node that the tree's selected item holds.
    EXPECT_EQ(doc->GetCurrentObject(), pNode);
    // The notes of type 2 in collection 1 only.
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({2, 3}));
    // The item shows, with its ancestors expanded.
    for (auto h = pTree->GetParentItem(item); h; h = pTree->GetParentItem(h))
        EXPECT_TRUE(pTree->IsExpanded(h));

    // A second selection moves to type 1 in the other collection, which holds only note 4.
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kOther, 1));
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({4}));

    // Not found, or nothing asked for: nothing selected anew.
    EXPECT_FALSE(frame->SelectCollectionTreeItem(kMine, 777));
    EXPECT_FALSE(frame->SelectCollectionTreeItem(0, 0));
    // After the two failed calls, the list still shows the notes of the last successful selection.
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({4}));
}

TEST_F(FrameTest, ReturningToTheCollectionsPageListsTheSelectedFolderAgain)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_TRUE(frame->SelectCollectionTreeItem(kMine, 2));
    ASSERT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({2, 3}));

    // Another folder's notes are listed meanwhile; the tree keeps its selection.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    ASSERT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({4}));
    // Clicking the page buttons as a user would shows that returning to Collections lists the
    // tree's selected folder again (notes 2 and 3), not the last folder listed (note 4).
    frame->GetNavigationBar()->GetPageButton(CMainFrame::kViewByPage)->click();
    frame->GetNavigationBar()->GetPageButton(CMainFrame::kCollectionsPage)->click();
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({2, 3}));

    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    // ReselectTreeItem restores the list from the tree's selection directly, without any page
    // switch.
    frame->ReselectTreeItem();
    EXPECT_EQ(ListedIds(frame->GetActiveListView()), QList<qint32>({2, 3}));
}

} // namespace
} // namespace frametest
