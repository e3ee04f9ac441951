// A run of the program killed where it stands: the work runs in a child
// process of its own (fork) and a hook of the work kills that child with
// SIGKILL, as a user's kill -9 or a power cut ends the program; nothing of
// the child's own clean-up runs.
#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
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
// false.
inline bool RunKilledAtHook(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::alarm(300);
        work();
        ::_exit(3);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testsupport
