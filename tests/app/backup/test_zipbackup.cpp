// Backups: the archive read back with libzip and unzip, its name per
// locale, failures reported with nothing left behind, and the automatic
// backup's start counter.
#include "app/backup/backupnames.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/platform/zip/zipcraft.h"

#include <QDateTime>
#include <QLocale>
#include <zip.h>

namespace {

using namespace backuptest;

// Tests the zip backup from outside, through the fixture's m_backup object. Each test arranges
// m_host settings, scripted answers in m_prompts and files under the test home, then calls
// BackupToZip or AutomaticBackup. It then checks the returned flag, the archive contents read with
// libzip and the unzip tool, the messages shown, leftovers and m_host.counterResets. m_host and
// m_prompts carry state from one call to the next inside a test, so the failure loop restores what
// each case changed. The BackupNames tests call the naming functions directly and use no fixture.
class ZipBackupTest : public BackupTest
{
};

TEST_F(ZipBackupTest, ArchiveHoldsTheDatabaseAtItsRootAndEveryPicture)
{
    // Every later step reads this path, so the assertion stops the test here if no archive came
    // back.
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(QLatin1String("Backup_")));

    // The map's keys come back sorted, so comparing them with the sorted expected list rejects
    // both missing and extra entries.
    const QMap<QString, QByteArray> entries = ReadWithLibzip(archive);
    QStringList names = entries.keys();
    QStringList expected = kPictures().keys();
    // The database entry sits at the archive's root under this fixed name, beside the picture
    // paths.
    expected << QStringLiteral("QUILLDB.MDB");
    expected.sort();
    EXPECT_EQ(names, expected);
    for (auto it = kPictures().begin(); it != kPictures().end(); ++it)
        EXPECT_EQ(entries.value(it.key()), it.value()) << it.key().toStdString();
    // UTF-8 names flagged as such: unzip lists them as written.
    const ToolRun test = Unzip({QStringLiteral("-tq"), archive});
    // With -tq, unzip checks every entry's data quietly, and exit code 0 means it found no error.
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    const ToolRun list = Unzip({QStringLiteral("-Z1"), archive});
    // With -Z1, unzip prints one bare name per line. SkipEmptyParts drops the empty piece after
    // the final newline.
    QStringList listed = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    EXPECT_EQ(listed, expected);

    // The database entry is a compacted copy that opens with the marker.
    const QString copy = home().home() + QStringLiteral("/check/QUILLDB.MDB");
    // The entry is written out to a file of its own so it can be opened as a database with the
    // host's password.
    ASSERT_TRUE(WriteFile(copy, entries.value(QStringLiteral("QUILLDB.MDB"))));
    CDaoDatabase db;
    db.Open(copy, false, true, QStringLiteral(";PWD=") + m_host.password);
    EXPECT_EQ(testsupport::QueryText(db, QStringLiteral("SELECT LocationName FROM Locations")),
              QStringLiteral("current"));
    db.Close();

    // Only the archive stays; the open file stays open.
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 1);
    // Hidden entries are counted too, so a temporary file left beside the archive would make the
    // count exceed one.
    EXPECT_EQ(QDir(m_host.defaultBackupDir)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              1);
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    EXPECT_TRUE(m_host.db.IsOpen());
    // counterResets counts the resets the host received, and a manual backup must leave it at
    // zero.
    EXPECT_EQ(m_host.counterResets, 0) << "only the automatic backup starts the count anew";
}

