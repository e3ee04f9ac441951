// An older file whose dates are stored as texts: the upgrade brings each to
// the date it names, in the column's own type; a blank one is no date; a
// text that names no date stays as it was and is reported by its table,
// column and row.
#include "data/file/collectionfile.h"
#include "data/work/keyslices.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "support/fixtures.h"
#include "support/killedrun.h"
#include "support/rawsql.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

namespace {

// The values of one column with their SQLite storage classes (a whole
// date is stored as an integer), "class:value", read with SQLite itself.
QStringList Typed(const QString& path, const QString& sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return out;
}

using TextDatesTest = testsupport::PromptedSessionTest;

TEST_F(TextDatesTest, TheUpgradeBringsTextDatesToDatesAndReportsTextsThatAreNone)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
        path, QStringLiteral("DROP INDEX [My Collection.By Status];"
                             "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                             "ALTER TABLE [Types] DROP COLUMN [eBayID];"
                             "PRAGMA user_version = 0;"
                             "INSERT INTO [My Collection] (ID, Quantity, [Date Purchased], [Date Sold]) "
                             "VALUES (41, 1, '3/4/2001', '  ');"
                             "INSERT INTO [My Collection] (ID, Quantity, [Date Purchased], [Date Sold]) "
                             "VALUES (42, 1, 36955.5, 'soon');"
                             "INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description) "
                             "VALUES (41, 'March 6, 2001', 'Bought');"
                             "INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description) "
                             "VALUES (42, '2001-03-07', 'Sold');")));

    m_prompts.AnswerMessage(IDOK, QStringLiteral("name no date"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0],
              QStringLiteral("%1 was brought up to date, but these values of its date columns name no date "
                             "and were kept as they are:\n\nthe column \"Date Sold\" of the table \"My "
                             "Collection\" holds \"soon\" in its row 2\n\nCorrect them: a backup of the file "
                             "cannot be restored while they are there.")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Typed(path, QStringLiteral("SELECT typeof([Date Purchased]) || ':' || [Date Purchased] FROM "
                                         "[My Collection] ORDER BY ID")),
              (QStringList{QStringLiteral("integer:36954"), QStringLiteral("real:36955.5")}));
    EXPECT_EQ(Typed(path, QStringLiteral("SELECT typeof([Date Sold]) || ':' || ifnull([Date Sold], '') FROM "
                                         "[My Collection] ORDER BY ID")),
              (QStringList{QStringLiteral("null:"), QStringLiteral("text:soon")}));
    EXPECT_EQ(Typed(path, QStringLiteral("SELECT typeof(ItemDate) || ':' || ItemDate FROM [NotebookItems] "
                                         "ORDER BY ParentItemID")),
              (QStringList{QStringLiteral("integer:36956"), QStringLiteral("integer:36957")}));
}

