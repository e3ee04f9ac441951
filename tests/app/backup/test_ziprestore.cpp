// Restores: the round trip, and every way a restore can fail leaving the
// database, the pictures and the open file as they were.
#include "tests/app/backup/backup_fixture.h"
#include "tests/platform/zip/zipcraft.h"

namespace {

using namespace backuptest;

class ZipRestoreTest : public BackupTest
{
protected:
    // The bytes of a fresh collection file with its own marker.
    QByteArray DatabaseBytes(const QString& marker, const QString& password)
    {
        const QString dir = home().home() + QStringLiteral("/made-") + marker;
        const QString path = testsupport::MakeTestDatabase(dir, false, password);
        CDaoDatabase db;
        db.Open(path, false, false, QStringLiteral(";PWD=") + password);
        testsupport::ExecOrAddFailure(
            db, QStringLiteral("INSERT INTO Locations (LocationName) VALUES ('%1')").arg(marker));
        db.Close();
        return ReadFile(path);
    }
    QString Crafted(const QString& name, const QList<zipcraft::Entry>& entries)
    {
        const QString path = home().home() + u'/' + name;
        EXPECT_TRUE(WriteFile(path, zipcraft::Make(entries)));
        return path;
    }
};

TEST_F(ZipRestoreTest, RoundTripRestoresDatabaseAndProgramPicturesOnly)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());

    // Everything changes after the backup.
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    const QString pics = m_host.imagesDir + u'/';
    ASSERT_TRUE(QFile::remove(pics + QStringLiteral("BankNote1(1).jpg")));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("Dealer3(2).jpg"), "new dealer"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("BankNote9(1).jpg"), "added later"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("holiday.jpg"), "the user's newer own"));
    ASSERT_TRUE(WriteFile(pics + QStringLiteral("scan.png"), "kept"));
    // An empty journal SQLite left beside the file being replaced.
    const QString journal = m_host.GetDatabasePath() + QStringLiteral("-journal");
    ASSERT_TRUE(WriteFile(journal, QByteArray()));

    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(true)) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(Messages().size() == 1) << Messages().join(u'|').toStdString();

    ASSERT_TRUE(m_host.db.IsOpen());
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(m_host.reloads, 1);
    EXPECT_FALSE(QFileInfo::exists(journal)) << "the journal went with the file it belonged to";
    QMap<QString, QByteArray> expected = kPictures();
    expected.insert(QStringLiteral("holiday.jpg"), "the user's newer own");
    expected.insert(QStringLiteral("scan.png"), "kept");
    EXPECT_EQ(FilesBelow(m_host.imagesDir), expected);
    // The safety backup beside the restored one.
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 2);
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
    // Asked in order: the question, then the file.
    ASSERT_EQ(m_prompts.Questions().size(), 2);
    EXPECT_EQ(m_prompts.Questions()[0].flags, unsigned(MB_ICONERROR | MB_YESNO));
    EXPECT_EQ(m_prompts.Questions()[1].file.title, QStringLiteral("Restore Backup File"));
}

TEST_F(ZipRestoreTest, DatabaseOfAnotherPasswordIsAskedForAndKept)
{
    const QString archive = Crafted(
        QStringLiteral("other.zip"),
        {zipcraft::File("QUILLDB.MDB", DatabaseBytes(QStringLiteral("other"), QStringLiteral("sesame"))),
         zipcraft::File("BankNote5(1).jpg", "five")});
    ScriptRestoreOf(archive);
    m_prompts.AnswerText(QStringLiteral("wrong guess"));
    m_prompts.AnswerText(QStringLiteral("sesame"));
    ASSERT_TRUE(m_backup->RestoreBackup(false)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("other"));
    EXPECT_EQ(m_host.openedWith.last(), QStringLiteral("sesame"));
    EXPECT_EQ(m_host.reloads, 0);
    QMap<QString, QByteArray> expected = kPictures();
    for (const QString& name : expected.keys()) {
        if (name != QLatin1String("holiday.jpg") && name != QLatin1String("sub/notes.txt"))
            expected.remove(name);
    }
    expected.insert(QStringLiteral("BankNote5(1).jpg"), "five");
    EXPECT_EQ(FilesBelow(m_host.imagesDir), expected);
}

