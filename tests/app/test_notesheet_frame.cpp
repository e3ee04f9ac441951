// The note sheet from the main window: Add Note(s) (cmd::ID_ADD_NOTES) opens it for the
// listed collection, the frame keeps it while it is open, a second Add
// Note(s) brings it to the top, and the saved notes show in the list.
#include "app/mainframe_notesheet.h"
#include "catalog/yearslistctrl.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/trees/collfoldertree.h"
#include "collection/trees/qtreecontrol.h"
#include "data/file/collectionfile.h"
#include "data/records/displayrecord.h"
#include "notes/coin1page.h"
#include "notes/notesheetopener.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>

namespace frametest {
namespace {

class NoteSheetFrame : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        theApp().Settings().SetShowThumbnails(false);
        theApp().File().LoadIDSeeds();
        theApp().Run().SetNoteSheet(&MainFrameNoteSheets());
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(&MainFrameNoteSheets());
    }
    void TearDown() override
    {
        delete MainFrameNoteSheets().GetOpenSheet();
        Flush();
        theApp().Run().SetNoteSheet(nullptr);
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(nullptr);
        FrameTest::TearDown();
    }
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Two more collections, one without notes and one with a Canadian note, and
// a second variety of the United States type, for saves of several notes.
class NoteSheetTreeFrame : public NoteSheetFrame
{
protected:
    static constexpr qint32 kSpare = 4;
    static constexpr qint32 kShelf = 5;
    QList<const char*> FileRows() const override
    {
        QList<const char*> rows = NoteSheetFrame::FileRows();
        rows << "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (4, 'Spare Box', 0)"
             << "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Shelf', 0)"
             << "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (13, 2, '1935')"
             << "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
                "VALUES (6, 1, 11, 5, 1)";
        return rows;
    }
};

} // namespace

TEST_F(NoteSheetFrame, AddNotesOpensOneSheetAndTheListShowsWhatItSaved)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    // The collections tree's selection, as a click on the folder leaves it.
    doc->SetCurrentObject(CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine));
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    const int rows = pList->GetItemCount();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->IsCommandEnabled(cmd::ID_ADD_NOTES));

    ASSERT_TRUE(frame->OnCommand(cmd::ID_ADD_NOTES));
    CNoteSheetOpener& sheets = MainFrameNoteSheets();
    CCoinFormSheet* pSheet = sheets.GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(frame->GetNoteSheet(), pSheet);
    EXPECT_EQ(pSheet->parentWidget(), frame.get());

    // While it is open Add Note(s) raises it; nothing else opens.
    const int raised = sheets.GetRaiseCount();
    EXPECT_TRUE(frame->OnCommand(cmd::ID_ADD_NOTES));
    EXPECT_EQ(sheets.GetRaiseCount(), raised + 1);
    EXPECT_EQ(sheets.GetOpenSheet(), pSheet);

    CCoin1Page* page = pSheet->GetGeneralPage();
    ASSERT_TRUE(page->SelectType(2));
    CYearsListCtrl* varieties = page->GetVarietyList();
    varieties->selectionModel()->select(varieties->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pSheet->DoOK();
    Flush();
    EXPECT_EQ(frame->GetNoteSheet(), nullptr);
    EXPECT_EQ(sheets.GetOpenSheet(), nullptr);
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE "
                                                           "[CollectionId] = 1")),
              QList<qint32>{4});
    // One note added: the list shows its type's folder in its collection
    // with the new note selected.
    pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    const QList<qint32> added = testsupport::IntColumn(
        *Db(),
        QStringLiteral("SELECT MAX([ID]) FROM [My Collection] WHERE [CollectionId] = 1 AND [TypeID] = 2"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(pList->GetItemCount(),
              testsupport::IntColumn(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE "
                                                           "[CollectionId] = 1 AND [TypeID] = 2"))
                  .value(0));
    EXPECT_NE(rows, 0);
    EXPECT_EQ(pList->GetSelectedCount(), 1);
    pList->SyncSelRecordSet();
    ASSERT_NE(pList->GetSelRecordSet(), nullptr);
    EXPECT_EQ(pList->GetSelRecordSet()->GetID(), added.first());
}

