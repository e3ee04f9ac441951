// A large folder shows its first rows at once while the rest of its keys are
// read off the window's thread; the list then holds exactly the rows, order
// and count a plain dynaset of its statement gives, whatever the user did
// meanwhile (another folder, a sort, a write, closing the file).
#include "collection/columns/headermgr.h"
#include "collection/columns/listkinds.h"
#include "collection/lists/listmodel.h"
#include "collection/lists/mdlistview.h"
#include "collection/lists/mdlistview_keptrows.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "collection/model/notesquery.h"
#include "data/records/displayrecord.h"
#include "data/records/notecolumns.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daokeyreader.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace frametest {
namespace {

// More than a list that holds all its rows reads again at once.
constexpr int kLarge = 3000;
static_assert(kLarge > 4 * CDaoRecordset::kFirstKeys, "the folder is read in the background");

class ListKeyset : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columns);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        // Many notes in collection 1 over the two types, with few distinct
        // quantities and values: sorts have long runs of equal rows.
        Db()->connection()->Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO [My Collection] (ID, TypeID, VarietyID, CollectionId, Quantity, "
                           "[Current Value]) SELECT i, i % 2 + 1, i % 2 + 11, 1, i * 7 % 5 + 1, i % 3 FROM n")
                .arg(100 + kLarge - 1));
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(nullptr);
    }

    CMDListView* List() const { return frame->GetActiveListView(); }

    template <class Done> static bool RunUntil(Done done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    // Lets whatever reads are still running end and post their answers.
    static void Settle()
    {
        for (int i = 0; i < 40; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The note ids of the list's rows in its order.
    QList<qint32> ListIds() const
    {
        QList<qint32> ids;
        CDisplayRecord* set = List()->GetRecordSet();
        for (int row = 0; row < List()->GetItemCount(); ++row) {
            set->SetAbsolutePosition(row);
            ids << set->GetFieldValue(QStringLiteral("ID")).lVal;
        }
        List()->ResetRecordPositions();
        return ids;
    }

    // The ids a plain dynaset of the list's statement reads.
    QList<qint32> PlainIds() const
    {
        CDaoRecordset plain(Db());
        plain.OpenWithValues(dbOpenDynaset, List()->GetQuery().ToSql(), List()->GetQuery().GetValues());
        QList<qint32> ids;
        for (; !plain.IsEOF(); plain.MoveNext())
            ids << plain.GetFieldValue(QStringLiteral("ID")).lVal;
        return ids;
    }

    // The first row's texts, as the list paints them.
    QString FirstRowText() const
    {
        const QAbstractItemModel* model = List()->model();
        QString text;
        for (int c = 0; c < model->columnCount(); ++c)
            text += model->data(model->index(0, c)).toString();
        return text;
    }

    CHeaderMgrFactory columns;
};

TEST_F(ListKeyset, FirstRowsAtOnceThenEveryRowInTheOrderOfAFullKeyset)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    const int total = kLarge + 3;
    // Sorted as the folder opens, then by three columns in turn.
    for (int sort = -1; sort < 3; ++sort) {
        SCOPED_TRACE(sort);
        if (sort >= 0) {
            ASSERT_TRUE(List()->SortByColumn(sort, true, false));
        }
        EXPECT_FALSE(List()->HasAllRows());
        EXPECT_EQ(List()->GetItemCount(), CDaoRecordset::kFirstKeys);
        EXPECT_FALSE(FirstRowText().isEmpty());
        ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
        EXPECT_EQ(List()->GetItemCount(), total);
        EXPECT_EQ(ListIds(), PlainIds());
    }
}

TEST_F(ListKeyset, AnotherFolderOrSortDuringTheReadNeverShowsItsRows)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    QSignalSpy grown(List()->GetListModel(), &QAbstractItemModel::rowsInserted);
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    Settle();
    EXPECT_EQ(grown.count(), 0);
    EXPECT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(ListIds(), QList<qint32>{4});

    // A sort while the first read runs: only the sorted keyset arrives.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    ASSERT_TRUE(List()->SortByColumn(1, true, false));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    Settle();
    EXPECT_EQ(ListIds(), PlainIds());
    EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
}

