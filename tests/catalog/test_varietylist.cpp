// The variety list and the removal of varieties: loading by type, sorting
// that keeps the selection, finding by catalogue number, the selection after
// a delete, cell edits that write the edited row's variety, the context
// menu's searches, and removals that take notes, value rows and attachments
// with them or nothing at all.
#include "catalog/picturepages.h"
#include "catalog/typesset.h"
#include "catalog/varietiesset.h"
#include "catalog/varietystatements.h"
#include "catalog/yearslistctrl.h"
#include "data/file/collectionfile.h"
#include "display/weblinks.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "res/commands.h"
#include "support/statementtrace.h"
#include "tests/catalog/catalog_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

using namespace catalogtest;

namespace {

// Column codes that ShowType gives the FR# and Series columns. GetCellText addresses a column by
// this code, while WriteCellText takes the column's position.
constexpr int kFRCode = 23;
constexpr int kSeriesCode = 3;

// What hangs off the catalogue, as one text to compare before and after.
QString Snapshot()
{
    // Five id lists, each ordered so that the text is stable. Ids are joined with commas and
    // tables with bars, so an empty table still keeps its place: parts "1,2", "", "5", "", "" give
    // "1,2||5||".
    QStringList parts;
    for (const char* sql : {"SELECT [VarietyID] FROM [Varieties] ORDER BY [VarietyID]",
                            "SELECT [ID] FROM [My Collection] ORDER BY [ID]",
                            "SELECT [ItemID] FROM [NotebookItems] ORDER BY [ItemID]",
                            "SELECT [ItemID] FROM [Attachments] ORDER BY [ItemID]",
                            "SELECT [VarietyID] FROM [MDVal~1] ORDER BY [VarietyID]"}) {
        QStringList ids;
        for (qint32 id : testsupport::IntColumn(*theSession().File().GetDatabase(), QString::fromLatin1(sql)))
            ids.append(QString::number(id));
        parts.append(ids.join(u','));
    }
    return parts.join(u'|');
}

} // namespace

class VarietyListTest : public CatalogDb
{
protected:
    void SetUp() override
    {
        // If the base setup fails, this returns before the list is built, and gtest then skips the
        // test body.
        ASSERT_NO_FATAL_FAILURE(CatalogDb::SetUp());
        list = std::make_unique<CYearsListCtrl>(theSession().Context());
        list->resize(700, 300);
    }
    void TearDown() override
    {
        // The list goes first, while everything the base fixture set up still exists.
        list.reset();
        CatalogDb::TearDown();
    }

    // The list on a type with FR# and Series columns.
    void ShowType(qint32 typeId)
    {
        // The item count is copied into the model by hand after loading. All existing columns are
        // then dropped, so column 0 is always FR# and column 1 is always Series, and
        // SortByColumn(1) sorts by Series.
        list->LoadType(typeId);
        list->GetListModel()->SetItemCount(list->GetItemCount());
        IListHeader* header = list->GetHeader();
        while (header->GetColumnCount() > 0)
            header->DeleteColumn(0);
        header->InsertColumn(0, QStringLiteral("FR#"), 80, kFRCode, Qt::AlignLeft);
        header->InsertColumn(1, QStringLiteral("Series"), 80, kSeriesCode, Qt::AlignLeft);
    }
    qint32 SelectedId() { return list->GetSelectedVarietyID(); }
    // One id per row, in display order. A row for which GetVarietyAt gives nothing counts as -1,
    // so it still shows in the size checks.
    QList<qint32> RowIds()
    {
        QList<qint32> ids;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const auto variety = list->GetVarietyAt(row);
            ids.append(variety ? variety->m_VarietyID : -1);
        }
        return ids;
    }

    std::unique_ptr<CYearsListCtrl> list;
};

