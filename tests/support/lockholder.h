// Another program on a collection file, for the tests of the writer lock:
// a child process that holds the lock of a file as the program does, until
// it is killed with SIGKILL, as a crash or the system would end it.
#pragma once

#include "data/file/writerlock.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A child process that holds the lock of path until it is killed; with a
// user id, the program of that account (its groups, its ids).
class Holder
{
public:
    explicit Holder(const QString& path, uid_t asUser = 0, gid_t asGroup = 0)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            ::alarm(60);
            char held = 'X';
            if (asUser == 0 ||
                (::setgroups(0, nullptr) == 0 && ::setgid(asGroup) == 0 && ::setuid(asUser) == 0)) {
                CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
                m_lock = CWriterLock::Take(path, &outcome);
                held = Letter(outcome);
            }
            (void)!::write(fds[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        char answer = 0;
        while (m_pid > 0 && ::read(fds[0], &answer, 1) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        m_answer = answer;
    }
    ~Holder() { Kill(); }
    bool Held() const { return m_answer == 'H'; }
    // H held, E held elsewhere, U unlockable, R read-only, X the account
    // could not be taken.
    char Answer() const { return m_answer; }
    static char Letter(CWriterLock::Outcome outcome)
    {
        switch (outcome) {
        case CWriterLock::Outcome::Held:
            return 'H';
        case CWriterLock::Outcome::HeldElsewhere:
            return 'E';
        case CWriterLock::Outcome::Unlockable:
            return 'U';
        default:
            return 'R';
        }
    }
    pid_t Pid() const { return m_pid; }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    char m_answer = 0;
    std::unique_ptr<CWriterLock> m_lock;
};

} // namespace testsupport
