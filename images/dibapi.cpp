/*
 * Works on packed DIBs held in QByteArray blocks: a header, an optional colour table, then
 * bottom-up pixel rows. The header helpers read fields at fixed offsets from either a 40-byte info
 * header or a 12-byte core header and trust the caller's header, while the 24-bit pixel accessors
 * and the resampler first check the whole block through Layout24. The creation functions write a
 * 40-byte header into a zero-filled block, so every field they leave alone stays 0. ZoomDib
 * resamples in two passes: each source row is resampled into a temporary DIB of destination width
 * and source height, then each temporary column is resampled into the destination, each pass
 * driven by a precomputed ContributionList.
 */
#include "images/dibapi.h"

#include "data/pictures/dibformat.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

using namespace dib;

// ---- header helpers

quint32 DibHeaderSize(const uchar* header)
{
    // The header size is the first 32-bit field, and every other helper uses it to tell the core
    // layout from the info layout.
    return ReadU32(header);
}

quint32 DibBitCount(const uchar* header)
{
    // The core header keeps its 16-bit bit count at offset 10 and the info header keeps it at
    // offset 14, because the core header's width and height are only 16 bits each.
    return DibHeaderSize(header) == kCoreHeaderSize ? ReadU16(header + 10) : ReadU16(header + 14);
}

