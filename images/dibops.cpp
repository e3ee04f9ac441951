// CDib's operations on 8-bit (grey) pictures and its depth conversions.
#include "data/pictures/dibformat.h"
#include "images/dib.h"
#include "platform/ui/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace dib;

namespace {

// The largest number of histogram smoothing rounds before giving up.
constexpr int kMaxSmoothingRounds = 256;

int RoundHalfAway(double v)
{
    // Adding ±0.5 and then truncating toward zero rounds halves away from zero: 2.5 gives 3, −2.5
    // gives −3, −2.4 gives −2.
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

bool ValidSize(qint64 width, qint64 height)
{
    // The sizes arrive as qint64, so a sum such as width + dx is tested before it can wrap an int.
    return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension;
}

// A header block like the given one for another size (and depth).
QByteArray ResizedHeader(const QByteArray& header, int width, int height, int bits, quint32 colours)
{
    // The header and the first `colours` table entries are kept, padded with zeros when the old
    // block is shorter, and 1064 bytes is 256 colours. Only width, height, depth and image size
    // are rewritten; colours used and the other fields carry over unless the caller sets them.
    QByteArray out = header.left(qsizetype(40 + 4 * colours));
    out.resize(qsizetype(40 + 4 * colours));
    auto* h = reinterpret_cast<uchar*>(out.data());
    WriteU32(h + 4, quint32(width));
    WriteU32(h + 8, quint32(height));
    WriteU16(h + 14, quint16(bits));
    WriteU32(h + 20, quint32(DibStride(quint64(bits), quint64(width)) * quint64(height)));
    return out;
}

uchar Clamp255(double v)
{
    if (v <= 0.0)
        return 0;
    if (v >= 255.0)
        return 255;
    // This truncates, so 127.9 stores 127.
    return uchar(v);
}

} // namespace

bool CDib::DrawLine(int x1, int y1, int x2, int y2, qint32 value)
{
    if (!IsValid()) {
        AfxMessageBox(QStringLiteral("Can not draw line - no image loaded"));
        return false;
    }
    // Line coordinates include m_Origin, so a point is inside when its offset from the origin lies
    // in the picture.
    const auto inside = [this](int x, int y) {
        x -= m_Origin.x();
        y -= m_Origin.y();
        return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    };
    const bool bothInside = inside(x1, y1) && inside(x2, y2);
    // The row matrix is written directly only for an 8-bit picture with both ends inside.
    // Otherwise each point goes through SetPixel with its raw coordinates.
    uchar** matrix = (bothInside && GetBitsPerPixel() == 8) ? GetMatrix() : nullptr;
    const auto plot = [&](int x, int y) {
        if (matrix)
            matrix[y - m_Origin.y()][x - m_Origin.x()] = uchar(value);
        else
            SetPixel(x, y, value);
    };
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // The loop steps one unit along the longer axis and rounds the other coordinate. From (0,0) to
    // (4,2) the slope is 0.5, giving (0,0), (1,1), (2,1), (3,2), (4,2).
    if (std::abs(dx) >= std::abs(dy)) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // Here dx is 0 only when dy is also 0, which plots a single point.
        const double slope = dx == 0 ? 0.0 : double(y2 - y1) / double(x2 - x1);
        for (int x = x1; x <= x2; ++x)
            plot(x, y1 + RoundHalfAway((x - x1) * slope));
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double slope = double(x2 - x1) / double(y2 - y1);
        for (int y = y1; y <= y2; ++y)
            plot(x1 + RoundHalfAway((y - y1) * slope), y);
    }
    // The result says whether both ends were inside, not whether anything was drawn.
    return bothInside;
}

