// The totals worker sums a statement on a connection of its own, kept open
// for the next request on the same file, and never answers with the sums of
// a file that has since been replaced or changed.
#include "app/totalsworker.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

// The statement most requests use; its three sums come back as quantity, cost and value, the value
// being each row's Current Value times its Quantity. For rows (2, 10, 7) and (1, 5.5, 3) it gives
// 3, 15.5 and 2*7 + 1*3 = 17.
const char* const kSums =
    "SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value] * [Quantity]) FROM Notes";

void InsertNote(CDaoDatabase& db, int quantity, double paid, double value)
{
    // The values are written into the statement text by arg(), not bound; dbFailOnError makes a
    // failed insert an error instead of a skipped row.
    db.Execute(
        QStringLiteral("INSERT INTO Notes (Quantity, [Amount Paid], [Current Value]) VALUES (%1, %2, %3)")
            .arg(quantity)
            .arg(paid)
            .arg(value),
        dbFailOnError);
}

// A file with a Notes table holding the rows given as (quantity, paid, value).
void WriteNotes(const QString& path, const QList<std::tuple<int, double, double>>& rows,
                const QString& connect = QString())
{
    CDaoDatabase db;
    // An empty connect creates the file without one, so a password such as ";PWD=secret" is set
    // only when given.
    if (connect.isEmpty())
        db.Create(path);
    else
        db.Create(path, connect);
    // Amount Paid and Current Value are CURRENCY columns, so the tests compare the worker's cost
    // and value sums as COleCurrency amounts.
    db.Execute(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Quantity LONG, [Amount Paid] CURRENCY, "
                              "[Current Value] CURRENCY)"),
               dbFailOnError);
    for (const auto& [quantity, paid, value] : rows)
        InsertNote(db, quantity, paid, value);
    // Closed before returning, so no connection of the test itself stays on the file the worker is
    // to open.
    db.Close();
}

// Adds a note through a connection of its own, as another window would.
void AddNote(const QString& path, int quantity, double paid, double value)
{
    CDaoDatabase db;
    // A connection apart from the worker's, so the worker can learn of the new row only from the
    // file and not from any version the caller passes.
    db.Open(path);
    InsertNote(db, quantity, paid, value);
    db.Close();
}

// Each test's files in a folder of their own.
class TotalsWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Declared before worker, so the worker is destroyed first and the folder with its files goes
    // only after it.
    QTemporaryDir dir;
    CTotalsWorker worker;
};

struct Answer
{
    // Compared with CTotalsWorker::Summed or Failed; -1 only until an answer is stored.
    int outcome = -1;
    StatusSums totals;
};

