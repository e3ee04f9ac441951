/*
 * Prints up to the first four of a record's pictures in the area from top down to H / 2 - 0.1, and
 * answers false without printing when the record has none.
 */
#include "data/picturegrid.h"

#include "data/displayrecord.h"

bool PrintPictureGrid(CDisplayRecord& record, IPrintPage* p, double top, double width, double height)
{
    const double W = width;
    const double H = height;
    switch (record.GetImageCount()) {
    case 0:
        return false;
    case 1:
        record.PrintImage(1, p, top, 0.0, H / 2 - 0.1, W);
        break;
    case 2:
        // Two pictures sit side by side, split at W / 2, with a 0.1 gap before the second.
        record.PrintImage(1, p, top, 0.0, H / 2 - 0.1, W / 2);
        record.PrintImage(2, p, top, W / 2 + 0.1, H / 2 - 0.1, W);
        break;
    case 3:
        // Three pictures: two in a row ending at H / 4 - 0.1, then the third at full width from H
        // / 4 + 0.1.
        record.PrintImage(1, p, top, 0.0, H / 4 - 0.1, W / 2);
        record.PrintImage(2, p, top, W / 2 + 0.1, H / 4 - 0.1, W);
        record.PrintImage(3, p, H / 4 + 0.1, 0.0, H / 2 - 0.1, W);
        break;
    // Four or more pictures fill a two-by-two grid, and pictures past the fourth are not printed.
    default:
        record.PrintImage(1, p, top, 0.0, H / 4 - 0.1, W / 2);
        record.PrintImage(2, p, top, W / 2 + 0.1, H / 4 - 0.1, W);
        record.PrintImage(3, p, H / 4 + 0.1, 0.0, H / 2 - 0.1, W / 2);
        record.PrintImage(4, p, H / 4 + 0.1, W / 2 + 0.1, H / 2 - 0.1, W);
        break;
    }
    return true;
}