// Every file of the pictures folder goes into the backup whatever its
// name: the collector's copies of pictures among them, named like a
// program picture and a dot and six letters or digits.
TEST_F(ZipBackupTest, EveryFileOfThePicturesFolderIsBackedUpWhateverItsName)
{
    // These names end in a dot and six characters like the collector's copies. One lies in a
    // subfolder, so its relative path must be kept, and one is a user file with the same kind of
    // suffix.
    const QMap<QString, QByteArray> copies = {
        {QStringLiteral("BankNote7(1).jpg.backup"), QByteArray(2000, 'b')},
        {QStringLiteral("BankNote2(1).jpg.signed"), "signed"},
        {QStringLiteral("Dealer3(1).jpg.before"), "before"},
        {QStringLiteral("BankNote1(2).jpg.Ab12Cd"), "shaped like a new file"},
        {QStringLiteral("sub/Dealer3(2).jpg.zZ9yY8"), "below"},
        {QStringLiteral("holiday.jpg.Ab12Cd"), "the user's"},
    };
    for (auto it = copies.begin(); it != copies.end(); ++it)
        ASSERT_TRUE(WriteFile(m_host.imagesDir + u'/' + it.key(), it.value()));
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    const QMap<QString, QByteArray> entries = ReadWithLibzip(archive);
    QStringList expected = kPictures().keys() + copies.keys();
    expected << QStringLiteral("QUILLDB.MDB");
    expected.sort();
    // The whole lists are compared as joined strings, so a failure prints both in full.
    EXPECT_EQ(entries.keys().join(u'|').toStdString(), expected.join(u'|').toStdString());
    for (auto it = copies.begin(); it != copies.end(); ++it)
        EXPECT_EQ(entries.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(ZipBackupTest, BackupFolderSettingAndTwoBackupsInOneSecond)
{
    m_host.backupSetting = home().home() + QStringLiteral("/elsewhere");
    // Passing false means no dialog, so the folder from the setting is used. Two calls in a row
    // usually fall in the same second, so expecting two archives shows the second did not reuse
    // the first one's name.
    ASSERT_TRUE(m_backup->BackupToZip(false));
    ASSERT_TRUE(m_backup->BackupToZip(false));
    EXPECT_EQ(Archives(m_host.backupSetting).size(), 2) << "neither overwrote the other";
    EXPECT_TRUE(Archives(m_host.defaultBackupDir).isEmpty());
    EXPECT_TRUE(Leftovers({m_host.backupSetting}).isEmpty());
}

TEST_F(ZipBackupTest, AskedBackupGoesWhereTheUserChoseAndCancelMakesNone)
{
    // The chosen name has a space and a non-ASCII letter.
    const QString chosen = home().home() + QStringLiteral("/mine/Côte backup.zip");
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    m_prompts.AnswerSaveFile(chosen);
    ASSERT_TRUE(m_backup->BackupToZip(true));
    // Exactly one question, the save dialog, shows that success brings no message.
    ASSERT_EQ(m_prompts.Questions().size(), 1);
    const FileDialogRequest& asked = m_prompts.Questions().first().file;
    EXPECT_EQ(asked.title, QStringLiteral("Backup Marrowdale Data"));
    EXPECT_EQ(asked.filter, QStringLiteral("ZIP file (*.zip)|*.zip||"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral("zip"));
    EXPECT_TRUE(asked.overwritePrompt);
    // The first 15 characters hold "Backup_" and the start of the date, e.g. "Backup_12_31_20"
    // under en_US. The check therefore does not depend on the clock moving between the call and
    // here.
    EXPECT_EQ(asked.fileName.left(15), backupnames::BackupFileName(QDateTime::currentDateTime()).left(15));
    // The count is one entry per picture plus the database.
    EXPECT_EQ(ReadWithLibzip(chosen).size(), kPictures().size() + 1);

    // The next save dialog is scripted to be cancelled, so the call must fail without writing
    // anything.
    m_prompts.Cancel(PromptKind::SaveFile);
    EXPECT_FALSE(m_backup->BackupToZip(true));
    EXPECT_TRUE(Archives(m_host.defaultBackupDir).isEmpty());
    EXPECT_TRUE(AllLeftovers().isEmpty());
}

struct FailureCase
{
    const char* what;
    // Lambdas without captures convert to this plain function pointer, which lets the cases sit in
    // a const array.
    void (*arrange)(TestHost& host, const QString& home, ScriptedPrompts& prompts);
    bool ask;
    const char* message; // part of the one message shown
};

TEST_F(ZipBackupTest, FailuresAreReportedAndLeaveNothingBehind)
{
    // An empty message matches any text, so the first case only requires that some message was
    // shown.
    const FailureCase cases[] = {
        {"compaction refused (wrong password)",
         [](TestHost& host, const QString&, ScriptedPrompts& prompts) {
             host.password = QStringLiteral("not the password");
             prompts.AnswerMessage(IDOK);
         },
         false, ""},
        {"backup folder is a file",
         [](TestHost& host, const QString& home, ScriptedPrompts& prompts) {
             host.backupSetting = home + QStringLiteral("/plainfile");
             WriteFile(host.backupSetting, "x");
             prompts.AnswerMessage(IDOK, QStringLiteral("can't be created"));
         },
         false, "plainfile"},
        {"archive cannot be written",
         [](TestHost&, const QString& home, ScriptedPrompts& prompts) {
             prompts.AnswerSaveFile(home + QStringLiteral("/no/such/folder/b.zip"));
             prompts.AnswerMessage(IDOK, QStringLiteral("b.zip"));
         },
         true, "\r\n"},
        {"a folder of the user's stands at the archive's name",
         [](TestHost&, const QString& home, ScriptedPrompts& prompts) {
             QDir().mkpath(home + QStringLiteral("/taken.zip/inside"));
             prompts.AnswerSaveFile(home + QStringLiteral("/taken.zip"));
             prompts.AnswerMessage(IDOK, QStringLiteral("taken.zip"));
         },
         true, "The backup could not be saved as "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each arrange step changes m_host. The values are saved here and put back at the end, so
        // the next case starts from the fixture's values.
        const QString previousPassword = m_host.password;
        const QString previousSetting = m_host.backupSetting;
        const qsizetype asked = m_prompts.Questions().size();
        c.arrange(m_host, home().home(), m_prompts);
        // The snapshot is taken after arranging, so the files a case creates belong to its
        // baseline.
        const Snapshot before = Take();
        EXPECT_FALSE(m_backup->BackupToZip(c.ask));
        // Zero pending answers means every scripted answer was consumed, so each expected prompt
        // did appear.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        EXPECT_TRUE(Take() == before) << "the collection and its pictures stay as they were";
        const QStringList shown = Messages();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QLatin1String(c.message))) << shown.last().toStdString();
        // At most two new questions are allowed: the save dialog and one error message.
        EXPECT_LE(m_prompts.Questions().size(), asked + 2);
        EXPECT_TRUE(Archives(m_host.defaultBackupDir).isEmpty());
        EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
        EXPECT_EQ(m_host.counterResets, 0);
        m_host.password = previousPassword;
        m_host.backupSetting = previousSetting;
    }
    // The missing folders of the path chosen in the third case must not have been created.
    EXPECT_FALSE(QFileInfo::exists(home().home() + QStringLiteral("/no")));
    // The folder in the archive's place keeps what it held.
    EXPECT_TRUE(QFileInfo(home().home() + QStringLiteral("/taken.zip/inside")).isDir());
    // The last case runs last, so its message is the final one shown, and its whole text is
    // checked here.
    const QString refused = Messages().last();
    EXPECT_EQ(refused, QStringLiteral("The backup could not be saved as %1: Is a directory.")
                           .arg(home().home() + QStringLiteral("/taken.zip")));
}

TEST_F(ZipBackupTest, AutomaticBackupWorksOnAClosedFileAndStartsTheCountAnewOnlyOnSuccess)
{
    // At exit the database is closed before the backup runs.
    m_host.CloseDatabase();
    // Success on a closed database must reset the counter once and leave the database closed.
    ASSERT_TRUE(m_backup->AutomaticBackup());
    EXPECT_EQ(m_host.counterResets, 1);
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 1);
    EXPECT_FALSE(m_host.db.IsOpen());

    // A wrong password makes the backup fail. The scripted OK dismisses its message, and neither
    // the counter nor the archive count moves.
    m_host.password = QStringLiteral("wrong");
    m_prompts.AnswerMessage(IDOK);
    EXPECT_FALSE(m_backup->AutomaticBackup());
    EXPECT_EQ(m_host.counterResets, 1);
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 1);
}

