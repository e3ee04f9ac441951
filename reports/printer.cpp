// The page writer over the device context.

#include "reports/printer.h"

#include <QFontMetrics>
#include <algorithm>

// Unknown fill values, kFillNone among them, give a hollow brush.
QBrush CPrinter::FillBrush(int fill)
{
    // First match wins, as the fill values are tested in this order.
    if (fill == kFillGrey)
        return QBrush(QColor(128, 128, 128));
    if (fill == kFillLightGrey)
        return QBrush(QColor(192, 192, 192));
    if (fill == kFillDarkGrey)
        return QBrush(QColor(64, 64, 64));
    if (fill == kFillBlack)
        return QBrush(Qt::black);
    return QBrush(Qt::NoBrush);
}

// Any style not listed, solid included, is drawn solid.
Qt::PenStyle CPrinter::LineStyle(int style)
{
    switch (style) {
    case kLineDashed:
        return Qt::DashLine;
    case kLineDotted:
        return Qt::DotLine;
    case kLineDashDot:
        return Qt::DashDotLine;
    case kLineDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Box outlines know only dashed and dotted; dash-dot styles are drawn solid.
Qt::PenStyle CPrinter::BoxStyle(int style)
{
    if (style == kLineDashed)
        return Qt::DashLine;
    if (style == kLineDotted)
        return Qt::DotLine;
    return Qt::SolidLine;
}

// The face name is cut to 31 characters. Pixels are points times dpi over 72, rounded half up: 10
// points at 600 dpi gives (12000 + 72) / 144 = 83.
QFont CPrinter::MakeFont(const PrintContext& context, int logPixelsY)
{
    QFont font(context.m_strFontName.left(31));
    // The style hint only steers the fallback when the named face is missing.
    font.setStyleHint(QFont::SansSerif);
    // Point size to pixels at the device's resolution, rounded.
    const qint64 pixels = (qint64(context.m_nPointSize) * logPixelsY * 2 + 72) / 144;
    // Worked in 64 bits so that a huge point size cannot overflow; zero or negative sizes become 1
    // pixel.
    font.setPixelSize(int(std::clamp<qint64>(pixels, 1, 1 << 20)));
    font.setWeight((context.m_nTextFlags & kPrintBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(context.m_nTextFlags & kPrintItalic);
    font.setUnderline(context.m_nTextFlags & kPrintUnderline);
    font.setStrikeOut(context.m_nTextFlags & kPrintStrikeOut);
    return font;
}

CPrinter::DeviceFont& CPrinter::FontOn(const PrintContext& context, int logPixelsY, QPaintDevice* device)
{
    // Only the style flags go into the key, since the other flags do not change the font.
    const int style = context.m_nTextFlags & (kPrintBold | kPrintItalic | kPrintUnderline | kPrintStrikeOut);
    // One font is kept; a change of face, size, style, resolution or device replaces it, and with
    // it its advances and recorded metrics.
    if (m_font && m_font->points == context.m_nPointSize && m_font->style == style &&
        m_font->logPixelsY == logPixelsY && m_font->device == device && m_font->name == context.m_strFontName)
        return *m_font;
    // A font made for the device is the one a painter on it would make of
    // it: drawing and measuring share its glyphs.
    const QFont made = MakeFont(context, logPixelsY);
    const QFont font = device ? QFont(made, device) : made;
    m_font = DeviceFont{context.m_strFontName,
                        context.m_nPointSize,
                        style,
                        logPixelsY,
                        device,
                        font,
                        device ? QFontMetrics(font, device) : QFontMetrics(font)};
    return *m_font;
}

std::array<int, 256> CPrinter::DeviceFont::FreshAdvances()
{
    std::array<int, 256> advances;
    // -1 marks an advance not measured yet.
    advances.fill(-1);
    return advances;
}

// Each advance is measured once per font and then read from the table. An empty text sums to 0 and
// surely fits.
bool CPrinter::DeviceFont::SurelyFits(const QString& text, int width)
{
    // Shaping a line of these characters (kerning, ligatures) changes its
    // width by far less than the fifth left spare; anything else, and any
    // control character, is laid out.
    qint64 sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Rejects C0 controls, DEL with the C1 controls, and everything above Latin-1.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff)
            return false;
        int& advance = latinAdvances[u];
        if (advance < 0)
            advance = metrics.horizontalAdvance(c);
        sum += advance;
    }
    // The sum may reach four fifths of the width: at width 1000, a sum of 800 fits (4000 <= 4000)
    // and 801 does not.
    return sum * 5 <= qint64(width) * 4;
}

unsigned CPrinter::TextFormat(int flags)
{
    // No prefix processing, so an ampersand prints as itself.
    unsigned format = DT_NOPREFIX;
    // Centring wins over right alignment when both flags are set.
    if (flags & kPrintCenter)
        format |= DT_CENTER;
    else if (flags & kPrintRight)
        format |= DT_RIGHT;
    if (flags & kPrintVCenter)
        format |= DT_VCENTER;
    if (flags & kPrintExpandTabs)
        format |= DT_EXPANDTABS;
    if (flags & kPrintNoClip)
        format |= DT_NOCLIP;
    // A text that is not single-line wraps at words.
    format |= (flags & kPrintSingleLine) ? DT_SINGLELINE : DT_WORDBREAK;
    return format;
}

// Adds the offset to both horizontal edges, then converts to device pixels. With right 900, offset
// 50 and extent 800, the limited right edge is min(950, 750) = 750.
QRect CPrinter::DeviceRect(const PrintContext& context, bool limitWidth) const
{
    const PageRect& r = context.m_rect;
    int right = r.right + context.m_nOffset;
    if (limitWidth)
        right = std::min(right, context.m_nExtentWidth - context.m_nOffset);
    const PageRect shifted{r.left + context.m_nOffset, r.top, right, r.bottom};
    return context.m_pDC->LPtoDP(shifted.ToQRect());
}

void CPrinter::RecordMeasured(PrintContext& context, const QRect& measured)
{
    // Back to page units with the page's own mapping, which must be in force again here.
    PageRect page = PageRect::FromQRect(context.m_pDC->DPtoLP(measured));
    // The record is kept in page coordinates: a later text that starts at
    // the last right edge gets the offset added once, not twice.
    page.left -= context.m_nOffset;
    page.right -= context.m_nOffset;
    context.m_nLastHeight = page.bottom - page.top;
    context.m_nLastRight = page.right;
    context.m_lastRect = page;
}

int CPrinter::WriteText(PrintContext& context, double lineSpacing)
{
    CDC* pDC = context.m_pDC;
    // Nothing is drawn or recorded, and a pending escapement is dropped as well.
    if (context.m_strText.isEmpty() || !pDC) {
        m_nEscapement = 0;
        return context.m_nPointSize * 2;
    }

    QRect rect = DeviceRect(context, true);
    // Device pixels with a zero origin match the rectangle DeviceRect already converted; RestoreDC
    // puts the page's mapping back.
    pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    DeviceFont& font = FontOn(context, pDC->GetDeviceCaps(LOGPIXELSY), pDC->GetDevice());
    pDC->SelectFont(font.font);

    const unsigned format = TextFormat(context.m_nTextFlags);
    // A rectangle with no right or bottom edge means no box: measuring first sizes it to the text.
    if (context.m_rect.right == 0 && context.m_rect.bottom == 0)
        pDC->DrawText(context.m_strText, rect, format | DT_CALCRECT);
    QRect measured = rect;
    // A line of text stays inside its box (a table cell): a longer one is
    // cut and ends in an ellipsis instead of running into its neighbour.
    QString text = context.m_strText;
    // Only a clipped, unrotated single line with some width is cut. SurelyFits skips measuring the
    // whole text for most short cells.
    if ((format & DT_SINGLELINE) && !(format & DT_NOCLIP) && m_nEscapement == 0 && rect.width() > 0) {
        if (!font.SurelyFits(text, rect.width()) && font.metrics.horizontalAdvance(text) > rect.width())
            text = font.metrics.elidedText(text, Qt::ElideRight, rect.width());
    }

    if (context.m_nTextFlags & kPrintFillBackground) {
        const int fill = context.m_nFill;
        // The grey fill keeps the opaque background mode; the darker fills use white text so that
        // it stays readable.
        if (fill == kFillBlack || fill == kFillLightGrey || fill == kFillDarkGrey)
            pDC->SetBkMode(TRANSPARENT);
        if (fill == kFillBlack || fill == kFillDarkGrey)
            pDC->SetTextColor(Qt::white);
        const QBrush previous = pDC->SelectBrush(FillBrush(fill));
        pDC->Rectangle(rect);
        // The brush is restored so that a later box or line does not inherit the fill.
        pDC->SelectBrush(previous);
    }

    // The text is laid out once, for drawing and the record alike.
    if (m_nEscapement != 0) {
        pDC->DrawRotatedText(text, rect, format, m_nEscapement / 10.0);
        // A rotated text is measured as if unrotated, after it is drawn.
        pDC->DrawText(text, measured, format | DT_CALCRECT);
    } else {
        pDC->DrawTextMeasured(text, rect, format, measured);
    }
    // The row advance follows the point size, not the measured height: 10 points at a spacing of
    // 1.5 advance 15.
    const int advance = int(context.m_nPointSize * lineSpacing);

    if (context.m_pMetrics) {
        // Taken at the font's first text and reused while the same font is kept.
        if (!font.textMetrics)
            font.textMetrics = pDC->GetTextMetrics();
        *context.m_pMetrics = *font.textMetrics;
    }
    // Restored before recording, since RecordMeasured converts with the page's mapping.
    pDC->RestoreDC(-1);
    RecordMeasured(context, measured);
    m_nEscapement = 0;
    return advance;
}

// Unlike WriteText, it has no width limit, makes its font afresh, leaves the escapement alone and
// measures an empty text too.
int CPrinter::MeasureText(PrintContext& context, double lineSpacing)
{
    CDC* pDC = context.m_pDC;
    if (!pDC)
        return int(context.m_nPointSize * lineSpacing);
    QRect rect = DeviceRect(context, false);
    pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    pDC->SelectFont(MakeFont(context, pDC->GetDeviceCaps(LOGPIXELSY)));
    // The measuring call grows or shrinks the rectangle to the text, and that rectangle is what is
    // recorded.
    pDC->DrawText(context.m_strText, rect, TextFormat(context.m_nTextFlags) | DT_CALCRECT);
    pDC->RestoreDC(-1);
    RecordMeasured(context, rect);
    return int(context.m_nPointSize * lineSpacing);
}

void CPrinter::StrokeLine(PrintContext& context, int width)
{
    CDC* pDC = context.m_pDC;
    if (!pDC)
        return;
    const PageRect& r = context.m_rect;
    // The line takes the text colour, so a line follows the colour set for text.
    QPen pen(QBrush(pDC->GetTextColor()), width, LineStyle(context.m_nLineStyle));
    const QPen previous = pDC->SelectPen(pen);
    pDC->MoveTo(r.left + context.m_nOffset, r.top);
    pDC->LineTo(r.right + context.m_nOffset, r.bottom);
    // The previous pen is restored so that later drawing is not affected.
    pDC->SelectPen(previous);
}

void CPrinter::StrokeBox(PrintContext& context, int width)
{
    CDC* pDC = context.m_pDC;
    if (!pDC)
        return;
    const PageRect& r = context.m_rect;
    const int off = context.m_nOffset;
    QPen pen(QBrush(pDC->GetTextColor()), width, BoxStyle(context.m_nLineStyle));
    // Mitred joins keep the box's corners square with thick pens.
    pen.setJoinStyle(Qt::MiterJoin);
    const QPen previousPen = pDC->SelectPen(pen);
    // A box with no fill keeps the hollow brush and draws only its outline.
    const QBrush previousBrush = pDC->SelectBrush(FillBrush(context.m_nFill));
    pDC->Rectangle(PageRect{r.left + off, r.top, r.right + off, r.bottom}.ToQRect());
    pDC->SelectBrush(previousBrush);
    pDC->SelectPen(previousPen);
}

// The area is filled with no outline.
void CPrinter::FillArea(PrintContext& context)
{
    CDC* pDC = context.m_pDC;
    if (!pDC)
        return;
    const PageRect& r = context.m_rect;
    pDC->FillRect(
        PageRect{r.left + context.m_nOffset, r.top, r.right + context.m_nOffset, r.bottom}.ToQRect(),
        FillBrush(context.m_nFill));
}
