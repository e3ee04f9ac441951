// A value list's rows read beside the window: the keys the list holds are
// its value table's rows, the records read by variety on a connection of
// their own, a thousand keys a statement, in the list's order.
#include "collection/lists/htmlexport.h"
#include "collection/lists/listhtmlexport.h"
#include "data/records/attachmentsset.h"
#include "data/records/besiderows.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "support/fixtures.h"
#include "support/statementtrace.h"
#include "tests/display/watchedpage.h"
#include "valuelist_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace catalogtest {
namespace {

// The varieties of the bulk rows: kFirstBulk up, kBulk of them.
constexpr qint32 kFirstBulk = 20000;
constexpr int kBulk = 2501;

class ValueRowsBeside : public ValueList
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ValueList::SetUp());
        // The table's rows go in a scattered order of their varieties, so a
        // row's key is never its variety.
        const QString sql =
            QStringLiteral("DELETE FROM \"MDVal~2\";"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO Varieties (VarietyID, TypeID, FRNum) "
                           "SELECT %1 + i, 101, 'F' || (%1 + i) FROM n;"
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "INSERT INTO \"MDVal~2\" (TypeID, VarietyID, VF) "
                           "SELECT 101, %1 + (i * 7919) % %3, 1 FROM n;")
                .arg(kFirstBulk)
                .arg(kBulk - 1)
                .arg(kBulk);
        ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(*Db(), sql));
        theSession().Settings().SetShowThumbnails(false);
        Show(Dealer(), CCoinCollObject::kKindValueCountry, 0, QStringLiteral("[Varieties].[VarietyID] DESC"));
        ASSERT_EQ(list->GetItemCount(), kBulk);
    }

    // The varieties in the list's order: the last first.
    static QList<qint32> Descending(int count = kBulk)
    {
        QList<qint32> ids;
        for (qint32 id = kFirstBulk + kBulk - 1; ids.size() < count; --id)
            ids << id;
        return ids;
    }

    // An export with each row's picture strip: the rows' varieties in the
    // order their strips were asked for, and how many pages or rows were on
    // the window's thread or connection; beforeRow runs as each row's strip
    // is asked for.
    struct Export
    {
        htmlexport::Options options;
        QList<qint32> ids;
        int onWindow = 0;
        std::function<void()> beforeRow;
    };
    void Watch(Export& run)
    {
        run.options.picturesFirst = true;
        run.options.showInBrowser = false;
        const auto count = [&run](CDisplayRecord& record) {
            if (record.OwnOrContextDatabase() == Db() || QThread::currentThread() == qApp->thread())
                ++run.onWindow;
        };
        run.options.makePage = [&run, count](CDisplayRecord& record,
                                             const PageLook& look) -> std::unique_ptr<CRecordPage> {
            count(record);
            return std::make_unique<testsupport::WatchedPage>(record, look,
                                                              [&run, count](CDisplayRecord& row) {
                                                                  if (run.beforeRow)
                                                                      run.beforeRow();
                                                                  run.ids.append(row.GetID());
                                                                  count(row);
                                                              });
        };
    }

    QTemporaryDir out;
};

// Every row across the chunk borders, in the list's order, read on a
// connection and a thread of their own: the window's connection reads no
// row of the value table.
TEST_F(ValueRowsBeside, ExportToHtmlWritesEveryRowInTheListsOrderReadBesideTheWindow)
{
    const QString path = QDir(out.path()).filePath(QStringLiteral("values.htm"));
    Export run;
    Watch(run);
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        ASSERT_TRUE(htmlexport::WriteList(*list, path, run.options));
        statements = trace.Statements();
    }
    EXPECT_EQ(run.ids, Descending());
    EXPECT_EQ(run.onWindow, 0);
    EXPECT_TRUE(statements.filter(QStringLiteral("MDVal~2")).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_TRUE(QFile::exists(path));
}

