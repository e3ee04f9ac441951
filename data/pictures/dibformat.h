// The BMP/DIB bitmap format, read with one checked parser.
//
// Every reader of DIB bytes (the picture library's files, packed DIBs in
// memory, streams and scanner transfers, and CreateBitmapFromDIB for the
// import's older pictures and pasted ones) asks CheckDib first: all
// sizes, counts and offsets are checked in 64-bit arithmetic against the bytes
// that are actually there, before anything is allocated. DecodeDib then turns
// a checked DIB of any depth (1, 4, 8, 16, 24, 32 bits; RGB, RLE4, RLE8 or
// bit fields) into a QImage.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QtGlobal>

namespace dib {

inline constexpr quint16 kBmpType = 0x4D42; // "BM"
inline constexpr int kFileHeaderSize = 14;
inline constexpr int kInfoHeaderSize = 40;
inline constexpr int kCoreHeaderSize = 12;
inline constexpr int kMaxDimension = 65535;

enum Compression : quint32 { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// Why a DIB was refused.
enum class DibError {
    None,
    Truncated,      // fewer bytes than a header, table or the pixels need
    BadHeaderSize,  // not a core (12) or info (40, 52, 56, 108, 124) header
    BadDimensions,  // width or height outside 1 to 65535
    BadBitCount,    // not 1, 4, 8, 16, 24 or 32 bits per pixel
    BadCompression, // not RGB, RLE8 on 8 bits, RLE4 on 4 bits, bit fields on 16/32
    BadColours,     // more colours than 256 or than the depth can index
    BadOffset,      // the pixel offset points into the header or past the end
    TooLarge,       // the decoded picture would exceed the decoder's memory limit
};

// The layout of a checked DIB. Offsets count from the first header byte.
struct DibLayout
{
    quint32 headerSize = 0;
    qint32 width = 0;
    qint32 height = 0;    // always positive; see topDown
    bool topDown = false; // a negative height in the header (uncompressed only)
    quint16 bitCount = 0;
    quint32 compression = BI_RGB;
    quint32 colours = 0;          // entries in the colour table
    int entrySize = 4;            // bytes per table entry: 3 after a core header
    quint64 tableOffset = 0;      // the colour table
    quint64 bitsOffset = 0;       // the first pixel row
    quint64 stride = 0;           // bytes per row, a multiple of 4
    quint64 pixelBytes = 0;       // bytes of pixels read: stride x height, or the RLE data
    quint32 masks[3] = {0, 0, 0}; // red, green, blue masks of 16/32-bit pixels

    bool IsCore() const { return headerSize == kCoreHeaderSize; }
};

// Bytes per row of a DIB: ((bits x width + 31) div 32) x 4.
quint64 DibStride(quint64 bitCount, quint64 width);

// Checks the packed DIB at p (header, colour table, pixels) holding size
// bytes. bitsOffset >= 0 gives the pixel offset from a file header (relative
// to the header start); -1 means the pixels follow the colour table.
// totalSize >= 0 gives the DIB's whole length from the header on when only
// the first size bytes are in memory (a reader that checks the headers before
// it reads the pixels); -1 means everything lies within size.
DibError CheckDib(const uchar* p, qint64 size, DibLayout& layout, qint64 bitsOffset = -1,
                  qint64 totalSize = -1);
DibError CheckDib(const QByteArray& packedDib, DibLayout& layout);
// Checks a whole BMP file image (file header first).
DibError CheckBmpFile(const QByteArray& file, DibLayout& layout);

// The colour table of a checked DIB as QRgb values (opaque).
QList<QRgb> ReadColourTable(const uchar* p, const DibLayout& layout);

// Decodes a checked DIB into an RGB32 picture (null on a refused DIB or when
// memory runs out). RLE runs are clipped at the row's end and stop at the
// picture's end; pixels a run never reaches stay the colour of entry 0.
QImage DecodeDib(const uchar* p, const DibLayout& layout);
// Checks and decodes a packed DIB or a whole BMP file image.
QImage DecodeDib(const QByteArray& packedDib, DibError* error = nullptr);
QImage DecodeBmpFile(const QByteArray& file, DibError* error = nullptr);

// A BMP file image of the picture: 24 bits per pixel, bottom-up, 40-byte
// header, no colour table.
QByteArray EncodeBmp24(const QImage& image);
// A packed 24-bit DIB of the picture (the BMP file image without its file
// header).
QByteArray PackedDib24(const QImage& image);

// Little-endian access to header fields.
inline quint16 ReadU16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}
inline quint32 ReadU32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
inline qint32 ReadI32(const uchar* p)
{
    return qint32(ReadU32(p));
}
inline void WriteU16(uchar* p, quint16 v)
{
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}
inline void WriteU32(uchar* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(v >> (8 * i));
}

} // namespace dib