bool CDib::EnlargeCanvas(int dx, int dy, bool bCenterX, bool bCenterY)
{
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Enlarge canvas only works for 8 bpp"));
        return false;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    const qint64 newWidth = qint64(width) + dx;
    const qint64 newHeight = qint64(height) + dy;
    // A canvas outside the format's sizes is refused rather than wrapped.
    if (!ValidSize(newWidth, newHeight))
        return false;
    const quint64 stride = DibStride(8, quint64(newWidth));
    // New area starts white (255).
    QByteArray bits(qsizetype(stride * quint64(newHeight)), char(255));
    // Centring puts half the growth on the left or top: width 10 with dx 5 gives offset 2, so
    // column 0 lands at column 2 of 15. A negative dx or dy shrinks the canvas, and pixels that
    // fall outside are dropped by the range checks.
    const int offsetX = bCenterX ? dx / 2 : 0;
    const int offsetY = bCenterY ? dy / 2 : 0;
    for (int y = 0; y < height; ++y) {
        const int ny = y + offsetY;
        if (ny < 0 || ny >= newHeight)
            continue;
        const uchar* src = RowFromTop(y);
        // Source rows are read from the top, and target row ny goes to memory row newHeight − 1 −
        // ny.
        uchar* dst = reinterpret_cast<uchar*>(bits.data()) + quint64(newHeight - 1 - ny) * stride;
        for (int x = 0; x < width; ++x) {
            const int nx = x + offsetX;
            if (nx >= 0 && nx < newWidth)
                dst[nx] = src[x];
        }
    }
    Adopt(ResizedHeader(m_Header, int(newWidth), int(newHeight), 8, quint32(m_nColors)), bits);
    m_Origin = QPoint(0, 0);
    return true;
}

bool CDib::Blur(int radius)
{
    // Only the low 8 bits of the radius are kept, so it lies in 0 to 255.
    radius &= 0xFF;
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Cannot blur image, source is not 8 bits per pixel"));
        return false;
    }
    CDib canvas(*this);
    canvas.m_Origin = QPoint(0, 0);
    // The copy gains a white border of radius on each side. Canvas window (x … x + 2r, y … y + 2r)
    // then covers the original pixels x − r … x + r, and edge pixels are averaged with white.
    if (!canvas.EnlargeCanvas(2 * radius, 2 * radius, true, true))
        return false;
    const int width = GetWidth();
    const int height = GetHeight();
    const int side = 2 * radius + 1;
    // At most 511 × 511 × 255 fits in quint32. With radius 1, each output is the sum of 9 pixels
    // divided by 9, truncated.
    const quint32 area = quint32(side * side);
    for (int y = 0; y < height; ++y) {
        uchar* out = RowFromTop(y);
        for (int x = 0; x < width; ++x) {
            quint32 sum = 0;
            for (int wy = 0; wy < side; ++wy) {
                const uchar* row = canvas.RowFromTop(y + wy) + x;
                for (int wx = 0; wx < side; ++wx)
                    sum += row[wx];
            }
            out[x] = uchar(sum / area);
        }
    }
    return true;
}

bool CDib::DecreaseGrayTones(int tones)
{
    tones &= 0xFF;
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Cannot decrease gray tones, source is not 8 bits per pixel"));
        return false;
    }
    // Entry 250 must read 0xFAFAFA (250 in each byte) for the table to pass as a grey ramp.
    if (m_nColors <= 250 || GetPaletteEntry(250) != 0xFAFAFA) {
        AfxMessageBox(QStringLiteral("Not a correct grayscale image"));
        return false;
    }
    // Pixel indexes are scaled by s = m / 255 into 0 … m, and entry i shows grey i / s. For tones
    // 205, m is 50: pixel 128 becomes 25, and entry 25 shows 128. Tones 255 gives m = 0, and every
    // pixel becomes 0.
    const int m = 255 - tones;
    const float s = float(m) / 255.0f;
    uchar* table = PaletteData();
    const QList<QRgb> defaults = DefaultPalette256();
    for (int i = 0; i <= m; ++i) {
        // With a single tone left every pixel is 0, shown black.
        const int grey = s == 0.0f ? 0 : qMin(255, int(float(i) / s + 0.5f));
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = uchar(grey);
    }
    // Entries above m are reset to the default 256-colour table.
    for (int i = m + 1; i < 256 && i < m_nColors; ++i) {
        table[4 * i] = uchar(qBlue(defaults[i]));
        table[4 * i + 1] = uchar(qGreen(defaults[i]));
        table[4 * i + 2] = uchar(qRed(defaults[i]));
    }
    auto* bits = reinterpret_cast<uchar*>(m_Bits.data());
    // The loop runs over all m_nImageSize bytes, row padding included.
    for (quint32 i = 0; i < m_nImageSize; ++i)
        bits[i] = uchar(int(float(bits[i]) * s));
    CreateGdiPalette();
    return true;
}

