// The Database page: the value-table tree (filling, lazy expansion, menu
// states, Update Value Table) and the value list (cell moves, editing,
// printing).
#include "catalog/catalogpages.h"
#include "catalog/databasebar.h"
#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listheader.h"
#include "collection/model/catalognodes.h"
#include "collection/model/seriesnodes.h"
#include "data/statements/services_db.h"
#include "platform/dao/daoconnection.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/inplaceedit.h"
#include "support/statementtrace.h"
#include "support/testsession.h"
#include "tests/catalog/valuesdocument.h"
#include "tests/collection/model/testdocument.h"
#include "valuelist_fixture.h"
#include "values_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace catalogtest;

namespace {

// Records the hint code of each OnUpdate, so a test can check which updates a command sent to the
// document's views.
struct HintView : CView
{
    QList<int> hints;
    void OnUpdate(CView*, int lHint, const CHintObject&) override { hints << lHint; }
};

class ValueTree : public ValuesDb
{
protected:
    // The order matters: the base sets up the database and manager, then the document gets the
    // hint view, and only then is the bar built on the context; the tree belongs to the bar.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValuesDb::SetUp());
        doc = std::make_unique<ValuesDocument>();
        doc->AddView(&hints);
        bar = std::make_unique<CDatabaseBar>(theSession().Context());
        tree = bar->GetTree();
    }
    // Teardown runs in reverse: the bar goes first, the hint view is detached while the document
    // still exists, and the base is torn down last.
    void TearDown() override
    {
        bar.reset();
        doc->RemoveView(&hints);
        doc.reset();
        ValuesDb::TearDown();
    }

    // Lists only the direct children of parent, in tree order; handle 0 stands for the top level.
    QStringList Texts(CTreeCtrlEx::Handle parent) const
    {
        QStringList texts;
        for (auto item = tree->GetChildItem(parent); item; item = tree->GetNextSiblingItem(item))
            texts << tree->GetItemText(item);
        return texts;
    }
    // Returns the first direct child with that exact text, or 0 when there is none.
    CTreeCtrlEx::Handle Child(CTreeCtrlEx::Handle parent, const QString& text) const
    {
        for (auto item = tree->GetChildItem(parent); item; item = tree->GetNextSiblingItem(item))
            if (tree->GetItemText(item) == text)
                return item;
        return 0;
    }
    // The point lies outside the tree; the callback reads each action tagged with a non-zero
    // command and returns 0, so no command runs.
    QMap<unsigned, bool> MenuStates()
    {
        QMap<unsigned, bool> states;
        tree->OnRightClick(QPoint(-100, -100), [&](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (a->data().toUInt() != 0)
                    states[a->data().toUInt()] = a->isEnabled();
            return 0u;
        });
        return states;
    }

    // The record of hints outlives the document that sends them, because members are destroyed in
    // reverse order.
    HintView hints;
    std::unique_ptr<ValuesDocument> doc;
    std::unique_ptr<CDatabaseBar> bar;
    // Not owned: it points into the bar and is valid only while the bar lives.
    CValueFolderTree* tree = nullptr;
};

} // namespace

// Top-level order and lazy filling: a table's branch stays empty until it is expanded.
TEST_F(ValueTree, FillsTablesThenTheCatalogueRootAndExpandsLazily)
{
    Mgr().CreateTableFrom(theSession().File().NextValueTableNumber(), QStringLiteral("A newer list"),
                          QString(), QStringLiteral("ValueTemplate"));
    // A new table refills the tree: it comes first, the catalogue root last.
    EXPECT_EQ(Texts(0), (QStringList{QStringLiteral("A newer list"), QStringLiteral("Dealer's Prices"),
                                     QStringLiteral("Country / Series")}));
    // The first table became current when there was none.
    EXPECT_NE(Mgr().GetCurrentTable(), nullptr);

    // Before any expansion the table shows no children.
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    EXPECT_TRUE(Texts(dealer).isEmpty());
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    EXPECT_EQ(Texts(dealer),
              (QStringList{QStringLiteral("C\u00f4te d'Ivoire"), QStringLiteral("United States")}));
    const auto us = Child(dealer, QStringLiteral("United States"));
    tree->expandItem(CTreeCtrlEx::ItemOf(us));
    EXPECT_EQ(Texts(us), QStringList{QStringLiteral("1 Dollar d'<b>Argent</b>")});

    const auto root = tree->GetCatalogRootItem();
    tree->expandItem(CTreeCtrlEx::ItemOf(root));
    const QStringList countries = Texts(root);
    EXPECT_EQ(countries.size(), 2);
    // Asked once: a country added now is not listed until the next fill.
    Exec(QStringLiteral(
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) VALUES (103, "
        "'Peru', '5 Soles', 'Note')"));
    // Collapsing and expanding again must not query again, so the added country stays unlisted.
    tree->collapseItem(CTreeCtrlEx::ItemOf(root));
    tree->expandItem(CTreeCtrlEx::ItemOf(root));
    EXPECT_EQ(Texts(root), countries);

    // A country whose varieties carry no numeric series.
    Exec(QStringLiteral("UPDATE [Varieties] SET [Series] = 'none' WHERE [TypeID] = 100"));
    const auto ivory = Child(root, QStringLiteral("C\u00f4te d'Ivoire"));
    tree->expandItem(CTreeCtrlEx::ItemOf(ivory));
    EXPECT_EQ(Texts(ivory), QStringList{QStringLiteral("*** No Items ***")});
    const auto us2 = Child(root, QStringLiteral("United States"));
    tree->expandItem(CTreeCtrlEx::ItemOf(us2));
    // The folders show the series as stored; both share the number 1928.
    EXPECT_EQ(Texts(us2), (QStringList{QStringLiteral("1928"), QStringLiteral("1928A")}));
}

