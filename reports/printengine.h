// The page engine as the layers below it reach it (IPrintEngine): pages,
// device capabilities, the list print dialog, printing and the preview.
#pragma once

#include "display/printing.h"

class CAppContext;

class CPrintEngine : public IPrintEngine
{
public:
    // The list print dialogs it makes belong to the context's run, which
    // must outlive it.
    explicit CPrintEngine(CAppContext& context) : m_context(context) {}

    std::unique_ptr<IPrintPage> CreatePage(const QRect& rect, CDC* pDC, int mapMode) override;
    int GetDeviceCaps(CDC* pDC, int index) const override;
    std::unique_ptr<IListPrintDialog> CreateListPrintDialog(bool bPreview, int availableKind,
                                                            int printKind) override;
    void Print(IPrintView* pView, const QString& title) override;
    bool PrintPreview(IPrintView* pView) override;

private:
    // The collection file the run has open (empty: none).
    QString OpenCollection() const;

    CAppContext& m_context;
};
