#include "platform/dao/daobackground.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dao {

void RunBelowTheWindow()
{
    // Linux keeps a niceness for each thread; only the caller's is changed.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(kLowestNiceness, now + kBackgroundNiceness));
}

} // namespace dao
