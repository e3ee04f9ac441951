// The guard at the entry of a database operation: any failure inside is
// reported to the user and the operation answers its fallback value instead
// of letting the exception travel into the caller.
#pragma once

#include "data/collectapp.h"
#include "platform/dao/daoexception.h"

#include <exception>
#include <utility>

// Runs body and returns its result. A CDaoException* is reported through
// app.ReportDaoError and deleted; any std::exception (memory included) goes
// through app.ReportException; either way the answer is fallback.
template <class Result, class Body> Result ReportFailures(CCollectApp& app, Result fallback, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (CDaoException* e) {
        app.ReportDaoError(e);
        e->Delete();
    } catch (const std::exception& e) {
        app.ReportException(e);
    }
    return fallback;
}

// The same, reporting through theApp(). The application is looked up only
// when there is something to report, as a handler written in place would.
template <class Result, class Body> Result ReportFailures(Result fallback, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (CDaoException* e) {
        theApp().ReportDaoError(e);
        e->Delete();
    } catch (const std::exception& e) {
        theApp().ReportException(e);
    }
    return fallback;
}
