// The Types and Varieties Manager: a new type shows only its Type Info page
// until it is complete, is written when the page is left or on OK and never
// on Cancel; picking another type saves the one edited and relabels it;
// Remove asks, and a removed type never stays the edited one.
#include "catalog/addtypedlg.h"
#include "catalog/addtypestree.h"
#include "catalog/picturepages.h"
#include "catalog/typepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "collection/model/coincollobject.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "platform/ui/propertysheet.h"
#include "res/stringids.h"
#include "res/strings.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/support/listtabkeys.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace catalogtest;

// Every test starts on the fixture's three types (100, 101 and 102) with the Types Manager open on
// theSession()'s context and the fixture's hooks.
class ManagerTest : public CatalogDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CatalogDb::SetUp());
        manager = std::make_unique<CAddTypeDlg>(theSession().Context(), Hooks());
        // Counts calls to the closed handler; OK and Cancel are each expected to raise it exactly
        // once.
        manager->SetClosedHandler([this] { ++closed; });
        manager->show();
        ASSERT_TRUE(manager->IsInitialised());
    }
    void TearDown() override
    {
        manager.reset();
        CatalogDb::TearDown();
    }

    // Expands the country and denomination, then takes the first item anywhere in the tree that
    // starts with label. Starts-with matters because a type's item carries its years, e.g.
    // "Treasury Note (1980-1990)". Returns null when nothing matches.
    QTreeWidgetItem* Item(const QString& country, const QString& denomination, const QString& label)
    {
        CAddDlgTypesTree* tree = manager->GetTree();
        tree->ExpandPath(country, denomination);
        const QList<QTreeWidgetItem*> found =
            tree->findItems(label, Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Making an item current is how these tests click a type, or a country, in the tree.
    void Pick(QTreeWidgetItem* item) { manager->GetTree()->setCurrentItem(item); }
    // Sets the three fields without key events; an empty QString leaves a field empty.
    void Fill(const QString& country, const QString& denomination, const QString& name)
    {
        CAddTypePage* page = manager->GetInfoPage();
        page->GetCountryCombo()->setEditText(country);
        page->GetDenominationCombo()->setEditText(denomination);
        page->GetNameEdit()->setText(name);
    }
    static qint32 TypeCount() { return Scalar(QStringLiteral("SELECT Count(*) FROM [Types]")); }

    std::unique_ptr<CAddTypeDlg> manager;
    int closed = 0;
};

TEST_F(ManagerTest, ANewTypeShowsItsPagesOnceCompleteAndIsWrittenWhenThePageIsLeft)
{
    EXPECT_EQ(manager->windowTitle(), LoadString(str::kTypesManager));
    // Until a type is complete, the sheet shows only Type Info; once complete, it shows six pages.
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 1);
    EXPECT_FALSE(manager->HasCurrentType());
    ASSERT_NE(Item(QStringLiteral("Côte d'Ivoire"), QString(), QStringLiteral("Côte d'Ivoire")), nullptr);

    Fill(QStringLiteral("Côte d'Ivoire"), QStringLiteral("1000 Francs"), QString());
    // Country and denomination alone do not complete the type; it counts as complete after the
    // name and years are also set.
    EXPECT_FALSE(manager->IsTypeComplete());
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 1);
    manager->GetInfoPage()->GetNameEdit()->setText(QStringLiteral("Bank Note"));
    manager->GetInfoPage()->GetYearsEdit()->setText(QStringLiteral("1991"));
    EXPECT_TRUE(manager->IsTypeComplete());
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 6);
    EXPECT_EQ(TypeCount(), 3) << "nothing written while the page is shown";

    // Leaving Type Info writes the type; it becomes the current node.
    manager->GetSheet()->SetActivePage(manager->GetSheet()->GetPageIndex(manager->GetVarietiesPage()));
    // The fixture's three types plus the new one give four rows.
    EXPECT_EQ(TypeCount(), 4);
    ASSERT_TRUE(manager->HasCurrentType());
    const qint32 id = manager->GetCurrentType()->GetID();
    EXPECT_EQ(Text(QStringLiteral("SELECT [Denomination] FROM [Types] WHERE [TypeID] = %1").arg(id)),
              QStringLiteral("1000 Francs"));
    EXPECT_EQ(Text(QStringLiteral("SELECT [YearsPrinted] FROM [Types] WHERE [TypeID] = %1").arg(id)),
              QStringLiteral("1991"));
    // The title gains " - " and the type's name once the type is the current one.
    EXPECT_EQ(manager->windowTitle(), LoadString(str::kTypesManager) + QStringLiteral(" - Bank Note"));
    EXPECT_EQ(manager->GetVarietiesPage()->GetList()->GetItemCount(), 0);

    // Back on Type Info, a keyword edit followed by OK must update the same row rather than add a
    // fifth.
    manager->GetSheet()->SetActivePage(0);
    manager->GetInfoPage()->GetKeywordsEdit()->setText(QStringLiteral("ivory"));
    manager->OnOK();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TypeCount(), 4);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Keywords] FROM [Types] WHERE [TypeID] = %1").arg(id)),
              QStringLiteral("ivory"));
}

