/*
 * Keeps a bitmap as a header block (40-byte header, masks and colour table) plus pixel bytes, and
 * moves it to and from BMP files, devices and memory blocks. Read turns core, newer or top-down
 * headers into a bottom-up 24-bit picture, so Write only has to put a 14-byte file header in
 * front. Paint decodes the bitmap once into a cached QImage, and Free drops that cache. CDIBStatic
 * shows such a picture centred, or shrunk to fit inside its frame. CDibBuilder makes headers for a
 * size and colour count, and maps 24-bit rows to a 3-3-2 colour index with error diffusion.
 */
#include "images/dib3.h"

#include "data/pictures/dibformat.h"
#include "images/dibapi.h"
#include "platform/core/regularfile.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <cstring>

using namespace dib;

IMPLEMENT_DYNAMIC(CDib3, CObject)

// ---- CDib3

CDib3::~CDib3()
{
    // Free also drops the cached QImage, so Paint decodes again after any new picture is loaded.
    Free();
}

void CDib3::Free()
{
    m_Bits.clear();
    m_Header.clear();
    m_Palette.clear();
    m_Cache = QImage();
}

// Flushes the archive before Read or Write work on its device directly.
void CDib3::Serialize(CArchive& ar)
{
    ar.Flush();
    if (ar.IsStoring())
        Write(ar.GetFile());
    else
        Read(ar.GetFile());
}

// Answers the number of bytes consumed, or 0. Free runs first, so any failure leaves the picture
// empty.
qint64 CDib3::Read(QIODevice* pFile)
{
    Free();
    if (!pFile)
        return 0;
    const QByteArray fileHeader = pFile->read(kFileHeaderSize);
    if (fileHeader.size() != kFileHeaderSize)
        return 0;
    const auto* fh = reinterpret_cast<const uchar*>(fileHeader.constData());
    if (ReadU16(fh) != kBmpType)
        return 0;
    const quint32 offBits = ReadU32(fh + 10);
    const qint64 available = pFile->bytesAvailable();
    // The pixel offset must cover the file header and at least 4 bytes of info header, and must
    // not point past the end of the device.
    if (offBits < quint32(kFileHeaderSize + 4) || qint64(offBits - kFileHeaderSize) > available)
        return 0;
    const QByteArray headers = pFile->read(offBits - kFileHeaderSize);
    if (headers.size() != qsizetype(offBits - kFileHeaderSize))
        return 0;
    // The rest of the file holds the pixels; what the header needs must be there.
    const qint64 pixelBytes = pFile->bytesAvailable();
    DibLayout layout;
    if (CheckDib(reinterpret_cast<const uchar*>(headers.constData()), headers.size(), layout, headers.size(),
                 headers.size() + pixelBytes) != DibError::None)
        return 0;
    const QByteArray pixels = pFile->read(pixelBytes);
    if (pixels.size() != pixelBytes)
        return 0;
    // Only a bottom-up 40-byte header is kept byte for byte. For RLE data the size field at offset
    // 20 gets the real compressed length, and the field at 32 gets the colour count that was
    // resolved.
    if (layout.headerSize == quint32(kInfoHeaderSize) && !layout.topDown) {
        // Header, masks and colour table as the file has them.
        m_Header = headers.left(qsizetype(layout.tableOffset + quint64(layout.colours) * 4));
        m_Bits = pixels.left(qsizetype(layout.pixelBytes));
        auto* h = reinterpret_cast<uchar*>(m_Header.data());
        if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4)
            WriteU32(h + 20, quint32(layout.pixelBytes));
        WriteU32(h + 32, layout.colours);
    } else {
        // Core, newer and top-down headers are kept as a 24-bit picture with
        // the plain header the writer uses.
        const QImage image =
            DecodeDib(reinterpret_cast<const uchar*>((headers + pixels).constData()), layout);
        const QByteArray packed = PackedDib24(image);
        if (packed.isEmpty())
            return 0;
        // A 24-bit packed block has no colour table, so its first kInfoHeaderSize bytes are the
        // whole header.
        m_Header = packed.left(kInfoHeaderSize);
        m_Bits = packed.mid(kInfoHeaderSize);
    }
    MakePalette();
    return kFileHeaderSize + headers.size() + pixels.size();
}

