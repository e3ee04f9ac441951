// The backup code over the application object: its folders, its open file
// (closed, replaced and opened again by a restore, also with a typed
// password) and its start counter.
#include "app/backup/appbackuphost.h"
#include "app/collectapp.h"
#include "data/file/collectionfile.h"
#include "platform/core/settings.h"
#include "tests/app/appsession.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/platform/zip/zipcraft.h"

namespace {

using namespace backuptest;

// Each test starts with the application's own file opened from the Data folder, one Locations row
// "app" and one picture "BankNote4(1).jpg".
class AppBackupHostTest : public apptest::PromptedAppTest
{
protected:
    void SetUp() override
    {
        PromptedAppTest::SetUp();
        const QString product = home().documentsDir() + QStringLiteral("/Marrowdale");
        ASSERT_FALSE(testsupport::MakeTestDatabase(product + QStringLiteral("/Data"), false).isEmpty());
        // The folders end with "/", since the tests join a file name straight onto
        // GetImagesDirectory().
        App().Settings().SetDataDirectory(product + QStringLiteral("/Data/"));
        App().Settings().SetImagesDirectory(product + QStringLiteral("/NoteImages/"));
        ASSERT_TRUE(WriteFile(product + QStringLiteral("/NoteImages/BankNote4(1).jpg"), "four"));
        ASSERT_TRUE(App().File().OpenDatabase(false));
        // This row is the marker that a restore of the backup must bring back.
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

    // The setting is read back with -1 as its default, so a missing key fails the check as well as
    // a value other than 0.
    Settings::WriteProfileInt(QString(), QStringLiteral("CompactDatabase"), 5);
    ASSERT_TRUE(backup.AutomaticBackup());
    EXPECT_EQ(Settings::GetProfileInt(QString(), QStringLiteral("CompactDatabase"), -1), 0);
    const QStringList archives = QDir(host.GetDefaultBackupDirectory()).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(archives.size(), 1);
    const QString archive = QDir(host.GetDefaultBackupDirectory()).filePath(archives.first());

    // Both changes come after the backup, so the restore has to undo the row and bring the deleted
    // picture back.
    Exec(QStringLiteral("UPDATE Locations SET LocationName = 'changed'"));
    ASSERT_TRUE(QFile::remove(App().Settings().GetImagesDirectory() + QStringLiteral("BankNote4(1).jpg")));
    // The archive path is passed in directly, so the replace question is the only answer needed.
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
    // The archive holds only a database file made with another password, so a restore needs the
    // typed "sesame".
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
    // Index 0 is the replace question, index 1 the password prompt.
    ASSERT_EQ(m_prompts.Questions().size(), 2) << "asked once, by the check; the open used it unasked";
    EXPECT_EQ(m_prompts.Questions()[1].caption, QStringLiteral("Enter Password"));
    // The new file was never given the "app" row, so Locations is empty.
    EXPECT_TRUE(Marker().isEmpty());
}

// Ids the file handed out after the backup (their records deleted since,
// or never saved) are not handed out again once the backup is restored: a
// type's id names its pictures, which would show for a new type.
TEST_F(AppBackupHostTest, IdsHandedOutAfterTheBackupAreNotHandedOutAgainAfterItsRestore)
{
    CAppBackupHost host(App());
    CZipBackup backup(host);
    // Each entry calls a member function through a pointer, so the same loops cover all three
    // counters.
    const struct
    {
        const char* name;
        qint32 (CCollectionFile::*next)();
    } counters[] = {
        {"type", &CCollectionFile::NextTypeID},
        {"variety", &CCollectionFile::NextVarietyID},
        {"value table", &CCollectionFile::NextValueTableNumber},
    };
    CCollectionFile& file = App().File();
    // One id of each kind is handed out before the backup, so the backed-up file holds counters
    // past their start.
    for (const auto& c : counters)
        (file.*c.next)();
    ASSERT_TRUE(backup.AutomaticBackup());
    const QStringList archives = QDir(host.GetDefaultBackupDirectory()).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(archives.size(), 1);
    qint32 handedOut[std::size(counters)] = {};
    for (std::size_t i = 0; i < std::size(counters); ++i) {
        (file.*counters[i].next)();
        // The later of two ids handed out after the backup is kept; if a type had reached 5 at the
        // backup, 6 and 7 would follow, and the restored file must then hand out more than 7.
        handedOut[i] = (file.*counters[i].next)();
    }

    m_prompts.AnswerMessage(IDYES);
    ASSERT_TRUE(backup.RestoreFromZip(QDir(host.GetDefaultBackupDirectory()).filePath(archives.first())))
        << MessageTexts().join(u'|').toStdString();
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(Marker(), QStringLiteral("app")) << "the backup's file is in place";
    for (std::size_t i = 0; i < std::size(counters); ++i) {
        SCOPED_TRACE(counters[i].name);
        EXPECT_GT((file.*counters[i].next)(), handedOut[i]);
    }
}

} // namespace
