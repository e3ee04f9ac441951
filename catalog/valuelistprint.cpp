// The value list printed: its own layout in 0.01-inch units, a title, the
// printed columns' titles under it and a page's rows, the page text at the
// foot. The pages a print job prints are painted beside the window from
// rows read on a connection of their own; the preview and a PDF of the list
// paint through the list's own set.

#include "catalog/valueitemsset.h"
#include "catalog/valuelistview.h"
#include "catalog/valuesmgr.h"
#include "collection/columns/headermgr.h"
#include "collection/lists/listprintrows.h"
#include "collection/lists/rowcelltexts.h"
#include "collection/model/catalognodes.h"
#include "collection/model/collectionmodels.h"
#include "data/context/appcontext.h"
#include "data/records/besiderows.h"
#include "data/session/appsettings.h"
#include "data/session/guarded.h"
#include "data/values/money.h"
#include "display/dc.h"
#include "display/printing.h"
#include "reports/previewview.h"
#include "res/grades.h"
#include "res/stringids.h"
#include "res/strings.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The job's font sized in its unit, 0.01 inch: a font in points would be
// sized for the device's resolution and then scaled again.
QFont PaperFont(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, qRound(font.pointSizeF() * 100.0 / 72.0)));
    return font;
}

// The printed rows of page: the first's index and their count.
void RowsOfValuePage(const CValueListView::PrintLayout& layout, int rowCount, int page, int& first,
                     int& count)
{
    first = (page - 1) * layout.rowsPerPage;
    count = std::max(0, std::min(layout.rowsPerPage, rowCount - first));
}

// Page p (1-based) of the job with its title and the cell texts of its
// rows: it touches no view, so it paints beside the window too.
void PaintValueRows(QPainter& painter, const QRect& pageRect, const CValueListView::PrintLayout& layout,
                    int page, const QString& title, const std::vector<QStringList>& rows)
{
    if (layout.codes.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    const int H = layout.lineHeight;
    const int L = layout.pitch;
    const int left = pageRect.left();
    const int top = pageRect.top();
    const auto textAt = [&](int x, int y, const QString& text) {
        painter.drawText(x, y + metrics.ascent(), text);
    };
    textAt(left, top, title);

    QList<int> xs;
    int x = 0;
    for (int width : layout.widths) {
        xs << left + int(x * layout.scale);
        x += width;
    }
    for (int i = 0; i < layout.titles.size(); ++i) {
        const int avail = int(layout.widths[i] * layout.scale) - metrics.averageCharWidth();
        textAt(xs[i], top + L, CValueListView::FitText(metrics, layout.titles[i], avail));
    }
    const int ruleY = top + 2 * H + H / 3 + H / 4;
    painter.drawLine(left, ruleY, pageRect.right(), ruleY);

    for (int r = 0; r < int(rows.size()); ++r) {
        const int y = top + (r + 3) * L;
        for (int i = 0; i < layout.codes.size() && i < rows[size_t(r)].size(); ++i) {
            const int avail = int(layout.widths[i] * layout.scale) - metrics.averageCharWidth();
            textAt(xs[i], y, CValueListView::FitText(metrics, rows[size_t(r)][i], avail));
        }
    }
    const int footerY = pageRect.bottom() - H - H;
    textAt(left, footerY,
           QString::asprintf(LoadString(str::kPageOfPages).toLatin1().constData(), unsigned(page),
                             unsigned(layout.pageCount)));
    const int footRule = footerY - H / 4;
    painter.drawLine(left, footRule, pageRect.right(), footRule);
}

// The pages of a job painted beside the window from rows read on a
// connection of their own.
class ValuePagesBeside : public IPagesBeside
{
public:
    ValuePagesBeside(CValueListView::PrintLayout layout, double scale, QString title, int rowCount,
                     std::unique_ptr<listprint::IRowTexts> rows)
        : m_layout(std::move(layout)), m_scale(scale), m_title(std::move(title)), m_rowCount(rowCount),
          m_rows(std::move(rows))
    {
    }
    bool Paints(unsigned page) const override { return page >= 1 && page <= unsigned(m_layout.pageCount); }
    void Paint(CDC* pDC, CPrintInfo* pInfo) override
    {
        QPainter* pPainter = pDC ? pDC->GetPainter() : nullptr;
        if (!pPainter)
            return;
        const int page = int(pInfo->m_nCurPage);
        // The rows are read before anything is drawn.
        int first = 0, count = 0;
        RowsOfValuePage(m_layout, m_rowCount, page, first, count);
        const std::vector<QStringList> rows =
            count > 0 ? m_rows->Read(first, count) : std::vector<QStringList>{};
        pPainter->save();
        pPainter->translate(pInfo->m_rectDraw.topLeft());
        pPainter->scale(m_scale, m_scale);
        pPainter->setFont(PaperFont(pPainter->font()));
        const QRect logical(0, 0, int(pInfo->m_rectDraw.width() / m_scale),
                            int(pInfo->m_rectDraw.height() / m_scale));
        PaintValueRows(*pPainter, logical, m_layout, page, m_title, rows);
        pPainter->restore();
    }
    void Report(std::exception_ptr failure) override
    {
        RunReported(DaoReport::Numbered, [&] { std::rethrow_exception(failure); });
    }

private:
    const CValueListView::PrintLayout m_layout;
    const double m_scale;
    const QString m_title;
    const int m_rowCount;
    std::unique_ptr<listprint::IRowTexts> m_rows;
};

} // namespace

