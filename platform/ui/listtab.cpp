/*
 * Turns off tab key navigation, so Tab leaves the view.
 */
#include "platform/ui/listtab.h"

#include <QAbstractItemView>

void TabLeavesList(QAbstractItemView& view)
{
    view.setTabKeyNavigation(false);
}