// The totals are summed over the list's whole statement: keys that come in
// after the sum was asked leave its answer standing (it was thrown away and
// summed again at the window's next idle tick).
TEST_F(ListKeyset, TheTotalsAskedBeforeTheLastKeysStand)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    frame->RefreshStatusPanesIfChanged();
    ASSERT_NE(frame->GetTotalsTicket(), 0u);
    // The keys are all in before the sum's answer is handled.
    List()->EnsureAllRows();
    ASSERT_TRUE(List()->HasAllRows());
    const int shown = frame->GetTotalsShownCount();
    ASSERT_TRUE(RunUntil([&] { return frame->GetTotalsTicket() == 0; }));
    const QLabel* items = frame->GetPane(cmd::ID_INDICATOR_ITEMS);
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->isEnabled());
    EXPECT_EQ(frame->GetTotalsShownCount(), shown + 1);
    const std::optional<qint32> quantity = testsupport::QueryLong(
        *Db(), QStringLiteral("SELECT Sum([Quantity]) FROM [My Collection] WHERE [CollectionId] = 1"));
    ASSERT_TRUE(quantity.has_value());
    EXPECT_EQ(items->text(), QStringLiteral("%1 Items").arg(*quantity));
}

TEST_F(ListKeyset, ANoteWrittenThroughTheProgramDuringTheReadIsListed)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    Exec(QStringLiteral(
        "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity]) "
        "VALUES (90000, 1, 11, 1, 1)"));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const QList<qint32> ids = ListIds();
    EXPECT_EQ(ids.size(), kLarge + 4);
    EXPECT_TRUE(ids.contains(90000));
    EXPECT_EQ(ids, PlainIds());
}

TEST_F(ListKeyset, SelectingAndDeletingWhileTheKeysArrive)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    // A note past the first rows: the list waits for the rest to select it.
    const QList<qint32> plain = PlainIds();
    const qint32 far = plain.at(2500);
    List()->SelectRecord(far, true, false);
    EXPECT_TRUE(List()->HasAllRows());
    EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
    EXPECT_EQ(List()->GetSelectedRows(), QList<int>{2500});
    EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, far);

    // A note among the first rows is selected and deleted before the rest come.
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    const qint32 near = plain.at(5);
    List()->SelectRecord(near, true, false);
    EXPECT_FALSE(List()->HasAllRows());
    EXPECT_EQ(List()->GetSelectedRows(), QList<int>{5});
    ASSERT_TRUE(List()->DeleteSelected(false));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const QList<qint32> ids = ListIds();
    EXPECT_FALSE(ids.contains(near));
    EXPECT_EQ(ids.size(), kLarge + 2);
    EXPECT_EQ(ids, PlainIds());
    EXPECT_EQ(List()->GetSelectedRows(), QList<int>{5});
}

// A reload keeps a note shown among the first rows and one still to come;
// a note before both goes while the keys are read, so the rows read first
// come back in another place: the list is read again on both notes.
TEST_F(ListKeyset, RowsThatMoveDuringAReloadKeepTheSelectedNoteAndTheOneToCome)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const QList<qint32> plain = PlainIds();
    const qint32 gone = plain.at(2);
    const QAbstractItemModel* model = List()->model();
    QItemSelection both;
    both.select(model->index(5, 0), model->index(5, 0));
    both.select(model->index(2500, 0), model->index(2500, 0));
    List()->selectionModel()->select(both, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    List()->selectionModel()->setCurrentIndex(model->index(2500, 0), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(List()->GetSelectedRows(), (QList<int>{5, 2500}));

    List()->RequeryKeepingSelection();
    ASSERT_FALSE(List()->HasAllRows());
    Exec(QStringLiteral("DELETE FROM [My Collection] WHERE [ID] = %1").arg(gone));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const QList<qint32> ids = ListIds();
    EXPECT_EQ(ids.size(), kLarge + 2);
    EXPECT_FALSE(ids.contains(gone));
    EXPECT_EQ(ids, PlainIds());
    // Both notes one row up, the current one still on the note to come.
    EXPECT_EQ(List()->GetSelectedRows(), (QList<int>{4, 2499}));
    EXPECT_EQ(List()->currentIndex().row(), 2499);
}

// A header click on a large folder with a note selected: the first sorted
// rows come at once, the note is selected again once its row is in.
class ListKeysetSort : public ListKeyset
{
protected:
    // Lists the folder with every row in and selects a row as a click does;
    // answers its note.
    qint32 ListAndSelect(int row)
    {
        ListCollection(kMine);
        EXPECT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
        List()->selectionModel()->setCurrentIndex(
            List()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ(List()->GetCrntSelRecord(), row);
        return List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal;
    }
    // A header click, as the user makes it: the first rows at once.
    void Sort(int column)
    {
        ASSERT_TRUE(List()->SortByColumn(column, true, true));
        EXPECT_FALSE(List()->HasAllRows());
        EXPECT_EQ(List()->GetItemCount(), CDaoRecordset::kFirstKeys);
        EXPECT_FALSE(FirstRowText().isEmpty());
    }
    // Every row in the order of a plain dynaset, the note selected at its row.
    void ExpectAllRowsWithSelected(qint32 id)
    {
        ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
        const QList<qint32> plain = PlainIds();
        const int row = int(plain.indexOf(id));
        EXPECT_EQ(List()->GetCrntSelRecord(), row);
        EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, id);
        EXPECT_EQ(List()->GetSelectedRows(), QList<int>{row});
        EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
        EXPECT_EQ(ListIds(), plain);
        // Reading the rows let go of the selection set's row: back on it.
        List()->SyncSelRecordSet();
    }
};

TEST_F(ListKeysetSort, TheFirstSortedRowsComeAtOnceAndTheSelectedNoteStaysSelected)
{
    const qint32 id = ListAndSelect(1500);
    // A new column, its direction reversed, another column.
    for (const int column : {1, 1, 2, 0}) {
        SCOPED_TRACE(column);
        ASSERT_NO_FATAL_FAILURE(Sort(column));
        EXPECT_TRUE(List()->GetSelectedRows().isEmpty());
        ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
    }
}

TEST_F(ListKeysetSort, ASelectedNoteAmongTheFirstRowsIsSelectedAtOnce)
{
    const qint32 id = ListAndSelect(1500);
    ASSERT_NO_FATAL_FAILURE(Sort(1));
    ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
    // Its row in the reversed order, among the first.
    const QList<qint32> plain = PlainIds();
    const qint32 early = plain.at(plain.size() - 3);
    List()->SelectRecord(early, true, false);
    ASSERT_NO_FATAL_FAILURE(Sort(1));
    const int row = int(PlainIds().indexOf(early));
    ASSERT_GE(row, 0);
    ASSERT_LT(row, CDaoRecordset::kFirstKeys);
    EXPECT_EQ(List()->GetSelectedRows(), QList<int>{row});
    ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(early));
}

