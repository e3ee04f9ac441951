// A value list over the values fixture: "Dealer's Prices" with a price for
// every dollar variety, listed as the document lists a node.
#pragma once

#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "support/testsession.h"
#include "values_fixture.h"

#include <memory>

namespace catalogtest {

// The value list of the fixture's tables, shown as the document shows it.
class ValueList : public ValuesDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValuesDb::SetUp());
        // Prices for every variety of the dollar type.
        Exec(QStringLiteral("INSERT INTO [MDVal~2] ([TypeID], [VarietyID], [VF]) VALUES (101, 1101, 40)"));
        list = std::make_unique<CValueListView>(theSession().Context());
        list->resize(900, 400);
        list->OnInitialUpdate();
    }
    void TearDown() override
    {
        list.reset();
        ValuesDb::TearDown();
    }

    // Lists a node as the document does.
    void Show(CCoinCollObject* pNode, qint32 kind, qint32 typeId,
              const QString& orderBy = QStringLiteral("[FRNum]"))
    {
        Mgr().SetCurrentObject(pNode);
        auto display = std::make_unique<CValueItemsSet>(theSession().Context(), Db());
        auto sel = std::make_unique<CValueItemsSet>(theSession().Context(), Db());
        NotesQuery query = display->BuildNodeQuery(pNode);
        query.SetOrderBy(orderBy);
        CListHeaders(*CCollectionModels::Of(theSession().Context()).Columns())
            .ShowValueListHeader(kind, list->GetListModel(), typeId, true);
        query.Open(*display, dbOpenDynaset);
        query.Open(*sel, dbOpenDynaset);
        int count = 0;
        if (!display->IsEOF()) {
            display->MoveLast();
            count = display->GetRecordCount();
            display->MoveFirst();
        }
        list->SetRecordSets(display.release(), sel.release(), query);
        list->SetItemCount(count);
    }
    CType* DollarType()
    {
        Dealer()->BuildTypeNodes();
        for (CCountry* pCountry : Dealer()->GetCountries())
            if (pCountry->GetCountryName() == QStringLiteral("United States"))
                return pCountry->GetDenominations().first()->GetTypes().first();
        return nullptr;
    }
    int ColumnOfCode(int code) const
    {
        for (int c = 0; c < list->GetListModel()->GetColumnCount(); ++c)
            if (list->GetListModel()->GetColumnCode(c) == code)
                return c;
        return -1;
    }

    std::unique_ptr<CValueListView> list;
};

} // namespace catalogtest