TEST_F(ValueTree, SelectingAFolderListsIt)
{
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    const auto us = Child(dealer, QStringLiteral("United States"));
    tree->SelectItem(us);
    ASSERT_EQ(doc->valueShown.size(), 1);
    EXPECT_EQ(doc->valueShown.first(), tree->GetItemData(us));
    EXPECT_EQ(Mgr().GetSelectedNode(), tree->GetItemData(us));
    // The catalogue root lists nothing.
    tree->SelectItem(tree->GetCatalogRootItem());
    // Selecting the catalogue root sends nothing to the document, so the list still has one entry.
    EXPECT_EQ(doc->valueShown.size(), 1);
}

TEST_F(ValueTree, ContextMenuStates)
{
    // Nothing selected, no context, no current node.
    QMap<unsigned, bool> states = MenuStates();
    // With nothing selected, Apply is disabled while Properties and Update are enabled.
    EXPECT_FALSE(states[CValueFolderTree::kApplyValues]);
    EXPECT_TRUE(states[CValueFolderTree::kProperties]);
    EXPECT_TRUE(states[CValueFolderTree::kUpdateTable]);

    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    const auto ivory = Child(dealer, QStringLiteral("C\u00f4te d'Ivoire"));
    tree->expandItem(CTreeCtrlEx::ItemOf(ivory));
    const auto francs = Child(ivory, QStringLiteral("500 Francs"));
    tree->expandItem(CTreeCtrlEx::ItemOf(francs));
    const auto type = tree->GetChildItem(francs);
    ASSERT_NE(type, 0u);
    struct Case
    {
        CTreeCtrlEx::Handle item;
        bool properties;
    };
    // Properties is enabled on a table and on a type, but not on a country or a denomination
    // folder; Apply is enabled on all four.
    const Case cases[] = {{dealer, true}, {ivory, false}, {francs, false}, {type, true}};
    for (const Case& c : cases) {
        tree->SelectItem(c.item);
        states = MenuStates();
        EXPECT_TRUE(states[CValueFolderTree::kApplyValues]) << tree->GetItemText(c.item).toStdString();
        EXPECT_EQ(states[CValueFolderTree::kProperties], c.properties)
            << tree->GetItemText(c.item).toStdString();
    }
}