TEST_F(ListKeysetSort, ASecondSortDuringTheReadEndsTheFirstAndKeepsTheNote)
{
    const qint32 id = ListAndSelect(1500);
    ASSERT_NO_FATAL_FAILURE(Sort(1));
    QSignalSpy grown(List()->GetListModel(), &QAbstractItemModel::rowsInserted);
    ASSERT_NO_FATAL_FAILURE(Sort(2));
    ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
    Settle();
    // Only the second order's keys arrived.
    EXPECT_EQ(grown.count(), 1);
    EXPECT_EQ(ListIds(), PlainIds());
}

TEST_F(ListKeysetSort, AnotherFolderOrARowChosenDuringTheReadDropsTheNote)
{
    ListAndSelect(1500);
    ASSERT_NO_FATAL_FAILURE(Sort(1));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    Settle();
    EXPECT_EQ(ListIds(), QList<qint32>{4});
    EXPECT_TRUE(List()->GetSelectedRows().isEmpty());

    // The user's own choice wins over the note the sort was to select.
    ListAndSelect(1500);
    ASSERT_NO_FATAL_FAILURE(Sort(2));
    List()->selectionModel()->setCurrentIndex(
        List()->model()->index(7, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const qint32 chosen = List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal;
    ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(chosen));
    EXPECT_EQ(List()->GetSelectedRows(), QList<int>{7});
}

// Several notes selected on a large folder: a sort keeps every one of them
// selected once its row is in, the current row on the note clicked last, and
// so does the list read again after a change to the notes.
TEST_F(ListKeysetSort, EverySelectedNoteStaysSelectedThroughASortAndAReload)
{
    const qint32 first = ListAndSelect(1500);
    List()->selectionModel()->setCurrentIndex(List()->model()->index(2200, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const qint32 last = List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal;
    ASSERT_EQ(List()->GetSelectedRows(), (QList<int>{1500, 2200}));
    const auto expectSelected = [&] {
        const QList<qint32> plain = PlainIds();
        QList<int> rows{int(plain.indexOf(first)), int(plain.indexOf(last))};
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(List()->GetSelectedRows(), rows);
        EXPECT_EQ(List()->currentIndex().row(), plain.indexOf(last));
        EXPECT_EQ(List()->GetCrntSelRecord(), plain.indexOf(last));
        EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, last);
    };
    ASSERT_NO_FATAL_FAILURE(Sort(1));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    expectSelected();

    // A note before both in the list's order goes: every row after it moves up.
    const QList<qint32> plainBefore = PlainIds();
    const int before = int(plainBefore.indexOf(first));
    Exec(QStringLiteral("DELETE FROM [My Collection] WHERE [ID] = %1").arg(plainBefore.first()));
    CNotesChange change(kMine, {});
    doc->UpdateAllViews(nullptr, kHintNotesChanged, CHintObject(&change));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    ASSERT_NE(int(PlainIds().indexOf(first)), before);
    expectSelected();
}

// Sets the time the window's thread reads a sort's first keys itself while
// it lives (0: every sort is read off it).
class FirstKeysLimit
{
public:
    explicit FirstKeysLimit(int milliseconds) : m_before(CDaoRecordset::SetFirstKeysTimeLimit(milliseconds))
    {
    }
    ~FirstKeysLimit() { CDaoRecordset::SetFirstKeysTimeLimit(m_before); }
    FirstKeysLimit(const FirstKeysLimit&) = delete;
    FirstKeysLimit& operator=(const FirstKeysLimit&) = delete;

private:
    int m_before;
};

// A sort whose first rows take long: the window is not held, the list shows
// no rows of the old order meanwhile, then every row and the same note.
TEST_F(ListKeysetSort, ASlowSortShowsItsRowsWhenTheyComeAndKeepsTheNote)
{
    const qint32 id = ListAndSelect(1500);
    const FirstKeysLimit limit(0);
    for (const int column : {1, 1}) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(List()->SortByColumn(column, true, true));
        EXPECT_FALSE(List()->HasAllRows());
        EXPECT_EQ(List()->GetItemCount(), 0);
        ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
    }
}

// Holds the key reads it names at the points it names until let go there
// (or until the read is cancelled), so that a test sees what the list shows
// while a road has not given its keys.
class HeldReads
{
public:
    using Point = dao::KeyReader::ReadPoint;
    explicit HeldReads(std::function<bool(const dao::KeyRead&, Point)> which)
        : m_state(std::make_shared<State>())
    {
        dao::KeyReader::SetReadHook([state = m_state, which](const dao::KeyRead& read, Point at) {
            if (!which(read, at))
                return;
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->reached[at];
            while (!state->letGo.count(at) && !read.cancelled.load())
                state->changed.wait_for(lock, std::chrono::milliseconds(5));
        });
    }
    ~HeldReads()
    {
        LetGo(Point::Starting);
        LetGo(Point::FirstKeysTold);
        dao::KeyReader::SetReadHook({});
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    void LetGo(Point point)
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->letGo.insert(point);
        m_state->changed.notify_all();
    }
    int Reached(Point point) const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        const auto found = m_state->reached.find(point);
        return found == m_state->reached.end() ? 0 : found->second;
    }

private:
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::set<Point> letGo;
        std::map<Point, int> reached;
    };
    std::shared_ptr<State> m_state;
};

