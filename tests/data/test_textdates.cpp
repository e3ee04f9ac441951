// An older file whose dates are stored as texts: the upgrade brings each to
// the date it names, in the column's own type; a blank one is no date; a
// text that names no date stays as it was and is reported by its table,
// column and row.
#include "data/file/collectionfile.h"
#include "platform/dao/daodatabase.h"
#include "support/fixtures.h"
#include "support/rawsql.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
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

} // namespace
