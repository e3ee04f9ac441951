// The device context over QPainter.

#include "display/dc.h"

#include "platform/ui/celltext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace {

// Centre wins over right, and single-line wins over word-break. With neither of these, lines break
// only at newline characters.
int QtTextFlags(unsigned format)
{
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical placement applies to single-line text only.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    return flags;
}

// Maps one coordinate between origin and extent pairs, rounding to nearest. Example: window origin
// 0 with extent 100, and viewport origin 50 with extent 300, map 10 to 50 + round(10 × 300 / 100)
// = 80. A zero source extent maps every value to the target origin.
int MapAxis(int value, int fromOrg, int fromExt, int toOrg, int toExt)
{
    if (fromExt == 0)
        return toOrg;
    return toOrg + int(std::lround(double(value - fromOrg) * toExt / fromExt));
}

} // namespace

CDC::CDC(QPainter* pPainter, bool bPrinting)
{
    Attach(pPainter, bPrinting);
}

void CDC::Attach(QPainter* pPainter, bool bPrinting)
{
    AttachDevice(pPainter ? pPainter->device() : nullptr, bPrinting);
    // AttachDevice clears m_pPainter, so the painter is set only after it returns.
    m_pPainter = pPainter;
}

void CDC::AttachDevice(QPaintDevice* pDevice, bool bPrinting)
{
    m_pPainter = nullptr;
    m_pDevice = pDevice;
    m_bPrinting = bPrinting;
    m_saved.clear();
    m_state = State();
    m_state.font = QFont(QStringLiteral("Arial"));
    // With m_pPainter already cleared, this reads the new device's dpi.
    const int dpi = GetDeviceCaps(LOGPIXELSY);
    // The default font is 10 points in device pixels: at 96 dpi that is 96 × 10 / 72 = 13. With no
    // device the dpi reads 0, and 13 is used.
    m_state.font.setPixelSize(qMax(1, dpi > 0 ? dpi * 10 / 72 : 13));
}

QPainter* CDC::Detach()
{
    QPainter* pPainter = m_pPainter;
    m_pPainter = nullptr;
    m_pDevice = nullptr;
    // The saved states go with the device; the current state stays until the next attach resets
    // it.
    m_saved.clear();
    return pPainter;
}

QPaintDevice* CDC::GetDevice() const
{
    // A painter's device takes precedence over a device attached alone.
    return m_pPainter ? m_pPainter->device() : m_pDevice;
}

int CDC::GetDeviceCaps(int index) const
{
    const QPaintDevice* device = GetDevice();
    if (!device)
        return 0;
    // Printers and PDF writers are paged devices; any other device reports its own size as the
    // physical size and an offset of 0.
    const auto* paged = dynamic_cast<const QPagedPaintDevice*>(device);
    switch (index) {
    case HORZRES:
        return device->width();
    case VERTRES:
        return device->height();
    case LOGPIXELSX:
        return device->logicalDpiX();
    case LOGPIXELSY:
        return device->logicalDpiY();
    case PHYSICALWIDTH:
        return paged ? paged->pageLayout().fullRectPixels(device->logicalDpiX()).width() : device->width();
    case PHYSICALHEIGHT:
        return paged ? paged->pageLayout().fullRectPixels(device->logicalDpiY()).height() : device->height();
    case PHYSICALOFFSETX:
        // The offset is where the printable area starts within the full page, in device pixels at
        // the device's dpi.
        return paged ? paged->pageLayout().paintRectPixels(device->logicalDpiX()).left() : 0;
    case PHYSICALOFFSETY:
        return paged ? paged->pageLayout().paintRectPixels(device->logicalDpiY()).top() : 0;
    default:
        return 0;
    }
}

// ------------------------------------------------------------------- mapping

int CDC::SetMapMode(int mode)
{
    const int previous = m_state.mapMode;
    // Any mode other than MM_ANISOTROPIC becomes MM_TEXT, whose 1:1 extents leave the origins as a
    // plain shift.
    m_state.mapMode = mode == MM_ANISOTROPIC ? MM_ANISOTROPIC : MM_TEXT;
    if (m_state.mapMode == MM_TEXT) {
        m_state.windowExt = QSize(1, 1);
        m_state.viewportExt = QSize(1, 1);
    }
    return previous;
}

QPoint CDC::SetWindowOrg(int x, int y)
{
    const QPoint previous = m_state.windowOrg;
    m_state.windowOrg = QPoint(x, y);
    return previous;
}

