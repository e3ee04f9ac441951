/*
 * Turns BMP files and packed DIBs into pictures on a printer or preview painter. ReadDibBitmapInfo
 * checks a file's headers with CheckDib and rebuilds them as a 40-byte header block with 4-byte
 * table entries, leaving the device at the pixels. OpenDibFile then appends the pixel bytes that
 * ReadInChunks reads, giving one packed DIB. Every drawing path goes through StretchDibToDC, which
 * decodes the packed DIB with DecodeDib and draws it stretched over a rectangle, fitted to its
 * aspect or at its natural size.
 */
#include "images/dibprint.h"

#include "data/pictures/dibformat.h"
#include "data/pictures/pictures.h"
#include "images/dibapi.h"
#include "platform/core/regularfile.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <cstring>

using namespace dib;

int DibNumColors(const uchar* header)
{
    return DibColorCount(header);
}

QByteArray ReadDibBitmapInfo(QIODevice* pFile)
{
    if (!pFile)
        return {};
    // The start position is kept so that a stream without the "BM" type can be read again from it
    // as a bare DIB.
    const qint64 start = pFile->pos();
    qint64 offBits = -1;
    const QByteArray fileHeader = pFile->read(kFileHeaderSize);
    if (fileHeader.size() == kFileHeaderSize &&
        ReadU16(reinterpret_cast<const uchar*>(fileHeader.constData())) == kBmpType) {
        // The file header's pixel offset, counted from the start of the file header; it stays -1
        // for a bare DIB.
        offBits = ReadU32(reinterpret_cast<const uchar*>(fileHeader.constData()) + 10);
    } else if (!pFile->seek(start)) { // a bare DIB
        return {};
    }
    const qint64 headerStart = pFile->pos();
    const QByteArray first = pFile->read(kInfoHeaderSize);
    if (first.size() < kCoreHeaderSize)
        return {};
    const auto* f = reinterpret_cast<const uchar*>(first.constData());
    const quint32 headerSize = ReadU32(f);
    // Only the 40-byte and 12-byte header forms are accepted; any other size field fails.
    if (headerSize != quint32(kInfoHeaderSize) && headerSize != quint32(kCoreHeaderSize))
        return {};
    if (headerSize == quint32(kInfoHeaderSize) && first.size() < kInfoHeaderSize)
        return {};
    // Check the headers against the whole rest of the file before anything
    // is built from them.
    if (!pFile->seek(headerStart))
        return {};
    const qint64 rest = pFile->bytesAvailable();
    // Enough is read for the header plus the largest possible colour table. A 12-byte header has
    // 3-byte entries and a 40-byte one 4-byte entries, and more than 8 bits per pixel is capped at
    // 256 entries. For an 8-bit 40-byte header that is 40 + 256*4 + 12 = 1076 bytes, or fewer if
    // the file ends sooner.
    const quint64 tableEntry = headerSize == quint32(kCoreHeaderSize) ? 3 : 4;
    const quint64 bitCount = headerSize == quint32(kCoreHeaderSize) ? ReadU16(f + 10) : ReadU16(f + 14);
    const quint64 maxTable = bitCount <= 8 ? (quint64(1) << bitCount) * tableEntry : 256 * tableEntry;
    const QByteArray headers = pFile->read(qint64(qMin<quint64>(quint64(rest), headerSize + maxTable + 12)));
    // CheckDib takes the pixel offset relative to the header start, so the file header's size is
    // taken off; -1 passes through for a bare DIB.
    const qint64 bitsOffset = offBits >= 0 ? offBits - kFileHeaderSize : -1;
    DibLayout layout;
    if (CheckDib(reinterpret_cast<const uchar*>(headers.constData()), headers.size(), layout, bitsOffset,
                 rest) != DibError::None)
        return {};
    // Only bottom-up DIBs are taken; a top-down one gives an empty result.
    if (layout.topDown)
        return {};
    // A header block of 40 bytes with a table of 4-byte entries.
    QByteArray block(qsizetype(kInfoHeaderSize + 4 * layout.colours), '\0');
    auto* b = reinterpret_cast<uchar*>(block.data());
    // A 12-byte header is widened field by field, and every field not written here stays zero from
    // the block's fill.
    if (layout.IsCore()) {
        WriteU32(b, kInfoHeaderSize);
        WriteU32(b + 4, quint32(layout.width));
        WriteU32(b + 8, quint32(layout.height));
        WriteU16(b + 12, ReadU16(f + 8));
        WriteU16(b + 14, layout.bitCount);
    } else {
        std::memcpy(b, f, kInfoHeaderSize);
    }
    // Both forms take colours used and image size from the checked layout, overwriting whatever
    // the 40-byte header held, so OpenDibFile can rely on the size at offset 20.
    WriteU32(b + 32, layout.colours);
    WriteU32(b + 20, quint32(layout.pixelBytes));
    const auto* table = reinterpret_cast<const uchar*>(headers.constData()) + layout.tableOffset;
    for (quint32 i = 0; i < layout.colours; ++i) {
        // The three colour bytes of each entry are copied and the fourth is zeroed, so 3-byte and
        // 4-byte source entries come out alike.
        std::memcpy(b + kInfoHeaderSize + 4 * i, table + i * quint32(layout.entrySize), 3);
        b[kInfoHeaderSize + 4 * i + 3] = 0;
    }
    // Leaving the device at the pixels is part of the contract, because OpenDibFile reads them
    // straight after this call.
    const qint64 pixelPos = headerStart + qint64(layout.bitsOffset);
    if (!pFile->seek(pixelPos))
        return {};
    return block;
}