TEST_F(ManagerTest, IncompleteTypesAndCancelWriteNothing)
{
    // No denomination, so New... must drop this type instead of writing it.
    Fill(QStringLiteral("Peru"), QString(), QStringLiteral("Bank Note"));
    manager->OnNew();
    EXPECT_EQ(TypeCount(), 3);
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 1);
    EXPECT_TRUE(manager->GetInfoPage()->GetNameEdit()->text().isEmpty()) << "New... starts empty";

    // A complete type that is cancelled still writes nothing, and the dialog closes once.
    Fill(QStringLiteral("Peru"), QStringLiteral("10 Soles"), QStringLiteral("Bank Note"));
    manager->OnCancel();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TypeCount(), 3);
}

TEST_F(ManagerTest, NewSavesTheCompleteTypeAndStartsAFreshOne)
{
    Fill(QStringLiteral("Peru"), QStringLiteral("10 Soles"), QStringLiteral("Bank Note"));
    // Here New... writes the complete Peru type and leaves no current type, so the sheet drops
    // back to one page.
    manager->OnNew();
    EXPECT_EQ(TypeCount(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Country] = 'Peru'")), 1);
    EXPECT_FALSE(manager->HasCurrentType());
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 1);
    manager->OnCancel();
    EXPECT_EQ(TypeCount(), 4);
}

TEST_F(ManagerTest, PickingAnotherTypeSavesAndRelabelsTheEditedOne)
{
    QTreeWidgetItem* ivory =
        Item(QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"), QStringLiteral("Bank Note"));
    ASSERT_NE(ivory, nullptr);
    Pick(ivory);
    ASSERT_TRUE(manager->HasCurrentType());
    EXPECT_EQ(manager->GetCurrentType()->GetID(), kIvoryType);
    EXPECT_EQ(manager->GetSheet()->GetPageCount(), 6);
    EXPECT_EQ(manager->GetInfoPage()->GetCountryCombo()->currentText(), QStringLiteral("Côte d'Ivoire"));
    // An existing type's country cannot be changed from Type Info.
    EXPECT_FALSE(manager->GetInfoPage()->GetCountryCombo()->isEnabled());
    manager->GetInfoPage()->GetNameEdit()->setText(QStringLiteral("Treasury Note"));

    QTreeWidgetItem* dollar =
        Item(QStringLiteral("United States"), QStringLiteral("1 Dollar d'<b>Argent</b>"),
             QStringLiteral("Silver Certificate <i>O'Hara</i>"));
    ASSERT_NE(dollar, nullptr);
    // Picking the dollar type saves the renamed ivory type first: its Description becomes
    // "Treasury Note" and its tree item is relabelled with the years appended.
    Pick(dollar);
    EXPECT_EQ(manager->GetCurrentType()->GetID(), kDollarType);
    EXPECT_EQ(Text(QStringLiteral("SELECT [Description] FROM [Types] WHERE [TypeID] = 100")),
              QStringLiteral("Treasury Note"));
    EXPECT_EQ(ivory->text(0), QStringLiteral("Treasury Note (1980-1990)"));
    // The pages follow the picked type.
    EXPECT_EQ(manager->GetInfoPage()->GetNameEdit()->text(),
              QStringLiteral("Silver Certificate <i>O'Hara</i>"));
    EXPECT_EQ(manager->windowTitle(),
              LoadString(str::kTypesManager) + QStringLiteral(" - Silver Certificate <i>O'Hara</i>"));
    manager->OnCancel();
}

// Tab in the varieties list moves to the next control and Shift+Tab back,
// the variety selected staying the one selected.
TEST_F(ManagerTest, TabLeavesTheVarietiesListAndKeepsTheVariety)
{
    QTreeWidgetItem* ivory =
        Item(QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"), QStringLiteral("Bank Note"));
    ASSERT_NE(ivory, nullptr);
    Pick(ivory);
    COVPropertySheet* sheet = manager->GetSheet();
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageIndex(manager->GetVarietiesPage())));
    QApplication::setActiveWindow(manager.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager.get()));
    CYearsListCtrl* list = manager->GetVarietiesPage()->GetList();
    // Type 100 has five varieties, and more than one column is needed for Tab to have somewhere to
    // go inside a row.
    ASSERT_EQ(list->GetItemCount(), 5);
    ASSERT_GT(list->model()->columnCount(), 1);
    const qint32 second = list->GetVarietyAt(1)->m_VarietyID;
    const qint32 third = list->GetVarietyAt(2)->m_VarietyID;
    // Distinct IDs, so each check below shows which row stayed selected.
    ASSERT_NE(second, third);

    // Starting on row 1 with Tab, then on row 2 with Backtab, the key must leave the list while
    // the row stays selected.
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectKeyLeavesList(*list, 1, Qt::Key_Tab));
    EXPECT_EQ(list->GetSelectedVarietyID(), second);
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectKeyLeavesList(*list, 2, Qt::Key_Backtab));
    EXPECT_EQ(list->GetSelectedVarietyID(), third);
    manager->OnCancel();
}

