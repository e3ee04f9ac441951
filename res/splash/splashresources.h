// The program's own splash picture, embedded as ":/splash/Splash.bmp"; a
// Splash.bmp in the program folder is shown instead when there is one.
#pragma once

#include <QString>

namespace res {

// Registers the embedded picture (idempotent) and answers its path.
QString EmbeddedSplashPath();

} // namespace res
