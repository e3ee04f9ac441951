#include "data/import/importworker.h"

#include "data/collectapp.h"
#include "data/services_db.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace import {

namespace {

// The window's events between two looks at the worker.
constexpr int kTurnMs = 20;

std::function<void(const QString&)>& StepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The steps as the worker reports them, read by the window's thread.
class SharedProgress : public IImportProgress
{
public:
    bool Step(const QString& status) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!status.isEmpty())
                m_status = status;
            ++m_steps;
        }
        if (m_hook)
            m_hook(status);
        return !m_cancelled;
    }
    // The steps so far and the last status.
    int Steps(QString& status)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        status = m_status;
        return m_steps;
    }
    void Cancel() { m_cancelled = true; }

    std::function<void(const QString&)> m_hook;

private:
    std::mutex m_mutex;
    QString m_status;
    int m_steps = 0;
    std::atomic<bool> m_cancelled{false};
};

// The steps on the dialog, on the window's thread.
class DialogProgress : public IImportProgress
{
public:
    explicit DialogProgress(CProgressDlg& dlg) : m_dlg(dlg) {}
    bool Step(const QString& status) override
    {
        if (!status.isEmpty())
            m_dlg.SetStatus(status);
        m_dlg.StepIt();
        return !m_dlg.m_bCancelled;
    }

private:
    CProgressDlg& m_dlg;
};

// A read-write connection to the open file of app with its own workspace
// (its transaction is its own); null when it cannot be opened.
std::unique_ptr<CDaoDatabase> OpenWriter(CCollectApp& app, CDaoWorkspace& workspace)
{
    CDaoDatabase* pMain = app.GetDatabase();
    if (!pMain || !pMain->IsOpen() || !pMain->connection() || pMain->connection()->readOnly())
        return nullptr;
    const QString password = app.GetPasswordInEffect().isEmpty() ? CCollectApp::GetStoredDatabasePassword()
                                                                 : app.GetPasswordInEffect();
    auto db = std::make_unique<CDaoDatabase>(&workspace);
    try {
        db->Open(pMain->GetName(), false, false,
                 password.isEmpty() ? pMain->GetConnect() : QStringLiteral(";PWD=") + password);
    } catch (CDaoException* e) {
        e->Delete();
        return nullptr;
    }
    return db;
}

} // namespace

void SetImportStepHookForTests(std::function<void(const QString&)> hook)
{
    StepHook() = std::move(hook);
}

ImportSummary ImportWithProgress(CCollectApp& app, const QString& otherPath, const ImportOptions& options,
                                 CProgressDlg& dlg)
{
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = OpenWriter(app, workspace);
    if (!writer) {
        DialogProgress progress(dlg);
        return ImportCollectionFile(app, otherPath, options, &progress);
    }
    SharedProgress progress;
    progress.m_hook = StepHook();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    ImportResult result;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            result = ImportIntoDatabase(app, *writer, otherPath, &progress);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });
    int shown = 0;
    bool cancelled = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(kTurnMs), [&] { return done; }))
                break;
        }
        QString status;
        const int steps = progress.Steps(status);
        if (!status.isEmpty() && status != dlg.GetStatus())
            dlg.SetStatus(status);
        // StepIt and SetPos let the dialog handle its events.
        if (steps > shown) {
            for (; shown < steps; ++shown)
                dlg.StepIt();
        } else {
            QCoreApplication::processEvents();
        }
        if (dlg.m_bCancelled && !cancelled) {
            // Once: a second interrupt could reach the rollback.
            cancelled = true;
            progress.Cancel();
            writer->connection()->Interrupt();
        }
    }
    worker.join();
    writer->Close();
    if (failure) {
        if (cancelled) {
            // The interrupted statement's error is the user's cancel.
            try {
                std::rethrow_exception(failure);
            } catch (CDaoException* e) {
                e->Delete();
            } catch (...) {
            }
            throw ImportCancelled();
        }
        std::rethrow_exception(failure);
    }
    return FinishImport(app, otherPath, options, result);
}

} // namespace import