// Requests the sums of path and waits for the answer to that request.
std::optional<Answer> SumOf(CTotalsWorker& worker, const QString& path, const QString& connect = QString(),
                            const FileVersion& version = {}, const char* sql = kSums,
                            const QList<QVariant>& values = {}, const QStringList& eachAlone = {})
{
    std::optional<Answer> answer;
    quint64 asked = 0;
    // Connected before Request, so no answer can arrive between the request and the listening.
    const QMetaObject::Connection done =
        QObject::connect(&worker, &CTotalsWorker::Done, [&](quint64 ticket, int outcome, StatusSums totals) {
            // asked holds the ticket only once Request has returned, so an answer is matched only
            // when it is delivered after that, while the loop below runs events; answers to other
            // tickets are ignored.
            if (ticket == asked)
                answer = Answer{outcome, totals};
        });
    asked = worker.Request(path, connect, QString::fromLatin1(sql), version, values, eachAlone);
    QElapsedTimer waited;
    waited.start();
    // Events are processed in 10 ms slices for at most 30 seconds; on timeout the empty optional
    // is returned and the caller's ASSERT reports it.
    while (!answer && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The lambda holds references to this function's locals, so it must not outlive the call.
    QObject::disconnect(done);
    return answer;
}

TEST_F(TotalsWorkerTest, KeepsItsConnectionForTheSameFileAndSeesEveryChange)
{
    const QString path = Path("notes.mdb");
    WriteNotes(path, {{2, 10, 7}, {1, 5.5, 3}});

    struct Step
    {
        const char* what;
        std::function<void()> change;
        double quantity;
        double cost;
        double value;
        // The worker's open count after the step: it grows only when the file has to be opened
        // again.
        int opens;
    };
    const QString other = Path("other.mdb");
    // The third step's note (4, 1, 2) gives 3 + 4 = 7, 15.5 + 1 = 16.5 and 17 + 4*2 = 25 on the
    // connection already open.
    const Step steps[] = {
        {"first sum", [] {}, 3, 15.5, 17, 1},
        {"the same file again", [] {}, 3, 15.5, 17, 1},
        {"rows written by another connection", [&] { AddNote(path, 4, 1, 2); }, 7, 16.5, 25, 1},
        {"another file put in its place",
         [&] {
             // The replacing file holds one row (10, 100, 1), so the sums become 10, 100 and 10
             // only if the worker reads the new file, and opens rises to 2.
             WriteNotes(other, {{10, 100, 1}});
             // rename replaces the existing file at path; an ASSERT here only leaves the lambda,
             // and the ASSERT_NO_FATAL_FAILURE around the call carries the failure to the test.
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
                       0);
         },
         10, 100, 10, 2},
        {"that file again", [] {}, 10, 100, 10, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.change());
        const std::optional<Answer> answer = SumOf(worker, path);
        ASSERT_TRUE(answer.has_value()) << "no answer";
        ASSERT_EQ(answer->outcome, CTotalsWorker::Summed);
        EXPECT_DOUBLE_EQ(answer->totals.quantity, step.quantity);
        EXPECT_EQ(answer->totals.cost, COleCurrency(step.cost));
        EXPECT_EQ(answer->totals.value, COleCurrency(step.value));
        // The count stays at 1 through the first three steps, though the third reads a row another
        // connection wrote.
        EXPECT_EQ(worker.GetOpenCount(), step.opens);
    }

    // A file that is gone fails, and the next file is opened afresh.
    ASSERT_TRUE(QFile::remove(path));
    // With the file removed the request fails, neither answering from the open connection nor from
    // the last sums.
    const std::optional<Answer> gone = SumOf(worker, path);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->outcome, CTotalsWorker::Failed);
    WriteNotes(path, {{5, 1, 1}});
    const std::optional<Answer> again = SumOf(worker, path);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->outcome, CTotalsWorker::Summed);
    EXPECT_DOUBLE_EQ(again->totals.quantity, 5);
    // The file written anew at the same path is opened again, making the count 3.
    EXPECT_EQ(worker.GetOpenCount(), 3);
}

TEST_F(TotalsWorkerTest, OpensAFileWithAPasswordOnlyWithThatPassword)
{
    const QString path = Path("locked.mdb");
    // The file is created with the password, so only a connect string carrying it opens it.
    WriteNotes(path, {{3, 2, 1}}, QStringLiteral(";PWD=secret"));
    struct Case
    {
        const char* connect;
        int outcome;
    };
    // The connect string a database hands back out carries no password.
    const Case cases[] = {{";", CTotalsWorker::Failed},
                          {";PWD=wrong", CTotalsWorker::Failed},
                          {";PWD=secret", CTotalsWorker::Summed},
                          {";PWD=secret", CTotalsWorker::Summed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connect);
        const std::optional<Answer> answer = SumOf(worker, path, QString::fromLatin1(c.connect));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->outcome, c.outcome);
        // Only a summed answer carries sums to check; the file's one row has quantity 3.
        if (c.outcome == CTotalsWorker::Summed) {
            EXPECT_DOUBLE_EQ(answer->totals.quantity, 3);
        }
    }
    // Two requests succeeded and one open is counted in all, so the failed attempts add none and
    // the second ";PWD=secret" reuses the first's connection.
    EXPECT_EQ(worker.GetOpenCount(), 1);
}

