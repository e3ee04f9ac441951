// Start-up and exit with the shell's commands: a collection file named on
// the command line, the recent files, and the backup made at exit once the
// count of starts has reached the interval.
#include "app/appcommands.h"
#include "app/collectapp.h"
#include "app/mainframe.h"
#include "platform/core/settings.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/scriptedprompts.h"
#include "reports/engine/shippedprojects.h"
#include "shell_fixture.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Tests start-up and exit through the shell's commands, each from a temporary home whose data
// folder holds a starter collection file. Scripted prompts fail the test on any question that was
// not scripted. Stored reads one profile entry and is empty when the entry is absent. A test
// scripts its answers, runs Shell().InitInstance() and then ExitInstance(), and calls
// ResetAppAndShell() before every further start so each start begins from a fresh application and
// shell.
std::optional<QString> Stored(const char* entry)
{
    return Settings::ReadString(QString(), QString::fromLatin1(entry));
}

class StartupCommands : public testsupport::TempHome, public ShellOfTheTest
{
protected:
    void SetUp() override
    {
        // The temporary home comes first, so the reset and the starter file use its settings and
        // data folder.
        TempHome::SetUp();
        ResetAppAndShell();
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        ASSERT_FALSE(testsupport::MakeTestDatabase(home().dataDir(), true).isEmpty());
    }
    void TearDown() override
    {
        ResetAppAndShell();
        // Every scripted answer must have been used, so a message that start-up should have shown
        // but did not fails the test.
        EXPECT_EQ(m_prompts.PendingAnswers(), 0);
        TempHome::TearDown();
    }
    QString OpenFile() const
    {
        // Empty when no database is open, so the path checks fail instead of dereferencing null.
        return theApp().File().GetDatabase() ? theApp().File().GetDatabase()->GetName() : QString();
    }
    QString DataFolderFile() { return home().dataDir() + QStringLiteral("/QUILLDB.MDB"); }

    ScopedScriptedPrompts m_prompts;
};

TEST_F(StartupCommands, ACollectionFileOnTheCommandLineOpensInPlaceOfTheDataFolders)
{
    const QString named = testsupport::MakeTestDatabase(home().home() + QStringLiteral("/Travel"), true);
    Shell().SetCommandLine({named});
    ASSERT_TRUE(Shell().InitInstance());
    // Canonical paths compare the resolved files, so a link or a differently spelled path to the
    // same file still matches.
    EXPECT_EQ(QFileInfo(OpenFile()).canonicalFilePath(), QFileInfo(named).canonicalFilePath());
    // Opening a file named on the command line stores its folder as the data folder and puts the
    // file first in the recent files.
    EXPECT_EQ(Stored("DataDirectory"), QFileInfo(named).absolutePath());
    ASSERT_NE(Shell().GetAppCommands(), nullptr);
    EXPECT_EQ(Shell().GetAppCommands()->GetRecentFiles().Files().value(0),
              QFileInfo(named).absoluteFilePath());
    Shell().ExitInstance();
}

