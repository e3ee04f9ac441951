// The views' print loop and print preview.

#include "reports/viewprint.h"

#include "platform/ui/prompt.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/previewview.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

bool CViewPrintJob::PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog)
{
    return m_pView->OnPreparePrinting(pInfo);
}

void CViewPrintJob::BeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pView->OnBeginPrinting(pDC, pInfo);
}

void CViewPrintJob::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    m_pView->OnPrepareDC(pDC, pInfo);
    if (pInfo->m_bContinuePrinting)
        m_pView->OnPrint(pDC, pInfo);
}

void CViewPrintJob::EndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pView->OnEndPrinting(pDC, pInfo);
}

void PrintView(IPrintView* pView, const QString& title, const QString& openCollection, QWidget* pParent)
{
    if (!pView)
        return;
    CViewPrintJob job(pView);
    job.m_strTitle = title;
    job.m_pParentWnd = pParent;
    job.m_strOpenCollection = openCollection;
    job.Print();
}

namespace {

// A preview shows the view's own dialog only, over the preview's printer.
class PreviewLoop : public IPrintLoop
{
public:
    explicit PreviewLoop(QPrinter& printer) : m_printer(printer) {}
    bool DoPreparePrinting(CPrintInfo* pInfo) override
    {
        if (pInfo->GetMaxPage() < pInfo->GetMinPage())
            pInfo->SetMaxPage(pInfo->GetMinPage());
        pInfo->SetFromPage(pInfo->GetMinPage());
        pInfo->SetToPage(pInfo->GetMaxPage());
        return !pInfo->m_pPD || pInfo->m_pPD->DoModal(m_printer, *pInfo);
    }

private:
    QPrinter& m_printer;
};

} // namespace

int RenderViewPages(IPrintView* pView, CPrintInfo& info, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    CDC dc(&painter, true);
    info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    pView->OnBeginPrinting(&dc, &info);
    int drawn = 0;
    if (info.m_bAbort) {
        painter.end();
        return 0;
    }
    for (unsigned page = info.GetMinPage(); page < CPrintInfo::kUnknownPage; ++page) {
        info.m_nCurPage = page;
        info.m_bContinuePrinting = info.GetMaxPage() != CPrintInfo::kUnknownPage ? page <= info.GetMaxPage()
                                                                                 : page == info.GetMinPage();
        pView->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (drawn > 0 && !printer.newPage())
            break;
        info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.SaveDC();
        pView->OnPrint(&dc, &info);
        dc.RestoreDC(-1);
        ++drawn;
        if (info.m_bAbort)
            break;
    }
    painter.end();
    return drawn;
}

bool PrintPreviewView(IPrintView* pView, const QString& openCollection, QWidget* pParent)
{
    auto printer = MakeJobPrinter();
    if (!pView || !printer->isValid()) {
        AfxMessageBox(QStringLiteral("Command failed."));
        return false;
    }
    CPrintInfo info;
    info.m_bPreview = true;
    PreviewLoop loop(*printer);
    info.m_pLoop = &loop;
    if (!pView->OnPreparePrinting(&info))
        return true;

    CPhonePreviewView preview(printer.get(), pParent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* target) { RenderViewPages(pView, info, *target); });
    // Print prints to what the view's dialog chose; Qt's print dialog would
    // choose the printer again, starting from another.
    preview.SetPrintHandler([&] {
        if (printer->outputFormat() == QPrinter::PdfFormat &&
            !CPrinterJob::ChooseOutputFile(*printer, openCollection))
            return;
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->print();
        preview.accept();
    });
    RunModalDialog(preview);

    CDC dc;
    dc.AttachDevice(printer.get(), true);
    pView->OnEndPrinting(&dc, &info);
    return true;
}