TEST_F(TotalsWorkerTest, AnswersTheSameRequestWithItsLastSumsUntilTheFileChanges)
{
    const QString path = Path("notes.mdb");
    WriteNotes(path, {{2, 10, 7}});
    // A text other than kSums, so the worker takes it for another request; its quantity sum is the
    // same, 2 at first and 6 once the note is added.
    const char* const kQuantityFirst =
        "SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value]) FROM Notes WHERE Quantity > 0";
    struct Step
    {
        const char* what;
        bool addNoteFirst;
        FileVersion version;
        const char* sql;
        double quantity;
        // How many sums the worker has run so far; a step whose count does not grow was answered
        // with the kept sums.
        int sumsRun;
    };
    // A caller's version tells of its own changes; a commit by any other
    // connection is seen by the worker itself.
    const Step steps[] = {
        {"first sum", false, {5, 1}, kSums, 2, 1},
        {"same version, nothing written", false, {5, 1}, kSums, 2, 1},
        {"a note added by another connection", true, {5, 1}, kSums, 6, 2},
        {"the caller's own change", false, {6, 1}, kSums, 6, 3},
        {"same again", false, {6, 1}, kSums, 6, 3},
        {"same version, another statement", false, {6, 1}, kQuantityFirst, 6, 4},
        {"back to the first statement", false, {6, 1}, kSums, 6, 5},
        {"unknown version", false, {}, kSums, 6, 6},
        {"unknown version again", false, {}, kSums, 6, 7},
    };
    // Traced: the repeat at {5, 1} is answered from the kept sums (1); a note from another
    // connection makes it run at the same version (2); a new version runs (3), its repeat does
    // not; a new statement runs (4) and going back runs again (5), so only the last request is
    // kept; a request without a version runs every time (6, 7).
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.addNoteFirst) {
            // The note (4, 0, 0) raises the quantity from 2 to 6 and changes nothing else.
            ASSERT_NO_FATAL_FAILURE(AddNote(path, 4, 0, 0));
        }
        const std::optional<Answer> answer = SumOf(worker, path, QString(), step.version, step.sql);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->outcome, CTotalsWorker::Summed);
        EXPECT_DOUBLE_EQ(answer->totals.quantity, step.quantity);
        EXPECT_EQ(worker.GetSumsRun(), step.sumsRun);
    }
    // All nine steps go over the one connection.
    EXPECT_EQ(worker.GetOpenCount(), 1);
}

TEST_F(TotalsWorkerTest, BindsTheValuesOfTheStatementAndTellsRequestsApartByThem)
{
    const QString path = Path("notes.mdb");
    WriteNotes(path, {{2, 10, 7}, {1, 5.5, 3}, {5, 1, 1}});
    // The one placeholder takes the request's values; the rows are (2, 10, 7), (1, 5.5, 3) and (5,
    // 1, 1).
    const char* const kAtLeast =
        "SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value] * [Quantity]) "
        "FROM Notes WHERE [Quantity] >= ?";
    struct Step
    {
        QList<QVariant> values;
        double quantity;
        double cost;
        int sumsRun;
    };
    // One file version throughout: only the values tell the requests apart.
    const Step steps[] = {
        {{2}, 7, 11, 1},
        {{2}, 7, 11, 1},
        {{1}, 8, 16.5, 2},
        {{5}, 5, 1, 3},
    };
    // At least 2 matches two rows, 7 and cost 11; the same value again runs nothing; at least 1
    // takes all three (8, 16.5) and at least 5 one (5, 1), each a new sum run.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.values.first().toInt());
        // The version {3, 1} is the same in every step.
        const std::optional<Answer> answer = SumOf(worker, path, QString(), {3, 1}, kAtLeast, step.values);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->outcome, CTotalsWorker::Summed);
        EXPECT_DOUBLE_EQ(answer->totals.quantity, step.quantity);
        EXPECT_EQ(answer->totals.cost, COleCurrency(step.cost));
        EXPECT_EQ(worker.GetSumsRun(), step.sumsRun);
    }
}

