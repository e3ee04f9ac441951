// A restore or an import killed (kill -9) at any point, then the next
// start: the start's sweep leaves no work folder anywhere, a restore cut
// off in its swap is undone (the collection and its pictures are all as
// before, or all restored), and an import's notes have their pictures or
// are not there at all.
#include "app/backup/restoreswap.h"
#include "app/staleworkfiles.h"
#include "data/import/importpictures.h"
#include "support/killedrun.h"
#include "tests/app/backup/backup_fixture.h"
#include "tests/data/import/import_fixture.h"

#include <QColor>
#include <QDirIterator>
#include <QRegularExpression>
#include <thread>

namespace {

// The folders the program's work folders are named like, below root (links
// not followed).
QStringList WorkFoldersBelow(const QString& root)
{
    static const QRegularExpression name(QStringLiteral(
        "^\\.(restore|compact|download|marrowdale-import|picture-import|marrowdale-output)-[A-Za-z0-9]{6}$"));
    QStringList found;
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (name.match(QFileInfo(path).fileName()).hasMatch())
            found << path;
    }
    return found;
}

// TMPDIR in the test's home for the object's lifetime: what the program
// leaves in the temporary folder is seen.
class ScopedTempFolder
{
public:
    explicit ScopedTempFolder(const QString& folder) : m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        m_saved = qgetenv("TMPDIR");
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~ScopedTempFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_had;
    QByteArray m_saved;
};

// The next start's sweep over the folders the program makes work folders in.
QStringList SweepAsAStartDoes(const QString& lockFolder, const WorkFileFolders& folders)
{
    CInstanceLock lock(lockFolder + QStringLiteral("/running.lock"));
    QStringList removed = RemoveStaleWorkFiles(lock, folders);
    lock.Release();
    return removed;
}

using namespace backuptest;

class RestoreKilledTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        m_temp = std::make_unique<ScopedTempFolder>(home().home() + QStringLiteral("/tmp"));
        m_backup->SetFreeSpaceFunction([this](const QString&) {
            if (++m_spaceChecks == m_killAtSpaceCheck)
                testsupport::KillThisProcess();
            return qint64(1) << 40;
        });
    }
    void TearDown() override
    {
        CRestoreSwap::SetStepHookForTests({});
        m_temp.reset();
        BackupTest::TearDown();
    }
    // What the data had become since the backup.
    void Change()
    {
        if (!m_host.db.IsOpen()) {
            ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
        }
        ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
        m_host.db.Close();
        ASSERT_TRUE(QDir(m_host.imagesDir).removeRecursively());
        const QMap<QString, QByteArray> changed = Changed();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            ASSERT_TRUE(WriteFile(m_host.imagesDir + u'/' + it.key(), it.value()));
    }
    static QMap<QString, QByteArray> Changed()
    {
        QMap<QString, QByteArray> pictures = kPictures();
        pictures.remove(QStringLiteral("BankNote1(1).jpg"));
        pictures.insert(QStringLiteral("Dealer3(2).jpg"), "new dealer");
        pictures.insert(QStringLiteral("BankNote9(1).jpg"), "added later");
        return pictures;
    }
    QStringList Start()
    {
        return SweepAsAStartDoes(home().home() + QStringLiteral("/lock"), {{m_host.dataDir},
                                                                           {m_host.imagesDir},
                                                                           {m_host.defaultBackupDir},
                                                                           QDir::tempPath(),
                                                                           StagingRegisterFolder()});
    }

    std::unique_ptr<ScopedTempFolder> m_temp;
    int m_spaceChecks = 0;
    int m_killAtSpaceCheck = -1;
};

