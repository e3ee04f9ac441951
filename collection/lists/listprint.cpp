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
#include "collection/lists/noteselection.h"
#include "collection/lists/notetotalsrun.h"
#include "collection/lists/progressowner.h"
#include "collection/model/coincollobject.h"
#include "data/context/appcontext.h"
#include "data/file/readerconnect.h"
#include "data/records/besiderows.h"
#include "data/records/displayrecord.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "display/recordprinter.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/progressdlg.h"
#include "platform/ui/prompt.h"
#include "platform/values/oledatetime.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Column widths are screen pixels at this many to the inch.
constexpr double kPixelsPerInch = 96.0;
// Catalogue records to a page.
constexpr int kCatalogRecords = 4;
// The font size of the print tables, and the longest cell text.
constexpr int kTableFontSize = 10;
constexpr int kPrintCellSize = 32000;
// The footer's page text.
constexpr int kPageTextId = str::kPageOfPages;

listprint::PageFrame FrameOf(const CMDListView& view, const QString& fontFace)
{
    listprint::PageFrame frame;
    frame.title = view.m_strPrintTitle;
    frame.fontFace = fontFace;
    frame.pageFormat = LoadString(kPageTextId);
    frame.pages = view.GetPrintPageCount();
    return frame;
}

// The columns of the table layout that fit across the page.
QList<const CColumnInfo*> FittingColumns(const CMDListView& view, QList<const CColumnInfo*> printed)
{
    if (view.m_nPrintColumns > 0 && view.m_nPrintColumns < printed.size())
        printed = printed.mid(0, view.m_nPrintColumns);
    return printed;
}

QList<int> PrintedCodes(const CMDListView& view, const QList<const CColumnInfo*>& printed)
{
    QList<int> codes;
    for (const CColumnInfo* column : FittingColumns(view, printed))
        codes.append(column->GetCode());
    return codes;
}

listprint::TableLayout TableLayoutOf(const CMDListView& view, const QString& fontFace,
                                     const QList<const CColumnInfo*>& printed)
{
    listprint::TableLayout layout;
    layout.frame = FrameOf(view, fontFace);
    layout.rowsFirstPage = view.m_nRowsFirstPage;
    layout.rowsPerPage = view.m_nRowsPerPage;
    layout.headerLines = view.m_bPrintTwoLineHeadings ? 2 : 1;
    const QList<const CColumnInfo*> fitting = FittingColumns(view, printed);
    for (int c = 0; c < fitting.size(); ++c) {
        layout.titles.append(fitting[c]->GetTitle());
        layout.widths.append(view.m_PrintColumnWidths[size_t(c)] / kPixelsPerInch);
    }
    return layout;
}

