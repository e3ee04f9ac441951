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
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

const char* const kSums =
    "SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value] * [Quantity]) FROM Notes";

// A file with a Notes table holding the rows given as (quantity, paid, value).
void WriteNotes(const QString& path, const QList<std::tuple<int, double, double>>& rows,
                const QString& connect = QString())
{
    CDaoDatabase db;
    if (connect.isEmpty())
        db.Create(path);
    else
        db.Create(path, connect);
    db.Execute(QStringLiteral("CREATE TABLE Notes (ID AUTOINCREMENT, Quantity LONG, [Amount Paid] CURRENCY, "
                              "[Current Value] CURRENCY)"),
               dbFailOnError);
    for (const auto& [quantity, paid, value] : rows)
        db.Execute(
            QStringLiteral("INSERT INTO Notes (Quantity, [Amount Paid], [Current Value]) VALUES (%1, %2, %3)")
                .arg(quantity)
                .arg(paid)
                .arg(value),
            dbFailOnError);
    db.Close();
}

struct Answer
{
    int outcome = -1;
    NoteTotals totals;
};

// Requests the sums of path and waits for the answer to that request.
std::optional<Answer> SumOf(CTotalsWorker& worker, const QString& path, const QString& connect = QString(),
                            const FileVersion& version = {}, const char* sql = kSums)
{
    std::optional<Answer> answer;
    quint64 asked = 0;
    const QMetaObject::Connection done =
        QObject::connect(&worker, &CTotalsWorker::Done, [&](quint64 ticket, int outcome, NoteTotals totals) {
            if (ticket == asked)
                answer = Answer{outcome, totals};
        });
    asked = worker.Request(path, connect, QString::fromLatin1(sql), version);
    QElapsedTimer waited;
    waited.start();
    while (!answer && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(done);
    return answer;
}

TEST(TotalsWorker, KeepsItsConnectionForTheSameFileAndSeesEveryChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    WriteNotes(path, {{2, 10, 7}, {1, 5.5, 3}});
    CTotalsWorker worker;

    struct Step
    {
        const char* what;
        std::function<void()> change;
        double quantity;
        double cost;
        double value;
        int opens;
    };
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    const Step steps[] = {
        {"first sum", [] {}, 3, 15.5, 17, 1},
        {"the same file again", [] {}, 3, 15.5, 17, 1},
        {"rows written by another connection",
         [&] {
             CDaoDatabase db;
             db.Open(path);
             db.Execute(QStringLiteral("INSERT INTO Notes (Quantity, [Amount Paid], [Current Value]) "
                                       "VALUES (4, 1, 2)"),
                        dbFailOnError);
             db.Close();
         },
         7, 16.5, 25, 1},
        {"another file put in its place",
         [&] {
             WriteNotes(other, {{10, 100, 1}});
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
        EXPECT_DOUBLE_EQ(answer->totals.cost, step.cost);
        EXPECT_DOUBLE_EQ(answer->totals.value, step.value);
        EXPECT_EQ(worker.GetOpenCount(), step.opens);
    }

    // A file that is gone fails, and the next file is opened afresh.
    ASSERT_TRUE(QFile::remove(path));
    const std::optional<Answer> gone = SumOf(worker, path);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->outcome, CTotalsWorker::Failed);
    WriteNotes(path, {{5, 1, 1}});
    const std::optional<Answer> again = SumOf(worker, path);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->outcome, CTotalsWorker::Summed);
    EXPECT_DOUBLE_EQ(again->totals.quantity, 5);
    EXPECT_EQ(worker.GetOpenCount(), 3);
}

TEST(TotalsWorker, OpensAFileWithAPasswordOnlyWithThatPassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("locked.mdb"));
    WriteNotes(path, {{3, 2, 1}}, QStringLiteral(";PWD=secret"));
    CTotalsWorker worker;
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
        if (c.outcome == CTotalsWorker::Summed) {
            EXPECT_DOUBLE_EQ(answer->totals.quantity, 3);
        }
    }
    EXPECT_EQ(worker.GetOpenCount(), 1);
}

TEST(TotalsWorker, AnswersTheSameRequestAtTheSameVersionWithItsLastSums)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    WriteNotes(path, {{2, 10, 7}});
    auto addNote = [&] {
        CDaoDatabase db;
        db.Open(path);
        db.Execute(
            QStringLiteral("INSERT INTO Notes (Quantity, [Amount Paid], [Current Value]) VALUES (4, 0, 0)"),
            dbFailOnError);
        db.Close();
    };
    const char* const kQuantityFirst =
        "SELECT Sum([Quantity]), Sum([Amount Paid]), Sum([Current Value]) FROM Notes WHERE Quantity > 0";
    CTotalsWorker worker;
    struct Step
    {
        const char* what;
        bool addNoteFirst;
        FileVersion version;
        const char* sql;
        double quantity;
    };
    // A caller that tells the same version tells that nothing was written:
    // a note added behind its back shows only at another version, another
    // statement, or an unknown version.
    const Step steps[] = {
        {"first sum", false, {5, 1}, kSums, 2},
        {"same version", true, {5, 1}, kSums, 2},
        {"another own change", false, {6, 1}, kSums, 6},
        {"another connection's commit", true, {6, 2}, kSums, 10},
        {"same version, another statement", false, {6, 2}, kQuantityFirst, 10},
        {"back to the first statement", true, {6, 2}, kSums, 14},
        {"unknown version", true, {}, kSums, 18},
        {"unknown version again", true, {}, kSums, 22},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.addNoteFirst) {
            ASSERT_NO_FATAL_FAILURE(addNote());
        }
        const std::optional<Answer> answer = SumOf(worker, path, QString(), step.version, step.sql);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->outcome, CTotalsWorker::Summed);
        EXPECT_DOUBLE_EQ(answer->totals.quantity, step.quantity);
    }
}

} // namespace