bool CDib::Scale(double fx, double fy)
{
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Implemented for 8 bpp only!"));
        return false;
    }
    if (fx < 0.0 || fy < 0.0) {
        AfxMessageBox(QStringLiteral("Cannot scale image with negative factor"));
        return false;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    const double newWidthD = std::ceil(width * fx);
    const double newHeightD = std::ceil(height * fy);
    // The size is checked as a double before it is converted, so a zero factor or one too large is
    // refused instead of overflowing. Width 10 with fx 1.5 gives 15.
    if (!(newWidthD >= 1.0 && newHeightD >= 1.0 && newWidthD <= kMaxDimension && newHeightD <= kMaxDimension))
        return false;
    const int W = int(newWidthD);
    const int H = int(newHeightD);
    // The last ceil(fx) columns and ceil(fy) rows take only the last source column or row. With fx
    // 1.5 on width 10, columns 13 and 14 interpolate just vertically along column 9.
    const int cfx = int(std::ceil(fx));
    const int cfy = int(std::ceil(fy));
    const quint64 stride = DibStride(8, quint64(W));
    QByteArray bits(qsizetype(stride * quint64(H)), '\0');
    const auto P = [this, width, height](int x, int y) -> double {
        // Indexes are clamped, so neighbour x0 + 1 at the right edge reads the edge pixel again.
        return RowFromTop(std::clamp(y, 0, height - 1))[std::clamp(x, 0, width - 1)];
    };
    for (int i = 0; i < H; ++i) {
        // Output row i counts from the top and goes to memory row H − 1 − i.
        uchar* out = reinterpret_cast<uchar*>(bits.data()) + quint64(H - 1 - i) * stride;
        const double y = i / fy;
        const int y0 = int(y);
        const double ay = y - y0;
        for (int j = 0; j < W; ++j) {
            const double x = j / fx;
            const int x0 = int(x);
            const double ax = x - x0;
            double v = 0.0;
            const bool lastColumns = j >= W - cfx;
            const bool lastRows = i >= H - cfy;
            if (!lastColumns && !lastRows)
                v = (1 - ax) * (1 - ay) * P(x0, y0) + (1 - ax) * ay * P(x0, y0 + 1) +
                    ax * (1 - ay) * P(x0 + 1, y0) + ax * ay * P(x0 + 1, y0 + 1);
            else if (lastColumns && !lastRows)
                v = (1 - ay) * P(width - 1, y0) + ay * P(width - 1, y0 + 1);
            else if (!lastColumns && lastRows)
                v = (1 - ax) * P(x0, height - 1) + ax * P(x0 + 1, height - 1);
            else
                v = P(width - 1, height - 1);
            out[j] = Clamp255(v);
        }
    }
    Adopt(ResizedHeader(m_Header, W, H, 8, quint32(m_nColors)), bits);
    return true;
}

void CDib::SetRotationCenter(bool bImageCenter)
{
    if (bImageCenter) {
        // Width 100 puts the centre at 49.5, between the two middle columns.
        m_dCenterX = (GetWidth() - 1) / 2.0;
        m_dCenterY = (GetHeight() - 1) / 2.0;
    } else {
        m_dCenterX = m_Origin.x();
        m_dCenterY = m_Origin.y();
    }
}

void CDib::RotatePoint(double& x, double& y, double angle) const
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The angle is in radians. With centre (0,0) and angle π/2, point (1,0) goes to (0,−1).
    const double nx = (x - m_dCenterX) * c + (y - m_dCenterY) * s + m_dCenterX;
    const double ny = (m_dCenterX - x) * s + (y - m_dCenterY) * c + m_dCenterY;
    x = nx;
    y = ny;
}

void CDib::RotatePointBack(double& x, double& y, double angle) const
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // This is the inverse rotation: with centre (0,0) and angle π/2 it takes (0,−1) back to (1,0).
    const double nx = (x - m_dCenterX) * c - (y - m_dCenterY) * s + m_dCenterX;
    const double ny = (x - m_dCenterX) * s + (y - m_dCenterY) * c + m_dCenterY;
    x = nx;
    y = ny;
}

