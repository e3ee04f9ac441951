// A restore holds the collection file's writer lock from its first check
// until the restored file opens: a program starting on the file while the
// archive is unpacked is refused it, as it is refused a file another
// program writes, and a start after the restore takes it.
#include "support/lockholder.h"
#include "tests/app/backup/backup_fixture.h"

namespace {

using namespace backuptest;

class RestoreWriterLockTest : public BackupTest
{
};

TEST_F(RestoreWriterLockTest, AProgramStartingDuringTheUnpackIsRefusedTheFile)
{
    const QString archive = MakeBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_NO_FATAL_FAILURE(SetMarker(QStringLiteral("changed")));
    // The unpack of the database asks for the free space of the data folder
    // (its work folder beside the file made by then): another program
    // starts on the file there, a process of its own that takes the lock as
    // a start does.
    QString starts; // one letter a start: E refused, H the file taken
    m_backup->SetFreeSpaceFunction([&](const QString& folder) {
        if (QFileInfo(folder) == QFileInfo(m_host.dataDir) && !Leftovers({m_host.dataDir}).isEmpty()) {
            testsupport::Holder other(m_host.GetDatabasePath());
            starts += QLatin1Char(other.Answer());
        }
        return qint64(1) << 40;
    });
    ASSERT_TRUE(m_backup->RestoreArchive(archive, false)) << Messages().join(u'|').toStdString();
    EXPECT_FALSE(starts.isEmpty()) << "no start was tried during the unpack";
    EXPECT_EQ(starts.toStdString(), std::string(std::size_t(starts.size()), 'E'))
        << "E: the start refused, H: the file taken";
    EXPECT_EQ(Marker(), QStringLiteral("current")) << "the backup's file is in place";

    testsupport::Holder after(m_host.GetDatabasePath());
    EXPECT_TRUE(after.Held()) << "a start after the restore takes the file (" << after.Answer() << ")";
}

} // namespace