// Many texts that name no date: the upgrade shows how far it is (with no
// Cancel, since it brings all of them or none), and each text left is told
// by its row's place among the rows the table keeps.
TEST_F(TextDatesTest, ManyTextsAreBroughtWithProgressAndToldByTheirPlaces)
{
    const QString path = testsupport::MakeTestDatabase(home().dataDir(), false);
    ASSERT_FALSE(path.isEmpty());
    // Rows 1..3000; the even ones name a date, the odd ones none; rows 2 and
    // 4 are gone, so the row of 7 is the fifth.
    ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
        path, QStringLiteral("DROP INDEX [My Collection.By Status];"
                             "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                             "PRAGMA user_version = 0;"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                             "INSERT INTO [My Collection] (ID, Quantity, [Date Sold]) SELECT i, 1, CASE WHEN "
                             "i % 2 = 0 THEN '3/4/2001' ELSE 'later ' || i END FROM n;"
                             "DELETE FROM [My Collection] WHERE ID IN (2, 4);")));

    const ScopedSlicePacing pacing(SlicePacing{1024, 40, 0});
    const QString status = QStringLiteral("Bringing the dates of an older collection file up to date...");
    bool shown = false;
    int lastPos = -1;
    bool cancelShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CProgressDlg*>(w);
                dlg && dlg->isVisible() && dlg->GetStatus() == status) {
                shown = true;
                lastPos = std::max(lastPos, dlg->GetShown());
                cancelShown = cancelShown || (dlg->GetCancelButton() && dlg->GetCancelButton()->isVisible());
            }
    });
    watch.start(0);
    m_prompts.AnswerMessage(IDOK, QStringLiteral("name no date"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    watch.stop();
    EXPECT_TRUE(shown);
    EXPECT_GT(lastPos, 0);
    EXPECT_FALSE(cancelShown);
    ASSERT_EQ(MessageTexts().size(), 1);
    QStringList lines;
    for (const auto& [value, row] :
         {std::pair{1, 1}, {3, 2}, {5, 3}, {7, 5}, {9, 7}, {11, 9}, {13, 11}, {15, 13}, {17, 15}, {19, 17}})
        lines << QStringLiteral(
                     "the column \"Date Sold\" of the table \"My Collection\" holds \"later %1\" in its "
                     "row %2")
                     .arg(value)
                     .arg(row);
    EXPECT_EQ(
        MessageTexts()[0],
        QStringLiteral("%1 was brought up to date, but these values of its date columns name no date "
                       "and were kept as they are:\n\n%2\nand 1490 more\n\nCorrect them: a backup of the "
                       "file cannot be restored while they are there.")
            .arg(QDir::toNativeSeparators(path), lines.join(u'\n')));
    EXPECT_EQ(Typed(path, QStringLiteral("SELECT count(*) FROM [My Collection] WHERE typeof([Date Sold]) = "
                                         "'integer'")),
              QStringList{QStringLiteral("1498")});
}

// An older file of many text dates and one text that names none (in its
// row 1200), in the test's data folder.
QString OlderFileOfManyTexts(const QString& dir)
{
    const QString path = testsupport::MakeTestDatabase(dir, false);
    if (path.isEmpty())
        return path;
    testsupport::RawExec(
        path, QStringLiteral("DROP INDEX [My Collection.By Status];"
                             "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                             "PRAGMA user_version = 0;"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                             "INSERT INTO [My Collection] (ID, Quantity, [Date Purchased], [Date Sold]) "
                             "SELECT i, 1, '3/4/2001', CASE WHEN i = 1200 THEN 'soon' END FROM n;"));
    return path;
}

// Calls then(db) once a statement that writes the purchase dates changed the
// 300th row of the notes, from SQLite's hook of the connection: the
// conversion has begun and is not over. Every connection opened while it
// lives has the hook.
class DuringTheConversion
{
public:
    explicit DuringTheConversion(std::function<void(sqlite3*)> then)
    {
        Then() = std::move(then);
        Rows() = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
    }
    ~DuringTheConversion()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OnOpen));
        Then() = {};
    }
    DuringTheConversion(const DuringTheConversion&) = delete;
    DuringTheConversion& operator=(const DuringTheConversion&) = delete;

private:
    static std::function<void(sqlite3*)>& Then()
    {
        static std::function<void(sqlite3*)> then;
        return then;
    }
    static int& Rows()
    {
        static int rows = 0;
        return rows;
    }
    static int OnOpen(sqlite3* db, char**, const void*)
    {
        sqlite3_update_hook(db, &OnChanged, db);
        return SQLITE_OK;
    }
    static void OnChanged(void* context, int op, const char*, const char* table, sqlite3_int64)
    {
        auto* db = static_cast<sqlite3*>(context);
        if (op == SQLITE_UPDATE && qstrcmp(table, "My Collection") == 0 && WritesPurchaseDates(db) &&
            ++Rows() == 300 && Then())
            Then()(db);
    }
    static bool WritesPurchaseDates(sqlite3* db)
    {
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
            const char* sql = sqlite3_sql(st);
            if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st) && sql &&
                QByteArray(sql).contains("Date Purchased"))
                return true;
        }
        return false;
    }
};

const QString kLeftReport =
    QStringLiteral("%1 was brought up to date, but these values of its date columns name no date and were "
                   "kept as they are:\n\nthe column \"Date Sold\" of the table \"My Collection\" holds "
                   "\"soon\" in its row 1200\n\nCorrect them: a backup of the file cannot be restored while "
                   "they are there.");

