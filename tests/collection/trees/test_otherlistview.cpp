// The View By list's rows keep the item-model contract while it changes
// mode, lists the records of a reference list, takes a new record and is
// cleared; the saved queries are listed by position, deleted (adjacent rows
// too) and renamed from the list.
#include "collection/columns/headermgr.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/viewbynodes.h"
#include "data/file/collectionfile.h"
#include "data/records/attachmentsset.h"
#include "data/records/contactsets.h"
#include "data/records/querydisplayset.h"
#include "data/statements/savedqueries.h"
#include "platform/dao/daoconnection.h"
#include "res/commands.h"
#include "tests/collection/trees/test_viewby_fixture.h"
#include "tests/support/rawsql.h"
#include "tests/support/statementtrace.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace viewbytest;

namespace {

class OtherListTest : public ViewByTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByTreeTest::SetUp());
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theSession().Context()).Columns()->ResetToDefaults();
        list = std::make_unique<COtherListView>(theSession().Context(), hooks);
        m_doc->AddView(list.get());
    }
    void TearDown() override
    {
        list.reset();
        ViewByTreeTest::TearDown();
        CCollectionModels::Of(theSession().Context()).SetColumnModelFactory(nullptr);
    }

    CHeaderMgrFactory m_columns;
    // What the list is made with (a fixture sets it before SetUp).
    ListHooks hooks;
    std::unique_ptr<COtherListView> list;
};

TEST_F(OtherListTest, RowsKeepTheModelContractThroughModesAndRecords)
{
    QAbstractItemModelTester tester(list->GetListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    CDealer dealers(-1);
    CCustomer customers(-1);
    struct Case
    {
        int mode;
        CCoinCollObject* pNode;
        int rows;
    };
    for (const Case& c : {Case{COtherListView::kModeDealers, &dealers, 2},
                          Case{COtherListView::kModeCustomers, &customers, 1}}) {
        SCOPED_TRACE(c.mode);
        list->SetListMode(c.mode);
        EXPECT_EQ(list->GetItemCount(), 0);
        ASSERT_TRUE(list->ShowRecords(c.pNode));
        EXPECT_EQ(list->GetItemCount(), c.rows);
        EXPECT_EQ(list->GetListModel()->rowCount(), c.rows);
        EXPECT_GT(list->GetListModel()->columnCount(), 0);
        // Every cell of every row reads.
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < list->GetListModel()->columnCount(); ++column)
                list->GetListModel()->data(list->GetListModel()->index(row, column));
        }
    }
    // A customer added elsewhere joins the customers.
    Exec(QStringLiteral("INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (6002, 'Bea')"));
    auto pNew = CCustomersSet::OpenRecord(theSession().Context(), 6002);
    ASSERT_NE(pNew, nullptr);
    list->AddRecordRow(pNew.get());
    EXPECT_EQ(list->GetItemCount(), 2);
    // The same mode again keeps the rows; another clears them.
    list->SetListMode(COtherListView::kModeCustomers);
    EXPECT_EQ(list->GetItemCount(), 2);
    list->SetListMode(COtherListView::kModeNotes);
    EXPECT_EQ(list->GetItemCount(), 0);
}

