// A file on a file system that takes no locks, as some network shares are:
// a one-file FUSE file system mounted over an existing file, whose flock()
// fails with ENOLCK. It answers the kernel itself (/dev/fuse, on a thread)
// and serves an empty file that anyone may open. Mounting needs the right
// to; without it the object is not valid and the test skips.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class NoLockFile
{
public:
    // path: an existing plain file, which the mount covers.
    explicit NoLockFile(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return;
        const QByteArray options =
            "fd=" + QByteArray::number(m_fd) + ",rootmode=100000,user_id=0,group_id=0,allow_other";
        if (::mount("nolockfs", m_path.constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_mounted = true;
        m_thread = std::thread([this] { Serve(); });
    }
    ~NoLockFile()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NoLockFile(const NoLockFile&) = delete;
    NoLockFile& operator=(const NoLockFile&) = delete;

    bool isValid() const { return m_mounted; }
    // How many lock requests the file system refused.
    int RefusedLocks() const { return m_refused; }

private:
    void Reply(const fuse_in_header& in, int error, const void* body = nullptr, size_t size = 0)
    {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        fuse_out_header header{};
        header.len = uint32_t(out.size());
        header.error = -error;
        header.unique = in.unique;
        std::memcpy(out.data(), &header, sizeof header);
        if (size)
            std::memcpy(out.data() + sizeof header, body, size);
        (void)!::write(m_fd, out.data(), out.size());
    }

    void Serve()
    {
        std::vector<char> buffer(256 * 1024);
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT))
                continue;
            if (n < ssize_t(sizeof(fuse_in_header)))
                return;
            fuse_in_header in{};
            std::memcpy(&in, buffer.data(), sizeof in);
            const char* arg = buffer.data() + sizeof in;
            switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_in init{};
                std::memcpy(&init, arg, std::min(sizeof init, size_t(n) - sizeof in));
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
                // The file system answers flock() itself: the kernel sends it here.
                out.flags = FUSE_FLOCK_LOCKS;
                out.max_write = 4096;
                out.max_background = 1;
                out.congestion_threshold = 1;
                out.time_gran = 1;
                Reply(in, 0, &out, sizeof out);
                break;
            }
            case FUSE_GETATTR: {
                fuse_attr_out out{};
                out.attr.ino = 1;
                out.attr.mode = S_IFREG | 0666;
                out.attr.nlink = 1;
                out.attr.blksize = 4096;
                Reply(in, 0, &out, sizeof out);
                break;
            }
            case FUSE_OPEN: {
                fuse_open_out out{};
                out.fh = 1;
                Reply(in, 0, &out, sizeof out);
                break;
            }
            case FUSE_SETLK:
            case FUSE_SETLKW:
                ++m_refused;
                Reply(in, ENOLCK);
                break;
            case FUSE_FLUSH:
            case FUSE_RELEASE:
            case FUSE_FSYNC:
                Reply(in, 0);
                break;
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break;
            case FUSE_DESTROY:
                Reply(in, 0);
                return;
            case FUSE_LOOKUP:
                Reply(in, ENOENT);
                break;
            default:
                Reply(in, ENOSYS);
                break;
            }
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    bool m_mounted = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_refused{0};
    std::thread m_thread;
};

} // namespace testsupport
