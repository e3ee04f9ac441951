// A page range's notes read beside the window: the keys sorted, then each
// slice's rows read on the report's own connection as the pages take them,
// the rows of a child table with them; no row read on the window's
// connection or thread; the pages those of the whole report; a Cancel or a
// failure while the rows are read leaves no output.
#include "gathering_fixture.h"
#include "pagelines.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "report_fixture.h"
#include "reports/drivers/reportreader.h"
#include "rowthreads.h"
#include "stoppedreading.h"

#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <sqlite3.h>

using namespace reports;
using namespace reporttest;

namespace {

// Notes added in bulk: keys from kFirstBulk, two countries by turns, serial
// "S" and the key; every 40th has a notebook entry "Entry" and the key.
constexpr qint32 kFirstBulk = 5000;
constexpr int kBulk = 2100;

class RangeBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        const QString sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Quantity, "
                           "\"Serial Number\", SetId) SELECT i, 1 + i % 2, 11 + i % 2, 1, 1, 'S' || i, 0 "
                           "FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 40 FROM n WHERE i + 40 "
                           "<= %2) INSERT INTO NotebookItems (Description, Cost, ParentItemID) "
                           "SELECT 'Entry ' || i, 1, i FROM n;")
                .arg(kFirstBulk)
                .arg(kFirstBulk + kBulk - 1);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
    }
    void TearDown() override
    {
        CReportReader::SetWorkStartsForTests({});
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    // The notes by country, each with its notebook entries below it when
    // withEntries.
    QString SortedProject(bool withEntries)
    {
        rpt::CReportProject project =
            withEntries
                ? Project(QStringLiteral("BankNote"), {QStringLiteral("'Row ' + BankNote.SerialNumber1")},
                          QStringLiteral("Notebook"), QStringLiteral("BankNote.Asset2NotebookItems"),
                          QStringLiteral("NotebookItem.Description"))
                : Project(QStringLiteral("BankNote"), {QStringLiteral("'Row ' + BankNote.SerialNumber1")});
        project.container.tables[0].sortOrderId = QStringLiteral("BankNote.Country");
        return Save(project);
    }
};

TEST_F(RangeBeside, ARangesPagesAreThoseOfTheWholeReport)
{
    const QString path = SortedProject(true);
    CReportDrivers drivers(m_host);
    rpt::CReportJob whole;
    rtest::StartJob(whole, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(drivers.PrintTables(whole, nullptr), rpt::kJobUserAbort);
    ASSERT_EQ(whole.EndPrinting(0), rpt::kJobOk);
    whole.CloseJob();
    const QList<QStringList> all = PageLines(m_host.output);
    ASSERT_GT(all.size(), 60);
    // The United States notes come after Canada's: an entry of each.
    ASSERT_TRUE(all.last().join(u' ').contains(QStringLiteral("Row S7099")));
    const struct
    {
        const char* name;
        int first;
        int last;
    } kCases[] = {
        {"the first page", 1, 1},
        {"across the first slices of keys", 3, 14},
        {"the last pages", int(all.size()) - 2, int(all.size())},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartRangeJob(job, path, QLatin1String(rpt::kTargetPdf), m_host.output, c.first, c.last);
        ASSERT_FALSE(HasFatalFailure());
        // (The range's end answers as an abort does, the job left open.)
        drivers.PrintTables(job, nullptr);
        ASSERT_TRUE(job.IsOpen());
        ASSERT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        const QList<QStringList> range = PageLines(m_host.output);
        ASSERT_EQ(range.size(), c.last - c.first + 1);
        for (int page = c.first; page <= c.last; ++page)
            EXPECT_EQ(range[page - c.first], all[page - 1]) << "page " << page;
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(RangeBeside, NoRowOfARangeIsReadOnTheWindowsConnectionOrThread)
{
    rpt::CReportJob job;
    rtest::StartRangeJob(job, SortedProject(true), QLatin1String(rpt::kTargetPdf), m_host.output, 3, 14);
    ASSERT_FALSE(HasFatalFailure());
    ReportReads reads(*Db());
    std::atomic<int> readings{0};
    CReportReader::SetWorkStartsForTests([&readings] { ++readings; });
    CReportDrivers drivers(m_host);
    drivers.PrintTables(job, nullptr);
    CReportReader::SetWorkStartsForTests({});
    reads.Stop();
    EXPECT_TRUE(job.IsOpen()) << "the report was cut";
    reads.ExpectNoneOnTheWindow();
    EXPECT_GT(reads.own.beside, 100);
    // The entries come with their notes' slices once a note asked for them,
    // not in a reading of their own for each note of the range's pages.
    EXPECT_LT(readings, 80);
    EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
    job.CloseJob();
    const QString text = rtest::PdfText(m_host.output);
    EXPECT_TRUE(text.contains(QStringLiteral("Entry "))) << "no entry printed under its note";
}

// The third reading is the range's second slice of notes (or, with the
// entries, a note's entries): cancelled or failing there, the report ends
// with no output, and only the failure is told, once.
TEST_F(RangeBeside, ACancelOrAFailureWhileARangesRowsAreReadLeavesNoOutput)
{
    CReportDrivers drivers(m_host);
    for (const bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries ? "with entries" : "notes alone");
        const QString path = SortedProject(withEntries);
        reporttest::ExpectEachStopLeavesNoOutput(
            m_prompts, m_host.output,
            [&](rpt::CReportJob& job) {
                rtest::StartRangeJob(job, path, QLatin1String(rpt::kTargetPdf), m_host.output, 1, 150);
            },
            [&](rpt::CReportJob& job) {
                return drivers.PrintTables(job, nullptr) == rpt::kJobUserAbort && !job.IsOpen();
            });
    }
}

} // namespace
