// A write transaction that would hold the window's thread for long runs on a
// read-write connection of its own on a worker thread, while the window's
// thread turns its events (its progress window among them) and may stop it:
// the first Cancel interrupts the statement the worker is running.
#pragma once

#include <exception>
#include <functional>
#include <memory>

class CCollectApp;
class CDaoDatabase;
class CDaoWorkspace;

namespace writeworker {

// A read-write connection to the open file of app with its own workspace
// (its transaction is its own); null when it cannot be opened, then the
// caller does the work on the window's connection.
std::unique_ptr<CDaoDatabase> OpenWriter(CCollectApp& app, CDaoWorkspace& workspace);

struct Outcome
{
    // turn answered false at least once.
    bool cancelled = false;
    // What work threw, if it did.
    std::exception_ptr failure;
};

// Runs work on a worker thread and returns once it ended. Meanwhile the
// window's thread calls turn every few milliseconds: turn shows the progress,
// lets the events run and answers false once the user cancelled; the first
// false interrupts the statement writer runs (a cancel flag of turn's own
// stops the work between statements).
Outcome Run(CDaoDatabase& writer, const std::function<void()>& work, const std::function<bool()>& turn);

} // namespace writeworker