QSize CDC::SetWindowExt(int cx, int cy)
{
    const QSize previous = m_state.windowExt;
    // Extents change only in MM_ANISOTROPIC and never to zero, so no extent set here can make a
    // mapping divide by zero.
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.windowExt = QSize(cx, cy);
    return previous;
}

QPoint CDC::SetViewportOrg(int x, int y)
{
    const QPoint previous = m_state.viewportOrg;
    m_state.viewportOrg = QPoint(x, y);
    return previous;
}

QSize CDC::SetViewportExt(int cx, int cy)
{
    const QSize previous = m_state.viewportExt;
    if (m_state.mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0)
        m_state.viewportExt = QSize(cx, cy);
    return previous;
}

QPoint CDC::LPtoDP(QPoint point) const
{
    const State& s = m_state;
    return QPoint(
        MapAxis(point.x(), s.windowOrg.x(), s.windowExt.width(), s.viewportOrg.x(), s.viewportExt.width()),
        MapAxis(point.y(), s.windowOrg.y(), s.windowExt.height(), s.viewportOrg.y(), s.viewportExt.height()));
}

QRect CDC::LPtoDP(const QRect& rect) const
{
    // Rectangles keep GDI's exclusive right and bottom edges.
    const QPoint topLeft = LPtoDP(QPoint(rect.left(), rect.top()));
    // Example: with origins 0, window extent 100 and viewport extent 300, the rect (10, 10, 5 × 5)
    // maps its corners 10 and 15 to 30 and 45, so the device rect is 15 × 15.
    const QPoint bottomRight = LPtoDP(QPoint(rect.left() + rect.width(), rect.top() + rect.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QPoint CDC::DPtoLP(QPoint point) const
{
    const State& s = m_state;
    return QPoint(
        MapAxis(point.x(), s.viewportOrg.x(), s.viewportExt.width(), s.windowOrg.x(), s.windowExt.width()),
        MapAxis(point.y(), s.viewportOrg.y(), s.viewportExt.height(), s.windowOrg.y(), s.windowExt.height()));
}

QRect CDC::DPtoLP(const QRect& rect) const
{
    const QPoint topLeft = DPtoLP(QPoint(rect.left(), rect.top()));
    const QPoint bottomRight = DPtoLP(QPoint(rect.left() + rect.width(), rect.top() + rect.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

// ------------------------------------------------------------ saved states

int CDC::SaveDC()
{
    // The returned depth is the number to pass to RestoreDC to come back to this state.
    m_saved.append(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int nSavedDC)
{
    if (m_saved.isEmpty())
        return false;
    // A negative number counts back from the latest. With three states saved, -1 gives 3 + 1 - 1 =
    // 3, the latest, and -3 gives 1.
    if (nSavedDC < 0)
        nSavedDC = int(m_saved.size()) + 1 + nSavedDC;
    if (nSavedDC < 1 || nSavedDC > m_saved.size())
        return false;
    m_state = m_saved.at(nSavedDC - 1);
    // Restoring a state removes it and every later one.
    m_saved.resize(nSavedDC - 1);
    return true;
}

// --------------------------------------------------------------- attributes

QColor CDC::SetTextColor(const QColor& color)
{
    const QColor previous = m_state.textColor;
    m_state.textColor = color;
    return previous;
}

int CDC::SetBkMode(int mode)
{
    const int previous = m_state.bkMode;
    // Anything other than TRANSPARENT counts as OPAQUE.
    m_state.bkMode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE;
    return previous;
}

// Selecting only records the attribute. The painter sees it when the next drawing call prepares
// it.
QFont CDC::SelectFont(const QFont& font)
{
    const QFont previous = m_state.font;
    m_state.font = font;
    return previous;
}

QPen CDC::SelectPen(const QPen& pen)
{
    const QPen previous = m_state.pen;
    m_state.pen = pen;
    return previous;
}

QBrush CDC::SelectBrush(const QBrush& brush)
{
    const QBrush previous = m_state.brush;
    m_state.brush = brush;
    return previous;
}

TextMetrics CDC::GetTextMetrics() const
{
    // The metrics come from the font resolved for the current device, so a printer's dpi gives
    // different numbers from the screen's.
    const QFontMetrics metrics(m_state.font, GetDevice());
    TextMetrics tm;
    tm.tmHeight = metrics.height();
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmExternalLeading = metrics.leading();
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    return tm;
}

// ------------------------------------------------------------------ drawing

void CDC::PreparePainter() const
{
    // Each state set marks it changed, even to what it was, and a PDF page
    // then writes its graphics state out again: only a change is set.
    const QTransform scale = QTransform::fromScale(m_contentScale, m_contentScale);
    if (m_pPainter->worldTransform() != scale)
        m_pPainter->setWorldTransform(scale);
    // Every drawing call leaves antialiasing off, whatever the caller set on the painter.
    if (m_pPainter->testRenderHint(QPainter::Antialiasing))
        m_pPainter->setRenderHint(QPainter::Antialiasing, false);
}

void CDC::PrepareText() const
{
    // A font set again is resolved for the device again and its glyphs'
    // engines looked up anew: only a change is set, as for the background.
    if (m_pPainter->font() != m_state.font)
        m_pPainter->setFont(m_state.font);
    // The pen is set every time, because LineTo and Rectangle put their own pens on the painter
    // between text draws.
    m_pPainter->setPen(m_state.textColor);
    const Qt::BGMode mode = m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
    if (m_pPainter->backgroundMode() != mode)
        m_pPainter->setBackgroundMode(mode);
    const QBrush& background = m_pPainter->background();
    // Any brush that is not solid in the state's background colour is replaced.
    if (background.style() != Qt::SolidPattern || background.color() != m_state.bkColor)
        m_pPainter->setBackground(QBrush(m_state.bkColor));
}

QPainter* CDC::PrepareDevicePainter()
{
    if (m_pPainter)
        PreparePainter();
    return m_pPainter;
}

double CDC::DevicePenWidth(double width) const
{
    // Outside MM_ANISOTROPIC a width is already in device pixels. Example: a window extent of 1000
    // and a viewport extent of 250 make a 4-unit pen 1 pixel wide; a flipped axis still gives a
    // positive width.
    if (m_state.mapMode != MM_ANISOTROPIC || m_state.windowExt.width() == 0)
        return width;
    return std::abs(width * m_state.viewportExt.width() / m_state.windowExt.width());
}

int CDC::DrawText(const QString& text, QRect& rect, unsigned format)
{
    const QRect device = LPtoDP(rect);
    const int flags = QtTextFlags(format);
    const QFontMetrics metrics(m_state.font, GetDevice());

    // DT_CALCRECT draws nothing and needs no painter; it only measures the text and rewrites the
    // size of rect.
    if (format & DT_CALCRECT) {
        QRect measured;
        // Unwrapped text, or wrapping text with no width to wrap in, is measured unbounded;
        // otherwise the lines wrap at the rectangle's device width. Horizontal alignment is
        // dropped so the measured box starts at x = 0.
        if ((format & DT_SINGLELINE) || !(format & DT_WORDBREAK) || device.width() <= 0) {
            const int lineFlags = flags & ~int(Qt::TextWordWrap);
            measured = metrics.boundingRect(QRect(0, 0, 1 << 24, 1 << 24),
                                            lineFlags & ~Qt::AlignHorizontal_Mask, text);
        } else {
            measured = metrics.boundingRect(QRect(0, 0, device.width(), 1 << 24),
                                            flags & ~Qt::AlignHorizontal_Mask, text);
        }
        const QRect grown(device.topLeft(), QSize(measured.width(), measured.height()));
        const QRect logical = DPtoLP(grown);
        // The top-left stays in logical units; only the size comes back through DPtoLP.
        rect = QRect(rect.topLeft(), logical.size());
        return logical.height();
    }

    if (!m_pPainter)
        return 0;
    PreparePainter();
    PrepareText();
    QRect drawn;
    // The ellipsis cut applies only to single lines, through celltext::OneLine at the device
    // width.
    const bool cut = (format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE);
    m_pPainter->drawText(device, flags, cut ? celltext::OneLine(metrics, text, device.width()) : text,
                         &drawn);
    // The return value is the drawn text's logical height, matching what DT_CALCRECT returns for
    // the measured text.
    return DPtoLP(drawn).height();
}

QRect CDC::MeasuredOf(const QRect& rect, const QSizeF& laidOut, unsigned format) const
{
    // DT_CALCRECT lays the text out in a rectangle 2^24 pixels high from
    // (0, 0), placed vertically as the format says, and takes the whole
    // pixels the placed text touches.
    constexpr double kHigh = 1 << 24;
    double top = 0;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = (kHigh - laidOut.height()) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = kHigh - laidOut.height();
    // toAlignedRect rounds outward. A laid-out height of 12.3 spans 13 pixels from top 0, but can
    // span 14 from the fractional top that centring gives.
    const QSize size = QRectF(QPointF(0, top), laidOut).toAlignedRect().size();
    // The size goes to device units from the device top-left of rect and back again, so it scales
    // the same way as DrawText's measuring.
    const QRect logical = DPtoLP(QRect(LPtoDP(rect).topLeft(), size));
    return QRect(rect.topLeft(), logical.size());
}

void CDC::DrawTextMeasured(const QString& text, const QRect& rect, unsigned format, QRect& measured)
{
    const QRect device = LPtoDP(rect);
    // The drawing lays the text out as DT_CALCRECT does unless it wraps at
    // no width, is cut to fit, or has length variants (U+009C) that another
    // rectangle would choose among otherwise.
    const bool wrapsAtNoWidth = !(format & DT_SINGLELINE) && (format & DT_WORDBREAK) && device.width() <= 0;
    const bool cut = (format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE);
    QRectF bounds;
    // A single painter call both draws the text and returns its laid-out bounds. The other cases
    // draw through DrawText and leave bounds empty.
    if (m_pPainter && !text.isEmpty() && !wrapsAtNoWidth && !cut && !text.contains(QChar(0x9c))) {
        PreparePainter();
        PrepareText();
        m_pPainter->drawText(QRectF(device), QtTextFlags(format), text, &bounds);
    } else {
        QRect drawn = rect;
        DrawText(text, drawn, format & ~unsigned(DT_CALCRECT));
    }
    // Empty bounds, from the fallback path or text laid out with no height, mean the text is
    // measured again with DT_CALCRECT.
    if (bounds.height() > 0) {
        measured = MeasuredOf(rect, bounds.size(), format);
    } else {
        measured = rect;
        DrawText(text, measured, format | DT_CALCRECT);
    }
}

void CDC::DrawRotatedText(const QString& text, const QRect& rect, unsigned format, double degrees)
{
    if (!m_pPainter)
        return;
    const QRect device = LPtoDP(rect);
    PreparePainter();
    // The text turns about the rectangle's device top-left, and because Qt's y axis points down, a
    // positive number of degrees turns it counterclockwise. The rotation stays on the painter
    // until the next PreparePainter sets the world transform back.
    m_pPainter->translate(device.topLeft());
    m_pPainter->rotate(-degrees);
    PrepareText();
    // The text is laid out in a box of the rectangle's device size, placed at the rotated origin.
    m_pPainter->drawText(QRect(QPoint(0, 0), device.size()), QtTextFlags(format), text);
}

void CDC::MoveTo(int x, int y)
{
    m_state.position = QPoint(x, y);
}

void CDC::LineTo(int x, int y)
{
    // Without a painter only the current position moves, so a MoveTo and LineTo chain stays in
    // step.
    if (m_pPainter) {
        PreparePainter();
        QPen pen = m_state.pen;
        // The pen width is given in logical units and is scaled to device pixels for this line.
        pen.setWidthF(DevicePenWidth(pen.widthF()));
        m_pPainter->setPen(pen);
        m_pPainter->drawLine(LPtoDP(m_state.position), LPtoDP(QPoint(x, y)));
    }
    m_state.position = QPoint(x, y);
}

void CDC::Rectangle(const QRect& rect)
{
    if (!m_pPainter)
        return;
    // Drawn as a rectangle, not as the polygon of its corners: the same
    // outline, which a PDF page writes in a few bytes instead of as a path.
    const QRect r = rect.normalized();
    PreparePainter();
    const QPointF from = LPtoDP(r.topLeft());
    // The far corner is left + width, the exclusive edge, so the outline covers the same device
    // extent as LPtoDP of the rect.
    const QPointF to = LPtoDP(QPoint(r.left() + r.width(), r.top() + r.height()));
    QPen pen = m_state.pen;
    pen.setWidthF(DevicePenWidth(pen.widthF()));
    m_pPainter->setPen(pen);
    m_pPainter->setBrush(m_state.brush);
    m_pPainter->drawRect(QRectF(from, to).normalized());
}

void CDC::FillRect(const QRect& rect, const QBrush& brush)
{
    // A NoBrush fill draws nothing.
    if (!m_pPainter || brush.style() == Qt::NoBrush)
        return;
    PreparePainter();
    m_pPainter->fillRect(LPtoDP(rect.normalized()), brush);
}

void CDC::StretchImage(const QImage& image, const QRect& rect)
{
    // A null image, or a rectangle with no area, draws nothing.
    if (!m_pPainter || image.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    PreparePainter();
    // Smooth scaling is on only for this image and is turned off afterwards, so later drawing is
    // unaffected.
    m_pPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_pPainter->drawImage(LPtoDP(rect), image);
    m_pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}
