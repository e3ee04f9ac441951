// A backup is restorable by the program that made it: an older file whose
// dates are stored as texts is upgraded on its open, and its backup then
// restores with the dates; a file still holding a text that names no date
// is backed up with a word that its Restore would refuse it.
#include "app/collectapp.h"
#include "backup_fixture.h"
#include "data/file/collectionfile.h"
#include "support/rawsql.h"

#include <QDir>

namespace {

using namespace backuptest;

class TextDatesBackupTest : public BackupTest
{
protected:
    // Makes the file one of the older layout whose dates are texts, and
    // opens it as the program does (which upgrades it).
    void UpgradeOlderFile(const QString& dateSold, int upgradeMessages)
    {
        m_host.CloseDatabase();
        ASSERT_NO_FATAL_FAILURE(testsupport::RawExec(
            m_host.GetDatabasePath(),
            QStringLiteral("DROP INDEX [My Collection.By Status];"
                           "ALTER TABLE [My Collection] DROP COLUMN [Status];"
                           "ALTER TABLE [Types] DROP COLUMN [eBayID];"
                           "PRAGMA user_version = 0;"
                           "INSERT INTO [My Collection] (ID, Quantity, [Date Purchased], [Date Sold]) "
                           "VALUES (41, 1, '3/4/2001', '%1');"
                           "INSERT INTO [NotebookItems] (ParentItemID, ItemDate, Description) "
                           "VALUES (41, '2001-03-07', 'Bought');")
                .arg(dateSold)));
        if (upgradeMessages)
            m_prompts.AnswerMessage(IDOK, QStringLiteral("name no date"));
        {
            CCollectApp app;
            app.Settings().UseDataDirectory(m_host.dataDir);
            ASSERT_TRUE(app.File().OpenDatabase(true));
            app.File().CloseDatabase(true);
        }
        ASSERT_EQ(Messages().size(), upgradeMessages);
        ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
    }
    QString Dates()
    {
        return testsupport::QueryText(m_host.db,
                                      QStringLiteral("SELECT Format([Date Purchased], 'yyyy-mm-dd') & '|' & "
                                                     "Format([Date Sold], 'yyyy-mm-dd') FROM [My Collection] "
                                                     "WHERE ID = 41")) +
               u'|' +
               testsupport::QueryText(
                   m_host.db, QStringLiteral("SELECT Format(ItemDate, 'yyyy-mm-dd') FROM NotebookItems "
                                             "WHERE ParentItemID = 41"));
    }
};

TEST_F(TextDatesBackupTest, AnUpgradedOlderFileIsBackedUpAndTheBackupRestores)
{
    ASSERT_NO_FATAL_FAILURE(UpgradeOlderFile(QStringLiteral("2001-03-05"), 0));
    EXPECT_EQ(Dates(), QStringLiteral("2001-03-04|2001-03-05|2001-03-07"));
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();

    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("after the backup")));
    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(Dates(), QStringLiteral("2001-03-04|2001-03-05|2001-03-07"));
}

TEST_F(TextDatesBackupTest, ABackupItsRestoreWouldRefuseSaysSoWhenItIsMade)
{
    ASSERT_NO_FATAL_FAILURE(UpgradeOlderFile(QStringLiteral("soon"), 1));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("but Restore would refuse it"));
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_EQ(
        Messages()[1],
        QStringLiteral("The backup %1 was made, but Restore would refuse it: the column \"Date Sold\" of "
                       "its table \"My Collection\" holds a text where a number belongs in its row 1. "
                       "Correct that and make the backup again.")
            .arg(QDir::toNativeSeparators(archive)));
}

} // namespace