TEST_F(StartupCommands, AnythingElseOnTheCommandLineIsReportedAndTheDataFoldersFileOpens)
{
    QDir().mkpath(home().home() + QStringLiteral("/Travel"));
    const QString renamed = home().home() + QStringLiteral("/Travel/Copy.MDB");
    ASSERT_TRUE(QFile::copy(DataFolderFile(), renamed));
    // This file's password is not the one start-up tries, so opening it asks for a password.
    const QString locked = testsupport::MakeTestDatabase(home().home() + QStringLiteral("/Locked"), true,
                                                         QStringLiteral("unknown"));
    // A pipe of the collection file's name, directly and through a link.
    QDir().mkpath(home().home() + QStringLiteral("/Pipe"));
    const QString pipe = home().home() + QStringLiteral("/Pipe/QUILLDB.MDB");
    // A named pipe with the collection file's name, so only its file type tells it apart from a
    // real collection.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(home().home() + QStringLiteral("/Linked"));
    const QString linked = home().home() + QStringLiteral("/Linked/QUILLDB.MDB");
    ASSERT_TRUE(QFile::link(pipe, linked));
    const struct
    {
        QString argument;
        const char* message; // empty: the password is asked and cancelled
    } cases[] = {
        {renamed, "opens only collection files named QUILLDB.MDB"},
        {home().home() + QStringLiteral("/missing/QUILLDB.MDB"), "does not exist"},
        {pipe, "a pipe or another special file, not a collection file"},
        {linked, "a pipe or another special file, not a collection file"},
        {locked, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        ResetAppAndShell();
        // The option comes first, so the file name is not the first argument.
        Shell().SetCommandLine({QStringLiteral("--verbose"), c.argument});
        // An empty message selects the password case: the masked text prompt is cancelled instead
        // of a message being answered.
        if (*c.message)
            m_prompts.AnswerMessage(IDOK, QString::fromLatin1(c.message));
        else
            m_prompts.Cancel(PromptKind::Text);
        ASSERT_TRUE(Shell().InitInstance());
        EXPECT_EQ(QFileInfo(OpenFile()).canonicalFilePath(), QFileInfo(DataFolderFile()).canonicalFilePath());
        // A rejected argument must not change the stored data folder.
        EXPECT_FALSE(Stored("DataDirectory").has_value());
        Shell().ExitInstance();
    }
}

TEST_F(StartupCommands, TheExitBackupIsMadeOnceTheCountReachesTheIntervalAndStartsItAnew)
{
    ASSERT_TRUE(Settings::WriteProfileInt(QString(), QStringLiteral("BackupInterval"), 2));
    // The count of starts is kept under this entry; starting from 0, the first start counts 1 of
    // the interval 2.
    ASSERT_TRUE(Settings::WriteProfileInt(QString(), QStringLiteral("CompactDatabase"), 0));
    const QDir backups(home().documentsDir() + QStringLiteral("/Marrowdale/Backup"));
    const auto archives = [&] { return backups.entryList({QStringLiteral("Backup_*.zip")}, QDir::Files); };

    // First start: count 1 of 2, no backup at exit.
    ASSERT_TRUE(Shell().InitInstance());
    Shell().ExitInstance();
    EXPECT_TRUE(archives().isEmpty());
    EXPECT_EQ(Settings::ReadInt(QString(), QStringLiteral("CompactDatabase")), 1);

    // Second start reaches the interval: the exit makes the backup, after
    // the window and the file were closed, and the count starts anew.
    ResetAppAndShell();
    ASSERT_TRUE(Shell().InitInstance());
    Shell().ExitInstance();
    EXPECT_EQ(archives().size(), 1);
    // The backup start resets the count to 0, so the next backup falls due after two more starts.
    EXPECT_EQ(Settings::ReadInt(QString(), QStringLiteral("CompactDatabase")), 0);
    EXPECT_EQ(Shell().GetMainWnd(), nullptr);
    // Exit also drops the shell's commands, not only the window.
    EXPECT_EQ(Shell().GetAppCommands(), nullptr);
}

TEST_F(StartupCommands, StartUpPutsTheShippedReportsIntoTheReportsFolderAndKeepsTheUsersOwn)
{
    const QStringList shipped = rpt::ShippedProjectNames();
    ASSERT_FALSE(shipped.isEmpty());
    const QDir reports(home().documentsDir() + QStringLiteral("/Marrowdale/Reports"));
    ASSERT_TRUE(QDir().mkpath(reports.path()));
    // A project the user edited is never replaced.
    const QString edited = reports.filePath(shipped.first());
    {
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("edited by the user");
    }
    ASSERT_TRUE(Shell().InitInstance());
    // With no stored reports folder, start-up uses Marrowdale/Reports under the documents folder.
    EXPECT_EQ(QDir::cleanPath(theApp().Settings().GetReportsDirectory()), QDir::cleanPath(reports.path()));
    for (const QString& name : shipped)
        EXPECT_TRUE(QFileInfo(reports.filePath(name)).isFile()) << name.toStdString();
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("edited by the user"));
    Shell().ExitInstance();
}

TEST_F(StartupCommands, AReportsFolderThatCannotBeMadeIsToldAndStartUpGoesOn)
{
    // A file stands where the folder would be.
    const QString blocked = home().home() + QStringLiteral("/NotAFolder");
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A plain file stands at the stored path, so the folder cannot be made there.
    ASSERT_TRUE(Settings::WriteProfileString(QString(), QStringLiteral("ReportsDirectory"), blocked));
    m_prompts.AnswerMessage(IDOK, QStringLiteral("cannot be created"));
    // A failure to make the reports folder is only reported, and start-up still shows the window.
    ASSERT_TRUE(Shell().InitInstance());
    EXPECT_NE(Shell().GetMainWnd(), nullptr);
    Shell().ExitInstance();
}

} // namespace
