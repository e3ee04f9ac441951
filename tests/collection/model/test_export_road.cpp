// File > Export beside the window: the rows are read on a connection of the
// export's own, a Cancel at any stage leaves the target as it was and no
// work file beside it, a failure on the worker is told with its cause, and
// every row arrives; a new file is made with large pages and checked whole
// before it replaces the target.
#include "collection/model/collectionexport.h"
#include "collection/model/workbookexport.h"
#include "data/records/collectionitemsset.h"
#include "platform/dao/dao.h"
#include "platform/dao/daoconnection.h"
#include "res/defaults.h"
#include "support/everystatementtrace.h"
#include "support/pagedamage.h"
#include "support/statementtrace.h"
#include "tests/collection/model/test_nodes_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace {

using exportroad::Stage;

class ExportRoad : public nodetest::NodeDb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NodeDb::SetUp());
        ASSERT_TRUE(QDir().mkpath(Folder()));
        m_previous = SetDaoErrorReporter([this](const QString& text, unsigned) {
            m_reported << text;
            return 0;
        });
    }
    void TearDown() override
    {
        SetDaoErrorReporter(m_previous);
        NodeDb::TearDown();
    }

    QString Folder() { return QDir(home().dataDir()).filePath(QStringLiteral("exports")); }
    QString Target(const QString& name) { return QDir(Folder()).filePath(name); }
    QStringList Beside()
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    }
    static CollectionExport Of(const QString& path, qint32 id, const QString& label)
    {
        CollectionExport choice;
        choice.path = path;
        choice.collections = {{id, label}};
        return choice;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool Export(const QString& path, exportroad::Turn turn = {})
    {
        return ExportCollections({theSession().File(), *Db(), std::move(turn)},
                                 Of(path, 1, QStringLiteral("My Collection")), {});
    }
    // An earlier export to path: the other collection, so that a collection
    // file has room for "My Collection" still.
    bool ExportEarlier(const QString& path)
    {
        return ExportCollections({theSession().File(), *Db()}, Of(path, 2, QStringLiteral("Other")), {});
    }

    QStringList m_reported;
    DaoErrorReporter m_previous;
};