TEST_F(RestoreKilledTest, AStartAfterAKilledRestoreLeavesNoWorkFolderAndOneWholeCollection)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    enum class Kill { SpaceCheck, Close, SwapStep, Open, Reload };
    const struct
    {
        const char* what;
        Kill kill;
        int at;
        bool restored;
    } cases[] = {
        // The checks of free space: once before, then at the start of each entry.
        {"as the database is unpacked", Kill::SpaceCheck, 2, false},
        {"while the pictures are unpacked and the database rebuilt", Kill::SpaceCheck, 4, false},
        {"before the swap", Kill::Close, 0, false},
        // The swap: the database, four pictures in, one out.
        {"at the swap's first step", Kill::SwapStep, 0, false},
        {"in the middle of the swap", Kill::SwapStep, 3, false},
        {"at the swap's last step", Kill::SwapStep, 5, false},
        // Every file in place: the restored ones stay.
        {"once swapped, before the restored file opened", Kill::Open, 0, true},
        {"once the restored file opened", Kill::Reload, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Change());
        m_spaceChecks = 0;
        m_killAtSpaceCheck = c.kill == Kill::SpaceCheck ? c.at : -1;
        const auto kill = [](bool now) {
            if (now)
                testsupport::KillThisProcess();
        };
        m_host.onClose = [&] { kill(c.kill == Kill::Close); };
        m_host.onOpen = [&] { kill(c.kill == Kill::Open); };
        m_host.onReload = [&] { kill(c.kill == Kill::Reload); };
        CRestoreSwap::SetStepHookForTests([&](int step) { kill(c.kill == Kill::SwapStep && step == c.at); });
        ASSERT_TRUE(testsupport::RunKilledAtHook([&] { m_backup->RestoreArchive(archive, true); }));
        CRestoreSwap::SetStepHookForTests({});
        m_host.onClose = m_host.onOpen = m_host.onReload = nullptr;
        ASSERT_FALSE(WorkFoldersBelow(home().home()).isEmpty()) << "the killed run left its stages";

        Start();
        EXPECT_EQ(WorkFoldersBelow(home().home()), QStringList());
        ASSERT_TRUE(m_host.OpenDatabase(m_host.password));
        EXPECT_EQ(Marker(), c.restored ? QStringLiteral("current") : QStringLiteral("changed"));
        EXPECT_EQ(FilesBelow(m_host.imagesDir), c.restored ? kPictures() : Changed());
        // The restore held the file's writer lock; the lock file of a killed
        // holder stays (only its maker removes it).
        EXPECT_TRUE(FilesBelow(m_host.dataDir).keys() ==
                    (QStringList{QStringLiteral(".QUILLDB.MDB.lock"), QStringLiteral("QUILLDB.MDB")}))
            << FilesBelow(m_host.dataDir).keys().join(u'|').toStdString();
        m_host.db.Close();
    }
}

// A restore's swap is undone at the start only when every file it moved
// can go back: one the user put in a moved file's place meanwhile stays,
// and so do the stages with the old files, as the run left them.
TEST_F(RestoreKilledTest, AStartNeverPutsAnOldFileOverOneItDidNotMove)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Change());
    CRestoreSwap::SetStepHookForTests([](int step) {
        if (step == 3)
            testsupport::KillThisProcess();
    });
    ASSERT_TRUE(testsupport::RunKilledAtHook([&] { m_backup->RestoreArchive(archive, false); }));
    CRestoreSwap::SetStepHookForTests({});
    const QMap<QString, QByteArray> pictures = FilesBelow(m_host.imagesDir);
    // The database was swapped: the user replaces it with a file of their own.
    const QString live = m_host.GetDatabasePath();
    ASSERT_TRUE(QFile::remove(live));
    ASSERT_TRUE(WriteFile(live, "the user's own file"));

    Start();
    EXPECT_EQ(ReadFile(live), QByteArray("the user's own file"));
    EXPECT_EQ(FilesBelow(m_host.imagesDir), pictures);
    const QStringList data = WorkFoldersBelow(m_host.dataDir);
    ASSERT_EQ(data.size(), 1) << data.join(u'|').toStdString();
    // The old collection, where the swap put it.
    EXPECT_TRUE(QFileInfo::exists(data[0] + QStringLiteral("/rebuilt/QUILLDB.MDB")));
    EXPECT_TRUE(QFileInfo::exists(data[0] + QStringLiteral("/swap.list")));
    EXPECT_EQ(WorkFoldersBelow(m_host.imagesDir).size(), 1);
}

