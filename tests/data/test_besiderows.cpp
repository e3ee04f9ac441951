// Reading a list's rows beside the window: sets of the list's class on a
// connection of their own, a chunk of ids at a time, every chosen row handed
// over in the order the ids were given (across the chunks' borders), and a
// cancel that stops the reading between chunks.
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "data/records/besiderows.h"
#include "data/records/collectionitemsset.h"
#include "data/records/namedlistsets.h"
#include "data/records/notecolumns.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "tests/data/referencefixture.h"
#include "tests/support/statementruns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

using namespace reftest;

struct Visited
{
    qsizetype index;
    qint32 id;
    QString quantity;
    bool operator==(const Visited&) const = default;
};

class BesideRows : public ReferenceDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        m_pNotes = std::make_unique<CCollectionItemsSet>(theSession().Context(), Db());
        // 4 notes doubled ten times: 4,096, more than four chunks.
        for (int i = 0; i < 10; ++i)
            Exec(QStringLiteral(
                "INSERT INTO [My Collection] ([TypeID], [VarietyID], [CollectionId], [Quantity]) "
                "SELECT [TypeID], [VarietyID], [CollectionId], [Quantity] FROM [My Collection]"));
        // Each note's quantity tells its id: the texts come from the note's own row.
        Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = [ID] * 3"));
        const QList<qint32> all = Ints(QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID]"));
        ASSERT_EQ(all.size(), 4096);
        // 2,501 ids, last first, every fifth left out: an order of the
        // list's own, not the table's.
        for (qsizetype i = all.size() - 1; i >= 0 && m_ids.size() < 2501; --i) {
            if (i % 5 != 0)
                m_ids.append(all.at(i));
        }
        ASSERT_EQ(m_ids.size(), 2501);
    }

    // What a visit of every row read: index, id, the quantity's cell text.
    besiderows::Visit Recorder(QList<Visited>& out)
    {
        return [&out](CDisplayRecord& row, qsizetype index) {
            out.append({index, row.GetRecordID(), row.GetFieldText(quint16(NoteColumn::Quantity))});
        };
    }
    QList<Visited> Expected(const QList<qint32>& ids, qsizetype count)
    {
        QList<Visited> expected;
        for (qsizetype i = 0; i < count; ++i)
            expected.append({i, ids.at(i), QString::number(ids.at(i) * 3)});
        return expected;
    }

    // Made once the session's context stands.
    std::unique_ptr<CCollectionItemsSet> m_pNotes;
    CCollectionItemsSet& Notes() { return *m_pNotes; }
    QList<qint32> m_ids;
};

TEST_F(BesideRows, EveryChosenRowComesInTheGivenOrderChunkByChunk)
{
    QList<Visited> visited;
    QList<qint64> steps;
    besiderows::ReadSteps(*Db(), Notes(), m_ids, Recorder(visited), [&](qint64 done) {
        steps.append(done);
        return true;
    });
    EXPECT_EQ(steps, (QList<qint64>{1000, 2000, 2501}));
    ASSERT_EQ(visited.size(), 2501);
    EXPECT_EQ(visited, Expected(m_ids, 2501));
}

// The search words and pages read the set's members: a whole row fills them
// all, as the set stands on each row.
TEST_F(BesideRows, AWholeRowFillsTheMembersTheSearchWordsRead)
{
    Exec(QStringLiteral("UPDATE [Varieties] SET [FRNum] = '1620*' WHERE [VarietyID] = 10"));
    const QList<qint32> ids = m_ids.mid(995, 10);
    QList<qint32> quantities;
    QStringList words;
    besiderows::ReadSteps(
        *Db(), Notes(), ids,
        [&](CDisplayRecord& row, qsizetype) {
            auto& note = static_cast<CCollectionItemsSet&>(row);
            quantities.append(note.m_Quantity);
            words.append(note.GetSearchText(true));
        },
        [](qint64) { return true; });
    QList<qint32> expected;
    for (const qint32 id : ids)
        expected.append(id * 3);
    EXPECT_EQ(quantities, expected);
    EXPECT_EQ(words, QStringList(10, QStringLiteral("Fr+1620 star +1934")));
}