// A Cancel before the first row writes none; one once the first chunk is
// done stops the reading before or after the second: the rows before it
// were read in the list's order, the rest not, and no file is left.
TEST_F(ValueRowsBeside, ACancelStopsTheReadingAtAChunksEndAndLeavesNoFile)
{
    const struct
    {
        int cancelAt; // the rows done when the turn answers Cancel
        int fewest;   // rows read at least and at most
        int most;
    } kCases[] = {{0, 0, 0}, {1000, 1000, 2000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cancelAt);
        const QString path = QDir(out.path()).filePath(QStringLiteral("cancelled.htm"));
        Export run;
        Watch(run);
        std::atomic<bool> refused{false};
        run.options.turn = [&refused, &c](int done, int) {
            if (done < c.cancelAt)
                return true;
            refused = true;
            return false;
        };
        // The second chunk's first row waits for the Cancel (ten seconds at
        // most), so the worker cannot run past it first.
        run.beforeRow = [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (run.ids.size() == c.cancelAt && !refused && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        bool cancelled = false;
        EXPECT_FALSE(htmlexport::WriteList(*list, path, run.options, nullptr, &cancelled));
        EXPECT_TRUE(cancelled);
        EXPECT_GE(run.ids.size(), c.fewest);
        EXPECT_LE(run.ids.size(), c.most);
        EXPECT_EQ(run.ids, Descending(int(run.ids.size())));
        EXPECT_FALSE(QFile::exists(path));
    }
}

// The value table gone once the list was read: the reading beside the
// window fails, told once, and no file is written.
TEST_F(ValueRowsBeside, AFailedReadingIsToldOnceAndWritesNoFile)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(Db()->connection()->handle(), "ALTER TABLE \"MDVal~2\" RENAME TO \"MDVal~9\"",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    const QString path = QDir(out.path()).filePath(QStringLiteral("failed.htm"));
    Export run;
    Watch(run);
    QStringList told;
    const DaoErrorReporter previous = SetDaoErrorReporter([&told](const QString& text, unsigned) {
        told << text;
        return IDOK;
    });
    EXPECT_FALSE(htmlexport::WriteList(*list, path, run.options));
    SetDaoErrorReporter(previous);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("MDVal~2"))) << told.first().toStdString();
    EXPECT_TRUE(run.ids.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Quick Add of a scattered half of the list: a note of each selected row's
// variety in the rows' order, across the chunk borders; the varieties are
// read from the list's keys on the job's connection, none on the window's.
TEST_F(ValueRowsBeside, QuickAddMakesANoteOfEachSelectedRowsVarietyReadBesideTheWindow)
{
    const qint32 lastNote = Scalar(QStringLiteral("SELECT Max([ID]) FROM [My Collection]"));
    QList<int> rows;
    QList<qint32> varieties;
    const QList<qint32> listed = Descending();
    for (int row = 0; row < kBulk; row += 2) {
        rows << row;
        varieties << listed[row];
    }
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        EXPECT_TRUE(list->SelectionCommands().QuickAdd(rows));
        statements = trace.Statements();
    }
    EXPECT_EQ(Column(QStringLiteral("SELECT [VarietyID] FROM [My Collection] WHERE [ID] > %1 ORDER BY [ID]")
                         .arg(lastNote)),
              varieties);
    EXPECT_TRUE(statements.filter(QStringLiteral("MDVal~2")).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
    EXPECT_TRUE(statements.filter(QStringLiteral("INSERT"), Qt::CaseInsensitive).isEmpty())
        << qPrintable(statements.join(QLatin1Char('\n')));
}

// Add an Attachment on a scattered half of the list: the attachment, of the
// value list's kind, goes to each selected row's variety once. The
// varieties come from the list's keys, a thousand a statement, not from its
// rows read one by one on the window's connection.
TEST_F(ValueRowsBeside, AnAttachmentGoesToEachSelectedRowsVarietyFromTheListsKeys)
{
    ListHooks hooks;
    hooks.commands.chooseAttachment = [](QWidget*) {
        auto chosen = std::make_unique<CAttachmentsSet>(nullptr);
        chosen->m_Description = QStringLiteral("Price list");
        chosen->m_Path = QStringLiteral("/docs/prices.pdf");
        return chosen;
    };
    list = std::make_unique<CValueListView>(theSession().Context(), hooks);
    list->resize(900, 400);
    list->OnInitialUpdate();
    Show(Dealer(), CCoinCollObject::kKindValueCountry, 0, QStringLiteral("[Varieties].[VarietyID] DESC"));
    ASSERT_EQ(list->GetItemCount(), kBulk);
    const QList<qint32> listed = Descending();
    QList<qint32> varieties;
    list->DeselectAll();
    for (int row = 1; row < kBulk; row += 2) {
        list->SelectRow(row);
        varieties << listed[row];
    }
    ASSERT_EQ(list->GetSelectedCount(), 1250);
    std::sort(varieties.begin(), varieties.end());
    const qint32 lastAttachment = Scalar(QStringLiteral("SELECT Nz(Max([ItemID]), 0) FROM [Attachments]"));
    QStringList statements;
    {
        testsupport::StatementTrace trace(Db()->connection()->handle());
        list->SelectionCommands().AddAttachment();
        statements = trace.Statements();
    }
    const QString added = QStringLiteral("FROM [Attachments] WHERE [ItemID] > %1").arg(lastAttachment);
    EXPECT_EQ(
        Column(QStringLiteral("SELECT [ParentItemID] ") + added + QStringLiteral(" ORDER BY [ParentItemID]")),
        varieties);
    EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT [AttachmentType] ") + added),
              QList<qint32>{CMDListView::kKindValues});
    EXPECT_LE(statements.filter(QStringLiteral("MDVal~2")).size(), 2)
        << qPrintable(statements.join(QLatin1Char('\n')));
}

} // namespace
} // namespace catalogtest
