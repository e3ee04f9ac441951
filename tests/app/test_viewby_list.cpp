// The View By list with the shell's document and the View By tree: the list
// mode a folder takes (header, print set, offered columns), the records of a
// reference list and the notes of a folder, the totals, the export to a
// collection file and an .xlsx workbook, the record-added hints and the keys.
#include "app/collectapp.h"
#include "app/collectdoc.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/otherlistview.h"
#include "collection/model/collectionmodels.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/displayrecord.h"
#include "data/records/namedlistsets.h"
#include "data/records/notecolumns.h"
#include "data/statements/savedqueries.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/jetsql/jetsql.h"
#include "res/commands.h"
#include "res/defaults.h"
#include "support/statementtrace.h"
#include "tests/collection/trees/test_viewby_fixture.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace viewbytest;

namespace {

// Adds to the View By tree's fixture a shell document holding a View By list, so a selection in
// the tree fills this list.
class ViewByListTest : public ViewByTreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ViewByTreeTest::SetUp());
        // Each test starts from the default columns of every list kind, so columns a test appends
        // do not reach the next one.
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&m_columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        // The shell's document takes the place of the one below the shell.
        m_doc.reset();
        // The document gets its list view before the view's initial update; the assert checks that
        // the document took it as its View By list.
        doc = std::make_unique<CCollectDoc>();
        doc->OnNewDocument();
        list = std::make_unique<COtherListView>(theApp().Context());
        list->resize(800, 300);
        doc->AddView(list.get());
        list->OnInitialUpdate();
        ASSERT_EQ(doc->GetOtherListView(), list.get());
    }
    void TearDown() override
    {
        // The tree goes first, then the list before the document it was added to, all before the
        // base fixture tears down.
        m_tree.reset();
        list.reset();
        doc.reset();
        ViewByTreeTest::TearDown();
    }

    // Selects a child of a branch (the branch itself for an empty text).
    void Select(COtherFolderTree::Branch branch, const QString& child = QString())
    {
        // Opening the branch first lets its children be found by their text; a text that names
        // none fails the test.
        Open(branch);
        const Handle item = child.isEmpty() ? Branch(branch) : Child(Branch(branch), child);
        ASSERT_NE(item, 0u) << child.toStdString();
        Tree().SelectItem(item);
    }
    QList<qint32> ListedIds()
    {
        QList<qint32> ids;
        // Each row is read by moving the record set to it, so the set is left on the last row;
        // without a record set the result is empty.
        CDisplayRecord* pSet = list->GetRecordSet();
        for (int row = 0; pSet && row < list->GetItemCount(); ++row) {
            pSet->SetAbsolutePosition(row);
            ids << pSet->GetID();
        }
        return ids;
    }
    QString TempPath(const QString& name) const { return m_exports.filePath(name); }
    // The header position titled so; -1 when none is.
    int ColumnTitled(const QString& title) const
    {
        // Searches by logical index, so the result is a model column whatever order the header
        // shows its sections in.
        for (int i = 0; i < list->model()->columnCount(); ++i) {
            if (list->model()->headerData(i, Qt::Horizontal).toString() == title)
                return i;
        }
        return -1;
    }
    // A click on the header's section, as the header reports the user's.
    void ClickHeader(int section) { emit list->horizontalHeader()->sectionClicked(section); }
    // The header's arrow: its section and whether it points down; -1 when
    // none is shown.
    std::pair<int, bool> Arrow() const
    {
        const QHeaderView* header = list->horizontalHeader();
        // A hidden indicator counts as no arrow, even when the header still keeps a section and an
        // order.
        if (!header->isSortIndicatorShown())
            return {-1, false};
        return {header->sortIndicatorSection(), header->sortIndicatorOrder() == Qt::DescendingOrder};
    }
    static void SaveQuery(const char* name, const QString& sql)
    {
        // Written through savedqueries into the file Db() gives, so the tree can list it under
        // Queries.
        savedqueries::Create(*Db(), QString::fromUtf8(name), sql);
    }
    // The notes with their type's and variety's fields, as the notes list
    // reads them, and the rest of a statement.
    static QString NotesStatement(const char* rest)
    {
        // A notes set made only for its select text; NotesStatement("WHERE [Quantity] > 1") is
        // that text, a space and the condition.
        CCollectionItemsSet notes(theApp().Context(), nullptr);
        return notes.GetSelectSQL() + u' ' + QString::fromUtf8(rest);
    }

    // SetUp installs m_columns as the column model factory, and TearDown does not remove it here,
    // so it lives as long as the fixture.
    CHeaderMgrFactory m_columns;
    // Exports go to this temporary folder and are removed with it.
    QTemporaryDir m_exports;
    std::unique_ptr<CCollectDoc> doc;
    std::unique_ptr<COtherListView> list;
};

} // namespace

