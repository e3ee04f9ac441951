// The print preview window: a toolbar, the page shown on its paper, and the
// few pages last drawn.

#include "reports/previewview.h"

#include "platform/ui/dialoghelp.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Grey around the paper, in screen pixels.
constexpr int kMargin = 12;

} // namespace

// ------------------------------------------------------------------ the page

CPreviewPage::CPreviewPage(const QPrinter& printer)
    : m_width(printer.width()), m_height(printer.height()), m_dpiX(printer.logicalDpiX()),
      m_dpiY(printer.logicalDpiY())
{
}

// Answers the printer's size and resolution, so that a painter on the picture lays the page out in
// printer pixels exactly as on paper. Millimetre sizes are derived from them: 4960 pixels at 600
// dpi gives int(4960 * 25.4 / 600) = 209 mm. A zero resolution answers 0 instead of dividing by
// it.
int CPreviewPage::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_dpiY;
    case PdmWidthMM:
        return m_dpiX > 0 ? int(m_width * 25.4 / m_dpiX) : 0;
    case PdmHeightMM:
        return m_dpiY > 0 ? int(m_height * 25.4 / m_dpiY) : 0;
    default:
        // Every other metric is the plain picture's own.
        return QPicture::metric(metric);
    }
}

// ------------------------------------------------------------ the page area

// The paper of the shown page at the window's zoom, its printable area drawn
// from the page's picture.
class CPreviewPageArea : public QWidget
{
public:
    // The preview dialog is both the parent and the source of the printer, zoom and shown page
    // that every paint reads.
    explicit CPreviewPageArea(CPhonePreviewView* preview) : QWidget(preview), m_pPreview(preview)
    {
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
    }

    // Screen pixels per printer pixel.
    double Scale() const
    {
        // Screen pixels per printer pixel are the zoom times the screen's dpi over the printer's
        // dpi: zoom 1, screen 96 dpi and printer 600 dpi give 0.16. The printer dpi is held at 1
        // or more so that it is never divided by zero.
        const QPrinter& printer = *m_pPreview->m_pPrinter;
        const int dpi = std::max(1, printer.logicalDpiX());
        return m_pPreview->m_zoom * logicalDpiX() / dpi;
    }
    // The whole sheet in printer pixels, unprintable edges included; scaled, it gives the white
    // paper drawn on screen.
    QRectF Paper() const { return m_pPreview->m_pPrinter->paperRect(QPrinter::DevicePixel); }
    void Resize()
    {
        // The widget is the scaled paper plus the grey margin on each side: 4960 pixels at 0.16 is
        // 793.6, which becomes 793 + 24 = 817 screen pixels wide.
        const QSizeF paper = Paper().size() * Scale();
        resize(int(paper.width()) + 2 * kMargin, int(paper.height()) + 2 * kMargin);
        update();
    }

protected:
    // Draws the shadow, then the white paper, then the kept picture of the shown page. It never
    // draws a page itself, so a page that failed leaves blank paper instead of being drawn again
    // on every repaint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double scale = Scale();
        const QRectF paper = Paper();
        const QRectF shown(kMargin, kMargin, paper.width() * scale, paper.height() * scale);
        // The shadow is the same rectangle moved 3 pixels right and down, drawn first so that the
        // paper covers most of it.
        painter.fillRect(shown.translated(3, 3), Qt::darkGray);
        painter.fillRect(shown, Qt::white);
        const CPreviewPage* page = m_pPreview->ShownPage();
        if (!page)
            return;
        const QRectF printable = m_pPreview->m_pPrinter->pageRect(QPrinter::DevicePixel);
        // Keeps anything the page draws past the sheet's edge off the grey surround.
        painter.setClipRect(shown);
        // The picture's origin is the printable area's corner, so it is placed that far inside the
        // paper at screen scale: a printable area 100 printer pixels in, at scale 0.16, starts 16
        // pixels inside the paper's corner.
        painter.translate(shown.topLeft() + (printable.topLeft() - paper.topLeft()) * scale);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPicture(0, 0, *page);
    }

private:
    // The owning dialog, reached through friendship for its printer, zoom and shown page.
    CPhonePreviewView* m_pPreview;
};

// ---------------------------------------------------------------- the window

