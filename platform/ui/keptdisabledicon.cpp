/*
 * Wraps an icon in an engine that hands every mode but Disabled to the wrapped icon. It makes
 * Disabled pixmaps from the Normal one through the style and caches them by size and state. Both
 * paint and pixmap go through Disabled, whose cache is dropped whenever the application palette's
 * cache key changes.
 */
#include "platform/ui/keptdisabledicon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

class CKeptDisabledEngine : public QIconEngine
{
public:
    explicit CKeptDisabledEngine(const QIcon& icon) : m_icon(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled) {
            m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        // Paint works in logical pixels, while the cache works in device pixels. Example: a 16×16
        // rect at ratio 2 asks for a 32×32 pixmap, which is drawn over 16×16 and centred in the
        // rect.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pm = Disabled(m_icon.actualSize(rect.size(), QIcon::Normal, state) * dpr, state);
        if (pm.isNull())
            return;
        QPixmap shown = pm;
        shown.setDevicePixelRatio(dpr);
        const QSizeF logical = QSizeF(shown.size()) / dpr;
        const QPointF at(rect.x() + (rect.width() - logical.width()) / 2,
                         rect.y() + (rect.height() - logical.height()) / 2);
        painter->drawPixmap(at, shown);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Disabled)
            return Disabled(size, state);
        // The size is already in device pixels, so the other modes are asked at ratio 1.
        return m_icon.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        // The ratio is ignored because the size is taken as already in device pixels.
        return pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    QString iconName() override { return m_icon.name(); }
    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return QStringLiteral("KeptDisabled"); }
    QIconEngine* clone() const override { return new CKeptDisabledEngine(m_icon); }

private:
    // Sizes are in device pixels, as the engine is asked for them.
    QPixmap Disabled(const QSize& size, QIcon::State state)
    {
        // A palette change alters the style's disabled look, so every kept pixmap is dropped and
        // made again.
        const qint64 palette = QGuiApplication::palette().cacheKey();
        if (palette != m_nPalette) {
            m_disabled.clear();
            m_nPalette = palette;
        }
        const auto key = qMakePair(qMakePair(size.width(), size.height()), int(state));
        if (const auto it = m_disabled.constFind(key); it != m_disabled.cend())
            return *it;
        const QPixmap normal = m_icon.pixmap(size, 1.0, QIcon::Normal, state);
        QPixmap made = normal;
        // A null Normal pixmap is cached as null too, so it is not asked for again at that size.
        if (!normal.isNull()) {
            QStyleOption opt(0);
            opt.palette = QGuiApplication::palette();
            const QPixmap generated =
                QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &opt);
            // When the style gives no disabled pixmap, the Normal one is kept in its place.
            if (!generated.isNull())
                made = generated;
        }
        m_disabled.insert(key, made);
        return made;
    }

    QIcon m_icon;
    qint64 m_nPalette = 0;
    QHash<QPair<QPair<int, int>, int>, QPixmap> m_disabled;
};

} // namespace

QIcon WithKeptDisabledPixmaps(const QIcon& icon)
{
    if (icon.isNull())
        return icon;
    return QIcon(new CKeptDisabledEngine(icon));
}
