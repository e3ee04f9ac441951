// The page's lines, boxes, check boxes, regions and pictures.

#include "images/dibprint.h"
#include "reports/page.h"

#include <QImage>
#include <QRect>
#include <algorithm>

// ----------------------------------------------------------- lines and boxes

void CPage::LineOrBox(bool box, const PageRect& rect, int width, int fill, int style)
{
    // The style, fill and rectangle set below last for this one stroke only. RestoreContext puts
    // the caller's line style, fill and rectangle back afterwards. kPrintKeep in style or fill
    // leaves the current value in place.
    SaveContext();
    if (style != kPrintKeep)
        m_context.m_nLineStyle = style;
    // Fill only affects boxes. For a line, any fill value is ignored.
    if (box && fill != kPrintKeep)
        m_context.m_nFill = fill;
    m_context.m_rect = rect;
    if (box)
        m_pPrinter->StrokeBox(m_context, width);
    else
        m_pPrinter->StrokeLine(m_context, width);
    RestoreContext();
}

void CPage::DrawLine(int top, int left, int bottom, int right, int width, int style)
{
    // Callers give top, left, bottom, right, but PageRect is built as left, top, right, bottom.
    // The order is swapped here. Lines always pass kPrintKeep as the fill.
    LineOrBox(false, {left, top, right, bottom}, width, kPrintKeep, style);
}

void CPage::DrawLine(double top, double left, double bottom, double right, int width, int style)
{
    // Inch coordinates become device units per axis: top and bottom use VERTRES, left and right
    // use HORZRES. The same pattern holds in every double overload below.
    DrawLine(ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES), ToDeviceUnits(bottom, VERTRES),
             ToDeviceUnits(right, HORZRES), width, style);
}

void CPage::DrawBox(int top, int left, int bottom, int right, int width, int fill, int style)
{
    LineOrBox(true, {left, top, right, bottom}, width, fill, style);
}

void CPage::DrawBox(double top, double left, double bottom, double right, int width, int fill, int style)
{
    DrawBox(ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES), ToDeviceUnits(bottom, VERTRES),
            ToDeviceUnits(right, HORZRES), width, fill, style);
}

void CPage::DrawRegionLine(IPrintRegion* pRegion, int top, int left, int bottom, int right, int width,
                           int style)
{
    // A null pointer, or one that Region does not resolve, draws nothing.
    CPrintRegion* region = Region(pRegion);
    if (!region)
        return;
    // The region's background mode and text colour are applied for the stroke and restored right
    // after it, so they never leak into later drawing.
    const SavedColours colours = ApplyRegionColours(region);
    // Coordinates are relative to the region's inner origin. RegionRect shifts them by it and
    // clamps every edge to the region's right and bottom.
    LineOrBox(false, RegionRect(region, top, left, bottom, right), width, kPrintKeep, style);
    RestoreRegionColours(colours);
}

void CPage::DrawRegionLine(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                           int width, int style)
{
    DrawRegionLine(pRegion, ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                   ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), width, style);
}

void CPage::DrawRegionBox(IPrintRegion* pRegion, int top, int left, int bottom, int right, int width,
                          int fill, int style)
{
    CPrintRegion* region = Region(pRegion);
    if (!region)
        return;
    const SavedColours colours = ApplyRegionColours(region);
    LineOrBox(true, RegionRect(region, top, left, bottom, right), width, fill, style);
    RestoreRegionColours(colours);
}

void CPage::DrawRegionBox(IPrintRegion* pRegion, double top, double left, double bottom, double right,
                          int width, int fill, int style)
{
    DrawRegionBox(pRegion, ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                  ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), width, fill, style);
}

// --------------------------------------------------------------- check boxes

