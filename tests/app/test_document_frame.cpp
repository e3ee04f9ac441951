// The document inside a main window: which page is active decides the
// selection it answers with, the caption goes to the caption bar, a saved
// note updates the list it belongs in, and a reload rebuilds the tree.
#include "app/captionbar.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "data/records/collectionitemsset.h"
#include "images/dibview.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/app/shownframe.h"
#include "tests/collection/model/test_folders_fixture.h"

#include <QApplication>
#include <memory>

using namespace foldertest;

namespace {

// SetUp builds and shows a main frame for the document, then refreshes the fixture's collection
// pointers and fills the branch of My Collection.
class DocumentFrameTest : public FolderUiTest
{
protected:
    void SetUp() override
    {
        FolderUiTest::SetUp();
        // If the base SetUp failed, no frame is built.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(testsupport::MakeShownMainFrame(doc, frame));
        // The frame's own tree fill may have rebuilt the nodes.
        CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
        // The fixture's mine and other pointers are replaced with the manager's current nodes, so
        // the tests never use nodes from before the rebuild.
        mine = pMgr->FindCollection(kMine);
        other = pMgr->FindCollection(kOther);
        ASSERT_NE(mine, nullptr);
        pMgr->SetCurrentCollection(mine);
        // The tests show folders of My Collection: its branch is read, as
        // opening it in the tree reads it.
        ASSERT_TRUE(mine->EnsureBranchFilled());
    }
    // The frame is destroyed before the document it shows, and both are destroyed before the base
    // fixture tears down.
    void TearDown() override
    {
        frame.reset();
        doc.reset();
        FolderUiTest::TearDown();
    }

    // This is the document's current list view, which may be null.
    CMDListView* List() const { return doc->GetListView(); }

    std::unique_ptr<CCollectDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(DocumentFrameTest, TheActivePageDecidesTheSelectionAnswered)
{
    CCountry* pCanada = Country(mine, QStringLiteral("Canada"));
    ASSERT_NE(pCanada, nullptr);
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(pCanada, false));
    // The view-by object is set while the collections page is active, to show that the active
    // page, not the object set last, decides the answer.
    CCountry viewByNode(QStringLiteral("x"));
    doc->SetViewByObject(&viewByNode);

    EXPECT_TRUE(doc->IsCollectionsPaneActive());
    EXPECT_FALSE(doc->IsViewByPaneActive());
    EXPECT_FALSE(doc->IsDatabasePaneActive());
    EXPECT_EQ(doc->GetActivePaneObject(), pCanada);
    // The view-by object is cleared because viewByNode is a local and must not be left pointing at
    // freed memory.
    doc->SetViewByObject(nullptr);
}

TEST_F(DocumentFrameTest, CaptionGoesToTheCaptionBar)
{
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(Country(mine, kIvoire), false));
    // The caption bar gets the collection and folder names, joined by an arrow, after a leading
    // space.
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), QStringLiteral(" My Collection -> Côte d'Ivoire"));
}

TEST_F(DocumentFrameTest, ASavedNoteUpdatesTheListItBelongsIn)
{
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(Country(mine, QStringLiteral("United States")), false));
    ASSERT_NE(List(), nullptr);
    // The United States folder starts with 3 notes.
    ASSERT_EQ(List()->GetItemCount(), 3);

    struct Case
    {
        qint32 id;
        qint32 typeId;
        qint32 collectionId;
        int count; // the list's rows afterwards
    } cases[] = {
        {20, 4, kMine, 4},  // a United States note in this collection: listed
        {21, 3, kMine, 4},  // Canada: another folder
        {22, 5, kOther, 4}, // another collection
    };
    for (const Case& c : cases) {
        // Each case inserts a note with variety typeId + 10 and reports it to the document as
        // changed.
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) "
                            "VALUES (%1, %2, %3, %4)")
                 .arg(c.id)
                 .arg(c.typeId)
                 .arg(c.typeId + 10)
                 .arg(c.collectionId));
        CCollectionItemsSet note(theApp().Context(), Db());
        ASSERT_TRUE(note.OpenByID(c.id));
        EXPECT_TRUE(doc->OnNoteChanged(&note, 1, false));
        // Note 20 takes the list from 3 to 4 rows; notes 21 and 22 belong elsewhere and leave it
        // at 4.
        EXPECT_EQ(List()->GetItemCount(), c.count) << c.id;
    }
}

