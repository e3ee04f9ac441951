// The reference-list file of the data tests with a notes list over the
// notes of "My Collection" (1, 2 and 3, in [ID] order), amounts on them,
// and a document the list talks through.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/lists/coinlistview.h"
#include "collection/lists/listheader.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/collectionitemsset.h"
#include "tests/collection/model/testdocument.h"
#include "tests/data/referencefixture.h"

#include <QItemSelectionModel>
#include <memory>

namespace notestest {

// Fixture on the reference file. It gives notes 1 to 3 quantities and amounts, builds the
// collection-1 node, and sets up a test document with a notes list view over that node.
class NotesListDb : public reftest::ReferenceDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
        theSession().Settings().SetShowThumbnails(false);
        // The columns are reset after the fixture's factory is installed, so they come from that
        // factory's defaults.
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        // 1: three pieces, paid 10.50, worth 2.25 each; 2: two pieces, no
        // cost, worth 1.10 each, sold for 7; 3: one piece, nothing known.
        const char* rows[] = {
            "UPDATE [My Collection] SET [Quantity] = 3, [Amount Paid] = 10.5, [Current Value] = 2.25 WHERE "
            "[ID] = 1",
            "UPDATE [My Collection] SET [Quantity] = 2, [Current Value] = 1.1, [Sold For] = 7 WHERE [ID] = 2",
            "UPDATE [My Collection] SET [BarCode] = 'AB''12' WHERE [ID] = 3",
        };
        // The rows above are written before any list is opened, so the first query already sees
        // the amounts and the bar code.
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        mine = std::make_unique<CCollection>(theSession().Context(), QStringLiteral("My Collection"),
                                             QString(), quint16(0), 1);
        // The view is attached to the document, and the collection becomes both the document's
        // current object and the models' current node, before any rows are shown.
        doc = std::make_unique<TestDocument>();
        view = std::make_unique<CCoinListView>(theSession().Context());
        view->resize(600, 400);
        doc->AddView(view.get());
        doc->SetCurrentObject(mine.get());
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(mine.get());
    }

    // The view goes before the document it was added to. The models' current node is cleared
    // before the collection node is freed, so the models never hold a pointer to a freed node.
    void TearDown() override
    {
        view.reset();
        doc.reset();
        CCollectionModels::Of(theSession().Context()).SetCurrentNode(nullptr);
        mine.reset();
        ReferenceDb::TearDown();
    }

    // Shows the notes of a collection in [ID] order, as the document does.
    void ShowCollection(qint32 collectionId = 1)
    {
        // Two record sets are opened over the same SQL: one supplies the rows shown, the other
        // follows the selection. Both are handed to the view through release(), so the view takes
        // them over.
        auto display = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        NotesQuery query(*display);
        query.AddCondition(QStringLiteral("[My Collection].[CollectionId] = %1").arg(collectionId))
            .SetOrderBy(QStringLiteral("[My Collection].[ID]"));
        auto sel = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        const QString sql = query.ToSql();
        display->Open(dbOpenDynaset, sql);
        sel->Open(dbOpenDynaset, sql);
        int count = 0;
        // The count is read only after moving to the last row. An empty result skips both steps
        // and shows 0 rows.
        if (!display->IsEOF()) {
            display->MoveLast();
            count = display->GetRecordCount();
        }
        // Stored row positions from an earlier listing are dropped before the new record sets
        // arrive.
        view->ResetRecordPositions();
        view->SetRecordSets(display.release(), sel.release(), query);
        view->SetItemCount(count);
        // The notes header is built over the view's list model only after the record sets and the
        // count are in place.
        CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
            .BuildNotesHeader(view->GetListModel(), CCoinCollObject::kKindCollection, true, true);
    }

    // Replaces the selection with whole rows at those view indexes. The current index is left
    // alone, unlike a click.
    void Select(const QList<int>& rows)
    {
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    CHeaderMgrFactory columns;
    std::unique_ptr<CCollection> mine;
    std::unique_ptr<TestDocument> doc;
    std::unique_ptr<CCoinListView> view;
};

} // namespace notestest