// Both 0 and -1 load all seven varieties with no WHERE clause. A type with no varieties and the
// unknown id 4242 both load zero rows but still return 0. GetCurrentType keeps whatever value was
// passed, including -1.
TEST_F(VarietyListTest, LoadTypeTakesOneTypeOrEveryVariety)
{
    const struct
    {
        qint32 type;
        int rows;
    } cases[] = {{0, 7}, {-1, 7}, {kIvoryType, 5}, {kDollarType, 2}, {kFiveType, 0}, {4242, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(list->LoadType(c.type), 0);
        EXPECT_EQ(list->GetItemCount(), c.rows) << c.type;
        EXPECT_EQ(list->GetCurrentType(), c.type);
        EXPECT_EQ(list->GetSQL().contains(QStringLiteral("WHERE [Varieties].[TypeID] = ")),
                  c.type != 0 && c.type != -1);
    }
}

// Member pointers let one loop drive the three finders. Row 0 is selected first, so a miss showing
// -1 proves that the finder cleared the selection rather than leaving the old one. The quoted
// texts must be matched as literal numbers, and "O'Neil" is found by pick number but not by KL
// number, so each finder reads only its own column.
TEST_F(VarietyListTest, FindQuotesTheNumberAndSelectsNothingWithoutAMatch)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    const struct
    {
        int (CYearsListCtrl::*find)(const QString&, bool);
        QString text;
        qint32 found;
    } cases[] = {
        {&CYearsListCtrl::FindPickNum, QStringLiteral("O'Neil"), kApostrophe},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("1234*"), kStar},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("A/B"), kSlash},
        {&CYearsListCtrl::FindFRNum, QStringLiteral(".."), kDots},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("12345"), -1},
        {&CYearsListCtrl::FindFRNum, QStringLiteral("' OR ''='"), -1},
        {&CYearsListCtrl::FindKLNum, QStringLiteral("O'Neil"), -1},
    };
    for (const auto& c : cases) {
        list->SelectRow(0);
        // Each finder returns 0 whether or not a row matched; only the selection tells the
        // outcome.
        EXPECT_EQ((list.get()->*c.find)(c.text, false), 0);
        EXPECT_EQ(SelectedId(), c.found) << qPrintable(c.text);
    }
    // Type-ahead answers the row, or -1 with nothing found.
    EXPECT_EQ(list->FindByFRNum(QStringLiteral("nothing"), true), -1);
    // With true, FindByFRNum answers a row index instead of a status, and still selects the row.
    const int row = list->FindByFRNum(QStringLiteral("A/B"), true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(SelectedId(), kSlash);
}

// Both sorts use the Series column. The selection must follow the variety, not the row number,
// through each reorder.
TEST_F(VarietyListTest, SortingTurnsAndKeepsTheSelectedVariety)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    list->SelectVariety(kSlash);
    ASSERT_EQ(SelectedId(), kSlash);
    ASSERT_TRUE(list->SortByColumn(1));
    const QList<qint32> first = RowIds();
    EXPECT_EQ(SelectedId(), kSlash);
    ASSERT_TRUE(list->SortByColumn(1));
    QList<qint32> second = RowIds();
    EXPECT_EQ(SelectedId(), kSlash);
    ASSERT_EQ(first.size(), 5);
    // Reversing the second order and comparing it with the first checks that a repeated click on
    // the same column flips the direction.
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(first, second) << "a second click turns the order";
}

// Two sorts leave the display order different from the set's own order.
TEST_F(VarietyListTest, ACellEditAfterASortWritesTheEditedRowsVariety)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    ASSERT_TRUE(list->SortByColumn(1));
    ASSERT_TRUE(list->SortByColumn(1));
    // Leave the set's cursor elsewhere, as painting does.
    list->GetCellText(4, kFRCode);
    // The target is read between two cell reads, so the set's cursor sits on another row when the
    // write happens. The write must find the variety for row 1 again instead of using the cursor.
    const auto target = list->GetVarietyAt(1);
    ASSERT_TRUE(target);
    list->GetCellText(3, kFRCode);
    // Position 0 is FR#. The apostrophe shows that the value is stored as given, and the second
    // query, with the quote doubled, finds exactly the one row.
    ASSERT_TRUE(list->WriteCellText(1, 0, QStringLiteral("77'7")));
    EXPECT_EQ(Text(QStringLiteral("SELECT [FRNum] FROM [Varieties] WHERE [VarietyID] = %1")
                       .arg(target->m_VarietyID)),
              QStringLiteral("77'7"));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] WHERE [FRNum] = '77''7'")),
              QList<qint32>{target->m_VarietyID});
    // A column the set does not write changes nothing.
    list->GetHeader()->InsertColumn(2, QStringLiteral("Owned"), 40, 9999, Qt::AlignLeft);
    // Code 9999 names no field the set knows, so the write reports false.
    EXPECT_FALSE(list->WriteCellText(1, 2, QStringLiteral("x")));
}