listprint::RecordLayout RecordLayoutOf(const CMDListView& view, const QString& fontFace)
{
    listprint::RecordLayout layout;
    layout.frame = FrameOf(view, fontFace);
    layout.catalog = view.m_bCatalogLayout;
    layout.perPage = view.m_nRowsPerPage;
    return layout;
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
            if (pInfo->m_bAbort || !m_pPrintEngine || !m_sets.Display() || !m_sets.Display()->IsOpen())
                return true;
            // The rows are read on a connection of their own and their pages
            // painted beside the window. The page of the totals stays here:
            // its sums run beside the window already (totalsrun, with
            // progress and Cancel).
            // TODO: a list whose rows cannot be read on another connection
            // (the saved queries, a few rows held in memory) paints its
            // pages here.
            const auto report = [](std::exception_ptr failure) {
                RunReported(DaoReport::Numbered, [&] { std::rethrow_exception(failure); });
            };
            const QList<qint32> ids = besiderows::RowIds(*m_sets.Display(), m_PrintRows);
            if (!m_bTableLayout) {
                if (std::unique_ptr<listprint::IRecordRows> rows =
                        listprint::OpenRecordRows(m_context.File(), *m_sets.Display(), ids))
                    pInfo->m_pBeside = std::make_shared<listprint::CRecordPagesBeside>(
                        *m_pPrintEngine, RecordLayoutOf(*this, m_strPrintFontFace), int(m_PrintRows.size()),
                        m_bPrintTotals, std::move(rows), m_context.Settings(), report);
                return true;
            }
            QList<listprint::CellField> fields;
            for (const int code : PrintedCodes(*this, PrintableColumns())) {
                const CListCells::CellColumn& column = m_cells.CellColumnOf(*m_sets.Display(), code);
                fields.append({code, column.name});
            }
            std::unique_ptr<listprint::IRowTexts> rows =
                listprint::OpenRowTexts(m_context.File(), *m_sets.Display(), ids, fields, kPrintCellSize);
            if (rows)
                pInfo->m_pBeside = std::make_shared<listprint::CTablePagesBeside>(
                    *m_pPrintEngine, TableLayoutOf(*this, m_strPrintFontFace, PrintableColumns()),
                    int(m_PrintRows.size()), m_bPrintTotals, std::move(rows), report);
            return true;
        },
        [&] { pInfo->m_bAbort = true; });
    // Columns past the page are named, never dropped silently.
    if (!pInfo->m_bAbort && m_bTableLayout && !m_PrintLeftOut.isEmpty()) {
        const QString text =
            QStringLiteral("These columns do not fit across the page and are left out of the report:\r\n\r\n"
                           "%1\r\n\r\nChoose Landscape or narrower widths to print them. Go on without them?")
                .arg(m_PrintLeftOut.join(QStringLiteral(", ")));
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
    // Sums still running are not waited for.
    m_pPrintTotalsRun.reset();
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
    if (m_pPrintDlg) {
        m_strPrintTitle = m_pPrintDlg->GetTitle();
        m_bPrintTotals = m_pPrintDlg->GetShowTotals();
        m_bPrintSelection = m_pPrintDlg->GetSelectedOnly();
        m_bCatalogLayout = m_pPrintDlg->IsCatalogFormat();
        m_bRecordLayout = m_pPrintDlg->IsDetailedFormat();
        m_bTableLayout = !m_bCatalogLayout && !m_bRecordLayout;
    }
    const QFont* font = m_context.Settings().GetPrintFont();
    m_strPrintFontFace = font ? font->family() : QString();
    m_lPrintSavedPosition = -1;
    m_pPrintTotalsRun.reset();
    // Every row prints, also those whose keys are still coming.
    if (!WaitForAllRows(QStringLiteral("Print"))) {
        pInfo->m_bAbort = true;
        return;
    }

    // The page as the page engine will lay it out.
    IPrintEngine* engine = m_pPrintEngine;
    std::unique_ptr<IPrintPage> probe = engine->CreatePage(pInfo->m_rectDraw, pDC, MM_TEXT);
    const double pageHeight = probe->GetPageHeight();
    const double contentWidth = probe->GetContentWidth();
    const int dpi = std::max(1, engine->GetDeviceCaps(pDC, LOGPIXELSY));
    probe.reset();
    const double rowHeight = int(kTableFontSize / 72.0 * dpi * 1.5) / double(dpi);

    m_PrintRows.clear();
    if (m_bPrintSelection) {
        m_PrintRows = GetSelectedRows();
    } else {
        const int count = GetItemCount();
        m_PrintRows.reserve(count);
        for (int row = 0; row < count; ++row)
            m_PrintRows.append(row);
    }
    const int n = int(m_PrintRows.size());
    const int totals = m_bPrintTotals ? 1 : 0;

    m_PrintColumnWidths.fill(0);
    if (const QList<CColumnInfo*>* columns = GetColumnArray()) {
        for (int i = 0; i < columns->size() && i < int(m_PrintColumnWidths.size()); ++i)
            if (const CColumnInfo* column = columns->at(i))
                m_PrintColumnWidths[size_t(i)] = column->GetWidth();
    }
    if (m_bTableLayout)
        FitPrintColumns(contentWidth);

    if (m_bTableLayout) {
        // Two heading lines take a third of a row more than one.
        m_nRowsPerPage = std::max(1, int((pageHeight - 0.3) / rowHeight) - (m_bPrintTwoLineHeadings ? 2 : 1));
        // Page 1 holds four rows less, under the title.
        m_nRowsFirstPage = std::max(1, m_nRowsPerPage - 4);
        const int rowPages =
            n <= m_nRowsFirstPage ? 1 : 1 + (n - m_nRowsFirstPage + m_nRowsPerPage - 1) / m_nRowsPerPage;
        m_nPrintPages = rowPages + totals;
        m_nRowsLastPage = n <= m_nRowsFirstPage ? n : n - m_nRowsFirstPage - (rowPages - 2) * m_nRowsPerPage;
    } else {
        int perPage = kCatalogRecords;
        if (m_bRecordLayout) {
            // A record block is a title band and seven tables of a caption
            // and a row: as many as fit, at most four.
            const double block = 15 * rowHeight + 8 * 0.01;
            perPage = std::clamp(int((pageHeight - 1.05) / block), 1, kCatalogRecords);
        }
        m_nRowsPerPage = m_nRowsFirstPage = perPage;
        // The totals take the slot after the last record.
        const int slotCount = n + totals;
        m_nPrintPages = std::max(1, (slotCount + perPage - 1) / perPage);
        m_nRowsLastPage = slotCount - (m_nPrintPages - 1) * perPage;
    }
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(unsigned(m_nPrintPages));

    m_lPrintSavedPosition = -1;
    if (m_sets.Display() && m_sets.Display()->IsOpen() && !m_sets.Display()->IsEOF() &&
        !m_sets.Display()->IsBOF())
        m_lPrintSavedPosition = m_sets.Display()->GetAbsolutePosition();
    // One sum for the job, beside the window when its page is drawn first.
    // Not started now: a worker reading the file while the preview opens
    // holds up the window's own reads of its first page.
    m_PrintTotals = {};
    m_bPrintTotalsTaken = false;
}

