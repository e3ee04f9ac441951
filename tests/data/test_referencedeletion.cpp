// Deleting many records of a reference list beside the window: a chunk of
// keys per statement with a step after each, the referenced records named in
// the keys' order, one transaction that a cancel or a failure rolls back
// whole, each key taken once.
#include "data/context/appcontext.h"
#include "data/context/referencedeletion.h"
#include "data/context/referencelists.h"
#include "data/file/collectionfile.h"
#include "platform/dao/daoconnection.h"
#include "tests/data/referencefixture.h"
#include "tests/support/holdinside.h"
#include "tests/support/statementtrace.h"

#include <optional>

namespace {

using namespace reftest;

class ReferenceDeletion : public ReferenceDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReferenceDb::SetUp());
        // 3 locations doubled ten times: 3,072, more than three chunks.
        for (int i = 0; i < 10; ++i)
            Exec(QStringLiteral("INSERT INTO [Locations] ([LocationName], [Description]) "
                                "SELECT [LocationName], [Description] FROM [Locations]"));
        m_keys = Ints(QStringLiteral("SELECT [LocationId] FROM [Locations] ORDER BY [LocationId]"));
        ASSERT_EQ(m_keys.size(), 3072);
        // A note refers to a record of the third chunk too.
        m_late = m_keys.at(2500);
        Exec(QStringLiteral(
                 "UPDATE [Locations] SET [LocationName] = 'Late <b>Box</b>' WHERE [LocationId] = %1")
                 .arg(m_late));
        Exec(QStringLiteral("UPDATE [My Collection] SET [LocationId] = %1 WHERE [ID] = 2").arg(m_late));
    }
    qint32 LocationCount() { return Ints(QStringLiteral("SELECT Count(*) FROM [Locations]")).value(0, -1); }

    const ReferenceDescription& m_locations = Describe(ReferenceTable::Locations);
    QList<qint32> m_keys;
    qint32 m_late = 0;
};

TEST_F(ReferenceDeletion, EachChunkStepsAndTheReferencedRecordsStayNamedInKeyOrder)
{
    QList<qint32> steps;
    const referencedeletion::Outcome outcome =
        referencedeletion::RunSteps(*Db(), m_locations, m_keys, [&](qint32 done) {
            steps.append(done);
            return true;
        });
    EXPECT_EQ(steps, (QList<qint32>{1000, 2000, 3000, 3072}));
    EXPECT_EQ(outcome.deleted, 3070);
    EXPECT_EQ(
        outcome.refused,
        (QStringList{QStringLiteral("Bank's Safe cannot be deleted as it is referenced by 1 Coin record(s)"),
                     QStringLiteral("Late <b>Box</b> cannot be deleted as it is referenced by 1 Coin "
                                    "record(s)")}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [LocationId] FROM [Locations] ORDER BY [LocationId]")),
              (QList<qint32>{1, m_late}));
}

// The notes have no index of a list's columns: each chunk asking for its
// own counts read every note again (500 times for a million dealers).
TEST_F(ReferenceDeletion, TheNotesAreReadOnceForKeysOfManyChunks)
{
    testsupport::StatementTrace trace(Db()->connection()->handle());
    const referencedeletion::Outcome outcome =
        referencedeletion::RunSteps(*Db(), m_locations, m_keys, [](qint32) { return true; });
    EXPECT_EQ(outcome.deleted, 3070);
    qsizetype notesRead = 0;
    for (const QString& sql : trace.Statements())
        notesRead += sql.contains(QStringLiteral("My Collection")) ? 1 : 0;
    EXPECT_EQ(notesRead, 1) << qPrintable(trace.Statements().join(u'\n'));
}

// A selection comes in the list's order, keys from all over the table: the
// deletes go in key order whatever order the keys came in, so that each
// page of the table is changed once; the refused records keep the order of
// the keys given.
TEST_F(ReferenceDeletion, TheDeletesGoInKeyOrderWhateverOrderTheKeysCame)
{
    QList<qint32> given(m_keys.crbegin(), m_keys.crend());
    const QString left = QStringLiteral("SELECT [LocationId] FROM [Locations] WHERE [LocationId] <= %1 OR "
                                        "[LocationId] > %2 ORDER BY [LocationId]")
                             .arg(m_keys.at(999))
                             .arg(m_keys.at(3071 - 1000));
    // After the first chunk, of the first and the last 1,000 keys only the
    // referenced first one went nowhere and the last 1,000 are all there.
    QList<qint32> kept;
    const referencedeletion::Outcome outcome =
        referencedeletion::RunSteps(*Db(), m_locations, given, [&](qint32 done) {
            if (done == 1000)
                kept = Ints(left);
            return true;
        });
    QList<qint32> expected{1};
    expected += m_keys.mid(3072 - 1000);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(outcome.deleted, 3070);
    EXPECT_EQ(outcome.refused,
              (QStringList{
                  QStringLiteral("Late <b>Box</b> cannot be deleted as it is referenced by 1 Coin record(s)"),
                  QStringLiteral("Bank's Safe cannot be deleted as it is referenced by 1 Coin record(s)")}));
    EXPECT_EQ(LocationCount(), 2);
}

TEST_F(ReferenceDeletion, ACancelAtAnyStepKeepsEveryRecord)
{
    for (const int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        EXPECT_THROW(
            referencedeletion::RunSteps(*Db(), m_locations, m_keys, [&](qint32) { return ++calls < stopAt; }),
            referencedeletion::Stopped);
        EXPECT_EQ(calls, stopAt);
        EXPECT_EQ(LocationCount(), 3072);
    }
    // Beside the window: the first delete waits inside its run (the whole
    // work is quicker than a turn) until a turn cancelled and the next let
    // it go on to meet the interrupt.
    testsupport::HoldInsideStatement hold("Locations", true, 1);
    bool cancelled = false;
    const referencedeletion::Outcome outcome =
        referencedeletion::RunBeside(theSession().File(), *Db(), m_locations, m_keys, [&](qint32) {
            if (cancelled)
                hold.Release(false);
            else
                cancelled = hold.Inside();
            return !cancelled;
        });
    EXPECT_TRUE(hold.Held());
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(LocationCount(), 3072);
}

TEST_F(ReferenceDeletion, BesideTheWindowItDeletesOrBringsTheFailureBack)
{
    // A table that is not there: the delete fails and comes back to the caller.
    ReferenceDescription missing = m_locations;
    missing.table = "Nowhere";
    referencedeletion::Outcome outcome = referencedeletion::RunBeside(theSession().File(), *Db(), missing,
                                                                      m_keys, [](qint32) { return true; });
    EXPECT_TRUE(outcome.failure);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.deleted, 0);

    QList<qint32> turns;
    outcome = referencedeletion::RunBeside(theSession().File(), *Db(), m_locations, m_keys, [&](qint32 done) {
        turns.append(done);
        return true;
    });
    EXPECT_FALSE(outcome.failure);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.deleted, 3070);
    EXPECT_EQ(outcome.refused.size(), 2);
    EXPECT_EQ(LocationCount(), 2);
}

