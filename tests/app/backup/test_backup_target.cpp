// A backup archive chosen to be saved as the open collection file, under
// any of its names or as a file kept beside it, is refused before anything
// is written: the archive would take the collection's place.
#include "backup_fixture.h"

#include <QDir>
#include <QFile>

namespace {

using namespace backuptest;

using BackupTargetTest = BackupTest;

TEST_F(BackupTargetTest, AnArchiveSavedAsTheOpenCollectionFileIsRefused)
{
    const QString live = m_host.GetDatabasePath();
    const QString link = home().home() + QStringLiteral("/collection.zip");
    ASSERT_TRUE(QFile::link(live, link));
    for (const QString& target : {live, link, live + QStringLiteral("-journal")}) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray before = ReadFile(live);
        const qsizetype shown = Messages().size();
        m_prompts.AnswerSaveFile(target);
        m_prompts.AnswerMessage(IDOK, QStringLiteral("The backup was not written into"));
        EXPECT_FALSE(m_backup->BackupToZip(true));
        ASSERT_EQ(Messages().size(), shown + 1);
        EXPECT_TRUE(Messages().last().startsWith(
            QStringLiteral("The backup was not written into %1: ").arg(QDir::toNativeSeparators(target))))
            << Messages().last().toStdString();
        EXPECT_TRUE(Messages().last().contains(QDir::toNativeSeparators(live)));
        EXPECT_EQ(ReadFile(live), before);
        EXPECT_FALSE(QFileInfo::exists(live + QStringLiteral("-journal")));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(AllLeftovers().isEmpty()) << AllLeftovers().join(u' ').toStdString();
    }
    EXPECT_EQ(Marker(), QStringLiteral("current"));
}

} // namespace
