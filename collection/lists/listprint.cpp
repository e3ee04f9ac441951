// A list on the page engine: the print dialog, the page arithmetic of the
// three layouts (a table of rows, catalogue records with pictures and a
// summary, record blocks of field tables), the page header and footer, and
// the totals block. Every page puts the display set on its own first row, so
// a page range or a preview prints the right rows; the set's position is
// put back when the job ends.

#include "collection/columns/columninfo.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/fillondemand.h"
#include "collection/lists/listprintbeside.h"
#include "collection/lists/listprintpages.h"
#include "collection/lists/listprintrows.h"
#include "collection/lists/mdlistview.h"
#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "display/recordprinter.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "platform/values/oledatetime.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The longest printed cell text.
constexpr int kPrintCellSize = 32000;
// The font size of the totals table.
constexpr int kTableFontSize = 10;

QString PageFormat()
{
    return LoadString(str::kPageOfPages);
}

} // namespace

void CMDListView::GetPrintKinds(int& available, int& print) const
{
    available = CHeaderMgr::kMasterSelector;
    print = 11;
}

// ------------------------------------------------------------ the print loop

bool CMDListView::OnPreparePrinting(CPrintInfo* pInfo)
{
    IPrintEngine* engine = m_pPrintEngine;
    if (!engine)
        return false;
    int available = 0, print = 0;
    GetPrintKinds(available, print);
    std::unique_ptr<IListPrintDialog> dialog =
        engine->CreateListPrintDialog(pInfo->m_bPreview, available, print);
    // The list's own title; an all-records folder has no name of its own but
    // its caption ("All Dealers").
    if (CCoinCollObject* node = GetSelectedNode())
        dialog->SetTitle(node->GetLabel().isEmpty() ? node->GetCaption() : node->GetLabel());
    m_pPrintDlg = dialog.get();
    pInfo->m_pPD = std::move(dialog);
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(CPrintInfo::kUnknownPage);
    pInfo->m_nCurPage = 1;
    return DoPreparePrinting(pInfo);
}

void CMDListView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    pInfo->m_pBeside.reset();
    ReportFailures(
        DaoReport::Numbered, false,
        [&] {
            PreparePrintJob(pDC, pInfo);
            if (pInfo->m_bAbort || !m_pPrintEngine || !m_sets.Display())
                return true;
            // The rows are read on a connection of their own and their pages
            // painted beside the window: by key, or by position where the
            // list's set is no open record set (the saved queries). The page
            // of the totals stays here: its sums run beside the window
            // already (totalsrun, with progress and Cancel).
            // TODO: a list of a few rows held in memory, neither keyed nor
            // read by position, paints its pages here.
            const bool byKey = m_sets.Display()->IsOpen();
            const auto report = [](std::exception_ptr failure) {
                RunReported(DaoReport::Numbered, [&] { std::rethrow_exception(failure); });
            };
            const QList<qint32> ids =
                byKey ? besiderows::RowIds(*m_sets.Display(), m_printPlan.Rows()) : QList<qint32>();
            if (!m_printPlan.IsTableLayout()) {
                if (std::unique_ptr<listprint::IRecordRows> rows =
                        byKey ? listprint::OpenRecordRows(m_context.File(), *m_sets.Display(), ids)
                              : OpenRecordRowsByPosition(m_printPlan.Rows()))
                    pInfo->m_pBeside = std::make_shared<listprint::CRecordPagesBeside>(
                        *m_pPrintEngine, m_printPlan.Records(PageFormat()), int(m_printPlan.Rows().size()),
                        m_printPlan.Choice().totals, std::move(rows), m_context.Settings(), report);
                return true;
            }
            const QList<int> codes = m_printPlan.FittingCodes(PrintableColumns());
            std::unique_ptr<listprint::IRowTexts> rows;
            if (byKey) {
                QList<listprint::CellField> fields;
                for (const int code : codes) {
                    const CListCells::CellColumn& column = m_cells.CellColumnOf(*m_sets.Display(), code);
                    fields.append({code, column.name});
                }
                rows =
                    listprint::OpenRowTexts(m_context.File(), *m_sets.Display(), ids, fields, kPrintCellSize);
            } else {
                rows = OpenRowTextsByPosition(m_printPlan.Rows(), codes, kPrintCellSize);
            }
            if (rows)
                pInfo->m_pBeside = std::make_shared<listprint::CTablePagesBeside>(
                    *m_pPrintEngine, m_printPlan.Table(PageFormat(), PrintableColumns()),
                    int(m_printPlan.Rows().size()), m_printPlan.Choice().totals, std::move(rows), report);
            return true;
        },
        [&] { pInfo->m_bAbort = true; });
    // Columns past the page are named, never dropped silently.
    if (!pInfo->m_bAbort && m_printPlan.IsTableLayout() && !m_printPlan.LeftOut().isEmpty()) {
        const QString text =
            QStringLiteral("These columns do not fit across the page and are left out of the report:\r\n\r\n"
                           "%1\r\n\r\nChoose Landscape or narrower widths to print them. Go on without them?")
                .arg(m_printPlan.LeftOut().join(QStringLiteral(", ")));
        if (Prompts().MessageBox(text, QStringLiteral("Marrowdale"), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            pInfo->m_bAbort = true;
    }
}

void CMDListView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    IPrintEngine* engine = m_pPrintEngine;
    if (!engine)
        return;
    std::unique_ptr<IPrintPage> page = engine->CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
    PrintListPage(page.get(), pInfo);
}