void CPage::CheckBox(const QString& label, bool checked, int top, int left, int size, bool labelFirst,
                     int width, int fill, int labelFlags)
{
    // size is in points, so one side is size/72 inches; for example, size 12 gives a 1/6 inch
    // side. Each axis is converted with its own resolution, so the box stays square on devices
    // whose horizontal and vertical resolutions differ.
    const int sideX = ToDeviceUnits(size / 72.0, HORZRES);
    const int sideY = ToDeviceUnits(size / 72.0, VERTRES);
    int boxLeft = left;
    if (labelFirst) {
        // PrintNext takes the row's top from the context rectangle, so it is set before printing
        // the label.
        m_context.m_rect.top = top;
        PrintNext(label, left, labelFlags, size);
        // With the label first, the box starts at the right edge of the label just printed.
        boxLeft = int(GetLastTextRight(false, true));
    } else {
        m_context.m_rect.top = top;
        // With the box first, the label starts two sides to the right of left. This leaves one
        // side width of space between the box and the label.
        PrintNext(label, left + 2 * sideX, labelFlags, size);
    }
    // The outline is always drawn solid and unfilled, whether or not the box is checked.
    DrawBox(top, boxLeft, top + sideY, boxLeft + sideX, width, kFillNone, kLineSolid);
    if (!checked)
        return;
    // A checked box with a fill is drawn again with that fill. Without a fill, it gets an X made
    // of the two diagonals below.
    if (fill != kFillNone) {
        DrawBox(top, boxLeft, top + sideY, boxLeft + sideX, width, fill, kLineSolid);
    } else {
        DrawLine(top, boxLeft, top + sideY, boxLeft + sideX, width, kLineSolid);
        DrawLine(top + sideY, boxLeft, top, boxLeft + sideX, width, kLineSolid);
    }
}

void CPage::PrintCheckBox(const char* labelFormat, bool checked, int top, int left, int size, bool labelFirst,
                          int width, int fill, int labelFlags, const PrintArgs& args)
{
    // CheckBox changes the context's top and text settings through PrintNext, so they are saved
    // here and restored afterwards for the caller.
    SaveContext();
    // A null format gives an empty label.
    CheckBox(labelFormat ? PrintFormat(QString::fromUtf8(labelFormat), args) : QString(), checked, top, left,
             size, labelFirst, width, fill, labelFlags);
    RestoreContext();
}

void CPage::PrintCheckBox(const char* labelFormat, bool checked, double top, double left, int size,
                          bool labelFirst, int width, int fill, int labelFlags, const PrintArgs& args)
{
    PrintCheckBox(labelFormat, checked, ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES), size,
                  labelFirst, width, fill, labelFlags, args);
}

void CPage::PrintRegionCheckBox(IPrintRegion* pRegion, const char* labelFormat, bool checked, int top,
                                int left, int size, bool labelFirst, int width, int fill, int labelFlags,
                                const PrintArgs& args)
{
    CPrintRegion* region = Region(pRegion);
    if (!region)
        return;
    SaveContext();
    // Setting the bounds to the region's bottom and right makes PrintNext's early-out checks stop
    // at the region's edge.
    m_context.m_rect.bottom = region->m_nBottom;
    m_context.m_rect.right = region->m_nRight;
    m_context.m_rect.left = region->m_nInnerLeft;
    const SavedColours colours = ApplyRegionColours(region);
    // top and left are shifted by the region's inner origin. The resulting absolute coordinates go
    // straight to DrawBox and DrawLine, so the box itself is not clamped the way RegionRect
    // clamps.
    CheckBox(labelFormat ? PrintFormat(QString::fromUtf8(labelFormat), args) : QString(), checked,
             top + region->m_nInnerTop, left + region->m_nInnerLeft, size, labelFirst, width, fill,
             labelFlags);
    // Colours are restored before the context, the reverse of the order in which they were set.
    RestoreRegionColours(colours);
    RestoreContext();
}

void CPage::PrintRegionCheckBox(IPrintRegion* pRegion, const char* labelFormat, bool checked, double top,
                                double left, int size, bool labelFirst, int width, int fill, int labelFlags,
                                const PrintArgs& args)
{
    PrintRegionCheckBox(pRegion, labelFormat, checked, ToDeviceUnits(top, VERTRES),
                        ToDeviceUnits(left, HORZRES), size, labelFirst, width, fill, labelFlags, args);
}

// ------------------------------------------------------------------ regions

CPrintRegion* CPage::CreateRegion(int top, int left, int bottom, int right, int fill)
{
    auto region = std::make_unique<CPrintRegion>(fill);
    // Create takes its arguments as top, left, right, bottom. If it fails, the unique_ptr frees
    // the region and the caller gets null.
    if (!region->Create(this, top, left, right, bottom))
        return nullptr;
    // The page owns every region it creates. The returned pointer stays valid across later
    // push_backs, because the vector holds unique_ptrs.
    m_regions.push_back(std::move(region));
    return m_regions.back().get();
}

