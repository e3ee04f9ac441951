// The run the tests below the shell work on, made of the same parts as the
// session: the folders and settings, the run state, the
// collection file with a host of the test's own, and the context built from
// them. theSession() is the one the shared fixtures open their file in and
// the tests reach; the shell's tests, whose code under test reaches the
// session, hand the fixtures its parts instead (UseSessionOf).
#pragma once

#include "data/file/collectionfile.h"
#include "data/file/collectionfilehost.h"
#include "data/session/appsettings.h"
#include "data/session/runstate.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CAppContext;

// One run's parts as a test reaches them.
class ITestSession
{
public:
    virtual ~ITestSession() = default;

    virtual CCollectionFile& File() = 0;
    virtual CAppSettings& Settings() = 0;
    virtual CRunState& Run() = 0;
    // Built on first use and kept for the session's lifetime.
    virtual CAppContext& Context() = 0;
};

class TestSession;

// What the collection file asks of a test session: the folders come from
// its settings; the password is asked through the prompt service, so a test
// scripts the answer as it scripts every other question; a wait window is
// noted, never shown.
class TestFileHost : public ICollectionFileHost
{
public:
    explicit TestFileHost(TestSession& session) : m_session(session) {}

    QString DataFolder() override;
    QString ImagesFolder() const override;
    QString BackupFolder() const override;
    QString StarterCollection() const override;
    bool IsExiting() const override { return exiting; }
    void ForgetPicturePaths() override;
    void FinishKilledPictureImports(CDaoDatabase& db) override;
    std::optional<QString> AskDatabasePassword() override;
    std::unique_ptr<IWaitWindow> ShowWaitWindow(int captionId) override;

    // The caption and text of the password question.
    static QString PasswordCaption();
    static QString PasswordText();

    // Set by a test whose run is ending.
    bool exiting = false;
    // The captions of the wait windows asked for, in order.
    QList<int> waitCaptions;

private:
    TestSession& m_session;
};

class TestSession : public ITestSession
{
public:
    TestSession();
    ~TestSession() override;
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    CCollectionFile& File() override { return m_file; }
    CAppSettings& Settings() override { return m_settings; }
    CRunState& Run() override { return m_run; }
    CAppContext& Context() override;

    TestFileHost& Host() { return m_host; }

private:
    friend class TestFileHost;

    // The settings come before the file, which asks for them.
    CAppSettings m_settings;
    CRunState m_run;
    TestFileHost m_host{*this};
    CCollectionFile m_file{m_host, m_run};
    // Last: it goes first, while the rest of the session is still whole.
    std::unique_ptr<CAppContext> m_pContext;
};

// The session of the running test, made on first use.
ITestSession& theSession();
// Replaces it with a fresh one; the old one's file is closed.
void ResetTheSession();

// Makes current() the session theSession() answers and reset() what
// ResetTheSession() does: the shell's tests install the application
// object's parts before any test runs.
void UseSessionOf(ITestSession& (*current)(), void (*reset)());
