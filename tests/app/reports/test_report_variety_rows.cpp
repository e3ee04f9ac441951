// A variety list's report rows read beside the window: the list's set holds
// the keys of its [Varieties] rows, their varieties are read from those
// keys on the report's own connection in the list's order, a thousand a
// statement; what prints is what the list's own set printed; nothing is read
// on the window's connection; a Cancel or a failure leaves no output.
#include "catalog/catalogreporttables.h"
#include "catalog/varietiesset.h"
#include "catalog/yearslistctrl.h"
#include "data/context/appcontext.h"
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "report_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportreader.h"
#include "rowthreads.h"
#include "stoppedreading.h"
#include "switchfolders.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <sqlite3.h>

using namespace reports;
using namespace reporttest;

namespace {

// The bulk varieties: kFirst up, kBulk of them, added in a scattered order
// of their ids (so that no row key is its variety's id); every third has a
// note owned.
constexpr qint32 kFirst = 30000;
constexpr int kBulk = 2501;

// The list's rows, selected as a test chooses; without keys (keyed false)
// they are read through the list's own set on the window's thread, as
// every variety list's rows were.
class ChosenVarietyRows : public CVarietyListRows
{
public:
    ChosenVarietyRows(CYearsListCtrl& list, bool keyed) : CVarietyListRows(list), m_keyed(keyed) {}
    QList<int> SelectedRows() override { return selected; }
    QString IdsOfKeysSql(int count) override
    {
        return m_keyed ? CVarietyListRows::IdsOfKeysSql(count) : QString();
    }
    QList<int> selected;

private:
    bool m_keyed;
};

class VarietyRowsBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        const QString sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO Varieties (VarietyID, TypeID, Series, FRNum) SELECT %1 + (i * 7919) "
                           "% %3, 1, '1900', 'F' || (%1 + (i * 7919) % %3) FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 3 FROM n WHERE i + 3 < %3) "
                           "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Quantity, "
                           "SetId) SELECT 90000 + i, 1, %1 + i, 1, 2, 0 FROM n;")
                .arg(kFirst)
                .arg(kBulk - 1)
                .arg(kBulk);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        m_path = Save(Project(QStringLiteral("Database"),
                              {QStringLiteral("'Row ' + Database.FriedbergNumber + ' owned ' + "
                                              "Database.QuantityOwned + ' ' + Database.Country")}));
        m_list = std::make_unique<CYearsListCtrl>(theApp().Context());
        m_list->LoadType(0);
        // The fixture's three varieties and the bulk ones.
        ASSERT_EQ(m_list->GetItemCount(), kBulk + 3);
    }
    void TearDown() override
    {
        m_list.reset();
        CReportReader::SetWorkStartsForTests({});
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    // The FR numbers of the list's rows at positions, as the list shows them.
    QStringList ListedNumbers(const QList<int>& positions)
    {
        QStringList numbers;
        for (const int row : positions)
            numbers << m_list->GetVarietyAt(row)->m_FRNum;
        return numbers;
    }

    QString m_path;
    std::unique_ptr<CYearsListCtrl> m_list;
};

// The FR numbers of the data lines "Row <number> owned" in the order printed.
QStringList PrintedNumbers(const QString& text)
{
    QStringList numbers;
    static const QRegularExpression row(QStringLiteral("Row (\\S+) owned"));
    for (auto it = row.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1);
    return numbers;
}