CPhonePreviewView::CPhonePreviewView(QPrinter* printer, QWidget* parent)
    : QDialog(parent), m_pPrinter(printer)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    // The guide tells of the preview with the print dialog it follows.
    AddHelpKey(this, HelpContext::ListPrint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(this);
    layout->addWidget(toolBar);

    // The action is kept so that PrintButton can find its toolbar button; with no handler set,
    // Print does nothing.
    m_pPrint = toolBar->addAction(QStringLiteral("&Print"), this, [this] {
        if (m_print)
            m_print();
    });
    toolBar->addSeparator();
    m_pFirst = toolBar->addAction(QStringLiteral("First Page"), this, [this] { ShowPage(1); });
    // ShowPage clamps, so Previous on page 1 stays on page 1.
    m_pPrevious =
        toolBar->addAction(QStringLiteral("Previous Page"), this, [this] { ShowPage(m_current - 1); });
    m_pPageNumber = new QSpinBox(toolBar);
    m_pPageNumber->setObjectName(QStringLiteral("pageNumber"));
    // The page is changed only when the number is committed, not on each keystroke: typing 123
    // does not draw pages 1 and 12 on the way.
    m_pPageNumber->setKeyboardTracking(false);
    // A placeholder range until SetPages tells the count.
    m_pPageNumber->setRange(1, 1);
    toolBar->addWidget(m_pPageNumber);
    m_pPageTotal = new QLabel(toolBar);
    toolBar->addWidget(m_pPageTotal);
    m_pNext = toolBar->addAction(QStringLiteral("Next Page"), this, [this] { ShowPage(m_current + 1); });
    m_pLast = toolBar->addAction(QStringLiteral("Last Page"), this, [this] { ShowPage(m_pageCount); });
    // UpdateControls blocks this signal while it sets the number, so showing a page never comes
    // back here.
    connect(m_pPageNumber, &QSpinBox::valueChanged, this, [this](int page) { ShowPage(page); });
    toolBar->addSeparator();
    // 1.25 and 0.8 undo each other, so Zoom In and then Zoom Out returns to the same zoom unless a
    // limit was hit.
    toolBar->addAction(QStringLiteral("Zoom In"), this, [this] { Zoom(1.25); });
    toolBar->addAction(QStringLiteral("Zoom Out"), this, [this] { Zoom(0.8); });
    toolBar->addAction(QStringLiteral("Fit Width"), this, [this] {
        // The flag makes the next show fit again; Zoom clears it.
        m_bFitWidth = true;
        FitWidth();
    });
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("&Close"), this, &QDialog::reject);

    m_pScroll = new QScrollArea(this);
    m_pScroll->setBackgroundRole(QPalette::Dark);
    // A page narrower than the window is centred rather than left against its edge.
    m_pScroll->setAlignment(Qt::AlignHCenter);
    m_pArea = new CPreviewPageArea(this);
    m_pScroll->setWidget(m_pArea);
    layout->addWidget(m_pScroll, 1);
    // Wide enough for the whole toolbar, Print included.
    resize(1000, 760);
    // With no pages yet, the number shows 0 of 0 and every page button is off.
    UpdateControls();
}

CPhonePreviewView::~CPhonePreviewView() = default;

// A new job drops every kept page, since they were drawn by the old drawer; a negative count is
// taken as none.
void CPhonePreviewView::SetPages(int count, PageDrawer drawer)
{
    m_drawer = std::move(drawer);
    m_pageCount = std::max(0, count);
    m_kept.clear();
    // Reset so that ShowPage(1) is never skipped as the page already shown.
    m_current = 0;
    ShowPage(1);
}

void CPhonePreviewView::ShowPage(int page)
{
    // Pages run from 1 to the count, or are held at 0 when there are none: with 5 pages, 7 becomes
    // 5 and 0 becomes 1.
    page = std::clamp(page, m_pageCount > 0 ? 1 : 0, m_pageCount);
    // With no pages the controls are still brought up to date.
    if (page == m_current && m_pageCount > 0)
        return;
    m_current = page;
    // Drawn here, not while painting: a page that fails is reported once.
    Page(m_current);
    UpdateControls();
    // A new page opens at its top.
    m_pScroll->verticalScrollBar()->setValue(0);
    m_pArea->update();
}

// Answers a kept page and moves it to the front; otherwise draws the page and keeps it at the
// front. Beyond kPagesKept the least recently shown page is dropped: after pages 1 to 9 in turn,
// page 1 is gone and showing it again draws it again.
const CPreviewPage* CPhonePreviewView::Page(int page)
{
    if (page < 1 || page > m_pageCount || !m_drawer)
        return nullptr;
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->first == page) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().second.get();
        }
    }
    auto picture = std::make_unique<CPreviewPage>(*m_pPrinter);
    // Counted before drawing, so a page that fails to draw counts as well.
    ++m_drawn;
    // A failed page is neither kept nor returned.
    if (!m_drawer(page, *picture))
        return nullptr;
    m_kept.emplace_front(page, std::move(picture));
    while (int(m_kept.size()) > kPagesKept)
        m_kept.pop_back();
    return m_kept.front().second.get();
}