// The plain statement held before it runs, the road through an index held
// once it told its first keys: what the list shows then came by that road.
bool HoldBothRoads(const dao::KeyRead& read, HeldReads::Point at)
{
    return read.lead ? at == HeldReads::Point::FirstKeysTold : at == HeldReads::Point::Starting;
}

// A sort by a column that leads an index of the types (Country) has a road
// to its first rows that sorts nothing: however slow the whole sort, the
// rows shown before the rest come are the first of the final order, and the
// note stays selected.
TEST_F(ListKeysetSort, ASortThroughAnIndexShowsOnlyRowsOfItsFinalOrderAndKeepsTheNote)
{
    const qint32 id = ListAndSelect(1500);
    const FirstKeysLimit limit(0);
    int country = -1;
    const CMDListModel* model = List()->GetListModel();
    for (int c = 0; c < model->GetColumnCount() && country < 0; ++c) {
        if (model->GetColumnCode(c) == int(NoteColumn::Country))
            country = c;
    }
    ASSERT_GE(country, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The plain sort waits until the list has shown what the road gave,
        // so that it cannot end first.
        HeldReads held(HoldBothRoads);
        ASSERT_TRUE(List()->SortByColumn(country, true, true));
        // What the list shows at each turn of the event loop until every row is in.
        QList<QList<qint32>> shown;
        ASSERT_TRUE(RunUntil([&] {
            if (List()->GetItemCount() > 0 && !List()->HasAllRows()) {
                shown << ListIds();
                held.LetGo(HeldReads::Point::Starting);
                held.LetGo(HeldReads::Point::FirstKeysTold);
            }
            return List()->HasAllRows();
        }));
        ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
        const QList<qint32> all = PlainIds();
        // The road through the index sorts nothing: its first rows came
        // before the rest.
        EXPECT_FALSE(shown.isEmpty());
        for (const QList<qint32>& rows : std::as_const(shown)) {
            EXPECT_EQ(rows.size(), CDaoRecordset::kFirstKeys);
            EXPECT_EQ(rows, all.mid(0, rows.size()));
        }
    }
}