TEST_F(ViewByListTest, EachModeHasItsHeaderPrintSetAndOfferedColumns)
{
    struct Case
    {
        // The mode, then the expected header kind, print field kind and available-columns code, as
        // the static functions give them.
        int mode;
        int header;
        int print;
        int available;
    };
    // The last case, mode 7, has no header kind (0): only the static functions are checked and the
    // list is never set to it.
    const Case cases[] = {
        {COtherListView::kModeNotes, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
        {COtherListView::kModeCustomers, kKindAllCustomers, kKindCustomersPrint, 26},
        {COtherListView::kModeDealers, kKindAllDealers, kKindDealersPrint, 26},
        {COtherListView::kModeSets, kKindAllSets, kKindSetsPrint, 26},
        {COtherListView::kModeLocations, kKindAllLocations, kKindLocationsPrint, 26},
        {COtherListView::kModeGradingServices, kKindAllGradingServices, kKindGradingServicesPrint, 26},
        {COtherListView::kModeQueries, kKindQuery, kKindQueriesPrint, 26},
        // Month lists are lists of notes with the notes' columns and totals.
        {COtherListView::kModePurchasesMonth, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
        {COtherListView::kModeSalesMonth, kKindViewBy, kKindNotesPrint, CHeaderMgr::kMasterSelector},
        {7, 0, 0, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(COtherListView::HeaderKindOf(c.mode), c.header);
        EXPECT_EQ(COtherListView::PrintFieldKindOf(c.mode), c.print);
        EXPECT_EQ(COtherListView::AvailableColumnsCodeOf(c.mode), c.available);
        if (c.header == 0)
            continue;
        // Setting the mode changes the columns: the list model then shows at least the header
        // kind's column array.
        list->SetListMode(c.mode);
        EXPECT_EQ(list->GetListMode(), c.mode);
        const CColumnArray* pColumns =
            CCollectionModels::Of(theApp().Context()).Columns()->GetColumnArray(c.header);
        ASSERT_NE(pColumns, nullptr);
        ASSERT_FALSE(pColumns->isEmpty());
        // The notes' lists add the picture column when thumbnails are shown.
        EXPECT_GE(list->GetListModel()->columnCount(), int(pColumns->size()));
        int available = 0;
        int print = 0;
        // GetPrintKinds hands back the current mode's available-columns code and print kind
        // through its two arguments.
        list->GetPrintKinds(available, print);
        EXPECT_EQ(print, c.print);
        EXPECT_EQ(available, c.available);
    }
}

TEST_F(ViewByListTest, AFolderListsItsRecordsOrItsNotes)
{
    struct Case
    {
        const char* label;
        COtherFolderTree::Branch branch;
        const char* child;
        int mode;
        QList<qint32> ids;
    };
    // "A;B" is a status whose text holds ';', and its folder still lists only noteA; an empty
    // child text lists the branch's own records.
    const Case cases[] = {
        {"all dealers", COtherFolderTree::kDealers, "", CCollectDoc::kModeDealers, {kDealerAnn, kDealerZed}},
        {"a dealer's notes",
         COtherFolderTree::kDealers,
         "Ann's Notes",
         CCollectDoc::kModeNotes,
         {m_noteA, m_noteB}},
        {"all customers", COtherFolderTree::kCustomers, "", CCollectDoc::kModeCustomers, {kCustomerCote}},
        {"all locations", COtherFolderTree::kLocations, "", CCollectDoc::kModeLocations, {kLocationSafe}},
        {"a status with ';'", COtherFolderTree::kStatus, "A;B", CCollectDoc::kModeNotes, {m_noteA}},
        {"a purchase month",
         COtherFolderTree::kPurchases,
         "March, 2023",
         CCollectDoc::kModePurchasesMonth,
         {m_noteA, m_noteB}},
        {"no grading services",
         COtherFolderTree::kGradingServices,
         "",
         CCollectDoc::kModeGradingServices,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Select(c.branch, QString::fromUtf8(c.child)));
        // The document and the list agree on the mode the folder chose.
        EXPECT_EQ(doc->GetOtherListMode(), c.mode);
        EXPECT_EQ(list->GetListMode(), c.mode);
        // Rows are compared after sorting, so the check does not depend on the list's order.
        QList<qint32> ids = ListedIds();
        std::sort(ids.begin(), ids.end());
        QList<qint32> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        // The first row is selected when there is one.
        EXPECT_EQ(list->GetSelectedCount(), c.ids.isEmpty() ? 0 : 1);
    }
}

// Every column of a reference list shows its record's own field: a list row
// reads what the record holds for the column's code.
TEST_F(ViewByListTest, EveryColumnOfAReferenceListShowsItsField)
{
    // Fields are filled so the columns have texts to show and the expected texts below can be
    // found among them.
    const char* const rows[] = {
        "UPDATE [Dealers] SET [City] = 'Dallas', [WebSite] = 'zed.example', [Phone] = '555-0100', "
        "[Country] = 'USA', [SalesEmail] = 'sales@zed.example', [Address] = '1 Elm', [PostalCode] = '75001', "
        "[Region] = 'TX', [ContactName] = 'Zoe', [ContactTitle] = 'Owner', [Fax] = '555-0101' "
        "WHERE [DealerId] = 5002",
        "UPDATE [Customers] SET [City] = 'Abidjan', [WebSite] = 'cote.example', [Phone] = '225-1', "
        "[Country] = 'Ivory Coast', [Email] = 'a@cote.example', [Email2] = 'b@cote.example' "
        "WHERE [CustomerID] = 6001",
        "INSERT INTO [GradingServices] ([GradingServiceID], [GradingServiceName], [City], [WebSite], "
        "[Phone], [Country], [TechSupportEmail]) VALUES (8001, 'Grades Inc', 'Sarasota', 'grades.example', "
        "'941-1', 'USA', 'help@grades.example')",
        "UPDATE [Locations] SET [Description] = 'Top shelf' WHERE [LocationId] = 7001",
        "INSERT INTO [Sets] ([NameId], [Name], [Description]) VALUES (9001, 'Run 1928', 'Blue seals')",
    };
    ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    const struct
    {
        const char* label;
        COtherFolderTree::Branch branch;
        qint32 id;
        QStringList texts;
    } cases[] = {
        {"dealers", COtherFolderTree::kDealers, kDealerZed, {"Dallas", "zed.example", "555-0100", "USA"}},
        {"customers",
         COtherFolderTree::kCustomers,
         kCustomerCote,
         {"Abidjan", "cote.example", "Ivory Coast"}},
        {"grading services", COtherFolderTree::kGradingServices, 8001, {"Sarasota", "grades.example", "USA"}},
        {"locations", COtherFolderTree::kLocations, kLocationSafe, {"Safe", "Top shelf"}},
        {"sets", COtherFolderTree::kSets, 9001, {"Run 1928", "Blue seals"}},
    };
    // Every column the lists offer, the default ones and the chosen ones.
    CHeaderMgr* pColumns = CCollectionModels::Of(theApp().Context()).Columns();
    // Only the dealers', customers' and grading services' lists get columns appended; the
    // locations and sets are checked with their default columns.
    for (int kind : {kKindAllDealers, kKindAllCustomers, kKindAllGradingServices}) {
        const CColumnArray* pSet = pColumns->GetColumnArray(kind);
        ASSERT_NE(pSet, nullptr);
        for (const CColumnInfo* pOffered : pColumns->GetAvailableColumns(26)) {
            const quint16 code = pOffered->GetCode();
            const bool shown = std::any_of(pSet->begin(), pSet->end(),
                                           [code](const CColumnInfo* p) { return p->GetCode() == code; });
            // Offered columns with codes 56 to 67 that the list does not show yet are appended,
            // each once.
            if (code >= 56 && code <= 67 && !shown)
                pColumns->AppendColumnCopy(kind, *pOffered);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The tree is filled anew before each case.
        m_tree->FillTree(1, true);
        ASSERT_NO_FATAL_FAILURE(Select(c.branch));
        // The row is found by the record's ID, as the test does not assume the list's order.
        const int row = int(ListedIds().indexOf(c.id));
        ASSERT_GE(row, 0);
        CDisplayRecord* pSet = list->GetRecordSet();
        pSet->SetAbsolutePosition(row);
        CMDListModel* pModel = list->GetListModel();
        QStringList shown;
        for (int column = 0; column < pModel->columnCount(); ++column) {
            const int code = pModel->GetColumnCode(column);
            const QString text = pModel->data(pModel->index(row, column)).toString();
            // The set is put back on the row before each field is read, as reading the model's
            // data may move it; the list's text for the column must equal the record's text for
            // the same code.
            pSet->SetAbsolutePosition(row);
            EXPECT_EQ(text, pSet->GetFieldText(quint16(code))) << "code " << code;
            shown << text;
        }
        // Beyond matching column by column, the expected texts must be among those shown, so the
        // filled fields do reach the list.
        for (const QString& text : c.texts)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
}

// A reference list stands in the order its header shows: by name at first,
// and a click on the Name header turns it round.
TEST_F(ViewByListTest, AReferenceListIsSortedAsItsHeaderShows)
{
    // Names chosen so that the order by name, Able, Ann's Notes, Mid, Zed, differs from the ID
    // order.
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5003, 'Mid')"));
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5004, 'Able')"));
    Exec(QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (7002, 'Attic')"));
    Exec(QStringLiteral("INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (7003, 'Zinc Box')"));
    const struct
    {
        COtherFolderTree::Branch branch;
        QList<qint32> byName;
    } cases[] = {
        {COtherFolderTree::kDealers, {5004, kDealerAnn, 5003, kDealerZed}},
        {COtherFolderTree::kLocations, {7002, kLocationSafe, 7003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.branch));
        ASSERT_NO_FATAL_FAILURE(Select(c.branch));
        QHeaderView* header = list->horizontalHeader();
        // The section under a point 2 pixels into section 0's place, which must be titled Name.
        const int name = header->logicalIndexAt(header->sectionViewportPosition(0) + 2);
        ASSERT_GE(name, 0);
        ASSERT_EQ(list->model()->headerData(name, Qt::Horizontal).toString(), QStringLiteral("Name"));
        // The first order may be up or down; the rows must match whichever the arrow shows, the
        // reverse of byName when it points down.
        const bool descending = header->isSortIndicatorShown() && header->sortIndicatorSection() == name &&
                                header->sortIndicatorOrder() == Qt::DescendingOrder;
        QList<qint32> expected = c.byName;
        if (descending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(ListedIds(), expected);

        // A real mouse click on the header, 5 pixels into the Name section at half its height,
        // unlike ClickHeader, which only emits the header's signal.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(name) + 5, header->height() / 2));
        ASSERT_TRUE(header->isSortIndicatorShown());
        ASSERT_EQ(header->sortIndicatorSection(), name);
        expected = c.byName;
        // Which direction the click chose is read from the arrow, not assumed.
        if (header->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(ListedIds(), expected);
    }
}

TEST_F(ViewByListTest, TotalsOfNotesSkipNullAmountsAndRecordModesClearThem)
{
    // noteA gets paid 10, value 4 and quantity 3; noteB keeps its quantity while both its amounts
    // become NULL.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Amount Paid] = 10, [Current Value] = 4, [Quantity] = 3 "
                        "WHERE [ID] = %1")
             .arg(m_noteA));
    Exec(QStringLiteral(
             "UPDATE [My Collection] SET [Amount Paid] = NULL, [Current Value] = NULL WHERE [ID] = %1")
             .arg(m_noteB));
    struct Case
    {
        const char* label;
        COtherFolderTree::Branch branch;
        const char* child;
        qint32 quantity;
        double cost;
        double value;
        bool valid;
    };
    // For the notes: quantity 4 (noteA's 3 and noteB's 1), cost 10 and value 4 * 3 = 12, as
    // noteB's NULLs add nothing; the list of records counts its two dealers.
    const Case cases[] = {
        {"dealer's notes", COtherFolderTree::kDealers, "Ann's Notes", 4, 10.0, 12.0, true},
        {"month", COtherFolderTree::kPurchases, "March, 2023", 4, 10.0, 12.0, true},
        // A list of records has no amounts; its count is of the records listed.
        {"records", COtherFolderTree::kDealers, "", 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Select(c.branch, QString::fromUtf8(c.child)));
        EXPECT_EQ(list->UpdateTotals(), 1);
        EXPECT_EQ(list->Totals().Quantity(), c.quantity);
        // For a list of records the cost is not valid, so the amounts are compared only where
        // valid is set.
        EXPECT_EQ(list->Totals().Cost().GetStatus() == COleCurrency::valid, c.valid);
        if (c.valid) {
            // m_cur holds ten-thousandths of a unit, so 100000 is 10.00.
            EXPECT_DOUBLE_EQ(double(list->Totals().Cost().m_cur) / 10000.0, c.cost);
            EXPECT_DOUBLE_EQ(double(list->Totals().Value().m_cur) / 10000.0, c.value);
        }
    }
}

TEST_F(ViewByListTest, ExportWritesACollectionFileAndAsksAgainForATakenName)
{
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers));
    const QString path = TempPath(QStringLiteral("Cote dIvoire.MDB"));
    // The first export creates the file; the next two find "Dealers" taken.
    QStringList asked;
    QStringList answers = {QStringLiteral("Dealers"), QStringLiteral("Dealers 2")};
    // Stands for the table name dialog: records the proposed table and the file, answers from
    // answers in turn, and cancels once none are left.
    list->SetTableNameDialog([&](QString& table, const QString& file) {
        asked << table + QLatin1Char('@') + file;
        if (answers.isEmpty())
            return false;
        table = answers.takeFirst();
        return true;
    });
    // The file does not exist yet, so the table is written without a question.
    ASSERT_TRUE(list->ExportToFile(path));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_TRUE(list->ExportToFile(path));
    // The second export asks twice: "Dealers" is taken, the answer "Dealers" is still taken and
    // asked again, then "Dealers 2" is written; the file is named without its folder.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Dealers@Cote dIvoire.MDB"),
                                  QStringLiteral("Dealers@Cote dIvoire.MDB")}));
    // Cancel ends it with nothing written.
    EXPECT_FALSE(list->ExportToFile(path));

    CDaoDatabase other;
    // The export file is opened with the default database password.
    const QString connect = QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword);
    other.Open(path, false, true, connect);
    // The dealers' IDs land in the table the second answer named.
    EXPECT_EQ(testsupport::IntColumn(other, QStringLiteral("SELECT [DealerId] FROM [Dealers 2] ORDER BY 1")),
              (QList<qint32>{kDealerAnn, kDealerZed}));
    other.Close();

    // A folder of values names no table: its notes go to "Notes".
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kStatus, QStringLiteral("A;B")));
    // No answer is left, so any question would cancel; the success shows "Notes" was taken without
    // asking.
    ASSERT_TRUE(list->ExportToFile(path));
    other.Open(path, false, true, connect);
    EXPECT_EQ(testsupport::IntColumn(other, QStringLiteral("SELECT [ID] FROM [Notes]")),
              QList<qint32>{m_noteA});
    other.Close();
}

