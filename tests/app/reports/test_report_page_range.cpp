// The table loop over a collection with a page range chosen: the engine
// stops the rows at the range's last page and the driver keeps the output.
#include "gathering_fixture.h"
#include "report_db_fixture.h"
#include "report_fixture.h"
#include "reports/drivers/reportdrivers.h"
#include "reports/engine/reportjob.h"
#include "reports/engine/reportproject.h"

#include <QDialog>
#include <QDir>
#include <QFile>

using namespace reports;
using namespace reporttest;

namespace {

// The host of a shown job: the printing options dialog is asked.
class ShownHost : public Host
{
public:
    // The option is set after the base call, so this is the last value the job receives for
    // Export.Quiet; "0" keeps the run from going quiet, so the dialog runner the test installs
    // decides each run.
    void OnJobReady(rpt::CReportJob& job) override
    {
        Host::OnJobReady(job);
        job.SetExportOption(QString(), QStringLiteral("Export.Quiet"), QStringLiteral("0"));
    }
};

// Notes by serial number with "Page x of y" at the foot of each page.
rpt::CReportProject SerialList()
{
    // A list project: rows come from the container's table, and the page text is a free object
    // outside it.
    rpt::CReportProject p;
    p.kind = rpt::ProjectKind::List;
    p.hasContainer = true;
    // The container runs from y 20000 to 20000 + 250000 = 270000; the foot text at 280000 lies
    // below it, so the rows never reach the page number line.
    p.container.frame = QRect(10000, 20000, 190000, 250000);
    rpt::ReportTable notes;
    // The table's id and its source path are both BankNote.
    notes.tableId = notes.sourceTablePath = QStringLiteral("BankNote");
    notes.dataLines = {
        Line(QStringLiteral("Data"), {Cell(QStringLiteral("'Note ' + BankNote.SerialNumber1"), 90000)})};
    p.container.tables = {notes};
    rpt::ReportObject page;
    page.type = rpt::ReportObject::Type::Text;
    page.frame = QRect(10000, 280000, 190000, 6000);
    rpt::Paragraph para;
    // On a full run TotalPages() gives the real count; on a range run the test expects "at least
    // 5" in its place.
    para.contents = QStringLiteral("'Page ' + CStr$(Page()) + ' of ' + CStr$(TotalPages())");
    page.paragraphs = {para};
    p.objects = {page};
    return p;
}

// Each page's text, trimmed lines.
QList<QStringList> PdfPageLines(const QString& pdf)
{
    // Pages are split on form feeds. Lines are trimmed and blank ones dropped, and a chunk left
    // with no lines is not counted, so an empty chunk after the last form feed adds no page.
    QList<QStringList> pages;
    for (const QString& chunk : rtest::PdfText(pdf).split(QChar(u'\f'))) {
        QStringList lines;
        for (const QString& line : chunk.split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

class ReportPageRange : public ReportDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportDbTest::SetUp());
        // 300 notes, ids 100 to 399 with serials "S100" to "S399", so the list fills several pages
        // (the test needs at least 6).
        for (int i = 0; i < 300; ++i)
            Exec(QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], "
                                "[Quantity], [Serial Number], [SetId]) VALUES (%1, 1, 11, 1, 1, 'S%1', 0)")
                     .arg(100 + i));
        m_host.folder = QDir(home().home()).filePath(QStringLiteral("Reports"));
        ASSERT_TRUE(QDir().mkpath(m_host.folder));
        QString error;
        // Saved in the host's folder under the same name RunReport is later given.
        ASSERT_TRUE(SerialList().Save(QDir(m_host.folder).filePath(QStringLiteral("serials.lst")), &error))
            << error.toStdString();
        // With an empty failure handler, a prompt the script does not expect does not end the
        // test; the tests check the recorded message texts instead.
        m_prompts.SetFailureHandler([](const QString&) {});
    }

    ShownHost m_host;
    ScopedScriptedPrompts m_prompts;
};

TEST_F(ReportPageRange, AMiddleRangeGivesThePagesOfTheWholeRunAndAPageCountOfAtLeast)
{
    CReportDrivers drivers(m_host);
    m_host.output = QDir(home().home()).filePath(QStringLiteral("all.pdf"));
    // Accepting every dialog gives the whole run; the runner it replaces is kept so it can be put
    // back at the end.
    const rpt::DialogRunner previous = rpt::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    drivers.RunReport(QStringLiteral("serials.lst"), nullptr);
    const QList<QStringList> all = PdfPageLines(m_host.output);
    // At least 6 pages, so pages 3 and 4 have pages both before and after them.
    ASSERT_GE(all.size(), 6);

    m_host.output = QDir(home().home()).filePath(QStringLiteral("range.pdf"));
    bool set = false;
    // The runner sets pages 3 to 4 in the dialog and sets `set` when it has done so, which is
    // checked after the run.
    rpt::SetDialogRunner(rtest::PageRangeRunner(3, 4, &set));
    drivers.RunReport(QStringLiteral("serials.lst"), nullptr);
    rpt::SetDialogRunner(previous);
    ASSERT_TRUE(set);
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(m_host.output));
    const QList<QStringList> range = PdfPageLines(m_host.output);
    ASSERT_EQ(range.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Page numbers start at 1 and indexes at 0, so page 3 + i of the whole run is all[2 + i].
        QStringList expected = all[2 + i];
        QStringList got = range[i];
        // The whole run knows its count; the range only that page 5 began.
        ASSERT_EQ(expected.last(), QStringLiteral("Page %1 of %2").arg(3 + i).arg(all.size()));
        EXPECT_EQ(got.last(), QStringLiteral("Page %1 of at least 5").arg(3 + i));
        // With the page lines dropped, the rows on each page must match the whole run's rows line
        // for line.
        expected.removeLast();
        got.removeLast();
        EXPECT_EQ(got, expected) << "page " << 3 + i;
    }
}

} // namespace