class ListKeysetRoads : public ListKeysetSort
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ListKeysetSort::SetUp());
        // Values in every column the notes list sorts on by default, with
        // runs of equal ones, and notes of both types and varieties.
        Db()->connection()->Exec(QStringLiteral(
            "UPDATE [My Collection] SET Grade = 'G' || (ID * 7 % 11), [Serial Number] = 'S' || (ID * 13 % "
            "97), "
            "[Date Purchased] = 40000 + ID % 17, [Amount Paid] = (ID * 31 % 23) * 10000, "
            "Profit = (ID % 19 - 9) * 10000, Dealer = 'D' || (ID % 5), [Grading Service] = 'GS' || (ID % 3), "
            "Location = 'L' || (ID * 3 % 7), Status = 'St' || (ID % 4), [Date Sold] = 41000 + ID % 13, "
            "[Sold To] = 'T' || (ID % 6), [Sold For] = (ID % 29) * 10000"));
        Db()->connection()->Exec(QStringLiteral("UPDATE Types SET Denomination = 'Den' || (3 - TypeID), "
                                                "Description = 'Desc' || TypeID"));
        Db()->connection()->Exec(QStringLiteral(
            "UPDATE Varieties SET Series = 'Se' || (20 - VarietyID), GovtSignatures = 'Gov' || "
            "VarietyID, QtyPrinted = 'Q' || (15 - VarietyID), Variety = 'V' || VarietyID"));
    }

    // The note ids the list shows, as painted (the ID column's texts).
    QList<qint32> ShownIds() const
    {
        const int column = ColumnOf(NoteColumn::ID);
        QList<qint32> ids;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            ids << List()->model()->data(List()->model()->index(row, column)).toInt();
        return ids;
    }

    int ColumnOf(NoteColumn code) const
    {
        const CMDListModel* model = List()->GetListModel();
        for (int c = 0; c < model->GetColumnCount(); ++c) {
            if (model->GetColumnCode(c) == int(code))
                return c;
        }
        return -1;
    }
};

// Every column of the folder's default set leads an index, or is a function
// of a joined table's column (the catalogue number's value) walked a row of
// that table at a time: a header click shows the first rows of the final
// order while the reader's plain sort of the folder is held back, in both
// directions, and the selected note is kept.
TEST_F(ListKeysetRoads, EachDefaultColumnShowsItsFirstRowsBeforeTheRestAreRead)
{
    using C = NoteColumn;
    const qint32 id = ListAndSelect(1500);
    const FirstKeysLimit limit(0);
    const QList<C> indexed = {C::ID,           C::Country,        C::Denomination, C::Description,
                              C::Series,       C::GovtSignatures, C::Grade,        C::Quantity,
                              C::Variety,      C::SerialNumber1,  C::QtyPrinted,   C::FriedbergNumber,
                              C::CurrentValue, C::DatePurchased,  C::AmountPaid,   C::Profit,
                              C::Dealer,       C::GradingService, C::Location,     C::Status};
    for (const C code : indexed) {
        const int column = ColumnOf(code);
        SCOPED_TRACE(int(code));
        ASSERT_GE(column, 0);
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE(click);
            HeldReads held(HoldBothRoads);
            ASSERT_TRUE(List()->SortByColumn(column, true, true));
            ASSERT_TRUE(RunUntil([&] { return List()->GetItemCount() > 0; }));
            EXPECT_FALSE(List()->HasAllRows());
            EXPECT_EQ(List()->GetItemCount(), CDaoRecordset::kFirstKeys);
            const QList<qint32> first = ShownIds();
            held.LetGo(HeldReads::Point::Starting);
            held.LetGo(HeldReads::Point::FirstKeysTold);
            ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
            EXPECT_EQ(first, PlainIds().mid(0, CDaoRecordset::kFirstKeys));
        }
    }
}

// The columns only other default sets show (a type's notes) have the same
// road: a dynaset of the folder's notes sorted by each gives its first keys
// through the index, the plain sort held back.
TEST_F(ListKeysetRoads, TheOtherDefaultColumnsHaveTheirRoadToo)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const FirstKeysLimit limit(0);
    for (const char* term : {"[Date Sold]", "[Sold To] DESC", "[Sold For]"}) {
        SCOPED_TRACE(term);
        NotesQuery query = List()->GetQuery();
        query.SetOrderBy(QString::fromLatin1(term));
        CDaoRecordset plain(Db());
        plain.OpenWithValues(dbOpenDynaset, query.ToSql(), query.GetValues());
        QList<qint32> expected;
        for (; !plain.IsEOF() && expected.size() < CDaoRecordset::kFirstKeys; plain.MoveNext())
            expected << plain.GetFieldValue(QStringLiteral("ID")).lVal;
        plain.Close();

        HeldReads held(HoldBothRoads);
        CDaoRecordset rs(Db());
        query.Open(rs, dbOpenDynaset, dbReadKeysInBackground);
        bool told = false;
        rs.SetFirstKeysHandler([&] { told = rs.TakeFirstKeys(); });
        ASSERT_TRUE(RunUntil([&] { return told; }));
        EXPECT_FALSE(rs.IsKeysetComplete());
        QList<qint32> first;
        for (int row = 0; row < rs.GetRecordCount(); ++row) {
            rs.SetAbsolutePosition(row);
            first << rs.GetFieldValue(QStringLiteral("ID")).lVal;
        }
        EXPECT_EQ(first, expected);
    }
}

