// A Cancel that comes while a file without holes is copied: the copy stops
// at its next block, inside the file's one stretch of data, and leaves no
// copy behind.
#include "platform/dao/daocopy.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// The copying thread waits inside this handler until the test lets it go:
// what the copy has done stays as it is while the test looks and cancels.
std::atomic<bool> g_held{false};
std::atomic<bool> g_go{false};

void HoldHere(int)
{
    g_held = true;
    const timespec pause{0, 100000};
    while (!g_go.load())
        ::nanosleep(&pause, nullptr);
}

// Sets the handler of SIGUSR1 while the object lives.
class HoldOnSignal
{
public:
    HoldOnSignal()
    {
        struct sigaction hold
        {
        };
        hold.sa_handler = HoldHere;
        sigemptyset(&hold.sa_mask);
        m_set = ::sigaction(SIGUSR1, &hold, &m_old) == 0;
    }
    ~HoldOnSignal()
    {
        if (m_set)
            ::sigaction(SIGUSR1, &m_old, nullptr);
    }
    HoldOnSignal(const HoldOnSignal&) = delete;
    HoldOnSignal& operator=(const HoldOnSignal&) = delete;
    bool IsSet() const { return m_set; }

private:
    struct sigaction m_old
    {
    };
    bool m_set = false;
};

TEST(DaoCopyCancel, ACancelWhileAFileWithoutHolesIsCopiedStopsItAtOnceAndLeavesNoCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.filePath(QStringLiteral("OTHER.MDB"));
    // 64 MB without a hole or a block of zeros: one stretch of data.
    {
        QFile out(from);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'm');
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(out.write(block), block.size());
    }
    HoldOnSignal signal;
    ASSERT_TRUE(signal.IsSet());

    // The copy is held after its first megabyte; when it is still short of
    // its end there, Cancel is pressed. A copy that ended before it was held
    // is tried again.
    bool cancelledInside = false;
    for (int attempt = 0; attempt < 20 && !cancelledInside; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString to = dir.filePath(QStringLiteral("COPY%1.MDB").arg(attempt));
        dao::CopyWatch watch;
        std::atomic<bool> returned{false};
        std::atomic<bool> mayEnd{false};
        bool stopped = false;
        dao::CopyFailure failure;
        g_held = false;
        g_go = false;
        std::thread copier([&] {
            try {
                failure = dao::CopyKeepingHoles(from, to, &watch);
            } catch (const dao::CopyStopped&) {
                stopped = true;
            }
            returned = true;
            // Alive until the test has held it (or seen it end).
            while (!mayEnd.load())
                std::this_thread::yield();
        });
        while (watch.Permille() == 0 && !returned.load())
            std::this_thread::yield();
        ASSERT_EQ(::pthread_kill(copier.native_handle(), SIGUSR1), 0);
        while (!g_held.load())
            std::this_thread::yield();
        const bool inside = !returned.load() && watch.Permille() < 1000;
        if (inside)
            watch.Stop();
        g_go = true;
        mayEnd = true;
        copier.join();
        if (!inside) {
            QFile::remove(to);
            continue;
        }
        cancelledInside = true;
        EXPECT_TRUE(stopped) << "the copy went on to the end of the file";
        EXPECT_FALSE(failure) << failure.cause.toStdString();
        EXPECT_FALSE(QFileInfo::exists(to));
    }
    EXPECT_TRUE(cancelledInside) << "every copy ended before it was held";
}

} // namespace
