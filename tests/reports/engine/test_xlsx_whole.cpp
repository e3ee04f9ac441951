// A report's .xlsx output keeps a text longer than an Excel cell holds:
// the cell and the cells at the end of its row hold it whole.
#include "report_fixture.h"
#include "reports/engine/shippedprojects.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace rpt;
using namespace rtest;

namespace {

TEST(XlsxWhole, ATextLongerThanACellHoldsArrivesWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList installed;
    QString error;
    ASSERT_TRUE(InstallShippedProjects(dir.filePath(QStringLiteral("Reports")), &installed, &error));
    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    CReportJob job;
    StartJob(job, dir.filePath(QStringLiteral("Reports/BankNoteList.lst")), kTypeList,
             QLatin1String(kTargetXlsx), xlsx);
    ASSERT_FALSE(HasFatalFailure());
    QList<Row> rows = NoteRows(5);
    // 40,000 characters of one letter no other value holds.
    for (Def& field : rows[2]) {
        if (field.name == QLatin1String("BankNote.SerialNumber1"))
            field.text = QString(40000, u'Q');
    }
    PushTables(job, [&](const QString& t, const Row*) {
        return t == QLatin1String("BankNote") ? rows : QList<Row>();
    });
    ASSERT_EQ(job.EndPrinting(0), kJobOk) << job.LastErrorText().toStdString();

    // The characters of the letter in each row that holds it.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for r in ws.iter_rows(values_only=True):\n"
                             "  q=[v for v in r if isinstance(v,str) and v and set(v)=={'Q'}]\n"
                             "  if q: print(sum(len(v) for v in q), max(len(v) for v in q))\n"),
              xlsx});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(py.readAllStandardOutput().trimmed().toStdString(), "40000 32767");
}

} // namespace
