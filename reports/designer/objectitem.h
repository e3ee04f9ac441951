// One object of the page in the designer's canvas: drawn by the engine
// with the sample values, moved with the mouse or the keys, resized by its
// handles. The item keeps the frame being dragged; the scene turns the
// result into one step of the document.
#pragma once

#include "reports/designer/designerdocument.h"

#include <QGraphicsItem>
#include <QImage>

namespace rpt {

class CDesignerScene;

class CObjectItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    CObjectItem(CDesignerScene* scene, const ItemRef& ref);

    int type() const override { return Type; }
    ItemRef Ref() const { return m_ref; }
    void SetRef(const ItemRef& ref) { m_ref = ref; }

    // The item as the project has it: its frame on the paper, whether it
    // is a line (two handles), a caption for its tooltip, and a key that
    // changes whenever its picture must be drawn again.
    void SetModel(const QRect& frame, bool line, const QString& caption, const QByteArray& key);
    QRect ModelFrame() const { return m_modelFrame; }
    // The frame as it stands now (while or after a drag).
    QRect Frame() const;
    // The engine's fault for this item's formulas; empty when it draws.
    QString ErrorText() const { return m_error; }
    // Draws the picture now at the given scale (the canvas does it when painting).
    void RenderAt(double pxPerUnit);
    // The view's zoom changed: the handles keep their size on the screen.
    void ScaleChanged() { prepareGeometryChange(); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // Handles: 0..7 clockwise from the top-left corner; lines have 0 and 4.
    QList<QPointF> Handles() const;
    int HandleAt(const QPointF& pos) const;
    double HandleRadius() const;
    double PenMargin() const;

    CDesignerScene* m_scene;
    ItemRef m_ref;
    QRect m_modelFrame;
    QSizeF m_size;
    bool m_line = false;
    QByteArray m_key;
    QByteArray m_imageKey;
    QImage m_image;
    double m_imageScale = 0;
    QString m_error;
    int m_handle = -1;
    QRectF m_pressFrame;
};

} // namespace rpt
