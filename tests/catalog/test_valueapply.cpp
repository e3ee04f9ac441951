// Applying a value table to collections: the rules per note, the set-based
// statements against the per-note rule, slices of the note ids, Cancel after
// any slice and a failure midway, the progress window, and what the worker's
// connection may hold in memory.
#include "catalog/valuesmgr.h"
#include "collection/model/collection.h"
#include "collection/model/collectionmgr.h"
#include "collection/model/collectionmodels.h"
#include "data/records/collectionitemsset.h"
#include "data/work/keyslices.h"
#include "pernote_price_rule.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/jetsql/jetsql.h"
#include "platform/ui/progressdlg.h"
#include "support/testsession.h"
#include "tests/support/cancelwhenheld.h"
#include "tests/support/killedrun.h"
#include "values_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace catalogtest;

namespace {

// One note of the apply fixture; the table's prices are those of ValuesDb.
struct NoteCase
{
    qint32 id;
    qint32 variety;
    const char* grade;
    bool userValue;
    qint32 collection;
    // The table's cell for the note: -1 no row or NULL, else cents.
    qint64 price;
};

const NoteCase kNotes[] = {
    {101, 1000, "VF", false, kMine, 1250},     // a price
    {102, 1000, "vf", false, kMine, -1},       // grade not exactly a name
    {103, 1001, "VF", false, kMine, 0},        // a zero price
    {104, 1001, "F", false, kMine, -1},        // an empty cell
    {105, 1002, "VF", false, kMine, -1},       // no row in the table
    {106, 1000, "VF", true, kMine, 1250},      // the user's own value
    {107, 1100, "CH CU", false, kMine, 15000}, // a two-word grade
    {108, 1000, "Fine", false, kMine, -1},     // no grade name
    {111, 1000, "", false, kMine, -1},         // no grade at all
    {109, 1003, "UNC", false, kMine, -1},      // a row without prices
    {110, 1000, "VF", false, kWantList, 1250}, // a collection not chosen
    // Every grade, each with its own price in one row.
    {120, 1004, "POOR", false, kMine, 101},
    {121, 1004, "FAIR", false, kMine, 202},
    {122, 1004, "G", false, kMine, 303},
    {123, 1004, "VG", false, kMine, 404},
    {124, 1004, "F", false, kMine, 505},
    {125, 1004, "VF", false, kMine, 606},
    {126, 1004, "EF", false, kMine, 707},
    {127, 1004, "AU", false, kMine, 808},
    {128, 1004, "UNC", false, kMine, 909},
    {129, 1004, "CH CU", false, kMine, 1010},
    {130, 1004, "GEM CU", false, kMine, 1111},
};

// The variety whose row prices every grade.
constexpr qint32 kEveryGrade = 1004;

constexpr qint64 kStart = 100; // every note's value before: 1.00

class ApplyValues : public ValuesDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValuesDb::SetUp());
        for (const NoteCase& n : kNotes) {
            Exec(QStringLiteral(
                     "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                     "[Quantity], [Grade], [UserValue], [Current Value]) VALUES (%1, %2, %3, %4, 1, "
                     "'%5', %6, 1)")
                     .arg(n.id)
                     .arg(n.variety >= 1100 ? kDollarType : kIvoryType)
                     .arg(n.variety)
                     .arg(n.collection)
                     .arg(QString::fromLatin1(n.grade))
                     .arg(n.userValue ? -1 : 0));
        }
        Exec(QStringLiteral("INSERT INTO [MDVal~2] ([TypeID], [VarietyID]) VALUES (%1, %2)")
                 .arg(kIvoryType)
                 .arg(kEveryGrade));
        for (const NoteCase& n : kNotes)
            if (n.variety == kEveryGrade)
                SetPrice(kEveryGrade, n.grade, QByteArray::number(double(n.price) / 100, 'f', 2).constData());
    }

    static void ResetValues() { Exec(QStringLiteral("UPDATE [My Collection] SET [Current Value] = 1")); }

    // Current Value of the fixture's notes in cents.
    static QMap<qint32, qint64> Values()
    {
        QMap<qint32, qint64> values;
        for (const NoteCase& n : kNotes)
            values[n.id] = qint64(Scalar(QStringLiteral("SELECT [Current Value] * 100 FROM [My Collection] "
                                                        "WHERE [ID] = %1")
                                             .arg(n.id)));
        return values;
    }

    static QMap<qint32, qint64> Expected(bool bSetZero, bool bOverwrite)
    {
        QMap<qint32, qint64> values;
        for (const NoteCase& n : kNotes) {
            qint64 value = kStart;
            const bool chosen = n.collection == kMine;
            if (chosen && n.price >= 0 && (n.price != 0 || bSetZero) && (!n.userValue || bOverwrite))
                value = n.price;
            values[n.id] = value;
        }
        return values;
    }

    QList<CCoinCollObject*> Mine()
    {
        return {CCollectionModels::Of(theSession().Context()).Manager()->FindCollection(kMine)};
    }
};

} // namespace