QString CValueListView::PrintTitle() const
{
    if (CValuesMgr* pMgr = CValuesMgr::Of(Context()); pMgr && pMgr->GetSelectedNode())
        return pMgr->GetSelectedNode()->GetName();
    return {};
}

std::unique_ptr<listprint::IRowTexts> CValueListView::OpenPrintRows(const QList<int>& codes)
{
    if (!m_sets.Display() || !m_sets.Display()->IsOpen())
        return nullptr;
    QList<int> positions;
    positions.reserve(GetItemCount());
    for (int row = 0; row < GetItemCount(); ++row)
        positions.append(row);
    // What the cells read is named here, on the window's thread: the
    // fields behind the codes and the money settings of the prices.
    auto texts =
        std::make_shared<CRowCellTexts>(*m_sets.Display(), CCollectionModels::Of(Context()).Columns(), codes);
    const MoneySettings money = Context().Settings().GetMoneySettings();
    return listprint::OpenRowTexts(
        Context().File(), *m_sets.Display(), besiderows::RowIds(*m_sets.Display(), positions),
        [texts, codes, money](CDisplayRecord& row) {
            // As GetCellText makes them: a price shows "----" when empty.
            auto& values = static_cast<CValueItemsSet&>(row);
            QStringList cells;
            for (const int code : codes) {
                const int grade = grades::IndexOfColumnCode(code);
                cells.append(grade >= 0
                                 ? Money(values.GetPrice(grade)).ShownConverted(money, Money::NullAsDashes)
                                 : texts->Text(row, code, kCellTextSize));
            }
            return cells;
        });
}

QString CValueListView::FitText(const QFontMetrics& metrics, const QString& text, int avail)
{
    int k = 0;
    for (int i = 1; i <= text.size(); ++i) {
        if (metrics.horizontalAdvance(text.left(i)) > avail) {
            k = i;
            break;
        }
    }
    if (k == 0)
        return text;
    if (metrics.horizontalAdvance(QStringLiteral("...")) < avail && k - 1 > 3)
        return text.left(k - 4) + QStringLiteral("...");
    // Too narrow for a character and the dots: the dots alone, as many as
    // fit, never the first digits of a number as if they were all of it.
    QString dots = QStringLiteral("...");
    while (!dots.isEmpty() && metrics.horizontalAdvance(dots) > avail)
        dots.chop(1);
    return dots;
}

CValueListView::PrintLayout CValueListView::BeginValuePrinting(QPainter& painter, const QRect& pageRect) const
{
    PrintLayout layout;
    const QFontMetrics paper(painter.font());
    layout.lineHeight = paper.height();
    layout.pitch = layout.lineHeight + layout.lineHeight / 3;
    layout.pageWidth = pageRect.width();
    layout.pageHeight = pageRect.height();
    layout.rowsPerPage = std::max(1, layout.pageHeight / std::max(1, layout.pitch) - 5);
    const int rows = GetItemCount();
    layout.pageCount = (rows + layout.rowsPerPage) / layout.rowsPerPage;
    const int screenAverage = std::max(1, fontMetrics().averageCharWidth());
    layout.scale = double(std::max(1, paper.averageCharWidth())) / screenAverage;

    CHeaderMgr* pColumns = CCollectionModels::Of(Context()).Columns();
    const CColumnArray* pPrinted = pColumns ? pColumns->GetColumnArray(kKindValueType) : nullptr;
    if (!pPrinted)
        return layout;
    const int listColumns = GetListModel() ? GetListModel()->GetColumnCount() : 0;
    const int printed = int(std::min<qsizetype>(pPrinted->size(), 128));
    for (int i = 0; i < printed; ++i) {
        const CColumnInfo* pColumn = pPrinted->at(i);
        if (!pColumn)
            continue;
        const QString title = pColumn->GetTitle();
        int width = pColumn->GetWidth();
        // The width the user gave the column in the list, when it shows it.
        for (int c = 0; c < std::min(listColumns, printed - 1); ++c) {
            if (GetListModel()->GetColumnTitle(c).left(120) == title) {
                width = GetListModel()->GetColumnWidth(c);
                break;
            }
        }
        layout.widths << width;
        layout.codes << pColumn->GetCode();
        layout.titles << title;
    }
    return layout;
}