// Delete in the dealers list takes the selected dealers' keys from the list
// and runs the counts and the delete beside the window: the window's
// connection deletes nothing. A dealer notes refer to stays and is named.
TEST_F(OtherListTest, DeletingDealersRunsBesideTheWindowAndKeepsTheReferencedOnes)
{
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5003, 'Mid')"));
    CDealer dealers(-1);
    list->SetListMode(COtherListView::kModeDealers);
    ASSERT_TRUE(list->ShowRecords(&dealers));
    ASSERT_EQ(list->GetItemCount(), 3);
    list->DeselectAll();
    for (const int row : {0, 1, 2})
        list->SelectRow(row);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("'3 Items'"));
    m_prompts.AnswerMessage(
        IDOK, QStringLiteral("Ann's Notes cannot be deleted as it is referenced by 2 Coin record(s)"));
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        EXPECT_TRUE(list->DeleteSelected(true));
        statements = trace.Statements();
    }
    EXPECT_TRUE(statements.filter(QStringLiteral("DELETE"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_TRUE(statements.filter(QStringLiteral("[My Collection]")).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT [DealerId] FROM [Dealers]")),
              QList<qint32>{5001});
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
}

// Add an Attachment in the dealers list: the selected dealers' ids come from
// the list's keys and the attachments are written beside the window; the
// window's connection reads no dealer's row and writes nothing.
class OtherListAttachTest : public OtherListTest
{
protected:
    void SetUp() override
    {
        hooks.commands.chooseAttachment = [](QWidget*) {
            auto chosen = std::make_unique<CAttachmentsSet>(nullptr);
            chosen->m_Description = QStringLiteral("Invoice");
            chosen->m_Path = QStringLiteral("/docs/invoice.pdf");
            return chosen;
        };
        ASSERT_NO_FATAL_FAILURE(OtherListTest::SetUp());
    }
};

TEST_F(OtherListAttachTest, AnAttachmentGoesToEachSelectedDealerFromTheListsKeys)
{
    // More dealers than the list reads in a block: D00001 (id 6001) on,
    // after Ann's Notes and before Zed.
    ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
        Db()->GetName(),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                       "i < 3000) INSERT INTO Dealers (DealerId, DealerName) SELECT 6000 + i, "
                       "printf('D%05d', i) FROM n")));
    CDealer dealers(-1);
    list->SetListMode(COtherListView::kModeDealers);
    ASSERT_TRUE(list->ShowRecords(&dealers));
    QElapsedTimer giveUp;
    giveUp.start();
    while (!list->HasAllRows() && !giveUp.hasExpired(60000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(list->HasAllRows());
    ASSERT_EQ(list->GetItemCount(), 3002);
    // Rows by name: Ann's Notes (5001), D00001 (6001) ... D03000 (9000), Zed (5002).
    list->DeselectAll();
    for (const int row : {0, 1500, 2999, 3001})
        list->SelectRow(row);
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        list->DoContextCommand(cmd::ID_ADD_ATTACHMENT);
        statements = trace.Statements();
    }
    EXPECT_TRUE(statements.filter(QStringLiteral("Dealers"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_TRUE(statements.filter(QStringLiteral("INSERT"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_EQ(testsupport::IntColumn(*Db(), QStringLiteral("SELECT [ParentItemID] FROM [Attachments] WHERE "
                                                           "[Description] = 'Invoice' AND [AttachmentType] "
                                                           "= 2 ORDER BY 1")),
              (QList<qint32>{5001, 5002, 7500, 8999}));
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
}

// The names of the saved queries in the file's order.
QStringList QueryNames()
{
    QStringList names;
    for (const savedqueries::SavedQuery& query : savedqueries::List(*theSession().File().GetDatabase()))
        names << query.name;
    return names;
}

// The records the other views were shown, by the queries' names.
class ShownRecords : public CView
{
public:
    void OnUpdate(CView*, int lHint, const CHintObject& hint) override
    {
        if (lHint == kHintShowRecord) {
            auto* pQuery = dynamic_cast<CQueryDisplaySet*>(hint.GetRecordset());
            shown << (pQuery ? pQuery->GetName() : QStringLiteral("?"));
        } else if (lHint == kHintClear) {
            shown << QStringLiteral("<clear>");
        }
    }
    QStringList shown;
};

// Renames the query as the properties dialog would, to the name given.
class RenamingEditor : public savedqueries::IQueryEditor
{
public:
    explicit RenamingEditor(const char* name) : newName(QString::fromUtf8(name)) {}
    bool EditQuery(QString& name, QString& sql) override
    {
        edited << name;
        savedqueries::Update(*theSession().File().GetDatabase(), name, newName, sql);
        name = newName;
        return true;
    }
    QString newName;
    QStringList edited;
};

// Counts what the queries list tells the View By tree.
class CountingBranch : public savedqueries::IQueriesBranch
{
public:
    void ShowQuery(const QString& name) override { shown << name; }
    void QueriesChanged() override { ++changed; }
    QStringList shown;
    int changed = 0;
};

class QueriesListTest : public OtherListTest
{
protected:
    void SetUp() override
    {
        hooks.queryEditor = &editor;
        hooks.queriesBranch = &branch;
        ASSERT_NO_FATAL_FAILURE(OtherListTest::SetUp());
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            savedqueries::Create(*Db(), QString::fromUtf8(name),
                                 QStringLiteral("SELECT * FROM [My Collection]"));
        m_doc->AddView(&records);
        list->SetListMode(COtherListView::kModeQueries);
        CQuery all;
        ASSERT_TRUE(list->ShowRecords(&all));
    }
    void TearDown() override
    {
        m_doc->RemoveView(&records);
        OtherListTest::TearDown();
    }

    // The texts of a column code, row by row, as the list paints them.
    QStringList Column(int code) const
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts << list->GetCellText(row, code);
        return texts;
    }
    QString SelectedName() const
    {
        auto* pQuery = dynamic_cast<CQueryDisplaySet*>(list->GetSelRecordSet());
        return pQuery ? pQuery->GetName() : QString();
    }
    void SelectRows(const QList<int>& rows)
    {
        list->DeselectAll();
        for (const int row : rows)
            list->SelectRow(row);
        list->SyncSelRecordSet();
    }

    ShownRecords records;
    RenamingEditor editor{"Zulu"};
    CountingBranch branch;
};

TEST_F(QueriesListTest, EveryQueryIsARowByPosition)
{
    QAbstractItemModelTester tester(list->GetListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The hidden ones are listed here too: this is the file's list.
    const QStringList names = QueryNames();
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(Column(CQueryDisplaySet::kCodeName), names);
    EXPECT_EQ(list->GetCellText(names.indexOf(QStringLiteral("Beta")), CQueryDisplaySet::kCodeSql),
              QStringLiteral("SELECT * FROM [My Collection]"));
    EXPECT_EQ(list->GetCellText(0, 5), QString());
    EXPECT_EQ(list->GetCellText(6, CQueryDisplaySet::kCodeName), QString());
    EXPECT_TRUE(list->GetCellImage(0).isNull());
    // The first row is selected and shown; moving the selection shows the
    // query of the new row.
    EXPECT_EQ(SelectedName(), names.first());
    const int beta = int(names.indexOf(QStringLiteral("Beta")));
    SelectRows({beta});
    EXPECT_EQ(SelectedName(), QStringLiteral("Beta"));
    EXPECT_EQ(records.shown.last(), QStringLiteral("Beta"));
    // Sorting keeps the file's order.
    EXPECT_TRUE(list->SortByColumn(0, true, true));
    EXPECT_EQ(Column(CQueryDisplaySet::kCodeName), names);
}

TEST_F(QueriesListTest, DeletingSelectedRowsTakesExactlyThoseQueries)
{
    const QStringList before = QueryNames();
    const struct
    {
        const char* what;
        QStringList names;
        bool adjacent;
    } cases[] = {
        {"two adjacent", {QStringLiteral("Alpha"), QStringLiteral("Beta")}, true},
        {"one, by the key", {QStringLiteral("Big notes")}, false},
    };
    QStringList left = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> rows;
        for (const QString& name : c.names)
            rows << int(left.indexOf(name));
        if (c.adjacent) {
            ASSERT_EQ(rows[1], rows[0] + 1);
        }
        SelectRows(rows);
        m_prompts.AnswerMessage(IDYES, rows.size() == 1 ? QStringLiteral("'1 Item'")
                                                        : QStringLiteral("'%1 Items'").arg(rows.size()));
        if (c.adjacent) {
            EXPECT_TRUE(list->DeleteSelected(true));
        } else {
            list->setFocus();
            QTest::keyClick(list.get(), Qt::Key_Delete);
        }
        for (const QString& name : c.names)
            left.removeOne(name);
        EXPECT_EQ(QueryNames(), left);
        EXPECT_EQ(list->GetItemCount(), left.size());
        EXPECT_EQ(Column(CQueryDisplaySet::kCodeName), left);
        // The row that took the first deleted one's place is selected.
        EXPECT_EQ(list->GetSelectedRows(), QList<int>{std::min(rows.first(), int(left.size()) - 1)});
        EXPECT_EQ(SelectedName(), left.at(list->GetSelectedRows().first()));
    }
    // "No" deletes nothing.
    SelectRows({0});
    m_prompts.AnswerMessage(IDNO);
    EXPECT_FALSE(list->DeleteSelected(true));
    EXPECT_EQ(QueryNames(), left);
}

TEST_F(QueriesListTest, PropertiesRenameAndSelectTheQueryWhereItNowSorts)
{
    SelectRows({int(QueryNames().indexOf(QStringLiteral("Alpha")))});
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(editor.edited, QStringList{QStringLiteral("Alpha")});
    const QStringList names = QueryNames();
    EXPECT_FALSE(names.contains(QStringLiteral("Alpha")));
    EXPECT_EQ(Column(CQueryDisplaySet::kCodeName), names);
    EXPECT_EQ(list->GetSelectedRows(), QList<int>{int(names.indexOf(QStringLiteral("Zulu")))});
    EXPECT_EQ(SelectedName(), QStringLiteral("Zulu"));
    // A list made without an editor changes nothing.
    COtherListView bare(theSession().Context());
    m_doc->AddView(&bare);
    bare.SetListMode(COtherListView::kModeQueries);
    CQuery all;
    ASSERT_TRUE(bare.ShowRecords(&all));
    bare.DeselectAll();
    bare.SelectRow(int(names.indexOf(QStringLiteral("Zulu"))));
    ASSERT_EQ(bare.GetSelectedCount(), 1);
    bare.SyncSelRecordSet();
    bare.setFocus();
    QTest::keyClick(&bare, Qt::Key_Return);
    m_doc->RemoveView(&bare);
    EXPECT_EQ(QueryNames(), names);
    EXPECT_EQ(editor.edited.size(), 1);
}

TEST_F(QueriesListTest, EachListTellsTheEditorAndBranchItWasMadeWith)
{
    RenamingEditor otherEditor("Yankee");
    CountingBranch otherBranch;
    ListHooks otherHooks;
    otherHooks.queryEditor = &otherEditor;
    otherHooks.queriesBranch = &otherBranch;
    COtherListView other(theSession().Context(), otherHooks);
    m_doc->AddView(&other);
    other.SetListMode(COtherListView::kModeQueries);
    CQuery all;
    ASSERT_TRUE(other.ShowRecords(&all));

    // Properties in the second list: its editor renames, its branch hears.
    other.DeselectAll();
    other.SelectRow(int(QueryNames().indexOf(QStringLiteral("Beta"))));
    other.SyncSelRecordSet();
    ASSERT_EQ(other.GetSelectedCount(), 1);
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(otherEditor.edited, QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(otherBranch.changed, 1);
    EXPECT_TRUE(editor.edited.isEmpty());
    EXPECT_EQ(branch.changed, 0);

    // Properties in the first list: its own editor and branch only.
    SelectRows({int(QueryNames().indexOf(QStringLiteral("Alpha")))});
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(editor.edited, QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(branch.changed, 1);
    EXPECT_EQ(otherEditor.edited.size(), 1);
    EXPECT_EQ(otherBranch.changed, 1);
    m_doc->RemoveView(&other);
    EXPECT_TRUE(QueryNames().contains(QStringLiteral("Yankee")));
    EXPECT_TRUE(QueryNames().contains(QStringLiteral("Zulu")));
}

TEST_F(QueriesListTest, LastQueryDeletedClearsTheOtherViews)
{
    SelectRows({0, 1, 2, 3, 4, 5});
    m_prompts.AnswerMessage(IDYES, QStringLiteral("6 Items"));
    EXPECT_TRUE(list->DeleteSelected(true));
    EXPECT_TRUE(QueryNames().isEmpty());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(records.shown.last(), QStringLiteral("<clear>"));
}

} // namespace
