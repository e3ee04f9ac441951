// A third file put at the collection's place, neither the collection a
// restore moved away nor the one it brought, once the restored collection
// is in place. After a restore killed in its swap, the next start undoes
// nothing: the third file stays, the pictures stay as the killed run left
// them, and so does the stage with the old collection. A restore that fails
// on its own way puts back what it can, never the old collection over the
// third file, which stays, and says where the old collection is kept.
#include "app/backup/restoreswap.h"
#include "app/staleworkfiles.h"
#include "support/killedrun.h"
#include "tests/app/backup/backup_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

using namespace backuptest;

// The program's work folders below root (links not followed).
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

ino_t InodeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

struct ThirdFile
{
    const char* what;
    // Written over the restored file where it lies (its inode kept), or a
    // file of its own moved over it.
    bool inPlace;
};

class KilledRestoreThirdFileTest : public BackupTest, public ::testing::WithParamInterface<ThirdFile>
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        // The sweep looks at the temporary folder: the test's own.
        m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        m_savedTemp = qgetenv("TMPDIR");
        const QString temp = home().home() + QStringLiteral("/tmp");
        QDir().mkpath(temp);
        qputenv("TMPDIR", QFile::encodeName(temp));
        m_backup->SetFreeSpaceFunction([](const QString&) { return qint64(1) << 40; });
    }
    void TearDown() override
    {
        CRestoreSwap::SetStepHookForTests({});
        if (m_hadTemp)
            qputenv("TMPDIR", m_savedTemp);
        else
            qunsetenv("TMPDIR");
        BackupTest::TearDown();
    }

    bool m_hadTemp = false;
    QByteArray m_savedTemp;
};

TEST_P(KilledRestoreThirdFileTest, TheStartLeavesTheThirdFileAndUndoesNothing)
{
    SCOPED_TRACE(GetParam().what);
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    // What the data became since the backup: another marker, one picture
    // fewer, one more.
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    m_host.db.Close();
    ASSERT_TRUE(QFile::remove(m_host.imagesDir + QStringLiteral("/BankNote1(1).jpg")));
    ASSERT_TRUE(WriteFile(m_host.imagesDir + QStringLiteral("/BankNote9(1).jpg"), "added later"));

    // Killed in the middle of the swap, the collection already exchanged.
    CRestoreSwap::SetStepHookForTests([](int step) {
        if (step == 3)
            testsupport::KillThisProcess();
    });
    ASSERT_TRUE(testsupport::RunKilledAtHook([&] { m_backup->RestoreArchive(archive, false); }));
    CRestoreSwap::SetStepHookForTests({});
    const QMap<QString, QByteArray> pictures = FilesBelow(m_host.imagesDir);
    const QString live = m_host.GetDatabasePath();
    const QByteArray restored = ReadFile(live);
    ASSERT_FALSE(restored.isEmpty());
    const ino_t restoredInode = InodeOf(live);

    const QByteArray third("a file of the user's, neither collection");
    if (GetParam().inPlace) {
        QFile file(live);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(third), third.size());
        file.close();
        ASSERT_EQ(InodeOf(live), restoredInode);
    } else {
        const QString beside = live + QStringLiteral(".mine");
        ASSERT_TRUE(WriteFile(beside, third));
        ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(live).constData()), 0);
        ASSERT_NE(InodeOf(live), restoredInode);
    }

    // The next start's sweep.
    ASSERT_TRUE(QDir().mkpath(home().home() + QStringLiteral("/lock")));
    CInstanceLock lock(home().home() + QStringLiteral("/lock/running.lock"));
    RemoveStaleWorkFiles(lock, {{m_host.dataDir},
                                {m_host.imagesDir},
                                {m_host.defaultBackupDir},
                                QDir::tempPath(),
                                StagingRegisterFolder()});
    lock.Release();

    EXPECT_EQ(ReadFile(live), third);
    EXPECT_EQ(FilesBelow(m_host.imagesDir), pictures);
    const QStringList data = WorkFoldersBelow(m_host.dataDir);
    ASSERT_EQ(data.size(), 1) << data.join(u'|').toStdString();
    // The collection the restore moved away, where the swap put it.
    EXPECT_TRUE(QFileInfo::exists(data[0] + QStringLiteral("/rebuilt/QUILLDB.MDB")));
    EXPECT_TRUE(QFileInfo::exists(data[0] + QStringLiteral("/swap.list")));
    EXPECT_EQ(WorkFoldersBelow(m_host.imagesDir).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledRestoreThirdFileTest,
                         ::testing::Values(ThirdFile{"written over in place", true},
                                           ThirdFile{"moved over it", false}));

using RestoreThirdFileTest = BackupTest;

TEST_F(RestoreThirdFileTest, AFailedRestorePutsNoOldCollectionOverTheThirdFile)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    const QString live = m_host.GetDatabasePath();
    const QByteArray previous = ReadFile(live);
    ASSERT_FALSE(previous.isEmpty());

    // The restored collection cannot be opened; meanwhile another program
    // has moved a file of its own to the collection's place.
    const QByteArray third("a file of the user's, neither collection");
    m_host.failOpens = 1;
    m_host.onOpen = [&] {
        if (m_host.failOpens == 0)
            return;
        const QString beside = live + QStringLiteral(".mine");
        ASSERT_TRUE(WriteFile(beside, third));
        ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(live).constData()), 0);
    };
    m_prompts.AnswerMessage(IDOK, QStringLiteral("(test)"));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("your previous data could not be put back in place"));
    EXPECT_FALSE(m_backup->RestoreArchive(archive, false));
    m_host.onOpen = nullptr;

    EXPECT_TRUE(ReadFile(live) == third) << "the third file was replaced";
    // The old collection stays in the kept stage, as the message says.
    const QStringList data = WorkFoldersBelow(m_host.dataDir);
    ASSERT_EQ(data.size(), 1) << data.join(u'|').toStdString();
    EXPECT_TRUE(ReadFile(data[0] + QStringLiteral("/rebuilt/QUILLDB.MDB")) == previous);
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().contains(QDir::toNativeSeparators(data[0])))
        << Messages().last().toStdString();
    // The pictures went back to their places.
    for (auto it = kPictures().begin(); it != kPictures().end(); ++it)
        EXPECT_EQ(ReadFile(m_host.imagesDir + u'/' + it.key()), it.value()) << it.key().toStdString();
}

} // namespace
