// A start on a collection file another program writes: the program says so,
// naming the file, and the user opens another file or quits; nothing of the
// held file is opened, read or written.
#include "app/collectapp.h"
#include "data/file/collectionfile.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/scriptedprompts.h"
#include "shell_fixture.h"
#include "support/lockholder.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StartOnTestFile, AStartOnAHeldFileOpensAnotherOrQuits)
{
    testsupport::Holder other(m_path);
    ASSERT_TRUE(other.Held());
    const QByteArray before = Bytes(m_path);
    const QString elsewhere = home().home() + QStringLiteral("/Elsewhere");
    const QString second =
        testsupport::MakeTestDatabase(elsewhere, true, QString::fromLatin1(kDefaultDatabasePassword));
    ASSERT_FALSE(second.isEmpty());
    const QString held = QStringLiteral("%1 is open in another Marrowdale program (process %2).")
                             .arg(QDir::toNativeSeparators(m_path))
                             .arg(other.Pid());

    // No: the program ends.
    m_prompts.AnswerMessage(IDOK, held);
    m_prompts.AnswerMessage(IDNO, QStringLiteral("Open another collection file? No closes Marrowdale."));
    EXPECT_FALSE(Shell().InitInstance());
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    EXPECT_EQ(Bytes(m_path), before);
    ResetAppAndShell();
    theApp().SetAutoBackup(&m_noBackup);

    // Yes: the chosen file opens in its place.
    m_prompts.AnswerMessage(IDOK, held);
    m_prompts.AnswerMessage(IDYES, QStringLiteral("Open another collection file? No closes Marrowdale."));
    m_prompts.AnswerOpenFile(second);
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_EQ(QFileInfo(theApp().File().GetDatabase()->GetName()).canonicalFilePath(),
              QFileInfo(second).canonicalFilePath());
    EXPECT_TRUE(theApp().File().HoldsWriterLockOf(second));
    Shell().ExitInstance();
    EXPECT_EQ(Bytes(m_path), before);
}

// A held file named on the command line is refused the same way: the user
// is asked to open another file or quit, whatever the data folder holds.
TEST_F(StartOnTestFile, AHeldFileNamedOnTheCommandLineOpensAnotherOrQuits)
{
    const QString elsewhere = home().home() + QStringLiteral("/Elsewhere");
    const QString named =
        testsupport::MakeTestDatabase(elsewhere, true, QString::fromLatin1(kDefaultDatabasePassword));
    ASSERT_FALSE(named.isEmpty());
    testsupport::Holder other(named);
    ASSERT_TRUE(other.Held());
    const QByteArray before = Bytes(named);
    // The data folder has no collection file of its own.
    ASSERT_TRUE(QFile::remove(m_path));
    const QString held = QStringLiteral("%1 is open in another Marrowdale program (process %2).")
                             .arg(QDir::toNativeSeparators(named))
                             .arg(other.Pid());

    m_prompts.AnswerMessage(IDOK, held);
    m_prompts.AnswerMessage(IDNO, QStringLiteral("Open another collection file? No closes Marrowdale."));
    Shell().SetCommandLine({named});
    EXPECT_FALSE(Shell().InitInstance());
    EXPECT_EQ(m_prompts.PendingAnswers(), 0);
    EXPECT_EQ(Bytes(named), before);
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

} // namespace
