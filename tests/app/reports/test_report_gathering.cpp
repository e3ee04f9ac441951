// A report's rows are gathered through a connection of the report's own and
// read forward only: the drivers print what they printed when the rows came
// through a dynaset (the texts in gathered/, written by a run with
// MARROWDALE_WRITE_GATHERED=<folder>).
#include "gathering_fixture.h"
#include "report_fixture.h"
#include "support/buildpaths.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace reports;
using namespace reporttest;

namespace {

// The text of the report each driver printed before its rows were read
// forward only, kept beside this test.
QString Expected(const QString& name)
{
    // The text is looked up under the source tree, not the build tree, so one checked-in copy
    // serves every build folder.
    QFile file(QDir(testsupport::SourceDir())
                   .filePath(QStringLiteral("tests/app/reports/gathered/%1.txt").arg(name)));
    // A missing or unreadable file gives an empty string, so the comparison below fails and prints
    // the whole printed text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(ReportGathering, TheDriversPrintWhatTheyPrintedThroughADynaset)
{
    // The third field is a formula rather than a column, so the gathered rows must also carry what
    // it is built from.
    const QStringList noteFields{QStringLiteral("BankNote.SerialNumber1"), QStringLiteral("BankNote.Country"),
                                 QStringLiteral("BankNote.Grade + ' ' + CStr$(BankNote.Quantity)")};
    const struct
    {
        const char* name;
        rpt::CReportProject project;
        // Each case returns how its loop ended, so the four drivers are checked in one loop with
        // one expectation.
        std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&)> print;
    } kCases[] = {
        {"tables",
         Project(QStringLiteral("BankNote"), noteFields, QStringLiteral("Notebook"),
                 QStringLiteral("BankNote.Asset2NotebookItems"), QStringLiteral("NotebookItem.Description")),
         [](CReportDrivers& d, rpt::CReportJob& job) {
             // PrintTables reports through the job rather than a LoopEnd, so this case always
             // returns Done and is checked only by the text it printed.
             d.PrintTables(job, nullptr);
             return LoopEnd::Done;
         }},
        {"node-notes", Project(QStringLiteral("BankNote"), noteFields),
         [](CReportDrivers& d, rpt::CReportJob& job) { return d.PrintNodeNotes(job, nullptr); }},
        {"node-varieties",
         Project(QStringLiteral("Database"),
                 {QStringLiteral("Database.FriedbergNumber"), QStringLiteral("Database.Country"),
                  QStringLiteral("Database.Denomination")}),
         [](CReportDrivers& d, rpt::CReportJob& job) { return d.PrintNodeVarieties(job, nullptr); }},
        {"node-values",
         Project(QStringLiteral("Values"),
                 {QStringLiteral("Values.FriedbergNumber"), QStringLiteral("Values.Country"),
                  QStringLiteral("Values.Denomination")}),
         [](CReportDrivers& d, rpt::CReportJob& job) { return d.PrintNodeValues(job, nullptr); }},
    };
    // When set, each case writes its text into that folder and is not compared; this is how the
    // texts in gathered/ are made.
    const QByteArray written = qgetenv("MARROWDALE_WRITE_GATHERED");
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString path = Save(c.project);
        // Removing the last case's file keeps a stale PDF from being read if this case writes
        // nothing.
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(c.print(drivers, job), LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        const QString text = rtest::PdfText(m_host.output);
        // Checked before writing or comparing, so a run that printed no rows can never become an
        // expected text.
        ASSERT_TRUE(text.contains(QStringLiteral("Rows "))) << text.toStdString();
        if (!written.isEmpty()) {
            QFile out(QDir(QString::fromLocal8Bit(written)).filePath(QLatin1String(c.name) + ".txt"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
            // In writing mode the comparison is skipped; the freshly written text would only be
            // compared with itself.
            continue;
        }
        EXPECT_EQ(text, Expected(QLatin1String(c.name)));
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

} // namespace