// Looks only among the kept pages and never draws; null when the current page failed or there are
// none.
const CPreviewPage* CPhonePreviewView::ShownPage()
{
    for (const auto& [page, picture] : m_kept) {
        if (page == m_current)
            return picture.get();
    }
    return nullptr;
}

void CPhonePreviewView::Zoom(double factor)
{
    m_bFitWidth = false;
    // The zoom stays between a tenth and eight times: 8 * 1.25 becomes 8.
    m_zoom = std::clamp(m_zoom * factor, 0.1, 8.0);
    m_pArea->Resize();
}

// Sets the zoom so that the paper fills the viewport's width less the two margins and a vertical
// scroll bar's width, leaving room for that bar when it appears. With paper 793.6 screen pixels
// wide at zoom 1 and 960 pixels of room, the zoom is about 1.21.
void CPhonePreviewView::FitWidth()
{
    const QRectF paper = m_pArea->Paper();
    const int dpi = std::max(1, m_pPrinter->logicalDpiX());
    const double paperScreenWidth = paper.width() * m_pArea->logicalDpiX() / dpi;
    const int room =
        m_pScroll->viewport()->width() - 2 * kMargin - m_pScroll->verticalScrollBar()->sizeHint().width();
    // Before the viewport has a size there is no room, and the zoom is left as it was.
    if (paperScreenWidth > 0 && room > 0)
        m_zoom = std::clamp(room / paperScreenWidth, 0.1, 8.0);
    m_pArea->Resize();
}

void CPhonePreviewView::UpdateControls()
{
    // Setting the number must not come back as a page change.
    const QSignalBlocker quiet(m_pPageNumber);
    // The lowest value is 0 when there are no pages, so that 0 can be shown; the highest is never
    // below 1.
    m_pPageNumber->setRange(m_pageCount > 0 ? 1 : 0, std::max(1, m_pageCount));
    m_pPageNumber->setValue(m_current);
    m_pPageTotal->setText(QStringLiteral(" of %1 ").arg(m_pageCount));
    m_pFirst->setEnabled(m_current > 1);
    m_pPrevious->setEnabled(m_current > 1);
    m_pNext->setEnabled(m_current < m_pageCount);
    m_pLast->setEnabled(m_current < m_pageCount);
}

QWidget* CPhonePreviewView::PrintButton() const
{
    // The button is whatever widget the toolbar made for the Print action.
    for (QToolBar* toolBar : findChildren<QToolBar*>()) {
        if (QWidget* button = toolBar->widgetForAction(m_pPrint))
            return button;
    }
    return nullptr;
}

void CPhonePreviewView::SetPrintHandler(std::function<void()> print)
{
    m_print = std::move(print);
}

// Leaves the focus alone when it is anywhere on the Print button's toolbar, such as the page
// number; otherwise it moves it to Print.
void CPhonePreviewView::OnActivateView()
{
    QWidget* button = PrintButton();
    if (!button)
        return;
    QWidget* focus = focusWidget();
    if (focus && button->parentWidget() && button->parentWidget()->isAncestorOf(focus))
        return;
    FocusPrintButton();
}

void CPhonePreviewView::FocusPrintButton()
{
    if (QWidget* button = PrintButton()) {
        // The button is made reachable by Tab before it takes the focus, so that the keyboard can
        // move away from it and come back.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFocus(Qt::OtherFocusReason);
    }
}

void CPhonePreviewView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fitted here, once the viewport has its size.
    if (m_bFitWidth)
        FitWidth();
    // After the dialog has placed its own focus.
    QTimer::singleShot(0, this, &CPhonePreviewView::FocusPrintButton);
}

void CPhonePreviewView::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only when the dialog becomes the active window, not when it loses that.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivateView();
}

// Page Down and Page Up move a page; Ctrl+Home and Ctrl+End go to the first and last page. Plain
// Home and End, and every other key, go to QDialog.
void CPhonePreviewView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        ShowPage(m_current + 1);
        return;
    case Qt::Key_PageUp:
        ShowPage(m_current - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowPage(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            ShowPage(m_pageCount);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
