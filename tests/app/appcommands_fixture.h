// The main window over the small collection of the frame tests, with the
// shell's commands attached, every question scripted and every address the
// program opens recorded instead of reaching a browser.
#pragma once

#include "app/appcommands.h"
#include "collection/columns/headermgr.h"
#include "collection/model/collectionmodels.h"
#include "display/weblinks.h"
#include "platform/ui/scriptedprompts.h"
#include "test_mainframe_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace frametest {

// Runs inspect on the next modal window once it is shown, then closes it
// (reject), so a command that opens a dialog does not wait for a user.
inline void OnNextModal(std::function<void(QWidget*)> inspect)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (inspect)
            inspect(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll->start();
}

// Lets queued events and timers run for a while.
inline void Pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class CommandsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        m_prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
        // Database failures reach the user as message boxes, as in the program.
        m_previousReporter =
            SetDaoErrorReporter([](const QString& text, unsigned type) { return AfxMessageBox(text, type); });
        // The lists get their default columns, so rows can be selected.
        static CHeaderMgrFactory columnModels;
        if (!CCollectionModels::Of(theApp().Context()).Columns())
            CCollectionModels::Of(theApp().Context()).SetColumnModelFactory(&columnModels);
        ASSERT_NE(CCollectionModels::Of(theApp().Context()).Columns(), nullptr);
        CCollectionModels::Of(theApp().Context()).Columns()->ResetToDefaults();
        ASSERT_NO_FATAL_FAILURE(MakeFrame());
        commands = std::make_unique<CAppCommands>(theApp());
        commands->Attach(*frame);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_prompts.PendingAnswers(), 0) << "scripted answers left unused";
        frame.reset();
        commands.reset();
        SetDaoErrorReporter(m_previousReporter);
        FrameTest::TearDown();
    }

    bool Enabled(int id)
    {
        frame->UpdateCommandUI();
        QAction* action = frame->FindAction(id);
        EXPECT_NE(action, nullptr) << id;
        return action && action->isEnabled();
    }
    void Trigger(int id)
    {
        QAction* action = frame->FindAction(id);
        ASSERT_NE(action, nullptr) << id;
        frame->UpdateCommandUI();
        action->trigger();
    }

    ScopedScriptedPrompts m_prompts;
    DaoErrorReporter m_previousReporter;
    QList<QUrl> opened;
    weblinks::ScopedUrlOpener opener{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
    std::unique_ptr<CAppCommands> commands;
};

} // namespace frametest
