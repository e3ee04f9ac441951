// The main window's catalogue command: it opens one Types and Varieties
// Manager, other commands wait while it is open, and closing it reloads the
// catalogue and lets commands run again.
#include "catalog/addtypedlg.h"
#include "catalog/typepages.h"
#include "res/commands.h"
#include "tests/app/test_mainframe_fixture.h"

using namespace frametest;

TEST_F(FrameTest, TypesManagerCommandOpensOneManager)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    frame->UpdateCommandUI();
    ASSERT_NE(frame->FindAction(cmd::ID_TYPES_MANAGER), nullptr);
    EXPECT_TRUE(frame->FindAction(cmd::ID_TYPES_MANAGER)->isEnabled());
    EXPECT_TRUE(frame->OnCommand(cmd::ID_TYPES_MANAGER));
    CAddTypeDlg* manager = frame->GetTypesManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(manager->IsInitialised());
    // The window gives the manager's pages the notes' attachments list.
    ASSERT_NE(manager->GetAttachmentsPage(), nullptr);
    EXPECT_NE(manager->GetAttachmentsPage()->GetPane(), nullptr);
    // While it is open a second one is not started.
    frame->OnCommand(cmd::ID_TYPES_MANAGER);
    EXPECT_EQ(frame->GetTypesManager(), manager);

    manager->OnCancel();
    EXPECT_EQ(frame->GetTypesManager(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->FindAction(cmd::ID_TYPES_MANAGER)->isEnabled());
    EXPECT_NE(frame->GetScanner(), nullptr) << "the picture pages scan through the window's scanner";
}