void CMDListView::StartPrintTotals()
{
    m_pPrintTotalsRun.reset();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!m_bPrintTotals || !pDatabase || !pDatabase->IsOpen())
        return;
    const NoteSelection selection = NoteSelection::FromList(*this);
    if (!selection.pRows || !selection.HasRowStatement())
        return;
    totalsrun::Job job;
    job.path = pDatabase->GetName();
    job.connect = ReaderConnect(m_context.File());
    job.query = selection.query;
    job.all = !m_bPrintSelection;
    if (m_bPrintSelection) {
        // A few rows are read here at once.
        if (selection.rows.size() <= notetotals::kRowsReadOneByOne)
            return;
        job.selectedKeys = notetotals::SelectedKeys(selection);
    }
    if (totalsrun::CanRun(job))
        m_pPrintTotalsRun = std::make_shared<totalsrun::Run>(std::move(job));
}

bool CMDListView::PrintTotals(NoteTotals& totals)
{
    if (!m_bPrintTotalsTaken) {
        // Started here, and again after a Cancel stopped them.
        if (!m_pPrintTotalsRun)
            StartPrintTotals();
        if (m_pPrintTotalsRun) {
            NoteTotals all;
            NoteTotals selected;
            const totalsrun::Outcome outcome = m_pPrintTotalsRun->Wait(ProgressOwner(this), all, selected);
            m_pPrintTotalsRun.reset();
            if (outcome == totalsrun::Outcome::Cancelled)
                return false;
            if (outcome == totalsrun::Outcome::Summed) {
                m_PrintTotals = m_bPrintSelection ? selected : all;
                m_bPrintTotalsTaken = true;
            }
        }
        // Those that cannot be summed beside the window, through the list's own.
        if (!m_bPrintTotalsTaken) {
            const std::optional<NoteTotals> sums =
                m_bPrintSelection ? Totals().SumSelected() : Totals().SumAll();
            if (!sums)
                return false;
            m_PrintTotals = *sums;
            m_bPrintTotalsTaken = true;
        }
    }
    totals = m_PrintTotals;
    return true;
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

void CMDListView::FitPrintColumns(double contentWidth)
{
    const QList<const CColumnInfo*> printed = PrintableColumns();
    m_PrintLeftOut.clear();
    m_bPrintTwoLineHeadings = false;
    // A column prints whole or not at all; the first always prints, cut to
    // the page when it alone is wider.
    double x = 0;
    m_nPrintColumns = 0;
    for (int c = 0; c < printed.size(); ++c) {
        const double width = m_PrintColumnWidths[size_t(c)] / kPixelsPerInch;
        if (c > 0 && x + width > contentWidth + 1e-6) {
            for (int j = c; j < printed.size(); ++j)
                m_PrintLeftOut.append(printed[j]->GetTitle());
            break;
        }
        x += width;
        ++m_nPrintColumns;
    }
    // A heading wider than its column takes a second line.
    QFont font(m_strPrintFontFace.isEmpty() ? QStringLiteral("Liberation Sans") : m_strPrintFontFace);
    font.setPointSizeF(kTableFontSize);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const double pointsPerPixel = 72.0 / metrics.fontDpi();
    for (int c = 0; c < m_nPrintColumns; ++c) {
        const double inches = metrics.horizontalAdvance(printed[c]->GetTitle()) * pointsPerPixel / 72.0;
        if (inches + 0.05 > m_PrintColumnWidths[size_t(c)] / kPixelsPerInch)
            m_bPrintTwoLineHeadings = true;
    }
}

void CMDListView::PageRows(int page, int& first, int& count) const
{
    const int n = int(m_PrintRows.size());
    if (m_bTableLayout) {
        listprint::TableLayout layout;
        layout.rowsFirstPage = m_nRowsFirstPage;
        layout.rowsPerPage = m_nRowsPerPage;
        listprint::RowsOfPage(layout, n, unsigned(std::max(1, page)), first, count);
        return;
    }
    first = (page - 1) * m_nRowsPerPage;
    count = std::max(0, std::min(m_nRowsPerPage, n - first));
}

void CMDListView::PositionForPrint(int index)
{
    // The painting cursor no longer knows where the set stands.
    m_sets.ForgetDisplayRow();
    MoveDisplaySetToRow(m_PrintRows.at(index));
}

void CMDListView::MoveDisplaySetToRow(int row)
{
    m_sets.Display()->SetAbsolutePosition(row);
}

QString CMDListView::PrintCellText(int code, int size)
{
    return CurrentCellText(code, size);
}

// ------------------------------------------------------------------- pages

void CMDListView::PrintListPage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    if (!pPage || !m_sets.Display())
        return;
    ReportFailures(
        DaoReport::Numbered, false,
        [&] {
            if (m_bTableLayout)
                PrintTablePage(pPage, pInfo);
            else
                PrintRecordPage(pPage, pInfo);
            return true;
        },
        [&] { pInfo->m_bAbort = true; });
}