CPrintRegion* CPage::CreateRegion(double top, double left, double bottom, double right, int fill)
{
    return CreateRegion(ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                        ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), fill);
}

CPrintRegion* CPage::CreateSubRegion(IPrintRegion* pParent, int top, int left, int bottom, int right,
                                     int fill)
{
    const CPrintRegion* parent = Region(pParent);
    if (!parent)
        return nullptr;
    // top and left are shifted by the parent's inner origin. right is shifted by the inner left
    // and capped at the parent's right. For example, with inner left 100, right 450 and parent
    // right 500, the result is min(550, 500) = 500.
    top += parent->m_nInnerTop;
    left += parent->m_nInnerLeft;
    right = std::min(right + parent->m_nInnerLeft, parent->m_nRight);
    // bottom is shifted by the parent's m_nTop, not its inner top, and is capped at the parent's
    // bottom.
    bottom = std::min(bottom + parent->m_nTop, parent->m_nBottom);
    // kFillNone inherits the parent's fill.
    return CreateRegion(top, left, bottom, right, fill == kFillNone ? parent->m_nFill : fill);
}

CPrintRegion* CPage::CreateSubRegion(IPrintRegion* pParent, double top, double left, double bottom,
                                     double right, int fill)
{
    return CreateSubRegion(pParent, ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                           ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), fill);
}

// ----------------------------------------------------------------- pictures

DibPrintContext CPage::PictureContext() const
{
    // The DIB printer draws in device pixels on the painter as the device
    // context prepares it (narrow pages scaled with the rest).
    DibPrintContext context;
    // Without a device context, the painter is null and the rectangle is empty.
    context.pPainter = m_pDC ? m_pDC->PrepareDevicePainter() : nullptr;
    // The context rectangle is shifted right by the page offset, then converted from logical to
    // device coordinates.
    context.rect =
        m_pDC ? m_pDC->LPtoDP(m_context.m_rect.ToQRect().translated(m_context.m_nOffset, 0)) : QRect();
    // m_strText carries the picture path for stretched printing.
    context.text = m_context.m_strText;
    return context;
}

double CPage::PrintPictureFitted(const QByteArray& packedDib, int top, int left, int bottom, int right)
{
    // With no painter, nothing is printed and 0.0 is returned.
    if (!m_pDC || !m_pDC->GetPainter())
        return 0.0;
    SaveContext();
    m_context.m_rect = {left, top, right, bottom};
    const DibPrintContext context = PictureContext();
    // The returned value is whatever PrintDibFitted reports. The context is restored only after
    // the result is taken.
    const double bottomInches = PrintDibFitted(&context, packedDib);
    RestoreContext();
    return bottomInches;
}

double CPage::PrintPictureFitted(const QByteArray& packedDib, double top, double left, double bottom,
                                 double right)
{
    return PrintPictureFitted(packedDib, ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                              ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES));
}

int CPage::PrintPictureStretched(int top, int left, int bottom, int right, const QString& path)
{
    // Returns 0 without a painter or for an empty path. Otherwise it returns 1 or 0 depending on
    // whether PrintDibStretched succeeded.
    if (!m_pDC || !m_pDC->GetPainter() || path.isEmpty())
        return 0;
    SaveContext();
    // The path reaches PictureContext through the saved context's text, which is restored
    // afterwards.
    m_context.m_strText = path;
    m_context.m_rect = {left, top, right, bottom};
    const DibPrintContext context = PictureContext();
    const bool printed = PrintDibStretched(&context);
    RestoreContext();
    return printed ? 1 : 0;
}

int CPage::PrintPictureStretched(double top, double left, double bottom, double right, const QString& path)
{
    return PrintPictureStretched(ToDeviceUnits(top, VERTRES), ToDeviceUnits(left, HORZRES),
                                 ToDeviceUnits(bottom, VERTRES), ToDeviceUnits(right, HORZRES), path);
}

void CPage::DrawImage(const QImage& image, const QRect& units)
{
    // With no device context, the image is silently skipped. The page offset shifts it
    // horizontally, as it does for pictures.
    if (m_pDC)
        m_pDC->StretchImage(image, units.translated(m_context.m_nOffset, 0));
}
