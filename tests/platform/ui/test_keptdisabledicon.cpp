// An icon's Disabled pixmaps: the style's disabled look of its Normal
// pixmap, made once per size and kept, made again after a palette change.
#include "platform/ui/keptdisabledicon.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A square of two colours, read by the SVG icon engine from its file.
QString WriteSvg(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
               "<rect width='16' height='8' fill='#d03020'/>"
               "<rect y='8' width='16' height='8' fill='#2040e0'/></svg>");
    return path;
}

QImage StyleDisabled(const QPixmap& normal)
{
    QStyleOption opt(0);
    opt.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &opt).toImage();
}

TEST(KeptDisabledIcon, DisabledPixmapIsMadeOnceForASizeAndLooksAsTheStyleMakesIt)
{
    const QTemporaryDir dir;
    const QIcon plain(WriteSvg(dir));
    const QIcon kept = WithKeptDisabledPixmaps(plain);

    const QPixmap first = kept.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.toImage(), StyleDisabled(plain.pixmap(QSize(16, 16), 1.0)));
    EXPECT_NE(first.toImage(), plain.pixmap(QSize(16, 16), 1.0).toImage());
    // The Normal pixmap is the icon's own.
    EXPECT_EQ(kept.pixmap(QSize(16, 16), 1.0).toImage(), plain.pixmap(QSize(16, 16), 1.0).toImage());

    // Not made again, even when the shared pixmap cache was emptied.
    QPixmapCache::clear();
    EXPECT_EQ(kept.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).cacheKey(), first.cacheKey());
    // Another size has a pixmap of its own.
    const QPixmap larger = kept.pixmap(QSize(24, 24), 1.0, QIcon::Disabled);
    EXPECT_EQ(larger.size(), QSize(24, 24));
    EXPECT_EQ(larger.toImage(), StyleDisabled(plain.pixmap(QSize(24, 24), 1.0)));
}

TEST(KeptDisabledIcon, APaletteChangeMakesTheDisabledLookAgain)
{
    const QTemporaryDir dir;
    const QIcon plain(WriteSvg(dir));
    const QIcon kept = WithKeptDisabledPixmaps(plain);
    const QPalette before = QGuiApplication::palette();
    const QImage old = kept.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();

    QPalette changed = before;
    changed.setColor(QPalette::Disabled, QPalette::Window, QColor(20, 120, 40));
    QApplication::setPalette(changed);
    const QImage now = kept.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    const QImage expected = StyleDisabled(plain.pixmap(QSize(16, 16), 1.0));
    QApplication::setPalette(before);

    EXPECT_NE(expected, old) << "the style's disabled look does not follow the palette";
    EXPECT_EQ(now, expected);
}

// Item views paint their icons rather than ask for a pixmap.
TEST(KeptDisabledIcon, PaintsEveryModeAsTheIconItself)
{
    const QTemporaryDir dir;
    const QIcon plain(WriteSvg(dir));
    const QIcon kept = WithKeptDisabledPixmaps(plain);
    const auto painted = [](const QIcon& icon, QIcon::Mode mode) {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(2, 2, 20, 20), Qt::AlignCenter, mode);
        return image;
    };
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        EXPECT_EQ(painted(kept, mode), painted(plain, mode)) << "mode " << int(mode);
}

TEST(KeptDisabledIcon, ANullIconStaysNull)
{
    EXPECT_TRUE(WithKeptDisabledPixmaps(QIcon()).isNull());
}

} // namespace