void CMDListView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_pPrintDlg = nullptr;
    m_printedTotals.EndJob();
    ReportFailures(DaoReport::Quiet, false, [&] {
        if (m_sets.Display() && m_sets.Display()->IsOpen() && m_lPrintSavedPosition >= 0)
            m_sets.Display()->SetAbsolutePosition(m_lPrintSavedPosition);
        return true;
    });
    m_sets.ForgetDisplayRow();
    viewport()->update();
}

void CMDListView::PrintList()
{
    if (IPrintEngine* engine = m_pPrintEngine) {
        CCoinCollObject* node = GetSelectedNode();
        engine->Print(this, node ? node->GetLabel() : QStringLiteral("Marrowdale"));
    }
}

bool CMDListView::PrintPreview()
{
    IPrintEngine* engine = m_pPrintEngine;
    if (!engine) {
        AfxMessageBox(QStringLiteral("Command failed."));
        return false;
    }
    return engine->PrintPreview(this);
}

// ----------------------------------------------------------- page arithmetic

void CMDListView::PreparePrintJob(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pPrintDlg)
        m_printPlan.Choose({m_pPrintDlg->GetTitle(), m_pPrintDlg->GetShowTotals(),
                            m_pPrintDlg->GetSelectedOnly(), m_pPrintDlg->IsCatalogFormat(),
                            m_pPrintDlg->IsDetailedFormat()});
    const QFont* font = m_context.Settings().GetPrintFont();
    m_printPlan.SetFontFace(font ? font->family() : QString());
    m_lPrintSavedPosition = -1;
    // One sum for the job, beside the window when its page is drawn first.
    // Not started now: a worker reading the file while the preview opens
    // holds up the window's own reads of its first page.
    m_printedTotals.NewJob();
    // Every row prints, also those whose keys are still coming.
    if (!WaitForAllRows(QStringLiteral("Print"))) {
        pInfo->m_bAbort = true;
        return;
    }

    // The page as the page engine will lay it out.
    IPrintEngine* engine = m_pPrintEngine;
    std::unique_ptr<IPrintPage> probe = engine->CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
    ListPrintPage page;
    page.height = probe->GetPageHeight();
    page.contentWidth = probe->GetContentWidth();
    page.dpi = engine->GetDeviceCaps(pDC, LOGPIXELSY);
    probe.reset();

    QList<int> rows;
    if (m_printPlan.Choice().selectionOnly) {
        rows = GetSelectedRows();
    } else {
        const int count = GetItemCount();
        rows.reserve(count);
        for (int row = 0; row < count; ++row)
            rows.append(row);
    }
    m_printPlan.Lay(std::move(rows), GetColumnArray(), PrintableColumns(), page);
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(unsigned(m_printPlan.Pages()));

    m_lPrintSavedPosition = -1;
    CDisplayRecord* pSet = m_sets.Display();
    if (pSet && pSet->IsOpen() && !pSet->IsEOF() && !pSet->IsBOF())
        m_lPrintSavedPosition = pSet->GetAbsolutePosition();
}

QList<const CColumnInfo*> CMDListView::PrintableColumns()
{
    QList<const CColumnInfo*> printed;
    if (const QList<CColumnInfo*>* columns = GetColumnArray())
        for (const CColumnInfo* column : *columns)
            if (column && printed.size() < PrintTableDef::kMaxColumns)
                printed.append(column);
    return printed;
}

void CMDListView::PositionForPrint(int index)
{
    // The painting cursor no longer knows where the set stands.
    m_sets.ForgetDisplayRow();
    MoveDisplaySetToRow(m_printPlan.Rows().at(index));
}

void CMDListView::MoveDisplaySetToRow(int row)
{
    m_sets.Display()->SetAbsolutePosition(row);
}

std::unique_ptr<listprint::IRowTexts> CMDListView::OpenRowTextsByPosition(const QList<int>&,
                                                                          const QList<int>&, int)
{
    return nullptr;
}

std::unique_ptr<listprint::IRecordRows> CMDListView::OpenRecordRowsByPosition(const QList<int>&)
{
    return nullptr;
}

QString CMDListView::PrintCellText(int code, int size)
{
    return m_cells.CurrentText(code, size);
}

// ------------------------------------------------------------------- pages

void CMDListView::PrintListPage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    if (!pPage || !m_sets.Display())
        return;
    ReportFailures(
        DaoReport::Numbered, false,
        [&] {
            if (m_printPlan.IsTableLayout())
                PrintTablePage(pPage, pInfo);
            else
                PrintRecordPage(pPage, pInfo);
            return true;
        },
        [&] { pInfo->m_bAbort = true; });
}