TEST_F(ValueTree, ATablesTypesComeUnderTheirCountriesAndDenominationsAsEachRowAddedInTurn)
{
    // More types: two under one denomination, one spelled in another case,
    // one without a country or weights, one the table has no row of.
    for (const char* sql : {
             "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight], "
             "[TypeWeight]) VALUES (110, 'Peru', '10 Soles', 'Note A', 10, 2)",
             "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight], "
             "[TypeWeight]) VALUES (111, 'Peru', '10 soles', 'Note B', 10, 1)",
             "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [DenomWeight]) "
             "VALUES (112, 'Peru', '5 Soles', 'Note C', 5)",
             "INSERT INTO [Types] ([TypeID], [Description]) VALUES (113, 'Loose note')",
             "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description]) VALUES (114, "
             "'Chile', '1 Peso', 'Not listed')",
             "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (110, 5000)",
             "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (111, 5001)",
             "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (111, 5002)",
             "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (112, 5003)",
             "INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (113, 5004)",
         })
        Exec(QString::fromLatin1(sql));
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    // The node behind the tree item supplies the name, number and storage that the reference table
    // copies.
    auto* pDealer = static_cast<CValueTable*>(tree->GetItemData(dealer));
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));

    // The same rows added one at a time, each given its item as it comes.
    CValueTable table(pDealer->GetName(), QString(), pDealer->GetNumber(), pDealer->GetTableName());
    CValueFolderTree reference(theSession().Context());
    table.AddTableToTree(&reference);
    {
        CDaoRecordset set(Db());
        set.Open(
            dbOpenSnapshot,
            QStringLiteral("SELECT [Description], Country, Denomination, DenomWeight, TypeWeight, [TypeID] "
                           "FROM Types WHERE [TypeID] IN (SELECT DISTINCT [TypeID] FROM [MDVal~2])"),
            dbReadOnly | dbForwardOnly);
        // One CType per type that has a row in the dealer's storage, read in the select list's
        // order: ID, description, type weight, then country, denomination and denomination weight.
        for (; !set.IsEOF(); set.MoveNext())
            table.AddTypeNode(
                new CType(services::VarLong(set.GetFieldValue(5)), services::VarText(set.GetFieldValue(0)),
                          services::VarLong(set.GetFieldValue(4)), nullptr),
                services::VarText(set.GetFieldValue(1)), services::VarText(set.GetFieldValue(2)),
                services::VarLong(set.GetFieldValue(3)), true);
        set.Close();
    }
    // Expands the reference table's branch by hand, as expandItem does for the real tree.
    reference.OnItemExpanding(table.GetTreeItem().GetHandle());

    // Held in a std::function so the lambda can call itself for each level; each line gives
    // indent, text, node caption and ID, type weight, and both images.
    const std::function<QStringList(const CTreeCtrlEx&, CTreeCtrlEx::Handle, int)> dump =
        [&](const CTreeCtrlEx& t, CTreeCtrlEx::Handle parent, int depth) {
            QStringList lines;
            for (auto h = t.GetChildItem(parent); h; h = t.GetNextSiblingItem(h)) {
                const CCoinCollObject* pNode = t.GetItemData(h);
                const auto* pType = dynamic_cast<const CType*>(pNode);
                lines << QStringLiteral("%1%2 node=%3/%4 weight=%5 image=%6/%7")
                             .arg(QString(depth * 2, QLatin1Char(' ')), t.GetItemText(h))
                             .arg(pNode ? pNode->GetCaption() : QString())
                             .arg(pNode ? pNode->GetID() : -1)
                             .arg(pType ? pType->GetTypeWeight() : -1)
                             .arg(t.GetItemImage(h))
                             .arg(t.GetItemSelectedImage(h));
                lines << dump(t, h, depth + 1);
            }
            return lines;
        };
    // The real tree filled its branch in one pass; the dump must match the step-by-step reference
    // exactly.
    const QStringList expanded = dump(*tree, dealer, 0);
    EXPECT_EQ(expanded, dump(reference, table.GetTreeItem().GetHandle(), 0));
    // 3 countries and the one without, 5 denominations, 6 types.
    EXPECT_EQ(expanded.size(), 4 + 5 + 6) << expanded.join(QLatin1Char('\n')).toStdString();
    // Type 114 has no row in the table, so it must not appear.
    EXPECT_FALSE(expanded.join(QLatin1Char('\n')).contains(QStringLiteral("Not listed")));
}

TEST_F(ValueTree, UpdateOnATypeUpdatesItsTable)
{
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    const auto us = Child(dealer, QStringLiteral("United States"));
    tree->expandItem(CTreeCtrlEx::ItemOf(us));
    const auto dollar = tree->GetChildItem(us);
    tree->expandItem(CTreeCtrlEx::ItemOf(dollar));
    const auto type = tree->GetChildItem(dollar);
    ASSERT_NE(type, 0u);
    tree->SelectItem(type);
    hints.hints.clear();
    // Update Value Table on a type acts on the table above it: afterwards the storage holds
    // exactly the [Varieties] IDs.
    tree->OnTreeCommand(CValueFolderTree::kUpdateTable, nullptr);
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~2] ORDER BY [VarietyID]")),
              Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] ORDER BY [VarietyID]")));
    // The update sends exactly one hint, and it is the value-table-updated one.
    EXPECT_EQ(hints.hints, QList<int>{kHintValueTableUpdated});
}

