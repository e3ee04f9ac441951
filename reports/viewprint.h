// The one print loop of the views: printing runs the view's hooks through a
// printer job (dialog, status box with Cancel, one OnPrint per page);
// the preview runs the same hooks on Qt's preview window.
#pragma once

#include "display/printing.h"
#include "reports/printerjob.h"

#include <QString>

class QPrinter;
class QWidget;

// A printer job whose pages are a view's.
class CViewPrintJob : public CPrinterJob
{
public:
    explicit CViewPrintJob(IPrintView* pView) : m_pView(pView) {}

    bool PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog) override;
    void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    IPrintView* m_pView;
};

// Prints the view; the title names the job in the status box. A PDF is
// never printed into openCollection, the collection file the program has open.
void PrintView(IPrintView* pView, const QString& title, const QString& openCollection,
               QWidget* pParent = nullptr);

// Draws every page of a prepared job on the printer: OnBeginPrinting, then
// OnPrepareDC and OnPrint per page while the view continues. Answers the
// number of pages drawn.
int RenderViewPages(IPrintView* pView, CPrintInfo& info, QPrinter& printer);

// Shows the print preview of the view (its own dialog first, when its
// preparation shows one). False, after "Command failed.", when the preview
// cannot start; true when it ran or the user cancelled the dialog.
bool PrintPreviewView(IPrintView* pView, const QString& openCollection, QWidget* pParent = nullptr);
