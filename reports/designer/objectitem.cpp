/*
 * Draws one project object in the designer canvas and lets the mouse move and resize it. SetModel
 * places the item from the project's frame and a key, and paint asks the scene to render a new
 * picture whenever that key or the zoom changes. On top of the picture, paint adds the outline,
 * the container's column guides, an error hatch and the handles. A plain drag moves the item
 * through itemChange, which snaps and clamps each position. A handle drag reshapes m_size and the
 * position from the frame captured on press, and the release hands the result to the scene's
 * CommitGeometry.
 */
#include "reports/designer/objectitem.h"

#include "reports/designer/designeredits.h"
#include "reports/designer/designerscene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace rpt {

CObjectItem::CObjectItem(CDesignerScene* scene, const ItemRef& ref) : m_scene(scene), m_ref(ref)
{
    // Sending geometry changes routes every move through itemChange for snapping and clamping;
    // hover events drive the resize cursors.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
}

void CObjectItem::SetModel(const QRect& frame, bool line, const QString& caption, const QByteArray& key)
{
    // boundingRect and shape depend on the size and on being a line, so the scene is warned before
    // either changes.
    if (frame != m_modelFrame || QSizeF(frame.size()) != m_size || line != m_line)
        prepareGeometryChange();
    m_modelFrame = frame;
    m_size = frame.size();
    m_line = line;
    m_key = key;
    setToolTip(caption);
    // Placed where the project has it; no snapping of the stored position.
    const bool snap = m_scene->SnapToGrid();
    // The scene's own setting is saved and restored around setPos, so only this placement runs
    // with snapping off; itemChange still clamps it to the origin.
    m_scene->SetSnapToGrid(false);
    setPos(frame.topLeft());
    m_scene->SetSnapToGrid(snap);
    update();
}

QRect CObjectItem::Frame() const
{
    // Rounds the live position and size to whole units; ModelFrame keeps the project's value until
    // the scene commits.
    return QRect(qRound(pos().x()), qRound(pos().y()), qRound(m_size.width()), qRound(m_size.height()));
}

double CObjectItem::HandleRadius() const
{
    const QList<QGraphicsView*> views = m_scene->views();
    // Handles are four screen pixels in the first view's scale, so the radius in scene units grows
    // as the zoom falls: at 96 dpi and zoom 1 the scale is 96/25400 ≈ 0.00378 and the radius about
    // 1058 units. Without a view, 0.004 gives 1000; the floor of 1e-6 keeps the division finite.
    const double scale = views.isEmpty() ? 0.004 : qMax(1e-6, views.first()->transform().m11());
    return 4.0 / scale;
}

double CObjectItem::PenMargin() const
{
    // Framed objects reach half their pen width past the frame, lines their whole pen width and at
    // least one unit, and the container nothing. QList::value gives a default object for an index
    // out of range.
    if (!m_line && !m_ref.IsContainer())
        return qMax(0.0, m_scene->Document()->Project().objects.value(m_ref.index).pen.width / 2.0);
    return m_line ? qMax(1, m_scene->Document()->Project().objects.value(m_ref.index).pen.width) : 0;
}

QRectF CObjectItem::boundingRect() const
{
    // The margin covers the pen overhang and the handles' hit zone, which HandleAt widens to 1.5
    // radii around each handle point.
    const double m = qMax(PenMargin(), HandleRadius() * 1.5);
    return QRectF(QPointF(0, 0), m_size).adjusted(-m, -m, m, m);
}

QPainterPath CObjectItem::shape() const
{
    QPainterPath path;
    const double r = HandleRadius();
    // A line is hit along a stroke at least two handle radii wide, so a thin line can still be
    // clicked.
    if (m_line) {
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(m_size.width(), m_size.height());
        QPainterPathStroker stroker;
        stroker.setWidth(qMax(2 * r, PenMargin()));
        path = stroker.createStroke(line);
    } else {
        path.addRect(QRectF(QPointF(0, 0), m_size));
    }
    // Handle squares belong to the shape only while selected, so a press on a handle just outside
    // the frame still reaches this item.
    if (isSelected()) {
        for (const QPointF& h : Handles())
            path.addRect(QRectF(h.x() - r, h.y() - r, 2 * r, 2 * r));
    }
    return path;
}

