#include "data/import/importworker.h"

#include "data/file/collectionfile.h"
#include "data/statements/services_db.h"
#include "data/work/writeworker.h"
#include "platform/dao/daoconnection.h"
#include "platform/dao/daodatabase.h"
#include "platform/dao/daoexception.h"
#include "platform/dao/daoworkspace.h"
#include "platform/ui/progressdlg.h"

#include <QCoreApplication>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace import {

namespace {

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
    bool Turn() override { return !m_cancelled; }
    void Reading(const QString& status, int) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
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
    bool Turn() override
    {
        QCoreApplication::processEvents();
        return !m_dlg.m_bCancelled;
    }
    void Reading(const QString& status, int) override
    {
        if (status != m_dlg.GetStatus())
            m_dlg.SetStatus(status);
    }

private:
    CProgressDlg& m_dlg;
};

} // namespace

void SetImportStepHookForTests(std::function<void(const QString&)> hook)
{
    StepHook() = std::move(hook);
}

ImportSummary ImportWithProgress(CCollectionFile& file, const QString& otherPath,
                                 const ImportOptions& options, CProgressDlg& dlg)
{
    CDaoWorkspace workspace;
    std::unique_ptr<CDaoDatabase> writer = writeworker::OpenWriter(file, workspace);
    if (!writer) {
        DialogProgress progress(dlg);
        return ImportCollectionFile(file, otherPath, options, &progress);
    }
    // The import reads through the page cache, not a memory map: each page
    // read through the map stays resident, so a memo of hundreds of MB would
    // be held once more, beside its copies, by every statement that reads
    // its note. Without the setting the import only reads slower.
    try {
        writer->connection()->Exec(QStringLiteral("PRAGMA mmap_size = 0"));
    } catch (CDaoException* e) {
        e->Delete();
    }
    SharedProgress progress;
    progress.m_hook = StepHook();
    ImportResult result;
    int shown = 0;
    const writeworker::Outcome outcome = writeworker::Run(
        *writer, [&] { result = ImportIntoDatabase(file, *writer, otherPath, options, &progress); },
        [&] {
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
            if (!dlg.m_bCancelled)
                return true;
            progress.Cancel();
            return false;
        });
    const bool cancelled = outcome.cancelled;
    const std::exception_ptr failure = outcome.failure;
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
    return FinishImport(file, result);
}

} // namespace import
