// The picture printing every record set shares: the n-th loaded picture and
// the program's default picture, each fitted into a rectangle of the page.

#include "data/displayrecord.h"
#include "data/folders.h"
#include "data/pictures.h"

#include <QImage>
#include <QRect>

// picture counts only slots holding a non-null image, from 1. With slots 2 and 4 filled, picture 2
// is slot 4, and 0 or 3 gives nullptr.
const CImage* CDisplayRecord::GetNthImage(int picture) const
{
    int seen = 0;
    for (int slot = 1; slot <= kImageSlots; ++slot) {
        const CImage* image = GetImage(slot);
        if (image && !image->IsNull() && ++seen == picture)
            return image;
    }
    return nullptr;
}

void CDisplayRecord::PrintFittedImage(IPrintPage* pPage, const QImage& image, double top, double left,
                                      double bottom, double right)
{
    if (!pPage || image.isNull())
        return;
    pPage->ConvertToDeviceUnits(&top, &left, &bottom, &right);
    // QRect's corner points are inclusive, hence the -1. For example, left 100 and right 300 give
    // a width of 200.
    const QRect area(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
    QRect fitted;
    FitSizeToRect(fitted, area, image.width(), image.height());
    pPage->DrawImage(image, fitted);
}

void CDisplayRecord::PrintDefaultImage(IPrintPage* pPage, double top, double left, double bottom,
                                       double right)
{
    QImage image;
    // A default picture that is missing or cannot be read prints nothing.
    if (!image.load(GetProgramFolder() + QStringLiteral("/Default.jpg")))
        return;
    PrintFittedImage(pPage, image, top, left, bottom, right);
}