quint16 DibColorCount(const uchar* header)
{
    // Only an info header has a colours-used field (offset 32); when it is non-zero it wins over
    // the depth default and is cut to 16 bits.
    if (DibHeaderSize(header) == kInfoHeaderSize) {
        const quint32 used = ReadU32(header + 32);
        if (used != 0)
            return quint16(used);
    }
    // Depths 16, 24 and 32 have no implied table, so they give 0 colours and a palette size of 0.
    switch (DibBitCount(header)) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

quint32 DibPaletteSize(const uchar* header)
{
    // For example, an 8-bit info header with colours used 0 gives 256 × 4 = 1024 bytes; a 4-bit
    // core header gives 16 × 3 = 48.
    const quint32 entry = DibHeaderSize(header) == kInfoHeaderSize ? 4 : 3;
    return quint32(DibColorCount(header)) * entry;
}

qint32 DibWidth(const uchar* header)
{
    // The core header holds unsigned 16-bit sizes at offsets 4 and 6; the info header holds signed
    // 32-bit sizes at 4 and 8, so an info height may come back negative.
    return DibHeaderSize(header) == kCoreHeaderSize ? qint32(ReadU16(header + 4)) : ReadI32(header + 4);
}

qint32 DibHeight(const uchar* header)
{
    return DibHeaderSize(header) == kCoreHeaderSize ? qint32(ReadU16(header + 6)) : ReadI32(header + 8);
}

uchar* DibBitsPointer(uchar* header)
{
    // The pixels are taken to follow the colour table directly, with nothing in between.
    return header + DibHeaderSize(header) + DibPaletteSize(header);
}

const uchar* DibBitsPointer(const uchar* header)
{
    return header + DibHeaderSize(header) + DibPaletteSize(header);
}

uchar* DibRowPointer(uchar* header, int row)
{
    // The offset is the row stride DibStride gives for this depth and width, times the row,
    // counted in quint64. Row 0 is the first row in memory.
    return DibBitsPointer(header) + DibStride(DibBitCount(header), quint64(DibWidth(header))) * quint64(row);
}

const uchar* DibRowPointer(const uchar* header, int row)
{
    return DibBitsPointer(header) + DibStride(DibBitCount(header), quint64(DibWidth(header))) * quint64(row);
}

QList<QRgb> MakeDibPalette(const QByteArray& packedDib)
{
    DibLayout layout;
    // The whole block is validated before the table is read, so a truncated or malformed block
    // gives an empty list rather than a read past its end.
    if (CheckDib(packedDib, layout) != DibError::None)
        return {};
    return ReadColourTable(reinterpret_cast<const uchar*>(packedDib.constData()), layout);
}

// ---- creation

void InitDibHeader(uchar* header, int width, int height, int bitsPerPixel)
{
    // Zeroing first leaves compression, resolution and colours used at 0.
    std::memset(header, 0, kInfoHeaderSize);
    // The depth is rounded up to a supported one: 2 becomes 4, 16 and 32 become 24, and 0 or less
    // becomes 1.
    int bits = 24;
    if (bitsPerPixel <= 1)
        bits = 1;
    else if (bitsPerPixel <= 4)
        bits = 4;
    else if (bitsPerPixel <= 8)
        bits = 8;
    WriteU32(header, kInfoHeaderSize);
    WriteU32(header + 4, quint32(width));
    WriteU32(header + 8, quint32(height));
    WriteU16(header + 12, 1);
    WriteU16(header + 14, quint16(bits));
    // Negative sizes are clamped to 0 here only, so the image-size field is 0 while the width and
    // height fields keep the raw values.
    WriteU32(header + 20,
             quint32(DibStride(quint64(bits), quint64(qMax(width, 0))) * quint64(qMax(height, 0))));
}

QByteArray CreateDib(int bitsPerPixel, int width, int height)
{
    // The size bounds are checked before any arithmetic, so header size, table and stride × height
    // fit the qsizetype allocation.
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return {};
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension)
        return {};
    const quint64 pixelBytes = DibStride(quint64(bitsPerPixel), quint64(width)) * quint64(height);
    // 1024 bytes is 256 four-byte entries.
    const quint64 table = bitsPerPixel == 8 ? 1024 : 0;
    QByteArray block;
    // A failed allocation gives the same empty block as refused input.
    try {
        block = QByteArray(qsizetype(kInfoHeaderSize + table + pixelBytes), '\0');
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto* p = reinterpret_cast<uchar*>(block.data());
    WriteU32(p, kInfoHeaderSize);
    WriteU32(p + 4, quint32(width));
    WriteU32(p + 8, quint32(height));
    WriteU16(p + 12, 1);
    WriteU16(p + 14, quint16(bitsPerPixel));
    WriteU32(p + 20, quint32(pixelBytes));
    if (bitsPerPixel == 8) {
        // Colours used is set to 256 and entry i gets i in blue, green and red, so the table is a
        // grey ramp; each fourth byte stays 0 from the zero fill.
        WriteU32(p + 32, 256);
        for (int i = 0; i < 256; ++i) {
            uchar* entry = p + kInfoHeaderSize + 4 * i;
            entry[0] = entry[1] = entry[2] = uchar(i);
        }
    }
    return block;
}

QByteArray CreateDibFromBits(int bitsPerPixel, const uchar* bits, int width, int height)
{
    QByteArray block = CreateDib(bitsPerPixel, width, height);
    // A refused size comes back empty. A null bits pointer gives the zeroed picture.
    if (block.isEmpty() || !bits)
        return block;
    auto* p = reinterpret_cast<uchar*>(block.data());
    const quint64 pixelBytes = DibStride(quint64(bitsPerPixel), quint64(width)) * quint64(height);
    // The caller must supply at least stride × height bytes, already in DIB row order (bottom row
    // first) with row padding.
    std::memcpy(DibBitsPointer(p), bits, pixelBytes);
    return block;
}

QByteArray DibFromBitmap(const QImage& bitmap, const QList<QRgb>* palette)
{
    if (bitmap.isNull() || bitmap.width() > kMaxDimension || bitmap.height() > kMaxDimension)
        return {};
    uchar header[kInfoHeaderSize];
    // The header gets the rounded depth of the picture, so a 32-bit QImage becomes a 24-bit DIB
    // and the ARGB alpha is dropped later by the RGB32 conversion.
    InitDibHeader(header, bitmap.width(), bitmap.height(), bitmap.depth());
    const int bits = ReadU16(header + 14);
    const int width = bitmap.width();
    const int height = bitmap.height();

    QImage indexed;
    QList<QRgb> table;
    // The table is chosen in this order: the caller's palette trimmed to 2^bits entries, a full
    // grey ramp for Grayscale8, then the picture's own colour table.
    if (bits <= 8) {
        const int maxColours = 1 << bits;
        if (palette && !palette->isEmpty())
            table = palette->mid(0, maxColours);
        else if (bitmap.format() == QImage::Format_Grayscale8)
            for (int i = 0; i < 256; ++i)
                table.append(qRgb(i, i, i));
        else
            table = bitmap.colorTable().mid(0, maxColours);
        if (table.isEmpty())
            for (int i = 0; i < maxColours; ++i) {
                // The fallback ramp spreads 2^bits greys evenly: for 4 bits entry i is i × 255 /
                // 15, giving 0, 17, 34 … 255.
                const int level = maxColours == 1 ? 0 : i * 255 / (maxColours - 1);
                table.append(qRgb(level, level, level));
            }
        // Indexed and mono pictures keep their own indexes when no palette is given. Every other
        // case is mapped by Qt onto the chosen table, which picks the nearest entry.
        if (bitmap.format() == QImage::Format_Indexed8 && !palette)
            indexed = bitmap;
        else if ((bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) &&
                 !palette)
            indexed = bitmap.convertToFormat(QImage::Format_Indexed8);
        else if (bitmap.format() == QImage::Format_Grayscale8 && !palette)
            indexed = bitmap.convertToFormat(QImage::Format_Indexed8, table);
        else
            indexed = bitmap.convertToFormat(QImage::Format_Indexed8, table);
    }

    const quint64 stride = DibStride(quint64(bits), quint64(width));
    const quint64 tableBytes = quint64(table.size()) * 4;
    QByteArray block(qsizetype(kInfoHeaderSize + tableBytes + stride * quint64(height)), '\0');
    auto* p = reinterpret_cast<uchar*>(block.data());
    std::memcpy(p, header, kInfoHeaderSize);
    // Only indexed depths record colours used; a 24-bit DIB has an empty table, so tableBytes is
    // 0.
    if (bits <= 8)
        WriteU32(p + 32, quint32(table.size()));
    for (int i = 0; i < table.size(); ++i) {
        uchar* entry = p + kInfoHeaderSize + 4 * i;
        // Each entry is stored blue, green, red, with the fourth byte left 0.
        entry[0] = uchar(qBlue(table[i]));
        entry[1] = uchar(qGreen(table[i]));
        entry[2] = uchar(qRed(table[i]));
    }
    uchar* pixels = p + kInfoHeaderSize + tableBytes;
    // The 24-bit path converts once to RGB32 so that every scanline can be read as QRgb words.
    const QImage rgb = bits == 24 ? bitmap.convertToFormat(QImage::Format_RGB32) : QImage();
    for (int y = 0; y < height; ++y) {
        // DIB rows run bottom-up. With height 100, the picture's top row y = 0 goes to memory row
        // 99.
        uchar* row = pixels + quint64(height - 1 - y) * stride;
        if (bits == 24) {
            const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                row[3 * x] = uchar(qBlue(src[x]));
                row[3 * x + 1] = uchar(qGreen(src[x]));
                row[3 * x + 2] = uchar(qRed(src[x]));
            }
            continue;
        }
        const uchar* src = indexed.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uchar index = src[x];
            // The packed depths rely on the zero-filled block so that they can OR bits in. At 4
            // bits an even x takes the high nibble: x = 5 sets the low nibble of byte 2. At 1 bit
            // any non-zero index sets bit 0x80 >> (x & 7) of byte x >> 3, so x = 10 sets 0x20 in
            // byte 1.
            if (bits == 8)
                row[x] = index;
            else if (bits == 4)
                row[x >> 1] |= (x & 1) ? (index & 0x0F) : uchar(index << 4);
            else if (index)
                row[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return block;
}

// ---- 24-bit pixel access

namespace {

// The checked layout of a 24-bit DIB, or false.
bool Layout24(const QByteArray& packedDib, DibLayout& layout)
{
    // Only uncompressed, bottom-up 24-bit blocks that pass CheckDib qualify. Every pixel accessor
    // and the resampler rely on the stride and pixel offset this fills in.
    return CheckDib(packedDib, layout) == DibError::None && layout.bitCount == 24 &&
           layout.compression == BI_RGB && !layout.topDown;
}

} // namespace

void GetDibRow(uchar* buffer, const QByteArray& packedDib, int row)
{
    DibLayout layout;
    // The row is a memory row (0 is the bottom). The buffer must hold width × 3 bytes, and a
    // refused call leaves it untouched.
    if (!Layout24(packedDib, layout) || row < 0 || row >= layout.height)
        return;
    const auto* p = reinterpret_cast<const uchar*>(packedDib.constData());
    std::memcpy(buffer, p + layout.bitsOffset + quint64(row) * layout.stride, quint64(layout.width) * 3);
}

void GetDibColumn(uchar* buffer, const QByteArray& packedDib, int column)
{
    DibLayout layout;
    if (!Layout24(packedDib, layout) || column < 0 || column >= layout.width)
        return;
    const auto* p =
        reinterpret_cast<const uchar*>(packedDib.constData()) + layout.bitsOffset + quint64(column) * 3;
    // The pointer moves one stride per memory row, so the buffer receives height × 3 bytes, bottom
    // pixel first.
    for (int row = 0; row < layout.height; ++row, p += layout.stride, buffer += 3)
        std::memcpy(buffer, p, 3);
}

void PutDibPixel(QByteArray& packedDib, int x, int row, quint32 value)
{
    DibLayout layout;
    if (!Layout24(packedDib, layout) || x < 0 || x >= layout.width || row < 0 || row >= layout.height)
        return;
    auto* p = reinterpret_cast<uchar*>(packedDib.data()) + layout.bitsOffset + quint64(row) * layout.stride +
              quint64(x) * 3;
    // Blue is taken from the lowest byte and red from the third; for example 0x123456 stores 0x56,
    // 0x34, 0x12. The top byte is ignored.
    p[0] = uchar(value);
    p[1] = uchar(value >> 8);
    p[2] = uchar(value >> 16);
}

quint32 GetDibPixel(const QByteArray& packedDib, int x, int row)
{
    DibLayout layout;
    // A refused call gives 0, the same value as a black pixel.
    if (!Layout24(packedDib, layout) || x < 0 || x >= layout.width || row < 0 || row >= layout.height)
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(packedDib.constData()) + layout.bitsOffset +
                    quint64(row) * layout.stride + quint64(x) * 3;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16;
}

// ---- filters

double Sinc(double x)
{
    // sin(πx)/(πx) tends to 1 at 0, and this branch avoids dividing 0 by 0 there.
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double CubicFilter(double x)
{
    // These are the Mitchell–Netravali piecewise cubic weights with B = C = 1/3. The value at 0 is
    // (6 − 2B)/6 ≈ 0.889, and the filter is 0 from |x| = 2 on.
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    const double a = std::fabs(x);
    const double a2 = a * a;
    const double a3 = a2 * a;
    if (a < 1.0)
        return ((12.0 - 9.0 * B - 6.0 * C) * a3 + (-18.0 + 12.0 * B + 6.0 * C) * a2 + (6.0 - 2.0 * B)) / 6.0;
    if (a < 2.0)
        return ((-B - 6.0 * C) * a3 + (6.0 * B + 30.0 * C) * a2 + (-12.0 * B - 48.0 * C) * a +
                (8.0 * B + 24.0 * C)) /
               6.0;
    return 0.0;
}

double Lanczos3Filter(double x)
{
    const double a = std::fabs(x);
    // This windowed sinc is 1 at 0, 0 at every other integer, and cut off at 3.
    return a < 3.0 ? Sinc(a) * Sinc(a / 3.0) : 0.0;
}

double BSplineFilter(double x)
{
    const double a = std::fabs(x);
    // The cubic B-spline is 2/3 at 0 and 1/6 at |x| = 1, where both pieces agree; it is never
    // negative.
    if (a < 1.0)
        return 0.5 * a * a * a - a * a + 2.0 / 3.0;
    if (a < 2.0) {
        const double t = 2.0 - a;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double BellFilter(double x)
{
    const double a = std::fabs(x);
    // Both quadratic pieces give 0.5 at |x| = 0.5, so the bell is continuous.
    if (a < 0.5)
        return 0.75 - a * a;
    if (a < 1.5) {
        const double t = a - 1.5;
        return 0.5 * t * t;
    }
    return 0.0;
}

double TriangleFilter(double x)
{
    const double a = std::fabs(x);
    return a < 1.0 ? 1.0 - a : 0.0;
}

double BoxFilter(double x)
{
    // The interval is half-open, (−0.5, 0.5]. When enlarging with support 0.5, exactly one source
    // index then falls in each output's window.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double HermiteFilter(double x)
{
    const double a = std::fabs(x);
    // This is 1 at 0 and falls to 0 at |x| = 1 with zero slope at both ends.
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}

const QList<DibFilterInfo>& DibFilters()
{
    // Each support is the half-width beyond which its filter returns 0. These pairs are what a
    // caller passes to ZoomDib.
    static const QList<DibFilterInfo> filters = {
        {"Cubic", CubicFilter, 2.0},     {"Lanczos3", Lanczos3Filter, 3.0}, {"BSpline", BSplineFilter, 2.0},
        {"Bell", BellFilter, 1.5},       {"Triangle", TriangleFilter, 1.0}, {"Box", BoxFilter, 0.5},
        {"Hermite", HermiteFilter, 1.0},
    };
    return filters;
}

// ---- resampling

namespace {

// The contributors of every output index, flattened: list i holds counts[i]
// source indexes and weights from offsets[i]. A list whose indexes follow one
// another (all but those folded at an edge) is marked contiguous, so the sum
// can walk the source directly.
struct ContributionList
{
    std::vector<int> pixels;
    std::vector<double> weights;
    std::vector<int> offsets;
    std::vector<int> counts;
    std::vector<char> contiguous;
};

// Reflects an index until it lies inside 0..n-1; a one-pixel source clamps.
int FoldIndex(int j, int n)
{
    // Without this case a one-pixel source would fold back and forth for ever. For n = 5, j = −2
    // becomes 2 and j = 6 becomes 2 × 5 − 1 − 6 = 3; j = 11 first gives −2 and then 2.
    if (n <= 1)
        return 0;
    while (j < 0 || j >= n) {
        if (j < 0)
            j = -j;
        else
            j = 2 * n - 1 - j;
    }
    return j;
}

void BuildContributions(ContributionList& list, int outSize, int inSize, DibFilter filter, double support)
{
    const double scale = double(outSize) / double(inSize);
    list.offsets.resize(size_t(outSize));
    list.counts.resize(size_t(outSize));
    list.contiguous.resize(size_t(outSize));
    // When reducing, the window widens by 1/scale and each weight is divided by the same factor.
    // For 100 → 50 with support 2, width is 4 and factor 2, so up to 9 sources each get filter(d /
    // 2) / 2.
    const bool reduce = scale < 1.0;
    const double width = reduce ? support / scale : support;
    const double factor = reduce ? 1.0 / scale : 1.0;
    // This is only a reservation guess per output; push_back still grows the vectors if a window
    // holds more.
    const size_t room = (size_t(2.0 * width + 1.0) + 1) * size_t(outSize);
    list.pixels.clear();
    list.weights.clear();
    list.pixels.reserve(room);
    list.weights.reserve(room);
    for (int i = 0; i < outSize; ++i) {
        // Output i sits at source position i × inSize / outSize, with no half-pixel shift. For 50
        // → 100 (scale 2, support 2), output 3 has centre 1.5 and takes sources 0 to 3.
        const double centre = double(i) / scale;
        const int left = int(std::ceil(centre - width));
        const int right = int(std::floor(centre + width));
        const int offset = int(list.pixels.size());
        bool contiguous = true;
        for (int j = left; j <= right; ++j) {
            const int pixel = FoldIndex(j, inSize);
            // A run stays contiguous while each folded index is one more than the last, so a
            // window that crosses an edge and folds back falls to the gathering sum.
            contiguous = contiguous && (j == left || pixel == list.pixels.back() + 1);
            list.pixels.push_back(pixel);
            list.weights.push_back(filter((centre - double(j)) / factor) / factor);
        }
        list.offsets[size_t(i)] = offset;
        list.counts[size_t(i)] = int(list.pixels.size()) - offset;
        list.contiguous[size_t(i)] = contiguous ? 1 : 0;
    }
}

inline uchar ClampChannel(double v)
{
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    // A value just under 256 still stores 255, and 254.9 stores 254.
    return uchar(v); // truncated toward zero
}

// One line of 3-byte pixels as three planes of doubles, so each value is
// converted once rather than once per contributor.
struct Planes
{
    std::vector<double> blue, green, red;

    // The step lets the same loader read a row (step 3) or a column (step = stride).
    void Load(const uchar* in, int count, size_t step)
    {
        blue.resize(size_t(count));
        green.resize(size_t(count));
        red.resize(size_t(count));
        for (int i = 0; i < count; ++i, in += step) {
            blue[size_t(i)] = in[0];
            green[size_t(i)] = in[1];
            red[size_t(i)] = in[2];
        }
    }
};

// The weighted sum of one plane, in four interleaved partial sums so that the
// additions do not wait on one another.
inline double Dot(const double* weights, const double* values, int count)
{
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        s[0] += weights[k] * values[k];
        s[1] += weights[k + 1] * values[k + 1];
        s[2] += weights[k + 2] * values[k + 2];
        s[3] += weights[k + 3] * values[k + 3];
    }
    for (; k < count; ++k)
        s[0] += weights[k] * values[k];
    // The four partial sums are added pairwise, so the result can differ in its last bits from a
    // plain left-to-right sum.
    return (s[0] + s[1]) + (s[2] + s[3]);
}

inline double GatherDot(const double* weights, const int* pixels, const double* values, int count)
{
    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        sum += weights[k] * values[pixels[k]];
    return sum;
}

// Resamples one line held as planes through a contribution list.
void ResampleLine(const Planes& in, uchar* out, size_t outStep, const ContributionList& list, int outSize)
{
    for (int i = 0; i < outSize; ++i) {
        const int offset = list.offsets[size_t(i)];
        const int count = list.counts[size_t(i)];
        const double* weights = list.weights.data() + offset;
        double blue = 0.0;
        double green = 0.0;
        double red = 0.0;
        // A contiguous list reads count values straight from its first index. The count test keeps
        // an empty window from reading pixels[offset].
        if (list.contiguous[size_t(i)] && count > 0) {
            const size_t first = size_t(list.pixels[size_t(offset)]);
            blue = Dot(weights, in.blue.data() + first, count);
            green = Dot(weights, in.green.data() + first, count);
            red = Dot(weights, in.red.data() + first, count);
        } else {
            const int* pixels = list.pixels.data() + offset;
            blue = GatherDot(weights, pixels, in.blue.data(), count);
            green = GatherDot(weights, pixels, in.green.data(), count);
            red = GatherDot(weights, pixels, in.red.data(), count);
        }
        // outStep is 3 when writing along a row and the stride when writing down a column.
        uchar* o = out + size_t(i) * outStep;
        o[0] = ClampChannel(blue);
        o[1] = ClampChannel(green);
        o[2] = ClampChannel(red);
    }
}

} // namespace

int ZoomDib(const QByteArray& source, QByteArray& destination, DibFilter filter, double support)
{
    DibLayout src;
    DibLayout dst;
    // Written as !(support > 0.0), the test also refuses a NaN support. Either block failing
    // Layout24 gives ZOOM_BAD_DIB.
    if (!filter || !(support > 0.0) || !Layout24(source, src) || !Layout24(destination, dst))
        return ZOOM_BAD_DIB;
    try {
        // The first pass changes only widths, so the temporary image has the destination's width
        // and the source's height.
        QByteArray temp = CreateDib(24, dst.width, src.height);
        if (temp.isEmpty())
            return ZOOM_NO_MEMORY;
        DibLayout tmp;
        // The boolean result is not used; the call only fills tmp with the new block's stride and
        // pixel offset.
        Layout24(temp, tmp);

        // Columns: every source row into the temporary image.
        ContributionList horizontal;
        BuildContributions(horizontal, dst.width, src.width, filter, support);
        Planes planes;
        const auto* srcBits = reinterpret_cast<const uchar*>(source.constData()) + src.bitsOffset;
        auto* tmpBits = reinterpret_cast<uchar*>(temp.data()) + tmp.bitsOffset;
        // Each source row is loaded with step 3 and resampled to dst.width pixels in the matching
        // temporary row.
        for (int y = 0; y < src.height; ++y) {
            planes.Load(srcBits + quint64(y) * src.stride, src.width, 3);
            ResampleLine(planes, tmpBits + quint64(y) * tmp.stride, 3, horizontal, dst.width);
        }

        // Rows: every temporary column into the destination.
        ContributionList vertical;
        BuildContributions(vertical, dst.height, tmp.height, filter, support);
        auto* dstBits = reinterpret_cast<uchar*>(destination.data()) + dst.bitsOffset;
        // Each temporary column is loaded with step stride and written down the destination
        // column. Both images are bottom-up, so the row order matches.
        for (int x = 0; x < dst.width; ++x) {
            planes.Load(tmpBits + quint64(x) * 3, tmp.height, size_t(tmp.stride));
            ResampleLine(planes, dstBits + quint64(x) * 3, size_t(dst.stride), vertical, dst.height);
        }
    } catch (const std::bad_alloc&) {
        return ZOOM_NO_MEMORY;
    }
    return ZOOM_OK;
}

QByteArray ResampleDibHandle(const QByteArray& packedDib, int width, int height, DibFilter filter,
                             double support)
{
    DibLayout layout;
    if (!Layout24(packedDib, layout))
        return {};
    // A non-positive size keeps the source's: width 0 and height 300 on a 640 × 480 source give
    // 640 × 300.
    QByteArray destination =
        CreateDib(24, width > 0 ? width : layout.width, height > 0 ? height : layout.height);
    if (destination.isEmpty())
        return {};
    // Any ZoomDib failure collapses to an empty block, and its code is lost.
    if (ZoomDib(packedDib, destination, filter, support) != ZOOM_OK)
        return {};
    return destination;
}

QByteArray ResampleDib(const uchar* packedDib, qint64 size, int width, int height)
{
    if (!packedDib || size <= 0)
        return {};
    // fromRawData wraps the caller's memory without copying, so that memory must stay valid for
    // the call. The result is a new block, and the default cubic filter with support 2 is used.
    return ResampleDibHandle(
        QByteArray::fromRawData(reinterpret_cast<const char*>(packedDib), qsizetype(size)), width, height);
}