TEST_F(DocumentFrameTest, ListUpdateBracketStopsAndRestoresRedrawing)
{
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(mine, true));
    ASSERT_NE(List(), nullptr);
    ASSERT_EQ(List()->GetSelectedCount(), 1);

    // The update bracket clears the selection and stops redrawing, and ending it turns redrawing
    // back on for the list and, if there is one, the picture view.
    doc->BeginListUpdate();
    EXPECT_EQ(List()->GetSelectedCount(), 0);
    EXPECT_FALSE(List()->updatesEnabled());
    doc->EndListUpdate();
    EXPECT_TRUE(List()->updatesEnabled());
    if (QWidget* pPicture = frame->GetPictureView()) {
        EXPECT_TRUE(pPicture->updatesEnabled());
    }
}

TEST_F(DocumentFrameTest, PicturePaneFollowsTheDocumentsHints)
{
    auto* picture = dynamic_cast<CDibView*>(frame->GetPictureView());
    ASSERT_NE(picture, nullptr);
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(mine, true));
    Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId]) "
                        "VALUES (30, 4, 14, %1)")
             .arg(kMine));
    CCollectionItemsSet note(theApp().Context(), Db());
    ASSERT_TRUE(note.OpenByID(30));
    // A show-record hint with no sender hands the note's record set to the picture view, which
    // keeps the same pointer.
    doc->UpdateAllViews(nullptr, kHintShowRecord, CHintObject(static_cast<CDaoRecordset*>(&note)));
    EXPECT_EQ(picture->GetRecord(), &note);
    // A list rebuild frees the record sets: the pane lets go and stops drawing.
    doc->BeginListUpdate();
    EXPECT_EQ(picture->GetRecord(), nullptr);
    EXPECT_FALSE(picture->updatesEnabled());
    doc->EndListUpdate();
    EXPECT_TRUE(picture->updatesEnabled());
}

TEST_F(DocumentFrameTest, ReloadRebuildsTheTreeFromTheReopenedFile)
{
    frame->ShowCollectionsPane(false);
    ASSERT_TRUE(doc->ShowCollectionObject(mine, false));
    // A collection row is added directly to the file, so only a reload can bring it into the tree.
    Exec(QStringLiteral(
        "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'New Box', 0)"));

    doc->ReleaseRecordsets();
    EXPECT_EQ(List()->GetRecordSet(), nullptr);
    doc->ReloadAll();

    CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
    ASSERT_NE(pMgr->FindCollection(5), nullptr);
    // The tree holds the new node and none of the old ones.
    CCollFolderTree* pTree = frame->GetCollectionTree();
    ASSERT_NE(pTree, nullptr);
    QStringList roots;
    // Each top-level tree item must be a collection the manager holds now or its trash can, so no
    // node from before the reload is left in the tree.
    for (auto item = pTree->GetChildItem(0); item; item = pTree->GetNextSiblingItem(item)) {
        CCoinCollObject* pNode = pTree->GetItemData(item);
        ASSERT_NE(pNode, nullptr);
        EXPECT_TRUE(pMgr->GetCollections().contains(static_cast<CCollection*>(pNode)) ||
                    pNode == pMgr->GetTrashCan());
        roots << pNode->GetName();
    }
    EXPECT_TRUE(roots.contains(QStringLiteral("New Box"))) << qPrintable(roots.join(QLatin1Char(',')));
}
