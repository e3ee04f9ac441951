// What the collection holds of a row's variety (the owned quantity and the
// grades owned), printed from rows read beside the window: read on the
// report's own connection, never on the window's, with the trash can and
// the want list left out.
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "report_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportreader.h"
#include "rowthreads.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <functional>

using namespace reports;
using namespace reporttest;

namespace {

// Fixture that adds varieties 14 and 15, with notes in collections 1, 98 and 99. It also clears
// the report reader's test hook afterwards.
class OwnedBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        // Base setup runs first so ExecAll writes into the fixture's database. A fatal failure
        // there stops SetUp before any insert.
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        // Variety 14: two notes owned (2 F, 5 XF), one of no grade (1), one
        // wanted (7 UNC), one in the trash can (11 AU). Variety 15: wanted
        // only.
        const char* rows[] = {
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [FRNum]) VALUES (14, 1, '1935', "
            "'DC-30')",
            "INSERT INTO [Varieties] ([VarietyID], [TypeID], [Series], [FRNum]) VALUES (15, 1, '1937', "
            "'DC-31')",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (501, 1, 14, 1, 2, 'S501', 'F', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (502, 1, 14, 98, 7, 'S502', 'UNC', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (503, 1, 14, 1, 5, 'S503', 'XF', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (504, 1, 14, 99, 11, 'S504', 'AU', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (505, 1, 14, 1, 1, 'S505', '', 0)",
            "INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Quantity], "
            "[Serial Number], [Grade], [SetId]) VALUES (506, 1, 15, 98, 3, 'S506', 'VF', 0)",
            "INSERT INTO [MDVal~1100] ([TypeID], [VarietyID], [VF]) VALUES (1, 14, 30)",
            "INSERT INTO [MDVal~1100] ([TypeID], [VarietyID], [VF]) VALUES (1, 15, 40)",
        };
        // For variety 14, only rows 501, 503 and 505 are in collection 1, so the owned quantity is
        // 2 + 5 + 1 = 8. Row 505's empty grade is left out, which leaves the grades "F, XF".
        ASSERT_NO_FATAL_FAILURE(ExecAll(rows));
    }
    void TearDown() override
    {
        // Clears what was handed to CReportReader::SetOpenedForTests before the base teardown
        // runs.
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    // A project of one line a row, the whole width of the page.
    QString SaveLine(const QString& table, const QString& formula)
    {
        rpt::CReportProject project = Project(table, {formula});
        // Widens the first cell of the first data line so the whole formula text prints as the one
        // line that PrintedOwned matches.
        project.container.tables[0].dataLines[0].cells[0].width = 180000;
        return Save(project);
    }
};

// The lines "<name> owned [<text>|<integer>] grades [<grades>]" printed,
// by name.
QMap<QString, QString> PrintedOwned(const QString& pdf)
{
    // A later line with the same name replaces an earlier one.
    QMap<QString, QString> owned;
    // The grades part is optional because the value folder prints only the owned part. The
    // brackets may be empty, as in "owned [|0] grades []".
    static const QRegularExpression line(
        QStringLiteral("Row (\\S+) (owned \\[[^\\]]*\\](?: grades \\[[^\\]]*\\])?)"));
    for (auto it = line.globalMatch(rtest::PdfText(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        owned.insert(m.captured(1), m.captured(2));
    }
    return owned;
}

TEST_F(OwnedBeside, TheOwnedFieldsAreReadOnTheReportsOwnConnection)
{
    // Appended to each note or catalogue formula. It prints QuantityOwned as text and
    // QuantityOwnedInt as an integer, so a variety owning nothing shows an empty text next to 0.
    const QString catalogue = QStringLiteral(" + ' owned [' + Database.QuantityOwned + '|' + "
                                             "CStr$(Database.QuantityOwnedInt) + '] grades [' + "
                                             "Database.GradesOwned + ']'");
    const struct
    {
        const char* name;
        QString table;
        QString formula;
        std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, KeyedRows&)> print;
        QMap<QString, QString> printed;
    } kCases[] = {
        {"selected notes with their varieties' fields",
         QStringLiteral("BankNote"),
         QStringLiteral("'Row ' + BankNote.SerialNumber1") + catalogue,
         [this](CReportDrivers& d, rpt::CReportJob& job, KeyedRows& rows) {
             // Row 504 is in the trash can and row 506's variety is only wanted, yet each prints
             // its variety's totals: S504 shows variety 14's 8, and S506 shows none.
             rows.selected = {0, 1, 2};
             rows.ids = {504, 506, 501};
             CAppContext& context = m_host.Context();
             return d.PrintSelectedRows(job, rows, true, [&](IReportDefiner& out, CDisplayRecord& set) {
                 DefineNoteRow(out, set);
                 DefineVarietyRow(out, set, m_host.catalog, context);
             });
         },
         {{"S504", "owned [8|8] grades [F, XF]"},
          {"S506", "owned [|0] grades []"},
          {"S501", "owned [8|8] grades [F, XF]"}}},
        {"a catalogue folder",
         QStringLiteral("Database"),
         QStringLiteral("'Row ' + Database.FriedbergNumber") + catalogue,
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
             // Both folder cases pass nullptr and ignore the keyed rows.
             return d.PrintNodeVarieties(job, nullptr);
         },
         {{"DC-30", "owned [8|8] grades [F, XF]"},
          {"DC-31", "owned [|0] grades []"},
          {"1655", "owned [|0] grades []"}}},
        {"a value folder",
         QStringLiteral("Values"),
         QStringLiteral("'Row ' + Values.FriedbergNumber + ' owned [' + Values.QuantityOwned + ']'"),
         [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) { return d.PrintNodeValues(job, nullptr); },
         {{"DC-30", "owned [8]"}, {"DC-31", "owned []"}}},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The old output is removed so a case that writes nothing cannot pass on an earlier case's
        // PDF.
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, SaveLine(c.table, c.formula), rpt::kTypeList, QLatin1String(rpt::kTargetPdf),
                        m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        // The list's own set is opened before the connections are watched.
        KeyedRows rows(Db());
        // Watching starts only after KeyedRows has opened its set, so that opening is not counted
        // as a read.
        ReportReads reads(*Db());
        const LoopEnd end = c.print(drivers, job, rows);
        // Stopped before the checks, so ending the job below is not counted as a read on either
        // connection.
        reads.Stop();
        EXPECT_EQ(end, LoopEnd::Done);
        reads.ExpectNoneOnTheWindow();
        // Ending the job writes the PDF that PrintedOwned then reads.
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        const QMap<QString, QString> printed = PrintedOwned(m_host.output);
        // Only the listed names are checked. A line that was never printed gives an empty value
        // and fails.
        for (auto it = c.printed.cbegin(); it != c.printed.cend(); ++it)
            EXPECT_EQ(printed.value(it.key()), it.value()) << it.key().toStdString();
    }
    // Across all three cases, no message may have been shown to the user.
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

} // namespace