TEST_F(ViewByListTest, AFolderWithoutRowsToCopySaysSoAndWritesNothing)
{
    // A saved query's folder whose notes the list refuses to export: for a collection file and for
    // a workbook alike the message is expected and no file appears.
    SaveQuery("Cheap ones", NotesStatement("WHERE [Quantity] > 1"));
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Cheap ones")));
    for (const char* name : {"query.mdb", "query.xlsx"}) {
        SCOPED_TRACE(name);
        // One scripted answer for each name, used by that export.
        m_prompts.AnswerMessage(IDOK, QStringLiteral("The notes of this folder cannot be exported."));
        const QString path = TempPath(QString::fromLatin1(name));
        EXPECT_FALSE(list->ExportToFile(path));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(ViewByListTest, ExportToXlsxIsARealWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers));
    // Both names write dealers.xlsx in the same folder, so an .XLS name is given the workbook
    // extension.
    for (const char* name : {"dealers.XLS", "dealers.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = TempPath(QString::fromLatin1(name));
        ASSERT_TRUE(list->ExportToFile(path));
        const QString written = QFileInfo(path).path() + QStringLiteral("/dealers.xlsx");
        ASSERT_TRUE(QFileInfo::exists(written));
        // The script loads the workbook with openpyxl, takes the first sheet, finds the DealerName
        // column by the header row and prints the sheet title and the sorted names.
        const QString script =
            QStringLiteral("import sys, openpyxl\n"
                           "wb = openpyxl.load_workbook(sys.argv[1])\n"
                           "ws = wb.worksheets[0]\n"
                           "rows = list(ws.iter_rows(values_only=True))\n"
                           "head = list(rows[0])\n"
                           "names = sorted(r[head.index('DealerName')] for r in rows[1:])\n"
                           "print(ws.title + '|' + ','.join(names))\n");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, written});
        // One minute at most for the interpreter; its error output shows in the failure.
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
        EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
                  QStringLiteral("Dealers|Ann's Notes,Zed"));
        // Removed so the second name's export is checked on a file of its own.
        QFile::remove(written);
    }
}