QRect CDib::GetRotatedBounds(double angle, bool bExpand) const
{
    const int right = GetWidth() - 1;
    const int bottom = GetHeight() - 1;
    // Without expansion the output keeps the picture's own rectangle, and corners that rotate out
    // of it are cut off.
    if (!bExpand)
        return QRect(QPoint(0, 0), QPoint(right, bottom));
    const double corners[4][2] = {
        {0.0, 0.0}, {double(right), 0.0}, {double(right), double(bottom)}, {0.0, double(bottom)}};
    bool first = true;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (const auto& corner : corners) {
        double x = corner[0];
        double y = corner[1];
        RotatePoint(x, y, angle);
        if (first) {
            lo[0] = hi[0] = x;
            lo[1] = hi[1] = y;
            first = false;
        } else {
            lo[0] = std::min(lo[0], x);
            hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], y);
            hi[1] = std::max(hi[1], y);
        }
    }
    // The bounds are joined with the original rectangle, so an expanded result never loses the
    // original area. Left and top may be negative.
    const double minX = std::min(0.0, lo[0]);
    const double minY = std::min(0.0, lo[1]);
    const double maxX = std::max(double(right), hi[0]);
    const double maxY = std::max(double(bottom), hi[1]);
    return QRect(QPoint(RoundHalfAway(minX), RoundHalfAway(minY)),
                 QPoint(RoundHalfAway(maxX), RoundHalfAway(maxY)));
}

bool CDib::Rotate(double angle, bool bImageCenter, bool bExpand)
{
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Implemented for 8 bpp only!"));
        return false;
    }
    SetRotationCenter(bImageCenter);
    const QRect bounds = GetRotatedBounds(angle, bExpand);
    const qint64 newWidth = qint64(bounds.right()) - bounds.left() + 1;
    const qint64 newHeight = qint64(bounds.bottom()) - bounds.top() + 1;
    if (!ValidSize(newWidth, newHeight))
        return false;
    const int width = GetWidth();
    const int height = GetHeight();
    const quint64 stride = DibStride(8, quint64(newWidth));
    // Points no source pixel covers are white.
    QByteArray bits(qsizetype(stride * quint64(newHeight)), char(255));
    // Only the upper neighbours are clamped, because x0 and y0 are already known to be inside.
    const auto P = [this, width, height](int x, int y) -> double {
        return RowFromTop(std::min(y, height - 1))[std::min(x, width - 1)];
    };
    for (int j = bounds.top(); j <= bounds.bottom(); ++j) {
        // Output row j − top counts from the top and goes to memory row newHeight − 1 − (j − top).
        uchar* out =
            reinterpret_cast<uchar*>(bits.data()) + quint64(newHeight - 1 - (j - bounds.top())) * stride;
        for (int i = bounds.left(); i <= bounds.right(); ++i) {
            double x = i;
            double y = j;
            // Each output pixel is mapped back into the source, and one that lands outside keeps
            // the white fill.
            RotatePointBack(x, y, angle);
            const int x0 = int(x);
            const int y0 = int(y);
            if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height)
                continue;
            const double ax = x - x0;
            const double ay = y - y0;
            const double v = (1 - ax) * (1 - ay) * P(x0, y0) + (1 - ax) * ay * P(x0, y0 + 1) +
                             ax * (1 - ay) * P(x0 + 1, y0) + ax * ay * P(x0 + 1, y0 + 1);
            out[i - bounds.left()] = Clamp255(v);
        }
    }
    Adopt(ResizedHeader(m_Header, int(newWidth), int(newHeight), 8, quint32(m_nColors)), bits);
    m_Origin = QPoint(0, 0);
    return true;
}

void CDib::SmoothHistogram(std::vector<quint32>& histogram, int width)
{
    // Width 5 gives a five-bin moving average. Widths below 3 change nothing, so GetThreshold's
    // later rounds repeat the same search.
    const int half = (width - 1) / 2;
    if (half <= 0)
        return;
    // Averages are taken from a copy, so a bin already smoothed never feeds its neighbours. Edge
    // bins average fewer values: with half 2, bin 0 uses bins 0 to 2.
    const std::vector<quint32> source = histogram;
    const int n = int(source.size());
    for (int j = 0; j < n; ++j) {
        quint64 sum = 0;
        quint32 count = 0;
        for (int k = j - half; k <= j + half; ++k) {
            if (k < 0 || k >= n)
                continue;
            sum += source[size_t(k)];
            ++count;
        }
        histogram[size_t(j)] = quint32(sum / count);
    }
}