TEST_F(ApplyValues, EachNoteFollowsTheRules)
{
    for (const bool setZero : {false, true}) {
        for (const bool overwrite : {false, true}) {
            ResetValues();
            EXPECT_EQ(Mgr().ApplyValues(Dealer(), Mine(), setZero, overwrite), CValuesMgr::ApplyResult::Done);
            EXPECT_EQ(Values(), Expected(setZero, overwrite))
                << "setZero " << setZero << " overwrite " << overwrite;
        }
    }
}

TEST_F(ApplyValues, SetBasedResultEqualsThePerNoteRule)
{
    for (const bool setZero : {false, true}) {
        for (const bool overwrite : {false, true}) {
            ResetValues();
            {
                CDaoRecordset table(Db());
                table.Open(dbOpenTable, kDealerStorage);
                CCollectionItemsSet notes(theSession().Context(), Db());
                notes.Open(dbOpenDynaset,
                           notes.GetSelectSQL() + QStringLiteral(" WHERE [CollectionId] = %1").arg(kMine));
                for (; !notes.IsEOF(); notes.MoveNext()) {
                    if (overwrite || !notes.m_UserValue)
                        ApplyPerNotePrice(notes, table, setZero);
                }
                notes.Close();
                table.Close();
            }
            const QMap<qint32, qint64> perNote = Values();
            ResetValues();
            ASSERT_EQ(Mgr().ApplyValues(Dealer(), Mine(), setZero, overwrite), CValuesMgr::ApplyResult::Done);
            EXPECT_EQ(Values(), perNote) << "setZero " << setZero << " overwrite " << overwrite;
        }
    }
}

TEST_F(ApplyValues, ANoteWithoutAPriceKeepsAnEmptyValue)
{
    // Empty values on notes the table gives no price (an inexact grade, an
    // empty cell, no row, a zero price without setZero, the user's own
    // value), and on one it prices.
    const QString unpriced = QStringLiteral("102, 103, 104, 105, 106");
    Exec(QStringLiteral("UPDATE [My Collection] SET [Current Value] = Null WHERE [ID] IN (101, %1)")
             .arg(unpriced));
    ASSERT_EQ(Mgr().ApplyValues(Dealer(), Mine(), false, false), CValuesMgr::ApplyResult::Done);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [Current Value] IS NULL AND [ID] "
                             "IN (%1)")
                  .arg(unpriced)),
        5);
    EXPECT_EQ(
        qint64(Scalar(QStringLiteral("SELECT [Current Value] * 100 FROM [My Collection] WHERE [ID] = 101"))),
        1250);
}