// A table's branch that is open shows, after Update Value Table, the
// countries, denominations and types of the rows it got, each in its place,
// and keeps the items it had.
TEST_F(ValueTree, AnOpenTableShowsTheCountriesAndTypesAnUpdateAdded)
{
    // A new type and variety that the dealer's table does not have yet, so the update must add
    // both.
    Exec(QStringLiteral(
        "INSERT INTO [Types] ([TypeID], [Country], [Denomination], [Description], [TypeWeight], "
        "[DenomWeight]) VALUES (150, 'Canada', '$2', 'Dominion Note', 1, 2)"));
    Exec(QStringLiteral(
        "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series]) VALUES (1500, 150, '1923')"));
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    ASSERT_EQ(Texts(dealer),
              (QStringList{QStringLiteral("C\u00f4te d'Ivoire"), QStringLiteral("United States")}));
    const auto us = Child(dealer, QStringLiteral("United States"));
    tree->expandItem(CTreeCtrlEx::ItemOf(us));
    const QStringList usBefore = Texts(us);

    // Right-click on the table, Update Value Table.
    tree->OnRightClick(tree->visualItemRect(CTreeCtrlEx::ItemOf(dealer)).center(),
                       [](QMenu&) { return unsigned(CValueFolderTree::kUpdateTable); });
    EXPECT_EQ(Texts(dealer), (QStringList{QStringLiteral("Canada"), QStringLiteral("C\u00f4te d'Ivoire"),
                                          QStringLiteral("United States")}));
    // The handle is unchanged, so the open branch kept its item rather than being rebuilt.
    EXPECT_EQ(Child(dealer, QStringLiteral("United States")), us) << "the old items stay";
    const auto canada = Child(dealer, QStringLiteral("Canada"));
    ASSERT_NE(canada, 0u);
    const auto two = Child(canada, QStringLiteral("$2"));
    ASSERT_NE(two, 0u);
    ASSERT_EQ(Texts(two).size(), 1);
    const auto* pType = dynamic_cast<const CType*>(tree->GetItemData(tree->GetChildItem(two)));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetID(), 150);
    // Each type once: the types shown before are not added again.
    const QStringList usAfter = Texts(us);
    for (const QString& text : usBefore)
        EXPECT_EQ(usAfter.count(text), 1) << text.toStdString();
    // Checks only the first denomination under United States: none of its types may appear twice.
    for (const auto denomination : {tree->GetChildItem(us)}) {
        QList<qint32> types;
        for (auto item = tree->GetChildItem(denomination); item; item = tree->GetNextSiblingItem(item))
            types << tree->GetItemData(item)->GetID();
        EXPECT_EQ(QSet<qint32>(types.begin(), types.end()).size(), types.size());
    }
}

// After a reload, the item data points to the new node, the selection follows it, and the top
// level holds the one table plus the catalogue root.
TEST_F(ValueTree, ReloadRefillsWithTheNewNodes)
{
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    tree->SelectItem(dealer);
    CCoinCollObject* before = tree->GetItemData(dealer);
    ASSERT_TRUE(Mgr().Reload());
    const auto again = Child(0, QStringLiteral("Dealer's Prices"));
    ASSERT_NE(again, 0u);
    EXPECT_EQ(tree->GetItemData(again), Dealer());
    EXPECT_NE(Dealer(), before);
    EXPECT_EQ(Mgr().GetSelectedNode(), Dealer());
    EXPECT_EQ(Texts(0).size(), 2);
}