TEST_F(VarietyListTest, DeletingKeepsARowSelectedNearTheDeletedOnes)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    // The ids are taken before any delete, so the expected selections can refer to the original
    // rows.
    const QList<qint32> ids = RowIds();
    ASSERT_EQ(ids.size(), 5);
    // A middle row: the row after it takes its place.
    list->SelectRow(1);
    // The rows become ids[0], ids[2], ids[3], ids[4]. Row 1 now holds ids[2], which is selected.
    ASSERT_TRUE(list->DeleteSelectedVarieties());
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(SelectedId(), ids.at(2));
    // The last row: the new last row.
    list->SelectRow(3);
    // Row 3 of four is the last row, ids[4]. After it goes, the rows are ids[0], ids[2], ids[3],
    // and the selection moves back to ids[3].
    ASSERT_TRUE(list->DeleteSelectedVarieties());
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(SelectedId(), ids.at(3));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [TypeID] = 100")), 3);
}

// Adds the command-menu helpers and a recorder that replaces opening URLs.
class VarietyListMenuTest : public VarietyListTest
{
protected:
    // Selects the rows of the given varieties (in list order).
    void SelectVarieties(const QList<qint32>& varietyIds)
    {
        // Whole rows are added with Select, so they accumulate. Because selection works by row,
        // the order of varietyIds does not matter. An id that is missing from the list fails here,
        // and callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        list->ClearSelection();
        const QList<qint32> ids = RowIds();
        for (qint32 id : varietyIds) {
            const int row = int(ids.indexOf(id));
            ASSERT_GE(row, 0) << id;
            list->selectionModel()->select(list->GetListModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Declared before opener, so it is built before the lambda can use it and destroyed after the
    // opener is gone.
    QList<QUrl> opened;
    // For the fixture's lifetime every URL is recorded instead of opened, and true reports the
    // open as done.
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
};

TEST_F(VarietyListMenuTest, TheSearchesNeedSelectedVarietiesButTheMarketplace)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    // The menu must hold exactly these five actions, in this order, with these command ids and
    // texts.
    const struct
    {
        int id;
        const char* text;
        bool needsRows;
    } items[] = {
        {cmd::ID_EBAY_CURRENT, "Show Cu&rrent eBay (tm) Auctions...", true},
        {cmd::ID_EBAY_COMPLETED, "S&how Completed eBay (tm) Auctions...", true},
        {cmd::ID_EBAY_BOTH, "Show Current/Completed eBay (tm) Auctions...\tCtrl+Y", true},
        {cmd::ID_MARKETPLACE, "Search the Collectibles &Marketplace...", false},
        {cmd::ID_VIEW_IN_BROWSER, "&View in Browser...", true},
    };
    // Empty, single and multiple selections. With nothing selected, only the marketplace search
    // stays enabled.
    const QList<QList<qint32>> selections = {{}, {kSlash}, {kStar, kSlash, kDots}};
    for (const QList<qint32>& selection : selections) {
        ASSERT_NO_FATAL_FAILURE(SelectVarieties(selection));
        std::unique_ptr<QMenu> menu = list->CreateContextMenu();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(items[i].text);
            SCOPED_TRACE(selection.size());
            EXPECT_EQ(actions[i]->data().toInt(), items[i].id);
            EXPECT_EQ(actions[i]->text(), QString::fromUtf8(items[i].text));
            EXPECT_EQ(actions[i]->isEnabled(), !selection.isEmpty() || !items[i].needsRows);
        }
    }
}

// The auction words of the "A/B" variety: its type's quoted words, then its
// own words; of it with the star variety: the numbers in brackets, the "*"
// gone, and no series (they differ).
const QString kOne = QStringLiteral("ivory+%22coast%22+500+A/B+1935");
const QString kSeveral = QStringLiteral("ivory+%22coast%22+500+%2B(1234,A/B)");

// The category text is passed the same way to build each expected URL.
TEST_F(VarietyListMenuTest, AuctionAndMarketplaceSearchesOpenTheSelectedVarietiesAddresses)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    const QString category = QStringLiteral("3412");
    const struct
    {
        QList<qint32> varieties;
        int id;
        QList<QUrl> urls;
    } cases[] = {
        {{kSlash}, cmd::ID_EBAY_CURRENT, {weblinks::AuctionSearchUrl(category, kOne, false)}},
        {{kSlash}, cmd::ID_EBAY_COMPLETED, {weblinks::AuctionSearchUrl(category, kOne, true)}},
        // Several varieties: the numbers in brackets, every "*" gone.
        {{kStar, kSlash}, cmd::ID_EBAY_CURRENT, {weblinks::AuctionSearchUrl(category, kSeveral, false)}},
        // One page per variety with a Friedberg number, in list order.
        {{kStar, kSlash, kApostrophe, kNumberless},
         cmd::ID_MARKETPLACE,
         {weblinks::MarketplaceSearchUrl(QStringLiteral("1234*")),
          weblinks::MarketplaceSearchUrl(QStringLiteral("A/B"))}},
        {{}, cmd::ID_MARKETPLACE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(SelectVarieties(c.varieties));
        // Cleared before each run, so only this command's URLs are compared.
        opened.clear();
        list->RunContextCommand(c.id);
        EXPECT_EQ(opened, c.urls);
        // The walk put the set back: the rows still read their own varieties.
        EXPECT_EQ(list->GetSelectedRowsInOrder().size(), c.varieties.size());
        // The command may suspend updates while it walks the rows; they must be back on
        // afterwards.
        EXPECT_TRUE(list->updatesEnabled());
    }
}

TEST_F(VarietyListMenuTest, CurrentAndCompletedAuctionsOpenOneAfterThePause)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    ASSERT_NO_FATAL_FAILURE(SelectVarieties({kSlash}));
    // The delay starts at the class default. It is shortened to 50 ms here so that the test waits
    // only briefly.
    EXPECT_EQ(list->GetCompletedSearchTimer().interval(), CYearsListCtrl::kCompletedSearchDelayMs);
    list->SetCompletedSearchDelay(50);
    list->RunContextCommand(cmd::ID_EBAY_BOTH);
    const QString category = QStringLiteral("3412");
    // Only the current-auction search opens at once; the completed search waits for the timer.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], weblinks::AuctionSearchUrl(category, kOne, false));
    EXPECT_TRUE(list->GetCompletedSearchTimer().isActive());
    // Events are pumped in 20 ms slices for up to five seconds. A timer that never fires ends in a
    // failed size check instead of a hang.
    QDeadlineTimer deadline(5000);
    while (opened.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], weblinks::AuctionSearchUrl(category, kOne, true));
    // Once the timer has fired, it is no longer active.
    EXPECT_FALSE(list->GetCompletedSearchTimer().isActive());
}

