// The writer of a page: turns the current drawing state (PrintContext) into
// calls on its device context. Every line makes its pen afresh; a text takes
// the font of the last text when it asks for the same one (the cells of a
// table), so its glyphs are looked up and its metrics taken once. The device
// context's state is saved and restored around each text. A test can put a
// recording writer in its place (recordingprinter.h).
#pragma once

#include "reports/printcontext.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <array>
#include <optional>

class QPaintDevice;

class CPrinter
{
public:
    CPrinter() = default;
    virtual ~CPrinter() = default;
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // Measures the context's text in its rectangle without drawing; records
    // the last height, right edge and rectangle. Answers the row advance.
    virtual int MeasureText(PrintContext& context, double lineSpacing);
    // Draws the context's text; records the last height, right edge,
    // rectangle and the font's metrics. Answers the row advance (point size
    // times line spacing), or twice the point size for an empty text, which
    // draws and records nothing.
    virtual int WriteText(PrintContext& context, double lineSpacing);
    // A segment from the rectangle's top-left to its bottom-right corner.
    virtual void StrokeLine(PrintContext& context, int width);
    // The rectangle's outline, filled with the context's fill.
    virtual void StrokeBox(PrintContext& context, int width);
    // The rectangle filled with the context's fill.
    virtual void FillArea(PrintContext& context);

    // Tenths of a degree for the next text only.
    void SetEscapement(int escapement) { m_nEscapement = escapement; }
    int GetEscapement() const { return m_nEscapement; }

    // The brush of a fill pattern (hollow for none) and the pen styles of
    // lines and of box outlines.
    static QBrush FillBrush(int fill);
    static Qt::PenStyle LineStyle(int style);
    static Qt::PenStyle BoxStyle(int style);
    // The font of a text: face, point size at the device's resolution, and
    // the flags' weight, slant and lines.
    static QFont MakeFont(const PrintContext& context, int logPixelsY);
    // DrawText format of text flags.
    static unsigned TextFormat(int flags);

private:
    // The context's rectangle in device pixels: offset, and its right edge
    // limited to the page when limitWidth is set.
    QRect DeviceRect(const PrintContext& context, bool limitWidth) const;
    // Records the measured device rectangle in the context.
    static void RecordMeasured(PrintContext& context, const QRect& measured);
    // MakeFont's font taken on the device (null: none), and its metrics
    // there; kept while the texts ask for the same.
    struct DeviceFont
    {
        QString name;
        int points = 0;
        int style = 0;
        int logPixelsY = 0;
        const QPaintDevice* device = nullptr;
        QFont font;
        QFontMetrics metrics{QFont()};
        // Advances of the Latin-1 characters met so far (-1: not yet).
        std::array<int, 256> latinAdvances = FreshAdvances();
        // The metrics a text in this font records, taken at its first text.
        std::optional<TextMetrics> textMetrics = std::nullopt;

        static std::array<int, 256> FreshAdvances();
        // True when text surely fits width without laying it out: plain
        // Latin-1 characters whose advances add up to well under it.
        bool SurelyFits(const QString& text, int width);
    };
    DeviceFont& FontOn(const PrintContext& context, int logPixelsY, QPaintDevice* device);

    int m_nEscapement = 0;
    std::optional<DeviceFont> m_font;
};