void CMDListView::PrintPageFrame(IPrintPage* pPage, CPrintInfo* pInfo)
{
    listprint::PaintFrame(pPage, FrameOf(*this, m_strPrintFontFace), pInfo->m_nCurPage);
}

void CMDListView::PrintTablePage(IPrintPage* pPage, CPrintInfo* pInfo)
{
    const int page = int(pInfo->m_nCurPage);
    PrintPageFrame(pPage, pInfo);
    // The totals have a page of their own, the last.
    if (m_bPrintTotals && page == m_nPrintPages) {
        // Cancelled sums stop a print; the preview shows the page without them.
        if (!PrintTotalsBlock(pPage, 0.2, 5) && !pInfo->m_bPreview)
            pInfo->m_bAbort = true;
        return;
    }
    int first = 0, count = 0;
    PageRows(page, first, count);
    const listprint::TableLayout layout = TableLayoutOf(*this, m_strPrintFontFace, PrintableColumns());
    if (layout.titles.isEmpty())
        return;

    // The cells read their values themselves: the set's members stay unfilled,
    // and its blocks bring the printed columns only, when each is one of its
    // columns (a text the set makes itself wants the whole row).
    const QList<int> codes = PrintedCodes(*this, PrintableColumns());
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
    const listprint::RecordLayout layout = RecordLayoutOf(*this, m_strPrintFontFace);
    const listprint::RecordSlots places = listprint::BeginRecordPage(pPage, layout, unsigned(page));
    int first = 0, count = 0;
    PageRows(page, first, count);
    const std::unique_ptr<CRecordPrinter> printer = MakeRecordPrinter(*m_sets.Display());
    for (int i = 0; i < count; ++i) {
        PositionForPrint(first + i);
        listprint::PaintRecord(pPage, layout, places, i, *m_sets.Display(), *printer);
    }
    // The totals take the slot after the last record.
    if (m_bPrintTotals && first + count == m_PrintRows.size() && count < m_nRowsPerPage &&
        !PrintTotalsBlock(pPage, places.top + count * places.height + 0.1, m_bCatalogLayout ? 5 : 4) &&
        !pInfo->m_bPreview)
        pInfo->m_bAbort = true;
}

bool CMDListView::PrintTotalsBlock(IPrintPage* pPage, double top, int tableRows)
{
    // Taken before anything is drawn: the wait turns the window's events.
    NoteTotals totals;
    const bool summed = PrintTotals(totals);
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
