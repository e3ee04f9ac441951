/*
 * Implements the test session and the host its collection file calls back into. The host answers
 * folder questions from the session's settings, asks for passwords through the prompt service, and
 * records wait-window captions instead of showing windows. theSession() and ResetTheSession() use
 * a file-local session made on demand, unless UseSessionOf has installed other functions, which
 * are then called instead.
 */
#include "support/testsession.h"

#include "data/context/appcontext.h"
#include "data/import/collectionimport.h"
#include "platform/ui/prompt.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Has nothing to show; ShowWaitWindow returns one so that callers still receive an object.
class NoWindow : public ICollectionFileHost::IWaitWindow
{
};

std::unique_ptr<TestSession>& OwnSession()
{
    // A function-local static: it holds no session until CurrentOwnSession makes one, and it is
    // destroyed at program exit.
    static std::unique_ptr<TestSession> session;
    return session;
}

ITestSession& CurrentOwnSession()
{
    std::unique_ptr<TestSession>& session = OwnSession();
    if (!session)
        session = std::make_unique<TestSession>();
    return *session;
}

void ResetOwnSession()
{
    // Widgets whose deletion is pending were made with the old session's
    // context: they go while it is still whole.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old session is destroyed before the new one is built, so its file and context are gone
    // before the replacement's parts exist.
    OwnSession().reset();
    OwnSession() = std::make_unique<TestSession>();
}

// Plain pointers, set before main when the shell's tests install theirs.
ITestSession& (*g_current)() = nullptr;
// Both are null until UseSessionOf sets them; after that, theSession and ResetTheSession forward
// to them.
void (*g_reset)() = nullptr;

} // namespace

QString TestFileHost::DataFolder()
{
    return m_session.m_settings.DataFolder();
}

QString TestFileHost::ImagesFolder() const
{
    return m_session.m_settings.GetImagesDirectory();
}

QString TestFileHost::BackupFolder() const
{
    return m_session.m_settings.GetBackupDirectory();
}

QString TestFileHost::StarterCollection() const
{
    return m_session.m_settings.GetStarterCollection();
}

void TestFileHost::ForgetPicturePaths()
{
    // No context yet: nothing remembered.
    if (m_session.m_pContext)
        m_session.m_pContext->PictureChanges().PicturePaths().Forget();
}

QString TestFileHost::PasswordCaption()
{
    return QStringLiteral("Test Password");
}

QString TestFileHost::PasswordText()
{
    return QStringLiteral("The test session's collection file asks for its password.");
}

void TestFileHost::FinishKilledPictureImports(CDaoDatabase& db)
{
    import::FinishKilledPictureImports(db, ImagesFolder());
}

std::optional<QString> TestFileHost::AskDatabasePassword()
{
    return Prompts().GetText(PasswordCaption(), PasswordText(), true);
}

std::unique_ptr<ICollectionFileHost::IWaitWindow> TestFileHost::ShowWaitWindow(int captionId)
{
    // Captions are recorded in the order they are asked for, so a test can check which waits were
    // shown.
    waitCaptions.append(captionId);
    return std::make_unique<NoWindow>();
}

TestSession::TestSession() = default;

TestSession::~TestSession()
{
    // A file still open goes before the context does.
    m_file.Drop();
}

CAppContext& TestSession::Context()
{
    // Built on the first call and then reused. It takes the file, settings and run of this
    // session, and m_pContext is declared last, so it is destroyed before them.
    if (!m_pContext)
        m_pContext = std::make_unique<CAppContext>(m_file, m_settings, m_run);
    return *m_pContext;
}

ITestSession& theSession()
{
    return g_current ? g_current() : CurrentOwnSession();
}

void ResetTheSession()
{
    if (g_reset)
        g_reset();
    else
        ResetOwnSession();
}

void UseSessionOf(ITestSession& (*current)(), void (*reset)())
{
    g_current = current;
    g_reset = reset;
}