// Read for the search words alone, each row's words, numbers and category
// are its own as a whole row's are; a visit asking for a column left out
// fails, and a set filled whole reads every column whatever is named.
TEST_F(BesideRows, ARowReadForTheSearchWordsHoldsThemAndNoOtherColumn)
{
    Exec(QStringLiteral("UPDATE [Varieties] SET [FRNum] = '1620*' WHERE [VarietyID] = 10"));
    Exec(QStringLiteral("UPDATE [Types] SET [eBayID] = '3441'"));
    const QList<qint32> ids = m_ids.mid(995, 10);
    const besiderows::Columns words = Notes().ColumnsReadFor(CDisplayRecord::RowUse::SearchWords);
    ASSERT_FALSE(words.isEmpty());
    QStringList texts;
    QList<qint32> read;
    besiderows::ReadSteps(
        *Db(), Notes(), ids,
        [&](CDisplayRecord& row, qsizetype) {
            read.append(row.GetID());
            // One at a time: each fills what it reads, whatever was asked before.
            QString text = row.GetSearchText(true);
            text += u'|' + row.GetCatalogNumber();
            text += u'|' + row.GetSearchCategory();
            text += row.HasFRNumber() ? QStringLiteral("|F|") : QStringLiteral("|-|");
            text += row.GetSeriesText();
            texts.append(text);
        },
        [](qint64) { return true; }, besiderows::Fill::OnDemand, words);
    EXPECT_EQ(read, ids);
    EXPECT_EQ(texts, QStringList(10, QStringLiteral("Fr+1620 star +1934|1620*|3441|F|1934")));

    const struct
    {
        besiderows::Fill fill;
        int code; // 0: the quantity read
    } cases[] = {{besiderows::Fill::OnDemand, 3265}, {besiderows::Fill::Whole, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fill));
        QStringList quantities;
        int code = 0;
        try {
            besiderows::ReadSteps(
                *Db(), Notes(), ids.mid(0, 2),
                [&](CDisplayRecord& row, qsizetype) {
                    quantities.append(row.GetFieldText(quint16(NoteColumn::Quantity)));
                },
                [](qint64) { return true; }, c.fill, words);
        } catch (CDaoException* e) {
            code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -1;
            e->Delete();
        }
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(quantities,
                      (QStringList{QString::number(ids.at(0) * 3), QString::number(ids.at(1) * 3)}));
        }
    }
}

// A row is read with its chunk, not again as the set moves to it: what
// changes while a chunk is visited shows from the next chunk on.
TEST_F(BesideRows, EachChunksRowsAreReadOnceAsTheChunkOpens)
{
    QList<Visited> visited;
    besiderows::ReadSteps(
        *Db(), Notes(), m_ids,
        [&](CDisplayRecord& row, qsizetype index) {
            Recorder(visited)(row, index);
            if (index == 0)
                Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = 7"));
        },
        [](qint64) { return true; });
    ASSERT_EQ(visited.size(), 2501);
    // The first chunk as it stood, the two after it changed.
    QList<Visited> expected = Expected(m_ids, 1000);
    for (qsizetype i = 1000; i < 2501; ++i)
        expected.append({i, m_ids.at(i), QStringLiteral("7")});
    EXPECT_EQ(visited, expected);
}

// One statement is prepared for a reading's chunks: each later chunk, and
// a later reading of the same columns, binds its ids to it and reads the
// rows as they are now. A reading of other columns prepares its own.
TEST_F(BesideRows, TheChunksOfAReadingAndItsNextReadingOfTheSameColumnsRunOneStatement)
{
    testsupport::StatementRuns runs(Db()->connection()->handle());
    const QString chunk = QStringLiteral(" IN (");
    besiderows::Reading reading = besiderows::Prepare(*Db(), Notes());
    const auto all = [](qint64) { return true; };

    QList<Visited> visited;
    besiderows::ReadSteps(reading, m_ids, Recorder(visited), all);
    EXPECT_EQ(visited, Expected(m_ids, 2501));
    EXPECT_EQ(runs.CountsOf(chunk), (QList<int>{0, 1, 2}));

    // The quantities change between two readings: the next one reads them anew.
    Exec(QStringLiteral("UPDATE [My Collection] SET [Quantity] = [ID] * 5"));
    QList<Visited> again;
    besiderows::ReadSteps(reading, m_ids.mid(1500, 1001), Recorder(again), all);
    ASSERT_EQ(again.size(), 1001);
    EXPECT_EQ(again.first(), (Visited{0, m_ids.at(1500), QString::number(m_ids.at(1500) * 5)}));
    EXPECT_EQ(again.last(), (Visited{1000, m_ids.at(2500), QString::number(m_ids.at(2500) * 5)}));
    EXPECT_EQ(runs.CountsOf(chunk), (QList<int>{0, 1, 2, 3, 4}));

    // A reading of other columns opens the set anew: on a reading of their
    // own, the search words alone, then whole rows that hold the quantity
    // the words' rows had not read.
    Exec(QStringLiteral("UPDATE [Types] SET [eBayID] = '3441'"));
    besiderows::Reading other = besiderows::Prepare(*Db(), Notes());
    QStringList categories;
    besiderows::ReadSteps(
        other, m_ids.mid(0, 3),
        [&](CDisplayRecord& row, qsizetype) { categories << row.GetSearchCategory(); }, all,
        besiderows::Fill::OnDemand, Notes().ColumnsReadFor(CDisplayRecord::RowUse::SearchWords));
    EXPECT_EQ(categories, QStringList(3, QStringLiteral("3441")));
    QList<Visited> whole;
    besiderows::ReadSteps(other, m_ids.mid(0, 2), Recorder(whole), all);
    EXPECT_EQ(whole, (QList<Visited>{{0, m_ids.at(0), QString::number(m_ids.at(0) * 5)},
                                     {1, m_ids.at(1), QString::number(m_ids.at(1) * 5)}}));
    EXPECT_EQ(runs.CountsOf(chunk), (QList<int>{0, 1, 2, 3, 4, 0, 0}));
}

