/*
 * Chooses a layout by the record's picture count and hands each cell to the printer's PrintImage,
 * numbering pictures from 1. The band ends 0.1 inch above half the height, and neighbours are
 * split by 0.2 inch gaps around W / 2 and H / 4. A record with more than four pictures prints only
 * the first four.
 */
#include "display/picturegrid.h"

#include "data/records/displayrecord.h"
#include "display/recordprinter.h"

bool PrintPictureGrid(CRecordPrinter& printer, IPrintPage* p, double top, double width, double height)
{
    const double W = width;
    const double H = height;
    switch (printer.Record().GetImageCount()) {
    case 0:
        return false;
    case 1:
        printer.PrintImage(1, p, top, 0.0, H / 2 - 0.1, W);
        break;
    case 2:
        printer.PrintImage(1, p, top, 0.0, H / 2 - 0.1, W / 2);
        printer.PrintImage(2, p, top, W / 2 + 0.1, H / 2 - 0.1, W);
        break;
    case 3:
        // With three pictures and H = 11, the top row ends at 2.65 and the third picture spans the
        // width from 2.85 to 5.4.
        printer.PrintImage(1, p, top, 0.0, H / 4 - 0.1, W / 2);
        printer.PrintImage(2, p, top, W / 2 + 0.1, H / 4 - 0.1, W);
        printer.PrintImage(3, p, H / 4 + 0.1, 0.0, H / 2 - 0.1, W);
        break;
    default:
        printer.PrintImage(1, p, top, 0.0, H / 4 - 0.1, W / 2);
        printer.PrintImage(2, p, top, W / 2 + 0.1, H / 4 - 0.1, W);
        printer.PrintImage(3, p, H / 4 + 0.1, 0.0, H / 2 - 0.1, W / 2);
        printer.PrintImage(4, p, H / 4 + 0.1, W / 2 + 0.1, H / 2 - 0.1, W);
        break;
    }
    return true;
}
