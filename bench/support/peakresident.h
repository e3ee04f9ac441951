// The process's peak resident size, started again before each measured road
// so that each road's own peak is read.
#pragma once

#include <QtGlobal>

namespace bench {

// The peak resident size starts again from the size now (false when the
// system does not allow it).
bool ResetPeakResident();
// The peak resident size in MB since the last reset (or the start); -1 when
// it cannot be read.
double PeakResidentMb();
// A figure of /proc/self/status in kB, field as it names it ("VmHWM",
// "VmRSS"); -1 when it cannot be read.
qint64 ProcessStatusKb(const char* field);

} // namespace bench
