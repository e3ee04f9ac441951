// The page engine as the layers below it reach it (IPrintEngine): pages,
// device capabilities, the list print dialog, printing and the preview.
#pragma once

#include "data/printing.h"

class CPrintEngine : public IPrintEngine
{
public:
    std::unique_ptr<IPrintPage> CreatePage(const QRect& rect, CDC* pDC, int mapMode) override;
    int GetDeviceCaps(CDC* pDC, int index) const override;
    std::unique_ptr<IListPrintDialog> CreateListPrintDialog(bool bPreview, int availableKind,
                                                            int printKind) override;
    void Print(IPrintView* pView, const QString& title) override;
    bool PrintPreview(IPrintView* pView) override;
};
