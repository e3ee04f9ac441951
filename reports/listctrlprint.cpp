// The list printer: columns from the header, the layout of the pages, and
// each page's header, headings, rows and footer.

#include "reports/listctrlprint.h"

#include "platform/ui/prompt.h"
#include "reports/appprinter.h"
#include "reports/listprintsetup.h"
#include "reports/modal.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPrinter>
#include <algorithm>

CListCtrlPrint::CListCtrlPrint() = default;
CListCtrlPrint::~CListCtrlPrint() = default;

// Both are held as QPointer, which becomes null when its object is destroyed; CellText checks the
// model for that, and PreparePrinting refuses a null model.
void CListCtrlPrint::SetListCtrl(QAbstractItemModel* pModel, QHeaderView* pHeader)
{
    m_pModel = pModel;
    m_pHeader = pHeader;
}

bool CListCtrlPrint::ReadColumns()
{
    // The right edges start with the left edge 0; add appends each width, and BeginPrinting later
    // turns them into cumulative right edges scaled to the page.
    m_ColumnRights = {0};
    m_ColumnFormats.clear();
    m_ColumnCaptions.clear();
    m_ColumnSections.clear();
    const int count = m_pModel->columnCount();
    auto add = [&](int section, int width) {
        m_ColumnSections.append(section);
        m_ColumnRights.append(std::max(0, width));
        // Captions are cut to 127 characters.
        m_ColumnCaptions.append(
            m_pModel->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().left(127));
        const QVariant align = m_pModel->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
        // Only the horizontal bits of the model's alignment are kept; a section without an
        // alignment prints left-aligned.
        m_ColumnFormats.append(align.isValid() ? int(align.toInt() & Qt::AlignHorizontal_Mask)
                                               : int(Qt::AlignLeft));
    };
    // The header is used only when its section count equals the model's column count: columns then
    // go in visual order with their on-screen widths, and hidden ones are left out; otherwise
    // every model column prints in model order, 100 wide each.
    if (m_pHeader && m_pHeader->count() == count) {
        for (int visual = 0; visual < count; ++visual) {
            const int section = m_pHeader->logicalIndex(visual);
            if (!m_pHeader->isSectionHidden(section))
                add(section, m_pHeader->sectionSize(section));
        }
    } else {
        for (int section = 0; section < count; ++section)
            add(section, 100);
    }
    m_nColumns = int(m_ColumnSections.size());
    // This is also false when every header section is hidden.
    return m_nColumns > 0;
}

bool CListCtrlPrint::RunSetupDialog()
{
    CListPrintSetup setup(m_pParentWnd);
    // Save runs only after the dialog is accepted, so a cancel leaves every setting of the job as
    // it was.
    setup.Load(*this);
    if (RunModalDialog(setup) != QDialog::Accepted)
        return false;
    setup.Save(*this);
    // The printer chosen in the setup is the job's printer.
    if (setup.m_bPrinterChanged)
        CopyPrinterSettings(AppPrinter(), GetPrinter());
    return true;
}

bool CListCtrlPrint::PreparePrinting(CPrintInfo* pInfo, bool bSkipDialog)
{
    pInfo->SetMinPage(1);
    // An empty model, or a list without printable columns, ends the job before the setup dialog is
    // shown.
    if (!m_pModel || m_pModel->rowCount() <= 0 || !ReadColumns())
        return false;
    // The row count is taken once here and is used for every page by PrintPage.
    m_nItems = m_pModel->rowCount();
    if (!RunSetupDialog())
        return false;
    return CPrinterJob::PreparePrinting(pInfo, bSkipDialog);
}

int CListCtrlPrint::MillimetresToDevice(int millimetres, int logPixels) const
{
    // Millimetres times dots per inch over 25.4, truncated: 10 mm at 600 dpi is 600000 / 2540 =
    // 236 device units.
    return int(qint64(millimetres) * logPixels * 100 / 2540);
}

QRect CListCtrlPrint::PrintableRect(CDC* pDC, const CPrintInfo* pInfo) const
{
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const QRect& draw = pInfo->m_rectDraw;
    const int left = draw.left() + MillimetresToDevice(m_nMarginLeft, dpiX);
    const int top = draw.top() + MillimetresToDevice(m_nMarginTop, dpiY);
    const int right = draw.left() + draw.width() - MillimetresToDevice(m_nMarginRight, dpiX);
    const int bottom = draw.top() + draw.height() - MillimetresToDevice(m_nMarginBottom, dpiY);
    // Margins wider than the page give a negative width, which BeginPrinting treats as 0.
    return QRect(left, top, right - left, bottom - top);
}

