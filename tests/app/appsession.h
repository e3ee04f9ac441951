// The shell's tests run on the application object, which the code they test
// reaches through theApp(): the shared fixtures' session is its parts
// (appsession.cpp installs them before any test runs), and a test that needs
// an application object of its own with every question scripted uses
// PromptedAppTest.
#pragma once

#include "app/collectapp.h"
#include "support/fixtures.h"
#include "support/testsession.h"

#include <QStringList>
#include <memory>

namespace apptest {

// theApp()'s parts as a test session.
class AppSession : public ITestSession
{
public:
    CCollectionFile& File() override { return theApp().File(); }
    CAppSettings& Settings() override { return theApp().Settings(); }
    CRunState& Run() override { return theApp().Run(); }
    CAppContext& Context() override { return theApp().Context(); }
};

// Test fixture: a temporary home, an application object of the test's own,
// database errors shown as message boxes and every question scripted; an
// answer left unused fails the test.
class PromptedAppTest : public testsupport::PromptedTest
{
protected:
    void SetUp() override
    {
        PromptedTest::SetUp();
        m_app = std::make_unique<CCollectApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        PromptedTest::TearDown();
    }

    CCollectApp& App() { return *m_app; }
    bool IsOpen() { return m_app->File().GetDatabase() && m_app->File().GetDatabase()->IsOpen(); }

    std::unique_ptr<CCollectApp> m_app;
};

} // namespace apptest