TEST_F(ZipRestoreTest, DatabaseEntryIsFoundWhateverItsCaseAndPicturesByBaseName)
{
    const QString archive =
        Crafted(QStringLiteral("case.zip"),
                {zipcraft::File("old/BankNote2(1).jpg", "from a sub-folder"),
                 zipcraft::File("quilldb.mdb", DatabaseBytes(QStringLiteral("lower"), m_host.password)),
                 zipcraft::File("sub/QUILLDB.MDB", "not at the root: skipped"),
                 zipcraft::File("holiday.jpg", "not restored"), zipcraft::File("folder/", "")});
    ScriptRestoreOf(archive);
    ASSERT_TRUE(m_backup->RestoreBackup(true)) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Marker(), QStringLiteral("lower"));
    EXPECT_TRUE(QFileInfo::exists(m_host.GetDatabasePath()));
    EXPECT_EQ(ReadFile(m_host.imagesDir + QStringLiteral("/BankNote2(1).jpg")),
              QByteArray("from a sub-folder"));
    EXPECT_EQ(ReadFile(m_host.imagesDir + QStringLiteral("/holiday.jpg")), QByteArray("the user's own"));
    EXPECT_FALSE(QFileInfo::exists(m_host.imagesDir + QStringLiteral("/BankNote1(1).jpg")));
}

class ZipRestoreFailureTest;

struct FailCase
{
    const char* what;
    // Makes the archive (when one is asked for) and scripts every answer.
    QString (*arrange)(ZipRestoreFailureTest& t);
    const char* message; // part of the last message; empty: no message at all
    bool safetyBackup;   // a safety backup was made
};

class ZipRestoreFailureTest : public ZipRestoreTest, public ::testing::WithParamInterface<FailCase>
{
public:
    using ZipRestoreTest::Crafted;
    using ZipRestoreTest::DatabaseBytes;
    TestHost& Host() { return m_host; }
    ScriptedPrompts& Script() { return m_prompts; }
    CZipBackup& Backup() { return *m_backup; }
    QString Home() { return home().home(); }
    QString Good() { return MakeBackup(); }
};

QByteArray GoodDb(ZipRestoreFailureTest& t)
{
    return t.DatabaseBytes(QStringLiteral("crafted"), t.Host().password);
}

QString Standard(ZipRestoreFailureTest& t, const QString& archive)
{
    t.Script().AnswerMessage(IDYES);
    t.Script().AnswerOpenFile(archive);
    return archive;
}