TEST_F(ViewByListTest, AnAddedRecordJoinsAListOfItsKindOnly)
{
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers));
    ASSERT_EQ(list->GetItemCount(), 2);
    Exec(QStringLiteral("INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (5003, 'Mid')"));
    // The new dealer's record, handed to the views in the hint.
    auto pNew = CDealersSet::OpenRecord(theApp().Context(), 5003);
    ASSERT_NE(pNew, nullptr);
    struct Case
    {
        int hint;
        int count;
    };
    // A customer's hint leaves the dealers alone; the dealers' takes it.
    for (const Case& c :
         {Case{COtherListView::kHintCustomerAdded, 2}, Case{COtherListView::kHintDealerAdded, 3}}) {
        SCOPED_TRACE(c.hint);
        // Each hint carries the record set; only the dealers' hint adds it, so the count stays 2
        // and then becomes 3.
        doc->UpdateAllViews(nullptr, c.hint, CHintObject(static_cast<CDaoRecordset*>(pNew.get())));
        EXPECT_EQ(list->GetItemCount(), c.count);
    }
    // The added record is the one selected after its hint.
    ASSERT_EQ(list->GetSelectedCount(), 1);
    list->SyncSelRecordSet();
    EXPECT_EQ(list->GetSelRecordSet()->GetID(), 5003);
}