TEST_F(VarietyListMenuTest, ViewInBrowserOpensEachSelectedVarietysPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    // Each page is a local file, read back to check that it names its own variety, in selection
    // order.
    ASSERT_NO_FATAL_FAILURE(SelectVarieties({kStar, kDots}));
    list->RunContextCommand(cmd::ID_VIEW_IN_BROWSER);
    ASSERT_EQ(opened.size(), 2);
    QStringList pages;
    for (const QUrl& url : opened) {
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        pages.append(QString::fromUtf8(page.readAll()));
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1234*")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("..")));
    // Two varieties must produce two separate files.
    EXPECT_NE(opened[0], opened[1]);
}

// The pages and searches of selected varieties read the rows' attachments
// and their types' search words on a connection of their own beside the
// window (the window only finds the rows' ids); the pages open in the list's
// order.
TEST_F(VarietyListMenuTest, TheSelectedVarietiesAreReadBesideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ShowType(kIvoryType));
    ASSERT_NO_FATAL_FAILURE(SelectVarieties({kStar, kSlash}));
    const QString category = QStringLiteral("3412");
    const struct
    {
        int id;
        QStringList opened;
    } cases[] = {
        {cmd::ID_VIEW_IN_BROWSER,
         {QStringLiteral("%1.htm").arg(kStar), QStringLiteral("%1.htm").arg(kSlash)}},
        {cmd::ID_EBAY_CURRENT, {weblinks::AuctionSearchUrl(category, kSeveral, false).toString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        opened.clear();
        QStringList windowStatements;
        {
            // The trace records the window connection's statements only while the command runs,
            // and stops when this block ends.
            testsupport::StatementTrace trace(theSession().File().GetDatabase()->connection()->handle());
            list->RunContextCommand(c.id);
            windowStatements = trace.Statements();
        }
        QStringList shown;
        for (const QUrl& url : std::as_const(opened))
            shown.append(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString());
        EXPECT_EQ(shown, c.opened);
        // Every statement on the window's connection is checked case-insensitively for the three
        // words. Finding any of them means the row data was read there instead of on the separate
        // connection.
        for (const QString& sql : std::as_const(windowStatements)) {
            // The rows' own reads: attachments, the type's category and words.
            for (const char* read : {"Attachments", "eBayID", "Keywords"})
                EXPECT_FALSE(sql.contains(QLatin1String(read), Qt::CaseInsensitive)) << sql.toStdString();
        }
    }
}

// Works on the fixture's database directly, with no list.
class RemoveVarietiesTest : public CatalogDb
{
};

TEST_F(RemoveVarietiesTest, NotesValueRowsAndAttachmentsGoWithTheVarieties)
{
    // CountNotes counts across all the given ids: two for the pair together, none for the dots
    // variety.
    EXPECT_EQ(varietystatements::CountNotes(theSession().Context(), {kStar, kSlash}), 2);
    EXPECT_EQ(varietystatements::CountNotes(theSession().Context(), {kDots}), 0);
    ASSERT_TRUE(varietystatements::DeleteVarieties(theSession().Context(), {kStar, kSlash}));
    // Only the two deleted varieties leave the catalogue; the other five remain.
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [Varieties] ORDER BY [VarietyID]")),
              (QList<qint32>{kDots, kApostrophe, kNumberless, kDollar1, kDollar2}));
    // The collection, note, attachment and value rows left behind are the ones that never belonged
    // to the deleted pair.
    EXPECT_EQ(Column(QStringLiteral("SELECT [ID] FROM [My Collection]")), QList<qint32>{3});
    EXPECT_EQ(Column(QStringLiteral("SELECT [ItemID] FROM [NotebookItems]")), QList<qint32>{2});
    EXPECT_EQ(Column(QStringLiteral("SELECT [ItemID] FROM [Attachments] ORDER BY [ItemID]")),
              (QList<qint32>{3, 4, 5}));
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [MDVal~1]")), QList<qint32>{kDollar1});
}

TEST_F(RemoveVarietiesTest, AFailureMidwayLeavesTheFileUnchanged)
{
    // A listed value table without a [VarietyID] column fails after the
    // notes have gone.
    ASSERT_NO_FATAL_FAILURE(Exec(QStringLiteral("CREATE TABLE [MDVal~2] ([TypeID] LONG, [VF] CURRENCY)")));
    ASSERT_NO_FATAL_FAILURE(
        Exec(QStringLiteral("INSERT INTO [ValueTables] ([TableID], [Name], [TableName]) VALUES (2, 'Old', "
                            "'MDVal~2')")));
    // Captured after the extra table is added, so the comparison covers only what DeleteVarieties
    // did.
    const QString before = Snapshot();
    // The delete reports false, and the unchanged snapshot shows that the notes removed before the
    // failure came back too.
    EXPECT_FALSE(varietystatements::DeleteVarieties(theSession().Context(), {kStar, kDollar1}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RemoveVarietiesTest, ThePageAsksNamingVarietiesAndNotesFirst)
{
    // The page works on a type set opened on this type and shows its five varieties through its
    // own list.
    CTypesSet type(theSession().Context(), Db());
    ASSERT_TRUE(type.OpenType(kIvoryType, false));
    CAddCoinPage page(theSession().Context(), Hooks());
    page.SetTypeSet(&type);
    CYearsListCtrl* list = page.GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    list->SelectVariety(kStar);
    const QString before = Snapshot();
    // The first answer is No. Nothing may change, and exactly one question must have been asked,
    // naming the one note.
    prompts.AnswerMessage(IDNO, QStringLiteral("1234*"));
    page.OnRemove();
    EXPECT_EQ(Snapshot(), before) << "No removes nothing";
    ASSERT_EQ(prompts.Questions().size(), 1);
    EXPECT_TRUE(prompts.Questions().first().text.contains(QStringLiteral("1 note(s)")));

    // A second OnRemove with Yes removes the variety and its collection row. The list drops to
    // four and keeps a selection.
    prompts.AnswerMessage(IDYES, QStringLiteral("1234*"));
    page.OnRemove();
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [Varieties] WHERE [VarietyID] = 1000")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [VarietyID] = 1000")), 0);
    EXPECT_TRUE(list->HasSelection());
}
