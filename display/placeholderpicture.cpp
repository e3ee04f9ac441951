/*
 * Draws a 400 × 200 placeholder card in memory, encodes it as JPEG at quality 90, and writes the
 * bytes whole through wholefile::Write after making the parent folder. An existing path is kept
 * when it is not a regular file, or when it is a non-empty file that opens for reading.
 */
#include "display/placeholderpicture.h"

#include "platform/core/wholefile.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>

bool EnsurePlaceholderPicture(const QString& path, QString* reason)
{
    const QFileInfo fi(path);
    // An empty file or an unreadable one is written again, while a folder at path returns true
    // without writing anything.
    if (fi.exists() && (!fi.isFile() || (fi.size() > 0 && QFile(path).open(QIODevice::ReadOnly))))
        return true;
    if (!QDir().mkpath(fi.absolutePath())) {
        if (reason)
            *reason = QStringLiteral("the folder %1 cannot be made")
                          .arg(QDir::toNativeSeparators(fi.absolutePath()));
        return false;
    }
    // A light card with a framed, crossed-out picture: plain enough to read
    // as "no picture" beside a note's own pictures, at any size.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 6));
        // The 120 × 100 frame is centred on the card: 140 + 60 = 200 and 50 + 50 = 100 give its
        // middle.
        const QRect frame(140, 50, 120, 100);
        p.drawRect(frame);
        p.drawLine(frame.topLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomLeft());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90)) {
        if (reason)
            *reason = QStringLiteral("the picture cannot be made");
        return false;
    }
    return wholefile::Write(path, bytes, reason);
}
