// Exit when the disk of the collection file is full: the first message says
// what could not be saved, not only the disk's error.
#include "app/collectapp.h"
#include "app/mainframe.h"
#include "shell_fixture.h"
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST_F(StartOnTestFile, AnExitOnAFullDiskSaysWhatWasNotSaved)
{
    testsupport::SmallDisk disk(8 << 20);
    if (!disk.isValid())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString folder = disk.path() + QStringLiteral("/Data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/QUILLDB.MDB");
    ASSERT_TRUE(QFile::copy(m_path, path));
    Shell().SetCommandLine({path});
    ASSERT_TRUE(Shell().InitInstance());
    CMainFrame* frame = Shell().GetMainWnd();
    ASSERT_NE(frame, nullptr);

    // Every question of the exit is recorded and answered as cautiously as
    // its box allows.
    QStringList unexpected;
    m_prompts.SetFailureHandler([&](const QString& message) { unexpected << message; });
    const qsizetype asked = m_prompts.Questions().size();
    ASSERT_TRUE(disk.Fill());
    frame->close();
    Shell().ExitInstance();
    QStringList messages;
    for (qsizetype i = asked; i < m_prompts.Questions().size(); ++i)
        messages << m_prompts.Questions().at(i).text;
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("were not saved")))
        << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("Not enough space on disk.")))
        << messages.first().toStdString();
}

} // namespace