// A sort no index serves (a note's own column the user added to the list,
// such as its comments or defects): the rows come as the read gives them,
// before every key is in, and while none has come the status bar counts the
// folder's notes, never "0 Items".
TEST_F(ListKeysetRoads, ASortNoIndexServesShowsTheCountThenItsRowsAsTheyCome)
{
    CHeaderMgr* model = CCollectionModels::Of(theApp().Context()).Columns();
    for (const NoteColumn code : {NoteColumn::Comments, NoteColumn::Defects})
        ASSERT_NE(model->AppendColumnCopy(kKindCollection, *model->FindMasterColumn(int(code))), nullptr);
    Db()->connection()->Exec(QStringLiteral(
        "UPDATE [My Collection] SET Comments = 'C' || (ID % 9), Defects = 'D' || (ID * 7 % 5)"));
    const qint32 id = ListAndSelect(1500);
    const std::optional<qint32> quantity = testsupport::QueryLong(
        *Db(), QStringLiteral("SELECT Sum([Quantity]) FROM [My Collection] WHERE [CollectionId] = 1"));
    ASSERT_TRUE(quantity.has_value());
    ASSERT_GT(*quantity, 0);
    const FirstKeysLimit limit(0);
    for (const NoteColumn code : {NoteColumn::Comments, NoteColumn::Defects}) {
        SCOPED_TRACE(int(code));
        const int column = ColumnOf(code);
        ASSERT_GE(column, 0);
        HeldReads held([](const dao::KeyRead& read, HeldReads::Point) { return !read.lead; });
        ASSERT_TRUE(List()->SortByColumn(column, true, true));
        ASSERT_TRUE(RunUntil([&] { return held.Reached(HeldReads::Point::Starting) == 1; }));
        EXPECT_EQ(List()->GetItemCount(), 0);
        frame->RefreshStatusPanesIfChanged();
        ASSERT_TRUE(RunUntil([&] { return frame->GetTotalsTicket() == 0; }));
        const QLabel* items = frame->GetPane(cmd::ID_INDICATOR_ITEMS);
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_EQ(items->text(), QStringLiteral("%1 Items").arg(*quantity));

        // The sort runs; its first rows come once sorted, the rest held back.
        held.LetGo(HeldReads::Point::Starting);
        ASSERT_TRUE(RunUntil([&] { return List()->GetItemCount() > 0; }));
        EXPECT_FALSE(List()->HasAllRows());
        EXPECT_EQ(List()->GetItemCount(), CDaoRecordset::kFirstKeys);
        const QList<qint32> first = ShownIds();
        held.LetGo(HeldReads::Point::FirstKeysTold);
        ASSERT_NO_FATAL_FAILURE(ExpectAllRowsWithSelected(id));
        EXPECT_EQ(first, PlainIds().mid(0, CDaoRecordset::kFirstKeys));
    }
}

// A folder opened sorted (as the one remembered at start-up) whose first rows
// take long: its rows come from the reader and the first is selected then,
// unless the user chose another meanwhile.
TEST_F(ListKeyset, ASlowFolderSelectsItsFirstRowWhenTheRowsCome)
{
    CCollectionMgr* mgr = CCollectionModels::Of(theApp().Context()).Manager();
    CCollection* mine = mgr->FindCollection(kMine);
    ASSERT_NE(mine, nullptr);
    mgr->SetCurrentCollection(mine);
    const FirstKeysLimit limit(0);
    ASSERT_TRUE(doc->ShowCollectionObject(mine, true));
    EXPECT_FALSE(List()->HasAllRows());
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_TRUE(List()->GetSelectedRows().isEmpty());
    ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    const QList<qint32> plain = PlainIds();
    EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
    EXPECT_EQ(ListIds(), plain);
    ASSERT_EQ(List()->GetSelectedRows(), QList<int>{0});
    EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, plain.first());

    // Another folder asked for meanwhile: nothing of the first is selected.
    ASSERT_TRUE(doc->ShowCollectionObject(mine, true));
    ASSERT_NO_FATAL_FAILURE(ListCollection(kOther));
    Settle();
    EXPECT_EQ(ListIds(), QList<qint32>{4});
    EXPECT_TRUE(List()->GetSelectedRows().isEmpty());
}