// A Cancel at the first turn of the rows, at their last (every row
// written) and in the file's last stage: nothing replaces the target, no
// work file stays, and nothing is reported.
TEST_F(ExportRoad, ACancelAtEachStageLeavesTheTargetAsItWas)
{
    const struct
    {
        const char* name;
        bool earlier;
        Stage stage;
        bool atRowsEnd;
    } cases[] = {
        {"new-rows.xlsx", false, Stage::Rows, false},
        {"new-rows-end.xlsx", false, Stage::Rows, true},
        {"new-packing.xlsx", false, Stage::Packing, false},
        {"old-rows.xlsx", true, Stage::Rows, false},
        {"old-rows-end.xlsx", true, Stage::Rows, true},
        {"old-packing.xlsx", true, Stage::Packing, false},
        {"new-rows.mdb", false, Stage::Rows, false},
        {"new-rows-end.mdb", false, Stage::Rows, true},
        {"new-checking.mdb", false, Stage::Checking, false},
        {"old-rows.mdb", true, Stage::Rows, false},
        {"old-rows-end.mdb", true, Stage::Rows, true},
        {"old-checking.mdb", true, Stage::Checking, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Target(QLatin1String(c.name));
        QByteArray before;
        if (c.earlier) {
            ASSERT_TRUE(ExportEarlier(path));
            before = Bytes(path);
            ASSERT_FALSE(before.isEmpty());
        }
        QList<Stage> seen;
        const bool exported = Export(path, [&](Stage stage, qint64 done, qint64 total) {
            seen << stage;
            if (stage != c.stage)
                return true;
            return c.atRowsEnd ? !(total > 0 && done == total) : false;
        });
        EXPECT_FALSE(exported);
        EXPECT_TRUE(seen.contains(c.stage));
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(QFile::exists(path), c.earlier);
        EXPECT_EQ(Beside().join(u',').toStdString(), c.earlier ? c.name : "");
        EXPECT_TRUE(m_reported.isEmpty()) << m_reported.join(u'\n').toStdString();
        QFile::remove(path);
    }
}

// The export's statements run on a connection of its own: the window's
// reads none of the notes, and the rows still arrive. The same for a list's
// rows (the View By list's export of its folder), here a dealer's notes.
TEST_F(ExportRoad, TheRowsAreNotReadOnTheWindowsConnection)
{
    const NotesQuery dealers = NotesQuery(WorkbookColumnList(), CCollectionItemsSet::NotesJoin())
                                   .AddCondition({QStringLiteral("[My Collection].[DealerId] = ?"), {1}});
    const struct
    {
        const char* name;
        bool list;
    } cases[] = {{"beside.mdb", false}, {"beside.xlsx", false}, {"dealer.mdb", true}, {"dealer.xlsx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Target(QLatin1String(c.name));
        testsupport::StatementTrace trace(Db()->connection()->handle());
        const ExportSource source(theSession().File(), *Db());
        if (!c.list)
            ASSERT_TRUE(Export(path));
        else if (path.endsWith(QLatin1String(".mdb")))
            ASSERT_TRUE(ExportIntoCollectionFile(source, path, QStringLiteral("Dealer"), dealers, {}));
        else
            ASSERT_TRUE(ExportQueryToWorkbook(source, path, QStringLiteral("Dealer"), dealers));
        for (const QString& sql : trace.Statements())
            EXPECT_FALSE(sql.contains(QLatin1String("My Collection"))) << sql.toStdString();
        EXPECT_TRUE(QFile::exists(path));
    }
}

// The notes' table taken away once the export started (renamed through the
// window's connection at its first turn, put back after): the statements
// on the export's own connection fail. The export says so, naming the
// table, and leaves the target as it was.
TEST_F(ExportRoad, AFailureBesideTheWindowIsToldWithItsCause)
{
    sqlite3* window = Db()->connection()->handle();
    for (const char* name : {"failed.mdb", "failed.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = Target(QLatin1String(name));
        ASSERT_TRUE(ExportEarlier(path));
        const QByteArray before = Bytes(path);
        m_reported.clear();
        bool moved = false;
        EXPECT_FALSE(Export(path, [&](Stage, qint64, qint64) {
            if (!moved)
                moved = sqlite3_exec(window, "ALTER TABLE \"My Collection\" RENAME TO \"Moved Notes\"",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
            return true;
        }));
        ASSERT_TRUE(moved);
        ASSERT_EQ(sqlite3_exec(window, "ALTER TABLE \"Moved Notes\" RENAME TO \"My Collection\"", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(m_reported.size(), 1);
        EXPECT_TRUE(m_reported.first().contains(QLatin1String("My Collection")))
            << m_reported.first().toStdString();
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(Beside().join(u',').toStdString(), name);
        QFile::remove(path);
    }
}

// Each collection's notes are read once, by the statement that copies them
// into the file: no pass reads them before to count them. The progress
// tells their number once they are written.
TEST_F(ExportRoad, EachCollectionsNotesAreReadOnce)
{
    const struct
    {
        const char* name;
        QList<QPair<qint32, QString>> collections;
        qint64 rows; // the fixture's notes of those collections
    } cases[] = {{"one.mdb", {{1, QStringLiteral("My Collection")}}, 4},
                 {"two.mdb", {{1, QStringLiteral("My Collection")}, {2, QStringLiteral("Other")}}, 5}};
    const QRegularExpression readsNotes(QStringLiteral("FROM\\W*\"My Collection\""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionExport choice;
        choice.path = Target(QLatin1String(c.name));
        choice.collections = c.collections;
        QStringList reads;
        qint64 lastDone = -1;
        qint64 lastTotal = -1;
        {
            testsupport::EveryStatementTrace trace;
            ASSERT_TRUE(ExportCollections({theSession().File(), *Db(),
                                           [&](Stage stage, qint64 done, qint64 total) {
                                               if (stage == Stage::Rows) {
                                                   lastDone = done;
                                                   lastTotal = total;
                                               }
                                               return true;
                                           }},
                                          choice, {}));
            reads = trace.Statements().filter(readsNotes);
        }
        EXPECT_EQ(reads.size(), c.collections.size()) << reads.join(u'\n').toStdString();
        EXPECT_EQ(lastDone, c.rows);
        EXPECT_EQ(lastTotal, c.rows);
    }
}

// 2,500 notes more than the fixture's: each arrives once in the collection
// file's table and on the workbook's sheet, and the progress counts them.
TEST_F(ExportRoad, EveryRowArrivesWhole)
{
    char* error = nullptr;
    ASSERT_EQ(
        sqlite3_exec(Db()->connection()->handle(),
                     "WITH RECURSIVE n(x) AS (SELECT 1000 UNION ALL SELECT x + 1 FROM n WHERE x < 3499) "
                     "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId) "
                     "SELECT x, 2, 12, 1 FROM n",
                     nullptr, nullptr, &error),
        SQLITE_OK)
        << (error ? error : "");
    // The fixture's notes of "My Collection": 1, 2, 5 and 6.
    const qint64 kRows = 2504;
    const qint64 kIdSum = 1 + 2 + 5 + 6 + (1000 + 3499) * 2500 / 2;
    for (const char* name : {"whole.mdb", "whole.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = Target(QLatin1String(name));
        qint64 lastDone = -1;
        qint64 lastTotal = -1;
        ASSERT_TRUE(Export(path, [&](Stage stage, qint64 done, qint64 total) {
            if (stage == Stage::Rows) {
                EXPECT_GE(done, lastDone);
                lastDone = done;
                lastTotal = total;
            }
            return true;
        }));
        EXPECT_EQ(lastDone, kRows);
        EXPECT_EQ(lastTotal, kRows);
        QString counted;
        if (QLatin1String(name).endsWith(QLatin1String(".mdb"))) {
            CDaoDatabase db;
            try {
                db.Open(path, false, true,
                        QStringLiteral(";PWD=") + QString::fromLatin1(kDefaultDatabasePassword));
                CDaoRecordset rs(&db);
                rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [ID] FROM [My Collection]"), dbReadOnly);
                QSet<qint64> ids;
                qint64 rows = 0;
                qint64 sum = 0;
                for (; !rs.IsEOF(); rs.MoveNext()) {
                    const qint64 id = rs.GetFieldValue(0).toQVariant().toLongLong();
                    ids.insert(id);
                    sum += id;
                    ++rows;
                }
                counted = QStringLiteral("%1|%2|%3").arg(rows).arg(ids.size()).arg(sum);
                rs.Close();
                db.Close();
            } catch (CDaoException* e) {
                QString message;
                e->GetErrorMessage(message);
                e->Delete();
                FAIL() << message.toStdString();
            }
        } else {
            const QString script =
                QStringLiteral("import sys, openpyxl\n"
                               "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
                               "rows = list(ws.iter_rows(values_only=True))\n"
                               "ids = [int(r[list(rows[0]).index('ID')]) for r in rows[1:]]\n"
                               "print(len(ids), len(set(ids)), sum(ids), sep='|')\n");
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
            ASSERT_TRUE(python.waitForFinished(120000));
            ASSERT_EQ(python.exitCode(), 0) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
            counted = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        }
        EXPECT_EQ(counted, QStringLiteral("%1|%1|%2").arg(kRows).arg(kIdSum));
    }
}

// Every row of table in the file open on db, in key order: each value with
// its storage class, as SQLite hands it back.
QStringList StoredRows(sqlite3* db, const char* sql)
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        rows << QString::fromUtf8(sqlite3_errmsg(db));
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c));
            values << QStringLiteral("%1=%2:%3")
                          .arg(QString::fromUtf8(sqlite3_column_name(st, c)))
                          .arg(type)
                          .arg(type == SQLITE_BLOB ? QString::fromLatin1(bytes.toHex())
                                                   : QString::fromUtf8(bytes));
        }
        rows << values.join(u'|');
    }
    sqlite3_finalize(st);
    return rows;
}

// A new collection file is made with 16 KB pages (a large export writes
// and checks a quarter of the pages), passes SQLite's check, and holds the
// notes of the collection that have their type and variety, column for
// column as the open file holds them.
TEST_F(ExportRoad, ANewFileHasLargePagesAndHoldsTheCollectionsNotesAsTheyAre)
{
    // A note of "My Collection" whose type is in no row of Types: the list
    // does not show it, and the export leaves it out as well.
    ASSERT_NO_FATAL_FAILURE(Exec(
        QStringLiteral("INSERT INTO [My Collection] ([ID], [TypeID], [VarietyID], [CollectionId], [Status]) "
                       "VALUES (7, 77, 10, 1, 'Lost type')")));
    const QString path = Target(QStringLiteral("large-pages.mdb"));
    ASSERT_TRUE(Export(path));
    EXPECT_TRUE(m_reported.isEmpty()) << m_reported.join(u'\n').toStdString();

    const char* rowsSql = "SELECT * FROM \"My Collection\" ORDER BY ID";
    sqlite3* written = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &written, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const QStringList checks = StoredRows(written, "PRAGMA quick_check");
    const QStringList pageSize = StoredRows(written, "PRAGMA page_size");
    const QStringList ids = StoredRows(written, "SELECT ID FROM \"My Collection\" ORDER BY ID");
    const QStringList exported = StoredRows(written, rowsSql);
    sqlite3_close_v2(written);

    EXPECT_EQ(pageSize.join(u' ').toStdString(), "page_size=1:16384");
    EXPECT_EQ(checks.join(u' ').toStdString(), "quick_check=3:ok");
    EXPECT_EQ(ids.join(u' ').toStdString(), "ID=1:1 ID=1:2 ID=1:5 ID=1:6");
    // The fixture's notes 1, 2, 5 and 6, every column as stored.
    QStringList source = StoredRows(Db()->connection()->handle(), rowsSql);
    source.removeIf([](const QString& row) {
        return !QRegularExpression(QStringLiteral("^ID=1:[1256]\\|")).match(row).hasMatch();
    });
    ASSERT_EQ(source.size(), 4);
    EXPECT_EQ(exported.join(u'\n').toStdString(), source.join(u'\n').toStdString());
}

// The written copy is checked whole before it replaces the target: a page
// of the notes' table damaged after the rows were written (as a failing
// disk would) is refused, naming the target, which is not made; the work
// folder goes with the copy.
TEST_F(ExportRoad, ACopyDamagedAfterItsRowsDoesNotReplaceTheTarget)
{
    // Enough notes for the table to span several 16 KB pages.
    ASSERT_NO_FATAL_FAILURE(testsupport::SqliteExecOrFail(
        *Db(),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1000 UNION ALL SELECT x + 1 FROM n WHERE x < 3499) "
                       "INSERT INTO \"My Collection\" (ID, TypeID, VarietyID, CollectionId, Status) "
                       "SELECT x, 2, 12, 1, 'a status long enough to fill the pages' FROM n")));
    const QString path = Target(QStringLiteral("damaged.mdb"));
    bool damaged = false;
    const bool exported = Export(path, [&](Stage stage, qint64, qint64) {
        if (stage == Stage::Checking && !damaged) {
            const QStringList work =
                QDir(Folder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            EXPECT_EQ(work.size(), 1) << work.join(u',').toStdString();
            if (work.size() == 1)
                damaged = testsupport::DamageMiddleLeafPage(
                    QDir(QDir(Folder()).filePath(work[0])).filePath(QStringLiteral("damaged.mdb")),
                    QStringLiteral("My Collection"));
        }
        return true;
    });
    EXPECT_FALSE(exported);
    ASSERT_TRUE(damaged);
    ASSERT_EQ(m_reported.size(), 1) << m_reported.join(u'\n').toStdString();
    EXPECT_TRUE(m_reported[0].contains(QStringLiteral("may be corrupt"))) << m_reported[0].toStdString();
    EXPECT_TRUE(m_reported[0].contains(QStringLiteral("damaged.mdb"))) << m_reported[0].toStdString();
    EXPECT_EQ(Beside().join(u',').toStdString(), "");
}

} // namespace
