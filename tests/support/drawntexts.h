// A paint device that keeps the texts drawn on it, in the order they were
// drawn (one entry per run of text a line is laid out in), and draws
// nothing: what a widget or a page asks the painter to show, as it asks it.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <QTextItem>

namespace testsupport {

class DrawnTexts : public QPaintDevice
{
public:
    explicit DrawnTexts(QSize size) : m_engine(this), m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Every feature, so that the painter hands text over as text.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(DrawnTexts* owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { m_owner->m_texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        DrawnTexts* m_owner;
    };

    mutable Engine m_engine;
    QSize m_size;
    QStringList m_texts;
};

} // namespace testsupport
