// Builds BMP and packed DIB bytes of every kind the readers meet, field by
// field, so that tests can make good files and bend single fields.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtGlobal>
#include <functional>

namespace bmptest {

struct BmpSpec
{
    int headerSize = 40; // 12 core, 40 info, 108/124 newer
    qint32 width = 4;
    qint32 height = 3;
    int bits = 24;
    quint32 compression = 0;
    QList<QRgb> table;   // colour table entries
    qint32 clrUsed = -1; // -1: table.size() (0 for an empty table)
    QByteArray pixels;   // bottom-up rows as they are stored
    quint32 masks[3] = {0, 0, 0};
    bool masksAfterHeader = false; // bit fields after a 40-byte header
    qint64 offBits = -1;           // -1: right after the table
    quint32 sizeImage = 0;
};

inline void Put16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void Put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline int Stride(int bits, int width)
{
    return ((bits * width + 31) / 32) * 4;
}

// Rows from a function of (x, y from the top) giving an index or a pixel
// value (blue lowest); bottom row first.
inline QByteArray Rows(int bits, int width, int height, const std::function<quint32(int, int)>& value)
{
    const int stride = Stride(bits, width);
    QByteArray out(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        char* row = out.data() + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const quint32 v = value(x, y);
            switch (bits) {
            case 1:
                if (v)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
                break;
            case 4:
                row[x / 2] = char(uchar(row[x / 2]) | ((x & 1) ? (v & 0xF) : ((v & 0xF) << 4)));
                break;
            case 8:
                row[x] = char(v);
                break;
            case 16:
                row[2 * x] = char(v & 0xFF);
                row[2 * x + 1] = char((v >> 8) & 0xFF);
                break;
            case 24:
                row[3 * x] = char(v & 0xFF);
                row[3 * x + 1] = char((v >> 8) & 0xFF);
                row[3 * x + 2] = char((v >> 16) & 0xFF);
                break;
            case 32:
                for (int i = 0; i < 4; ++i)
                    row[4 * x + i] = char((v >> (8 * i)) & 0xFF);
                break;
            }
        }
    }
    return out;
}

inline QByteArray BuildDib(const BmpSpec& s)
{
    // A header size past the known ones is written as a field only.
    QByteArray out(qBound(12, s.headerSize, 124), '\0');
    Put32(out, 0, quint32(s.headerSize));
    if (s.headerSize == 12) {
        Put16(out, 4, quint16(s.width));
        Put16(out, 6, quint16(s.height));
        Put16(out, 8, 1);
        Put16(out, 10, quint16(s.bits));
    } else {
        Put32(out, 4, quint32(s.width));
        Put32(out, 8, quint32(s.height));
        Put16(out, 12, 1);
        Put16(out, 14, quint16(s.bits));
        Put32(out, 16, s.compression);
        Put32(out, 20, s.sizeImage);
        Put32(out, 32, s.clrUsed >= 0 ? quint32(s.clrUsed) : quint32(s.table.size()));
        if (s.headerSize >= 52 && s.headerSize <= 124)
            for (int i = 0; i < 3; ++i)
                Put32(out, 40 + 4 * i, s.masks[i]);
    }
    if (s.masksAfterHeader) {
        QByteArray m(12, '\0');
        for (int i = 0; i < 3; ++i)
            Put32(m, 4 * i, s.masks[i]);
        out += m;
    }
    for (QRgb c : s.table) {
        out += char(qBlue(c));
        out += char(qGreen(c));
        out += char(qRed(c));
        if (s.headerSize != 12)
            out += char(0);
    }
    return out;
}

// The pixels are appended after the headers (or at offBits when given).
inline QByteArray BuildBmp(const BmpSpec& s)
{
    const QByteArray headers = BuildDib(s);
    QByteArray out(14, '\0');
    out[0] = 'B';
    out[1] = 'M';
    const qint64 offBits = s.offBits >= 0 ? s.offBits : 14 + headers.size();
    out += headers;
    // An offset far past the end is left pointing there.
    if (out.size() < offBits && offBits - out.size() < (1 << 20))
        out += QByteArray(int(offBits - out.size()), '\0');
    out += s.pixels;
    Put32(out, 2, quint32(out.size()));
    Put32(out, 10, quint32(offBits));
    return out;
}

inline QByteArray BuildPacked(const BmpSpec& s)
{
    return BuildDib(s) + s.pixels;
}

inline QList<QRgb> GreyTable(int n)
{
    QList<QRgb> t;
    for (int i = 0; i < n; ++i) {
        const int g = n == 1 ? 0 : i * 255 / (n - 1);
        t.append(qRgb(g, g, g));
    }
    return t;
}

} // namespace bmptest