TEST_F(ApplyValues, CancelAndFailureLeaveEveryNoteAsItWas)
{
    const QMap<qint32, qint64> before = Values();
    int calls = 0;
    EXPECT_EQ(Mgr().ApplyValues(Dealer(), Mine(), true, true,
                                [&](const QString&, int step) {
                                    ++calls;
                                    return step == 0;
                                }),
              CValuesMgr::ApplyResult::Cancelled);
    // Cancelled after the notes were written, not before.
    EXPECT_GT(calls, 1);
    EXPECT_EQ(Values(), before);

    prompts.AnswerMessage(IDOK);
    EXPECT_EQ(Mgr().ApplyValues(Dealer(), Mine(), true, true,
                                [&](const QString&, int step) -> bool {
                                    if (step > 0)
                                        throw std::runtime_error("disk full");
                                    return true;
                                }),
              CValuesMgr::ApplyResult::Failed);
    EXPECT_EQ(Values(), before);
}

// The index a sort by Current Value reads through: made again after a run
// that rewrites many of the notes (absent while their slices run), kept up
// by one that rewrites few, and after every run, done, cancelled or failed,
// there and true to every note's value.
TEST_F(ApplyValues, TheIndexOfCurrentValueStandsAfterEveryRun)
{
    const auto rawText = [](const QString& sql) {
        dao::Statement st =
            Db()->connection()->Prepare(sql, dao::Access::Maintenance, jet::StatementKind::Select);
        QStringList rows;
        while (st.Step())
            rows << st.Text(0);
        return rows.join(u',');
    };
    const QString columnsSql =
        QStringLiteral("SELECT name FROM pragma_index_info('My Collection.By Current Value') ORDER BY seqno");
    ASSERT_EQ(rawText(columnsSql), QStringLiteral("Current Value,CollectionId"));
    const QList<CCoinCollObject*> wanted = {
        CCollectionModels::Of(theSession().Context()).Manager()->FindCollection(kWantList)};
    // The want list holds fewer than a sixteenth of the notes, My Collection more.
    Db()->connection()->Exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 200 UNION ALL SELECT i + 1 FROM n WHERE i < 209) "
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Grade], [UserValue], [Current Value]) SELECT i, %1, 1000, %2, 1, 'VF', 0, 1 FROM n")
            .arg(kIvoryType)
            .arg(kMine));
    const qint32 all = Count(QStringLiteral("SELECT Count(*) FROM [My Collection]"));
    ASSERT_LT(16 * Count(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 2")),
              all);
    ASSERT_GE(16 * Count(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [CollectionId] = 3")),
              all);
    enum class End { Done, Cancelled, Failed };
    const struct
    {
        const char* what;
        bool many;
        End end;
    } cases[] = {
        {"every note of My Collection", true, End::Done},
        {"the want list's note", false, End::Done},
        {"cancelled after the notes were written", true, End::Cancelled},
        {"failed after the notes were written", true, End::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetValues();
        QMap<qint32, qint64> expected = Values();
        if (c.end == End::Done && c.many)
            expected = Expected(true, true);
        if (c.end == End::Done && !c.many)
            expected[110] = 1250;
        QStringList indexWhileWriting;
        CValuesMgr::SetApplySliceHookForTests(
            [&](CDaoDatabase&, qint64, qint64) { indexWhileWriting << rawText(columnsSql); });
        if (c.end == End::Failed)
            prompts.AnswerMessage(IDOK);
        const CValuesMgr::ApplyResult result =
            Mgr().ApplyValues(Dealer(), c.many ? Mine() : wanted, true, true, [&](const QString&, int step) {
                if (step > 0 && c.end == End::Failed)
                    throw std::runtime_error("disk full");
                return step == 0 || c.end != End::Cancelled;
            });
        CValuesMgr::SetApplySliceHookForTests({});
        EXPECT_EQ(result, c.end == End::Done        ? CValuesMgr::ApplyResult::Done
                          : c.end == End::Cancelled ? CValuesMgr::ApplyResult::Cancelled
                                                    : CValuesMgr::ApplyResult::Failed);
        ASSERT_FALSE(indexWhileWriting.isEmpty());
        EXPECT_EQ(indexWhileWriting.first(),
                  c.many ? QString() : QStringLiteral("Current Value,CollectionId"));
        EXPECT_EQ(Values(), expected);
        EXPECT_EQ(rawText(columnsSql), QStringLiteral("Current Value,CollectionId"));
        EXPECT_EQ(rawText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // The notes in the index's order, as a sort through it reads them.
        EXPECT_EQ(
            rawText(QStringLiteral("SELECT ID FROM [My Collection] INDEXED BY [My Collection.By Current "
                                   "Value] WHERE [Current Value] >= 0 ORDER BY [Current Value], "
                                   "CollectionId, ID")),
            rawText(QStringLiteral("SELECT ID FROM [My Collection] NOT INDEXED ORDER BY [Current Value], "
                                   "CollectionId, ID")));
    }
}

TEST_F(ApplyValues, NoCollectionChangesNothing)
{
    const QMap<qint32, qint64> before = Values();
    EXPECT_EQ(Mgr().ApplyValues(Dealer(), {}, true, true), CValuesMgr::ApplyResult::Done);
    EXPECT_EQ(Values(), before);
}

TEST_F(ApplyValues, NotesAcrossTheWholeIdRangeOfSeveralCollectionsArePriced)
{
    // Far apart ids of two collections are all priced.
    Exec(QStringLiteral(
             "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
             "[Grade], [UserValue], [Current Value]) VALUES (5000, %1, 1100, %2, 1, 'CH CU', 0, 1)")
             .arg(kDollarType)
             .arg(kMine));
    Exec(QStringLiteral(
             "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
             "[Grade], [UserValue], [Current Value]) VALUES (90000, %1, 1000, %2, 1, 'VF', 0, 1)")
             .arg(kIvoryType)
             .arg(kWantList));
    const QList<CCoinCollObject*> both = {
        CCollectionModels::Of(theSession().Context()).Manager()->FindCollection(kMine),
        CCollectionModels::Of(theSession().Context()).Manager()->FindCollection(kWantList)};
    ASSERT_EQ(Mgr().ApplyValues(Dealer(), both, false, false), CValuesMgr::ApplyResult::Done);
    const struct
    {
        qint32 id;
        qint64 cents;
    } expected[] = {{101, 1250},  {102, kStart}, {103, kStart}, {106, kStart},
                    {107, 15000}, {110, 1250},   {5000, 15000}, {90000, 1250}};
    for (const auto& e : expected)
        EXPECT_EQ(
            qint64(Scalar(QStringLiteral("SELECT [Current Value] * 100 FROM [My Collection] WHERE [ID] = %1")
                              .arg(e.id))),
            e.cents)
            << "note " << e.id;
}

TEST_F(ApplyValues, SlicesOfTheNoteIdsPriceAsOneStatementDoes)
{
    // One slice of every id, slices of one id, and of seven (the last one
    // shorter).
    const qint64 notes = qint64(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]")));
    ASSERT_LT(notes, 1024);
    for (const qint64 slice : {qint64(1024), qint64(1), qint64(7)}) {
        const ScopedSlicePacing pacing(SlicePacing{slice, 0, 0});
        for (const bool setZero : {false, true}) {
            for (const bool overwrite : {false, true}) {
                ResetValues();
                QList<int> steps;
                ASSERT_EQ(Mgr().ApplyValues(Dealer(), Mine(), setZero, overwrite,
                                            [&](const QString&, int step) {
                                                steps << step;
                                                return true;
                                            }),
                          CValuesMgr::ApplyResult::Done);
                EXPECT_EQ(Values(), Expected(setZero, overwrite))
                    << "slice " << slice << " setZero " << setZero << " overwrite " << overwrite;
                // From 0 to 100, a step for each slice of the notes.
                EXPECT_EQ(steps.size(), 1 + (notes + slice - 1) / slice) << "slice " << slice;
                EXPECT_EQ(steps.first(), 0);
                EXPECT_EQ(steps.last(), 100);
                EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
            }
        }
    }
}

TEST_F(ApplyValues, ACancelAfterAnySliceLeavesEveryNoteAsItWas)
{
    // The notes in about eight slices; a cancel after each, the last one
    // included.
    const qint64 notes = qint64(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]")));
    const qint64 size = (notes + 7) / 8;
    const int count = int((notes + size - 1) / size);
    ASSERT_GE(count, 4);
    const ScopedSlicePacing pacing(SlicePacing{size, 0, 0});
    const QMap<qint32, qint64> before = Values();
    ASSERT_NE(before, Expected(true, true));
    for (int slices = 1; slices <= count; ++slices) {
        int calls = 0;
        EXPECT_EQ(Mgr().ApplyValues(Dealer(), Mine(), true, true,
                                    [&](const QString&, int) { return ++calls <= slices; }),
                  CValuesMgr::ApplyResult::Cancelled)
            << "after slice " << slices;
        EXPECT_EQ(calls, slices + 1);
        EXPECT_EQ(Values(), before) << "after slice " << slices;
    }
}

TEST_F(ApplyValues, TheProgressWindowShowsTheCollectionsAndItsCancelRollsBack)
{
    // The window up at once, and coming up once the run took a while.
    for (const int showAfterMs : {0, 30}) {
        const ScopedSlicePacing pacing(SlicePacing{2, 0, showAfterMs});
        ResetValues();
        const QMap<qint32, qint64> before = Values();
        ASSERT_NE(before, Expected(true, true));
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(testing::Message() << (cancel ? "cancelled" : "run through") << ", window after "
                                            << showAfterMs << " ms");
            ResetValues();
            QStringList statuses;
            QList<int> positions;
            // The window's looks at the dialog, the slices the worker reached
            // and Cancel, shared between the two threads.
            std::mutex lock;
            std::condition_variable changed;
            int seen = 0;
            std::vector<Qt::HANDLE> threads;
            bool pressed = false;
            int seenWhenPressed = 0;
            int pricedWhenPressed = 0;
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                    auto* pDlg = qobject_cast<CProgressDlg*>(pWidget);
                    if (!pDlg || !pDlg->isVisible())
                        continue;
                    statuses << pDlg->GetStatus();
                    positions << pDlg->GetPos();
                    std::unique_lock<std::mutex> guard(lock);
                    seen = int(positions.size());
                    // Cancel while the worker waits at the start of the third
                    // slice, two slices priced.
                    const bool press = cancel && !pressed && threads.size() >= 3;
                    if (press) {
                        pressed = true;
                        seenWhenPressed = seen;
                        pricedWhenPressed = int(threads.size()) - 1;
                    }
                    guard.unlock();
                    changed.notify_all();
                    if (press)
                        pDlg->GetCancelButton()->click();
                }
            });
            // Each slice waits until the window has looked at the dialog once
            // more, so that it sees the run go by; a cancelled run's third
            // slice waits for Cancel, and any slice after Cancel until the
            // window has looked twice more (its step has taken the Cancel by
            // then). The hook records the thread that prices the slice.
            const Qt::HANDLE window = QThread::currentThreadId();
            CValuesMgr::SetApplySliceHookForTests([&](CDaoDatabase&, qint64, qint64) {
                std::unique_lock<std::mutex> guard(lock);
                threads.push_back(QThread::currentThreadId());
                const int slice = int(threads.size());
                EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(60),
                                             [&] {
                                                 if (pressed)
                                                     return seen >= seenWhenPressed + 2;
                                                 return !(cancel && slice >= 3) && seen >= slice;
                                             }))
                    << "the window never looked at slice " << slice;
            });
            watch.start();
            EXPECT_EQ(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true), !cancel);
            watch.stop();
            CValuesMgr::SetApplySliceHookForTests({});
            ASSERT_FALSE(threads.empty());
            for (const Qt::HANDLE thread : threads)
                EXPECT_NE(thread, window);
            if (cancel) {
                // The slices priced before Cancel are rolled back with the rest.
                EXPECT_TRUE(pressed);
                EXPECT_GE(pricedWhenPressed, 2);
                EXPECT_EQ(Values(), before);
            } else {
                EXPECT_EQ(Values(), Expected(true, true));
            }
            ASSERT_GE(positions.size(), 3);
            EXPECT_EQ(statuses.count(Mine().first()->GetLabel()), statuses.size());
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
            if (!cancel) {
                EXPECT_GT(positions.last(), 90);
            }
            for (QWidget* pWidget : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<CProgressDlg*>(pWidget) && pWidget->isVisible());
        }
    }
}

