// Another program on a collection file, for the tests of the writer lock:
// a child process that holds the lock of a file as the program does, until
// it is killed with SIGKILL, as a crash or the system would end it.
#pragma once

#include "data/file/writerlock.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A child process that holds the lock of path until it is killed.
class Holder
{
public:
    explicit Holder(const QString& path)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            ::alarm(60);
            CWriterLock::Outcome outcome = CWriterLock::Outcome::Unlockable;
            const std::unique_ptr<CWriterLock> lock = CWriterLock::Take(path, &outcome);
            const char held = outcome == CWriterLock::Outcome::Held ? 'H' : 'N';
            (void)!::write(fds[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        char answer = 0;
        while (m_pid > 0 && ::read(fds[0], &answer, 1) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        m_held = answer == 'H';
    }
    ~Holder() { Kill(); }
    bool Held() const { return m_held; }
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
    bool m_held = false;
};

} // namespace testsupport
