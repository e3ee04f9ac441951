// A notes list over the node fixture's file, with 300 more notes in a
// collection "Bulk" whose quantities, grades and comments differ per note,
// a document the list talks through and a view that records the hints.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/daoworkspace.h"
#include "tests/collection/model/test_nodes_fixture.h"
#include "tests/collection/model/testdocument.h"

#include <QList>
#include <QPair>
#include <memory>

namespace listtest {

constexpr int kBulkFirst = 100;
constexpr int kBulkCount = 300;
constexpr qint32 kBulkCollection = 3;

// Quantity of a bulk note: distinct enough to make sorting visible.
inline int BulkQuantity(int id)
{
    return (id * 37) % 101 + 1;
}

class HintRecorder : public CView
{
public:
    void OnUpdate(CView* pSender, int lHint, const CHintObject& hint) override
    {
        qint32 id = -1;
        if (auto* set = dynamic_cast<CDisplayRecord*>(hint.GetRecordset()))
            id = set->GetID();
        hints.append({lHint, id});
    }
    QList<QPair<int, qint32>> hints;
};

class ListFixture : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        NodeDb::SetUp();
        if (HasFatalFailure())
            return;
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
        theSession().Settings().SetShowThumbnails(false);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral(
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (3, 'Bulk', 0)")));
        // One transaction: a commit per row would sync the file 300 times.
        CDaoWorkspace* ws = Db()->m_pWorkspace ? Db()->m_pWorkspace : CDaoWorkspace::Default();
        ws->BeginTrans();
        for (int id = kBulkFirst; id < kBulkFirst + kBulkCount; ++id) {
            ASSERT_NO_FATAL_FAILURE(Exec(
                QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                               "[Quantity], [Grade], [Comments]) VALUES (%1, 1, 10, 3, %2, 'G%3', 'note-%1')")
                    .arg(id)
                    .arg(BulkQuantity(id))
                    .arg(id % 7)));
        }
        ws->CommitTrans();
        other = std::make_unique<CCollection>(theSession().Context(), QStringLiteral("Bulk"), QString(),
                                              quint16(0), kBulkCollection);
        doc = std::make_unique<TestDocument>();
        CompleteHooks();
        view = std::make_unique<CCoinListView>(theSession().Context(), hooks);
        view->resize(600, 400);
        doc->AddView(view.get());
        doc->AddView(&recorder);
        doc->SetCurrentObject(other.get());
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(other.get());
    }

    // Called once the session of the test is made, just before
    // the list: a test adds to the hooks what needs that object's context.
    virtual void CompleteHooks() {}

    void TearDown() override
    {
        view.reset();
        doc.reset();
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);
        other.reset();
        NodeDb::TearDown();
    }

    // Opens both sets of the list on the notes of a collection, in the
    // order given, and hands them over with their query as the document does
    // (the display set opened with displayOptions).
    void ShowCollection(qint32 collectionId, const QString& orderBy = QStringLiteral("[My Collection].[ID]"),
                        int displayOptions = 0)
    {
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(collectionId))
            .SetOrderBy(orderBy);
        ShowQuery(std::move(display), std::make_unique<CCollectionItemsSet>(theSession().Context(), Db()),
                  query, displayOptions);
    }

    void ShowQuery(std::unique_ptr<CCollectionItemsSet> display, std::unique_ptr<CCollectionItemsSet> sel,
                   const NotesQuery& query, int displayOptions = 0)
    {
        query.Open(*display, dbOpenDynaset, displayOptions);
        query.Open(*sel, dbOpenDynaset);
        int count = 0;
        if (!display->IsEOF()) {
            display->MoveLast();
            count = display->GetRecordCount();
        }
        view->ResetRecordPositions();
        view->SetRecordSets(display.release(), sel.release(), query);
        view->SetItemCount(count);
    }

    // The list's columns: the notes header of a collection folder.
    void BuildHeader(qint32 kind = CCoinCollObject::kKindCollection)
    {
        CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
            .BuildNotesHeader(view->GetListModel(), kind, true, true);
    }

    int ColumnOfCode(int code) const
    {
        const CMDListModel* model = view->GetListModel();
        for (int i = 0; i < model->GetColumnCount(); ++i) {
            if (model->GetColumnCode(i) == code)
                return i;
        }
        return -1;
    }

    QString Cell(int row, int code) const
    {
        const CMDListModel* model = view->GetListModel();
        return model->data(model->index(row, ColumnOfCode(code))).toString();
    }

    std::unique_ptr<CCollection> other;
    CHeaderMgrFactory columns;
    // What the list is made with (a fixture sets it before SetUp).
    ListHooks hooks;
    std::unique_ptr<TestDocument> doc;
    std::unique_ptr<CCoinListView> view;
    HintRecorder recorder;
};

} // namespace listtest