void CMDListView::PrintPageFrame(IPrintPage* pPage, CPrintInfo* pInfo)
{
    listprint::PaintFrame(pPage, m_printPlan.Frame(PageFormat()), pInfo->m_nCurPage);
}

void CMDListView::PrintTablePage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    const int page = int(pInfo->m_nCurPage);
    PrintPageFrame(pPage, pInfo);
    // The totals have a page of their own, the last.
    if (m_printPlan.Choice().totals && page == m_printPlan.Pages()) {
        // Cancelled sums stop a print; the preview shows the page without them.
        if (!PrintTotalsBlock(pPage, 0.2, 5) && !pInfo->m_bPreview)
            pInfo->m_bAbort = true;
        return;
    }
    int first = 0, count = 0;
    m_printPlan.PageRows(page, first, count);
    const listprint::TableLayout layout = m_printPlan.Table(PageFormat(), PrintableColumns());
    if (layout.titles.isEmpty())
        return;

    // The cells read their values themselves: the set's members stay unfilled,
    // and its blocks bring the printed columns only, when each is one of its
    // columns (a text the set makes itself wants the whole row).
    const QList<int> codes = m_printPlan.FittingCodes(PrintableColumns());
    std::vector<int> read;
    for (const int code : codes) {
        const int index = m_sets.Display()->IsOpen() ? m_cells.FieldIndexOf(*m_sets.Display(), code) : -1;
        if (index < 0) {
            read.clear();
            break;
        }
        read.push_back(index);
    }
    std::vector<QStringList> rows;
    rows.reserve(size_t(count));
    {
        const CFillOnDemand onDemand(m_sets.Display());
        const CBlockColumnsOnly columnsOnly(m_sets.Display(), std::move(read));
        for (int r = 0; r < count; ++r) {
            PositionForPrint(first + r);
            QStringList cells;
            for (const int code : codes)
                cells.append(PrintCellText(code, kPrintCellSize));
            rows.push_back(std::move(cells));
        }
    }
    listprint::PaintTable(pPage, layout, unsigned(page), rows);
}

void CMDListView::PrintRecordPage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    const int page = int(pInfo->m_nCurPage);
    const listprint::RecordLayout layout = m_printPlan.Records(PageFormat());
    const listprint::RecordSlots places = listprint::BeginRecordPage(pPage, layout, unsigned(page));
    int first = 0, count = 0;
    m_printPlan.PageRows(page, first, count);
    const std::unique_ptr<CRecordPrinter> printer = MakeRecordPrinter(*m_sets.Display());
    for (int i = 0; i < count; ++i) {
        PositionForPrint(first + i);
        listprint::PaintRecord(pPage, layout, places, i, *m_sets.Display(), *printer);
    }
    // The totals take the slot after the last record.
    if (m_printPlan.Choice().totals && first + count == m_printPlan.Rows().size() &&
        count < m_printPlan.RowsPerPage() &&
        !PrintTotalsBlock(pPage, places.top + count * places.height + 0.1,
                          m_printPlan.Choice().catalog ? 5 : 4) &&
        !pInfo->m_bPreview)
        pInfo->m_bAbort = true;
}

bool CMDListView::PrintTotalsBlock(IPrintPage* pPage, double top, int tableRows)
{
    // Taken before anything is drawn: the wait turns the window's events.
    NoteTotals totals;
    const bool summed = m_printedTotals.Take(m_printPlan.Choice().selectionOnly, totals);
    PrintTableDef def;
    def.m_bInches = 1;
    def.m_bEqualWidths = 0;
    def.m_nFontSize = kTableFontSize;
    def.m_dTop = top;
    def.m_dLeft = 0.0;
    def.m_dRight = pPage->GetContentWidth();
    def.m_nColumns = 2;
    def.m_nRows = tableRows;
    def.m_Columns[0].Set(6.0, QStringLiteral("Totals"), kFillNone);
    def.m_Columns[1].Set(2.0, QStringLiteral("Value"), kFillNone);
    pPage->PrintTable(&def);
    const struct
    {
        const char* caption;
        QString value;
    } rows[] = {{"Number of Coins", QString::number(totals.quantity)},
                {"Total Cost", Money(totals.cost).Shown(Money::NullAsZero)},
                {"Total Value", Money(totals.value).Shown(Money::NullAsZero)},
                {"Total Sales", Money(totals.sales).Shown(Money::NullAsZero)}};
    const int flags = kPrintBold | kPrintLeft;
    for (int r = 0; r < 4; ++r) {
        pPage->PrintTableCell(&def, r, 0, 12, flags, "%s", {QString::fromUtf8(rows[r].caption)});
        if (summed)
            pPage->PrintTableCell(&def, r, 1, 12, flags, "%s", {rows[r].value});
    }
    return summed;
}
