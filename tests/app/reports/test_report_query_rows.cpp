// The saved-queries list's report rows (Output Report Using and the cards of
// Print Labels / Note Details over View By > Queries): its rows are
// positions in the file's order of the queries, read by position on the
// report's own connection beside the window; what prints is what the
// list's own holder printed; nothing is read on the window's connection; a
// Cancel or a failure leaves no output.
#include "data/records/querydisplayset.h"
#include "data/statements/savedqueries.h"
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "report_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportreader.h"
#include "rowthreads.h"
#include "stoppedreading.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <sqlite3.h>

using namespace reports;
using namespace reporttest;

namespace {

// More than two chunks of a thousand positions.
constexpr int kQueries = 2300;

// View By > Queries as the list holds it: a holder, never opened.
class QueryRows : public IReportRows
{
public:
    explicit QueryRows(int count) : set(theApp().Context()), count(count) {}
    CDisplayRecord* RecordSet() override { return &set; }
    QList<int> SelectedRows() override { return selected; }
    int ItemCount() override { return count; }
    bool IsNotesList() override { return false; }
    bool IsValuesList() override { return false; }
    void SetRedraw(bool on) override { redraw.append(on); }

    CQueryDisplaySet set;
    int count;
    QList<int> selected;
    QList<bool> redraw;
};

struct Loop
{
    const char* name;
    std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, IReportRows&)> print;
    bool cards = false;
};

// Output Report Using with note fields (a query's row defines none but its
// caption), and the cards of Print Labels / Note Details.
const Loop kRows{"rows", [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
                     return d.PrintSelectedRows(job, rows, true, DefineNoteRow);
                 }};
const Loop kCards{"cards",
                  [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
                      return d.PrintSelectedCards(job, rows);
                  },
                  true};

class QueryRowsBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        // Stored in the reverse of the list's order (by name), ids from 1000.
        const QString sql =
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO MSysQueryDefs (Name, SQL, Id) SELECT printf('Q%05d \u00e9t\u00e9 <b>&', "
                "%2 - i), 'SELECT * FROM [My Collection]', 1000 + i FROM n;")
                .arg(kQueries - 1)
                .arg(kQueries);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        ASSERT_EQ(Db()->GetQueryDefCount(), kQueries);
        m_path =
            Save(Project(QStringLiteral("Dealer"), {QStringLiteral("'Row ' + Marrowdale_Report_Title")}));
        rpt::CReportProject card;
        card.kind = rpt::ProjectKind::Card;
        rpt::ReportObject text;
        text.type = rpt::ReportObject::Type::Text;
        text.frame = QRect(10000, 20000, 190000, 6000);
        rpt::Paragraph para;
        para.contents = QStringLiteral("'Card ' + Marrowdale_Report_Title");
        text.paragraphs = {para};
        card.objects = {text};
        m_cardPath = QDir(m_host.folder).filePath(QStringLiteral("rows.crd"));
        QString failure;
        ASSERT_TRUE(card.Save(m_cardPath, &failure)) << failure.toStdString();
    }
    void TearDown() override
    {
        CReportReader::SetWorkStartsForTests({});
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    void Start(rpt::CReportJob& job, const Loop& loop)
    {
        rtest::StartJob(job, loop.cards ? m_cardPath : m_path, loop.cards ? rpt::kTypeCard : rpt::kTypeList,
                        QLatin1String(rpt::kTargetPdf), m_host.output);
    }

    // The text the loop prints over the rows at selected.
    QString Print(const Loop& loop, const QList<int>& selected)
    {
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        Start(job, loop);
        QueryRows rows(kQueries);
        rows.selected = selected;
        CReportDrivers drivers(m_host);
        EXPECT_EQ(loop.print(drivers, job, rows), LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        return rtest::PdfText(m_host.output);
    }

    static QList<int> Every()
    {
        QList<int> every;
        for (int row = 0; row < kQueries; ++row)
            every << row;
        return every;
    }

    QString m_path;
    QString m_cardPath;
};

TEST_F(QueryRowsBeside, TheSelectedRowsPrintInTheirOrder)
{
    const struct
    {
        const Loop& loop;
        const char* name;
        QList<int> selected;
        const char* marker;
    } kCases[] = {
        {kRows, "a few, out of the list's order, one twice", {2299, 3, 1700, 3, 0}, "Row "},
        {kRows, "every row: two chunk borders", Every(), "Row "},
        {kCards, "a few, out of the list's order", {2299, 3, 1700, 0}, "Card "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.loop.name) + ": " + c.name);
        const QString text = Print(c.loop, c.selected);
        EXPECT_EQ(text.count(QString::fromLatin1(c.marker)), c.selected.size());
        if (!c.loop.cards) {
            EXPECT_TRUE(text.contains(QStringLiteral("Rows %1").arg(c.selected.size())));
        }
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(QueryRowsBeside, NoRowIsReadOnTheWindowsConnection)
{
    for (const Loop* loop : {&kRows, &kCards}) {
        SCOPED_TRACE(loop->name);
        rpt::CReportJob job;
        Start(job, *loop);
        ASSERT_FALSE(HasFatalFailure());
        QueryRows rows(kQueries);
        rows.selected = {0, 1200, 2299};
        CReportDrivers drivers(m_host);
        ReportReads reads(*Db());
        const LoopEnd end = loop->print(drivers, job, rows);
        reads.Stop();
        EXPECT_EQ(end, LoopEnd::Done);
        reads.ExpectNoneOnTheWindow();
        EXPECT_GE(reads.own.beside, 3);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
    }
}

// The third reading of rows cancelled by the user, or failing: no output,
// the job closed, and only the failure told, once.
TEST_F(QueryRowsBeside, ACancelOrAFailureWhileTheRowsAreReadLeavesNoOutput)
{
    CReportDrivers drivers(m_host);
    for (const Loop* loop : {&kRows, &kCards}) {
        SCOPED_TRACE(loop->name);
        QueryRows rows(kQueries);
        rows.selected = Every();
        reporttest::ExpectEachStopLeavesNoOutput(
            m_prompts, m_host.output, [&](rpt::CReportJob& job) { Start(job, *loop); },
            [&](rpt::CReportJob& job) { return loop->print(drivers, job, rows) == LoopEnd::Aborted; });
    }
}

// A query deleted since the list was filled: its position holds none, the
// job aborts with the error told once and leaves no output.
TEST_F(QueryRowsBeside, AQueryGoneSinceTheListWasFilledAbortsTheJob)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(
        *Db(),
        QStringLiteral("DELETE FROM MSysQueryDefs WHERE Name = (SELECT MIN(Name) FROM MSysQueryDefs)")));
    QStringList told;
    const DaoErrorReporter previous = SetDaoErrorReporter([&told](const QString& text, unsigned) {
        told << text;
        return 0;
    });
    for (const Loop* loop : {&kRows, &kCards}) {
        SCOPED_TRACE(loop->name);
        QFile::remove(m_host.output);
        told.clear();
        rpt::CReportJob job;
        Start(job, *loop);
        ASSERT_FALSE(HasFatalFailure());
        QueryRows rows(kQueries);
        rows.selected = Every();
        CReportDrivers drivers(m_host);
        EXPECT_EQ(loop->print(drivers, job, rows), LoopEnd::Aborted);
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
        EXPECT_EQ(told, QStringList{QStringLiteral("No current record.")});
    }
    SetDaoErrorReporter(previous);
}

} // namespace
