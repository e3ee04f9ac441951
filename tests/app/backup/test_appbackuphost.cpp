// The backup code over the application object: its folders, its open file
// (closed, replaced and opened again by a restore, also with a typed
// password) and its start counter.
#include "app/backup/appbackuphost.h"
#include "app/collectapp.h"
#include "platform/core/settings.h"
#include "tests/app/appsession.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/platform/zip/zipcraft.h"

namespace {

using namespace backuptest;

class AppBackupHostTest : public apptest::PromptedAppTest
{
protected:
    void SetUp() override
    {
        PromptedAppTest::SetUp();
        const QString product = home().documentsDir() + QStringLiteral("/Marrowdale");
        ASSERT_FALSE(testsupport::MakeTestDatabase(product + QStringLiteral("/Data"), false).isEmpty());
        App().Settings().SetDataDirectory(product + QStringLiteral("/Data/"));
        App().Settings().SetImagesDirectory(product + QStringLiteral("/NoteImages/"));
        ASSERT_TRUE(WriteFile(product + QStringLiteral("/NoteImages/BankNote4(1).jpg"), "four"));
        ASSERT_TRUE(App().File().OpenDatabase(false));
        Exec(QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('app')"));
    }
    void Exec(const QString& sql) { testsupport::ExecOrFail(*App().File().GetDatabase(), sql); }
    QString Marker()
    {
        return testsupport::QueryText(*App().File().GetDatabase(),
                                      QStringLiteral("SELECT LocationName FROM Locations"));
    }
};

TEST_F(AppBackupHostTest, BackupAndRestoreGoThroughTheApplicationsFile)
{
    CAppBackupHost host(App());
    CZipBackup backup(host);
    EXPECT_EQ(host.GetDatabasePath(), App().File().GetDatabase()->GetName());
    EXPECT_EQ(host.GetDefaultBackupDirectory(),
              home().documentsDir() + QStringLiteral("/Marrowdale/Backup/"));

    Settings::WriteProfileInt(QString(), QStringLiteral("CompactDatabase"), 5);
    ASSERT_TRUE(backup.AutomaticBackup());
    EXPECT_EQ(Settings::GetProfileInt(QString(), QStringLiteral("CompactDatabase"), -1), 0);
    const QStringList archives = QDir(host.GetDefaultBackupDirectory()).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(archives.size(), 1);
    const QString archive = QDir(host.GetDefaultBackupDirectory()).filePath(archives.first());

    Exec(QStringLiteral("UPDATE Locations SET LocationName = 'changed'"));
    ASSERT_TRUE(QFile::remove(App().Settings().GetImagesDirectory() + QStringLiteral("BankNote4(1).jpg")));
    m_prompts.AnswerMessage(IDYES);
    ASSERT_TRUE(backup.RestoreFromZip(archive)) << MessageTexts().join(u'|').toStdString();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Marker(), QStringLiteral("app"));
    EXPECT_EQ(ReadFile(App().Settings().GetImagesDirectory() + QStringLiteral("BankNote4(1).jpg")),
              QByteArray("four"));
}

TEST_F(AppBackupHostTest, RestoredFileOfAnotherPasswordOpensWithTheTypedOne)
{
    const QString dir = home().home() + QStringLiteral("/other");
    const QString path = testsupport::MakeTestDatabase(dir, false, QStringLiteral("sesame"));
    const QString archive = home().home() + QStringLiteral("/other.zip");
    ASSERT_TRUE(WriteFile(archive, zipcraft::Make({zipcraft::File("QUILLDB.MDB", ReadFile(path))})));

    CAppBackupHost host(App());
    CZipBackup backup(host);
    m_prompts.AnswerMessage(IDYES);
    m_prompts.AnswerText(QStringLiteral("sesame"));
    ASSERT_TRUE(backup.RestoreFromZip(archive)) << MessageTexts().join(u'|').toStdString();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(App().File().GetPasswordInEffect(), QStringLiteral("sesame"));
    ASSERT_EQ(m_prompts.Questions().size(), 2) << "asked once, by the check; the open used it unasked";
    EXPECT_EQ(m_prompts.Questions()[1].caption, QStringLiteral("Enter Password"));
    EXPECT_TRUE(Marker().isEmpty());
}

} // namespace