// Whether a backup's archive is being written in a work folder of folder.
bool ArchiveBeingWritten(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& stage : dir.entryList({QStringLiteral(".compact-*")}, QDir::Dirs | QDir::Hidden)) {
        if (!QDir(dir.filePath(stage))
                 .entryList({QStringLiteral("archive.zip.*")}, QDir::Files | QDir::Hidden)
                 .isEmpty())
            return true;
    }
    return false;
}

// File > Backup to a chosen file, killed while its archive is written:
// the archive's work folder beside the chosen file goes at the next start
// with every other work folder of the backup, and nothing of it is left.
TEST_F(RestoreKilledTest, ABackupToAChosenFileKilledWhileItWritesLeavesNothingAfterTheNextStart)
{
    const QString mine = home().home() + QStringLiteral("/mine");
    ASSERT_TRUE(QDir().mkpath(mine));
    const QString chosen = mine + QStringLiteral("/collection.zip");
    // A gigabyte to deflate (a sparse file): the archive is written a while.
    const QString big = m_host.imagesDir + QStringLiteral("/scans.dat");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    ASSERT_TRUE(testsupport::RunKilledAtHook([&] {
        m_prompts.AnswerSaveFile(chosen);
        std::thread([&] {
            while (!ArchiveBeingWritten(mine)) {
            }
            testsupport::KillThisProcess();
        }).detach();
        m_backup->BackupToZip(true);
    })) << "the backup ended before it was killed";
    ASSERT_EQ(WorkFoldersBelow(mine).size(), 1) << "the killed backup left its archive's work folder";

    Start();
    EXPECT_EQ(WorkFoldersBelow(home().home()), QStringList());
    EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(StagingRegisterFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QFileInfo(big).size(), qint64(1) << 30);
}

// ---- the import

using namespace importtest;

class ImportKilledTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ImportTest::SetUp());
        m_temp = std::make_unique<ScopedTempFolder>(home().home() + QStringLiteral("/tmp"));
        theSession().Settings().UseImagesDirectory(m_options.imagesFolder);
        // The other installation's pictures of its notes 11, 12 and 13 (its
        // legacy table has a note 10 as well).
        const QString source = m_otherDir + QStringLiteral("/NoteImages/");
        m_sources = {{{11, 1}, WritePicture(source + QStringLiteral("BankNote11(1).jpg"), Qt::green)},
                     {{11, 2}, WritePicture(source + QStringLiteral("BankNote11(2).jpg"), Qt::blue)},
                     {{12, 1}, WritePicture(source + QStringLiteral("BankNote12(1).jpg"), Qt::red)},
                     {{13, 1}, WritePicture(source + QStringLiteral("BankNote13(1).jpg"), Qt::yellow)}};
        ResetTheSession();
        m_pristine = importtest::FileBytes(m_path);
        ASSERT_FALSE(m_pristine.isEmpty());
    }
    void TearDown() override
    {
        import::PictureStage::SetPutHookForTests({});
        ImportTest::TearDown();
        m_temp.reset();
    }
    // The open file as it was before any import, and an empty pictures folder.
    void Reset()
    {
        ResetTheSession();
        QFile::remove(m_path + QStringLiteral("-journal"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(m_pristine), m_pristine.size());
        file.close();
        ASSERT_TRUE(QDir(m_options.imagesFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_options.imagesFolder));
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void Open()
    {
        theSession().Settings().UseImagesDirectory(m_options.imagesFolder);
        ASSERT_TRUE(theSession().File().OpenDatabase(false));
        ASSERT_EQ(QFileInfo(theSession().File().GetDatabasePath()).canonicalFilePath(),
                  QFileInfo(m_path).canonicalFilePath());
    }
    // The next start: the sweep, then the open of the collection file.
    void Start()
    {
        ResetTheSession();
        SweepAsAStartDoes(
            home().home() + QStringLiteral("/lock"),
            {{home().dataDir()}, {m_options.imagesFolder}, {}, QDir::tempPath(), StagingRegisterFolder()});
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    // The pictures of the imported notes, by their new ids, as the pictures
    // folder holds them; and the pictures the other installation has for
    // those notes.
    QMap<QString, QByteArray> PicturesOfImported()
    {
        QMap<QString, QByteArray> found;
        for (const auto& [key, bytes] : m_sources.asKeyValueRange()) {
            Q_UNUSED(bytes);
            const qint32 id = NewId(key.first);
            if (id > 0) {
                const QString name = QStringLiteral("BankNote%1(%2).jpg").arg(id).arg(key.second);
                found.insert(name, importtest::FileBytes(m_options.imagesFolder + u'/' + name));
            }
        }
        return found;
    }
    QMap<QString, QByteArray> Expected()
    {
        QMap<QString, QByteArray> expected;
        for (const auto& [key, bytes] : m_sources.asKeyValueRange()) {
            const qint32 id = NewId(key.first);
            if (id > 0)
                expected.insert(QStringLiteral("BankNote%1(%2).jpg").arg(id).arg(key.second), bytes);
        }
        return expected;
    }

    std::unique_ptr<ScopedTempFolder> m_temp;
    QMap<std::pair<qint32, int>, QByteArray> m_sources;
    QByteArray m_pristine;
};

// Kills the run at the step of a status, or at the nth turn after it.
class KillingProgress : public import::IImportProgress
{
public:
    KillingProgress(QString at, int turns) : m_at(std::move(at)), m_turns(turns) {}
    bool Step(const QString& status) override
    {
        m_reached = m_reached || status == m_at;
        if (m_reached && m_turns == 0)
            testsupport::KillThisProcess();
        return true;
    }
    bool Turn() override
    {
        if (m_reached && --m_turns == 0)
            testsupport::KillThisProcess();
        return true;
    }

private:
    QString m_at;
    int m_turns;
    bool m_reached = false;
};

TEST_F(ImportKilledTest, AStartAfterAnImportKilledInItsPictureCopyBringsNotesAndPicturesTogether)
{
    const struct
    {
        const char* what;
        int turns; // -1: killed at a picture put instead
        int put;
        bool imported;
    } cases[] = {
        {"as the copy of the pictures begins", 0, 0, false},
        {"with two pictures copied", 2, 0, false},
        {"before the first picture is put", -1, 0, true},
        {"with two pictures put", -1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Reset());
        const QStringList before = FileContent(m_path);
        KillingProgress progress(
            c.turns < 0 ? QStringLiteral("(no such step)") : QStringLiteral("Copying Pictures"), c.turns);
        import::PictureStage::SetPutHookForTests([&](int put) {
            if (c.turns < 0 && put == c.put)
                testsupport::KillThisProcess();
    });
    ASSERT_TRUE(testsupport::RunKilledAtHook([&] { Import(&progress); }));
    import::PictureStage::SetPutHookForTests({});

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(WorkFoldersBelow(home().home()), QStringList());
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    if (c.imported) {
        EXPECT_EQ(Count(QStringLiteral("My Collection")), 6);
        EXPECT_EQ(PicturesOfImported(), Expected());
    } else {
        EXPECT_EQ(FileContent(m_path), before);
        EXPECT_EQ(
            QDir(m_options.imagesFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
    // The file takes the import whole afterwards; the notes are there
    // once for each whole import.
    const import::ImportSummary summary = Import();
    EXPECT_EQ(summary.notes + summary.legacyNotes, 5);
    EXPECT_EQ(summary.picturesCopied, 4);
    EXPECT_EQ(Count(QStringLiteral("My Collection")), c.imported ? 11 : 6);
    EXPECT_EQ(PicturesOfImported(), Expected());
    EXPECT_EQ(WorkFoldersBelow(home().home()), QStringList());
}
} // namespace

} // namespace