TEST_F(ViewByListTest, EachAddedHintJoinsOnlyTheListOfItsKind)
{
    // All five added hints; each case sends every one but its own before its own.
    const int hints[] = {COtherListView::kHintGradingServiceAdded, COtherListView::kHintCustomerAdded,
                         COtherListView::kHintDealerAdded, COtherListView::kHintLocationAdded,
                         COtherListView::kHintSetAdded};
    struct Case
    {
        COtherFolderTree::Branch branch;
        int hint;
        const char* insert;
        qint32 id;
        // Opens the case's new record in a set of its kind.
        std::function<std::unique_ptr<CDisplayRecord>(qint32)> open;
    };
    const Case cases[] = {
        {COtherFolderTree::kGradingServices, COtherListView::kHintGradingServiceAdded,
         "INSERT INTO [GradingServices] ([GradingServiceID], [GradingServiceName]) VALUES (8101, 'Grader')",
         8101, [](qint32 id) { return CGradingServicesSet::OpenRecord(theApp().Context(), id); }},
        {COtherFolderTree::kCustomers, COtherListView::kHintCustomerAdded,
         "INSERT INTO [Customers] ([CustomerID], [CustomerName]) VALUES (8102, 'Buyer')", 8102,
         [](qint32 id) { return CCustomersSet::OpenRecord(theApp().Context(), id); }},
        {COtherFolderTree::kDealers, COtherListView::kHintDealerAdded,
         "INSERT INTO [Dealers] ([DealerId], [DealerName]) VALUES (8103, 'Seller')", 8103,
         [](qint32 id) { return CDealersSet::OpenRecord(theApp().Context(), id); }},
        {COtherFolderTree::kLocations, COtherListView::kHintLocationAdded,
         "INSERT INTO [Locations] ([LocationId], [LocationName]) VALUES (8104, 'Drawer')", 8104,
         [](qint32 id) { return CLocationsSet::OpenRecord(theApp().Context(), id); }},
        {COtherFolderTree::kSets, COtherListView::kHintSetAdded,
         "INSERT INTO [Sets] ([NameId], [Name]) VALUES (8105, 'Run')", 8105,
         [](qint32 id) { return CSetsSet::OpenRecord(theApp().Context(), id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        ASSERT_NO_FATAL_FAILURE(Select(c.branch));
        const int before = list->GetItemCount();
        ASSERT_NO_FATAL_FAILURE(Exec(QString::fromUtf8(c.insert)));
        // The insert runs first, so the record opened for the hint is already in the file.
        std::unique_ptr<CDisplayRecord> pNew = c.open(c.id);
        ASSERT_NE(pNew, nullptr);
        // Every other kind's hint first: the list stays as it is.
        for (const int hint : hints) {
            if (hint == c.hint)
                continue;
            doc->UpdateAllViews(nullptr, hint, CHintObject(static_cast<CDaoRecordset*>(pNew.get())));
            EXPECT_EQ(list->GetItemCount(), before) << hint;
        }
        doc->UpdateAllViews(nullptr, c.hint, CHintObject(static_cast<CDaoRecordset*>(pNew.get())));
        // Only the case's own hint adds one row, the new record, which is then the selected one.
        EXPECT_EQ(list->GetItemCount(), before + 1);
        EXPECT_TRUE(ListedIds().contains(c.id));
        ASSERT_EQ(list->GetSelectedCount(), 1);
        list->SyncSelRecordSet();
        EXPECT_EQ(list->GetSelRecordSet()->GetID(), c.id);
    }
}

TEST_F(ViewByListTest, DeleteKeyAsksForTheCountAndMovesNotesToTheTrash)
{
    // A dealer's notes: noteA and noteB.
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers, QStringLiteral("Ann's Notes")));
    list->selectAll();
    // The question must name the count, '2 Items'; Yes lets the delete go on.
    m_prompts.AnswerMessage(IDYES, QStringLiteral("'2 Items'"));
    // The key press goes straight to the list.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &press);
    // Each note's collection becomes the trash, and the list then shows neither.
    for (qint32 id : {m_noteA, m_noteB}) {
        EXPECT_EQ(
            testsupport::QueryLong(
                *Db(), QStringLiteral("SELECT [CollectionId] FROM [My Collection] WHERE [ID] = %1").arg(id)),
            kTrashId);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ViewByListTest, DeleteAndPropertiesHintsOnlyForTheActiveView)
{
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers));
    // One row selected, so an active list has something to delete.
    list->selectRow(0);
    struct Case
    {
        bool active;
        bool answered;
    };
    // Inactive, then active: the ID_DELETE hint carrying a command UI is handled and enabled only
    // when this list is the document's active list view.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        doc->SetActiveListView(c.active ? list.get() : nullptr);
        CCmdUI ui;
        ui.m_nID = cmd::ID_DELETE;
        doc->UpdateAllViews(nullptr, cmd::ID_DELETE, CHintObject(&ui));
        EXPECT_EQ(ui.m_bHandled, c.answered);
        EXPECT_EQ(ui.m_bEnabled, c.answered);
    }
}

