// Quick Add of many catalogue varieties as one job: a note of quantity 1 of
// each variety, in the order given and as often as given, of the variety's
// type, into one collection; every chunk of ids is taken, a stop at any
// step adds nothing, and the job writes on a connection of its own.
#include "collection/model/notebatchwork.h"
#include "data/context/appcontext.h"
#include "data/work/writeworker.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daoworkspace.h"
#include "support/fixtures.h"
#include "support/statementjournalcount.h"
#include "support/statementtrace.h"
#include "support/testsession.h"

#include <QList>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr qint32 kCollection = 3;
// Varieties kFirstVariety.. of this test, the type of each by its index.
constexpr qint32 kFirstVariety = 9100000;
constexpr int kVarieties = 2100;
constexpr qint32 kTypeA = 9200001;
constexpr qint32 kTypeB = 9200002;

qint32 TypeOfIndex(int index)
{
    return index % 3 == 0 ? kTypeB : kTypeA;
}

class QuickAddWork : public testsupport::AppDatabaseTest
{
protected:
    QuickAddWork() : AppDatabaseTest(true) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppDatabaseTest::SetUp());
        Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID]) VALUES (%1, %2)")
                 .arg(kFirstVariety)
                 .arg(TypeOfIndex(0)));
        for (int have = 1; have < kVarieties; have += qMin(have, kVarieties - have))
            Exec(QStringLiteral("INSERT INTO [Varieties] ([VarietyID], [TypeID]) SELECT [VarietyID] + %1, "
                                "IIf(([VarietyID] + %1 - %2) Mod 3 = 0, %3, %4) FROM [Varieties] "
                                "WHERE [VarietyID] >= %2 AND [VarietyID] < %5")
                     .arg(have)
                     .arg(kFirstVariety)
                     .arg(kTypeB)
                     .arg(kTypeA)
                     .arg(kFirstVariety + qMin(have, kVarieties - have)));
        m_lastNote = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
    }
    qint32 Scalar(const QString& sql) { return testsupport::QueryLong(*Db(), sql).value_or(-1); }
    // A column of the notes this test added, in key order.
    QList<qint32> Added(const char* column)
    {
        return testsupport::IntColumn(
            *Db(), QStringLiteral("SELECT [%1] FROM [My Collection] WHERE [ID] > %2 ORDER BY [ID]")
                       .arg(QString::fromUtf8(column))
                       .arg(m_lastNote));
    }
    static notebatchwork::Job QuickAdd(const QList<qint32>& varieties)
    {
        notebatchwork::Job job;
        job.change = notebatchwork::Change::QuickAdd;
        job.target = kCollection;
        job.ids = varieties;
        return job;
    }

    qint32 m_lastNote = 0;
};

