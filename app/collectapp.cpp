#include "app/collectapp.h"

#include "data/context/appcontext.h"
#include "data/import/collectionimport.h"
#include "data/session/appinterfaces.h"
#include "data/session/document.h"
#include "data/session/guarded.h"
#include "data/session/printfont.h"
#include "platform/core/settings.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/ui/prompt.h"
#include "res/defaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <limits>
#include <optional>

namespace {

std::unique_ptr<CCollectApp>& AppInstance()
{
    static std::unique_ptr<CCollectApp> app;
    return app;
}

} // namespace

CCollectApp::CCollectApp() = default;

CCollectApp::~CCollectApp()
{
    // The shell closes the database at exit; a file still open here (tests,
    // a failed start) goes before the context does.
    m_file.Drop();
}

CAppContext& CCollectApp::Context()
{
    if (!m_pContext)
        m_pContext = std::make_unique<CAppContext>(m_file, m_settings, m_run);
    return *m_pContext;
}

CCollectApp& theApp()
{
    std::unique_ptr<CCollectApp>& app = AppInstance();
    if (!app)
        app = std::make_unique<CCollectApp>();
    return *app;
}

void ResetTheApp()
{
    // Widgets whose deletion is pending were made with the old object's
    // context: they go while it is still whole.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppInstance().reset();
    AppInstance() = std::make_unique<CCollectApp>();
}
