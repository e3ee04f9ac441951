// A report's rows read beside the window: a list's selected notes by key on
// the report's own connection, in the list's order, a thousand keys a
// statement; no row read on the window's connection or thread; a Cancel or a
// failure while the rows are read leaves no output.
#include "data/context/appcontext.h"
#include "data/file/collectionfile.h"
#include "gathering_fixture.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "report_fixture.h"
#include "reports/drivers/reportfields.h"
#include "reports/drivers/reportreader.h"
#include "reports/drivers/reportrowfeed.h"
#include "reports/engine/reportdata.h"
#include "rowthreads.h"
#include "stoppedreading.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using namespace reports;
using namespace reporttest;

namespace {

// Notes added in bulk: keys from kFirstBulk, serial "S" and the key.
constexpr qint32 kFirstBulk = 5000;
constexpr int kBulk = 2100;

// The serials of the data lines "Row S..." in the order printed.
QStringList PrintedSerials(const QString& pdf)
{
    QStringList serials;
    static const QRegularExpression row(QStringLiteral("Row (S\\d+)"));
    for (auto it = row.globalMatch(rtest::PdfText(pdf)); it.hasNext();)
        serials << it.next().captured(1);
    return serials;
}

QStringList Serials(const QList<qint32>& ids)
{
    QStringList serials;
    for (const qint32 id : ids)
        serials << QStringLiteral("S%1").arg(id);
    return serials;
}

class RowsBeside : public ReportGathering
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportGathering::SetUp());
        char* error = nullptr;
        const QByteArray sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Quantity, "
                           "\"Serial Number\", SetId) SELECT i, 1, 11, 1, 1, 'S' || i, 0 FROM n")
                .arg(kFirstBulk)
                .arg(kFirstBulk + kBulk - 1)
                .toUtf8();
        ASSERT_EQ(sqlite3_exec(Db()->connection()->handle(), sql.constData(), nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
        m_path =
            Save(Project(QStringLiteral("BankNote"), {QStringLiteral("'Row ' + BankNote.SerialNumber1")}));
    }
    void TearDown() override
    {
        CReportReader::SetWorkStartsForTests({});
        CReportReader::SetOpenedForTests({});
        ReportGathering::TearDown();
    }

    // The loops as the drivers run them over the list (its keys ids) or
    // the whole collection; true when the loop ended the job itself.
    struct Loop
    {
        const char* name;
        std::function<LoopEnd(CReportDrivers&, rpt::CReportJob&, KeyedRows&)> run;
    };
    static const std::vector<Loop>& Loops()
    {
        static const std::vector<Loop> loops = {
            {"selected rows",
             [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows& rows) {
                 return d.PrintSelectedRows(job, rows, true, DefineNoteRow);
             }},
            {"selected cards", [](CReportDrivers& d, rpt::CReportJob& job,
                                  KeyedRows& rows) { return d.PrintSelectedCards(job, rows); }},
            {"node notes", [](CReportDrivers& d, rpt::CReportJob& job,
                              KeyedRows&) { return d.PrintNodeNotes(job, nullptr); }},
            {"node cards", [](CReportDrivers& d, rpt::CReportJob& job,
                              KeyedRows&) { return d.PrintNodeCards(job, nullptr); }},
            {"tables",
             [](CReportDrivers& d, rpt::CReportJob& job, KeyedRows&) {
                 const int answer = d.PrintTables(job, nullptr);
                 return answer == rpt::kJobUserAbort && !job.IsOpen() ? LoopEnd::Aborted : LoopEnd::Done;
             }},
        };
        return loops;
    }

    // Every bulk note, the last first.
    static QList<qint32> BulkDescending()
    {
        QList<qint32> ids;
        for (qint32 id = kFirstBulk + kBulk - 1; id >= kFirstBulk; --id)
            ids << id;
        return ids;
    }

    QString m_path;
};

TEST_F(RowsBeside, ASelectionPrintsItsNotesInTheListsOrderAcrossChunkBorders)
{
    QList<qint32> across = BulkDescending();
    // A key whose note is gone prints nothing in its place.
    across.insert(1500, 999999);
    const struct
    {
        const char* name;
        QList<qint32> ids;
        QList<qint32> printed;
    } kCases[] = {
        {"a few, out of key order", {120, 100, 144, 101}, {120, 100, 144, 101}},
        {"exactly a chunk", BulkDescending().mid(0, 1000), BulkDescending().mid(0, 1000)},
        {"two chunk borders and a key of no note", across, BulkDescending()},
        // (Rows whose notes went since they were selected.)
        {"no key at all", {}, {}},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows rows(Db());
        rows.selected = {0};
        rows.ids = c.ids;
        EXPECT_EQ(drivers.PrintSelectedRows(job, rows, true, DefineNoteRow), LoopEnd::Done);
        EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
        job.CloseJob();
        const QStringList printed = PrintedSerials(m_host.output);
        EXPECT_EQ(printed.size(), c.printed.size());
        EXPECT_EQ(printed, Serials(c.printed));
        EXPECT_TRUE(rtest::PdfText(m_host.output).contains(QStringLiteral("Rows %1").arg(c.printed.size())));
    }
}

