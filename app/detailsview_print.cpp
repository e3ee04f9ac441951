// The details view prints the record it shows: page 1 is the record's own
// page (its record printer's DefinePrintColumns), a second page the
// printer's; without a record the page stays empty.

#include "app/detailsview.h"
#include "data/session/guarded.h"
#include "platform/ui/waitcursor.h"
#include "reports/page.h"
#include "reports/viewprint.h"

#include <algorithm>

// Prints the record the view shows. OnPreparePrinting opens that record and its record printer and
// sets the page count, OnBeginPrinting reloads the record's images, OnPrint draws page 1 as the
// record's columns and page 2 as its image, and OnEndPrinting releases both. The record and its
// printer live in members from preparation to the end of the job, so when preparation found no
// record every page is left blank.
void CDetailsView::OnFilePrint()
{
    std::unique_ptr<CDisplayRecord> record = OpenShownRecord();
    // The job's title is the record's trimmed display name; with no record, or a blank name, the
    // program's name is used instead.
    const QString title = record ? record->GetDisplayName().trimmed() : QString();
    PrintView(this, title.isEmpty() ? QStringLiteral("Marrowdale") : title,
              m_openCollection ? m_openCollection() : QString(), window());
}

void CDetailsView::OnFilePrintPreview()
{
    CWaitCursor wait;
    PrintPreviewView(this, m_openCollection ? m_openCollection() : QString(), window());
}

bool CDetailsView::OnPreparePrinting(CPrintInfo* pInfo)
{
    m_pPrintRecord = OpenShownRecord();
    if (m_pPrintRecord) {
        m_pRecordPrinter = MakeRecordPrinter(*m_pPrintRecord);
        // A printer that reports zero or fewer pages still gets one page, so the job always has a
        // page to show.
        pInfo->SetMaxPage(unsigned(std::max(1, m_pRecordPrinter->GetPrintPageCount())));
    }
    return DoPreparePrinting(pInfo);
}

void CDetailsView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pPrintRecord)
        RunReported(DaoReport::Numbered, [&] { m_pPrintRecord->ReloadImages(); });
}

void CDetailsView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CPage page(pInfo->m_rectDraw, pDC, MM_TEXT);
    if (!m_pPrintRecord || !m_pRecordPrinter)
        return;
    // A failure while drawing a page sets m_bAbort, so the job stops there and prints no further
    // pages.
    ReportFailures(
        DaoReport::Numbered, false,
        [&] {
            if (pInfo->m_nCurPage == 1)
                m_pRecordPrinter->DefinePrintColumns(&page, pInfo);
            else if (pInfo->m_nCurPage == 2)
                m_pRecordPrinter->PrintImageAt(2, &page, pInfo, false);
            return true;
        },
        [&] { pInfo->m_bAbort = true; });
}

void CDetailsView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pRecordPrinter.reset();
    m_pPrintRecord.reset();
}
