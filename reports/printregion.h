// A rectangle of a page with its own fill, an optional caption band and an
// outline. Text printed into a region runs from its inner corner (below the
// caption) and takes the region's colours: on a filled region the text has
// no background, and on a dark one it is white. Regions are made and owned
// by their page.
#pragma once

#include "display/printing.h"

#include <QString>

class CPage;

class CPrintRegion : public IPrintRegion
{
public:
    explicit CPrintRegion(int fill) : m_nFill(fill) {}
    ~CPrintRegion() override = default;

    // Places the region on the page and paints its fill; false when it lies
    // outside the page (negative top or left, right or bottom past the
    // page's extent). Its right and bottom stop at the page's margins.
    virtual bool Create(CPage* pPage, int top, int left, int right, int bottom);
    void PrintCaption(const QString& text, int size, int flags, int fill) override;
    void DrawBorder() override;

    int m_nInnerTop = 0;
    int m_nInnerLeft = 0;
    int m_nTop = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nFill = 0;
    CPage* m_pPage = nullptr;
};