TEST_F(ValueTree, FindsATypeUnderTheSelectedTableFirst)
{
    CValueTable* pNewer =
        Mgr().CreateTableFrom(theSession().File().NextValueTableNumber(), QStringLiteral("A newer list"),
                              QString(), QStringLiteral("ValueTemplate"));
    ASSERT_NE(pNewer, nullptr);
    // The newer table is emptied and given one row, for type 101. Type 101 is then in both tables,
    // while 100 is only in the dealer's.
    Exec(QStringLiteral("DELETE FROM %1").arg(jet::quoteName(pNewer->GetTableName())));
    Exec(QStringLiteral("INSERT INTO %1 ([TypeID], [VarietyID]) VALUES (101, 1100)")
             .arg(jet::quoteName(pNewer->GetTableName())));
    const auto dealer = Child(0, QStringLiteral("Dealer's Prices"));
    const auto newer = Child(0, QStringLiteral("A newer list"));
    ASSERT_NE(dealer, 0u);
    ASSERT_NE(newer, 0u);
    // The table an item lies under, or nothing.
    const auto tableOf = [&](CTreeCtrlEx::Handle item) -> CTreeCtrlEx::Handle {
        while (item && tree->GetParentItem(item))
            item = tree->GetParentItem(item);
        return item;
    };
    // Cases: a type that both tables list is found under the selected table; a type in one table
    // only is found there; a type listed by no table gives no item.
    const struct
    {
        CTreeCtrlEx::Handle selected;
        qint32 typeId;
        CTreeCtrlEx::Handle table;
    } cases[] = {
        {dealer, 101, dealer},
        {newer, 101, newer},
        // Only one table lists the type: found there, whatever is selected.
        {newer, 100, dealer},
        // No table lists it.
        {dealer, 102, 0},
        {newer, 4711, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        tree->SelectItem(c.selected);
        const auto found = tree->FindTableTypeItem(c.typeId);
        EXPECT_EQ(tableOf(found), c.table);
        if (!c.table)
            continue;
        auto* pType = dynamic_cast<CType*>(tree->GetItemData(found));
        ASSERT_NE(pType, nullptr);
        EXPECT_EQ(pType->GetID(), c.typeId);
    }
}

// ---------------------------------------------------------------- the value list

TEST_F(ValueList, EditorMovesThroughTheCells)
{
    // Thumbnails are turned off before Show, so the list is built with the setting fixed for this
    // test.
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    // The tester checks the model's consistency during the moves and reports problems as warnings.
    QAbstractItemModelTester tester(list->GetListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    // The index of the last column; the checks below assume there are at least four columns.
    const int last = list->GetListModel()->GetColumnCount() - 1;
    ASSERT_GT(last, 3);
    struct Case
    {
        int row, column, message;
        int toRow, toColumn;
    };
    // For example, Next at the last column goes to row 2, column 3, the first price column, and
    // Enter moves down one row in the same column.
    const Case cases[] = {
        // Tab past the last price, Home and Enter stay on the prices.
        {1, 4, WM_CELLEDIT_NEXT, 1, 5}, {1, last, WM_CELLEDIT_NEXT, 2, 3}, {1, 6, WM_CELLEDIT_END, 1, 3},
        {1, 6, WM_CELLEDIT_HOME, 1, 3}, {1, 6, WM_CELLEDIT_ENTER, 2, 6},   {1, 6, WM_CELLEDIT_UP, 0, 6},
        {1, 6, WM_CELLEDIT_DOWN, 2, 6}, {1, 6, WM_CELLEDIT_PREV, 1, 5},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list->EditCell(c.row, c.column));
        list->OnCellEditMove(c.message, 0);
        EXPECT_EQ(list->GetEditRow(), c.toRow) << c.message;
        EXPECT_EQ(list->GetEditColumn(), c.toColumn) << c.message;
    }
    // No editor outside the list or past the last column.
    EXPECT_FALSE(list->EditCell(list->GetItemCount(), 4));
    EXPECT_FALSE(list->EditCell(0, last + 1));
    // The first three columns are descriptive and never editable; column 3 is the first price.
    for (int column : {0, 1, 2})
        EXPECT_FALSE(list->IsCellEditable(0, column));
    EXPECT_TRUE(list->IsCellEditable(0, 3));
}

TEST_F(ValueList, AnEditWritesTheRowItShows)
{
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    // The column found for code 47 is the one whose edits the checks below read back as the VF
    // price.
    const int vf = ColumnOfCode(47);
    ASSERT_GE(vf, 3);
    // Rows in [FRNum] order: "", "..", "1234*", "1900", "1901", "A/B" ...
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // Reading a cell of the row moves the record set onto it, so m_VarietyID belongs to that
        // row.
        list->GetCellText(row, 23);
        auto* pSet = dynamic_cast<CValueItemsSet*>(list->GetRecordSet());
        const qint32 variety = pSet->m_VarietyID;
        // Each row gets its own amount, for example 1.25 on row 0 and 2.25 on row 1, so a write to
        // the wrong row would show.
        list->SetCellEditText(row, vf, QStringLiteral("%1.25").arg(row + 1));
        EXPECT_EQ(PriceText(kDealerStorage, variety, "VF"), QStringLiteral("%1.25").arg(row + 1)) << row;
    }
    // An empty cell stores NULL and shows dashes; text that is no amount leaves it.
    list->SetCellEditText(0, vf, QString());
    EXPECT_EQ(list->GetCellEditText(0, vf), QStringLiteral("----"));
    list->SetCellEditText(0, vf, QStringLiteral("abc"));
    EXPECT_EQ(list->GetCellEditText(0, vf), QStringLiteral("----"));
    // The first three columns write nothing.
    const QString before = list->GetCellEditText(0, 1);
    // An edit to a descriptive column is ignored.
    list->SetCellEditText(0, 1, QStringLiteral("5"));
    EXPECT_EQ(list->GetCellEditText(0, 1), before);
}

