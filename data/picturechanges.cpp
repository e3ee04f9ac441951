#include "data/picturechanges.h"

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
    // Pictures are written on the window thread only.
    if (const std::function<void()>& listener = Listener())
        listener();
}

} // namespace picturechanges
