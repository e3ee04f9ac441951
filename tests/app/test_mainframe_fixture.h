// A main window over a small collection file: two collections with notes of
// known quantities, amounts paid and values, the trash can and the Want
// List. The settings live in a temporary home.
#pragma once

#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/splitter.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "data/collectapp.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace frametest {

constexpr qint32 kMine = 1;
constexpr qint32 kOther = 2;
constexpr qint32 kEmpty = 3;
constexpr qint32 kWant = 98;
constexpr qint32 kTrash = 99;

// The view the tests add to the document to see the hints it sends.
class HintRecorder : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject&) override { hints.append(lHint); }
    QList<int> hints;
};

class FrameTest : public testsupport::AppDatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'My Collection', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Bob''s Box', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (3, 'Empty Box', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (98, 'Want List', 7777)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (99, 'Deleted Items', 666)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (1, 'Canada', '$1', 'Dominion Note')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (2, 'United States', '$1', 'Silver Certificate')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (11, 1, '1923')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (12, 2, '1934')",
            // Collection 1: quantities 2 + 3 + 1, paid 10.50 + 4.25 (one unpaid),
            // values 5.00 x 2 + 1.50 x 3 (one without value).
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Amount "
            "Paid], "
            "[Current Value]) VALUES (1, 1, 11, 1, 2, 10.5, 5)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Amount "
            "Paid], "
            "[Current Value]) VALUES (2, 2, 12, 1, 3, 4.25, 1.5)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (3, 2, 12, 1, 1)",
            // Collection 2 and the trash can must not count in collection 1's totals.
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Amount "
            "Paid], "
            "[Current Value]) VALUES (4, 1, 11, 2, 7, 100, 100)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Amount "
            "Paid], "
            "[Current Value]) VALUES (5, 1, 11, 99, 9, 900, 900)",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        theApp().SetTrashCanID(kTrash);
        theApp().SetWantListId(kWant);
        ASSERT_NE(CCollectionMgr::CreateFor(theApp()), nullptr);
        ASSERT_NE(theApp().GetCollectionMgr(), nullptr);
        ASSERT_TRUE(theApp().GetCollectionMgr()->LoadCatalog());
    }

    void TearDown() override
    {
        frame.reset();
        doc.reset();
        AppDatabaseTest::TearDown();
    }

    // Builds the document and the window, shown at a known size.
    void MakeFrame() { testsupport::MakeShownFrame(doc, frame); }

    // Lists a collection's notes in the upper list.
    void ListCollection(qint32 id)
    {
        CCollectionMgr* pMgr = theApp().GetCollectionMgr();
        CCollection* pColl = pMgr->FindCollection(id);
        ASSERT_NE(pColl, nullptr);
        pMgr->SetCurrentCollection(pColl);
        ASSERT_TRUE(doc->ShowCollectionObject(pColl, false));
    }

    int ClientHeight() const { return frame->GetOuterSplitter()->height(); }

    std::unique_ptr<CCollectDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace frametest