QFont CListCtrlPrint::MakeFont(const QString& face, int points, int logPixelsY) const
{
    QFont font(face);
    // Points times dots per inch over 72, rounded to the nearest pixel and at least 1: 8 points at
    // 600 dpi gives (9600 + 72) / 144 = 67.
    font.setPixelSize(std::max(1, int((qint64(points) * logPixelsY * 2 + 72) / 144)));
    return font;
}

void CListCtrlPrint::BeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // This rewrites m_ColumnRights in place, so it relies on ReadColumns, called from
    // PreparePrinting, having filled them afresh for this job.
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    m_ContentFont = MakeFont(m_strContentFace, m_nContentSize, dpiY);
    m_HeaderFont = MakeFont(m_strHeaderFace, m_nHeaderSize, dpiY);
    m_FooterFont = MakeFont(m_strFooterFace, m_nFooterSize, dpiY);
    auto extent = [pDC](const QFont& font) {
        const QFontMetrics metrics(font, pDC->GetDevice());
        return QSize(metrics.horizontalAdvance(QLatin1Char('X')), metrics.height());
    };
    m_ContentX = extent(m_ContentFont);
    m_HeaderX = extent(m_HeaderFont);
    m_FooterX = extent(m_FooterFont);
    // Each row gets four device units of room above the font's height.
    m_nRowHeight = m_ContentX.height() + 4;

    // Widths to right edges, scaled to the printable width; columns that are
    // all zero wide share it equally.
    const QRect area = PrintableRect(pDC, pInfo);
    const int width = std::max(0, area.width());
    // Example: the widths 100, 50, 50 after the leading 0 become the edges 0, 100, 150, 200.
    for (int i = 1; i < m_ColumnRights.size(); ++i)
        m_ColumnRights[i] += m_ColumnRights[i - 1];
    const qint64 last = m_ColumnRights.last();
    // At a printable width of 1600 the edges 0, 100, 150, 200 scale to 0, 800, 1200, 1600; with
    // all widths zero, three columns on 1500 get 0, 500, 1000, 1500.
    for (int i = 1; i < m_ColumnRights.size(); ++i)
        m_ColumnRights[i] =
            last > 0 ? int(m_ColumnRights[i] * qint64(width) / last) : int(qint64(i) * width / m_nColumns);

    // The header is measured with a page count of 0, before the real count is known.
    m_nPageCount = 0;
    const int headerHeight = PageHeader(pDC, area, 0, true);
    pDC->SelectFont(m_FooterFont);
    QRect footer(area.left(), 0, width, 0);
    // DT_CALCRECT only measures the wrapped footer into the rectangle's height; nothing is drawn.
    pDC->DrawText(m_strFooter, footer, DT_CALCRECT | DT_WORDBREAK);
    // Two units of space are kept even without a footer.
    m_nFooterHeight = (m_strFooter.isEmpty() ? 0 : footer.height()) + 2;

    // One row height goes to the column headings, each row takes m_nRowHeight + 1 as PrintPage
    // steps, and one more row is held back: height 6000, row 70, header 100, footer 50 leave 5780,
    // 5780 / 71 = 81, so 80 rows.
    const int remaining = area.height() - m_nRowHeight - headerHeight - m_nFooterHeight;
    m_nRowsPerPage = remaining / (m_nRowHeight + 1) - 1;
    if (m_nRowsPerPage < 1) {
        AfxMessageBox(QString::fromLatin1(kPageTooSmall));
        // Stopping here leaves m_nRowsPerPage below 1, which makes PrintPage draw nothing.
        pInfo->m_bContinuePrinting = false;
        return;
    }
    // Rounded up: 200 items at 80 rows a page give 3 pages.
    m_nPageCount = (m_nItems + m_nRowsPerPage - 1) / m_nRowsPerPage;
    pInfo->SetMaxPage(unsigned(m_nPageCount));
}

int CListCtrlPrint::PageHeader(CDC* pDC, const QRect& area, int page, bool measureOnly)
{
    // The page text sits at the top right and the header wraps in the space left of it, or across
    // the whole width without a page format; the taller of the two is the height.
    pDC->SelectFont(m_HeaderFont);
    const int right = area.left() + area.width();
    int pageHeight = 0;
    int pageLeft = right;
    if (!m_strPageFormat.isEmpty()) {
        const QString text = PrintFormat(m_strPageFormat, {page, m_nPageCount});
        QRect measured(area.left(), area.top(), area.width(), 0);
        pDC->DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_RIGHT);
        // The measured width is moved against the right edge so the page text ends at the margin.
        QRect placed(right - measured.width(), area.top(), measured.width(), measured.height());
        if (!measureOnly)
            pDC->DrawText(text, placed, DT_WORDBREAK | DT_RIGHT);
        pageHeight = measured.height();
        pageLeft = placed.left();
    }
    int headerHeight = 0;
    if (!m_strHeader.isEmpty()) {
        QRect measured(area.left(), area.top(), pageLeft - area.left(), 0);
        pDC->DrawText(m_strHeader, measured, DT_CALCRECT | DT_WORDBREAK);
        headerHeight = measured.height();
        QRect placed(area.left(), area.top(), pageLeft - area.left(), headerHeight);
        if (!measureOnly)
            pDC->DrawText(m_strHeader, placed, DT_WORDBREAK);
    }
    return std::max(pageHeight, headerHeight);
}

