/*
 * Mirrors the document's project as graphics items and sends the user's edits on them back to the
 * document. Sync keeps one CObjectItem per free object, followed by one for the report container,
 * reusing items by position and giving each its frame, caption and copied form. A left mouse
 * release turns any frames the user changed into a single undoable change through CommitGeometry.
 * The background paints the paper and its margins, or, on label sheets, the label grid, where
 * every label after the first shows a cached sample render of the first. Dropped names and
 * double-clicked items are reported to the window through signals.
 */
#include "reports/designer/designerscene.h"

#include "reports/designer/designeredits.h"
#include "reports/designer/fieldlist.h"
#include "reports/designer/objectitem.h"
#include "reports/designer/samplerender.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QtMath>

namespace rpt {

namespace {

// The desk around the paper.
constexpr qint32 kDesk = 15000;

// kTypes is indexed by the enum value, so its order must follow ReportObject::Type. A bar code
// named "Serial" gives Barcode "Serial"; one without a name gives just Barcode.
QString Caption(const CReportProject& p, const ItemRef& ref)
{
    if (ref.IsContainer()) {
        QStringList tables;
        for (const ReportTable& t : p.container.tables)
            tables.append(t.sourceTablePath);
        return QStringLiteral("Report container: %1").arg(tables.join(QStringLiteral(", ")));
    }
    const ReportObject& o = p.objects[ref.index];
    static const char* const kTypes[] = {"Text", "Line", "Rectangle", "Picture", "Barcode", "HTML"};
    const QString type = QLatin1String(kTypes[static_cast<int>(o.type)]);
    return o.name.isEmpty() ? type : QStringLiteral("%1 \"%2\"").arg(type, o.name);
}

} // namespace

CDesignerScene::CDesignerScene(CDesignerDocument* doc, QObject* parent) : QGraphicsScene(parent), m_doc(doc)
{
    Sync();
}

QRectF CDesignerScene::PaperRect() const
{
    const PageSetup& page = m_doc->Project().page;
    return QRectF(0, 0, page.Width(), page.Height());
}

// With snapping on, a value is rounded to the nearest multiple of kSnap: 1249 gives 2.498 steps,
// so 1000; 1250 gives 2.5 steps, which qRound rounds to 3, so 1500.
qint32 CDesignerScene::Snapped(qreal v) const
{
    if (!m_snap)
        return qRound(v);
    return qRound(v / kSnap) * kSnap;
}

// Items are reused by position: item i is object i, and the container item comes last. Surplus
// items are removed from the end before the rest are updated.
void CDesignerScene::Sync()
{
    const CReportProject& p = m_doc->Project();
    // The desk adds kDesk units on every side, so the view can scroll past the paper's edges.
    setSceneRect(PaperRect().adjusted(-kDesk, -kDesk, kDesk, kDesk));
    QList<ItemRef> refs;
    for (int i = 0; i < p.objects.size(); ++i)
        refs.append(ItemRef::Object(i));
    if (p.hasContainer)
        refs.append(ItemRef::Container());
    while (m_items.size() > refs.size()) {
        CObjectItem* item = m_items.takeLast();
        removeItem(item);
        delete item;
    }
    for (int i = 0; i < refs.size(); ++i) {
        if (i >= m_items.size()) {
            auto* item = new CObjectItem(this, refs[i]);
            addItem(item);
            m_items.append(item);
        }
        CObjectItem* item = m_items[i];
        // The ref is set again on every call, because a deletion shifts the indices that an
        // existing item stood for.
        item->SetRef(refs[i]);
        // The container lies below the free objects, as it prints first.
        item->setZValue(refs[i].IsContainer() ? -1 : i);
        // p.objects[i] is read only for non-container refs, and for those the position i is also
        // the object index.
        const bool line = !refs[i].IsContainer() && p.objects[i].type == ReportObject::Type::Line;
        item->SetModel(ItemFrame(p, refs[i]), line, Caption(p, refs[i]), CopyItems(p, {refs[i]}));
    }
    update();
}

// This is a linear search. It returns nullptr when no item has the ref, for example the container
// of a project without one.
CObjectItem* CDesignerScene::ItemFor(const ItemRef& ref) const
{
    for (CObjectItem* item : m_items) {
        if (item->Ref() == ref)
            return item;
    }
    return nullptr;
}

Selection CDesignerScene::SelectedRefs() const
{
    Selection s;
    for (CObjectItem* item : m_items) {
        if (item->isSelected())
            s.append(item->Ref());
    }
    return s;
}

void CDesignerScene::SelectRefs(const Selection& selection)
{
    // Blocking the scene's signals keeps selectionChanged from firing for each item selected here.
    // Callers that need the window to notice must tell it themselves.
    const QSignalBlocker block(this);
    for (CObjectItem* item : m_items)
        item->setSelected(selection.contains(item->Ref()));
    update();
}

// The change is built on a copy of the project. Its label is "Resize" if any item changed size,
// even while others only moved. When nothing differs from the model, no undo step is made.
void CDesignerScene::CommitGeometry()
{
    CReportProject p = m_doc->Project();
    bool moved = false, resized = false;
    for (CObjectItem* item : m_items) {
        const QRect now = item->Frame();
        const QRect was = item->ModelFrame();
        if (now == was)
            continue;
        moved = moved || now.topLeft() != was.topLeft();
        resized = resized || now.size() != was.size();
        SetItemFrame(&p, item->Ref(), now);
    }
    if (!moved && !resized)
        return;
    m_doc->Change(p, resized ? QStringLiteral("Resize") : QStringLiteral("Move"), SelectedRefs());
}

QImage CDesignerScene::RenderItem(const ItemRef& ref, double pxPerUnit, QString* error) const
{
    return RenderItemSample(m_doc->Project(), ref, m_doc->Declarations(), pxPerUnit, error);
}

void CDesignerScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, QColor(0x9a, 0x9e, 0xa6));
    const CReportProject& p = m_doc->Project();
    const QRectF paper = PaperRect();
    const QTransform t = painter->worldTransform();
    // The scale is the length of the transform's x axis vector, so rotation does not change it.
    // The 1e-6 floor keeps the pixel size finite.
    const double scale = qMax(1e-6, qSqrt(t.m11() * t.m11() + t.m12() * t.m12()));
    const double px = 1.0 / scale; // one screen pixel in scene units
    painter->fillRect(paper.translated(4 * px, 4 * px), QColor(0x60, 0x60, 0x60));
    painter->fillRect(paper, Qt::white);
    QPen margin(QColor(170, 190, 230), 0, Qt::DashLine);
    // A cosmetic pen of width 0 stays one screen pixel wide at every zoom.
    margin.setCosmetic(true);
    painter->setPen(margin);
    const PageSetup& page = p.page;
    if (p.kind == ProjectKind::Label) {
        // The device pixel ratio is multiplied in so the label sample is rendered at the screen's
        // true resolution.
        DrawLabels(painter, scale * (painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
        return;
    }
    painter->drawRect(QRectF(page.marginLeft, page.marginTop,
                             page.Width() - page.marginLeft - page.marginRight,
                             page.Height() - page.marginTop - page.marginBottom));
}

void CDesignerScene::DrawLabels(QPainter* painter, double scale)
{
    const CReportProject& p = m_doc->Project();
    const LabelGrid& grid = p.grid;
    // Every other label shows what the first one prints.
    const QByteArray key = CopyItems(p, [&p] {
        Selection all;
        for (int i = 0; i < p.objects.size(); ++i)
            all.append(ItemRef::Object(i));
        return all;
    }());
    // The sample is rendered again only when the objects' copied form changes or the scale drifts
    // by more than 2%. A cache made at 0.100 is reused at 0.101 (ratio 1.01) but redrawn at 0.103
    // (ratio 1.03).
    if (key != m_labelKey || m_labelScale <= 0 || qAbs(scale / m_labelScale - 1.0) > 0.02) {
        QString error;
        m_labelImage = RenderLabelSample(p, m_doc->Declarations(), scale, &error);
        m_labelKey = key;
        m_labelScale = scale;
    }
    QPen edge(QColor(170, 190, 230), 0, Qt::DashLine);
    edge.setCosmetic(true);
    QPen first(QColor(30, 90, 220), 0, Qt::SolidLine);
    first.setCosmetic(true);
    for (int i = 0; i < grid.LabelsPerSheet(); ++i) {
        const QRect f = grid.LabelFrame(i);
        // Label 0 gets no image because the real items lie on it. If rendering failed, the image
        // is null and only outlines are drawn.
        if (i > 0 && !m_labelImage.isNull())
            painter->drawImage(QRectF(f), m_labelImage);
        painter->setPen(i == 0 ? first : edge);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(f));
    }
}

void CDesignerScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kNamesMimeType)) ||
        event->mimeData()->hasFormat(QLatin1String(kItemsMimeType))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CDesignerScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // Acceptance is checked again at every move with the same rule.
    dragEnterEvent(event);
}

void CDesignerScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const QStringList names = NamesFromMime(event->mimeData());
    if (names.isEmpty()) {
        event->ignore();
        return;
    }
    bool onContainer = false;
    if (CObjectItem* c = ItemFor(ItemRef::Container()))
        onContainer = QRectF(c->Frame()).contains(event->scenePos());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit NamesDropped(names, event->scenePos(), onContainer);
}

void CDesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The base handler runs first so item drags finish before their frames are compared.
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        CommitGeometry();
}

void CDesignerScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    // items() lists the topmost item first, so the first CObjectItem under the point wins. Other
    // item types there are skipped.
    for (QGraphicsItem* g : items(event->scenePos())) {
        if (g->type() == CObjectItem::Type) {
            emit ItemDoubleClicked(static_cast<CObjectItem*>(g)->Ref());
            return;
        }
    }
}

} // namespace rpt