QList<QPointF> CObjectItem::Handles() const
{
    const double w = m_size.width();
    const double h = m_size.height();
    // The index order is relied on: mouseMoveEvent and hoverMoveEvent decide from each index which
    // edges it moves.
    if (m_line)
        return {QPointF(0, 0), QPointF(w, h)};
    return {QPointF(0, 0), QPointF(w / 2, 0), QPointF(w, 0), QPointF(w, h / 2),
            QPointF(w, h), QPointF(w / 2, h), QPointF(0, h), QPointF(0, h / 2)};
}

int CObjectItem::HandleAt(const QPointF& pos) const
{
    // Handles work only when this is the sole selected item, matching paint, which draws them only
    // then.
    if (!isSelected() || m_scene->selectedItems().size() != 1)
        return -1;
    const double r = HandleRadius() * 1.5;
    const QList<QPointF> handles = Handles();
    for (int i = 0; i < handles.size(); ++i) {
        if (qAbs(handles[i].x() - pos.x()) <= r && qAbs(handles[i].y() - pos.y()) <= r)
            return m_line ? i * 4 : i;
    }
    return -1;
}

void CObjectItem::RenderAt(double pxPerUnit)
{
    m_error.clear();
    // The key and scale recorded here are what paint compares to decide whether the picture is
    // stale.
    m_image = m_scene->RenderItem(m_ref, pxPerUnit, &m_error);
    m_imageKey = m_key;
    m_imageScale = pxPerUnit;
}

void CObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    const QTransform t = painter->worldTransform();
    // The length of the transform's x axis holds under rotation; times the device pixel ratio it
    // gives device pixels per unit.
    const double scale = qSqrt(t.m11() * t.m11() + t.m12() * t.m12()) *
                         (painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    // A new picture is drawn when the key changed, none exists yet, or the scale drifted over 2%:
    // rendered at 0.00378 and painted at 0.00390 the ratio is 1.032, so it renders again.
    if (m_key != m_imageKey || m_imageScale <= 0 || qAbs(scale / m_imageScale - 1.0) > 0.02)
        RenderAt(scale);
    const QRectF box(QPointF(0, 0), m_size);
    // A line's picture includes its pen, so it is laid over the frame grown by the pen margin.
    const double pm = m_line ? PenMargin() : 0;
    if (!m_image.isNull()) {
        // While a resize is dragged the old picture stretches to the new frame.
        painter->drawImage(box.adjusted(-pm, -pm, pm, pm), m_image);
    }
    painter->save();
    // Width 0 on a cosmetic pen stays one device pixel thick at any zoom.
    QPen outline(QColor(150, 150, 150), 0, Qt::DashLine);
    outline.setCosmetic(true);
    if (!m_line) {
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
    }
    if (m_ref.IsContainer()) {
        // The column edges of the first data line, so that empty columns show.
        const ReportContainer& c = m_scene->Document()->Project().container;
        QPen columns(QColor(120, 150, 220), 0, Qt::DotLine);
        columns.setCosmetic(true);
        painter->setPen(columns);
        for (const ReportTable& table : c.tables) {
            // Data lines are used, header lines when a table has none; only the first table with
            // either draws guides, since the loop breaks after it.
            const QList<TableLine>& lines = table.dataLines.isEmpty() ? table.headerLines : table.dataLines;
            if (lines.isEmpty())
                continue;
            double x = 0;
            for (const TableCell& cell : lines.first().cells) {
                // Guides sit at cumulative cell widths: cells of 3000, 5000 and 4000 in a
                // 10000-wide frame give guides at 3000 and 8000, while 12000 is skipped.
                x += cell.width;
                if (x < m_size.width())
                    painter->drawLine(QPointF(x, 0), QPointF(x, m_size.height()));
            }
            break;
        }
    }
    if (!m_error.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(QColor(220, 0, 0, 90), Qt::BDiagPattern));
        // An empty frame gets a 1000-unit hatch on each side so the fault stays visible.
        painter->drawRect(box.isEmpty() ? box.adjusted(-500, -500, 500, 500) : box);
    }
    if (isSelected()) {
        QPen sel(QColor(30, 90, 220), 0);
        sel.setCosmetic(true);
        painter->setPen(sel);
        painter->setBrush(Qt::NoBrush);
        if (m_line)
            painter->drawLine(QPointF(0, 0), QPointF(m_size.width(), m_size.height()));
        else
            painter->drawRect(box);
        if (m_scene->selectedItems().size() == 1) {
            const double r = HandleRadius();
            painter->setBrush(QColor(30, 90, 220));
            for (const QPointF& h : Handles())
                painter->drawRect(QRectF(h.x() - r, h.y() - r, 2 * r, 2 * r));
        }
    }
    painter->restore();
}