const FailCase kFailCases[] = {
    {"user says No",
     [](ZipRestoreFailureTest& t) {
         t.Script().AnswerMessage(IDNO);
         return QString();
     },
     "", false},
    {"safety backup fails",
     [](ZipRestoreFailureTest& t) {
         t.Host().backupSetting = t.Home() + QStringLiteral("/plainfile");
         WriteFile(t.Host().backupSetting, "x");
         t.Script().AnswerMessage(IDYES);
         t.Script().AnswerMessage(IDOK, QStringLiteral("can't be created"));
         return QString();
     },
     "can't be created", false},
    {"file dialog cancelled",
     [](ZipRestoreFailureTest& t) {
         t.Script().AnswerMessage(IDYES);
         t.Script().Cancel(PromptKind::OpenFile);
         return QString();
     },
     "", true},
    {"not a ZIP",
     [](ZipRestoreFailureTest& t) {
         WriteFile(t.Home() + QStringLiteral("/text.zip"), "just some text");
         Standard(t, t.Home() + QStringLiteral("/text.zip"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\r\n", true},
    {"truncated",
     [](ZipRestoreFailureTest& t) {
         const QString good = t.Good();
         const QByteArray bytes = ReadFile(good);
         WriteFile(t.Home() + QStringLiteral("/cut.zip"), bytes.left(bytes.size() * 2 / 3));
         Standard(t, t.Home() + QStringLiteral("/cut.zip"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "cut.zip", true},
    {"no QUILLDB.MDB",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("pics.zip"), {zipcraft::File("BankNote1(1).jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "holds no Marrowdale database", true},
    {"a .. part",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("dots.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                            zipcraft::File("../BankNote1(1).jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "outside the data folders", true},
    {"an absolute name",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("abs.zip"),
                               {zipcraft::File("QUILLDB.MDB", GoodDb(t)), zipcraft::File("/x.jpg", "x")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"/x.jpg\"", true},
    {"a link",
     [](ZipRestoreFailureTest& t) {
         Standard(t,
                  t.Crafted(QStringLiteral("link.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                         zipcraft::Link("BankNote1(1).jpg", "/etc/passwd")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is a link", true},
    {"an oversized picture",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("bigpic.zip"),
                               {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                zipcraft::Claimed("BankNote1(1).jpg", "tiny", (quint64(64) << 20) + 1)}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "is larger than", true},
    {"an oversized database",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("bigdb.zip"),
                               {zipcraft::Claimed("QUILLDB.MDB", "tiny", (quint64(4) << 30) + 1)}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "\"QUILLDB.MDB\" is larger than", true},
    {"not enough free space",
     [](ZipRestoreFailureTest& t) {
         t.Backup().SetFreeSpaceFunction([](const QString&) { return qint64(1000); });
         Standard(t, t.Crafted(QStringLiteral("space.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "not enough free disk space", true},
    {"a database that is no database",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("garbage.zip"),
                               {zipcraft::File("QUILLDB.MDB", QByteArray(8192, 'g')),
                                zipcraft::File("BankNote1(1).jpg", "would replace")}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "could not be opened, so nothing was restored", true},
    {"a database without the collection's tables",
     [](ZipRestoreFailureTest& t) {
         CDaoDatabase db;
         const QString path = t.Home() + QStringLiteral("/empty.MDB");
         db.Create(path, QStringLiteral(";PWD=") + t.Host().password);
         db.Close();
         Standard(t, t.Crafted(QStringLiteral("empty.zip"), {zipcraft::File("QUILLDB.MDB", ReadFile(path))}));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "could not be opened", true},
    {"password prompt cancelled",
     [](ZipRestoreFailureTest& t) {
         Standard(t, t.Crafted(QStringLiteral("pw.zip"),
                               {zipcraft::File("QUILLDB.MDB", t.DatabaseBytes(QStringLiteral("pw"),
                                                                              QStringLiteral("sesame")))}));
         t.Script().Cancel(PromptKind::Text);
         return QString();
     },
     "", true},
    {"reopening the restored file fails",
     [](ZipRestoreFailureTest& t) {
         t.Host().failOpens = 1;
         Standard(t,
                  t.Crafted(QStringLiteral("reopen.zip"), {zipcraft::File("QUILLDB.MDB", GoodDb(t)),
                                                           zipcraft::File("BankNote1(1).jpg", "replaced")}));
         t.Script().AnswerMessage(IDOK, QStringLiteral("(test)"));
         t.Script().AnswerMessage(IDOK);
         return QString();
     },
     "your previous data was put back", true},
};

TEST_P(ZipRestoreFailureTest, LeavesDatabasePicturesAndOpenFileAsTheyWere)
{
    const FailCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const Snapshot before = Take();
    const qsizetype archivesBefore = Archives(m_host.defaultBackupDir).size();
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    // Arranging may have made a backup of its own (to cut it).
    const qsizetype archivesArranged = Archives(m_host.defaultBackupDir).size();
    const Snapshot arranged = Take();
    ASSERT_EQ(arranged, before);

    EXPECT_FALSE(m_backup->RestoreBackup(true));
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    const Snapshot after = Take();
    EXPECT_EQ(after.open, before.open);
    EXPECT_EQ(after.marker, before.marker);
    EXPECT_EQ(after.databaseHash, before.databaseHash);
    EXPECT_EQ(after.pictures, before.pictures);
    const QStringList shown = Messages();
    if (QLatin1String(c.message).isEmpty()) {
        EXPECT_TRUE(shown.size() <= 1) << shown.join(u'|').toStdString(); // the question only
    } else {
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().contains(QString::fromUtf8(c.message))) << shown.last().toStdString();
    }
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), archivesArranged + (c.safetyBackup ? 1 : 0));
    EXPECT_GE(archivesArranged, archivesBefore);
    EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipRestoreFailureTest, ::testing::ValuesIn(kFailCases));

TEST_F(ZipRestoreTest, RestoreFromAGivenArchiveAlwaysAsks)
{
    const QString archive = MakeBackup();
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    m_prompts.AnswerMessage(IDNO);
    EXPECT_FALSE(m_backup->RestoreFromZip(archive));
    EXPECT_EQ(Marker(), QStringLiteral("changed"));
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 1) << "no safety backup after No";

    m_prompts.AnswerMessage(IDYES);
    ASSERT_TRUE(m_backup->RestoreFromZip(archive));
    EXPECT_EQ(Marker(), QStringLiteral("current"));
    EXPECT_EQ(Archives(m_host.defaultBackupDir).size(), 2);
    EXPECT_EQ(m_host.reloads, 1);
}

} // namespace