// The chunks' borders: each variety given makes its note in the order given,
// a repeated one twice, a chunk of 1,000 ids a step.
TEST_F(QuickAddWork, EachVarietyGivenMakesItsNoteAcrossEveryChunk)
{
    struct Case
    {
        const char* name;
        int count;
        QList<qint32> steps;
    } cases[] = {{"one short of a chunk", 999, {999}},
                 {"a whole chunk", 1000, {1000}},
                 {"one past it", 1001, {1000, 1001}},
                 {"past two", 2100, {1000, 2000, 2100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lastNote = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
        // Backwards, with the first id again at the end: order and repeats
        // are kept.
        QList<qint32> varieties, types;
        for (int i = c.count - 1; i >= 1; --i) {
            varieties << kFirstVariety + i;
            types << TypeOfIndex(i);
        }
        varieties << kFirstVariety + c.count - 1;
        types << TypeOfIndex(c.count - 1);
        QList<qint32> steps;
        const notebatchwork::Outcome outcome =
            notebatchwork::RunSteps(*Db(), QuickAdd(varieties), [&](qint32 done) {
                steps << done;
                return true;
            });
        EXPECT_EQ(outcome.done, c.count);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(Added("VarietyID"), varieties);
        EXPECT_EQ(Added("TypeID"), types);
        EXPECT_EQ(Added("Quantity"), QList<qint32>(c.count, 1));
        EXPECT_EQ(Added("CollectionId"), QList<qint32>(c.count, kCollection));
        EXPECT_EQ(outcome.types, (QSet<qint32>{kTypeA, kTypeB}));
    }
}

// A variety no longer in the catalogue makes no note; the others do.
TEST_F(QuickAddWork, AVarietyNotInTheCatalogueMakesNoNote)
{
    const QList<qint32> varieties{kFirstVariety + 4, 8999999, kFirstVariety + 3};
    const notebatchwork::Outcome outcome =
        notebatchwork::RunSteps(*Db(), QuickAdd(varieties), [](qint32) { return true; });
    EXPECT_EQ(outcome.done, 2);
    EXPECT_EQ(Added("VarietyID"), (QList<qint32>{kFirstVariety + 4, kFirstVariety + 3}));
    EXPECT_EQ(outcome.types, (QSet<qint32>{kTypeA, kTypeB}));
}

// A stop after any chunk, the last among them, adds no note at all.
TEST_F(QuickAddWork, AStopAtAnyStepAddsNoNote)
{
    QList<qint32> varieties;
    for (int i = 0; i < kVarieties; ++i)
        varieties << kFirstVariety + i;
    const qint32 notes = Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]"));
    for (const int stopAt : {1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        int steps = 0;
        EXPECT_THROW(
            notebatchwork::RunSteps(*Db(), QuickAdd(varieties), [&](qint32) { return ++steps < stopAt; }),
            notebatchwork::Stopped);
        EXPECT_EQ(steps, stopAt);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM [My Collection]")), notes);
    }
}

// Beside the window: the notes are written on the job's own connection, the
// window's runs no INSERT; a Cancel at the first turn adds nothing or, when
// it came after the commit, everything.
TEST_F(QuickAddWork, TheJobWritesOnItsOwnConnectionAndACancelAddsNothing)
{
    QList<qint32> varieties;
    for (int i = 0; i < 1500; ++i)
        varieties << kFirstVariety + i;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        m_lastNote = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
        QStringList statements;
        notebatchwork::Outcome outcome;
        {
            testsupport::StatementTrace trace(Db()->connection()->handle());
            outcome = notebatchwork::RunBeside(theSession().Context().File(), *Db(), QuickAdd(varieties),
                                               [&](qint32) { return !cancel; });
            statements = trace.Statements();
        }
        EXPECT_FALSE(outcome.failure);
        EXPECT_TRUE(statements.filter(QStringLiteral("INSERT"), Qt::CaseInsensitive).isEmpty())
            << qPrintable(statements.join(QLatin1Char('\n')));
        const int added = int(Added("VarietyID").size());
        if (cancel && outcome.cancelled) {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(outcome.done, 0);
        } else {
            EXPECT_FALSE(outcome.cancelled);
            EXPECT_EQ(added, 1500);
            EXPECT_EQ(outcome.done, 1500);
        }
    }
}

// Each note goes in on its own without a statement journal: one that
// changes the note's table and its indexes keeps a journal past 64 KiB,
// written again to a temporary file for every note.
TEST_F(QuickAddWork, TheNotesGoInWithoutAStatementJournal)
{
    testsupport::StatementJournalCount journals;
    ASSERT_TRUE(journals.Registered());
    // Opened after the counter: the job's connection is counted.
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(theSession().Context().File(), workspace);
    ASSERT_TRUE(writer);
    QList<qint32> varieties;
    for (int i = 0; i < 1500; ++i)
        varieties << kFirstVariety + (i * 7) % kVarieties;
    const notebatchwork::Outcome outcome =
        notebatchwork::RunSteps(*writer, QuickAdd(varieties), [](qint32) { return true; });
    writer->Close();
    EXPECT_EQ(outcome.done, 1500);
    EXPECT_EQ(Added("VarietyID"), varieties);
    EXPECT_EQ(journals.Count(), 0);
}

} // namespace