TEST_F(ListKeyset, ClosingTheFileDuringTheReadNeitherCrashesNorHangs)
{
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ASSERT_FALSE(List()->HasAllRows());
    doc->ReleaseRecordsets();
    Db()->Close();
    Settle();
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->GetRecordSet(), nullptr);
}

} // namespace
// A reload (after a bulk change, after Move's Cancel) while the current row
// stands deep in a large folder: the window's thread does not read the keys
// down to that row itself. While the reader is held the list answers with
// its first rows, no other note stands in for the current one, and when the
// keys come the same notes are selected, the same note is current and the
// list stands scrolled where it stood.
TEST_F(ListKeysetSort, AReloadDeepInTheListLeavesItsKeysToTheReaderAndKeepsTheCurrentRow)
{
    const qint32 first = ListAndSelect(1200);
    List()->selectionModel()->setCurrentIndex(List()->model()->index(2600, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    List()->scrollTo(List()->model()->index(2600, 0), QAbstractItemView::PositionAtCenter);
    const qint32 current = List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal;
    const int scrolled = List()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    ASSERT_EQ(List()->GetSelectedRows(), (QList<int>{1200, 2600}));
    int reached = 0;
    {
        HeldReads held(
            [](const dao::KeyRead&, HeldReads::Point at) { return at == HeldReads::Point::Starting; });
        List()->RequeryKeepingSelection();
        EXPECT_FALSE(List()->HasAllRows())
            << "the keys down to the current row were read on the window's thread";
        EXPECT_FALSE(List()->currentIndex().isValid() && List()->currentIndex().row() != 2600)
            << "another row stands in for the current one: " << List()->currentIndex().row();
        // The window answers while the reader is held.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        reached = held.Reached(HeldReads::Point::Starting);
        held.LetGo(HeldReads::Point::Starting);
        ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    }
    EXPECT_GT(reached, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->GetSelectedRows(), (QList<int>{1200, 2600}));
    EXPECT_EQ(List()->currentIndex().row(), 2600);
    EXPECT_EQ(List()->GetCrntSelRecord(), 2600);
    EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, current);
    EXPECT_NE(first, current);
    EXPECT_EQ(List()->verticalScrollBar()->value(), scrolled);
}

// Holds the search for the rows of the notes a sort or reload kept on its
// worker until let go (or stopped), and tells the thread it ran on.
class HeldKeptRows
{
public:
    HeldKeptRows() : m_state(std::make_shared<State>())
    {
        CKeptRowsFinder::SetWorkHook([state = m_state](const std::atomic<bool>& stopped) {
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->reached;
            state->thread = std::this_thread::get_id();
            while (!state->letGo && !stopped.load())
                state->changed.wait_for(lock, std::chrono::milliseconds(5));
        });
    }
    ~HeldKeptRows()
    {
        LetGo();
        CKeptRowsFinder::SetWorkHook({});
    }
    HeldKeptRows(const HeldKeptRows&) = delete;
    HeldKeptRows& operator=(const HeldKeptRows&) = delete;

    void LetGo()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->letGo = true;
        m_state->changed.notify_all();
    }
    int Reached() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->reached;
    }
    std::thread::id Thread() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->thread;
    }

private:
    struct State
    {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool letGo = false;
        int reached = 0;
        std::thread::id thread;
    };
    std::shared_ptr<State> m_state;
};

class ListKeysetScattered : public ListKeysetSort
{
protected:
    // Every other row of the whole folder selected, the current row on the
    // given one; answers the current note.
    qint32 SelectEveryOtherRow(int current)
    {
        ListAndSelect(0);
        EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
        QItemSelection half;
        for (int row = 0; row < List()->GetItemCount(); row += 2)
            half.select(List()->model()->index(row, 0), List()->model()->index(row, 0));
        List()->selectionModel()->select(half,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        List()->selectionModel()->setCurrentIndex(List()->model()->index(current, 0),
                                                  QItemSelectionModel::NoUpdate);
        List()->SyncSelRecordSet();
        return List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal;
    }
    // The notes of the selected rows.
    std::set<qint32> SelectedIds() const
    {
        const QList<qint32> ids = ListIds();
        std::set<qint32> selected;
        for (const int row : List()->GetSelectedRows())
            selected.insert(ids.at(row));
        return selected;
    }
    // The row's note.
    qint32 IdAt(int row) const { return ListIds().at(row); }
    // A Ctrl+click on a row, as the user makes it.
    void CtrlClick(int row)
    {
        const QModelIndex index = List()->model()->index(row, 1);
        List()->scrollTo(index);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          List()->visualRect(index).center());
    }
};

