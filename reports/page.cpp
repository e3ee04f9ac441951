// The page: construction, the coordinate model, the context stack and the
// setters.

#include "reports/page.h"

#include "reports/appprinter.h"
#include "reports/printtable.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <algorithm>

// Uses left + width and top + height rather than QRect::right() and bottom(), which are one pixel
// short of the edge. The other constructor therefore gets exclusive edges.
CPage::CPage(const QRect& rect, CDC* pDC, int mapMode)
    : CPage(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height(), pDC, mapMode)
{
}

CPage::CPage(int left, int top, int right, int bottom, CDC* pDC, int mapMode)
    : m_pDC(pDC), m_nMapMode(mapMode == MM_ANISOTROPIC ? MM_ANISOTROPIC : MM_TEXT),
      m_pPrinter(std::make_unique<CPrinter>())
{
    m_context.m_pDC = pDC;
    m_context.m_pMetrics = &m_metrics;
    // The orientation is read first because it picks the column the scaling and centring below are
    // measured against. A context that is not printing gives 0 and so takes the portrait column.
    m_nOrientation = GetPrinterOrientation(pDC);
    if (pDC) {
        // Clamped to at least 1 because every conversion from pixels to inches divides by these
        // values.
        m_nLogPixelsX = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
        m_nLogPixelsY = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
        // Saved so the destructor can put the device's scale back; the page multiplies onto it
        // rather than replacing it.
        m_dPreviousContentScale = pDC->GetContentScale();
    }

    // A page narrower than the column the content is laid out for shows it
    // scaled down: the page's units then stand for device pixels at that
    // scale, and the page measures a whole column wide.
    const double column = m_nOrientation == 2 ? kLandscapeColumn : kPortraitColumn;
    // Only the right edge counts as the width here. Example at 96 dpi in portrait: right = 576 is
    // 6 inches, below the 8-inch column, so scale = 0.75 and right becomes 768, a full column of
    // page units.
    const double deviceWidth = double(right) / m_nLogPixelsX;
    double scale = 1.0;
    if (deviceWidth > 0.0 && deviceWidth < column) {
        scale = deviceWidth / column;
        left = int(left / scale);
        top = int(top / scale);
        right = int(right / scale);
        bottom = int(bottom / scale);
    }
    if (pDC) {
        // Scaling onto the previous scale lets the page shrink content that is already scaled.
        pDC->SetContentScale(m_dPreviousContentScale * scale);
        pDC->SetMapMode(m_nMapMode);
    }

    // The 1000 x 1000 window is stretched over the viewport, so page units no longer map to
    // pixels; the extents below record that grid for the conversions.
    if (m_nMapMode == MM_ANISOTROPIC) {
        if (pDC) {
            pDC->SetWindowOrg(0, 0);
            pDC->SetWindowExt(1000, 1000);
            pDC->SetViewportOrg(left, top);
            pDC->SetViewportExt(right, bottom);
        }
        m_context.m_rect = {0, 0, 1000, 1000};
        m_context.m_nExtentWidth = 1000;
        m_context.m_nExtentHeight = 1000;
    } else {
        m_context.m_rect = {left, top, right, bottom};
        m_context.m_nExtentWidth = right;
        m_context.m_nExtentHeight = bottom;
    }
    // Taken from the possibly rescaled right and bottom, so a scaled page measures about one
    // column wide, for example 768 / 96 = 8 inches.
    m_dWidth = double(right) / m_nLogPixelsX;
    m_dHeight = double(bottom) / m_nLogPixelsY;

    // Content is laid out for the column and centred on wider paper.
    if (m_nOrientation == 2) {
        // The extents and m_dWidth must already be set, because ToDeviceUnits reads them.
        // Landscape pages up to 10.9 inches get no offset even though they are wider than the
        // 10.5-inch column. Portrait example: an 8.5-inch page at 96 dpi in MM_TEXT gives 0.5 inch
        // = 48 pixels, so the offset is 24.
        if (m_dWidth > 10.9)
            m_context.m_nOffset = ToDeviceUnits(m_dWidth - kLandscapeColumn, HORZRES) / 2;
    } else if (m_dWidth > kPortraitColumn) {
        m_context.m_nOffset = ToDeviceUnits(m_dWidth - kPortraitColumn, HORZRES) / 2;
    }
}

