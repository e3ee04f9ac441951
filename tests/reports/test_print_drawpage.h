// A page of a job drawn on a picture of the printer's page, as the preview
// and the printer draw it: the job's hooks (OnBeginPrinting, OnPrint, a
// painter beside the window) called through paint on a device context.
#pragma once

#include "display/dc.h"
#include "display/printing.h"
#include "reports/previewview.h"

#include <QPainter>
#include <functional>

namespace printtest {

inline void DrawPage(CPreviewPage& picture, CPrintInfo& info, unsigned page,
                     const std::function<void(CDC&, CPrintInfo&)>& paint)
{
    QPainter painter(&picture);
    CDC dc(&painter, true);
    info.m_nCurPage = page;
    info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.SaveDC();
    paint(dc, info);
    dc.RestoreDC(-1);
    dc.Detach();
}

} // namespace printtest