TEST_F(ManagerTest, RemoveAsksAndTheRemovedTypeIsNoLongerEdited)
{
    QTreeWidgetItem* five = Item(QStringLiteral("United States"), QStringLiteral("5 Dollars l'<b>Or</b>"),
                                 QStringLiteral("Federal Reserve Note <i>Farmers'</i>"));
    ASSERT_NE(five, nullptr);
    Pick(five);
    ASSERT_TRUE(manager->HasCurrentType());
    manager->GetInfoPage()->GetNameEdit()->setText(QStringLiteral("edited, then removed"));

    // The prompt's answer is set before OnRemove because the question is asked during the call; No
    // leaves all three types and the current one.
    prompts.AnswerMessage(IDNO);
    manager->OnRemove();
    EXPECT_EQ(TypeCount(), 3);
    EXPECT_TRUE(manager->HasCurrentType());

    prompts.AnswerMessage(IDYES);
    manager->OnRemove();
    EXPECT_EQ(TypeCount(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [TypeID] = 102")), 0);
    // Whether some other type becomes current after removal is left open; only the removed one is
    // ruled out.
    if (manager->HasCurrentType()) {
        EXPECT_NE(manager->GetCurrentType()->GetID(), kFiveType);
    }
    // Nothing of the removed type is written back on OK.
    manager->OnOK();
    EXPECT_EQ(TypeCount(), 2);
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Description] = 'edited, then removed'")),
        0);
}

// A type just written by leaving its Type Info page stands selected in the
// tree, and Remove removes it at once.
TEST_F(ManagerTest, ATypeJustSavedCanBeRemoved)
{
    CAddTypePage* page = manager->GetInfoPage();
    // Typed through key events, unlike Fill, so the page's own change handling runs as it would
    // for a user.
    QTest::keyClicks(page->GetCountryCombo()->lineEdit(), QStringLiteral("Peru"));
    QTest::keyClicks(page->GetDenominationCombo()->lineEdit(), QStringLiteral("10 Soles"));
    QTest::keyClicks(page->GetNameEdit(), QStringLiteral("Bank Note"));
    ASSERT_TRUE(manager->IsTypeComplete());
    QTabBar* tabs = manager->GetSheet()->GetTabWidget()->tabBar();
    // The varieties page's tab; clicking its centre with the mouse is what leaves Type Info and
    // writes the type.
    const int notes = manager->GetSheet()->GetPageIndex(manager->GetVarietiesPage());
    ASSERT_GE(notes, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(notes).center());
    ASSERT_EQ(TypeCount(), 4);
    ASSERT_TRUE(manager->HasCurrentType());

    QPushButton* remove = manager->GetRemoveButton();
    EXPECT_TRUE(remove->isEnabled());
    // Answer Yes ahead of the click, since the confirmation comes up while the click is handled.
    prompts.AnswerMessage(IDYES);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(TypeCount(), 3);
    // The Peru type just written is the one removed, bringing the count back to three.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Country] = 'Peru'")), 0);
    manager->OnCancel();
}

