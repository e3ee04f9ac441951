// The largest picture file the program takes from elsewhere: a restore
// refuses an archive that holds a larger one, an import leaves one out.
#pragma once

#include <QtGlobal>

namespace picturelimits {

inline constexpr qint64 kMaxFileSize = qint64(64) << 20;

} // namespace picturelimits