// ----------------------------------------------------------- saved queries

TEST_F(ViewByListTest, ASavedQueryListSortsByAHeaderClick)
{
    const qint32 v = FirstVariety(kType1928);
    // Ids in another order than the values.
    const qint32 n30 = AddNote(kMineId, v, "[Comments], [Current Value]", "'by value', 30");
    const qint32 n5 = AddNote(kMineId, v, "[Comments], [Current Value]", "'by value', 5");
    const qint32 n100 = AddNote(kMineId, v, "[Comments], [Current Value]", "'by value', 100");
    const qint32 n12 = AddNote(kMineId, v, "[Comments], [Current Value]", "'by value', 12.5");
    // The query lists the four notes by their comment.
    SaveQuery("By value", NotesStatement("WHERE [My Collection].[Comments] = 'by value'"));
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("By value")));
    ASSERT_EQ(list->GetListMode(), CCollectDoc::kModeNotes);
    ASSERT_EQ(list->GetItemCount(), 4);

    const int value = ColumnTitled(QStringLiteral("Current Value"));
    ASSERT_GE(value, 0);
    // The first click sorts up, no down arrow: 5, 12.5, 30, 100; the second turns it down.
    ClickHeader(value);
    EXPECT_EQ(Arrow(), std::make_pair(value, false));
    EXPECT_EQ(ListedIds(), (QList<qint32>{n5, n12, n30, n100}));
    ClickHeader(value);
    EXPECT_EQ(Arrow(), std::make_pair(value, true));
    EXPECT_EQ(ListedIds(), (QList<qint32>{n100, n30, n12, n5}));
}

// A saved query's rows come in its own order: the arrow another list left
// does not say otherwise.
TEST_F(ViewByListTest, ASavedQueryListShowsNoArrowLeftByAnotherList)
{
    // The dealer's notes list is sorted by Grade, leaving its arrow on the header.
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kDealers, QStringLiteral("Ann's Notes")));
    const int grade = ColumnTitled(QStringLiteral("Grade"));
    ASSERT_GE(grade, 0);
    ClickHeader(grade);
    ASSERT_EQ(Arrow().first, grade);

    SaveQuery("Mine", NotesStatement("WHERE [My Collection].[CollectionId] = 3"));
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Mine")));
    ASSERT_EQ(list->GetListMode(), CCollectDoc::kModeNotes);
    EXPECT_EQ(list->GetItemCount(), 4);
    // The query's four notes show no arrow, though the other list left one.
    EXPECT_EQ(Arrow().first, -1);
}

