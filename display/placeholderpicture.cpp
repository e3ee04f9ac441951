#include "display/placeholderpicture.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSaveFile>

bool EnsurePlaceholderPicture(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return true;
    if (!QDir().mkpath(fi.absolutePath()))
        return false;
    // A light card with a framed, crossed-out picture: plain enough to read
    // as "no picture" beside a note's own pictures, at any size.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 6));
        const QRect frame(140, 50, 120, 100);
        p.drawRect(frame);
        p.drawLine(frame.topLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomLeft());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", 90))
        return false;
    return file.commit();
}