// A type is written only when complete: whatever leaves the set on a fresh
// record (a removed type, a removed variety, New...) and a click on another
// type after it writes no row without its names.
class ManagerBlankTypes : public ManagerTest
{
protected:
    // A second type without notes beside the five dollars' one: removing
    // either leaves a type selected.
    void SetUp() override
    {
        // The dialog built by the base SetUp is dropped, so the new dialog is built only after row
        // 103 exists and the catalogue is reloaded.
        ASSERT_NO_FATAL_FAILURE(ManagerTest::SetUp());
        manager.reset();
        // The doubled quote puts a single apostrophe into the stored denomination, so it matches
        // type 102's denomination.
        Exec(QStringLiteral("INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], "
                            "[TypeWeight], [DenomWeight], [SortColumn]) VALUES (103, 'United States', "
                            "'5 Dollars l''<b>Or</b>', 'Gold Certificate', 3, 5, -1)"));
        CCollectionMgr* pMgr = CCollectionModels::Of(theSession().Context()).Manager();
        ASSERT_NE(pMgr, nullptr);
        pMgr->LoadCatalog();
        manager = std::make_unique<CAddTypeDlg>(theSession().Context(), Hooks());
        manager->SetClosedHandler([this] { ++closed; });
        manager->show();
        ASSERT_TRUE(manager->IsInitialised());
    }
    // A row counts as blank when any of Country, Denomination or Description is null or empty.
    static qint32 BlankTypes()
    {
        return Scalar(
            QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Country] IS NULL OR [Country] = '' OR "
                           "[Denomination] IS NULL OR [Denomination] = '' OR [Description] IS NULL OR "
                           "[Description] = ''"));
    }
    QTreeWidgetItem* Ivory()
    {
        return Item(QStringLiteral("Côte d'Ivoire"), QStringLiteral("500 Francs"),
                    QStringLiteral("Bank Note"));
    }
    QTreeWidgetItem* Dollar()
    {
        return Item(QStringLiteral("United States"), QStringLiteral("1 Dollar d'<b>Argent</b>"),
                    QStringLiteral("Silver Certificate <i>O'Hara</i>"));
    }
    QTreeWidgetItem* Gold()
    {
        return Item(QStringLiteral("United States"), QStringLiteral("5 Dollars l'<b>Or</b>"),
                    QStringLiteral("Gold Certificate"));
    }
    QTreeWidgetItem* Five()
    {
        return Item(QStringLiteral("United States"), QStringLiteral("5 Dollars l'<b>Or</b>"),
                    QStringLiteral("Federal Reserve Note <i>Farmers'</i>"));
    }
    // Picks the other types in turn, then OK: nothing blank is written at
    // any step, and the types are the expected number.
    void ExpectNoBlankTypeAfterPicks(const QList<QTreeWidgetItem*>& picks, qint32 types)
    {
        // An ASSERT here ends only this helper; each message names the item that was picked, to
        // tell which step wrote a row.
        for (QTreeWidgetItem* item : picks) {
            ASSERT_NE(item, nullptr);
            Pick(item);
            EXPECT_EQ(BlankTypes(), 0) << item->text(0).toStdString();
            EXPECT_EQ(TypeCount(), types) << item->text(0).toStdString();
        }
        manager->OnOK();
        EXPECT_EQ(BlankTypes(), 0);
        EXPECT_EQ(TypeCount(), types);
    }
};

