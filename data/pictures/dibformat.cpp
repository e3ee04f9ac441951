/*
 * Checks and decodes Windows DIB and BMP data into RGB32 QImages, and writes QImages back as
 * uncompressed 24-bit BMP. CheckDib reads the header into a DibLayout, refusing bad header sizes,
 * dimensions, depths, compressions and colour counts, and pixel data that does not fit.
 * CheckBmpFile validates the file header, then checks the DIB behind it. DecodeDib then takes that
 * layout with the same pointer and fills the image row by row, or through DecodeRle for RLE data.
 * The QByteArray and file overloads run the check and the decode in turn, and PackedDib24 with
 * EncodeBmp24 write bottom-up rows without a colour table.
 */
#include "data/pictures/dibformat.h"

#include <cstring>

namespace dib {

namespace {

// The decoder refuses pictures whose RGB32 form would take more than this
// (Qt's own image readers stop at the same size); compressed data can promise
// far more pixels than its bytes hold.
constexpr quint64 kMaxDecodedBytes = quint64(256) << 20;

// Besides the core header, these are the info header and its longer V2, V3, V4 and V5 forms, which
// keep the fields read below at the same offsets.
bool KnownInfoHeader(quint32 size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Counts trailing zero bits, giving 0 for an empty mask; 0x03E0 gives 5.
int MaskShift(quint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts the unbroken run of ones above the shift, so 0x03E0 gives 5, and bits past a gap are not
// counted.
int MaskBits(quint32 mask)
{
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// One channel of a bit-field pixel scaled to 0-255.
uchar Channel(quint32 pixel, quint32 mask, int shift, int bits)
{
    // Rounds to the nearest step. A 5-bit value of 31 gives (31*255+15)/31 = 255, and 16 gives
    // (4080+15)/31 = 132.
    if (!mask || bits == 0)
        return 0;
    const quint32 v = (pixel & mask) >> shift;
    // This case is split out because shifting 1u by 32 is undefined.
    const quint32 max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    return uchar((quint64(v) * 255u + max / 2) / max);
}

} // namespace

quint64 DibStride(quint64 bitCount, quint64 width)
{
    // Rows are padded to a multiple of 4 bytes, so 24 bits at width 5 give (120+31)/32*4 = 16
    // bytes.
    return ((bitCount * width + 31) / 32) * 4;
}

// bitsOffset counts from p, and a negative value places the pixels right after the colour table.
DibError CheckDib(const uchar* p, qint64 size, DibLayout& layout, qint64 bitsOffset, qint64 totalSize)
{
    // The layout is reset first, so a failure never leaves fields from an earlier call.
    layout = DibLayout();
    if (!p || size < 4)
        return DibError::Truncated;
    const quint64 available = quint64(size);
    const quint32 headerSize = ReadU32(p);
    if (headerSize != kCoreHeaderSize && !KnownInfoHeader(headerSize))
        return DibError::BadHeaderSize;
    if (available < headerSize)
        return DibError::Truncated;
    layout.headerSize = headerSize;

    qint64 width = 0;
    qint64 height = 0;
    // The core header holds unsigned 16-bit width and height, has no compression field, and uses
    // 3-byte colour entries.
    if (headerSize == kCoreHeaderSize) {
        width = ReadU16(p + 4);
        height = ReadU16(p + 6);
        layout.bitCount = ReadU16(p + 10);
        layout.compression = BI_RGB;
        layout.entrySize = 3;
    } else {
        width = ReadI32(p + 4);
        height = ReadI32(p + 8);
        layout.bitCount = ReadU16(p + 14);
        layout.compression = ReadU32(p + 16);
    }
    // A negative height marks rows stored top-down: -100 gives height 100 with topDown set.
    if (height < 0) {
        height = -height;
        layout.topDown = true;
    }
    if (width < 1 || width > kMaxDimension || height < 1 || height > kMaxDimension)
        return DibError::BadDimensions;
    layout.width = qint32(width);
    layout.height = qint32(height);

    const quint16 bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return DibError::BadBitCount;
    switch (layout.compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        // RLE is accepted only bottom-up and only with its own depth (8 bits for RLE8, 4 bits for
        // RLE4).
        if (bits != 8 || layout.topDown)
            return DibError::BadCompression;
        break;
    case BI_RLE4:
        if (bits != 4 || layout.topDown)
            return DibError::BadCompression;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32)
            return DibError::BadCompression;
        break;
    default:
        return DibError::BadCompression;
    }

    // Colour table.
    quint64 colours = 0;
    if (layout.IsCore()) {
        colours = bits <= 8 ? (quint64(1) << bits) : 0;
    } else {
        // biClrUsed is read at offset 32. A value of 0 means the full table for the depth, so 8
        // bits give 256.
        colours = ReadU32(p + 32);
        if (colours == 0 && bits <= 8)
            colours = quint64(1) << bits;
    }
    // Refuses more than 256 entries, or more than the depth can index. A table at 16 to 32 bits is
    // still allowed and only skipped.
    if (colours > 256 || (bits <= 8 && colours > (quint64(1) << bits)))
        return DibError::BadColours;
    layout.colours = quint32(colours);

    quint64 tableOffset = headerSize;
    if (layout.compression == BI_BITFIELDS) {
        if (headerSize == kInfoHeaderSize) {
            // The three masks follow a plain info header.
            if (available < quint64(kInfoHeaderSize) + 12)
                return DibError::Truncated;
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = ReadU32(p + kInfoHeaderSize + 4 * i);
            tableOffset += 12;
        } else {
            // In the longer headers the masks are fields inside the header itself, so tableOffset
            // stays at headerSize.
            for (int i = 0; i < 3; ++i)
                layout.masks[i] = ReadU32(p + kInfoHeaderSize + 4 * i);
        }
    } else if (bits == 16) {
        // Without bit fields, 16-bit pixels are 5-5-5 with the top bit unused, and 24 and 32 bits
        // use 8-bit channels.
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (bits == 24 || bits == 32) {
        layout.masks[0] = 0x00FF0000;
        layout.masks[1] = 0x0000FF00;
        layout.masks[2] = 0x000000FF;
    }
    layout.tableOffset = tableOffset;
    const quint64 tableEnd = tableOffset + colours * quint64(layout.entrySize);
    if (tableEnd > available)
        return DibError::Truncated;

    if (bitsOffset >= 0) {
        // Pixels placed inside the header or the colour table are refused.
        if (quint64(bitsOffset) < tableEnd)
            return DibError::BadOffset;
        layout.bitsOffset = quint64(bitsOffset);
    } else {
        layout.bitsOffset = tableEnd;
    }
    const quint64 total = totalSize >= 0 ? qMax(quint64(totalSize), available) : available;
    if (layout.bitsOffset > total)
        return DibError::BadOffset;

    layout.stride = DibStride(bits, quint64(layout.width));
    const quint64 remaining = total - layout.bitsOffset;
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        // biSizeImage at offset 20 gives the compressed length, and 0 means all remaining bytes.
        const quint32 sizeImage = ReadU32(p + 20);
        layout.pixelBytes = sizeImage ? sizeImage : remaining;
        if (layout.pixelBytes > remaining)
            return DibError::Truncated;
    } else {
        // For uncompressed data, stride times height must fit: 24 bits at width 5 and height 3
        // need 48 bytes.
        layout.pixelBytes = layout.stride * quint64(layout.height);
        if (layout.pixelBytes > remaining)
            return DibError::Truncated;
    }
    return DibError::None;
}

DibError CheckDib(const QByteArray& packedDib, DibLayout& layout)
{
    return CheckDib(reinterpret_cast<const uchar*>(packedDib.constData()), packedDib.size(), layout);
}

DibError CheckBmpFile(const QByteArray& file, DibLayout& layout)
{
    layout = DibLayout();
    if (file.size() < kFileHeaderSize)
        return DibError::Truncated;
    const auto* p = reinterpret_cast<const uchar*>(file.constData());
    if (ReadU16(p) != kBmpType)
        return DibError::BadHeaderSize;
    const quint32 offBits = ReadU32(p + 10);
    // offBits counts from the start of the file, so the file header size is subtracted to make it
    // relative to the DIB.
    if (offBits < quint32(kFileHeaderSize))
        return DibError::BadOffset;
    return CheckDib(p + kFileHeaderSize, file.size() - kFileHeaderSize, layout,
                    qint64(offBits) - kFileHeaderSize);
}

QList<QRgb> ReadColourTable(const uchar* p, const DibLayout& layout)
{
    QList<QRgb> table;
    table.reserve(layout.colours);
    const uchar* entry = p + layout.tableOffset;
    for (quint32 i = 0; i < layout.colours; ++i, entry += layout.entrySize)
        table.append(qRgb(entry[2], entry[1], entry[0]));
    return table;
}

namespace {

// Indexed rows: a pixel index with no table entry shows black.
QRgb TableColour(const QList<QRgb>& table, uint index)
{
    return index < uint(table.size()) ? table.at(index) : qRgb(0, 0, 0);
}

// Reads two-byte codes. A nonzero count is a run of that pixel, and a zero count introduces end of
// line, end of picture, a delta or an absolute run. Rows count from the bottom and are flipped
// into image rows. Decoding stops at the data's end, at end of picture, or past the last row.
void DecodeRle(const uchar* data, quint64 length, const DibLayout& layout, const QList<QRgb>& table,
               QImage& image)
{
    const bool four = layout.compression == BI_RLE4;
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    qint64 x = 0;
    qint64 row = 0; // memory row: 0 is the bottom
    quint64 at = 0;
    auto put = [&](uint index) {
        // Pixels outside the picture are dropped, but x still advances.
        if (x < width && row < height)
            reinterpret_cast<QRgb*>(image.scanLine(int(height - 1 - row)))[x] = TableColour(table, index);
        ++x;
    };
    while (at + 1 < length && row < height) {
        const uint count = data[at];
        const uint value = data[at + 1];
        at += 2;
        if (count > 0) {
            // A run: clipped at the row's end.
            for (uint i = 0; i < count && x < width; ++i)
                put(four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta
            if (at + 1 >= length)
                break;
            // A delta moves right by the first byte and up by the second, both unsigned.
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else { // absolute run of value pixels, padded to a word
            const uint n = value;
            // In RLE4, n pixels take (n+1)/2 bytes. Five pixels need 3 bytes, and the next line
            // rounds that to 4.
            const quint64 bytes = four ? (n + 1) / 2 : n;
            if (at + bytes > length)
                break;
            for (uint i = 0; i < n; ++i) {
                const uint b = data[at + (four ? i / 2 : i)];
                if (x < width)
                    put(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            at += bytes + (bytes & 1);
        }
    }
}

} // namespace

QImage DecodeDib(const uchar* p, const DibLayout& layout)
{
    // The size is checked before allocating. 10000 by 7000 needs 280,000,000 bytes, which is over
    // the limit, so an empty image is answered.
    if (quint64(layout.width) * quint64(layout.height) * 4 > kMaxDecodedBytes)
        return {};
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const QList<QRgb> table = ReadColourTable(p, layout);
    const uchar* bits = p + layout.bitsOffset;
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        // Pixels that the RLE data skips through a delta or an early end keep colour index 0.
        image.fill(TableColour(table, 0));
        DecodeRle(bits, layout.pixelBytes, layout, table, image);
        return image;
    }

    const int shifts[3] = {MaskShift(layout.masks[0]), MaskShift(layout.masks[1]),
                           MaskShift(layout.masks[2])};
    const int widths[3] = {MaskBits(layout.masks[0]), MaskBits(layout.masks[1]), MaskBits(layout.masks[2])};
    for (qint32 y = 0; y < layout.height; ++y) {
        // Bottom-up data is read from the last memory row, so at height 3, output row 0 reads
        // memory row 2.
        const qint32 memoryRow = layout.topDown ? y : layout.height - 1 - y;
        const uchar* src = bits + quint64(memoryRow) * layout.stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (qint32 x = 0; x < layout.width; ++x) {
            switch (layout.bitCount) {
            case 1:
                // The most significant bit is the leftmost pixel, and in 4-bit data the high
                // nibble comes first.
                out[x] = TableColour(table, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                out[x] = TableColour(table, (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
                break;
            case 8:
                out[x] = TableColour(table, src[x]);
                break;
            case 24:
                out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            case 16:
            case 32: {
                // Fixed layouts and bit-field layouts share this path through the masks, shifts
                // and widths worked out above.
                const quint32 pixel = layout.bitCount == 16 ? ReadU16(src + 2 * x) : ReadU32(src + 4 * x);
                out[x] = qRgb(Channel(pixel, layout.masks[0], shifts[0], widths[0]),
                              Channel(pixel, layout.masks[1], shifts[1], widths[1]),
                              Channel(pixel, layout.masks[2], shifts[2], widths[2]));
                break;
            }
            default:
                break;
            }
        }
    }
    return image;
}

QImage DecodeDib(const QByteArray& packedDib, DibError* error)
{
    DibLayout layout;
    const DibError check = CheckDib(packedDib, layout);
    if (error)
        *error = check;
    if (check != DibError::None)
        return {};
    QImage image = DecodeDib(reinterpret_cast<const uchar*>(packedDib.constData()), layout);
    // A null image after a passing check is reported as TooLarge, which covers the size limit and
    // a failed allocation.
    if (image.isNull() && error)
        *error = DibError::TooLarge;
    return image;
}

QImage DecodeBmpFile(const QByteArray& file, DibError* error)
{
    DibLayout layout;
    const DibError check = CheckBmpFile(file, layout);
    if (error)
        *error = check;
    if (check != DibError::None)
        return {};
    // The pointer skips the file header, because the layout's offsets count from the DIB header.
    QImage image = DecodeDib(reinterpret_cast<const uchar*>(file.constData()) + kFileHeaderSize, layout);
    if (image.isNull() && error)
        *error = DibError::TooLarge;
    return image;
}

// The height is written positive, which marks bottom-up rows. Compression and colour count stay 0,
// and alpha is dropped.
QByteArray PackedDib24(const QImage& source)
{
    if (source.isNull())
        return {};
    // Converting first lets any source format be read as 32-bit QRgb rows.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const quint64 stride = DibStride(24, quint64(width));
    // The buffer starts zeroed, so the row padding and every header field not written below are 0.
    QByteArray out(qsizetype(kInfoHeaderSize + stride * quint64(height)), '\0');
    auto* p = reinterpret_cast<uchar*>(out.data());
    WriteU32(p, kInfoHeaderSize);
    WriteU32(p + 4, quint32(width));
    WriteU32(p + 8, quint32(height));
    WriteU16(p + 12, 1);
    WriteU16(p + 14, 24);
    WriteU32(p + 20, quint32(stride * quint64(height)));
    // 72 dpi in pixels per metre.
    WriteU32(p + 24, 2835);
    WriteU32(p + 28, 2835);
    uchar* bits = p + kInfoHeaderSize;
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Image row 0 goes to the last memory row.
        uchar* row = bits + quint64(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(qBlue(src[x]));
            row[3 * x + 1] = uchar(qGreen(src[x]));
            row[3 * x + 2] = uchar(qRed(src[x]));
        }
    }
    return out;
}

QByteArray EncodeBmp24(const QImage& image)
{
    const QByteArray packed = PackedDib24(image);
    if (packed.isEmpty())
        return {};
    QByteArray file(kFileHeaderSize, '\0');
    auto* p = reinterpret_cast<uchar*>(file.data());
    WriteU16(p, kBmpType);
    WriteU32(p + 2, quint32(kFileHeaderSize + packed.size()));
    // With no colour table, the pixels start right after the file header and the info header.
    WriteU32(p + 10, kFileHeaderSize + kInfoHeaderSize);
    file.append(packed);
    return file;
}

} // namespace dib
