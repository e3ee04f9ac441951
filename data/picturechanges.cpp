#include "data/picturechanges.h"

#include "data/picturepathcache.h"

namespace picturechanges {

namespace {

std::function<void()>& Listener()
{
    static std::function<void()> listener;
    return listener;
}

} // namespace

void SetListener(std::function<void()> listener)
{
    Listener() = std::move(listener);
}

void Tell()
{
    picturepathcache::Forget();
    // Pictures are written on the window thread only.
    if (const std::function<void()>& listener = Listener())
        listener();
}

} // namespace picturechanges