CPage::~CPage()
{
    m_regions.clear();
    m_tables.clear();
    m_savedContexts.clear();
    if (m_pDC)
        m_pDC->SetContentScale(m_dPreviousContentScale);
}

double CPage::GetContentWidth() const
{
    // Never wider than the column, so a wide page still lays content out at column width.
    return std::min(m_dWidth, m_nOrientation == 2 ? kLandscapeColumn : kPortraitColumn);
}

void CPage::SetPrinter(std::unique_ptr<CPrinter> printer)
{
    // A null writer is ignored, so the page always keeps one.
    if (printer)
        m_pPrinter = std::move(printer);
}

// -------------------------------------------------------------- orientation

int CPage::GetPrinterOrientation(CDC* pDC)
{
    if (!pDC || !pDC->IsPrinting())
        return 0;
    return AppPrinter().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

QString CPage::GetDefaultPrinterName()
{
    return AppPrinter().printerName();
}

bool CPage::SetPrinterOrientation(CDC* pDC, int orientation)
{
    if (orientation != 1 && orientation != 2)
        return false;
    const auto qtOrientation = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Writing to the application printer first makes the static GetPrinterOrientation report the
    // new value at once.
    AppPrinter().setPageOrientation(qtOrientation);
    // The device takes it from its next page on.
    if (pDC)
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(pDC->GetDevice()))
            paged->setPageOrientation(qtOrientation);
    return true;
}

// -------------------------------------------------------------- conversions

int CPage::ToDeviceUnits(double inches, int axis) const
{
    // Zero and negative distances all map to 0, so an offset can never come out negative.
    if (inches <= 0.0)
        return 0;
    const bool horizontal = axis == HORZRES;
    if (m_nMapMode == MM_TEXT)
        return int(inches * (horizontal ? m_nLogPixelsX : m_nLogPixelsY));
    // In the grid, units = inches × extent / page inches. On an 8-inch page with extent 1000, 2
    // inches gives 250 units, truncated toward zero.
    const unsigned extent = unsigned(horizontal ? m_context.m_nExtentWidth : m_context.m_nExtentHeight);
    const double pageInches = horizontal ? m_dWidth : m_dHeight;
    if (extent == 0 || pageInches <= 0.0)
        return 0;
    return int(inches / (pageInches / extent));
}

double CPage::ToInches(int units, int axis) const
{
    if (units <= 0)
        return 0.0;
    const bool horizontal = axis == HORZRES;
    if (m_nMapMode == MM_TEXT)
        return double(units) / (horizontal ? m_nLogPixelsX : m_nLogPixelsY);
    const unsigned extent = unsigned(horizontal ? m_context.m_nExtentWidth : m_context.m_nExtentHeight);
    if (extent == 0)
        return 0.0;
    // This is the inverse of ToDeviceUnits. Because of truncation, a round trip can come back
    // slightly short.
    return units * ((horizontal ? m_dWidth : m_dHeight) / extent);
}

// Converts in place, and each value becomes a whole number of units.
void CPage::ConvertToDeviceUnits(double* top, double* left, double* bottom, double* right) const
{
    *top = ToDeviceUnits(*top, VERTRES);
    *left = ToDeviceUnits(*left, HORZRES);
    *bottom = ToDeviceUnits(*bottom, VERTRES);
    *right = ToDeviceUnits(*right, HORZRES);
}

void CPage::ConvertPointToDeviceUnits(double* top, double* left) const
{
    *top = ToDeviceUnits(*top, VERTRES);
    *left = ToDeviceUnits(*left, HORZRES);
}

// ------------------------------------------------------------ context stack

void CPage::SaveContext()
{
    m_savedContexts.append(m_context);
}

void CPage::RestoreContext()
{
    if (m_savedContexts.isEmpty())
        return;
    // Contexts are restored last-saved first, and each saved context is used once.
    m_context = m_savedContexts.takeLast();
}