// The keys are taken once each by the work itself, beside the window: the
// counts, the deletes and the steps see each once, in the order it first came.
TEST_F(ReferenceDeletion, TheWorkTakesEachRepeatedKeyOnceWhereItFirstCame)
{
    QList<qint32> keys = m_keys;
    keys += m_keys.mid(0, 1500);
    keys.prepend(m_late);
    QList<qint32> steps;
    const referencedeletion::Outcome outcome =
        referencedeletion::RunSteps(*Db(), m_locations, keys, [&](qint32 done) {
            steps.append(done);
            return true;
        });
    EXPECT_EQ(steps, (QList<qint32>{1000, 2000, 3000, 3072}));
    EXPECT_EQ(outcome.deleted, 3070);
    EXPECT_EQ(outcome.refused,
              (QStringList{
                  QStringLiteral("Late <b>Box</b> cannot be deleted as it is referenced by 1 Coin record(s)"),
                  QStringLiteral("Bank's Safe cannot be deleted as it is referenced by 1 Coin record(s)")}));
    EXPECT_EQ(LocationCount(), 2);
}

// Keys given more than once are taken once: each refused record is named
// once, in the order the keys first came.
TEST_F(ReferenceDeletion, RepeatedKeysAreTakenOnce)
{
    m_prompts.AnswerMessage(IDOK);
    EXPECT_TRUE(theSession().Context().ReferenceLists().DeleteUnreferenced(ReferenceTable::Dealers,
                                                                           {2, 3, 2, 1, 3, 2}));
    EXPECT_EQ(Ints(QStringLiteral("SELECT [DealerId] FROM [Dealers] ORDER BY [DealerId]")),
              (QList<qint32>{1, 2}));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(),
              QStringLiteral("50% Off cannot be deleted as it is referenced by 2 Coin record(s)\n"
                             "Joe's Notes cannot be deleted as it is referenced by 2 Coin record(s)"));
}

// Many refused records: the box names the first 20 in its text, then how
// many more, and all of them in its details, each line as the work gave it.
TEST_F(ReferenceDeletion, ManyRefusedRecordsFillTheBoxsDetailsNotItsText)
{
    // 1 and the late one are referenced already; 23 more notes refer to the next keys.
    for (int i = 0; i < 23; ++i)
        Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                            "[Quantity], [LocationId]) VALUES (%1, 1, 10, 1, 1, %2)")
                 .arg(200 + i)
                 .arg(m_keys.at(1 + i)));
    m_prompts.AnswerMessage(IDOK);
    EXPECT_TRUE(
        theSession().Context().ReferenceLists().DeleteUnreferenced(ReferenceTable::Locations, m_keys));
    EXPECT_EQ(LocationCount(), 25);
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    const QStringList shown = m_prompts.Questions().constFirst().text.split(u'\n');
    const QStringList details = m_prompts.Questions().constFirst().details.split(u'\n');
    ASSERT_EQ(shown.size(), 21);
    EXPECT_EQ(shown.at(0),
              QStringLiteral("Bank's Safe cannot be deleted as it is referenced by 1 Coin record(s)"));
    EXPECT_EQ(shown.at(1), QStringLiteral("attic cannot be deleted as it is referenced by 1 Coin record(s)"));
    EXPECT_EQ(shown.at(20), QStringLiteral("... and 5 more (Show Details lists them all)."));
    ASSERT_EQ(details.size(), 25);
    EXPECT_EQ(details.mid(0, 20), shown.mid(0, 20));
    EXPECT_EQ(details.at(24),
              QStringLiteral("Late <b>Box</b> cannot be deleted as it is referenced by 1 Coin record(s)"));
}

} // namespace