// Filled on demand, the set fills what is read as each row is visited; whole,
// every member stands filled.
TEST_F(BesideRows, TheFillAskedForHoldsOnEveryRow)
{
    const QList<qint32> ids = m_ids.mid(990, 20);
    for (const auto fill : {besiderows::Fill::OnDemand, besiderows::Fill::Whole}) {
        SCOPED_TRACE(int(fill));
        QList<Visited> visited;
        QList<bool> onDemand;
        QList<qint32> quantities;
        besiderows::ReadSteps(
            *Db(), Notes(), ids,
            [&](CDisplayRecord& row, qsizetype index) {
                onDemand.append(row.IsFillOnDemand());
                Recorder(visited)(row, index);
                quantities.append(static_cast<CCollectionItemsSet&>(row).m_Quantity);
            },
            [](qint64) { return true; }, fill);
        EXPECT_EQ(visited, Expected(ids, 20));
        EXPECT_EQ(onDemand, QList<bool>(20, fill == besiderows::Fill::OnDemand));
        // Read after the cell text, the member is the row's own either way.
        QList<qint32> expected;
        for (const qint32 id : ids)
            expected.append(id * 3);
        EXPECT_EQ(quantities, expected);
    }
}

TEST_F(BesideRows, AnIdWithoutARowIsSkippedAndTheOthersKeepTheirPlaces)
{
    const QList<qint32> ids{m_ids.at(7), 999999, m_ids.at(3), m_ids.at(7)};
    QList<Visited> visited;
    besiderows::ReadSteps(*Db(), Notes(), ids, Recorder(visited), [](qint64) { return true; });
    const QString seven = QString::number(m_ids.at(7) * 3);
    EXPECT_EQ(visited, (QList<Visited>{{0, m_ids.at(7), seven},
                                       {2, m_ids.at(3), QString::number(m_ids.at(3) * 3)},
                                       {3, m_ids.at(7), seven}}));
}

TEST_F(BesideRows, AReferenceListsRowsComeAsTheirOwnSetReadsThem)
{
    CLocationsSet locations(theSession().Context(), Db());
    QStringList names;
    besiderows::ReadSteps(
        *Db(), locations, {3, 1, 2},
        [&](CDisplayRecord& row, qsizetype) { names.append(row.GetDisplayName()); },
        [](qint64) { return true; });
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Attic"), QStringLiteral("Bank's Safe"), QStringLiteral("attic")}));
}

TEST_F(BesideRows, AStepAnsweringFalseStopsBeforeTheNextChunk)
{
    QList<Visited> visited;
    int calls = 0;
    EXPECT_THROW(
        besiderows::ReadSteps(*Db(), Notes(), m_ids, Recorder(visited), [&](qint64) { return ++calls < 2; }),
        besiderows::Stopped);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(visited, Expected(m_ids, 2000));
}

TEST_F(BesideRows, BesideTheWindowTheRowsAreReadOnAConnectionAndThreadOfTheirOwn)
{
    QList<Visited> visited;
    std::atomic<bool> elsewhere{true};
    QList<qint64> turns;
    const besiderows::Outcome outcome = besiderows::ReadBeside(
        theSession().File(), Notes(), m_ids,
        [&](CDisplayRecord& row, qsizetype index) {
            if (row.OwnOrContextDatabase() == Db() || QThread::currentThread() == qApp->thread())
                elsewhere = false;
            Recorder(visited)(row, index);
        },
        [&](qint64 done) {
            turns.append(done);
            return true;
        });
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.failure);
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(visited, Expected(m_ids, 2501));
}

