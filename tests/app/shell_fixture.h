// The shell a start-up test runs: made on first use for the application
// object of the moment, and always dropped before that object is replaced.
#pragma once

#include "app/collectapp.h"
#include "app/shell.h"
#include "platform/ui/scriptedprompts.h"
#include "res/defaults.h"
#include "support/fixtures.h"
#include "support/testdb.h"

#include <memory>

class ShellOfTheTest
{
protected:
    CShell& Shell()
    {
        if (!m_shell)
            m_shell = std::make_unique<CShell>(theApp());
        return *m_shell;
    }
    // Drops the shell alone, without its exit steps.
    void DropShell() { m_shell.reset(); }
    // A fresh application object, and with it a fresh shell.
    void ResetAppAndShell()
    {
        m_shell.reset();
        ResetTheApp();
    }

private:
    std::unique_ptr<CShell> m_shell;
};

// A fresh home whose data folder holds a test collection with the default
// password; no exit backup, and any question the program asks fails the test.
class StartOnTestFile : public testsupport::TempHome, public ShellOfTheTest
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ResetAppAndShell();
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        theApp().SetAutoBackup(&m_noBackup);
        m_path = testsupport::MakeTestDatabase(home().dataDir(), true,
                                               QString::fromLatin1(kDefaultDatabasePassword));
        ASSERT_FALSE(m_path.isEmpty());
    }
    void TearDown() override
    {
        theApp().SetAutoBackup(nullptr);
        ResetAppAndShell();
        TempHome::TearDown();
    }

    class NoBackup : public CCollectApp::IAutoBackup
    {
    public:
        void BackupToZip(bool, bool) override {}
    };

    ScopedScriptedPrompts m_prompts;
    NoBackup m_noBackup;
    QString m_path;
};
