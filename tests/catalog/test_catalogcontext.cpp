// The catalogue's windows read the run whose context they were made with:
// the Database page's tree lists that file's countries and series and tells
// that run's document, and the Types and Varieties Manager shows that run's
// catalogue, while theSession() holds another file.
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/valuefoldertree.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmgr.h"
#include "data/context/appcontext.h"
#include "support/fixtures.h"
#include "support/secondrun.h"
#include "support/testsession.h"
#include "tests/catalog/valuesdocument.h"
#include "tests/collection/model/testdocument.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// File A is theSession()'s; file B is opened by a second session.
// They share no country and no series.
const char* const kRowsA[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (1, 'Attic Box', 0)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
    "VALUES (1, 'Austria', '5 Kronen', 'Eagle')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (1, 1, '1900')",
};
// File B's rows: one collection, two types and three varieties. Bolivia (type 2) has two series,
// so its expanded node should show two children, while 1947 sits alone under Chile.
const char* const kRowsB[] = {
    "INSERT INTO [Collections] ([CollectionID], [Name], [Type]) VALUES (5, 'Binder', 0)",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
    "VALUES (2, 'Bolivia', '10 Bolivianos', 'Condor')",
    "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) "
    "VALUES (3, 'Chile', '5 Pesos', 'Condor')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (2, 2, '1928')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (3, 2, '1945')",
    "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (4, 3, '1947')",
};

// Walks the children of parent through GetChildItem and GetNextSiblingItem until a null handle
// comes back, so a parent without children gives an empty list.
QStringList ChildTexts(const CValueFolderTree& tree, CTreeCtrlEx::Handle parent)
{
    QStringList texts;
    for (auto item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        texts << tree.GetItemText(item);
    // Sorted so the expected lists can be written alphabetically, whatever order the tree inserts
    // its items in.
    texts.sort();
    return texts;
}

// Returns the first child whose text matches exactly, or 0 when none does; the callers assert
// against that 0.
CTreeCtrlEx::Handle ChildNamed(const CValueFolderTree& tree, CTreeCtrlEx::Handle parent, const QString& text)
{
    for (auto item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item) == text)
            return item;
    return 0;
}

// Each test runs with theSession() on file A and a second run on file B, so any read from the
// wrong run shows up as a country or series from the other file.
class CatalogContextTest : public testsupport::SecondRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SecondRunTest::SetUp());
        // File A gets kRowsA and file B gets kRowsB; a fatal failure here stops SetUp before any
        // test body runs.
        ASSERT_NO_FATAL_FAILURE(StartBothRuns(kRowsA, kRowsB));
    }

    void TearDown() override
    {
        // The tree holds a context reference, so it is dropped before the base tear-down ends the
        // runs.
        tree.reset();
        SecondRunTest::TearDown();
    }

    std::unique_ptr<CValueFolderTree> tree;
};

TEST_F(CatalogContextTest, ValueTreeListsTheCountriesAndSeriesOfItsContextsFile)
{
    struct Case
    {
        const char* run;
        // A reference, so each case builds its tree on the very context of the run it names.
        CAppContext& context;
        QStringList countries;
        const char* country;
        QStringList series;
    };
    // For example, the second run's case expects Bolivia and Chile under the root and 1928 and
    // 1945 under Bolivia. Austria belongs only to theSession()'s file.
    const Case cases[] = {
        {"second run", other.Context(), {"Bolivia", "Chile"}, "Bolivia", {"1928", "1945"}},
        {"theSession()", theSession().Context(), {"Austria"}, "Austria", {"1900"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        tree = std::make_unique<CValueFolderTree>(c.context);
        ASSERT_TRUE(tree->FillTree());
        const CTreeCtrlEx::Handle root = tree->GetCatalogRootItem();
        ASSERT_NE(root, 0);
        // The test expands the root before reading its children and expects the countries to be
        // listed only after that.
        tree->OnItemExpanding(root);
        EXPECT_EQ(ChildTexts(*tree, root), c.countries);
        const CTreeCtrlEx::Handle country = ChildNamed(*tree, root, QString::fromUtf8(c.country));
        ASSERT_NE(country, 0);
        tree->OnItemExpanding(country);
        EXPECT_EQ(ChildTexts(*tree, country), c.series);
        // Reset inside the loop, so the next case's tree is never built while this one still
        // exists.
        tree.reset();
    }
}

TEST_F(CatalogContextTest, ValueTreeShowsAFolderInTheDocumentOfItsRun)
{
    ValuesDocument appDoc;
    ValuesDocument otherDoc;
    // Each document makes itself theSession()'s; the second belongs to the other run.
    theSession().Run().SetDocument(&appDoc);
    CCollectionModels::Of(theSession().Context()).SetFolderDocument(&appDoc);
    other.Run().SetDocument(&otherDoc);
    CCollectionModels::Of(other.Context()).SetFolderDocument(&otherDoc);
    // Clears the other run's documents even when an ASSERT leaves early, since both ValuesDocument
    // locals die at the end of this test. theSession()'s pointers are not cleared here.
    const auto forget = qScopeGuard([this] {
        CCollectionModels::Of(other.Context()).SetFolderDocument(nullptr);
        other.Run().SetDocument(nullptr);
    });

    tree = std::make_unique<CValueFolderTree>(other.Context());
    ASSERT_TRUE(tree->FillTree());
    const CTreeCtrlEx::Handle root = tree->GetCatalogRootItem();
    tree->OnItemExpanding(root);
    const CTreeCtrlEx::Handle chile = ChildNamed(*tree, root, QStringLiteral("Chile"));
    ASSERT_NE(chile, 0);
    tree->OnItemExpanding(chile);
    const CTreeCtrlEx::Handle folder = ChildNamed(*tree, chile, QStringLiteral("1947"));
    ASSERT_NE(folder, 0);

    // Selecting the 1947 folder must show exactly one value, the folder item's data, and only in
    // the other run's document.
    tree->OnSelectItem(folder);
    ASSERT_EQ(otherDoc.valueShown.size(), 1);
    EXPECT_EQ(otherDoc.valueShown.front(), tree->GetItemData(folder));
    EXPECT_TRUE(appDoc.valueShown.isEmpty());
}

TEST_F(CatalogContextTest, TypesManagerShowsTheCatalogueOfItsRun)
{
    // Both contexts get a collection manager, but only the other run's catalogue is loaded before
    // the dialog opens on it.
    ASSERT_NE(CCollectionMgr::CreateFor(theSession().Context()), nullptr);
    CCollectionMgr* pOther = CCollectionMgr::CreateFor(other.Context());
    ASSERT_NE(pOther, nullptr);
    ASSERT_TRUE(pOther->LoadCatalog());

    CAddTypeDlg manager(other.Context());
    manager.show();
    ASSERT_TRUE(manager.IsInitialised());
    QStringList countries;
    // The dialog's top-level items are countries; sorting them makes the comparison independent of
    // order.
    for (int i = 0; i < manager.GetTree()->topLevelItemCount(); ++i)
        countries << manager.GetTree()->topLevelItem(i)->text(0);
    countries.sort();
    EXPECT_EQ(countries, (QStringList{"Bolivia", "Chile"}));
    // The dialog must keep the very context it was given, not a copy and not theSession()'s.
    EXPECT_EQ(&manager.Context(), &other.Context());
}

} // namespace
