// The program's own copies of the icons it asks the desktop theme for,
// embedded as Qt resources under ":/icons/<freedesktop name>.svg" (from the
// Breeze icon theme, LGPL; see res/icons/README).
#pragma once

namespace res {

// Registers the embedded icons. They live in a static library, so a program
// must call this before reading them (it is idempotent).
void InitIconResources();

} // namespace res