// A click sorts a query that has an ORDER BY of its own on the clicked
// column first; the query's own order still orders the notes of one value.
TEST_F(ViewByListTest, AHeaderClickLeadsTheQuerysOwnOrder)
{
    const qint32 v = FirstVariety(kType1928);
    // Grades A to D crossed with values 5 and 10, so the grade order differs from both the value
    // order and the insertion order.
    const qint32 d10 = AddNote(kMineId, v, "[Comments], [Current Value], [Grade]", "'own', 10, 'D'");
    const qint32 c5 = AddNote(kMineId, v, "[Comments], [Current Value], [Grade]", "'own', 5, 'C'");
    const qint32 b10 = AddNote(kMineId, v, "[Comments], [Current Value], [Grade]", "'own', 10, 'B'");
    const qint32 a5 = AddNote(kMineId, v, "[Comments], [Current Value], [Grade]", "'own', 5, 'A'");
    SaveQuery("By grade",
              NotesStatement("WHERE [My Collection].[Comments] = 'own' ORDER BY [My Collection].[Grade]"));
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("By grade")));
    // The query's own ORDER BY Grade: a5, b10, c5, d10, with no arrow.
    EXPECT_EQ(ListedIds(), (QList<qint32>{a5, b10, c5, d10}));
    EXPECT_EQ(Arrow().first, -1);

    const int value = ColumnTitled(QStringLiteral("Current Value"));
    ASSERT_GE(value, 0);
    ClickHeader(value);
    EXPECT_EQ(Arrow(), std::make_pair(value, false));
    // Up by value: the 5s before the 10s, each pair still in grade order.
    EXPECT_EQ(ListedIds(), (QList<qint32>{a5, c5, b10, d10}));
    ClickHeader(value);
    EXPECT_EQ(Arrow(), std::make_pair(value, true));
    // Down by value: the 10s first, while within each value the grade order stays upward, not
    // reversed.
    EXPECT_EQ(ListedIds(), (QList<qint32>{b10, d10, a5, c5}));
}

// Notes of one value keep the query's order, sorted up and down, also where
// an index holds the sort column (the file has one for Amount Paid).
TEST_F(ViewByListTest, NotesOfOneValueKeepTheQuerysOrderInBothDirections)
{
    dao::Statement index = Db()->connection()->Prepare(
        QStringLiteral("SELECT group_concat(name) FROM pragma_index_info('My Collection.By Amount Paid')"),
        dao::Access::Maintenance, jet::StatementKind::Select);
    ASSERT_TRUE(index.Step());
    ASSERT_EQ(index.Text(0), QStringLiteral("Amount Paid,CollectionId"));
    const qint32 v = FirstVariety(kType1928);
    const char* const columns = "[Comments], [Amount Paid], [Grade]";
    // Ties in two collections, so that neither the collections nor the
    // reverse of the query's order sorts them as it does.
    const qint32 b = AddNote(kMineId, v, columns, "'tie', 33.33, 'B'");
    const qint32 high = AddNote(kMineId, v, columns, "'tie', 50, 'E'");
    const qint32 c = AddNote(kWantId, v, columns, "'tie', 33.33, 'C'");
    const qint32 low = AddNote(kWantId, v, columns, "'tie', 10, 'D'");
    const qint32 a = AddNote(kMineId, v, columns, "'tie', 33.33, 'A'");
    // For each query: its own order, then up and down by Amount Paid; the ties keep the query's
    // order both ways, e.g. As written gives low, b, c, a, high up and high, b, c, a, low down.
    const struct
    {
        const char* name;
        const char* rest;
        QList<qint32> unsorted;
        QList<qint32> up;
        QList<qint32> down;
    } cases[] = {
        {"As written",
         "WHERE [My Collection].[Comments] = 'tie'",
         {b, high, c, low, a},
         {low, b, c, a, high},
         {high, b, c, a, low}},
        {"By grade",
         "WHERE [My Collection].[Comments] = 'tie' ORDER BY [My Collection].[Grade]",
         {a, b, c, low, high},
         {low, a, b, c, high},
         {high, a, b, c, low}},
        {"By grade down",
         "WHERE [My Collection].[Comments] = 'tie' ORDER BY [My Collection].[Grade] DESC",
         {high, low, c, b, a},
         {low, c, b, a, high},
         {high, c, b, a, low}},
    };
    for (const auto& c : cases)
        SaveQuery(c.name, NotesStatement(c.rest));
    CHeaderMgr* pColumns = CCollectionModels::Of(theApp().Context()).Columns();
    const CColumnInfo* pPaidColumn = pColumns->FindColumn(int(NoteColumn::AmountPaid));
    ASSERT_NE(pPaidColumn, nullptr);
    // Amount Paid is appended to the View By columns, so the list has a section to click.
    ASSERT_NE(pColumns->AppendColumnCopy(kKindViewBy, *pPaidColumn), nullptr);
    // The first query is shown before the column is looked up, so the header has the notes'
    // columns.
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QString::fromUtf8(cases[0].name)));
    const int paid = ColumnTitled(QStringLiteral("Amount Paid"));
    ASSERT_GE(paid, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QString::fromUtf8(c.name)));
        EXPECT_EQ(ListedIds(), c.unsorted);
        // Two clicks: one sorts up, the other down.
        QList<bool> directions;
        // Which direction the first click sorts is not assumed; the two clicks must give both.
        for (int click = 0; click < 2; ++click) {
            ClickHeader(paid);
            ASSERT_EQ(Arrow().first, paid);
            const bool down = Arrow().second;
            directions << down;
            EXPECT_EQ(ListedIds(), down ? c.down : c.up) << (down ? "down" : "up");
        }
        EXPECT_NE(directions.first(), directions.last());
    }
}