// Every note field the reports know, read by key beside the window, prints
// what the list's own set moved row by row on the window's thread prints.
TEST_F(RowsBeside, TheNotesReadByKeyPrintWhatTheListsOwnSetPrints)
{
    // Values in the columns the fixture leaves empty.
    Exec(
        QStringLiteral("UPDATE [My Collection] SET [Comments] = 'Comment ' & [ID], [Amount Paid] = [ID] / 4, "
                       "[Location] = 'Shelf ' & [ID], [Dealer] = 'Dealer ' & [ID], [Defects] = 'Fold', "
                       "[CatalogNumber] = 'P-' & [ID], [Signature1] = 'Sig ' & [ID], [AskingPrice] = [ID], "
                       "[BarCode] = 'B' & [ID], [Sell] = ([ID] Mod 2 = 0), [UDF1] = 'U' & [ID] "
                       "WHERE [ID] Mod 3 <> 0"));
    // Every field of a note the reports declare, two to a line.
    rpt::CReportJob declared;
    rpt::DeclareReportData(declared, rpt::ReportDataContext());
    QList<rpt::TableLine> lines;
    int fields = 0;
    for (const rpt::DeclaredName& n : declared.Declarations().Names()) {
        // The note's page as a file written anew for each run.
        if (n.variable || !n.name.startsWith(QLatin1String("BankNote.")) ||
            n.name == QLatin1String("BankNote.ItemDetail"))
            continue;
        if (fields++ % 2 == 0)
            lines << Line(n.name, {});
        rpt::TableCell value = Cell(n.name, 65000);
        // Whole, however long (a picture's path).
        value.wrap = true;
        lines.last().cells << Cell(QStringLiteral("'%1'").arg(n.name.mid(9)), 30000) << value;
    }
    ASSERT_GE(fields, 60);
    rpt::CReportProject project = Project(QStringLiteral("BankNote"), {});
    project.container.frame = QRect(10000, 20000, 190000, 250000);
    project.container.tables[0].dataLines = lines;
    const QString path = Save(project);

    NoteRows list(Db());
    ASSERT_GT(list.ItemCount(), 60);
    const struct
    {
        const char* name;
        QList<int> positions;
    } kCases[] = {
        {"the first rows in the list's order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"scattered, out of order, one twice", {50, 3, 41, 0, 17, 60, 17, 29, 8}},
    };
    CReportDrivers drivers(m_host);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto print = [&](IReportRows& rows) {
            QFile::remove(m_host.output);
            rpt::CReportJob job;
            rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
            EXPECT_EQ(drivers.PrintSelectedRows(job, rows, true, DefineNoteRow), LoopEnd::Done);
            EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
            job.CloseJob();
            return rtest::PdfText(m_host.output);
        };
        list.selected = c.positions;
        const QString own = print(list);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows keyed(Db());
        keyed.selected = c.positions;
        for (const int position : c.positions) {
            list.set.SetAbsolutePosition(position);
            keyed.ids << list.set.GetID();
        }
        const QString byKey = print(keyed);
        EXPECT_TRUE(own.contains(QStringLiteral("Comment ")));
        EXPECT_EQ(own.count(QStringLiteral("Page ")), c.positions.size());
        EXPECT_EQ(byKey, own);
    }
}

// Rows of a feed whose chunks are read through reader: three a chunk, keys
// counting from 0.
CRecordedRow KeyedRow(int key)
{
    CRecordedRow row([](const QString&) { return true; }, false);
    row.key = key;
    return row;
}