TEST_F(TotalsWorkerTest, TheSameRequestTakesOverTheSumRunning)
{
    const QString path = Path("locked.mdb");
    // A file with a password: opening it takes a while, so the second
    // request comes while the first is being served.
    const QString connect = QStringLiteral(";PWD=secret");
    // The sums over both rows are 3 + 4 = 7, which every answer must carry.
    WriteNotes(path, {{3, 2, 1}, {4, 0, 0}}, connect);
    // Every answer, to any ticket, as (ticket, outcome, quantity); the quantity is kept as a whole
    // number.
    QList<std::tuple<quint64, int, qint64>> answers;
    const QMetaObject::Connection listening =
        QObject::connect(&worker, &CTotalsWorker::Done, [&](quint64 ticket, int outcome, StatusSums totals) {
            answers.append({ticket, outcome, totals.quantity});
        });
    const FileVersion version{1, 1};
    // Two identical requests one after the other, with no events processed between them.
    const quint64 first = worker.Request(path, connect, QString::fromLatin1(kSums), version);
    const quint64 second = worker.Request(path, connect, QString::fromLatin1(kSums), version);
    auto answered = [&](quint64 ticket) {
        return std::any_of(answers.begin(), answers.end(),
                           [&](const auto& a) { return std::get<0>(a) == ticket; });
    };
    QElapsedTimer waited;
    waited.start();
    // Only the second answer is awaited; the first may or may not come, and the checks below hold
    // for each answer that did.
    while (!answered(second) && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Whatever else was still queued.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(answered(second));
    for (const auto& [ticket, outcome, quantity] : answers) {
        // No answer comes with another ticket.
        EXPECT_TRUE(ticket == first || ticket == second) << ticket;
        // Never stopped for its twin, never summed with other sums.
        EXPECT_EQ(outcome, CTotalsWorker::Summed) << ticket;
        EXPECT_EQ(quantity, 7) << ticket;
    }
    // Both requests went over one connection.
    EXPECT_EQ(worker.GetOpenCount(), 1);
    QObject::disconnect(listening);
}

// A sum past Currency's range: with each sum's own statement the worker
// answers the others and marks that one; without, the statement fails.
TEST_F(TotalsWorkerTest, ASumThatOverflowsIsMarkedAndTheOthersStand)
{
    const QString path = Path("notes.mdb");
    WriteNotes(path, {{2, 10, 7}});
    {
        // A connection of its own with the literal in the statement text: 922337203685477 times
        // quantity 3 lies past the Currency range, so the value sum overflows while the quantity
        // (2 + 3 = 5) and the cost (10 + 4.25) fit.
        CDaoDatabase db;
        db.Open(path);
        db.Execute(QStringLiteral("INSERT INTO Notes (Quantity, [Amount Paid], [Current Value]) "
                                  "VALUES (3, 4.25, 922337203685477)"),
                   dbFailOnError);
        db.Close();
    }
    // One statement for each sum, in kSums' order: quantity, cost, value.
    const QStringList eachAlone = {
        QStringLiteral("SELECT Sum([Quantity]) FROM Notes"),
        QStringLiteral("SELECT Sum([Amount Paid]) FROM Notes"),
        QStringLiteral("SELECT Sum([Current Value] * [Quantity]) FROM Notes"),
    };
    const std::optional<Answer> answer = SumOf(worker, path, QString(), {}, kSums, {}, eachAlone);
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->outcome, CTotalsWorker::Summed);
    EXPECT_EQ(answer->totals.quantity, 5);
    // 14.25 as whole units and ten-thousandths.
    EXPECT_EQ(answer->totals.cost, COleCurrency(14, 2500));
    // The sum that overflowed is marked invalid while the answer as a whole is still Summed.
    EXPECT_EQ(answer->totals.value.GetStatus(), COleCurrency::invalid);

    // The same file with kSums alone and no version runs again; its one statement overflows and
    // the whole request fails.
    const std::optional<Answer> alone = SumOf(worker, path);
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->outcome, CTotalsWorker::Failed);
}

} // namespace