// A start that ends while it brings the texts to dates (killed, or its
// statement interrupted) leaves the file as it was, to the next start, which
// brings all of them and tells the one left.
TEST_F(TextDatesTest, AStartEndedDuringTheConversionLeavesItToTheNextStart)
{
    const struct
    {
        const char* what;
        bool killed;
    } cases[] = {{"killed", true}, {"interrupted", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home().dataDir()).removeRecursively();
        const QString path = OlderFileOfManyTexts(home().dataDir());
        ASSERT_FALSE(path.isEmpty());

        if (c.killed) {
            ASSERT_TRUE(testsupport::RunKilledAtHook([&] {
                // No window: the child has none of the painting threads.
                const ScopedSlicePacing noWindow(SlicePacing{1024, 40, std::numeric_limits<int>::max()});
                const DuringTheConversion kill([](sqlite3*) { testsupport::KillThisProcess(); });
                App().File().OpenDatabase(true);
            }));
            EXPECT_TRUE(QFileInfo(path + QStringLiteral("-journal")).size() > 0)
                << "killed inside its writes";
        } else {
            // The conversion's statement is interrupted, as a full disk
            // would end it; SQLite rolls the whole transaction back.
            int interrupted = 0;
            const auto interruptOnce = [](void* count) { return (*static_cast<int*>(count))++ == 0 ? 1 : 0; };
            {
                const DuringTheConversion interrupt(
                    [&](sqlite3* db) { sqlite3_progress_handler(db, 1, interruptOnce, &interrupted); });
                m_prompts.AnswerMessage(IDOK, QStringLiteral("3146"));
                ASSERT_TRUE(App().File().OpenDatabase(true));
            }
            EXPECT_GT(interrupted, 0);
            sqlite3_progress_handler(App().File().GetDatabase()->connection()->handle(), 0, nullptr, nullptr);
            App().File().CloseDatabase(true);
            EXPECT_EQ(Typed(path, QStringLiteral("SELECT count(*) FROM pragma_table_info('My Collection')")),
                      QStringList{QStringLiteral("48")})
                << "the file is left as it was";
        }

        // The next start.
        const qsizetype said = MessageTexts().size();
        m_prompts.AnswerMessage(IDOK, QStringLiteral("name no date"));
        ASSERT_TRUE(App().File().OpenDatabase(true));
        EXPECT_EQ(MessageTexts().mid(said), QStringList{kLeftReport.arg(QDir::toNativeSeparators(path))});
        App().File().CloseDatabase(true);
        const QStringList purchased =
            Typed(path, QStringLiteral(
                            "SELECT typeof([Date Purchased]) || ':' || [Date Purchased] || ':' || count(*) "
                            "FROM [My Collection] GROUP BY typeof([Date Purchased]), [Date Purchased]"));
        EXPECT_EQ(purchased, QStringList{QStringLiteral("integer:36954:2000")})
            << qPrintable(purchased.join(u' '));
        EXPECT_EQ(Typed(path, QStringLiteral("SELECT ID || ':' || [Date Sold] FROM [My Collection] WHERE "
                                             "[Date Sold] IS NOT NULL")),
                  QStringList{QStringLiteral("1200:soon")});
    }
}

// A file the upgrade brought up to date is not brought again: its next start
// writes nothing and tells nothing of the text left in it.
TEST_F(TextDatesTest, AnUpgradedFileOpensWithoutASecondConversion)
{
    const QString path = OlderFileOfManyTexts(home().dataDir());
    ASSERT_FALSE(path.isEmpty());
    m_prompts.AnswerMessage(IDOK, QStringLiteral("name no date"));
    ASSERT_TRUE(App().File().OpenDatabase(true));
    ASSERT_EQ(MessageTexts(), QStringList{kLeftReport.arg(QDir::toNativeSeparators(path))});
    App().File().CloseDatabase(true);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(path).lastModified();
    ASSERT_TRUE(App().File().OpenDatabase(true));
    EXPECT_EQ(MessageTexts().size(), 1);
    App().File().CloseDatabase(true);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

} // namespace