TEST_F(ApplyValues, ACancelInsideTheUpdateRollsBackAndTheProgramGoesOn)
{
    // Cancel is pressed while the worker's UPDATE of a slice runs, and the
    // statement fails there as interrupted: SQLite rolls the whole
    // transaction back itself. The run is a cancel, every note is as it
    // was, nothing is told, and the next run goes through.
    const ScopedSlicePacing pacing(SlicePacing{4, 0, 0});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ResetValues();
        const QMap<qint32, qint64> before = Values();
        {
            testsupport::HoldInsideStatement hold("My Collection");
            testsupport::CancelWhenHeld cancel(hold);
            EXPECT_FALSE(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true));
            EXPECT_TRUE(hold.Held());
            EXPECT_TRUE(cancel.Pressed());
        }
        EXPECT_TRUE(prompts.Questions().isEmpty());
        EXPECT_EQ(Values(), before);
        EXPECT_TRUE(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true));
        EXPECT_EQ(Values(), Expected(true, true));
    }
}

TEST_F(ApplyValues, ARunShorterThanTheWindowsDelayShowsNoWindow)
{
    // The window would come up after a minute: the run ends long before.
    const ScopedSlicePacing pacing(SlicePacing{2, 0, 60000});
    int windows = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (qobject_cast<CProgressDlg*>(pWidget) && pWidget->isVisible())
                ++windows;
    });
    watch.start();
    EXPECT_TRUE(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true));
    QApplication::processEvents();
    watch.stop();
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(Values(), Expected(true, true));
}

