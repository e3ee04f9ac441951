// The views' print loop and print preview.

#include "reports/viewprint.h"

#include "platform/ui/prompt.h"
#include "reports/appprinter.h"
#include "reports/modal.h"
#include "reports/previewview.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <vector>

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

namespace {

// Draws one page of a laid-out job on a preview page, as the print loop
// draws it on the printer.
bool DrawPreviewPage(IPrintView* pView, CPrintInfo& info, unsigned page, CPreviewPage& picture)
{
    // A page that failed has been reported: the rest are not tried.
    if (info.m_bAbort)
        return false;
    QPainter painter;
    if (!painter.begin(&picture))
        return false;
    CDC dc(&painter, true);
    info.m_nCurPage = page;
    info.m_bContinuePrinting =
        info.GetMaxPage() != CPrintInfo::kUnknownPage ? page <= info.GetMaxPage() : page == info.GetMinPage();
    pView->OnPrepareDC(&dc, &info);
    const bool drawn = info.m_bContinuePrinting;
    if (drawn) {
        info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.SaveDC();
        pView->OnPrint(&dc, &info);
        dc.RestoreDC(-1);
    }
    dc.Detach();
    painter.end();
    return drawn && !info.m_bAbort;
}

// The preview's Print: the pages of the job the preview laid out, drawn on
// the printer page by page with the status box and its Cancel; the job is
// not laid out again.
class PreparedViewJob : public CPrinterJob
{
public:
    PreparedViewJob(IPrintView* pView, unsigned first, unsigned last, std::shared_ptr<IPagesBeside> pages)
        : m_pView(pView), m_first(first), m_last(last), m_pPages(std::move(pages))
    {
    }
    bool PreparePrinting(CPrintInfo* pInfo, bool) override
    {
        pInfo->m_pBeside = m_pPages;
        pInfo->SetMinPage(m_first);
        pInfo->SetMaxPage(m_last);
        pInfo->SetFromPage(m_first);
        pInfo->SetToPage(m_last);
        return true;
    }
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pView->OnPrepareDC(pDC, pInfo);
        if (pInfo->m_bContinuePrinting)
            m_pView->OnPrint(pDC, pInfo);
        if (!pInfo->m_bAbort && pInfo->m_nCurPage == m_last)
            m_bDone = true;
    }
    bool Done() const { return m_bDone; }
    // Print prints every page when the last was painted beside the window.
    void EndPrinting(CDC*, CPrintInfo* pInfo) override
    {
        if (!pInfo->m_bAbort && pInfo->m_nCurPage == m_last && m_pPages && m_pPages->Paints(m_last))
            m_bDone = true;
    }

private:
    IPrintView* m_pView;
    unsigned m_first;
    unsigned m_last;
    std::shared_ptr<IPagesBeside> m_pPages;
    bool m_bDone = false;
};

} // namespace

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

    // The job is laid out once, on a page that answers the printer's size
    // and resolution, so that the preview shows and prints the same pages.
    {
        CPreviewPage measure(*printer);
        QPainter painter(&measure);
        CDC dc(&painter, true);
        info.m_rectDraw = QRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        pView->OnBeginPrinting(&dc, &info);
        dc.Detach();
    }

    if (!info.m_bAbort) {
        CPhonePreviewView preview(printer.get(), pParent);
        const unsigned first = info.GetMinPage();
        if (info.GetMaxPage() != CPrintInfo::kUnknownPage) {
            // Each page is drawn when it is shown.
            const int count = info.GetMaxPage() >= first ? int(info.GetMaxPage() - first + 1) : 0;
            preview.SetPages(count, [&, first](int page, CPreviewPage& picture) {
                return DrawPreviewPage(pView, info, first + unsigned(page) - 1, picture);
            });
        } else {
            // A job that does not know its last page is drawn through to it
            // first: such jobs are a few pages.
            std::vector<std::unique_ptr<CPreviewPage>> pages;
            for (unsigned page = first; page < CPrintInfo::kUnknownPage; ++page) {
                auto picture = std::make_unique<CPreviewPage>(*printer);
                if (!DrawPreviewPage(pView, info, page, *picture))
                    break;
                pages.push_back(std::move(picture));
            }
            info.SetMaxPage(first + unsigned(std::max<size_t>(pages.size(), 1)) - 1);
            preview.SetPages(int(pages.size()), [&pages](int page, CPreviewPage& picture) {
                QPainter painter;
                if (!painter.begin(&picture))
                    return false;
                painter.drawPicture(0, 0, *pages.at(size_t(page - 1)));
                return true;
            });
        }
        // Print prints to what the view's dialog chose; a dialog would
        // choose the printer again, starting from another.
        preview.SetPrintHandler([&] {
            PreparedViewJob job(pView, first, info.GetMaxPage(), info.m_pBeside);
            CopyPrinterSettings(*printer, job.GetPrinter());
            job.m_strTitle = preview.windowTitle();
            job.m_pParentWnd = &preview;
            job.m_strOpenCollection = openCollection;
            job.Print();
            if (job.Done())
                preview.accept();
        });
        RunModalDialog(preview);
    }

    CDC dc;
    dc.AttachDevice(printer.get(), true);
    pView->OnEndPrinting(&dc, &info);
    return true;
}
