/*
 * Reads and restarts the Linux process's peak resident size through /proc/self.
 */
#include "bench/support/peakresident.h"

#include <QByteArray>
#include <QFile>

namespace bench {

bool ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes the kernel restart VmHWM from the current resident size.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

double PeakResidentMb()
{
    const qint64 kb = ProcessStatusKb("VmHWM");
    return kb < 0 ? -1 : double(kb) / 1024.0;
}

qint64 ProcessStatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace bench
