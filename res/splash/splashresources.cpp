#include "res/splash/splashresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitSplashQrc()
{
    Q_INIT_RESOURCE(splash);
}

namespace res {

QString EmbeddedSplashPath()
{
    static const bool done = [] {
        InitSplashQrc();
        return true;
    }();
    (void)done;
    return QStringLiteral(":/splash/Splash.bmp");
}

} // namespace res
