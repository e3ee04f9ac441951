// The main window's catalogue command: it opens one Types and Varieties
// Manager, other commands wait while it is open, and closing it reloads the
// catalogue and lets commands run again. The picture pages scan through the
// window's scanner commands.
#include "catalog/addtypedlg.h"
#include "catalog/cataloghooks.h"
#include "catalog/typepages.h"
#include "images/scanner.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scriptedprompts.h"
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

namespace {

class Receiver : public IScannedImageReceiver
{
public:
    void SetScannedImage(const QByteArray&) override {}
};

} // namespace

// The picture pages scan through the window's commands: an acquisition
// goes to the window's connection for the page that asked, and only that
// page's going forgets it.
TEST_F(FrameTest, PicturePagesScanThroughTheWindowsCommands)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame());
    CScannerConnection* pScanner = frame->GetScanner();
    ASSERT_NE(pScanner, nullptr);
    EXPECT_EQ(frame->MakeCatalogHooks().scanner, static_cast<IScannerCommands*>(frame.get()));
    const QString library = CTwain::SourceManagerLibrary();
    CTwain::SetSourceManagerLibrary(QStringLiteral("libmarrowdale-no-such-scanner-library.so.1"));
    ScopedScriptedPrompts prompts;
    prompts.AnswerMessage(IDOK,
                          QStringLiteral("The scanner could not be used: the SANE scanner library could not "
                                         "be loaded or started. Check that SANE is installed."));
    Receiver asking;
    Receiver other;
    EXPECT_TRUE(frame->TwainAcquire(&asking, frame.get()));
    EXPECT_TRUE(prompts.Satisfied());
    EXPECT_EQ(pScanner->GetImageReceiver(), &asking);
    EXPECT_EQ(frame->GetTwainState(), 1);
    frame->ForgetScanReceiver(&other);
    EXPECT_EQ(pScanner->GetImageReceiver(), &asking);
    frame->ForgetScanReceiver(&asking);
    EXPECT_EQ(pScanner->GetImageReceiver(), nullptr);
    CTwain::SetSourceManagerLibrary(library);
}
