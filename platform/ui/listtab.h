// Tab in a list, a table or a tree moves the focus on to the next control
// of its window, Shift+Tab back, as in any other control; the arrow keys
// move between its rows. A table view would otherwise walk its cells with
// Tab, selecting the rows it passes (a note meant for one variety saved for
// the next), and never let the focus leave. Every list of the program is
// set up here.
#pragma once

class QAbstractItemView;

void TabLeavesList(QAbstractItemView& view);