TEST_F(ApplyValues, TheWorkersConnectionHasABoundedCacheAndNoMemoryMap)
{
    // Read back on the connection that prices each slice. A notes table
    // read through a memory map stays resident to the end of the run, and
    // the cache is bounded; it is larger than SQLite's default of 2 MB (a
    // negative size counts KiB), which throws out the lookups of the slices.
    const ScopedSlicePacing pacing(SlicePacing{4, 0, 60000});
    std::mutex lock;
    QList<qint64> caches;
    QList<qint64> maps;
    QList<CDaoDatabase*> connections;
    CValuesMgr::SetApplySliceHookForTests([&](CDaoDatabase& db, qint64, qint64) {
        const qint64 cache = db.connection()->QueryInt(QStringLiteral("PRAGMA cache_size"), 0);
        const qint64 map = db.connection()->QueryInt(QStringLiteral("PRAGMA mmap_size"), -1);
        const std::lock_guard<std::mutex> guard(lock);
        caches << cache;
        maps << map;
        connections << &db;
    });
    EXPECT_TRUE(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true));
    CValuesMgr::SetApplySliceHookForTests({});
    ASSERT_GE(caches.size(), 2);
    for (int i = 0; i < caches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slice " << i + 1);
        EXPECT_NE(connections.at(i), Db());
        EXPECT_LE(caches.at(i), -4096);
        EXPECT_GE(caches.at(i), -32768);
        EXPECT_EQ(maps.at(i), 0);
    }
    EXPECT_EQ(Values(), Expected(true, true));
}

