// The designer's canvas: the paper at its true size in 1/1000 mm, its
// margins, the label grid or the card, and one item per object; the view
// with rulers in millimetres and zoom.
#pragma once

#include "reports/designer/designerdocument.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QImage>

namespace rpt {

class CObjectItem;
class CRuler;

class CDesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    // The grid positions snap to, in 1/1000 mm.
    static constexpr qint32 kSnap = 500;

    explicit CDesignerScene(CDesignerDocument* doc, QObject* parent = nullptr);

    CDesignerDocument* Document() const { return m_doc; }
    // Brings the items in line with the document's project.
    void Sync();

    QList<CObjectItem*> Items() const { return m_items; }
    CObjectItem* ItemFor(const ItemRef& ref) const;
    Selection SelectedRefs() const;
    void SelectRefs(const Selection& selection);

    bool SnapToGrid() const { return m_snap; }
    void SetSnapToGrid(bool on) { m_snap = on; }
    qint32 Snapped(qreal v) const;

    // The items whose frame differs from the project's become one step
    // ("Move" or "Resize").
    void CommitGeometry();

    // The picture of an item drawn by the engine.
    QImage RenderItem(const ItemRef& ref, double pxPerUnit, QString* error) const;
    // The paper's rectangle in scene units.
    QRectF PaperRect() const;

signals:
    // Declared names dropped at a point of the paper; onContainer when they
    // fell on the report container.
    void NamesDropped(const QStringList& names, const QPointF& scenePos, bool onContainer);
    void ItemDoubleClicked(const rpt::ItemRef& ref);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void DrawLabels(QPainter* painter, double scale);

    CDesignerDocument* m_doc;
    QList<CObjectItem*> m_items; // objects in project order, then the container
    bool m_snap = true;
    QImage m_labelImage;
    QByteArray m_labelKey;
    double m_labelScale = 0;
};

class CPageView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CPageView(CDesignerScene* scene, QWidget* parent = nullptr);

    CDesignerScene* Scene() const { return m_scene; }
    // 1.0 shows the paper at its true size.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    void ZoomIn();
    void ZoomOut();
    void FitPage();
    // Screen pixels per 1/1000 mm at zoom 1.
    double TrueScale() const;

signals:
    void ZoomChanged(double zoom);
    void CursorMoved(const QPointF& scenePos);
    // Arrow keys: move the selection by dx, dy (1/1000 mm).
    void NudgeRequested(qint32 dx, qint32 dy);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateRulers();

    CDesignerScene* m_scene;
    double m_zoom = 1.0;
    CRuler* m_top = nullptr;
    CRuler* m_left = nullptr;
};

} // namespace rpt
