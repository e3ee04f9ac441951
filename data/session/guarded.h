// The one guard where a command, a paint or an event handler meets the data
// layer: the body runs, and a failure inside it - a CDaoException* or any
// std::exception, memory included - is reported to the user and answered
// with a fallback instead of travelling into the caller or the event loop.
//
//     return ReportFailures(file, false, [&] { ...; return true; });
//     ReportFailures(DaoReport::Own, 0, [&] { ... }, [&] { m_lCrntRecord = -1; });
//     ReportFailures(DaoReport::Quiet, QString(), [&] { ... },
//                    [&](const QString& description) { ShowStatusText(description); });
//     RunReported(DaoReport::Own, [&] { Requery(); });
#pragma once

#include "platform/dao/daoexception.h"

#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// How a guard tells the user of a database failure. A std::exception is
// reported through guard::ShowException unless the guard is quiet.
enum class DaoReport {
    // The file's ReportDaoError: the description and the DAO number.
    Numbered,
    // The exception's own report (CDaoException::ReportError): the description.
    Own,
    // Nothing is shown: the caller falls back on another road.
    Quiet,
};

class CCollectionFile;

namespace guard {

// What a guard reports a database failure through: the open collection file
// (CCollectionFile), which numbers the error and offers a repair.
class IFileReports
{
public:
    // Shows the error with its DAO number.
    virtual void ReportDaoError(CDaoException* e) = 0;
    // A statement met a damaged file: the repair is offered.
    virtual void OfferRepairOfDamagedFile() = 0;

protected:
    ~IFileReports() = default;
};

// The open file as the guards report through it (defined beside the file,
// so that a guard's caller needs only its name).
IFileReports& ReportsOf(CCollectionFile& file);

// What runs before a failure is reported when the caller has nothing to put
// right.
struct NoCleanup
{
    void operator()() const {}
};

// Runs the caller's cleanup; one that takes a text is given the database
// error's description (empty for any other failure), to show it its own way.
template <class Cleanup> void Clean(Cleanup& cleanup, const QString& description)
{
    if constexpr (std::is_invocable_v<Cleanup&, const QString&>)
        cleanup(description);
    else
        cleanup();
}

// Reports through pFile; when null, through the file installed for the
// guards that name none (ScopedSession), else in the same words through the
// message boxes alone (no file is known: no repair is offered).
void Report(IFileReports* pFile, DaoReport how, CDaoException* e);
void Report(IFileReports* pFile, DaoReport how, const std::exception& e);

// Shows a DAO error as "%s (%d)\n\n" (description, DAO number), or the
// exception's own text when it carries no error information.
void ShowDaoError(CDaoException* e);
// Shows any other failure caught at an operation's entry (memory, layer
// errors) with its own text.
void ShowException(const std::exception& e);

// The collection file the guards that name none report to while this lives
// (the shell's, for its lifetime); the one installed before comes back after it.
class ScopedSession
{
public:
    explicit ScopedSession(IFileReports& file);
    explicit ScopedSession(CCollectionFile& file) : ScopedSession(ReportsOf(file)) {}
    ~ScopedSession();
    ScopedSession(const ScopedSession&) = delete;
    ScopedSession& operator=(const ScopedSession&) = delete;

private:
    IFileReports* m_pPrevious;
};

template <class Result, class Body, class Cleanup>
Result Run(IFileReports* pFile, DaoReport how, Result fallback, Body&& body, Cleanup&& cleanup)
{
    try {
        return std::forward<Body>(body)();
    } catch (CDaoException* e) {
        // State is put right before a message box lets anything repaint.
        Clean(cleanup, e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : QString());
        Report(pFile, how, e);
        e->Delete();
    } catch (const std::exception& e) {
        Clean(cleanup, QString());
        Report(pFile, how, e);
    }
    return fallback;
}

} // namespace guard

// Runs body and returns its result; on a failure, cleanup runs, the failure is
// reported as `how` says and the answer is fallback.
template <class Result, class Body, class Cleanup = guard::NoCleanup>
Result ReportFailures(DaoReport how, Result fallback, Body&& body, Cleanup&& cleanup = {})
{
    return guard::Run(nullptr, how, std::move(fallback), std::forward<Body>(body),
                      std::forward<Cleanup>(cleanup));
}

// The same with the database failure numbered, reported through the file.
template <class Result, class Body> Result ReportFailures(CCollectionFile& file, Result fallback, Body&& body)
{
    return guard::Run(&guard::ReportsOf(file), DaoReport::Numbered, std::move(fallback),
                      std::forward<Body>(body), guard::NoCleanup());
}

// The same through the installed file (guard::ScopedSession).
template <class Result, class Body> Result ReportFailures(Result fallback, Body&& body)
{
    return guard::Run(nullptr, DaoReport::Numbered, std::move(fallback), std::forward<Body>(body),
                      guard::NoCleanup());
}

// A body without a result: true when it ran through.
template <class Body, class Cleanup = guard::NoCleanup>
bool RunReported(DaoReport how, Body&& body, Cleanup&& cleanup = {})
{
    return guard::Run(
        nullptr, how, false,
        [&body]() {
            std::forward<Body>(body)();
            return true;
        },
        std::forward<Cleanup>(cleanup));
}