int CDib::FindHistogramValley(const std::vector<quint32>& histogram)
{
    const int last = int(histogram.size()) - 1;
    if (last < 0)
        return -1;
    int i = 0;
    const auto climbAndDescend = [&histogram, last](int& at) {
        // The climb also swallows flat stretches because it tests with >=; the descent swallows
        // them with <=.
        while (at < last && histogram[size_t(at + 1)] >= histogram[size_t(at)])
            ++at;
        while (at < last && histogram[size_t(at + 1)] <= histogram[size_t(at)])
            ++at;
    };
    climbAndDescend(i);
    const int valley = i;
    climbAndDescend(i);
    // A valley is returned only when a second climb and descent reach the last bin, that is at
    // most two peaks. [1,3,2,4,1] gives 2, while [1,3,1,3,1,3,1] gives −1.
    return i < last ? -1 : valley;
}

int CDib::GetThreshold(int width)
{
    if (GetBitsPerPixel() != 8 || m_nColors <= 0)
        return -1;
    std::vector<quint32> histogram(size_t(m_nColors), 0);
    const int w = GetWidth();
    for (int y = 0; y < GetHeight(); ++y) {
        const uchar* row = RowFromTop(y);
        // Pixel indexes at or above the colour count are not counted.
        for (int x = 0; x < w; ++x)
            if (row[x] < m_nColors)
                ++histogram[row[x]];
    }
    // Smoothing is repeated until the histogram has at most two peaks; −1 after
    // kMaxSmoothingRounds rounds or for a non-8-bit picture.
    for (int round = 0; round < kMaxSmoothingRounds; ++round) {
        const int valley = FindHistogramValley(histogram);
        if (valley != -1)
            return valley;
        SmoothHistogram(histogram, width);
    }
    return -1;
}

bool CDib::ConvertTo8Bits()
{
    if (GetBitsPerPixel() != 1) {
        AfxMessageBox(QStringLiteral("Cannot convert depth, source is not 1 bits per pixel"));
        return false;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    const quint64 stride = DibStride(8, quint64(width));
    QByteArray bits(qsizetype(stride * quint64(height)), '\0');
    for (int y = 0; y < height; ++y) {
        // Rows are copied in memory order with the old stride, and a set bit becomes 255 whatever
        // the old two-entry table held. For x = 10 the bit is 0x20 in byte 1.
        const uchar* src = reinterpret_cast<const uchar*>(m_Bits.constData()) + quint64(y) * m_nStride;
        uchar* dst = reinterpret_cast<uchar*>(bits.data()) + quint64(y) * stride;
        for (int x = 0; x < width; ++x)
            dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
    }
    QByteArray header = ResizedHeader(m_Header, width, height, 8, 256);
    auto* h = reinterpret_cast<uchar*>(header.data());
    // Offset 32 (colours used) is set to 0, so the 8-bit default of 256 applies; offset 36 is set
    // to 256.
    WriteU32(h + 32, 0);
    WriteU32(h + 36, 256);
    for (int i = 0; i < 256; ++i) {
        uchar* entry = h + 40 + 4 * i;
        entry[0] = entry[1] = entry[2] = uchar(i);
        entry[3] = 0;
    }
    Adopt(header, bits);
    return true;
}

bool CDib::ConvertTo1Bit(int threshold)
{
    // Only the low 8 bits of the threshold are kept. The comparison is on pixel indexes, not on
    // the greys they show.
    threshold &= 0xFF;
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Cannot convert depth, source is not 8 bits per pixel"));
        return false;
    }
    const int width = GetWidth();
    const int height = GetHeight();
    const quint64 stride = DibStride(1, quint64(width));
    QByteArray bits(qsizetype(stride * quint64(height)), '\0');
    for (int y = 0; y < height; ++y) {
        const uchar* src = reinterpret_cast<const uchar*>(m_Bits.constData()) + quint64(y) * m_nStride;
        uchar* dst = reinterpret_cast<uchar*>(bits.data()) + quint64(y) * stride;
        for (int x = 0; x < width; ++x)
            if (src[x] > threshold)
                dst[x / 8] |= uchar(0x80 >> (x % 8));
    }
    QByteArray header = ResizedHeader(m_Header, width, height, 1, 2);
    auto* h = reinterpret_cast<uchar*>(header.data());
    WriteU32(h + 32, 0);
    WriteU32(h + 36, 2);
    // Entry 0 is black and entry 1 (bytes 44 to 46) is white.
    std::memset(h + 40, 0, 8);
    h[44] = h[45] = h[46] = 255;
    Adopt(header, bits);
    return true;
}