// Prices typed down a column: Enter stores the price and opens the editor
// on the same grade of the next variety, never on its picture.
TEST_F(ValueList, EnterInAPriceCellGoesToTheSamePriceOfTheNextRow)
{
    // Thumbnails are on here, so Enter must skip past the picture to the same price on the next
    // row.
    theSession().Settings().SetShowThumbnails(true);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    const int vf = ColumnOfCode(47);
    ASSERT_GE(vf, 3);
    ASSERT_GE(list->GetItemCount(), 3);
    // The list is shown and activated, because typed keys reach the editor only in an active
    // window.
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    ASSERT_NE(list->EditCell(0, vf), nullptr);
    for (int row = 0; row < 2; ++row) {
        CInPlaceEdit* editor = list->GetEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("%1.25").arg(row + 4));
        QTest::keyClick(editor, Qt::Key_Return);
        // The event loop runs twice, so that the work queued by Return is handled before the
        // checks.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(list->GetCellEditText(row, vf), QStringLiteral("%1.25").arg(row + 4));
        EXPECT_EQ(list->GetEditRow(), row + 1);
        EXPECT_EQ(list->GetEditColumn(), vf);
        // The editor has moved to row + 1, and that cell is itself editable.
        EXPECT_TRUE(list->IsCellEditable(row + 1, list->GetEditColumn()));
    }
}

TEST_F(ValueList, FillCopiesTheRowAbove)
{
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    const int vf = ColumnOfCode(47);
    const int unc = ColumnOfCode(50);
    list->SetCellEditText(0, vf, QStringLiteral("7.5"));
    list->SetCellEditText(0, unc, QStringLiteral("9"));
    list->SelectRow(1);
    // Fill copies row 0's prices into selected row 1, for both VF and UNC, then moves the
    // selection on to row 2.
    list->OnCellEditFill(vf);
    EXPECT_EQ(list->GetCellEditText(1, vf), list->GetCellEditText(0, vf));
    EXPECT_EQ(list->GetCellEditText(1, unc), list->GetCellEditText(0, unc));
    EXPECT_EQ(list->GetSelectedRows(), QList<int>{2});
}

TEST_F(ValueList, QuickAddPutsOneNoteOfEachSelectedRowIntoTheCollection)
{
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    ASSERT_GE(list->GetItemCount(), 3);
    // Rows are read by absolute position, so the expected type and variety of every row are known
    // before any notes are added.
    CDisplayRecord* pSet = list->GetRecordSet();
    // The type and variety of each row, read by position.
    QList<qint32> rowTypes, rowVarieties;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        pSet->SetAbsolutePosition(row);
        rowTypes << services::VarLong(pSet->GetFieldValue(QStringLiteral("TypeID")));
        rowVarieties << pSet->GetVarietyID();
    }
    // Notes with a higher ID are the ones Quick Add wrote.
    const qint32 lastNote = Scalar(QStringLiteral("SELECT MAX([ID]) FROM [My Collection]"));
    const auto added = [lastNote](const char* column) {
        return Column(QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] > %2 ORDER BY [ID]")
                          .arg(QString::fromUtf8(column))
                          .arg(lastNote));
    };
    struct Case
    {
        QList<int> selected;
        bool result;
    };
    QList<qint32> types, varieties;
    // Cases: an empty selection returns false and adds nothing; {2, 0} adds two notes; {1} adds
    // one more. The expected lists build up across cases, because added() returns every note since
    // lastNote.
    for (const Case& c : {Case{{}, false}, Case{{2, 0}, true}, Case{{1}, true}}) {
        SCOPED_TRACE(c.selected.size());
        list->DeselectAll();
        for (const int row : c.selected)
            list->SelectRow(row);
        // The record set is placed on row 1 before the command and checked afterwards, so Quick
        // Add must leave the painting position alone.
        pSet->SetAbsolutePosition(1);
        EXPECT_EQ(list->SelectionCommands().QuickAdd(list->GetSelectedRows()), c.result);
        // One note of quantity 1 per selected row, in row order, in the
        // collection for new notes; the painting row is kept.
        for (const int row : list->GetSelectedRows()) {
            types << rowTypes[row];
            varieties << rowVarieties[row];
        }
        EXPECT_EQ(added("TypeID"), types);
        EXPECT_EQ(added("VarietyID"), varieties);
        // Each note has quantity 1 and is filed in the kMine collection.
        EXPECT_EQ(added("Quantity"), QList<qint32>(types.size(), 1));
        EXPECT_EQ(added("CollectionId"), QList<qint32>(types.size(), kMine));
        EXPECT_EQ(pSet->GetAbsolutePosition(), 1);
    }
    // Rows of different varieties: each note took its own row's.
    EXPECT_NE(varieties[0], varieties[1]);
}

