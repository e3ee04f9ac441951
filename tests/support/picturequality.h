// Picture comparisons for the tests of written pictures: a picture with the
// detail of a scanned note (gradients, fine lines, text) and the peak
// signal-to-noise ratio of one picture against another.
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <limits>

namespace testsupport {

inline QImage DetailedPicture(int width = 320, int height = 160)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(200 + (x * 40) / width, 190 + (y * 50) / height,
                                150 + ((x + y) * 60) / (width + height)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 60), 3));
    p.setBrush(QColor(120, 170, 130));
    p.drawEllipse(QPoint(width / 4, height / 2), height / 3, height / 3);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    for (int i = 0; i < width; i += 9)
        p.drawLine(i, height - 20, i + 4, height - 4);
    QFont font;
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QRect(width / 2, 10, width / 2 - 10, height - 40), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("FEDERAL RESERVE NOTE 1928 A 12345678 B"));
    p.end();
    return image;
}

// The ratio in dB; infinity for equal pictures, 0 for pictures of
// different sizes.
inline double Psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            const double dr = qRed(p) - qRed(q);
            const double dg = qGreen(p) - qGreen(q);
            const double db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * x.width() * x.height());
    if (mse == 0.0)
        return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
