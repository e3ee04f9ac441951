// Packed device-independent bitmaps (header, colour table, bottom-up pixel
// rows in one block, held in a QByteArray): header helpers, creation, 24-bit
// pixel access and a two-pass filtered resampler with a family of
// reconstruction filters.
//
// The header helpers take a pointer to a header the caller made or checked
// (dib::CheckDib); functions that take a whole block check it themselves.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QtGlobal>

// ---- header helpers (40-byte info header or 12-byte core header)
// Colours used, else 2, 16, 256 for 1, 4, 8 bits, else 0.
quint16 DibColorCount(const uchar* header);
// Bytes of the colour table: 4 per colour after an info header, 3 after a core one.
quint32 DibPaletteSize(const uchar* header);
qint32 DibWidth(const uchar* header);
qint32 DibHeight(const uchar* header);
quint32 DibBitCount(const uchar* header);
quint32 DibHeaderSize(const uchar* header);
// The first pixel row: header + header size + palette size.
uchar* DibBitsPointer(uchar* header);
const uchar* DibBitsPointer(const uchar* header);
// The start of memory row n (row 0 is the bottom row).
uchar* DibRowPointer(uchar* header, int row);
const uchar* DibRowPointer(const uchar* header, int row);
// The DIB's colour table; empty for a null, bad or true-colour DIB.
QList<QRgb> MakeDibPalette(const QByteArray& packedDib);

// ---- creation
// A new DIB of 8, 24 or 32 bits per pixel (empty for any other depth or
// size): a 40-byte header, a grey colour table for 8 bits, zeroed pixels.
QByteArray CreateDib(int bitsPerPixel, int width, int height);
// The same, with stride x height pixel bytes copied from bits.
QByteArray CreateDibFromBits(int bitsPerPixel, const uchar* bits, int width, int height);
// Fills 40 bytes at header for the supported depth nearest to the one wanted
// (1, 4, 8 or 24).
void InitDibHeader(uchar* header, int width, int height, int bitsPerPixel);
// A DIB of the picture at its depth (1, 4, 8 or 24 bits). For an indexed
// depth the palette, when given, becomes the colour table and the picture's
// colours are mapped onto it.
QByteArray DibFromBitmap(const QImage& bitmap, const QList<QRgb>* palette = nullptr);

// ---- 24-bit pixel access (a pixel value has blue in the lowest byte)
// Copy width x 3 bytes of a memory row, or the column's pixel of every
// memory row (3 bytes each); nothing for an index outside the image.
void GetDibRow(uchar* buffer, const QByteArray& packedDib, int row);
void GetDibColumn(uchar* buffer, const QByteArray& packedDib, int column);
void PutDibPixel(QByteArray& packedDib, int x, int row, quint32 value);
quint32 GetDibPixel(const QByteArray& packedDib, int x, int row);

// ---- resampling
using DibFilter = double (*)(double);

double Sinc(double x);
double CubicFilter(double x);    // B = C = 1/3, support 2
double Lanczos3Filter(double x); // support 3
double BSplineFilter(double x);  // support 2
double BellFilter(double x);     // support 1.5
double TriangleFilter(double x); // support 1
double BoxFilter(double x);      // support 0.5
double HermiteFilter(double x);  // support 1

// The support (the half-width where a filter is not 0) of each filter above.
struct DibFilterInfo
{
    const char* name;
    DibFilter filter;
    double support;
};
const QList<DibFilterInfo>& DibFilters();

enum : int { ZOOM_OK = 0, ZOOM_BAD_DIB = 1, ZOOM_NO_MEMORY = 2 };

// Resamples a 24-bit DIB into the destination DIB's size (both 24 bits per
// pixel) in two passes, columns then rows. ZOOM_OK on success, ZOOM_NO_MEMORY
// when working memory is missing, ZOOM_BAD_DIB when either block is not a
// well-formed 24-bit DIB.
int ZoomDib(const QByteArray& source, QByteArray& destination, DibFilter filter = CubicFilter,
            double support = 2.0);
// A new 24-bit DIB of the given size resampled from a 24-bit DIB; a width or
// height of 0 or less keeps the source's; empty for any other DIB.
QByteArray ResampleDibHandle(const QByteArray& packedDib, int width, int height,
                             DibFilter filter = CubicFilter, double support = 2.0);
QByteArray ResampleDib(const uchar* packedDib, qint64 size, int width, int height);
