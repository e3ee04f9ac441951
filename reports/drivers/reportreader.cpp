#include "reports/drivers/reportreader.h"

#include "platform/core/beside.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/besideprogress.h"

#include <exception>

namespace reports {

namespace {

std::function<void()>& WorkStarts()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(CDaoDatabase&)>& Opened()
{
    static std::function<void(CDaoDatabase&)> hook;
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

void CReportReader::SetOpenedForTests(std::function<void(CDaoDatabase&)> hook)
{
    Opened() = std::move(hook);
}

CReportReader::~CReportReader()
{
    Drop();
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
    if (Opened())
        Opened()(*m_own);
    return true;
}

bool CReportReader::Gather(QWidget* parent, const std::function<void()>& work)
{
    Start(work);
    return Wait(parent);
}

void CReportReader::Start(std::function<void()> work)
{
    Drop();
    m_pending = std::make_unique<std::function<void()>>(std::move(work));
    if (!OpenOwn())
        return;
    m_work = std::make_unique<beside::CWork>([work = m_pending.get(), starts = WorkStarts()] {
        if (starts)
            starts();
        (*work)();
    });
}

void CReportReader::Drop()
{
    if (!m_pending)
        return;
    if (m_work) {
        // Only reads run there: the statement may stop halfway. The rest
        // of a chunk's rows may still be defined: the window turns
        // meanwhile, its input held.
        if (!m_work->Done())
            m_own->connection()->Interrupt();
        const beside::Outcome run = m_work->Wait(&beside::TurnHeld);
        if (run.failure) {
            try {
                std::rethrow_exception(run.failure);
            } catch (CDaoException* e) {
                e->Delete();
            } catch (...) {
            }
        }
        m_work.reset();
    }
    m_pending.reset();
}

bool CReportReader::Wait(QWidget* parent)
{
    if (!m_pending)
        return true;
    if (!m_work) {
        const std::unique_ptr<std::function<void()>> work = std::move(m_pending);
        (*work)();
        return true;
    }
    bool cancelled = false;
    beside::Outcome run;
    {
        CBesideProgress progress(parent, QString(), QStringLiteral("Printing report..."), kQuietMs);
        run = m_work->Wait([&] {
            // Again at every turn: a statement that had not started yet
            // when Cancel came is stopped too (the connection only reads).
            if (!progress.Turn()) {
                cancelled = true;
                m_own->connection()->Interrupt();
            }
            return true;
        });
        cancelled = cancelled || progress.Cancelled();
    }
    m_work.reset();
    m_pending.reset();
    const std::exception_ptr failure = run.failure;
    // A cancel that came too late to stop the statement still cancels.
    if (cancelled) {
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