TEST_F(ManagerBlankTypes, RemovingATypeWithoutNotesThenPickingAnotherWritesNone)
{
    // Neither dollar type under "5 Dollars" has notes, so removing type 102 is not blocked by
    // collection items.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [TypeID] IN (102, 103)")), 0);
    ASSERT_NE(Five(), nullptr);
    Pick(Five());
    prompts.AnswerMessage(IDYES);
    QTest::mouseClick(manager->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [TypeID] = 102")), 0);
    EXPECT_EQ(BlankTypes(), 0);
    // Three fixture types plus 103 make four; removing 102 leaves three, and the later picks must
    // keep it there.
    EXPECT_EQ(TypeCount(), 3);
    ExpectNoBlankTypeAfterPicks({Ivory(), Gold(), Dollar()}, 3);
}

TEST_F(ManagerBlankTypes, RemovingAVarietyThenPickingAnotherTypeWritesNone)
{
    ASSERT_NE(Ivory(), nullptr);
    Pick(Ivory());
    COVPropertySheet* sheet = manager->GetSheet();
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageIndex(manager->GetVarietiesPage())));
    CYearsListCtrl* list = manager->GetVarietiesPage()->GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    // Row 4 is the last of the five varieties; after removal the type count must stay at four
    // through every pick.
    list->SelectRow(4);
    prompts.AnswerMessage(IDYES);
    QTest::mouseClick(manager->GetVarietiesPage()->GetRemoveButton(), Qt::LeftButton);
    ASSERT_EQ(list->GetItemCount(), 4);
    ExpectNoBlankTypeAfterPicks({Dollar(), Five(), Gold(), Ivory()}, 4);
}

TEST_F(ManagerBlankTypes, NewThenAClickElsewhereWritesNoIncompleteType)
{
    const struct
    {
        const char* label;
        const char* country;
        const char* denomination;
        const char* name;
    } cases[] = {
        {"nothing typed", "", "", ""},
        {"a country only", "Peru", "", ""},
        {"no type name", "Peru", "10 Soles", ""},
        {"no country", "", "10 Soles", "Bank Note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(Ivory(), nullptr);
        // Starts each case from an existing type, so New... replaces a saved type rather than a
        // blank one.
        Pick(Ivory());
        QTest::mouseClick(manager->GetNewButton(), Qt::LeftButton);
        ASSERT_FALSE(manager->HasCurrentType());
        Fill(QString::fromUtf8(c.country), QString::fromUtf8(c.denomination), QString::fromUtf8(c.name));
        Pick(Dollar());
        EXPECT_EQ(BlankTypes(), 0);
        EXPECT_EQ(TypeCount(), 4);
        // A click on a country after New... starts a type under it: still
        // nothing written until the type is complete.
        QTest::mouseClick(manager->GetNewButton(), Qt::LeftButton);
        // An empty denomination and the country's own name as label select the country node
        // itself.
        Pick(Item(QStringLiteral("United States"), QString(), QStringLiteral("United States")));
        Pick(Five());
        EXPECT_EQ(BlankTypes(), 0);
        EXPECT_EQ(TypeCount(), 4);
    }
    manager->OnOK();
    EXPECT_EQ(BlankTypes(), 0);
    EXPECT_EQ(TypeCount(), 4);
}

// Type Info's Country keeps a typed country that is the start of another.
TEST_F(ManagerTest, ACountryTypedAsTheStartOfAnotherStaysAsTyped)
{
    CAddTypePage* page = manager->GetInfoPage();
    ASSERT_GE(page->GetCountryCombo()->findText(QStringLiteral("United States")), 0);
    // "United" is the start of "United States", yet after Tab the combo keeps "United" instead of
    // completing it.
    ASSERT_TRUE(typing::TypeIntoComboAndTab(*page->GetCountryCombo(), QStringLiteral("United")));
    EXPECT_EQ(page->GetCountryCombo()->currentText(), QStringLiteral("United"));
    ASSERT_TRUE(
        typing::TypeIntoComboAndTab(*page->GetDenominationCombo(), QStringLiteral("5 dollars l'<b>or</b>")));
    // The lower-case denomination is taken up as the existing entry's spelling.
    EXPECT_EQ(page->GetDenominationCombo()->currentText(), QStringLiteral("5 Dollars l'<b>Or</b>"));
    page->GetNameEdit()->setText(QStringLiteral("Kingdom Note"));
    manager->OnOK();
    // OK writes the new type with the country as typed and the denomination in its stored form.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Types] WHERE [Country] = 'United' AND "
                                    "[Denomination] = '5 Dollars l''<b>Or</b>'")),
              1);
}
