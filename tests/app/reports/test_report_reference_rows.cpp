// A reference list's report rows read beside the window (View By > Dealers
// printed through Output Report Using, Print Labels or Note Details): the
// list's set holds the keys of its dealers, their rows are read by those
// keys on the report's own connection in the list's order, a thousand a
// statement; what prints is what the list's own set printed; nothing is
// read on the window's connection; a Cancel or a failure leaves no output.
#include "data/records/contactsets.h"
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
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

// The bulk dealers: keys from kFirst, named "D" and five digits in a
// scattered order of their keys, so that the list (by name) holds no key in
// its row's place. They sort before the fixture's "Paper Trail".
constexpr qint32 kFirst = 100;
constexpr int kBulk = 2500;

// View By > Dealers: every dealer by name, as the list opens it (its set
// keyed by dealer); keyed false: a snapshot, which holds no keys of its
// rows and so is read through the list's own set, as every reference
// list's rows were.
class DealerRows : public SetRows<CDealersSet>
{
public:
    DealerRows(CDaoDatabase* pDb, bool keyed) : SetRows(pDb)
    {
        const QString sql = QStringLiteral("SELECT * FROM [Dealers] WHERE [Dealers].[DealerId] > 0 "
                                           "ORDER BY [DealerName]");
        if (keyed)
            set.Open(dbOpenDynaset, sql, 0);
        else
            set.Open(dbOpenSnapshot, sql, dbReadOnly);
    }
};

// The loops of the menu commands over a selection: Output Report Using
// with note fields (a dealer's row defines none), the same rows with the
// dealer's own fields, and the cards of Print Labels / Note Details.
struct Loop
{
    const char* name;
    std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, IReportRows&)> print;
    bool cards = false;
};

const Loop kNoteFields{"note fields", [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
                           return d.PrintSelectedRows(job, rows, true, DefineNoteRow);
                       }};
const Loop kDealerFields{"dealer fields", [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
                             const CCatalogReportTables catalog;
                             return d.PrintSelectedRows(job, rows, true,
                                                        [&catalog](IReportDefiner& out, CDisplayRecord& set) {
                                                            DefineTableRow(out, set, catalog);
                                                        });
                         }};
const Loop kCards{"cards",
                  [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
                      return d.PrintSelectedCards(job, rows);
                  },
                  true};

class ReferenceRowsBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        const QString sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO Dealers (DealerId, DealerName, City) SELECT %1 + i, "
                           "printf('D%05d', (i * 7919) % %3), 'Town ' || i FROM n;")
                .arg(kFirst)
                .arg(kBulk - 1)
                .arg(kBulk);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        m_path = Save(Project(QStringLiteral("Dealer"),
                              {QStringLiteral("'Row ' + Dealer.Name + ' of ' + Dealer.City + '.'")}));
        // A card a row, under its title.
        rpt::CReportProject card;
        card.kind = rpt::ProjectKind::Card;
        rpt::ReportObject text;
        text.type = rpt::ReportObject::Type::Text;
        text.frame = QRect(10000, 20000, 190000, 6000);
        rpt::Paragraph para;
        para.contents = QStringLiteral("'Row ' + Marrowdale_Report_Title");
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

    // The text of the report loop prints over the rows at selected.
    QString Print(const Loop& loop, const QList<int>& selected, bool keyed)
    {
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        Start(job, loop);
        DealerRows rows(Db(), keyed);
        EXPECT_EQ(rows.set.HasLeadKeys(), keyed);
        rows.selected = selected;
        CReportDrivers drivers(m_host);
        EXPECT_EQ(loop.print(drivers, job, rows), LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        return rtest::PdfText(m_host.output);
    }

    void Start(rpt::CReportJob& job, const Loop& loop)
    {
        rtest::StartJob(job, loop.cards ? m_cardPath : m_path, loop.cards ? rpt::kTypeCard : rpt::kTypeList,
                        QLatin1String(rpt::kTargetPdf), m_host.output);
    }

    static QList<int> Every()
    {
        QList<int> every;
        for (int row = 0; row <= kBulk; ++row)
            every << row;
        return every;
    }

    QString m_path;
    QString m_cardPath;
};

// The names of the data lines "Row <name> of Town <n>." in the order printed.
QStringList PrintedNames(const QString& text)
{
    QStringList names;
    static const QRegularExpression row(QStringLiteral("Row (D\\d{5}|Paper Trail) of (Town \\d+|Ottawa)\\."));
    for (auto it = row.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The names of the list's rows at positions: the bulk dealers by name, then
// "Paper Trail".
QStringList NamesAt(const QList<int>& positions)
{
    QStringList names;
    for (const int row : positions)
        names << (row < kBulk ? QStringLiteral("D%1").arg(row, 5, 10, QLatin1Char('0'))
                              : QStringLiteral("Paper Trail"));
    return names;
}

TEST_F(ReferenceRowsBeside, TheSelectedRowsPrintWhatTheListsOwnSetPrintedInItsOrder)
{
    const struct
    {
        const Loop& loop;
        const char* name;
        QList<int> selected;
        bool fields; // the rows print the dealers' names
    } kCases[] = {
        {kDealerFields, "a few, out of the list's order, one twice", {2500, 3, 1700, 3, 0}, true},
        {kDealerFields, "every row: two chunk borders", Every(), true},
        {kNoteFields, "every row", Every(), false},
        {kCards, "a few, out of the list's order", {2500, 3, 1700, 0}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.loop.name) + ": " + c.name);
        const QString own = Print(c.loop, c.selected, false);
        ASSERT_FALSE(HasFatalFailure());
        const QString byKey = Print(c.loop, c.selected, true);
        EXPECT_EQ(PrintedNames(byKey).join(u'|').toStdString(),
                  (c.fields ? NamesAt(c.selected) : QStringList()).join(u'|').toStdString());
        EXPECT_EQ(byKey.count(QStringLiteral("Row ")), c.selected.size());
        EXPECT_EQ(byKey.toStdString(), own.toStdString());
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(ReferenceRowsBeside, NoRowIsReadOnTheWindowsConnection)
{
    for (const Loop* loop : {&kNoteFields, &kCards}) {
        SCOPED_TRACE(loop->name);
        rpt::CReportJob job;
        Start(job, *loop);
        ASSERT_FALSE(HasFatalFailure());
        DealerRows rows(Db(), true);
        rows.selected = {0, 1200, 2400, 2500};
        CReportDrivers drivers(m_host);
        ReportReads reads(*Db());
        const LoopEnd end = loop->print(drivers, job, rows);
        reads.Stop();
        EXPECT_EQ(end, LoopEnd::Done);
        reads.ExpectNoneOnTheWindow();
        EXPECT_GE(reads.own.beside, 4);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
    }
}

// The third reading of rows cancelled by the user, or failing: no output,
// the job closed, and only the failure told, once.
TEST_F(ReferenceRowsBeside, ACancelOrAFailureWhileTheRowsAreReadLeavesNoOutput)
{
    CReportDrivers drivers(m_host);
    for (const Loop* loop : {&kNoteFields, &kCards}) {
        SCOPED_TRACE(loop->name);
        DealerRows rows(Db(), true);
        rows.selected = Every();
        reporttest::ExpectEachStopLeavesNoOutput(
            m_prompts, m_host.output, [&](rpt::CReportJob& job) { Start(job, *loop); },
            [&](rpt::CReportJob& job) { return loop->print(drivers, job, rows) == LoopEnd::Aborted; });
    }
}

} // namespace