// A sort keeping a scattered selection (every other row) of a list read in
// the background: once every key is in, the rows of the kept notes are found
// on a worker while the window turns and the list shows every row; then
// exactly the same notes are selected and the same note is current.
TEST_F(ListKeysetScattered, ASortFindsTheRowsOfAScatteredSelectionOffTheWindowsThread)
{
    const qint32 current = SelectEveryOtherRow(1001 & ~1);
    const std::set<qint32> kept = SelectedIds();
    ASSERT_EQ(int(kept.size()), (kLarge + 4) / 2);
    {
        HeldKeptRows held;
        ASSERT_TRUE(List()->SortByColumn(1, true, true));
        ASSERT_TRUE(RunUntil([&] { return held.Reached() > 0 || List()->HasAllRows(); }));
        ASSERT_EQ(held.Reached(), 1) << "the kept notes' rows were found on the window's thread";
        EXPECT_NE(held.Thread(), std::this_thread::get_id());
        // The window turns meanwhile, with every row in the list.
        bool turned = false;
        QTimer::singleShot(0, List(), [&] { turned = true; });
        EXPECT_TRUE(RunUntil([&] { return turned; }));
        EXPECT_EQ(List()->GetItemCount(), kLarge + 3);
        EXPECT_FALSE(List()->HasAllRows());
        held.LetGo();
        ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->GetSelectedCount(), int(kept.size()));
    EXPECT_EQ(SelectedIds(), kept);
    ASSERT_TRUE(List()->currentIndex().isValid());
    EXPECT_EQ(IdAt(List()->currentIndex().row()), current);
    List()->SyncSelRecordSet();
    EXPECT_EQ(List()->GetSelRecordSet()->GetFieldValue(QStringLiteral("ID")).lVal, current);
    EXPECT_EQ(ListIds(), PlainIds());
}

// A Ctrl+click on a row while the rest of a sort's keys are still read (the
// reader held) or while the kept notes' rows are found (the search held):
// it changes that row alone, at once, and when the rows come every other
// kept note is selected with it.
TEST_F(ListKeysetScattered, ACtrlClickDuringASortTogglesThatRowAloneWithoutWaiting)
{
    SelectEveryOtherRow(0);
    const std::set<qint32> kept = SelectedIds();
    enum class Held { Reader, Search };
    for (const Held which : {Held::Reader, Held::Search}) {
        SCOPED_TRACE(which == Held::Reader ? "reader held" : "search held");
        std::set<qint32> expected = SelectedIds();
        if (which == Held::Reader) {
            ASSERT_EQ(expected, kept);
        }
        std::optional<HeldReads> reads;
        std::optional<HeldKeptRows> search;
        if (which == Held::Reader)
            reads.emplace(
                [](const dao::KeyRead&, HeldReads::Point at) { return at == HeldReads::Point::Starting; });
        else
            search.emplace();
        ASSERT_TRUE(List()->SortByColumn(1, true, true));
        if (which == Held::Reader) {
            ASSERT_TRUE(RunUntil([&] { return reads->Reached(HeldReads::Point::Starting) > 0; }));
        } else {
            ASSERT_TRUE(RunUntil([&] { return search->Reached() > 0; }));
        }
        // A row shown now, deselected by the click when it holds a kept
        // note, else selected.
        const int row = 5;
        ASSERT_GT(List()->GetItemCount(), row);
        const bool was = List()->IsRowSelected(row);
        CDisplayRecord* set = List()->GetRecordSet();
        set->SetAbsolutePosition(row);
        const qint32 clicked = set->GetFieldValue(QStringLiteral("ID")).lVal;
        List()->ResetRecordPositions();
        EXPECT_EQ(was, expected.count(clicked) == 1);
        if (which == Held::Search) {
            // The search ends on its own while the click waits for it.
            std::thread letGo([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                search->LetGo();
            });
            CtrlClick(row);
            letGo.join();
        } else {
            QElapsedTimer clock;
            clock.start();
            CtrlClick(row);
            EXPECT_LT(clock.elapsed(), 5000) << "the click waited for the reader";
        }
        EXPECT_NE(List()->IsRowSelected(row), was);
        if (was)
            expected.erase(clicked);
        else
            expected.insert(clicked);
        if (reads)
            reads->LetGo(HeldReads::Point::Starting);
        ASSERT_TRUE(RunUntil([&] { return List()->HasAllRows(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(SelectedIds(), expected);
        EXPECT_EQ(List()->GetSelectedCount(), int(expected.size()));
    }
}

} // namespace frametest