// Answers the bytes written, or 0 for an empty picture, a null device or a short write.
qint64 CDib3::Write(QIODevice* pFile)
{
    if (IsEmpty() || !pFile)
        return 0;
    QByteArray header = m_Header;
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint32 compression = ReadU32(h + 16);
    // Uncompressed pictures get their size field from the actual pixel bytes. RLE pictures keep
    // the length that Read stored.
    if (compression != BI_RLE8 && compression != BI_RLE4)
        WriteU32(h + 20, quint32(m_Bits.size()));
    QByteArray out(kFileHeaderSize, '\0');
    auto* fh = reinterpret_cast<uchar*>(out.data());
    WriteU16(fh, kBmpType);
    // The file header's total size goes at offset 2 and the pixel offset at 10: 14 + header +
    // pixels, and 14 + header.
    WriteU32(fh + 2, quint32(kFileHeaderSize + header.size() + m_Bits.size()));
    WriteU32(fh + 10, quint32(kFileHeaderSize + header.size()));
    out += header;
    out += m_Bits;
    return pFile->write(out) == out.size() ? out.size() : 0;
}

qint64 CDib3::ReadFromHandle(const QByteArray& fileImage)
{
    // A local copy is made because QBuffer needs a non-const array, even for reading.
    QByteArray copy = fileImage;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    return Read(&buffer);
}

QByteArray CDib3::WriteToHandle()
{
    QByteArray block;
    QBuffer buffer(&block);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    if (Write(&buffer) == 0)
        return {};
    return block;
}

int CDib3::GetColorCount() const
{
    if (IsEmpty())
        return 0;
    return DibColorCount(reinterpret_cast<const uchar*>(m_Header.constData()));
}

int CDib3::GetWidth() const
{
    return IsEmpty() ? 0 : DibWidth(reinterpret_cast<const uchar*>(m_Header.constData()));
}

int CDib3::GetHeight() const
{
    return IsEmpty() ? 0 : DibHeight(reinterpret_cast<const uchar*>(m_Header.constData()));
}

int CDib3::GetBitsPerPixel() const
{
    return IsEmpty() ? 0 : int(DibBitCount(reinterpret_cast<const uchar*>(m_Header.constData())));
}

// A picture with no colour table succeeds with an empty palette; only an empty picture or a failed
// table build answers false.
bool CDib3::MakePalette()
{
    if (IsEmpty())
        return false;
    m_Palette.clear();
    const int colours = GetColorCount();
    if (colours == 0)
        return true;
    m_Palette = MakeDibPalette(GetPackedDib());
    return !m_Palette.isEmpty();
}

int CDib3::Paint(QPainter* pPainter, const QRect& destination, const QRect& source) const
{
    if (IsEmpty() || !pPainter)
        return 0;
    // The decode is done lazily, once per loaded picture, and is cached in const code. Free resets
    // the cache.
    if (m_Cache.isNull())
        m_Cache = DecodeDib(GetPackedDib());
    if (m_Cache.isNull())
        return 0;
    pPainter->save();
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pPainter->drawImage(destination, m_Cache, source);
    pPainter->restore();
    // Answers the source height as the number of rows drawn, whatever the painter did with them.
    return source.height();
}

// ---- helpers

QByteArray CopyDibHandle(const QByteArray& packedDib)
{
    if (packedDib.isEmpty())
        return {};
    // Builds the array from raw data so the result owns its own bytes instead of sharing them with
    // the caller.
    return QByteArray(packedDib.constData(), packedDib.size());
}

bool MakeDibCPalette(const QByteArray& packedDib, QList<QRgb>& palette)
{
    const QList<QRgb> table = MakeDibPalette(packedDib);
    if (table.isEmpty())
        return false;
    // On failure the caller's palette is left as it was.
    palette = table;
    return true;
}

int PaintDib(QPainter* pPainter, const QRect& destination, const QByteArray& packedDib, const QRect& source,
             const QList<QRgb>* pPalette)
{
    Q_UNUSED(pPalette); // true-colour painting needs no palette
    if (!pPainter)
        return 0;
    // Decodes on every call; unlike CDib3::Paint, nothing is cached.
    const QImage image = DecodeDib(packedDib);
    if (image.isNull())
        return 0;
    pPainter->save();
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    pPainter->drawImage(destination, image, source);
    pPainter->restore();
    return source.height();
}

