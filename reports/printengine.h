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

// Installs a page engine for the object's lifetime (the shell at start-up,
// tests around their work).
class ScopedPrintEngine
{
public:
    ScopedPrintEngine() : m_previous(SetPrintEngine(&m_engine)) {}
    ~ScopedPrintEngine() { SetPrintEngine(m_previous); }
    ScopedPrintEngine(const ScopedPrintEngine&) = delete;
    ScopedPrintEngine& operator=(const ScopedPrintEngine&) = delete;

private:
    CPrintEngine m_engine;
    IPrintEngine* m_previous;
};