// Showing a saved query runs its statement once, to list it: asking
// whether the list can show it runs nothing of its own (a query over many
// notes with an ORDER BY is sorted once); a header click runs it once more.
TEST_F(ViewByListTest, ShowingOrSortingASavedQueryRunsItOnce)
{
    const qint32 v = FirstVariety(kType1928);
    // Two notes whose comment, 'once', appears only in the statements that read the query's rows.
    AddNote(kMineId, v, "[Comments], [Current Value]", "'once', 10");
    AddNote(kMineId, v, "[Comments], [Current Value]", "'once', 5");
    SaveQuery("Once",
              NotesStatement("WHERE [My Collection].[Comments] = 'once' ORDER BY [My Collection].[Grade]"));
    SaveQuery("Mine", NotesStatement("WHERE [My Collection].[CollectionId] = 3"));
    // Another query is shown first, so selecting "Once" changes the list.
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Mine")));
    // The statements that read the query's rows name its condition; the
    // rows read by their keys do not.
    const auto runs = [](const testsupport::StatementTrace& trace) {
        return trace.Statements().filter(QStringLiteral("'once'"));
    };
    {
        // The trace records the statements run on the file's connection while it lives.
        testsupport::StatementTrace trace(Db()->connection()->handle());
        ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Once")));
        ASSERT_EQ(list->GetItemCount(), 2);
        // Listing the two notes runs the query once, its ORDER BY included.
        EXPECT_EQ(runs(trace).size(), 1) << qPrintable(runs(trace).join(QLatin1Char('\n')));
    }
    const int value = ColumnTitled(QStringLiteral("Current Value"));
    ASSERT_GE(value, 0);
    // A fresh trace for the click alone.
    testsupport::StatementTrace trace(Db()->connection()->handle());
    ClickHeader(value);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(runs(trace).size(), 1) << qPrintable(runs(trace).join(QLatin1Char('\n')));
}

// A saved query whose rows are no notes, or which the list cannot open, is
// not listed: the user is told why in place of the layer's failure.
TEST_F(ViewByListTest, OpeningAQueryTheListCannotShowSaysWhy)
{
    const struct
    {
        // Each case: a saved query the notes list refuses and the message telling why.
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        {"Totals",
         "TRANSFORM Sum([Quantity]) SELECT [CollectionId] FROM [My Collection] GROUP BY [CollectionId] "
         "PIVOT [Status]",
         "The notes list cannot show the query \"Totals\": it is a crosstab query, whose rows are totals of "
         "groups, not notes."},
        {"Comments only", "SELECT [Comments], [Status] FROM [My Collection]",
         "The notes list cannot show the query \"Comments only\": its rows have no [ID] field, by which the "
         "list finds each note."},
        {"Notes alone", "SELECT * FROM [My Collection]",
         "The notes list cannot show the query \"Notes alone\": its rows lack fields the list reads of each "
         "note, [YearsPrinted] among them: it reads a note's own fields with its type's and its variety's."},
        {"At least",
         "PARAMETERS [Least] Currency; SELECT * FROM [My Collection] WHERE [Current Value] >= [Least]",
         "The notes list cannot show the query \"At least\": it asks for parameter values, and the list "
         "opens a query without asking for any."},
    };
    for (const auto& c : cases)
        SaveQuery(c.name, QString::fromUtf8(c.sql));
    SaveQuery("Mine", NotesStatement("WHERE [My Collection].[CollectionId] = 3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list shows another folder's notes first.
        ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Mine")));
        ASSERT_GT(list->GetItemCount(), 0);
        // The expected message is scripted before the selection that raises it.
        m_prompts.AnswerMessage(IDOK, QString::fromUtf8(c.message));
        ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QString::fromUtf8(c.name)));
        // The scripted answer was used, and the last question asked is that message.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        ASSERT_FALSE(m_prompts.Questions().isEmpty());
        EXPECT_EQ(m_prompts.Questions().last().text.toStdString(), c.message);
        // None of the other folder's notes stays under the query.
        EXPECT_EQ(list->GetItemCount(), 0);
    }
}

TEST_F(ViewByListTest, OpeningAQueryNestedTooDeepSaysSoWithItsName)
{
    // As a file from elsewhere holds it: written into the file, not through
    // the layer that refuses it.
    const QString deep = NotesStatement("WHERE ") + QString(1000, u'(') + QStringLiteral("[Quantity] = 3") +
                         QString(1000, u')');
    // The thousand nested parentheses are written straight into MSysQueryDefs under Id 900.
    Exec(
        QStringLiteral("INSERT INTO MSysQueryDefs (Name, SQL, Id) VALUES ('Too Deep', '%1', 900)").arg(deep));
    SaveQuery("Mine", NotesStatement("WHERE [My Collection].[CollectionId] = 3"));
    // Another query's notes are listed first, so the refusal must empty the list.
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Mine")));
    ASSERT_GT(list->GetItemCount(), 0);
    // The layer's own reason follows the query's name.
    const QString message =
        QStringLiteral("The notes list cannot show the query \"Too Deep\": Query is too complex.");
    m_prompts.AnswerMessage(IDOK, message);
    ASSERT_NO_FATAL_FAILURE(Select(COtherFolderTree::kQueries, QStringLiteral("Too Deep")));
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    ASSERT_FALSE(m_prompts.Questions().isEmpty());
    EXPECT_EQ(m_prompts.Questions().last().text, message);
    EXPECT_EQ(list->GetItemCount(), 0);
}
