// Regions of a page.

#include "reports/printregion.h"

#include "reports/page.h"

#include <algorithm>

// Example: right 5000 with an extent width of 6000 and a margin right of 4800 passes the check and
// is stored as 4800. The inner corner starts one unit inside the outline.
bool CPrintRegion::Create(CPage* pPage, int top, int left, int right, int bottom)
{
    if (!pPage)
        return false;
    const PrintContext& c = pPage->GetContext();
    if (top < 0 || left < 0 || right > c.m_nExtentWidth || bottom > c.m_nExtentHeight)
        return false;
    m_pPage = pPage;
    m_nTop = top;
    m_nLeft = left;
    m_nBottom = std::min(bottom, c.m_rect.bottom);
    m_nRight = std::min(right, c.m_rect.right);
    m_nInnerTop = top + 1;
    m_nInnerLeft = left + 1;

    // Save and restore bracket the fill so the page's rectangle and fill are unchanged for
    // whatever prints next.
    pPage->SaveContext();
    PrintContext& context = pPage->GetContext();
    context.m_rect = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    context.m_nFill = m_nFill;
    pPage->GetPrinter()->FillArea(context);
    pPage->RestoreContext();
    return true;
}

void CPrintRegion::PrintCaption(const QString& text, int size, int flags, int fill)
{
    if (!m_pPage)
        return;
    m_pPage->SaveContext();
    PrintContext& context = m_pPage->GetContext();
    context.m_rect = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    context.m_strText = text;
    context.m_nPointSize = size;
    context.m_nTextFlags = flags;
    // Measuring with a zero bottom gives the text's own height, and the band is that plus 10.
    // Otherwise the band is twice the point size in inches, so size 10 makes 20/72 inch in
    // vertical device units.
    if (flags & kPrintFillBackground) {
        // The band is as high as the text plus a little.
        context.m_rect.bottom = 0;
        m_pPage->GetPrinter()->MeasureText(context, 1.0);
        context.m_rect.bottom = context.m_lastRect.bottom + 10;
    } else {
        context.m_rect.bottom = m_nTop + m_pPage->ToDeviceUnits(2.0 * size / 72.0, VERTRES);
    }
    context.m_rect.bottom = std::min(context.m_rect.bottom, m_nBottom);
    context.m_nTextFlags = flags | kPrintSingleLine | kPrintVCenter;
    context.m_nFill = fill;
    // Kept before RestoreContext resets the context, so the inner top can move below the band.
    const int captionBottom = context.m_rect.bottom;
    m_pPage->GetPrinter()->WriteText(context, 1.0);
    m_pPage->RestoreContext();
    m_nInnerTop = captionBottom + 1;
}

void CPrintRegion::DrawBorder()
{
    if (!m_pPage)
        return;
    m_pPage->SaveContext();
    PrintContext& context = m_pPage->GetContext();
    context.m_rect = {m_nLeft, m_nTop, m_nRight, m_nBottom};
    m_pPage->GetPrinter()->StrokeBox(context, 1);
    m_pPage->RestoreContext();
}
