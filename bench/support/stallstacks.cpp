// Where a stall of the window's thread comes from. With
// MARROWDALE_BENCH_STALL_STACKS=FILE set, a thread beside the window's
// samples the window's thread's stack every few milliseconds while its event
// loop has not turned for a while (blocked or busy alike: a signal brings
// the stack), and each stall over 80 ms is appended to FILE: its length and
// its stacks counted, each frame as "module+offset" (addr2line names them).
// Linked into a bench program as a source of its own; it starts with the
// application object and costs nothing without the variable.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFrames = 48;
constexpr qint64 kQuietNs = 25'000'000;
constexpr qint64 kReportNs = 80'000'000;

std::atomic<qint64> g_lastTurnNs{0};
std::atomic<int> g_taken{0};
void* g_frames[kFrames];
int g_depth = 0;
pid_t g_windowTid = 0;
std::string g_path;

qint64 NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void OnSample(int)
{
    g_depth = backtrace(g_frames, kFrames);
    g_taken.store(1, std::memory_order_release);
}

std::string FrameName(void* address)
{
    Dl_info info{};
    char text[512];
    if (dladdr(address, &info) && info.dli_fname) {
        std::snprintf(
            text, sizeof text, "%s+0x%lx", info.dli_fname,
            static_cast<unsigned long>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase) - 1));
        return text;
    }
    std::snprintf(text, sizeof text, "?+%p", address);
    return text;
}

void Watch()
{
    std::vector<std::vector<void*>> samples;
    qint64 stallStart = -1;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const qint64 last = g_lastTurnNs.load();
        const qint64 now = NowNs();
        if (now - last > kQuietNs) {
            if (stallStart < 0 || last > stallStart) {
                stallStart = last;
                samples.clear();
            }
            g_taken.store(0);
            if (syscall(SYS_tgkill, getpid(), g_windowTid, SIGRTMIN + 5) != 0)
                continue;
            for (int i = 0; i < 200 && !g_taken.load(std::memory_order_acquire); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            if (g_taken.load(std::memory_order_acquire))
                samples.emplace_back(g_frames + 2, g_frames + std::max(2, g_depth));
            continue;
        }
        if (stallStart >= 0 && last > stallStart) {
            // The loop turned again: the stall is over.
            const qint64 length = last - stallStart;
            if (length >= kReportNs && !samples.empty()) {
                std::map<std::vector<void*>, int> counted;
                for (const auto& s : samples)
                    ++counted[s];
                std::vector<std::pair<int, std::vector<void*>>> order;
                for (const auto& [stack, n] : counted)
                    order.emplace_back(n, stack);
                std::sort(order.begin(), order.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
                if (FILE* out = std::fopen(g_path.c_str(), "a")) {
                    std::fprintf(out, "STALL %.1f ms from %.6f, %zu samples\n", double(length) / 1e6,
                                 double(stallStart) / 1e9, samples.size());
                    for (const auto& [n, stack] : order) {
                        std::fprintf(out, "  %d samples\n", n);
                        for (void* frame : stack)
                            std::fprintf(out, "    %s\n", FrameName(frame).c_str());
                    }
                    std::fclose(out);
                }
            }
            stallStart = -1;
            samples.clear();
        }
    }
}

void Start()
{
    const QByteArray path = qgetenv("MARROWDALE_BENCH_STALL_STACKS");
    if (path.isEmpty() || !QCoreApplication::instance())
        return;
    g_path = path.toStdString();
    g_windowTid = pid_t(syscall(SYS_gettid));
    // The unwinder is loaded now, not first inside the signal.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action = {};
    action.sa_handler = OnSample;
    action.sa_flags = SA_RESTART;
    sigaction(SIGRTMIN + 5, &action, nullptr);
    g_lastTurnNs = NowNs();
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [] { g_lastTurnNs = NowNs(); });
    timer->start();
    std::thread(Watch).detach();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
