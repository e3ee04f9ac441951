// The current drawing state of a page: what the next text, line or box
// looks like and where it goes. The page keeps one and a stack of saved
// copies; copying copies every field.
#pragma once

#include "display/dc.h"
#include "display/printing.h"

#include <QRect>
#include <QString>

// A rectangle with exclusive right and bottom edges, in page units.
struct PageRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static PageRect FromQRect(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    bool operator==(const PageRect&) const = default;
};

struct PrintContext
{
    CDC* m_pDC = nullptr;
    PageRect m_rect;
    int m_nPointSize = 10;
    QString m_strText;
    int m_nTextFlags = kPrintLeft | kPrintNoClip;
    int m_nFill = kFillNone;
    int m_nLineStyle = kLineSolid;
    QString m_strFontName = QStringLiteral("Times New Roman");
    int m_nExtentWidth = 0;
    int m_nExtentHeight = 0;
    int m_nSpare = 0;
    // Right edge, height and rectangle of the last text drawn, in page units
    // without the centring offset.
    int m_nLastRight = 0;
    int m_nLastHeight = 10;
    PageRect m_lastRect;
    // Added to every horizontal coordinate when drawing.
    int m_nOffset = 0;
    // The page's record of the metrics of the last text's font.
    TextMetrics* m_pMetrics = nullptr;
};