// Quick Add writes its notes beside the window: the window's connection
// runs no INSERT, and the notes are there when the command returns.
TEST_F(ValueList, QuickAddWritesItsNotesOnAConnectionOfItsOwn)
{
    theSession().Settings().SetShowThumbnails(false);
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0);
    ASSERT_GE(list->GetItemCount(), 2);
    const qint32 notes = Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]"));
    list->DeselectAll();
    list->SelectRow(0);
    list->SelectRow(1);
    QStringList statements;
    {
        // Traces only the window's own connection, so an INSERT run on another connection does not
        // show up here.
        testsupport::StatementTrace trace(Db()->connection()->handle());
        EXPECT_TRUE(list->SelectionCommands().QuickAdd(list->GetSelectedRows()));
        statements = trace.Statements();
    }
    EXPECT_TRUE(statements.filter(QStringLiteral("INSERT"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    // Two rows were selected, so two notes must exist by the time the command returns.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]")), notes + 2);
}

TEST_F(ValueList, ASecondClickEditsAPriceAndTheEditorWritesTheRowItShows)
{
    theSession().Settings().SetShowThumbnails(false);
    // Rows in the reverse of the catalogue order, as after a sort.
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0, QStringLiteral("[FRNum] DESC"));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    const int vf = ColumnOfCode(47);
    ASSERT_GE(vf, 3);
    const auto click = [&](int row, int column) {
        const QRect cell = list->visualRect(list->GetListModel()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto editorOpen = [&] { return list->GetEditor() && list->GetEditor()->isVisible(); };
    // The three descriptive columns never edit; a price does, on the second click.
    for (int column : {0, 1, 2, vf}) {
        SCOPED_TRACE(column);
        list->DeselectAll();
        click(1, column);
        EXPECT_FALSE(editorOpen());
        click(1, column);
        EXPECT_EQ(editorOpen(), column == vf);
    }
    ASSERT_TRUE(editorOpen());
    CInPlaceEdit* editor = list->GetEditor();
    EXPECT_EQ(editor->GetItem(), 1);
    EXPECT_EQ(editor->GetSubItem(), vf);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3.75"));
    // Moving the focus away closes the editor, and it stores what was typed.
    list->setFocus();
    QApplication::processEvents();
    list->GetCellText(1, 23);
    const qint32 variety = dynamic_cast<CValueItemsSet*>(list->GetRecordSet())->m_VarietyID;
    EXPECT_EQ(PriceText(kDealerStorage, variety, "VF"), QStringLiteral("3.75"));
    // Display row n-2 is catalogue row 1, the row the price must not reach.
    list->GetCellText(list->GetItemCount() - 2, 23);
    const qint32 mirrored = dynamic_cast<CValueItemsSet*>(list->GetRecordSet())->m_VarietyID;
    ASSERT_NE(mirrored, variety);
    EXPECT_NE(PriceText(kDealerStorage, mirrored, "VF"), QStringLiteral("3.75"));
}

TEST_F(ValueList, PrintsPagesOfRows)
{
    theSession().Settings().SetShowThumbnails(false);
    CType* pDollar = DollarType();
    ASSERT_NE(pDollar, nullptr);
    // The dollar type's list has two rows.
    Show(pDollar, CCoinCollObject::kKindValueType, kDollarType);
    ASSERT_EQ(list->GetItemCount(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.pdf"));
    // The external pdfinfo and pdftotext tools check the page count and the printed text.
    ASSERT_TRUE(list->PrintToPdf(path));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished());
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pdfInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << pdfInfo.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains(QStringLiteral("Page 1 of 1"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("30.00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("40.00")));
    EXPECT_TRUE(page.contains(QStringLiteral("VF")));

    // Exactly R rows: a last page with the frame only.
    QPdfWriter probe(dir.filePath(QStringLiteral("probe.pdf")));
    probe.setResolution(100);
    QPainter painter(&probe);
    // Only the layout is needed; the painter on a 100-dpi probe lets it be computed without
    // printing.
    CValueListView::PrintLayout layout =
        list->BeginValuePrinting(painter, QRect(0, 0, probe.width(), probe.height()));
    painter.end();
    EXPECT_GE(layout.rowsPerPage, 1);
    // This is rows / R + 1 pages for two rows: R = 2 gives 2 pages, the last with only the frame;
    // R = 3 or more gives 1 page; R = 1 gives 3 pages.
    EXPECT_EQ(layout.pageCount, (2 + layout.rowsPerPage) / layout.rowsPerPage);
    EXPECT_EQ(layout.codes.size(), layout.widths.size());
}

TEST(ValueListFit, LongTextIsCutWithDots)
{
    QFont font;
    const QFontMetrics metrics(font);
    // The space is the width of seven letters, so "Abc" fits as it is and a sixteen-letter text
    // must be cut.
    const int avail = metrics.horizontalAdvance(QStringLiteral("Abcdefg"));
    EXPECT_EQ(CValueListView::FitText(metrics, QStringLiteral("Abc"), avail), QStringLiteral("Abc"));
    const QString cut = CValueListView::FitText(metrics, QStringLiteral("Abcdefghijklmnop"), avail);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("..."))) << cut.toStdString();
    EXPECT_LT(cut.size(), 16);
}

// A column too narrow for a character and the dots shows the dots alone,
// never the first digits of an amount as if they were all of it.
TEST(ValueListFit, ANumberTooWideForAnyDigitShowsOnlyTheDots)
{
    QFont font;
    const QFontMetrics metrics(font);
    // The space is as wide as "123", too narrow for any digit plus the dots.
    const int avail = metrics.horizontalAdvance(QStringLiteral("123"));
    const QString cut = CValueListView::FitText(metrics, QStringLiteral("123456"), avail);
    EXPECT_FALSE(QStringLiteral("123456").startsWith(cut) && !cut.isEmpty()) << cut.toStdString();
    // The result must be the dots or a shorter part of them, and never a prefix of the number.
    EXPECT_TRUE(QStringLiteral("...").startsWith(cut) && !cut.isEmpty()) << cut.toStdString();
}

// ---------------------------------------------------------------- screenshot

TEST_F(ValueList, ScreenshotOfTheDatabasePage)
{
    // The page as the main window lays it out: the tree on the left, the
    // value list of a country above the selected row's details.
    theSession().Settings().SetShowThumbnails(false);
    ValuesDocument document;
    QWidget window;
    window.resize(1100, 620);
    auto* layout = new QHBoxLayout(&window);
    auto* bar = new CDatabaseBar(theSession().Context(), &window);
    bar->setMinimumWidth(240);
    auto* right = new QSplitter(Qt::Vertical, &window);
    layout->addWidget(bar, 1);
    layout->addWidget(right, 4);
    list->setParent(right);
    // The window must not delete the fixture's list, whatever happens below.
    const auto detach = qScopeGuard([&] { list->setParent(nullptr); });
    auto* details = new QTextBrowser(right);
    right->addWidget(list.get());
    right->addWidget(details);

    CValueFolderTree* tree = bar->GetTree();
    const CTreeCtrlEx::Handle dealer = tree->GetChildItem(0);
    tree->expandItem(CTreeCtrlEx::ItemOf(dealer));
    CTreeCtrlEx::Handle us = 0;
    for (auto item = tree->GetChildItem(dealer); item; item = tree->GetNextSiblingItem(item))
        if (tree->GetItemText(item) == QStringLiteral("United States"))
            us = item;
    ASSERT_NE(us, 0u);
    tree->expandItem(CTreeCtrlEx::ItemOf(us));
    tree->SelectItem(us);
    // The list shows the United States node of the tree as a country.
    Show(tree->GetItemData(us), CCoinCollObject::kKindValueCountry, 0);
    list->SelectRow(0);
    // Reading a cell places the record set on row 0, so the details page is built from the
    // selected row.
    list->GetCellText(0, 23);
    struct Page : IHtmlView
    {
        QString html;
        void ShowHtml(const QString& text) override { html = text; }
    } page;
    MakeCatalogRecordPage(*list->GetRecordSet(), PageLook())->GetHtmlPage(&page);
    details->setHtml(page.html);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_GT(list->GetItemCount(), 0);

    QTemporaryDir fallback;
    // The environment variable chooses the output folder; without it, the file goes to a temporary
    // folder that is deleted at the end.
    const QString folder = qEnvironmentVariable("MARROWDALE_SCREENSHOT_DIR");
    const QString path =
        QDir(folder.isEmpty() ? fallback.path() : folder).filePath(QStringLiteral("database-page.png"));
    const QPixmap shot = window.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path, "PNG"));
    // More than 1000 bytes shows that a real image was written and not an empty file.
    EXPECT_GT(QFile(path).size(), 1000);
}
