// A road that might wait for ever (opening a pipe waits for a writer) run
// where the wait cannot hang the test: the work runs in a child process of
// its own (fork) that an alarm ends, and answers its findings through a
// pipe; the test asserts on them in its own process.
#pragma once

#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs work in a child; its answer, or nullopt when the child did not
// return within seconds (or died).
inline std::optional<QByteArray> RunBounded(const std::function<QByteArray()>& work, unsigned seconds = 20)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(seconds);
        const QByteArray answer = work();
        for (qsizetype at = 0; at < answer.size();) {
            const ssize_t n = ::write(fds[1], answer.constData() + at, size_t(answer.size() - at));
            if (n <= 0 && errno != EINTR)
                ::_exit(4);
            at += n > 0 ? n : 0;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

} // namespace testsupport