void CValueListView::PaintValuePage(QPainter& painter, const QRect& pageRect, const PrintLayout& layout,
                                    int page)
{
    if (layout.codes.isEmpty())
        return;
    int first = 0, count = 0;
    RowsOfValuePage(layout, GetItemCount(), page, first, count);
    std::vector<QStringList> rows;
    rows.reserve(size_t(count));
    for (int r = first; r < first + count; ++r) {
        QStringList cells;
        for (const int code : layout.codes)
            cells.append(GetCellText(r, code));
        rows.push_back(std::move(cells));
    }
    PaintValueRows(painter, pageRect, layout, page, PrintTitle(), rows);
}

bool CValueListView::OnPreparePrinting(CPrintInfo* pInfo)
{
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(CPrintInfo::kUnknownPage);
    pInfo->m_nCurPage = 1;
    return DoPreparePrinting(pInfo);
}

void CValueListView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    QPainter* pPainter = pDC ? pDC->GetPainter() : nullptr;
    IPrintEngine* pEngine = GetPrintEngine();
    if (!pDC || !pEngine)
        return;
    // A printer is painted on only once its pages start: the job is
    // measured on a page that answers the printer's size and resolution, as
    // the preview measures it.
    std::unique_ptr<CPreviewPage> measure;
    QPainter measurer;
    if (!pPainter) {
        auto* pPrinter = dynamic_cast<QPrinter*>(pDC->GetDevice());
        if (!pPrinter)
            return;
        measure = std::make_unique<CPreviewPage>(*pPrinter);
        if (!measurer.begin(measure.get()))
            return;
        pPainter = &measurer;
    }
    // The layout is measured in 0.01 inch, as the list prints.
    m_printScale = std::max(1, pEngine->GetDeviceCaps(pDC, LOGPIXELSY)) / 100.0;
    const QRect logical(0, 0, int(pEngine->GetDeviceCaps(pDC, HORZRES) / m_printScale),
                        int(pEngine->GetDeviceCaps(pDC, VERTRES) / m_printScale));
    pPainter->save();
    pPainter->scale(m_printScale, m_printScale);
    pPainter->setFont(PaperFont(pPainter->font()));
    m_printLayout = BeginValuePrinting(*pPainter, logical);
    pPainter->restore();
    pInfo->SetMaxPage(unsigned(m_printLayout.pageCount));
    pInfo->SetFromPage(1);
    pInfo->SetToPage(unsigned(m_printLayout.pageCount));
    // The pages are painted beside the window from rows read on a
    // connection of their own.
    // TODO: a list whose rows cannot be read so paints its pages here.
    pInfo->m_pBeside.reset();
    ReportFailures(DaoReport::Numbered, false, [&] {
        if (std::unique_ptr<listprint::IRowTexts> rows = OpenPrintRows(m_printLayout.codes))
            pInfo->m_pBeside = std::make_shared<ValuePagesBeside>(m_printLayout, m_printScale, PrintTitle(),
                                                                  GetItemCount(), std::move(rows));
        return true;
    });
}

void CValueListView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    QPainter* pPainter = pDC ? pDC->GetPainter() : nullptr;
    if (!pPainter)
        return;
    pPainter->save();
    pPainter->translate(pInfo->m_rectDraw.topLeft());
    pPainter->scale(m_printScale, m_printScale);
    pPainter->setFont(PaperFont(pPainter->font()));
    const QRect logical(0, 0, int(pInfo->m_rectDraw.width() / m_printScale),
                        int(pInfo->m_rectDraw.height() / m_printScale));
    ReportFailures(DaoReport::Numbered, false, [&] {
        PaintValuePage(*pPainter, logical, m_printLayout, int(pInfo->m_nCurPage));
        return true;
    });
    pPainter->restore();
}

void CValueListView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_sets.ForgetDisplayRow();
    viewport()->update();
}

bool CValueListView::PrintToPdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // One device unit is 0.01 inch, the list's print unit.
    writer.setResolution(100);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect pageRect(0, 0, writer.width(), writer.height());
    const PrintLayout layout = BeginValuePrinting(painter, pageRect);
    for (int page = 1; page <= layout.pageCount; ++page) {
        if (page > 1)
            writer.newPage();
        PaintValuePage(painter, pageRect, layout, page);
    }
    painter.end();
    return true;
}
