// An icon whose Disabled pixmaps are made once per size from its Normal
// pixmap and kept. Disabling a window draws every icon in it in that mode:
// made anew each time, an SVG icon's drawing would be read and rendered
// again for every button of the window.
#pragma once

#include <QIcon>

// The icon as it was for every mode but Disabled; its Disabled pixmap for a
// size and state is the style's disabled look of the Normal one, made on
// first use and kept while the palette stays the same. A null icon is given
// back as it is.
QIcon WithKeptDisabledPixmaps(const QIcon& icon);
