#include "res/icons/iconresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitIconsQrc()
{
    Q_INIT_RESOURCE(icons);
}

namespace res {

void InitIconResources()
{
    static const bool done = [] {
        InitIconsQrc();
        return true;
    }();
    (void)done;
}

} // namespace res
