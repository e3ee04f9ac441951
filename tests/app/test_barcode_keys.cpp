// The Bar Code Lookup window as a scanner drives it, over the main window and
// its note sheets: Ctrl+D opens it, every code arrives as keys at whatever
// has the keyboard, and Return ends the code. A sheet that a look-up opens or
// raises never takes the next code.
#include "app/mainframe_notesheet.h"
#include "collection/lists/mdlistview.h"
#include "data/file/collectionfile.h"
#include "data/records/collectionitemsset.h"
#include "data/records/displayrecord.h"
#include "notes/barcodelookupdlg.h"
#include "notes/coinformsheet.h"
#include "notes/notesheetopener.h"
#include "test_mainframe_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace frametest {
namespace {

class BarCodeKeys : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        UseDefaultColumns();
        theApp().Settings().SetShowThumbnails(false);
        theApp().File().LoadIDSeeds();
        theApp().Run().SetNoteSheet(&MainFrameNoteSheets());
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(&MainFrameNoteSheets());
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'MD-0004' WHERE [ID] = 4")));
        ASSERT_NO_FATAL_FAILURE(
            Exec(QStringLiteral("UPDATE [My Collection] SET [BarCode] = 'MD-0002' WHERE [ID] = 2")));
    }
    void TearDown() override
    {
        delete MainFrameNoteSheets().GetOpenSheet();
        if (frame)
            delete CBarCodeLookupDlg::GetOpenDialog(frame.get());
        Settle();
        theApp().Run().SetNoteSheet(nullptr);
        CCollectionModels::Of(theApp().Context()).SetNoteSheet(nullptr);
        FrameTest::TearDown();
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // A scanner's code: its characters and Return, each key to the widget
    // that has the keyboard when it arrives.
    static void Scan(const QString& code)
    {
        for (QChar c : code) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "nothing has the keyboard";
            QTest::keyClicks(target, QString(c));
        }
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Return);
        Settle();
    }
    static qint32 SheetNoteId(const CCoinFormSheet* pSheet)
    {
        const CCollectionItemsSet* pSet = pSheet ? pSheet->GetItemSet() : nullptr;
        return pSet ? pSet->m_ID : -1;
    }
    static QString SheetBarCode(const CCoinFormSheet* pSheet)
    {
        const CCollectionItemsSet* pSet = pSheet ? pSheet->GetItemSet() : nullptr;
        return pSet ? pSet->m_BarCode : QString();
    }
    // Opens the look-up with Ctrl+D from the main window, as a person does.
    CBarCodeLookupDlg* OpenLookup()
    {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        frame->UpdateCommandUI();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame.get(), Qt::Key_D, Qt::ControlModifier);
        Settle();
        CBarCodeLookupDlg* dlg = CBarCodeLookupDlg::GetOpenDialog(frame.get());
        if (dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        }
        return dlg;
    }
};

// Found notes: each code opens or raises the note's sheet, and the next code
// still reaches the look-up; its Return never presses the sheet's OK.
TEST_F(BarCodeKeys, TwoScansOfFoundNotesBothLookUpAndTypeNothingIntoTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CNoteSheetOpener& sheets = MainFrameNoteSheets();
    QPointer<CBarCodeLookupDlg> dlg = OpenLookup();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), dlg->GetEdit());

    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("MD-0004")));
    QPointer<CCoinFormSheet> sheet = sheets.GetOpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SheetNoteId(sheet), 4);
    EXPECT_EQ(QApplication::activeWindow(), dlg.data());
    EXPECT_EQ(QApplication::focusWidget(), dlg->GetEdit());

    // The second code: the list moves to its note; the open sheet is only
    // raised, and nothing of the code reached it.
    const int raised = sheets.GetRaiseCount();
    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("MD-0002")));
    EXPECT_EQ(sheets.GetRaiseCount(), raised + 1);
    ASSERT_NE(sheet, nullptr) << "the code's Return closed the sheet";
    EXPECT_EQ(sheets.GetOpenSheet(), sheet.data());
    EXPECT_EQ(SheetNoteId(sheet), 4);
    EXPECT_EQ(dlg->GetEdit()->text(), QStringLiteral("MD-0002"));
    EXPECT_EQ(QApplication::activeWindow(), dlg.data());
    CMDListView* list = frame->GetActiveListView();
    ASSERT_NE(list, nullptr);
    list->SyncSelRecordSet();
    ASSERT_NE(list->GetSelRecordSet(), nullptr);
    EXPECT_EQ(list->GetSelRecordSet()->GetID(), 2);

    // With the sheet gone the next code opens its note's sheet.
    sheet->reject();
    Settle();
    ASSERT_EQ(sheets.GetOpenSheet(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("MD-0002")));
    ASSERT_NE(sheets.GetOpenSheet(), nullptr);
    EXPECT_EQ(SheetNoteId(sheets.GetOpenSheet()), 2);
    EXPECT_EQ(QApplication::focusWidget(), dlg->GetEdit());
}

// An unknown code opens Add Note(s) with the code; the next code, one that
// starts with letters, still goes to the look-up and leaves the new note's
// sheet as it was.
TEST_F(BarCodeKeys, AfterAnUnknownCodeTheAddSheetDoesNotSwallowTheNextScan)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    CNoteSheetOpener& sheets = MainFrameNoteSheets();
    QPointer<CBarCodeLookupDlg> dlg = OpenLookup();
    ASSERT_NE(dlg, nullptr);

    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("NEW-77")));
    QPointer<CCoinFormSheet> sheet = sheets.GetOpenSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SheetBarCode(sheet), QStringLiteral("NEW-77"));
    EXPECT_EQ(QApplication::activeWindow(), dlg.data());
    const int raised = sheets.GetRaiseCount();
    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("USA-0002")));
    EXPECT_EQ(sheets.GetRaiseCount(), raised + 1);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheets.GetOpenSheet(), sheet.data());
    EXPECT_EQ(SheetBarCode(sheet), QStringLiteral("NEW-77"));
    EXPECT_EQ(dlg->GetEdit()->text(), QStringLiteral("USA-0002"));
    EXPECT_EQ(QApplication::focusWidget(), dlg->GetEdit());
}

// The sheet belongs to the main window: closing the look-up leaves it open.
TEST_F(BarCodeKeys, ClosingTheLookupLeavesTheSheetItOpened)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    QPointer<CBarCodeLookupDlg> dlg = OpenLookup();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("MD-0004")));
    QPointer<CCoinFormSheet> found = MainFrameNoteSheets().GetOpenSheet();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->parentWidget(), frame.get());
    dlg->close();
    Settle();
    EXPECT_EQ(dlg, nullptr);
    ASSERT_NE(found, nullptr);
    found->reject();
    Settle();

    dlg = OpenLookup();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NO_FATAL_FAILURE(Scan(QStringLiteral("NEW-78")));
    QPointer<CCoinFormSheet> added = MainFrameNoteSheets().GetOpenSheet();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parentWidget(), frame.get());
    dlg->close();
    Settle();
    EXPECT_NE(added, nullptr);
}

} // namespace
} // namespace frametest