TEST_F(ApplyValues, ASliceHoldsAtMost16384NotesWhateverThePaceAsks)
{
    // 40,000 notes more of the chosen collection, each priced 12.50 by its
    // row (variety 1000, VF), and a pace that asks for every note in one
    // slice: three slices of at most 16,384 notes take the 40,025 (with the
    // fixture's 25).
    Db()->connection()->Exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 41000) "
                       "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Quantity, Grade, "
                       "UserValue, \"Current Value\") SELECT i, %1, 1000, %2, 1, 'VF', 0, 1 FROM n")
            .arg(kIvoryType)
            .arg(kMine));
    ASSERT_EQ(Count(QStringLiteral("SELECT Count(*) FROM [My Collection]")), 40025);
    const ScopedSlicePacing pacing(SlicePacing{qint64(1) << 40, 0, 60000});
    std::mutex lock;
    QList<qint64> rows;
    CValuesMgr::SetApplySliceHookForTests([&](CDaoDatabase& db, qint64 first, qint64 last) {
        const qint64 count = db.connection()->QueryInt(
            QStringLiteral("SELECT Count(*) FROM \"My Collection\" WHERE ID BETWEEN %1 AND %2")
                .arg(first)
                .arg(last),
            -1);
        const std::lock_guard<std::mutex> guard(lock);
        rows << count;
    });
    EXPECT_TRUE(Mgr().ApplyValuesToCollections(Dealer(), Mine(), true, true));
    CValuesMgr::SetApplySliceHookForTests({});
    EXPECT_EQ(rows, (QList<qint64>{16384, 16384, 7257}));
    EXPECT_EQ(
        Count(QStringLiteral("SELECT Count(*) FROM [My Collection] WHERE [ID] > 1000 AND [Current Value] "
                             "= 12.5")),
        40000);
    EXPECT_EQ(Values(), Expected(true, true));
}

