// An older file whose dates are stored as texts: the upgrade brings each to
// the date it names, in the column's own type; a blank one is no date; a
// text that names no date stays as it was and is reported by its table,
// column and row.
#include "data/file/collectionfile.h"
#include "data/work/keyslices.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "support/fixtures.h"
#include "support/rawsql.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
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

} // namespace
