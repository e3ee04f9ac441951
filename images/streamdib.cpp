/*
 * Reads a BMP from a stream in three reads (the file header, the info header with its colour
 * table, then exactly the pixel bytes the layout needs) and checks each before going on. The
 * pixels are decoded to true colour, then mapped back into an 8-bit picture whose colour table
 * starts with the file's own colours. The held picture, size and table are replaced only after
 * every step has succeeded.
 */
#include "images/streamdib.h"

#include "data/pictures/dibformat.h"
#include "images/dib.h"

#include <QHash>
#include <QIODevice>

using namespace dib;

IMPLEMENT_DYNAMIC(CStreamDib, CObject)

bool CStreamDib::LoadFromStream(QIODevice* pStream)
{
    if (!pStream)
        return false;
    const QByteArray fileHeader = pStream->read(kFileHeaderSize);
    if (fileHeader.size() != kFileHeaderSize)
        return false;
    const auto* fh = reinterpret_cast<const uchar*>(fileHeader.constData());
    if (ReadU16(fh) != kBmpType)
        return false;
    const quint32 offBits = ReadU32(fh + 10);
    // Header and colour table must fit the working header.
    if (offBits < quint32(kFileHeaderSize + 4) || offBits - kFileHeaderSize > quint32(kWorkingInfoSize))
        return false;
    const QByteArray info = pStream->read(offBits - kFileHeaderSize);
    if (info.size() != qsizetype(offBits - kFileHeaderSize))
        return false;
    DibLayout layout;
    if (CheckDib(reinterpret_cast<const uchar*>(info.constData()), info.size(), layout, info.size(),
                 info.size() + pStream->bytesAvailable()) != DibError::None)
        return false;
    if (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8)
        return false;
    const QByteArray pixels = pStream->read(qint64(layout.pixelBytes));
    if (quint64(pixels.size()) != layout.pixelBytes)
        return false;
    const QImage decoded = DecodeDib(reinterpret_cast<const uchar*>((info + pixels).constData()), layout);
    if (decoded.isNull())
        return false;

    // The file's colours first, then standard colours up to 256 distinct ones.
    QList<QRgb> table;
    QHash<QRgb, int> indexOf;
    const auto add = [&](QRgb colour) {
        // Alpha is forced opaque so that table entries and decoded pixels compare as the same key.
        colour |= 0xFF000000u;
        // Duplicates are skipped and the table stops at 256, so every index fits in a byte.
        if (table.size() < 256 && !indexOf.contains(colour)) {
            indexOf.insert(colour, int(table.size()));
            table.append(colour);
        }
    };
    for (QRgb colour : ReadColourTable(reinterpret_cast<const uchar*>(info.constData()), layout))
        add(colour);
    for (QRgb colour : CDib::DefaultPalette256())
        add(colour);
    // A short table is completed with greys not yet present.
    for (int g = 0; table.size() < 256 && g < 256; ++g)
        add(qRgb(g, g, g));

    QImage bitmap(layout.width, layout.height, QImage::Format_Indexed8);
    if (bitmap.isNull())
        return false;
    bitmap.setColorTable(table);
    for (int y = 0; y < layout.height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        uchar* out = bitmap.scanLine(y);
        for (int x = 0; x < layout.width; ++x)
            out[x] = uchar(indexOf.value(src[x] | 0xFF000000u, 0));
    }
    // Members are set only here, so any earlier failure keeps the previous picture.
    m_ColorTable = table;
    m_Size = QSize(layout.width, layout.height);
    m_Bitmap = bitmap;
    return true;
}