// Waits up to a minute for done, turning the events.
void Until(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(RowsBeside, TheNextChunkIsReadWhileTheRowsOfTheLastAreLaidOut)
{
    CReportReader reader(Db(), theApp().Context().File().PasswordInEffectOrStored());
    ASSERT_NE(reader.Database(), Db()) << "no connection of its own";
    std::atomic<int> chunks{0};
    int next = 0;
    CRowFeed feed(
        BesideRunner(reader, nullptr),
        [&](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>&) {
            for (int i = 0; i < 3; ++i)
                rows.push_back(KeyedRow(next++));
            return ++chunks < 3;
        },
        [] { return KeyedRow(-1); });
    ASSERT_NE(feed.Current(), nullptr);
    EXPECT_EQ(feed.Current()->key, 0);
    // No row of the second chunk was asked for: it is read meanwhile.
    Until([&] { return chunks >= 2; });
    EXPECT_EQ(chunks, 2);
    QList<int> keys;
    for (const CRecordedRow* row = feed.Current(); row; row = feed.Current()) {
        keys << row->key;
        feed.Advance();
    }
    EXPECT_EQ(keys, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(chunks, 3);
    EXPECT_FALSE(feed.Cancelled());
}

TEST_F(RowsBeside, AFeedLeftWhileItsNextChunkIsReadStopsThatReading)
{
    CReportReader reader(Db(), theApp().Context().File().PasswordInEffectOrStored());
    ASSERT_NE(reader.Database(), Db()) << "no connection of its own";
    std::atomic<bool> started{false};
    std::atomic<int> answer{-1};
    {
        int calls = 0;
        CRowFeed feed(
            BesideRunner(reader, nullptr),
            [&](std::vector<CRecordedRow>& rows, const std::function<CRecordedRow()>&) {
                if (++calls == 1) {
                    rows.push_back(KeyedRow(1));
                    return true;
                }
                // A statement of minutes on the report's own connection; it
                // tells it has started from inside its first row, so the
                // interrupt cannot come before SQLite runs it.
                sqlite3* db = reader.Database()->connection()->handle();
                sqlite3_create_function(
                    db, "started", 0, SQLITE_UTF8, &started,
                    [](sqlite3_context* context, int, sqlite3_value**) {
                        *static_cast<std::atomic<bool>*>(sqlite3_user_data(context)) = true;
                        sqlite3_result_int(context, 1);
                    },
                    nullptr, nullptr);
                answer =
                    sqlite3_exec(db,
                                 "WITH RECURSIVE n(i) AS (SELECT started() UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 100000000) SELECT count(*) FROM n",
                                 nullptr, nullptr, nullptr);
                return false;
            },
            [] { return KeyedRow(-1); });
        ASSERT_NE(feed.Current(), nullptr);
        Until([&] { return started.load(); });
        ASSERT_TRUE(started);
        // The loop ends here (a Cancel in the job's box, a full range).
    }
    EXPECT_EQ(answer, SQLITE_INTERRUPT);
    EXPECT_FALSE(reader.Started());
}

TEST_F(RowsBeside, NoRowIsReadOnTheWindowsConnectionOrThread)
{
    CReportDrivers drivers(m_host);
    for (const Loop& loop : Loops()) {
        SCOPED_TRACE(loop.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows rows(Db());
        rows.selected = {0, 1, 2};
        rows.ids = {kFirstBulk + 7, 100, kFirstBulk};
        // The window's connection and the report's own, watched while the
        // loop runs (the report's goes with its connection).
        ReportReads reads(*Db());
        const LoopEnd end = loop.run(drivers, job, rows);
        reads.Stop();
        EXPECT_EQ(end, LoopEnd::Done);
        reads.ExpectNoneOnTheWindow();
        EXPECT_GE(reads.own.beside, 3);
        job.EndPrinting(0);
        job.CloseJob();
    }
}

TEST_F(RowsBeside, AChildTablesRowsAreReadBesideTheWindowUnderTheirRow)
{
    const QString path =
        Save(Project(QStringLiteral("BankNote"), {QStringLiteral("'Row ' + BankNote.SerialNumber1")},
                     QStringLiteral("Notebook"), QStringLiteral("BankNote.Asset2NotebookItems"),
                     QStringLiteral("NotebookItem.Description")));
    rpt::CReportJob job;
    rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
    ASSERT_FALSE(HasFatalFailure());
    ReportReads reads(*Db());
    std::atomic<int> readings{0};
    CReportReader::SetWorkStartsForTests([&readings] { ++readings; });
    CReportDrivers drivers(m_host);
    const int answer = drivers.PrintTables(job, nullptr);
    CReportReader::SetWorkStartsForTests({});
    reads.Stop();
    EXPECT_NE(answer, rpt::kJobUserAbort);
    reads.ExpectNoneOnTheWindow();
    // The entries are read with their notes' chunks once the first note
    // asked for them, not in a reading of their own for each of the 2,147
    // notes.
    EXPECT_LT(readings, 200);
    EXPECT_EQ(job.EndPrinting(0), rpt::kJobOk);
    job.CloseJob();
    // The notes' lines and their entries in the order printed: each entry
    // right under its note.
    QStringList lines;
    static const QRegularExpression line(QStringLiteral("Row S\\d+|Entry \\d+"));
    for (auto it = line.globalMatch(rtest::PdfText(m_host.output)); it.hasNext();)
        lines << it.next().captured(0);
    EXPECT_EQ(lines.filter(QStringLiteral("Entry ")).size(), 9);
    for (int note = 100; note <= 140; note += 5) {
        const qsizetype entry = lines.indexOf(QStringLiteral("Entry %1").arg(note));
        ASSERT_GT(entry, 0) << note;
        EXPECT_EQ(lines[entry - 1], QStringLiteral("Row S%1").arg(note));
    }
    // Every note with a serial (the fixture's first notes have none).
    EXPECT_EQ(lines.filter(QStringLiteral("Row ")).size(), 45 + kBulk);
}

// Holds the reading's thread until Cancel was pressed on the progress
// window (a minute at most, should it never show).
void UntilPressed(const std::atomic<bool>& pressed)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!pressed && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The third reading is the first note's entries: cancelled or failing there,
// the report ends with no output, and only the failure is told, once.
TEST_F(RowsBeside, ACancelOrAFailureWhileAChildTablesRowsAreReadLeavesNoOutput)
{
    const QString path =
        Save(Project(QStringLiteral("BankNote"), {QStringLiteral("'Row ' + BankNote.SerialNumber1")},
                     QStringLiteral("Notebook"), QStringLiteral("BankNote.Asset2NotebookItems"),
                     QStringLiteral("NotebookItem.Description")));
    CReportDrivers drivers(m_host);
    reporttest::ExpectEachStopLeavesNoOutput(
        m_prompts, m_host.output,
        [&](rpt::CReportJob& job) {
            rtest::StartJob(job, path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        },
        [&](rpt::CReportJob& job) { return drivers.PrintTables(job, nullptr) == rpt::kJobUserAbort; });
}

TEST_F(RowsBeside, ACancelWhileTheRowsAreReadLeavesNoOutputAndSaysNothing)
{
    CReportDrivers drivers(m_host);
    for (const Loop& loop : Loops()) {
        SCOPED_TRACE(loop.name);
        QFile::remove(m_host.output);
        rpt::CReportJob job;
        rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows rows(Db());
        rows.selected = {0};
        rows.ids = BulkDescending();
        // The third reading waits for the user's Cancel: rows have reached
        // the job by then.
        std::atomic<bool> pressed{false};
        std::atomic<int> works{0};
        CReportReader::SetWorkStartsForTests([&] {
            if (++works == 3)
                UntilPressed(pressed);
        });
        QTimer presser;
        presser.setInterval(10);
        QObject::connect(&presser, &QTimer::timeout, [&pressed, &works] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dlg = qobject_cast<CProgressDlg*>(w);
                if (!pressed && works >= 3 && dlg && dlg->isVisible() && dlg->GetCancelButton()) {
                    dlg->GetCancelButton()->click();
                    pressed = true;
                }
            }
        });
        presser.start();
        EXPECT_EQ(loop.run(drivers, job, rows), LoopEnd::Aborted);
        presser.stop();
        CReportReader::SetWorkStartsForTests({});
        EXPECT_TRUE(pressed);
        EXPECT_GE(works, 3);
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
    }
    EXPECT_TRUE(testsupport::MessageTexts(m_prompts).isEmpty())
        << testsupport::MessageTexts(m_prompts).join(u'|').toStdString();
}

TEST_F(RowsBeside, AFailureWhileTheRowsAreReadIsToldOnceAndLeavesNoOutput)
{
    CReportDrivers drivers(m_host);
    for (const Loop& loop : Loops()) {
        SCOPED_TRACE(loop.name);
        QFile::remove(m_host.output);
        const qsizetype toldBefore = testsupport::MessageTexts(m_prompts).size();
        rpt::CReportJob job;
        rtest::StartJob(job, m_path, rpt::kTypeList, QLatin1String(rpt::kTargetPdf), m_host.output);
        ASSERT_FALSE(HasFatalFailure());
        KeyedRows rows(Db());
        rows.selected = {0};
        rows.ids = BulkDescending();
        std::atomic<int> works{0};
        CReportReader::SetWorkStartsForTests([&works] {
            if (++works == 3)
                throw std::runtime_error("the disk went away");
        });
        EXPECT_EQ(loop.run(drivers, job, rows), LoopEnd::Aborted);
        CReportReader::SetWorkStartsForTests({});
        EXPECT_FALSE(job.IsOpen()) << "the loop closed the job";
        job.EndPrinting(0);
        job.CloseJob();
        EXPECT_FALSE(QFile::exists(m_host.output));
        const QStringList told = testsupport::MessageTexts(m_prompts).mid(toldBefore);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("the disk went away")))
            << told.first().toStdString();
    }
}

} // namespace
