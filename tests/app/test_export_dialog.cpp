// File > Export...: its first dialog is wide enough for its whole title
// beside the title bar's icon and buttons.
#include "platform/ui/scriptedprompts.h"
#include "res/commands.h"
#include "test_mainframe_fixture.h"

#include <QDialog>
#include <QFontMetrics>
#include <QTimer>

namespace frametest {
namespace {

// The window icon and the three buttons of a title bar, with their margins.
constexpr int kTitleBarButtons = 120;

TEST_F(FrameTest, TheExportsFirstDialogShowsItsWholeTitle)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    ASSERT_NO_FATAL_FAILURE(ListCollection(kMine));
    ScopedScriptedPrompts prompts;
    prompts.SetFailureHandler([](const QString& message) { ADD_FAILURE() << qPrintable(message); });
    QString title;
    int width = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        title = dialog->windowTitle();
        width = dialog->width();
        dialog->reject();
    });
    poll.start();
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->IsCommandEnabled(cmd::ID_FILE_EXPORT));
    frame->OnCommand(cmd::ID_FILE_EXPORT);
    poll.stop();
    ASSERT_EQ(title, QStringLiteral("Save Selected Collections In..."));
    // Title bars draw their text bold.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons);
    EXPECT_TRUE(prompts.Satisfied());
}

} // namespace
} // namespace frametest
