// A run of the program killed where it stands: the work runs in a child
// process of its own (fork) and a hook of the work kills that child with
// SIGKILL, as a user's kill -9 or a power cut ends the program; nothing of
// the child's own clean-up runs.
#pragma once

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Called by a hook of the work in the child.
inline void KillThisProcess()
{
    ::kill(::getpid(), SIGKILL);
}

// Runs work in a child and answers whether the child ended killed by
// SIGKILL. A child whose work returns without reaching the kill ends with
// its own exit code, one that hangs is ended by an alarm: either answers
// false. The child never returns into the test program (it would run the
// rest of the program's tests a second time): work that throws is caught
// there, its words reach the parent as a failure of the test, and the
// child ends at once.
inline bool RunKilledAtHook(const std::function<void()>& work)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::alarm(300);
        std::string thrown;
        try {
            work();
            ::_exit(3);
        } catch (const std::exception& e) {
            thrown = e.what();
        } catch (...) {
            thrown = "an exception of another kind";
        }
        // Far below the pipe's buffer: the write never waits for the parent.
        thrown = thrown.substr(0, 1024);
        const ssize_t ignored = ::write(report[1], thrown.data(), thrown.size());
        (void)ignored;
        ::_exit(4);
    }
    ::close(report[1]);
    int status = 0;
    bool waited = true;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            waited = false;
            break;
        }
    }
    // Whatever the child wrote is in the pipe by now; a process the work
    // started may still hold its end open, so nothing here waits for more.
    std::string thrown;
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        thrown.append(buffer, size_t(n));
    ::close(report[0]);
    if (waited && WIFEXITED(status) && WEXITSTATUS(status) == 4)
        ADD_FAILURE() << "the work of the killed run threw: " << thrown;
    return waited && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testsupport