// ---- CDIBStatic

CDIBStatic::CDIBStatic(QWidget* parent) : QFrame(parent) {}

bool CDIBStatic::LoadDib(QIODevice* pFile)
{
    // Read frees the old picture first, so a failed load still clears the display; the repaint
    // then shows the empty frame.
    const bool read = m_DIB.Read(pFile) != 0;
    DoRealizePalette(false);
    PaintDib();
    return read;
}

bool CDIBStatic::LoadDib(const QString& path)
{
    // Only a plain file is read: a pipe or a device would never end.
    QFile file(path);
    if (!regularfile::Open(file, path))
        return false;
    return LoadDib(&file);
}

bool CDIBStatic::DoRealizePalette(bool bForceBackground)
{
    Q_UNUSED(bForceBackground);
    // Answers true when there is nothing to realise, and false for a loaded picture.
    if (!IsValidDib())
        return true;
    // Realising a palette changes no entry on a true-colour display.
    return false;
}

void CDIBStatic::PaintDib()
{
    update();
}

void CDIBStatic::EraseDib()
{
    update();
}

QRect CDIBStatic::PictureRect() const
{
    // The usable area lies inside a one-pixel frame border.
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int width = m_DIB.GetWidth();
    const int height = m_DIB.GetHeight();
    if (width <= 0 || height <= 0)
        return {};
    // A picture smaller than the area in both directions is centred at its own size. Otherwise it
    // is scaled to fit with its proportions kept.
    if (width < r.width() && height < r.height())
        return QRect(r.left() + (r.width() - width) / 2, r.top() + (r.height() - height) / 2, width, height);
    // Example: area 200x100, picture 400x100. 0.5 <= 1.0, so the picture takes the full width with
    // h = 100*200/400 = 50, and is placed 25 pixels down.
    if (float(r.width()) / float(width) <= float(r.height()) / float(height)) {
        const int h = int(qint64(height) * r.width() / width);
        return QRect(r.left(), r.top() + (r.height() - h) / 2, r.width(), h);
    }
    const int w = int(qint64(width) * r.height() / height);
    return QRect(r.left() + (r.width() - w) / 2, r.top(), w, r.height());
}

void CDIBStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The light grey of the stock brush behind the picture.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(192, 192, 192));
    if (IsValidDib())
        m_DIB.Paint(&painter, PictureRect(), QRect(0, 0, m_DIB.GetWidth(), m_DIB.GetHeight()));
}

// ---- CDibBuilder

QRgb CDibBuilder::Table332(int index)
{
    // Spreads the 3-bit red and green levels over 0..255 (level 6 gives (1530+3)/7 = 219); the
    // 2-bit blue level is multiplied by 85.
    const auto level7 = [](int l) { return (255 * l + 3) / 7; };
    return qRgb(level7((index >> 5) & 7), level7((index >> 2) & 7), 85 * (index & 3));
}

void CDibBuilder::Free()
{
    m_Header.clear();
    m_Palette.clear();
    m_Bits.clear();
}

void CDibBuilder::Clear()
{
    Free();
    m_nWidth = m_nHeight = m_nColors = m_nBitsPerPixel = m_nStride = 0;
    m_dwValue = 0;
    m_pColorTable = nullptr;
    m_pCurrentRow = m_pNextRow = nullptr;
    m_nRed = m_nGreen = m_nBlue = 0;
}

