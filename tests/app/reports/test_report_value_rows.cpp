// A value list's report rows read beside the window: the list's keys are its
// value table's rows, the rows read by variety on the report's own
// connection in the list's order, a thousand keys a statement; nothing read
// on the window's connection; a Cancel or a failure leaves no output.
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "report_fixture.h"
#include "reports/drivers/reportreader.h"
#include "rowthreads.h"
#include "stoppedreading.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using namespace reports;
using namespace reporttest;

namespace {

// The bulk varieties: kFirst up, kBulk of them, each priced in the current
// value table, whose rows go in a scattered order of their varieties.
constexpr qint32 kFirst = 30000;
constexpr int kBulk = 2501;

class ValueRowsBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        const QString table = m_values.name;
        const QString sql =
            QStringLiteral("DELETE FROM \"%4\";"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO Varieties (VarietyID, TypeID, FRNum) SELECT %1 + i, 1, 'F' || (%1 + "
                           "i) FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO \"%4\" (TypeID, VarietyID, VF) SELECT 1, %1 + (i * 7919) % %3, 1 "
                           "FROM n;")
                .arg(kFirst)
                .arg(kBulk - 1)
                .arg(kBulk)
                .arg(table);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        // The owned quantity is read for each row too.
        m_path =
            Save(Project(QStringLiteral("Values"),
                         {QStringLiteral("'Row ' + Values.FriedbergNumber + ' ' + Values.QuantityOwned")}));
    }
    void TearDown() override
    {
        CReportReader::SetWorkStartsForTests({});
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    // The rows of the value list (by variety, as the fixture lists them)
    // the report prints: the dynamic report over the selected rows.
    // keyed false: the list's set holds no keys of its rows (a snapshot).
    LoopEnd Print(rpt::CReportJob& job, const QList<int>& selected, bool keyed = true)
    {
        ValueRows rows(Db(), true);
        if (!keyed) {
            const QString sql = rows.set.GetSQL();
            rows.set.Close();
            rows.set.Open(dbOpenSnapshot, sql, dbReadOnly);
        }
        rows.selected = selected;
        CReportDrivers drivers(m_host);
        return drivers.PrintSelectedRows(job, rows, true, ValueFields());
    }

    // A row's fields as the drivers define a value row's.
    CReportDrivers::RowDefiner ValueFields()
    {
        return
            [this](IReportDefiner& out, CDisplayRecord& set) { m_host.catalog.DefineValueFields(out, set); };
    }

    QString m_path;
};

// The Friedberg numbers of the data lines "Row F..." in the order printed.
QStringList PrintedNumbers(const QString& pdf)
{
    QStringList numbers;
    static const QRegularExpression row(QStringLiteral("Row (F\\d+)"));
    for (auto it = row.globalMatch(rtest::PdfText(pdf)); it.hasNext();)
        numbers << it.next().captured(1);
    return numbers;
}

TEST_F(ValueRowsBeside, TheSelectedRowsPrintInTheListsOrderAcrossChunkBorders)
{
    QList<int> every;
    QStringList everyNumber;
    for (int row = 0; row < kBulk; ++row) {
        every << row;
        everyNumber << QStringLiteral("F%1").arg(kFirst + row);
    }
    const struct
    {
        const char* name;
        QList<int> selected;
        QStringList printed;
        bool keyed = true;
    } kCases[] = {
        {"a few, out of the list's order", {2500, 3, 1700}, {"F32500", "F30003", "F31700"}},
        {"every row: two chunk borders", every, everyNumber},
        {"a list without the keys of its rows", {2500, 3, 1700}, {"F32500", "F30003", "F31700"}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Print(job, c.selected, c.keyed), LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        EXPECT_EQ(PrintedNumbers(m_host.output), c.printed);
        EXPECT_TRUE(rtest::PdfText(m_host.output).contains(QStringLiteral("Rows %1").arg(c.printed.size())));
    }
}

TEST_F(ValueRowsBeside, NoRowIsReadOnTheWindowsConnection)
{
    rpt::CReportJob job;
    rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    ValueRows rows(Db(), true);
    rows.selected = {0, 1200, 2400};
    CReportDrivers drivers(m_host);
    ReportReads reads(*Db());
    const LoopEnd end = drivers.PrintSelectedRows(job, rows, true, ValueFields());
    reads.Stop();
    EXPECT_EQ(end, LoopEnd::Done);
    reads.ExpectNoneOnTheWindow();
    EXPECT_GE(reads.own.beside, 3);
    job.EndPrinting(0);
    job.CloseJob();
}

// The third reading of rows cancelled by the user, or failing: no output,
// the job closed, and only the failure told, once.
TEST_F(ValueRowsBeside, ACancelOrAFailureWhileTheRowsAreReadLeavesNoOutput)
{
    QList<int> every;
    for (int row = 0; row < kBulk; ++row)
        every << row;
    reporttest::ExpectEachStopLeavesNoOutput(
        m_prompts, m_host.output,
        [&](rpt::CReportJob& job) {
            rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        },
        [&](rpt::CReportJob& job) { return Print(job, every) == LoopEnd::Aborted; });
}

} // namespace