QVariant CObjectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && m_scene) {
        // Frames snap as they are stored: label objects from the label's corner.
        const QPoint origin = m_ref.IsContainer() ? QPoint() : ObjectOrigin(m_scene->Document()->Project());
        QPointF p = value.toPointF();
        p = QPointF(origin.x() + m_scene->Snapped(p.x() - origin.x()),
                    origin.y() + m_scene->Snapped(p.y() - origin.y()));
        // Frames never start left of or above the paper (the label).
        p.setX(qMax<double>(origin.x(), p.x()));
        p.setY(qMax<double>(origin.y(), p.y()));
        // The container must also end inside the paper, so its position is capped at the paper's
        // right and bottom edge minus its own size.
        if (m_ref.IsContainer()) {
            const QRectF paper = m_scene->PaperRect();
            p.setX(qMin(p.x(), paper.right() - m_size.width()));
            p.setY(qMin(p.y(), paper.bottom() - m_size.height()));
        }
        return p;
    }
    if (change == ItemSelectedHasChanged)
        prepareGeometryChange();
    return QGraphicsItem::itemChange(change, value);
}

void CObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a left press on a handle starts a resize; any other press goes to the base class for
    // moving and selecting.
    m_handle = event->button() == Qt::LeftButton ? HandleAt(event->pos()) : -1;
    if (m_handle >= 0) {
        // The frame at press time is the fixed reference for every move, so edges not under the
        // handle never drift.
        m_pressFrame = QRectF(pos(), m_size);
        // Accepting keeps the base class from starting a move as well.
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void CObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const QPoint origin = m_ref.IsContainer() ? QPoint() : ObjectOrigin(m_scene->Document()->Project());
    // The pointer snaps relative to the same origin as moves, so resized edges land on the same
    // grid as positions.
    const QPointF p(origin.x() + m_scene->Snapped(event->scenePos().x() - origin.x()),
                    origin.y() + m_scene->Snapped(event->scenePos().y() - origin.y()));
    double left = m_pressFrame.left(), top = m_pressFrame.top();
    double right = m_pressFrame.right(), bottom = m_pressFrame.bottom();
    const int h = m_handle;
    // Handles 0, 6 and 7 move the left edge; 2, 3 and 4 the right; 0, 1 and 2 the top; 4, 5 and 6
    // the bottom.
    if (h == 0 || h == 6 || h == 7)
        left = p.x();
    if (h == 2 || h == 3 || h == 4)
        right = p.x();
    if (h == 0 || h == 1 || h == 2)
        top = p.y();
    if (h == 4 || h == 5 || h == 6)
        bottom = p.y();
    // normalized lets an edge cross its opposite: handle 4 on (0,0)-(10000,5000) dragged to
    // (-2000,3000) gives left -2000, right 0, bottom 3000, and the left is then clamped to the
    // origin.
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    r.setLeft(qMax<double>(origin.x(), r.left()));
    r.setTop(qMax<double>(origin.y(), r.top()));
    if (m_ref.IsContainer()) {
        r = r.intersected(m_scene->PaperRect());
        // A container is cut to the paper and kept at least 1000 units, one millimetre, each way.
        r.setWidth(qMax(1000.0, r.width()));
        r.setHeight(qMax(1000.0, r.height()));
    }
    prepareGeometryChange();
    // Only the item changes here; the project keeps its frame until release.
    m_size = r.size();
    const bool snap = m_scene->SnapToGrid();
    m_scene->SetSnapToGrid(false);
    // The rectangle is already snapped, so snapping is off for this setPos and itemChange only
    // clamps.
    setPos(r.topLeft());
    m_scene->SetSnapToGrid(snap);
    update();
}

void CObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle >= 0) {
        m_handle = -1;
        event->accept();
        // The scene turns the dragged frame into one step of the document.
        m_scene->CommitGeometry();
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

void CObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const int h = HandleAt(event->pos());
    // Off a handle, or when this is not the sole selected item, the cursor shows a move; corners 0
    // and 4 take the falling diagonal, 2 and 6 the rising one.
    if (h < 0)
        setCursor(Qt::SizeAllCursor);
    else if (h == 1 || h == 5)
        setCursor(Qt::SizeVerCursor);
    else if (h == 3 || h == 7)
        setCursor(Qt::SizeHorCursor);
    else if (h == 0 || h == 4)
        setCursor(Qt::SizeFDiagCursor);
    else
        setCursor(Qt::SizeBDiagCursor);
    QGraphicsItem::hoverMoveEvent(event);
}

} // namespace rpt
