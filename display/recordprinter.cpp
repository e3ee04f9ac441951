/*
 * Prepares the values that printing beside the window needs, draws pictures scaled into page
 * rectangles, and picks the printer class for a record from its dynamic type. The default picture
 * and the record's n-th picture both go through PrintFittedImage, which converts the inch
 * rectangle to device units, fits the image into it and draws it.
 */
#include "display/recordprinter.h"

#include "data/pictures/picturefoldercopy.h"
#include "data/pictures/picturepathcache.h"
#include "data/pictures/pictures.h"
#include "data/records/collectionitemsset.h"
#include "data/records/contactsets.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/folders.h"
#include "display/contactprinter.h"
#include "display/noteprinter.h"
#include "display/printing.h"

#include <QImage>
#include <QRect>

PrintBesideValues::PrintBesideValues() = default;

PrintBesideValues::~PrintBesideValues() = default;

std::unique_ptr<PrintBesideValues> MakePrintBesideValues(CAppSettings& windowSettings)
{
    // The picture folders are copied and a fresh path cache is made; setNames starts empty.
    auto values = std::make_unique<PrintBesideValues>();
    values->pictureSettings = picturefolders::CopyOf(windowSettings);
    values->picturePaths = std::make_unique<CPicturePathCache>();
    return values;
}

void CRecordPrinter::PrintFittedImage(IPrintPage* pPage, const QImage& image, double top, double left,
                                      double bottom, double right)
{
    // A null page or an image that failed to load draws nothing.
    if (!pPage || image.isNull())
        return;
    pPage->ConvertToDeviceUnits(&top, &left, &bottom, &right);
    // QRect built from two corners includes both corners, so one is subtracted: left 100 and right
    // 300 give a width of 200.
    const QRect area(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
    QRect fitted;
    FitSizeToRect(fitted, area, image.width(), image.height());
    pPage->DrawImage(image, fitted);
}

void CRecordPrinter::PrintDefaultImage(IPrintPage* pPage, double top, double left, double bottom,
                                       double right)
{
    QImage image;
    if (!image.load(GetProgramFolder() + QStringLiteral("/Default.jpg")))
        return;
    PrintFittedImage(pPage, image, top, left, bottom, right);
}

void CRecordPrinter::PrintNthImage(int picture, IPrintPage* pPage, double top, double left, double bottom,
                                   double right)
{
    // A missing picture at that position prints nothing.
    if (const CImage* image = m_record.GetNthImage(picture))
        PrintFittedImage(pPage, image->GetImage(), top, left, bottom, right);
}

std::unique_ptr<CRecordPrinter> MakeRecordPrinter(CDisplayRecord& record)
{
    // The checks run in this order, and the base printer, whose virtual methods mostly do nothing,
    // is the fallback. The contact printer is told whether the set is a customers set.
    if (auto* note = dynamic_cast<CCollectionItemsSet*>(&record))
        return std::make_unique<CNotePrinter>(*note);
    if (auto* contact = dynamic_cast<CContactSet*>(&record))
        return std::make_unique<CContactPrinter>(*contact, dynamic_cast<CCustomersSet*>(&record) != nullptr);
    return std::make_unique<CRecordPrinter>(record);
}
