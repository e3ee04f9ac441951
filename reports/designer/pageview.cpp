/*
 * Shows the designer's paper in a zoomable view with millimetre rulers along the top and left.
 * Scene units are thousandths of a millimetre: SetZoom multiplies the zoom by the screen's pixels
 * per unit, has each object item re-measure its handles and moves the rulers. The rulers read the
 * view's mapping each time they paint. Arrow keys, the wheel and Tab become nudge signals, zoom
 * steps and a walk through the objects, and mouse moves feed the rulers' cursor marks and the
 * CursorMoved signal.
 */
#include "reports/designer/designerscene.h"
#include "reports/designer/objectitem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

namespace rpt {

namespace {

// Pixels given to each ruler; the view's left and top margins are this wide.
constexpr int kRulerSize = 22;
// SetZoom clamps to these bounds, so ZoomIn at 8 stays at 8.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 8.0;

} // namespace

// A ruler along the top or the left of the view, in millimetres from the
// paper's corner.
class CRuler : public QWidget
{
public:
    CRuler(Qt::Orientation orientation, CPageView* view)
        : QWidget(view), m_orientation(orientation), m_view(view)
    {
        setAccessibleName(orientation == Qt::Horizontal ? QStringLiteral("Horizontal ruler")
                                                        : QStringLiteral("Vertical ruler"));
        // The ruler ignores the mouse, so presses and moves reach the view beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void SetCursor(double sceneValue)
    {
        // A negative value hides the mark; -1 is the starting value.
        m_cursor = sceneValue;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        QFont f = font();
        f.setPointSizeF(7);
        p.setFont(f);
        const bool h = m_orientation == Qt::Horizontal;
        // Position of a scene value along the ruler; the top ruler starts
        // above the left one.
        const int offset = h ? kRulerSize : 0;
        // The top ruler starts kRulerSize pixels left of the viewport (see UpdateRulers), so
        // viewport x is shifted by that much; the left ruler starts at the viewport's top and
        // needs no shift.
        auto screen = [this, h, offset](double v) {
            const QPoint pt = m_view->mapFromScene(h ? QPointF(v, 0) : QPointF(0, v));
            return (h ? pt.x() : pt.y()) + offset;
        };
        // Pixels per millimetre, measured as the on-screen distance of 1000 units.
        const double pxPerMm = qAbs(screen(1000) - screen(0));
        // Ticks no closer than four pixels; labels no closer than forty.
        int tick = 1;
        // The first step that reaches the spacing is kept, else the last: at zoom 1 and 96 dpi a
        // millimetre is about 3.78 px, so ticks fall every 2 mm (7.56 px) and labels every 20 mm
        // (75.6 px), as 10 mm gives only 37.8.
        for (int step : {1, 2, 5, 10, 20, 50, 100}) {
            tick = step;
            if (step * pxPerMm >= 4)
                break;
        }
        int label = 10;
        for (int step : {5, 10, 20, 50, 100, 200, 500}) {
            label = step;
            if (step * pxPerMm >= 40)
                break;
        }
        const int length = h ? width() : height();
        // The scene value at the viewport's corner in millimetres; the ruler's length then fixes
        // the last millimetre shown.
        const double first =
            (h ? m_view->mapToScene(QPoint(0, 0)).x() : m_view->mapToScene(QPoint(0, 0)).y()) / 1000;
        const double last = first + length / qMax(0.01, pxPerMm);
        // Starting at a multiple of the tick keeps marks on whole steps when the view is scrolled
        // partway.
        for (int mm = qFloor(first / tick) * tick; mm <= last; mm += tick) {
            const int pos = screen(mm * 1000.0);
            // Skips marks that would fall on the corner square shared with the left ruler.
            if (h && pos < kRulerSize)
                continue;
            const bool major = mm % label == 0;
            // Labelled marks are nearly full height, every fifth tick 8 pixels, the rest 4.
            const int len = major ? kRulerSize - 4 : (mm % (tick * 5) == 0 ? 8 : 4);
            if (h)
                p.drawLine(pos, kRulerSize - len, pos, kRulerSize);
            else
                p.drawLine(kRulerSize - len, pos, kRulerSize, pos);
            if (major) {
                const QString text = QString::number(mm);
                if (h) {
                    p.drawText(pos + 2, 9, text);
                } else {
                    p.save();
                    p.translate(9, pos + 2);
                    // Vertical labels turn a quarter turn to read along the ruler.
                    p.rotate(90);
                    p.drawText(0, 0, text);
                    p.restore();
                }
            }
        }
        if (m_cursor >= 0) {
            p.setPen(QColor(220, 40, 40));
            const int pos = screen(m_cursor);
            if (h)
                p.drawLine(pos, 0, pos, kRulerSize);
            else
                p.drawLine(0, pos, kRulerSize, pos);
        }
        // A dividing line along the edge that meets the page.
        p.setPen(palette().color(QPalette::Mid));
        if (h)
            p.drawLine(0, kRulerSize - 1, width(), kRulerSize - 1);
        else
            p.drawLine(kRulerSize - 1, 0, kRulerSize - 1, height());
    }

private:
    Qt::Orientation m_orientation;
    CPageView* m_view;
    double m_cursor = -1;
};

CPageView::CPageView(CDesignerScene* scene, QWidget* parent) : QGraphicsView(scene, parent), m_scene(scene)
{
    setAccessibleName(QStringLiteral("Page"));
    setAccessibleDescription(
        QStringLiteral("The paper with the project's objects; arrow keys move the selection"));
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The margins leave room for the rulers, child widgets that UpdateRulers lays over them.
    setViewportMargins(kRulerSize, kRulerSize, 0, 0);
    m_top = new CRuler(Qt::Horizontal, this);
    m_left = new CRuler(Qt::Vertical, this);
    // Zoom 1 shows the paper at its true size on the screen.
    SetZoom(1.0);
}

double CPageView::TrueScale() const
{
    // Pixels per scene unit at zoom 1: the screen's dots per inch over 25400 units per inch, a
    // unit being a thousandth of a millimetre.
    return logicalDpiX() / 25400.0;
}

void CPageView::SetZoom(double zoom)
{
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    const double s = m_zoom * TrueScale();
    setTransform(QTransform::fromScale(s, s));
    // Handle radius depends on the view's scale, so each item must refresh its bounding rectangle.
    for (CObjectItem* item : m_scene->Items())
        item->ScaleChanged();
    UpdateRulers();
    emit ZoomChanged(m_zoom);
}

void CPageView::ZoomIn()
{
    // Steps of 1.25, clamped by SetZoom: two steps in from 1 give 1.5625.
    SetZoom(m_zoom * 1.25);
}

void CPageView::ZoomOut()
{
    SetZoom(m_zoom / 1.25);
}

void CPageView::FitPage()
{
    const QRectF paper = m_scene->PaperRect();
    // 16 pixels are held back; a viewport with no room left keeps the zoom as it is.
    const QSize area = viewport()->size() - QSize(16, 16);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The smaller ratio of available pixels to the paper's true-size pixels, so the whole paper
    // fits both ways.
    const double z =
        qMin(area.width() / (paper.width() * TrueScale()), area.height() / (paper.height() * TrueScale()));
    SetZoom(z);
    centerOn(paper.center());
}

void CPageView::UpdateRulers()
{
    // Returns until the rulers exist.
    if (!m_top)
        return;
    const QRect vp = viewport()->geometry();
    // The top ruler covers the corner square plus the viewport's width; the left one runs beside
    // the viewport only.
    m_top->setGeometry(vp.left() - kRulerSize, vp.top() - kRulerSize, vp.width() + kRulerSize, kRulerSize);
    m_left->setGeometry(vp.left() - kRulerSize, vp.top(), kRulerSize, vp.height());
    m_top->update();
    m_left->update();
}

void CPageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with the wheel zooms instead of scrolling; a zero vertical delta changes nothing
        // but is still consumed.
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void CPageView::keyPressEvent(QKeyEvent* event)
{
    // One millimetre; with Shift a tenth, with Ctrl ten.
    const qint32 step = (event->modifiers() & Qt::ShiftModifier)     ? 100
                        : (event->modifiers() & Qt::ControlModifier) ? 10000
                                                                     : 1000;
    // Arrows become nudges for listeners to apply and never reach the base view's scrolling; Shift
    // wins over Ctrl when both are held.
    switch (event->key()) {
    case Qt::Key_Left:
        emit NudgeRequested(-step, 0);
        return;
    case Qt::Key_Right:
        emit NudgeRequested(step, 0);
        return;
    case Qt::Key_Up:
        emit NudgeRequested(0, -step);
        return;
    case Qt::Key_Down:
        emit NudgeRequested(0, step);
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

bool CPageView::focusNextPrevChild(bool next)
{
    // Tab walks through the objects while the page has the focus and holds any.
    const QList<CObjectItem*> items = m_scene->Items();
    // With no objects, or without the focus, Tab moves the focus as usual.
    if (items.isEmpty() || !hasFocus())
        return QGraphicsView::focusNextPrevChild(next);
    int current = -1;
    // The first selected item in Items() order counts as current, even when several are selected.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isSelected()) {
            current = i;
            break;
        }
    }
    const int n = static_cast<int>(items.size());
    // Past the last object the focus moves on, as everywhere else.
    if ((next && current == n - 1) || (!next && current == 0)) {
        m_scene->clearSelection();
        return QGraphicsView::focusNextPrevChild(next);
    }
    // With nothing selected Tab starts at the first object and Shift+Tab at the last; otherwise
    // one step on: with three objects and the second selected, Tab selects the third.
    const int target = current < 0 ? (next ? 0 : n - 1) : current + (next ? 1 : -1);
    m_scene->clearSelection();
    items[target]->setSelected(true);
    ensureVisible(items[target]);
    return true;
}

void CPageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = mapToScene(event->pos());
    // The rulers mark the pointer's scene position; the base class still handles the move for
    // rubber bands and drags.
    m_top->SetCursor(p.x());
    m_left->SetCursor(p.y());
    emit CursorMoved(p);
    QGraphicsView::mouseMoveEvent(event);
}

void CPageView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A resize changes the viewport's geometry, so the rulers are placed again.
    UpdateRulers();
}

void CPageView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Scrolling changes which millimetres the rulers show, so they are repainted.
    UpdateRulers();
}

} // namespace rpt
