// A collection file for the Find and saved-query tests: "Côte d'Ivoire" and
// "Farmers' National Bank" among the reference file's notes, notes in a
// second collection, the want list and the trash, a notebook item, and the
// folder nodes a search is narrowed to.
#pragma once

#include "collection/columns/headermgr.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmodels.h"
#include "notes/finddlg.h"
#include "notes/findquery.h"
#include "support/collectionfile_access.h"
#include "tests/data/referencefixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>

namespace findtest {

// Runs the event loop until the dialog's search has listed its last rows.
inline void WaitForSearch(CSearchDlg& dlg)
{
    // The loop hands the event loop up to 5 ms per turn so rows queued by the search's own thread
    // get delivered, and stops once IsSearching() turns false. The 60-second deadline bounds a
    // search that never ends, so the assertion below fails the test instead of the test hanging.
    QDeadlineTimer deadline(60000);
    while (dlg.IsSearching() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A fatal assertion here only returns from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_FALSE(dlg.IsSearching());
}

// A click on Search, and the wait for its last rows.
inline void SearchToEnd(CSearchDlg& dlg)
{
    dlg.OnSearch();
    // The wait is wrapped so a search that never ends stops the calling test and not only this
    // helper.
    ASSERT_NO_FATAL_FAILURE(WaitForSearch(dlg));
}

// Fixture on the reference file. It adds a second collection, a collection of type 7777, two note
// types with their varieties, five notes and one notebook item. It also builds a detached tree of
// collection, country, denomination and type nodes for narrowing a search.
class FindDb : public reftest::ReferenceDb
{
protected:
    void SetUp() override
    {
        // The base SetUp opens the file the rows below are written into, so it must run first; if
        // it fails, nothing else runs.
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        // The search reads the file on a thread of its own, as the program opened it.
        CCollectionFileTestAccess::SetPasswordInEffect(theSession().File(),
                                                       QString::fromLatin1(kDefaultDatabasePassword));
        // The factory is the fixture's own member, so it lives as long as the models use it. The
        // columns are reset only after it is installed.
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&columns);
        theSession().Settings().SetShowThumbnails(false);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        // These field lists are shared between tests. Clearing them means no field choice made by
        // an earlier test carries into this one.
        findquery::NoteSearchFields().clear();
        findquery::CatalogSearchFields().clear();
        // Doubled apostrophes escape quotes inside the SQL text. The comments of notes 10 and 11
        // carry %, _, *, # and brackets, which are pattern characters in SQL LIKE. Note 12 sits in
        // collection 2, note 13 in collection 7, and note 14 in collection 99, which has no
        // [Collections] row here. The notebook item belongs to note 10.
        const char* rows[] = {
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (2, 'Second', 0)",
            "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (7, 'Want List', 7777)",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (2, 'Côte d''Ivoire', '500 Francs', 'Élan series')",
            "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
            "VALUES (3, 'United States', '$5', 'National Bank Note')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Bank]) VALUES (20, 2, 'BCEAO')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Bank]) VALUES (30, 3, 'Farmers'' National "
            "Bank')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Grade], "
            "[Comments], [Amount Paid], [Date Purchased]) "
            "VALUES (10, 2, 20, 1, 1, 'VF', '100% genuine_ok', 12.5, #03/15/2021#)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Grade], "
            "[Comments], [Amount Paid]) VALUES (11, 3, 30, 1, 2, 'EF', 'star * note #1 [A]', 150)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], [Grade], "
            "[Comments]) VALUES (12, 3, 30, 2, 1, 'VF 30', 'ÉCU overprint')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Comments]) "
            "VALUES (13, 2, 20, 7, 1, 'wanted')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Comments]) "
            "VALUES (14, 3, 30, 99, 1, 'Farmers'' trash')",
            "INSERT INTO [NotebookItems] ([ParentItemID], [Description]) VALUES (10, 'écu in the book')",
        };
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
        // The node for collection 1; both country nodes take it as their parent.
        mine = std::make_unique<CCollection>(theSession().Context(), QStringLiteral("My Collection"),
                                             QString(), quint16(0), 1);
        country = std::make_unique<CCountry>(QStringLiteral("Côte d'Ivoire"), mine.get());
        usa = std::make_unique<CCountry>(QStringLiteral("United States"), mine.get());
        // The denomination is built with no parent and attached to the United States node on the
        // next line.
        denomination = std::make_unique<CDenomination>(QStringLiteral("$5"), 0);
        denomination->SetParent(usa.get());
        // A type node with id 3, matching the United States type inserted above, under the $5
        // denomination.
        type = std::make_unique<CType>(3, QStringLiteral("National"), 0, denomination.get());
    }

    // Nodes are released child first (type, denomination, countries, collection), so no node
    // outlives the node it was given as parent. The base TearDown closes the file only after all
    // of them are gone.
    void TearDown() override
    {
        type.reset();
        denomination.reset();
        usa.reset();
        country.reset();
        mine.reset();
        ReferenceDb::TearDown();
    }

    CHeaderMgrFactory columns;
    std::unique_ptr<CCollection> mine;
    std::unique_ptr<CCountry> country;
    std::unique_ptr<CCountry> usa;
    std::unique_ptr<CDenomination> denomination;
    std::unique_ptr<CType> type;
};

} // namespace findtest