// ------------------------------------------------------------------ setters

CPage* CPage::SetTextLookup(TextLookup lookup)
{
    m_lookup = std::move(lookup);
    return this;
}

QString CPage::LookUp(int key, bool& found) const
{
    // Without a lookup, found is false and the text is empty, so the ByKey operations draw
    // nothing.
    found = bool(m_lookup);
    return found ? m_lookup(key) : QString();
}

double CPage::SetLineSpacing(double factor)
{
    const double previous = m_dLineSpacing;
    // A factor of 0 or below leaves the spacing as it is, so SetLineSpacing(0) only reports the
    // current value.
    if (factor > 0.0)
        m_dLineSpacing = factor;
    return previous;
}

QString CPage::SetFontName(const QString& faceName)
{
    const QString previous = m_context.m_strFontName;
    // A null QString only reports the current face.
    if (!faceName.isNull())
        m_context.m_strFontName = faceName;
    return previous;
}

int CPage::SetFontSize(int size)
{
    const int previous = m_context.m_nPointSize;
    // Any value is stored unchecked, including 0 and negative sizes.
    m_context.m_nPointSize = size;
    return previous;
}

QColor CPage::SetTextColor(const QColor& color)
{
    // Without a device nothing is set, and the answer is black.
    return m_pDC ? m_pDC->SetTextColor(color) : QColor(Qt::black);
}

double CPage::GetLastTextRight(bool inInches, bool withGap) const
{
    int right = m_nLastRight;
    // tmMaxCharWidth comes from the metrics of the last font measured, in page units, before any
    // conversion to inches.
    if (withGap)
        right += m_metrics.tmMaxCharWidth;
    return inInches ? ToInches(right, HORZRES) : double(right);
}

int CPage::SetRightMargin(int units)
{
    const int previous = m_context.m_rect.right;
    // Only values above 0 and exactly -1 change the edge; 0 and other negative values only report
    // it.
    if (units > 0)
        m_context.m_rect.right = units;
    else if (units == -1)
        m_context.m_rect.right = m_context.m_nExtentWidth;
    return previous;
}

double CPage::SetRightMargin(double inches)
{
    // The previous edge is reported in inches, so these overloads can be chained with inch-based
    // callers.
    const double previous = ToInches(m_context.m_rect.right, HORZRES);
    if (inches > 0.0)
        SetRightMargin(ToDeviceUnits(inches, HORZRES));
    else if (inches < 0.0)
        SetRightMargin(-1);
    return previous;
}

int CPage::SetBottomMargin(int units)
{
    const int previous = m_context.m_rect.bottom;
    if (units > 0)
        m_context.m_rect.bottom = units;
    else if (units == -1)
        m_context.m_rect.bottom = m_context.m_nExtentHeight;
    return previous;
}

double CPage::SetBottomMargin(double inches)
{
    const double previous = ToInches(m_context.m_rect.bottom, VERTRES);
    if (inches > 0.0)
        SetBottomMargin(ToDeviceUnits(inches, VERTRES));
    else if (inches < 0.0)
        SetBottomMargin(-1);
    return previous;
}

int CPage::LineGap() const
{
    // Example: 12 pt at spacing 1.5 on a 96 dpi MM_TEXT page is 12/72 inch = 16 pixels, times 0.5,
    // giving a gap of 8.
    if (m_dLineSpacing <= 1.0)
        return 0;
    return int(ToDeviceUnits(m_context.m_nPointSize / 72.0, VERTRES) * (m_dLineSpacing - 1.0));
}

CPrintTable* CPage::TableOf(const PrintTableDef* pDef) const
{
    // A definition this page has not printed has no layout here.
    if (!pDef || !pDef->m_bPrinted)
        return nullptr;
    // The latest layout made for that address: a definition on the stack of
    // a caller that prints several tables reuses the address of the last.
    const auto it =
        std::find_if(m_tables.rbegin(), m_tables.rend(),
                     [pDef](const std::unique_ptr<CPrintTable>& t) { return t->GetDefinition() == pDef; });
    return it != m_tables.rend() ? it->get() : nullptr;
}
