// A small driver for the engine's tests: declares the program's report
// data, pushes rows through a job the way the report commands do (tables,
// page-full retries, child tables, footers) and reads the output back.
#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reportjob.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace rtest {

struct Def
{
    QString name;
    QString text;
    quint32 code;        // 0: plain text
    bool amount = false; // money, as the program defines its amounts
};
using Row = QList<Def>;

// Rows for a table; parent is the parent row for a child table.
using RowSource = std::function<QList<Row>(const QString& table, const Row* parent)>;

// Sixty notes over five countries, four denominations, three types ...
QList<Row> NoteRows(int count, const QString& picturePath = QString());
// Forty catalogue varieties, every third one owned.
QList<Row> VarietyRows(int count, const QString& checkedPath, const QString& uncheckedPath);
// Two notebook entries per note (for child-table tests).
QList<Row> NotebookRows(const Row& note);

// Defines the used names of row (fields; variables for cards and labels).
void DefineRow(rpt::CReportJob& job, const Row& row, bool variables);

struct PushStats
{
    int pageFull = 0;
    int tableWanted = 0;
    int rows = 0;
    int lastAnswer = 0;
};

// The table loop: prints the rows of every table the project asks for.
PushStats PushTables(rpt::CReportJob& job, const RowSource& rows);
// The card and label loop: one Print per row.
PushStats PushCards(rpt::CReportJob& job, const QList<Row>& rows);

// Opens a job with the program's declarations, starts printing path to
// target into outFile quietly; a failure fails the test.
void StartJob(rpt::CReportJob& job, const QString& path, int type, const QString& target,
              const QString& outFile, const QString& title = QStringLiteral("All Notes "));
// The same as the program starts it: over window, not quiet, its printing
// options dialog accepted as it comes and its progress boxes shown at once.
void StartShownJob(rpt::CReportJob& job, const QString& path, int type, const QString& target,
                   const QString& outFile, QWidget* window);

// Answers the printing options dialog with the pages first to last; set
// hears whether the dialog had the range.
rpt::DialogRunner PageRangeRunner(int first, int last, bool* set = nullptr);
// The same as StartJob, its printing options dialog given the pages first to last.
void StartRangeJob(rpt::CReportJob& job, const QString& path, const QString& target, const QString& outFile,
                   int first, int last);

// pdftotext of a PDF (with -layout when asked); pdfinfo's page count.
QString PdfText(const QString& pdf, bool layout = false);
int PdfPages(const QString& pdf);
// Words with their boxes from pdftotext -bbox: (word, xMin, yMin) in points.
struct Word
{
    QString text;
    double x;
    double y;
};
QList<Word> PdfWords(const QString& pdf);

// Writes a small picture file and answers its path.
QString WritePicture(const QString& dir, const QString& name, const QColor& color);

} // namespace rtest
