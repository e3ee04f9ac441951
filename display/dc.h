// A device context over QPainter: the printer, PDF or preview device a page
// draws on, with the mapping modes, saved states, text attributes and the
// drawing calls the page engine and the list printer use.
// Logical coordinates map to device pixels through the mapping mode; text is
// laid out in device pixels (the page switches to MM_TEXT before drawing
// text, as every caller here does).
#pragma once

#include "display/printing.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QImage;
class QPainter;
class QPaintDevice;

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// DrawText formats.
enum : unsigned {
    DT_TOP = 0x000,
    DT_LEFT = 0x000,
    DT_CENTER = 0x001,
    DT_RIGHT = 0x002,
    DT_VCENTER = 0x004, // single-line text only
    DT_BOTTOM = 0x008,  // single-line text only
    DT_WORDBREAK = 0x010,
    DT_SINGLELINE = 0x020,
    DT_EXPANDTABS = 0x040,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000, // single-line text too wide ends in "…"
};

// The metrics of the font selected into a device context, in device pixels.
struct TextMetrics
{
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

class CDC
{
public:
    CDC() = default;
    // A context on an active painter; bPrinting marks a printer or PDF job
    // (or its preview) rather than a screen.
    CDC(QPainter* pPainter, bool bPrinting);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    void Attach(QPainter* pPainter, bool bPrinting);
    // A context on a device that is not painted on yet (a printer before its
    // document starts): metrics and fonts work, drawing does nothing until
    // Attach gives it a painter.
    void AttachDevice(QPaintDevice* pDevice, bool bPrinting);
    QPainter* Detach();
    QPainter* GetPainter() const { return m_pPainter; }
    QPaintDevice* GetDevice() const;
    bool IsPrinting() const { return m_bPrinting; }

    // HORZRES, VERTRES (the printable area in device pixels), LOGPIXELSX/Y,
    // the PHYSICAL* sizes and offsets of the paper; 0 for other indexes.
    int GetDeviceCaps(int index) const;

    // ---- mapping
    int SetMapMode(int mode);
    QPoint SetWindowOrg(int x, int y);
    QSize SetWindowExt(int cx, int cy);
    QPoint SetViewportOrg(int x, int y);
    QSize SetViewportExt(int cx, int cy);
    QPoint LPtoDP(QPoint point) const;
    QRect LPtoDP(const QRect& rect) const;
    QPoint DPtoLP(QPoint point) const;
    QRect DPtoLP(const QRect& rect) const;
    // A uniform scale applied to everything drawn, for content laid out for
    // a wider page than the device has (1.0: none). Not part of the saved
    // state.
    void SetContentScale(double scale) { m_contentScale = scale > 0.0 ? scale : 1.0; }
    double GetContentScale() const { return m_contentScale; }

    // ---- saved states: SaveDC answers the new depth; RestoreDC(-1) pops one
    int SaveDC();
    bool RestoreDC(int nSavedDC = -1);

    // ---- attributes; each setter answers the previous value
    QColor SetTextColor(const QColor& color);
    QColor GetTextColor() const { return m_state.textColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    QFont SelectFont(const QFont& font);
    QPen SelectPen(const QPen& pen);
    QBrush SelectBrush(const QBrush& brush);
    TextMetrics GetTextMetrics() const;

    // ---- drawing in logical coordinates
    // Draws (or with DT_CALCRECT measures: rect keeps its top-left corner
    // and grows or shrinks to the text) and answers the text's height.
    int DrawText(const QString& text, QRect& rect, unsigned format);
    // Draws as DrawText does and answers in measured what DrawText with
    // DT_CALCRECT answers for the same text, rectangle and format, taken
    // from the layout the drawing made (the text is laid out once).
    void DrawTextMeasured(const QString& text, const QRect& rect, unsigned format, QRect& measured);
    // Draws text turned counter-clockwise by degrees about the rectangle's
    // top-left corner.
    void DrawRotatedText(const QString& text, const QRect& rect, unsigned format, double degrees);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(const QRect& rect);
    void FillRect(const QRect& rect, const QBrush& brush);
    // A picture stretched into the rectangle with smooth scaling.
    void StretchImage(const QImage& image, const QRect& rect);
    // The painter made ready for drawing in device pixels (as LPtoDP gives
    // them), for code that draws on it directly; null before painting.
    QPainter* PrepareDevicePainter();

private:
    struct State
    {
        int mapMode = MM_TEXT;
        QPoint windowOrg;
        QSize windowExt{1, 1};
        QPoint viewportOrg;
        QSize viewportExt{1, 1};
        QColor textColor{Qt::black};
        QColor bkColor{Qt::white};
        int bkMode = OPAQUE;
        QFont font;
        QPen pen{QBrush(Qt::black), 0.0};
        QBrush brush{Qt::white};
        QPoint position;
    };

    // DT_CALCRECT's rectangle for the text's laid-out size, from rect's
    // top-left corner.
    QRect MeasuredOf(const QRect& rect, const QSizeF& laidOut, unsigned format) const;
    // Prepares the painter for a drawing call in device pixels.
    void PreparePainter() const;
    // Sets the painter's font, text colour and background for a text.
    void PrepareText() const;
    // A logical pen width in device pixels.
    double DevicePenWidth(double width) const;

    QPainter* m_pPainter = nullptr;
    QPaintDevice* m_pDevice = nullptr;
    bool m_bPrinting = false;
    double m_contentScale = 1.0;
    State m_state;
    QList<State> m_saved;
};
