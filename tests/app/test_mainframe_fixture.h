// A main window over a small collection file: two collections with notes of
// known quantities, amounts paid and values, the trash can and the Want
// List. The settings live in a temporary home.
#pragma once

#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "app/mainframe.h"
#include "app/splitter.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/dao/dao.h"
#include "support/fixtures.h"
#include "tests/app/shownframe.h"
#include "tests/collection/model/test_folders_fixture.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace frametest {

using foldertest::kMine;
using foldertest::kOther;
using foldertest::kTrash;
using foldertest::kWant;
constexpr qint32 kEmpty = 3;

// The view the tests add to the document to see the hints it sends.
class HintRecorder : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject&) override { hints.append(lHint); }
    QList<int> hints;
};

class FrameTest : public foldertest::CollectionFileTest
{
protected:
    QList<const char*> FileRows() const override
    {
        return {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (3, 'Empty Box', 0)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (1, 'Canada', '$1', 'Dominion Note')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (2, 'United States', '$1', 'Silver Certificate')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (11, 1, '1923')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (12, 2, '1934')",
            // Collection 1: quantities 2 + 3 + 1, paid 10.50 + 4.25 (one unpaid),
            // values 5.00 x 2 + 1.50 x 3 (one without value).
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value]) VALUES (1, 1, 11, 1, 2, 10.5, 5)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value]) VALUES (2, 2, 12, 1, 3, 4.25, 1.5)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
            "VALUES (3, 2, 12, 1, 1)",
            // Collection 2 and the trash can must not count in collection 1's totals.
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value]) VALUES (4, 1, 11, 2, 7, 100, 100)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Amount Paid], [Current Value]) VALUES (5, 1, 11, 99, 9, 900, 900)",
        };
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CollectionFileTest::SetUp());
        ASSERT_TRUE(CCollectionModels::Of(theApp().Context()).Manager()->LoadCatalog());
    }

    void TearDown() override
    {
        frame.reset();
        doc.reset();
        CollectionFileTest::TearDown();
    }

    // Builds the document and the window, shown at a known size.
    void MakeFrame() { testsupport::MakeShownMainFrame(doc, frame); }

    // Lists a collection's notes in the upper list.
    void ListCollection(qint32 id)
    {
        CCollectionMgr* pMgr = CCollectionModels::Of(theApp().Context()).Manager();
        CCollection* pColl = pMgr->FindCollection(id);
        ASSERT_NE(pColl, nullptr);
        pMgr->SetCurrentCollection(pColl);
        ASSERT_TRUE(doc->ShowCollectionObject(pColl, false));
    }

    int ClientHeight() const { return frame->GetOuterSplitter()->height(); }

    // The lists get the default columns, so that their rows can be selected.
    static void UseDefaultColumns()
    {
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
    }

    std::unique_ptr<CCollectDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace frametest