TEST_F(BesideRows, TheListsOwnSetIsAskedOnlyOnTheWindowsThread)
{
    // The list's set lives on the window's thread: what a reading takes of
    // it (its class, its statement, its key) is taken before the worker runs.
    struct Watched : CCollectionItemsSet
    {
        using CCollectionItemsSet::CCollectionItemsSet;
        QString GetSelectSQL(const QString& tableName) override
        {
            Note();
            return CCollectionItemsSet::GetSelectSQL(tableName);
        }
        std::unique_ptr<CDisplayRecord> NewOfKindOn(CDaoDatabase& db) override
        {
            Note();
            return CCollectionItemsSet::NewOfKindOn(db);
        }
        QString GetKeyColumnSQL() override
        {
            Note();
            return CCollectionItemsSet::GetKeyColumnSQL();
        }
        void Note()
        {
            ++asked;
            if (QThread::currentThread() != qApp->thread())
                ++askedElsewhere;
        }
        std::atomic<int> asked{0};
        std::atomic<int> askedElsewhere{0};
    } list(theSession().Context(), Db());
    QList<Visited> visited;
    const besiderows::Outcome outcome = besiderows::ReadBeside(
        theSession().File(), list, m_ids, Recorder(visited), [](qint64) { return true; });
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(visited, Expected(m_ids, 2501));
    EXPECT_GT(list.asked.load(), 0);
    EXPECT_EQ(list.askedElsewhere.load(), 0);
}

TEST_F(BesideRows, ACancelStopsTheReadingBeforeTheNextChunk)
{
    QList<Visited> visited;
    std::atomic<bool> reached{false};
    std::atomic<bool> turned{false};
    std::atomic<bool> answered{false};
    // Ends the timer below with the test, should it not have run.
    QObject alive;
    const besiderows::Outcome outcome = besiderows::ReadBeside(
        theSession().File(), Notes(), m_ids,
        [&](CDisplayRecord& row, qsizetype index) {
            // The first row waits for the window's next turn, which cancels.
            if (index == 0)
                reached = true;
            while (index == 0 && !turned)
                QThread::yieldCurrentThread();
            // The chunk's last row waits until the window has taken that
            // answer (its next event runs after the turn returned), or a
            // while on a window that turns no events until the reading ends.
            QElapsedTimer waited;
            waited.start();
            while (index == 999 && !answered && waited.elapsed() < 3000)
                QThread::yieldCurrentThread();
            Recorder(visited)(row, index);
        },
        [&](qint64) {
            // Turns before the first chunk stands (a slow open) go on.
            if (!reached)
                return true;
            if (!turned)
                QTimer::singleShot(0, &alive, [&] { answered = true; });
            turned = true;
            return false;
        });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(visited, Expected(m_ids, 1000));
}

TEST_F(BesideRows, TheIdsOfRowsComeFromTheKeysInMemoryOrFromTheRowsAndTheSetStaysWhereItStood)
{
    // Newest first; the set stands on its third row.
    const QString sql = Notes().GetSelectSQL() + QStringLiteral(" ORDER BY [My Collection].[ID] DESC");
    const QList<qint32> all = Ints(QStringLiteral("SELECT [ID] FROM [My Collection] ORDER BY [ID] DESC"));
    for (const int type : {int(dbOpenDynaset), int(dbOpenSnapshot)}) {
        SCOPED_TRACE(type);
        CCollectionItemsSet set(theSession().Context(), Db());
        set.Open(type, sql);
        set.SetAbsolutePosition(2);
        EXPECT_EQ(besiderows::RowIds(set, {5, 0, 4095, 3}),
                  (QList<qint32>{all.at(5), all.at(0), all.at(4095), all.at(3)}));
        EXPECT_EQ(set.GetAbsolutePosition(), 2);
        EXPECT_EQ(set.GetID(), all.at(2));
        set.Close();
    }
}

TEST_F(BesideRows, ASetThatCannotBeMadeElsewhereIsAFailureBroughtBack)
{
    // A set on the file with a key and a statement, but no class to make
    // elsewhere: a detached record of the lists.
    struct Plain : CDisplayRecord
    {
        explicit Plain(CDaoDatabase* pDatabase) : CDisplayRecord(pDatabase) {}
        QString GetSelectSQL(const QString&) override
        {
            return QStringLiteral("SELECT * FROM [My Collection]");
        }
        QString GetFieldName(int code) override { return code == -1 ? QStringLiteral("ID") : QString(); }
        qint32 GetID() override { return 0; }
        QString GetFieldText(quint16) override { return {}; }
        QString GetDisplayName() override { return {}; }
    } plain(Db());
    EXPECT_FALSE(besiderows::CanRead(plain));
    EXPECT_TRUE(besiderows::CanRead(Notes()));
    bool visitedAny = false;
    const besiderows::Outcome outcome = besiderows::ReadBeside(
        theSession().File(), plain, m_ids, [&](CDisplayRecord&, qsizetype) { visitedAny = true; },
        [](qint64) { return true; });
    EXPECT_TRUE(outcome.failure);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(visitedAny);
}

} // namespace
