#include "reports/drivers/reportreader.h"

#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace reports {

namespace {

// The window's events between two looks at the worker.
constexpr int kTurnMs = 20;

std::function<void()>& WorkStarts()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

CReportReader::CReportReader(CDaoDatabase* pMain, const QString& password)
    : m_password(password), m_pMain(pMain)
{
    OpenOwn();
}

void CReportReader::SetWorkStartsForTests(std::function<void()> hook)
{
    WorkStarts() = std::move(hook);
}

CReportReader::~CReportReader()
{
    if (m_own && m_own->IsOpen()) {
        try {
            m_own->Close();
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
}

CDaoDatabase* CReportReader::Database() const
{
    return m_own && m_own->IsOpen() ? m_own.get() : m_pMain;
}

bool CReportReader::OpenOwn()
{
    if (m_tried)
        return m_own != nullptr;
    m_tried = true;
    if (!m_pMain || !m_pMain->IsOpen() || !m_pMain->connection() || m_pMain->connection()->readOnly())
        return false;
    // The file as the window opened it: the database hands no password back out.
    const QString connect =
        m_password.isEmpty() ? m_pMain->GetConnect() : QStringLiteral(";PWD=") + m_password;
    // Its own workspace: the default one belongs to the window's thread.
    m_workspace = std::make_unique<CDaoWorkspace>();
    auto db = std::make_unique<CDaoDatabase>(m_workspace.get());
    try {
        db->Open(m_pMain->GetName(), false, true, connect);
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    m_own = std::move(db);
    return true;
}

bool CReportReader::Gather(QWidget* parent, const std::function<void()>& work)
{
    if (!OpenOwn()) {
        work();
        return true;
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    const std::function<void()> starts = WorkStarts();
    std::thread worker([&] {
        try {
            if (starts)
                starts();
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });

    std::unique_ptr<CProgressDlg> dlg;
    bool cancelled = false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(kTurnMs), [&] { return done; }))
                break;
        }
        if (!dlg && waited.elapsed() >= kQuietMs) {
            // The window is disabled while the dialog is up: nothing else
            // starts on it meanwhile.
            dlg = std::make_unique<CProgressDlg>();
            dlg->Create(parent);
            dlg->SetStatus(QStringLiteral("Printing report..."));
            dlg->SetRange(0, 0);
        }
        // Again at every turn: a statement that had not started yet when
        // Cancel came is stopped too (the connection only reads).
        if (dlg && dlg->m_bCancelled) {
            cancelled = true;
            m_own->connection()->Interrupt();
        }
        // Input reaches the window only through the dialog.
        QCoreApplication::processEvents(dlg ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    if (dlg)
        dlg->DestroyWindow();
    // A cancel that came too late to stop the statement still cancels.
    if (cancelled || (dlg && dlg->m_bCancelled)) {
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (CDaoException* e) {
                e->Delete();
            } catch (...) {
            }
        }
        return false;
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace reports