QString CListCtrlPrint::CellText(int row, int column) const
{
    if (!m_pModel)
        return {};
    // The printed column is mapped to its model section; an index outside the list falls back to
    // section 0.
    return m_pModel->data(m_pModel->index(row, m_ColumnSections.value(column)), Qt::DisplayRole).toString();
}

void CListCtrlPrint::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    // Nothing prints when BeginPrinting found no room for a row.
    if (m_nRowsPerPage < 1)
        return;
    const int page = int(pInfo->m_nCurPage);
    const QRect area = PrintableRect(pDC, pInfo);
    const int left = area.left();
    const int oldBkMode = pDC->SetBkMode(TRANSPARENT);
    // The headings start directly under the page header.
    int top = area.top() + PageHeader(pDC, area, page, false);

    auto format = [this](int column) {
        const int align = m_ColumnFormats.value(column);
        // A text wider than its column ends in "…": no amount loses a digit unseen.
        unsigned f = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (align & Qt::AlignHCenter)
            f |= DT_CENTER;
        else if (align & Qt::AlignRight)
            f |= DT_RIGHT;
        return f;
    };
    // Text keeps a little room from the grid lines.
    const int pad = std::max(1, m_ContentX.width() / 4);
    // Cells are placed by the scaled right edges, measured from the left margin.
    auto cellRect = [&](int column, int rowTop) {
        return QRect(left + m_ColumnRights[column], rowTop,
                     m_ColumnRights[column + 1] - m_ColumnRights[column], m_nRowHeight);
    };

    // Column headings.
    pDC->SelectFont(m_ContentFont);
    // A frame around the whole heading row, then each heading cell framed again.
    pDC->Rectangle(QRect(left, top, m_ColumnRights.last(), m_nRowHeight));
    for (int column = 0; column < m_nColumns; ++column) {
        const QRect cell = cellRect(column, top);
        pDC->Rectangle(cell);
        QRect text = cell.adjusted(pad, 0, -pad, 0);
        pDC->DrawText(m_ColumnCaptions.value(column), text, format(column));
        // Each cell draws only its left and top edges; the row's right edge and the grid's bottom
        // line are drawn separately.
        pDC->MoveTo(cell.left(), cell.top() + cell.height());
        pDC->LineTo(cell.left(), cell.top());
        pDC->LineTo(cell.left() + cell.width(), cell.top());
    }
    top += m_nRowHeight;

    // Rows; past the last item only the grid.
    const int first = (page - 1) * m_nRowsPerPage;
    for (int row = first; row < first + m_nRowsPerPage; ++row) {
        for (int column = 0; column < m_nColumns; ++column) {
            const QRect cell = cellRect(column, top);
            // Rows past the last item keep their grid, so the last page's grid is as long as on
            // the other pages.
            if (row < m_nItems) {
                QRect text = cell.adjusted(pad, 0, -pad, 0);
                pDC->DrawText(CellText(row, column), text, format(column));
            }
            pDC->MoveTo(cell.left(), cell.top() + cell.height());
            pDC->LineTo(cell.left(), cell.top());
            pDC->LineTo(cell.left() + cell.width(), cell.top());
        }
        pDC->MoveTo(left + m_ColumnRights.last(), top);
        pDC->LineTo(left + m_ColumnRights.last(), top + m_nRowHeight);
        // The extra unit matches the step used for the rows-per-page count in BeginPrinting.
        top += m_nRowHeight + 1;
    }
    pDC->MoveTo(left, top);
    // After scaling the last right edge equals the printable width, so this line closes the grid
    // exactly under its cells.
    pDC->LineTo(left + area.width(), top);

    // Footer.
    pDC->SelectFont(m_FooterFont);
    // The footer is anchored to the bottom of the printable area with the height measured in
    // BeginPrinting, not placed under the rows.
    QRect footer(left, area.top() + area.height() - m_nFooterHeight, area.width(), m_nFooterHeight);
    pDC->DrawText(m_strFooter, footer, DT_WORDBREAK);
    pDC->SetBkMode(oldBkMode);
}
