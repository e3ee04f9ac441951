#include "data/collectapp.h"

#include "data/appcontext.h"
#include "data/appinterfaces.h"
#include "data/document.h"
#include "data/guarded.h"
#include "data/printfont.h"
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
    // The shell closes the database at exit; this only covers an object
    // dropped while a file is still open (tests, a failed start).
    if (m_pDatabase) {
        // Nothing to tell anyone at this point; the file is let go below.
        RunReported(DaoReport::Quiet, [this] { m_pDatabase->Close(); });
        delete m_pDatabase;
        m_pDatabase = nullptr;
    }
}

CAppContext& CCollectApp::Context()
{
    if (!m_pContext)
        m_pContext = std::make_unique<CAppContext>(*this);
    return *m_pContext;
}

qint32 CCollectApp::NextId(qint32& last, qint32 threshold, qint32 floor)
{
    qint32 next = last < std::numeric_limits<qint32>::max() ? last + 1 : last;
    if (next < threshold)
        next = floor;
    last = next;
    return next;
}

void CCollectApp::SetIDSeeds(qint32 lastVarietyId, qint32 lastTypeId, qint32 lastTableId)
{
    m_nLastVarietyId = lastVarietyId;
    m_nLastTypeId = lastTypeId;
    m_nLastTableId = lastTableId;
}

void CCollectApp::ReportDaoError(CDaoException* e)
{
    if (!e)
        return;
    // The main window takes no input while the error is shown, and the list
    // it shows reads its rows again afterwards (the failed change may have
    // left them otherwise).
    IAppViews* pViews = m_run.GetViews();
    if (pViews)
        pViews->EnableMainWindow(false);
    guard::ShowDaoError(e);
    if (pViews && m_run.GetViews() == pViews) {
        pViews->EnableMainWindow(true);
        pViews->RequeryActiveList();
    }
}

QString CCollectApp::GetDatabasePath()
{
    return m_settings.DataFolder() + QStringLiteral("QUILLDB.MDB");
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