// Apply Values killed in the middle of its transaction leaves the file's
// journal beside it; the next start opens the file, and that open rolls
// the journal back: none is left, and every note has its value as before.
TEST_F(ApplyValues, AKilledApplyIsRolledBackWhenTheNextStartOpensTheFile)
{
    const ScopedSlicePacing pacing(SlicePacing{4, 0, 0});
    // The start refuses a price table not in the program's shape: the
    // fixture's short one is made again from the template.
    Exec(QStringLiteral("DROP TABLE [MDVal~1]"));
    ASSERT_TRUE(theSession().File().CopyTable(QStringLiteral("ValueTemplate"), QStringLiteral("MDVal~1")));
    const QMap<qint32, qint64> before = Values();
    ASSERT_NE(before, Expected(true, true));
    const QString journal = m_path + QStringLiteral("-journal");
    ASSERT_FALSE(QFileInfo::exists(journal));
    int slices = 0;
    CValuesMgr::SetApplySliceHookForTests([&](CDaoDatabase&, qint64, qint64) {
        if (++slices == 4)
            testsupport::KillThisProcess();
    });
    const bool killed =
        testsupport::RunKilledAtHook([&] { Mgr().ApplyValues(Dealer(), Mine(), true, true, {}); });
    CValuesMgr::SetApplySliceHookForTests({});
    ASSERT_TRUE(killed);
    ASSERT_TRUE(QFileInfo(journal).size() > 0) << "the killed run left its journal";

    // The next start: a new run of the program opens its file.
    CValuesMgr::Destroy(m_pValues);
    ResetTheSession();
    ASSERT_TRUE(theSession().File().OpenDatabase(false));
    ASSERT_EQ(QFileInfo(theSession().File().GetDatabasePath()).canonicalFilePath(),
              QFileInfo(m_path).canonicalFilePath());
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(Values(), before);
}