bool CDibBuilder::MakePalette(const uchar* table, int count)
{
    m_Palette.clear();
    if (!table || count <= 0)
        return false;
    for (int i = 0; i < count; ++i)
        m_Palette.append(qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    return true;
}

bool CDibBuilder::Init(int width, int height, int colours, quint32 value, const uchar* colourTable)
{
    Free();
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension || colours < 0 ||
        colours > 256 || (colours > 0 && !colourTable)) {
        AfxMessageBox(QStringLiteral("Cannot create logical palette"), MB_OK | MB_ICONHAND | MB_TASKMODAL);
        return false;
    }
    m_nWidth = quint16(width);
    m_nHeight = quint16(height);
    m_dwValue = value;
    m_pColorTable = colourTable;
    // The colour count picks the depth: 0 gives 24 bits, up to 2 gives 1 bit, up to 16 gives 4
    // bits, and up to 256 gives 8 bits.
    int bits = 24;
    if (colours == 0)
        bits = 24;
    else if (colours <= 2)
        bits = 1;
    else if (colours <= 16)
        bits = 4;
    else
        bits = 8;
    m_nBitsPerPixel = quint16(bits);
    m_Header = QByteArray(40 + 4 * colours, '\0');
    auto* h = reinterpret_cast<uchar*>(m_Header.data());
    WriteU32(h, 40);
    WriteU32(h + 4, quint32(width));
    WriteU32(h + 8, quint32(height));
    WriteU16(h + 12, 1);
    WriteU16(h + 14, quint16(bits));
    WriteU32(h + 32, quint32(colours));
    for (int i = 0; i < colours; ++i) {
        uchar* entry = h + 40 + 4 * i;
        // The caller's table is taken as red, green, blue per 4 bytes and stored reversed in the
        // header.
        entry[0] = colourTable[4 * i + 2];
        entry[1] = colourTable[4 * i + 1];
        entry[2] = colourTable[4 * i];
        entry[3] = 0;
    }
    m_nStride = quint16(DibStride(quint64(bits), quint64(width)));
    // The image size field is one padded row times the height.
    WriteU32(h + 20, quint32(m_nStride) * quint32(height));
    if (colours > 0 && !MakePalette(h + 40, colours)) {
        AfxMessageBox(QStringLiteral("Cannot create logical palette"), MB_OK | MB_ICONHAND | MB_TASKMODAL);
        return false;
    }
    // The colour count is stored only after every check has passed.
    m_nColors = quint16(colours);
    return true;
}

bool CDibBuilder::InitWithWaitCursor(int width, int height, int colours, quint32 value,
                                     const uchar* colourTable)
{
    // The wait cursor is set only when a QApplication exists, since override cursors need one.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool result = Init(width, height, colours, value, colourTable);
    if (gui)
        QApplication::restoreOverrideCursor();
    return result;
}

// Works in place on one 24-bit row. Each pixel's 3-3-2 index goes into byte i, which lies in a
// pixel already read, so no unread colour is overwritten.
void CDibBuilder::DiffuseRow()
{
    if (!m_pCurrentRow)
        return;
    const auto clamp = [](int v) { return uchar(qBound(0, v, 255)); };
    for (int i = 0; i < m_nWidth; ++i) {
        uchar* px = m_pCurrentRow + 3 * i;
        const int b = px[0];
        const int g = px[1];
        m_nRed = px[2];
        m_nGreen = g;
        m_nBlue = b;
        // Red and green are cut to their top 3 bits, and blue is rounded to one of 0..3. For
        // example, r=200, g=100, b=200 gives 192 + 12 + 2 = 206.
        const int index = (m_nRed / 32) * 32 + (g / 32) * 4 + (b / 85 + ((b % 85) > 43 ? 1 : 0));
        const QRgb entry = Table332(index);
        // A quarter of each colour error goes to the pixel below and half to the next pixel on the
        // right. For index 206, red 200 against 219 gives a quarter of -19.
        const int er = (m_nRed - qRed(entry)) >> 2;
        const int eg = (g - qGreen(entry)) >> 2;
        const int eb = (b - qBlue(entry)) >> 2;
        m_pCurrentRow[i] = uchar(index);
        if (m_pNextRow) {
            uchar* below = m_pNextRow + 3 * i;
            below[0] = clamp(below[0] + eb);
            below[1] = clamp(below[1] + eg);
            below[2] = clamp(below[2] + er);
        }
        if (i + 1 < m_nWidth) {
            uchar* right = m_pCurrentRow + 3 * (i + 1);
            right[0] = clamp(right[0] + 2 * eb);
            right[1] = clamp(right[1] + 2 * eg);
            right[2] = clamp(right[2] + 2 * er);
        }
    }
}