struct NameCase
{
    const char* locale;
    QDateTime when;
    const char* name;
};

TEST(BackupNames, NamesFollowTheLocaleWithSlashesAndColonsReplaced)
{
    // evening exercises 12- and 24-hour forms. morning has a single-digit month, day, hour and
    // minute.
    const QDateTime evening(QDate(2024, 12, 31), QTime(22, 15, 32));
    const QDateTime morning(QDate(2025, 1, 5), QTime(9, 5, 7));
    // Example: en_US at 22:15:32 gives "10_15_32 PM". Slashes and colons become underscores, while
    // de_DE's dots and ja_JP's time characters stay.
    const NameCase cases[] = {
        {"en_US", QDateTime(QDate(2024, 12, 31), QTime(10, 15, 32)), "Backup_12_31_2024_10_15_32 AM.zip"},
        {"en_US", evening, "Backup_12_31_2024_10_15_32 PM.zip"},
        {"en_US", morning, "Backup_1_5_2025_9_05_07 AM.zip"},
        {"de_DE", evening, "Backup_31.12.2024_22_15_32.zip"},
        {"fr_FR", morning, "Backup_05_01_2025_09_05_07.zip"},
        {"en_GB", evening, "Backup_31_12_2024_22_15_32.zip"},
        {"ja_JP", evening, "Backup_2024_12_31_22時15分32秒.zip"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(backupnames::BackupFileName(c.when, QLocale(QLatin1String(c.locale))),
                  QString::fromUtf8(c.name));
    }
}

// The program lists require a known prefix with a number, or "Query_" with a non-empty name, then
// a count in parentheses and a .jpg extension in any case. The prefix must match exactly, and no
// trailing suffix is allowed.
TEST(BackupNames, ProgramPicturesAreTellApartFromTheUsersFiles)
{
    const char* const program[] = {
        "BankNote1(1).jpg", "BankNote123456(4).jpg",      "Customer7(2).jpg",   "Dealer3(1).JPG",
        "Set12(3).jpg",     "Query_Côte d'Ivoire(1).jpg", "Query_~SQ_R2(2).jpg"};
    const char* const others[] = {
        "holiday.jpg",       "BankNote1.jpg", "BankNote(1).jpg", "banknote1(1).jpg",  "BankNote1(1).png",
        "BankNotes1(1).jpg", "Query_(1).jpg", "Dealer3(x).jpg",  "xBankNote1(1).jpg", "BankNote1(1).jpg.bak"};
    for (const char* name : program)
        EXPECT_TRUE(backupnames::IsProgramPicture(QString::fromUtf8(name))) << name;
    for (const char* name : others)
        EXPECT_FALSE(backupnames::IsProgramPicture(QString::fromUtf8(name))) << name;
}

} // namespace