TEST_F(VarietyRowsBeside, TheListsRowsPrintWhatItsOwnSetPrintedInItsOrder)
{
    QList<int> every;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        every << row;
    const QStringList listed = ListedNumbers(every);
    const auto rowsOf = [&listed](const QStringList& numbers) {
        QList<int> rows;
        for (const QString& number : numbers)
            rows << int(listed.indexOf(number));
        return rows;
    };
    const struct
    {
        const char* name;
        std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, IReportRows&)> print;
        QList<int> rows; // the rows printed, in this order
        int owned;       // of them, bulk varieties owned
    } kCases[] = {
        {"File > Print: every row, across chunk borders",
         [](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
             return d.PrintVarietyListRows(job, rows);
         },
         every, 834},
        {"the selected rows, out of the list's order",
         [this](CReportDrivers& d, rpt::CReportJob& job, IReportRows& rows) {
             CAppContext& context = m_host.Context();
             return d.PrintSelectedRows(job, rows, true, [&](IReportDefiner& out, CDisplayRecord& set) {
                 DefineVarietyRow(out, set, m_host.catalog, context);
             });
         },
         rowsOf({"F32500", "F30001", "F30000", "F31200", "F30003"}), 3},
    };
    CReportDrivers drivers(m_host);
    static const QRegularExpression owned(QStringLiteral("Row F3\\d{4} owned 2 Canada"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.rows.contains(-1));
        const auto print = [&](bool keyed) {
            QFile::remove(m_host.output);
            rpt::CReportJob job;
            rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
            ChosenVarietyRows rows(*m_list, keyed);
            rows.selected = c.rows;
            EXPECT_EQ(c.print(drivers, job, rows), LoopEnd::Done);
            EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
            job.CloseJob();
            return rtest::PdfText(m_host.output);
        };
        const QString own = print(false);
        ASSERT_FALSE(HasFatalFailure());
        const QString byKey = print(true);
        EXPECT_EQ(PrintedNumbers(byKey).join(u' ').toStdString(),
                  ListedNumbers(c.rows).join(u' ').toStdString());
        EXPECT_EQ(byKey.count(owned), c.owned);
        EXPECT_TRUE(byKey.contains(QStringLiteral("Rows %1").arg(c.rows.size())));
        EXPECT_EQ(byKey.toStdString(), own.toStdString());
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(VarietyRowsBeside, NoRowIsReadOnTheWindowsConnection)
{
    rpt::CReportJob job;
    rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    CVarietyListRows rows(*m_list);
    CReportDrivers drivers(m_host);
    ReportReads reads(*Db());
    const LoopEnd end = drivers.PrintVarietyListRows(job, rows);
    reads.Stop();
    EXPECT_EQ(end, LoopEnd::Done);
    reads.ExpectNoneOnTheWindow();
    EXPECT_GE(reads.own.beside, kBulk + 3);
    EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
    job.CloseJob();
}

// The rows' catalogue pictures are found in the folders as they stood when
// the print started, though the window points them elsewhere meanwhile.
TEST_F(VarietyRowsBeside, TheRowsPicturesComeFromTheFoldersTakenAtTheStart)
{
    CAppSettings& settings = m_host.Context().Settings();
    const QString images = settings.GetImagesDirectory();
    const QString catalog = CAppSettingsTestAccess::CatalogImagesDir(settings);
    const QString before = QDir(home().home()).filePath(QStringLiteral("b"));
    const QString after = QDir(home().home()).filePath(QStringLiteral("a"));
    for (const QString& folder : {before, after})
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/catalog")));
    PointPictureFolders(settings, before);
    rpt::CReportProject project =
        Project(QStringLiteral("Database"),
                {QStringLiteral("'Row ' + Database.FriedbergNumber + ' at ' + Database.PathImageFront")});
    // The whole width of the page: a path printed whole.
    project.container.tables[0].dataLines[0].cells[0].width = 180000;
    const QString path = Save(project);
    rpt::CReportJob job;
    rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    CVarietyListRows rows(*m_list);
    CReportDrivers drivers(m_host);
    LoopEnd end = LoopEnd::Aborted;
    {
        const SwitchWhileReading switching(settings, after);
        end = drivers.PrintVarietyListRows(job, rows);
        EXPECT_TRUE(switching.Switched()) << "the folders were not switched while the rows were read";
    }
    CAppSettingsTestAccess::SetImagesDir(settings, images);
    CAppSettingsTestAccess::SetCatalogImagesDir(settings, catalog);
    EXPECT_EQ(end, LoopEnd::Done);
    EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
    job.CloseJob();
    QStringList paths;
    static const QRegularExpression line(QStringLiteral("Row \\S+ at (\\S+)"));
    for (auto it = line.globalMatch(rtest::PdfText(m_host.output)); it.hasNext();)
        paths << it.next().captured(1);
    // Every row of the list: the fixture's three varieties and the bulk ones.
    EXPECT_EQ(paths.size(), kBulk + 3);
    for (const QString& printed : paths)
        ASSERT_TRUE(printed.startsWith(before + u'/')) << printed.toStdString();
}

// The third reading of rows cancelled by the user, or failing: no output,
// the job closed, and only the failure told, once.
TEST_F(VarietyRowsBeside, ACancelOrAFailureWhileTheRowsAreReadLeavesNoOutput)
{
    CVarietyListRows rows(*m_list);
    CReportDrivers drivers(m_host);
    reporttest::ExpectEachStopLeavesNoOutput(
        m_prompts, m_host.output,
        [&](rpt::CReportJob& job) {
            rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        },
        [&](rpt::CReportJob& job) { return drivers.PrintVarietyListRows(job, rows) == LoopEnd::Aborted; });
}

} // namespace