qint64 ReadInChunks(QIODevice* pFile, char* buffer, qint64 length)
{
    constexpr qint64 kChunk = 0x8000;
    qint64 done = 0;
    while (done < length) {
        // The last piece is whatever remains; for example, 70000 bytes are read as 32768, 32768
        // and 4464.
        const qint64 piece = qMin(kChunk, length - done);
        // Any short piece fails the whole read with 0. A zero length reads nothing and returns 0,
        // which still equals the length asked for.
        if (pFile->read(buffer + done, piece) != piece)
            return 0;
        done += piece;
    }
    return length;
}

QByteArray OpenDibFile(const QString& path)
{
    // Only a plain file is read: a pipe or a device would never end.
    QFile file(path);
    if (!regularfile::Open(file, path))
        return {};
    QByteArray dib = ReadDibBitmapInfo(&file);
    if (dib.isEmpty())
        return {};
    // The image size was written from the checked layout, so the buffer grows to exactly the
    // header block plus the pixels.
    const qint64 imageSize = ReadU32(reinterpret_cast<const uchar*>(dib.constData()) + 20);
    const qsizetype headerBytes = dib.size();
    dib.resize(headerBytes + imageSize);
    if (ReadInChunks(&file, dib.data() + headerBytes, imageSize) != imageSize)
        return {};
    return dib;
}

bool GetDibInfo(const QByteArray& headerBlock, QByteArray& info)
{
    if (headerBlock.size() < kInfoHeaderSize)
        return false;
    info = headerBlock.left(kInfoHeaderSize);
    auto* h = reinterpret_cast<uchar*>(info.data());
    if (ReadU32(h) != quint32(kInfoHeaderSize))
        return false;
    // A zero image size is computed as DibStride of the bit count and width, times the height. A
    // negative width or height counts as 0.
    if (ReadU32(h + 20) == 0)
        WriteU32(h + 20, quint32(DibStride(ReadU16(h + 14), quint64(qMax(0, ReadI32(h + 4)))) *
                                 quint64(qMax(0, ReadI32(h + 8)))));
    // A zero colours-used field gets the count that DibNumColors gives for this header.
    if (ReadU32(h + 32) == 0)
        WriteU32(h + 32, DibNumColors(h));
    return true;
}

bool StretchDibToDC(QPainter* pPainter, const QRect& destination, const QByteArray& packedDib,
                    const QRect& source)
{
    if (!pPainter)
        return false;
    const QImage image = DecodeDib(packedDib);
    if (image.isNull())
        return false;
    // The painter state is saved and restored so the smoothing hint does not stay on the caller's
    // painter.
    pPainter->save();
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // An empty source means the whole decoded picture.
    pPainter->drawImage(destination, image, source.isEmpty() ? image.rect() : source);
    pPainter->restore();
    return true;
}

namespace {

void PrintDibBlt(const DibPrintContext* pContext, const QByteArray& dib, int x, int y, int width, int height)
{
    if (dib.isEmpty())
        return;
    // An empty source rectangle asks StretchDibToDC for the whole picture.
    StretchDibToDC(pContext->pPainter, QRect(x, y, width, height), dib, QRect());
}

} // namespace

bool PrintDibStretched(const DibPrintContext* pContext)
{
    if (!pContext || !pContext->pPainter)
        return false;
    // The context's text is taken as the BMP file's path, and the file is read afresh on each
    // call.
    const QByteArray dib = OpenDibFile(pContext->text);
    if (dib.isEmpty())
        return false;
    // No printer escape sets bounds here; the picture covers the rectangle.
    const QRect& r = pContext->rect;
    PrintDibBlt(pContext, dib, r.left(), r.top(), r.width(), r.height());
    return true;
}

double PrintDibFitted(const DibPrintContext* pContext, const QByteArray& packedDib)
{
    DibLayout layout;
    if (!pContext || !pContext->pPainter || CheckDib(packedDib, layout) != DibError::None)
        return 0.0;
    QRect fitted;
    // The picture's width and height set the aspect that the rectangle is fitted to.
    FitRectToAspect(fitted, layout.width, layout.height, pContext->rect);
    PrintDibBlt(pContext, packedDib, fitted.left(), fitted.top(), fitted.width(), fitted.height());
    QPaintDevice* device = pContext->pPainter->device();
    // Without a device, 96 dots per inch are assumed, and qMax keeps a zero DPI from dividing by
    // zero. For example, a fitted rectangle from 100 down to 700 at 300 DPI gives 2.0 inches.
    const int dpi = device ? qMax(1, device->logicalDpiY()) : 96;
    return double(fitted.top() + fitted.height()) / double(dpi);
}

bool CNaturalDibPrint::Load(const QString& path)
{
    // The previous DIB is replaced even when this read fails, which leaves nothing loaded.
    m_dib = OpenDibFile(path);
    return !m_dib.isEmpty();
}

bool CNaturalDibPrint::Print(const DibPrintContext* pContext) const
{
    if (!pContext || !pContext->pPainter || m_dib.isEmpty())
        return false;
    DibLayout layout;
    // The DIB is checked on every print to get its width and height, which become the size drawn
    // in device pixels.
    if (CheckDib(m_dib, layout) != DibError::None)
        return false;
    PrintDibBlt(pContext, m_dib, pContext->rect.left(), pContext->rect.top(), layout.width, layout.height);
    return true;
}