// Apply keeps the sheet open beside the frame: the status bar still follows
// the list, which now shows the note added.
TEST_F(NoteSheetFrame, AfterApplyTheStatusBarCountsTheListedNotesWithTheSheetOpen)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    doc->SetCurrentObject(CCollectionModels::Of(theApp().Context()).Manager()->FindCollection(kMine));
    const auto paneShows = [this](const QString& text) {
        QElapsedTimer waited;
        waited.start();
        while (frame->GetPaneText(cmd::ID_INDICATOR_ITEMS) != text && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return frame->GetPaneText(cmd::ID_INDICATOR_ITEMS);
    };
    ASSERT_EQ(paneShows(QStringLiteral("6 Items")), QStringLiteral("6 Items"));

    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_ADD_NOTES));
    CCoinFormSheet* pSheet = MainFrameNoteSheets().GetOpenSheet();
    ASSERT_NE(pSheet, nullptr);
    CCoin1Page* page = pSheet->GetGeneralPage();
    ASSERT_TRUE(page->SelectType(2));
    CYearsListCtrl* varieties = page->GetVarietyList();
    varieties->selectionModel()->select(varieties->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(pSheet->DoApply());
    QCoreApplication::processEvents();
    ASSERT_EQ(MainFrameNoteSheets().GetOpenSheet(), pSheet) << "Apply keeps the sheet open";
    ASSERT_TRUE(pSheet->isVisible());

    // The quantities of the notes the list shows now.
    CMDListView* pList = frame->GetActiveListView();
    ASSERT_NE(pList, nullptr);
    QStringList ids;
    for (int row = 0; row < pList->GetItemCount(); ++row) {
        pList->GetRecordSet()->SetAbsolutePosition(row);
        ids << QString::number(pList->GetRecordSet()->GetID());
    }
    pList->ResetRecordPositions();
    ASSERT_FALSE(ids.isEmpty());
    const QList<qint32> sum = testsupport::IntColumn(
        *Db(),
        QStringLiteral("SELECT SUM([Quantity]) FROM [My Collection] WHERE [ID] IN (%1)").arg(ids.join(u',')));
    ASSERT_EQ(sum.size(), 1);
    ASSERT_NE(sum.first(), 6);
    const QString expected = QStringLiteral("%1 Items").arg(sum.first());
    EXPECT_EQ(paneShows(expected), expected);
}

// The notes a sheet adds show in the collections tree at once, however many
// varieties were saved: an expander on a collection that had no notes, the
// new country in a branch read before and closed again. A branch never read
// keeps its expander and reads the new country when opened.
TEST_F(NoteSheetTreeFrame, AddedNotesShowTheirBranchInTheCollectionsTree)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CCollFolderTree* pTree = frame->GetCollectionTree();
    ASSERT_NE(pTree, nullptr);
    CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
    const auto countries = [pTree](ITreeControl::Handle item) {
        QStringList texts;
        for (ITreeControl::Handle h = pTree->GetChildItem(item); h; h = pTree->GetNextSiblingItem(h))
            texts << pTree->GetItemText(h);
        return texts;
    };
    enum Branch { kNeverRead, kReadAndClosed };
    const struct
    {
        const char* label;
        qint32 collection;
        int varieties;
        Branch branch;
    } cases[] = {
        {"a collection without notes, two varieties", kEmpty, 2, kNeverRead},
        {"a collection without notes, one variety", kSpare, 1, kNeverRead},
        {"a branch never read, two varieties of a new country", kOther, 2, kNeverRead},
        {"a branch read and closed, two varieties of a new country", kShelf, 2, kReadAndClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(ListCollection(c.collection));
        CCollection* pCollection = pMgr->FindCollection(c.collection);
        doc->SetCurrentObject(pCollection);
        const ITreeControl::Handle item = pCollection->GetTreeItem().GetHandle();
        ASSERT_NE(item, 0u);
        if (c.branch == kReadAndClosed) {
            CTreeCtrlEx::ItemOf(item)->setExpanded(true);
            ASSERT_TRUE(pCollection->IsBranchFilled());
            ASSERT_EQ(countries(item), QStringList{QStringLiteral("Canada")});
            CTreeCtrlEx::ItemOf(item)->setExpanded(false);
        } else {
            ASSERT_FALSE(pCollection->IsBranchFilled());
        }

        frame->UpdateCommandUI();
        ASSERT_TRUE(frame->OnCommand(cmd::ID_ADD_NOTES));
        CCoinFormSheet* pSheet = MainFrameNoteSheets().GetOpenSheet();
        ASSERT_NE(pSheet, nullptr);
        CCoin1Page* page = pSheet->GetGeneralPage();
        ASSERT_TRUE(page->SelectType(2));
        CYearsListCtrl* varieties = page->GetVarietyList();
        ASSERT_EQ(varieties->model()->rowCount(), 2);
        for (int row = 0; row < c.varieties; ++row)
            varieties->selectionModel()->select(varieties->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        pSheet->DoOK();
        Flush();
        ASSERT_EQ(MainFrameNoteSheets().GetOpenSheet(), nullptr);
        ASSERT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT COUNT(*) FROM [My Collection] WHERE "
                                                               "[CollectionId] = %1 AND [TypeID] = 2")
                                                    .arg(c.collection)),
                  QList<qint32>{c.varieties});

        // The item may have been made again by a refill: looked up afresh.
        pCollection = pMgr->FindCollection(c.collection);
        const ITreeControl::Handle shown = pCollection->GetTreeItem().GetHandle();
        ASSERT_NE(shown, 0u);
        EXPECT_TRUE(pTree->ItemHasChildren(shown));
        CTreeCtrlEx::ItemOf(shown)->setExpanded(true);
        EXPECT_TRUE(countries(shown).contains(QStringLiteral("United States")))
            << qPrintable(countries(shown).join(QLatin1Char('|')));
    }
}

} // namespace frametest
