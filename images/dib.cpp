/*
 * Keeps an uncompressed, bottom-up BMP picture as two byte blocks: m_Header, which holds the
 * 40-byte information header followed by any colour table, and m_Bits, which holds the pixel rows.
 * Every new content passes through Adopt or Copy. These also reset m_nStride, m_nImageSize,
 * m_nColors, the QRgb palette and the cached row table, so those values always describe the
 * current header. Pixel and palette access read the header's fields in place. Files go through
 * Read and Write behind Serialize, clipboard and memory blocks through LoadPacked, and drawing
 * through a QImage decoded from header and bits.
 */
#include "images/dib.h"

#include "data/pictures/dibformat.h"
#include "images/dibapi.h"
#include "platform/core/regularfile.h"
#include "platform/ui/prompt.h"

#include <QClipboard>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <cmath>
#include <cstring>

using namespace dib;

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {

// The MIME type under which a BMP file image travels on the clipboard beside
// the plain picture, so that depth and colour table survive a copy.
const QString kBmpMime = QStringLiteral("image/bmp");

// The message shows the device's or save file's error code as a plain number.
void ShowOpenError(const QString& fileName, int cause)
{
    AfxMessageBox(
        QStringLiteral("%1 could not be opened (OS error information =  %2)").arg(fileName).arg(cause));
}

QClipboard* Clipboard()
{
    // Without a GUI application, as in a console or test run, there is no clipboard, and the
    // clipboard functions return false.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

// The device's file name and its error, when it is a file.
QString DeviceFileName(QIODevice* device)
{
    if (auto* file = qobject_cast<QFileDevice*>(device))
        return file->fileName();
    return {};
}

int DeviceError(QIODevice* device)
{
    if (auto* file = qobject_cast<QFileDevice*>(device))
        return int(file->error());
    // A device that is not a file has no error code of its own, so the read error stands for any
    // failure on it.
    return int(QFileDevice::ReadError);
}

// Reads up to n bytes; false when the device itself failed (not merely ended).
bool ReadFrom(QIODevice* device, qint64 n, QByteArray& out)
{
    out = device->read(n);
    auto* file = qobject_cast<QFileDevice*>(device);
    // A short read still returns true with fewer bytes, so each caller compares the size itself.
    return !(file && file->error() != QFileDevice::NoError);
}

} // namespace

// ---- construction

CDib::CDib() = default;

CDib::CDib(const CDib& other) : CObject()
{
    Copy(other);
}

CDib::CDib(const CDib& other, const QRect& rect)
{
    if (!other.IsValid() || rect.width() < 1 || rect.height() < 1 || rect.width() > kMaxDimension ||
        rect.height() > kMaxDimension)
        return;
    // The source's header and colour table are kept, and only width, height and the image size at
    // offset 20 are rewritten. For example, an 8-bit source cut to 10 by 5, with DibStride giving
    // 12, gets image size 60 and 60 zeroed bytes. The rectangle is in the source's coordinates,
    // because other.GetPixel applies the source's origin.
    QByteArray header = other.m_Header.left(other.GetHeaderSize());
    auto* h = reinterpret_cast<uchar*>(header.data());
    WriteU32(h + 4, quint32(rect.width()));
    WriteU32(h + 8, quint32(rect.height()));
    const quint64 stride = DibStride(other.GetBitsPerPixel(), quint64(rect.width()));
    WriteU32(h + 20, quint32(stride * quint64(rect.height())));
    Adopt(header, QByteArray(qsizetype(stride * quint64(rect.height())), '\0'));
    // The rectangle's right and bottom edges are included; points that fall
    // outside the new picture are skipped by SetPixel.
    for (int y = rect.top(); y <= rect.top() + rect.height(); ++y)
        for (int x = rect.left(); x <= rect.left() + rect.width(); ++x)
            SetPixel(x - rect.left(), y - rect.top(), other.GetPixel(x, y));
}

CDib::CDib(int width, int height, int bitsPerPixel, bool bInitialize)
{
    // Any other depth shows a message and builds no picture.
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24) {
        AfxMessageBox(QStringLiteral("CDib only supports 1, 8 and 24 bits per pixel"));
        return;
    }
    // Sizes outside 1..kMaxDimension build nothing, without a message.
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension)
        return;
    // For example, 1 bit gives 2 colours and a 48-byte header, 8 bits give 256 colours and 1064
    // bytes, and 24 bits give no table and 40 bytes.
    const int colours = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
    QByteArray header(40 + 4 * colours, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint64 stride = DibStride(quint64(bitsPerPixel), quint64(width));
    // Header fields written: size 40, width at 4, height at 8, one plane at 12, depth at 14, image
    // size at 20, and the colour count at both 32 and 36.
    WriteU32(h, 40);
    WriteU32(h + 4, quint32(width));
    WriteU32(h + 8, quint32(height));
    WriteU16(h + 12, 1);
    WriteU16(h + 14, quint16(bitsPerPixel));
    WriteU32(h + 20, quint32(stride * quint64(height)));
    WriteU32(h + 32, quint32(colours));
    WriteU32(h + 36, quint32(colours));
    // Without bInitialize the table stays all zero, so every entry is black until SetPaletteEntry
    // or CopyPalette fills it.
    if (bInitialize) {
        QList<QRgb> table;
        if (bitsPerPixel == 1)
            table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        else if (bitsPerPixel == 8)
            table = DefaultPalette256();
        for (int i = 0; i < table.size(); ++i) {
            // Entries are stored as blue, green, red, with the fourth byte left zero.
            uchar* entry = h + 40 + 4 * i;
            entry[0] = uchar(qBlue(table[i]));
            entry[1] = uchar(qGreen(table[i]));
            entry[2] = uchar(qRed(table[i]));
        }
    }
    // The pixels start zeroed, meaning colour index 0 or black.
    Adopt(header, QByteArray(qsizetype(stride * quint64(height)), '\0'));
}

CDib::~CDib()
{
    Free();
}

CDib& CDib::operator=(const CDib& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

void CDib::Copy(const CDib& other)
{
    if (!other.IsValid())
        return;
    // The origin and the file names are copied too, so the copy addresses its pixels in the same
    // coordinates.
    m_Header = other.m_Header;
    m_Bits = other.m_Bits;
    m_Origin = other.m_Origin;
    m_strFilePath = other.m_strFilePath;
    m_strFileName = other.m_strFileName;
    m_nStride = other.m_nStride;
    m_nImageSize = other.m_nImageSize;
    m_nColors = other.m_nColors;
    // The cached row pointers pointed into the old bits, so they must be dropped. The palette is
    // rebuilt from the copied header.
    DropMatrix();
    CreateGdiPalette();
}

void CDib::Free()
{
    // The origin and the file names survive Free.
    m_Header.clear();
    m_Bits.clear();
    m_GdiPalette.clear();
    DropMatrix();
    m_nColors = 0;
    m_nImageSize = 0;
    m_nStride = 0;
}

void CDib::Adopt(QByteArray header, QByteArray bits)
{
    m_Header = std::move(header);
    m_Bits = std::move(bits);
    // DropMatrix runs before anything reads the new rows. ComputeSizes must run before
    // CreateGdiPalette, because the palette's length is m_nColors.
    DropMatrix();
    ComputeSizes();
    CreateGdiPalette();
}

void CDib::ComputeSizes()
{
    if (!IsValid())
        return;
    const auto* h = reinterpret_cast<const uchar*>(m_Header.constData());
    const int bits = GetBitsPerPixel();
    const quint32 used = ReadU32(h + 32);
    // A nonzero count at offset 32 wins. Otherwise the depth decides: 1 bit gives 2, 4 bits 16, 8
    // bits 256, 24 bits 0. Any other depth shows a message and leaves m_nColors as it was.
    if (used != 0) {
        m_nColors = int(used);
    } else {
        switch (bits) {
        case 1:
            m_nColors = 2;
            break;
        case 4:
            m_nColors = 16;
            break;
        case 8:
            m_nColors = 256;
            break;
        case 24:
            m_nColors = 0;
            break;
        default:
            AfxMessageBox(QStringLiteral("CDib only supports 1, 8 and 24 bits per pixel"));
            break;
        }
    }
    m_nStride = quint32(DibStride(quint64(bits), quint64(GetWidth())));
    // The image size is stride times height, the byte count that Write and CopyToClipboard rely
    // on.
    m_nImageSize = m_nStride * quint32(GetHeight());
}

int CDib::GetWidth() const
{
    return IsValid() ? ReadI32(reinterpret_cast<const uchar*>(m_Header.constData()) + 4) : 0;
}

int CDib::GetHeight() const
{
    return IsValid() ? ReadI32(reinterpret_cast<const uchar*>(m_Header.constData()) + 8) : 0;
}

int CDib::GetBitsPerPixel() const
{
    return IsValid() ? ReadU16(reinterpret_cast<const uchar*>(m_Header.constData()) + 14) : 0;
}

uchar* CDib::PaletteData()
{
    // The colour table starts right after the 40-byte information header.
    return reinterpret_cast<uchar*>(m_Header.data()) + 40;
}

const uchar* CDib::PaletteData() const
{
    return reinterpret_cast<const uchar*>(m_Header.constData()) + 40;
}

uchar* CDib::RowFromTop(int y)
{
    // Rows are stored bottom up. With height 100, y 0 (the top row) lies at 99 times the stride,
    // and y 99 lies at offset 0.
    return reinterpret_cast<uchar*>(m_Bits.data()) + quint64(GetHeight() - 1 - y) * m_nStride;
}

const uchar* CDib::RowFromTop(int y) const
{
    return reinterpret_cast<const uchar*>(m_Bits.constData()) + quint64(GetHeight() - 1 - y) * m_nStride;
}

bool CDib::CreateGdiPalette()
{
    // The palette is cleared first, so a picture without a table ends with an empty palette and a
    // false result.
    m_GdiPalette.clear();
    if (m_nColors <= 0)
        return false;
    const uchar* table = PaletteData();
    for (int i = 0; i < m_nColors; ++i)
        m_GdiPalette.append(qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    return true;
}

QList<QRgb> CDib::DefaultPalette256()
{
    static const QRgb low[10] = {
        qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
        qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240)};
    static const QRgb high[10] = {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128),
                                  qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(255, 255, 0),
                                  qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),
                                  qRgb(255, 255, 255)};
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
        // Entries 0 to 9 and 246 to 255 are fixed. The 236 entries between them are built from i:
        // red 32*(i%8), green 32*((i/8)%8), blue 64*(i/64). For example, i 100 gives red 128,
        // green 128, blue 64.
        if (i < 10)
            table[i] = low[i];
        else if (i >= 246)
            table[i] = high[i - 246];
        else
            table[i] = qRgb(32 * (i % 8), 32 * ((i / 8) % 8), 64 * (i / 64));
    }
    return table;
}

QImage CDib::ToImage() const
{
    if (!IsValid())
        return {};
    // DecodeDib receives header and bits as one packed block.
    return DecodeDib(m_Header.left(GetHeaderSize()) + m_Bits);
}

// ---- pixels and colour table

qint32 CDib::GetPixel(int x, int y) const
{
    // Coordinates are relative to m_Origin. A point outside the picture returns -1 here, and
    // SetPixel ignores it.
    x -= m_Origin.x();
    y -= m_Origin.y();
    if (!IsValid() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return -1;
    const uchar* row = RowFromTop(y);
    switch (GetBitsPerPixel()) {
    case 1:
        // The leftmost pixel sits in the high bit. For example, x 10 reads byte 1 with mask 0x20.
        return (row[x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
    case 8:
        return row[x];
    case 24:
        // The bytes are stored blue, green, red, and blue ends up in the low byte. For example,
        // bytes 0x10, 0x20, 0x30 give 0x302010.
        return qint32(row[3 * x]) | qint32(row[3 * x + 1]) << 8 | qint32(row[3 * x + 2]) << 16;
    default:
        AfxMessageBox(QStringLiteral("GetPixel: only implemented for 1,8 and 24 bit per pixels"));
        return -1;
    }
}

void CDib::SetPixel(int x, int y, qint32 value)
{
    x -= m_Origin.x();
    y -= m_Origin.y();
    if (!IsValid() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    uchar* row = RowFromTop(y);
    switch (GetBitsPerPixel()) {
    case 1:
        if (value)
            row[x / 8] |= uchar(0x80 >> (x % 8));
        else
            row[x / 8] &= uchar(~(0x80 >> (x % 8)));
        break;
    case 8:
        row[x] = uchar(value);
        break;
    case 24:
        row[3 * x] = uchar(value);
        row[3 * x + 1] = uchar(value >> 8);
        row[3 * x + 2] = uchar(value >> 16);
        break;
    default:
        AfxMessageBox(QStringLiteral("SetPixel: only implemented for 1,8 and 24 bit per pixels"));
        break;
    }
}

qint32 CDib::GetPaletteEntry(int index) const
{
    // The index is taken modulo 256, so 257 reads entry 1.
    index &= 0xFF;
    switch (GetBitsPerPixel()) {
    case 1:
        if (index > 1) {
            AfxMessageBox(QStringLiteral("GetPaletteEntry: palette entry out of range"));
            return -1;
        }
        break;
    case 8:
        break;
    case 24:
        AfxMessageBox(QStringLiteral("GetPaletteEntry: image with 24 bits per pixel has no palette"));
        return -1;
    default:
        AfxMessageBox(QStringLiteral("CDib only supports 1, 8 and 24 bits per pixel"));
        return -1;
    }
    // A header that lists fewer colours, say 16 on an 8-bit picture, returns -1 for higher indexes
    // without a message.
    if (index >= m_nColors)
        return -1;
    const uchar* entry = PaletteData() + 4 * index;
    // The value uses the same blue-low layout as a 24-bit pixel.
    return qint32(entry[0]) | qint32(entry[1]) << 8 | qint32(entry[2]) << 16;
}

bool CDib::SetPaletteEntry(int index, qint32 value)
{
    index &= 0xFF;
    switch (GetBitsPerPixel()) {
    case 1:
        if (index > 1) {
            AfxMessageBox(QStringLiteral("SetPaletteEntry: palette entry out of range"));
            return false;
        }
        break;
    case 8:
        break;
    case 24:
        AfxMessageBox(QStringLiteral("SetPaletteEntry: image with 24 bits per pixel has no palette"));
        return false;
    default:
        AfxMessageBox(QStringLiteral("CDib only supports 1, 8 and 24 bits per pixel"));
        return false;
    }
    if (index >= m_nColors)
        return false;
    uchar* entry = PaletteData() + 4 * index;
    // Only the header's table changes. ToImage decodes from the header, so drawing shows the new
    // colour.
    entry[0] = uchar(value);
    entry[1] = uchar(value >> 8);
    entry[2] = uchar(value >> 16);
    return true;
}

bool CDib::CopyPalette(const CDib& other)
{
    switch (GetBitsPerPixel()) {
    case 1:
    case 8: {
        // Only the entries both pictures have are copied, and the rest are kept. The source's
        // depth is not checked: a 24-bit source copies nothing and still returns true.
        const int count = qMin(m_nColors, other.m_nColors);
        if (count > 0)
            std::memcpy(PaletteData(), other.PaletteData(), size_t(count) * 4);
        return true;
    }
    case 24:
        AfxMessageBox(QStringLiteral("CopyPalette: image with 24 bits per pixel has no palette"));
        return false;
    default:
        AfxMessageBox(QStringLiteral("CDib only supports 1, 8 and 24 bits per pixel"));
        return false;
    }
}

uchar** CDib::GetMatrix()
{
    if (GetBitsPerPixel() != 8) {
        AfxMessageBox(QStringLiteral("Cannot create matrix - not 8 bits per pixel"));
        return nullptr;
    }
    // The table is built once per content and dropped by Adopt, Copy and Free. Because the
    // pointers run top row first, matrix[y][x] is the pixel GetPixel reads at (x, y) when the
    // origin is zero.
    if (m_RowTable.empty()) {
        const int height = GetHeight();
        m_RowTable.resize(size_t(height));
        for (int y = 0; y < height; ++y)
            m_RowTable[size_t(y)] = RowFromTop(y);
    }
    return m_RowTable.data();
}

// ---- files and archives

int CDib::Read(QIODevice* pFile)
{
    // Read returns 0 on success. Otherwise it returns -1 for a device failure (already reported),
    // -2 for a short file header, -3 for an inconsistent file, -4 for an information header that
    // is not 40 bytes, and -5 for run-length compression. Free runs first, so every failure leaves
    // the picture empty.
    Free();
    const QString fileName = DeviceFileName(pFile);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        m_strFilePath = info.absoluteFilePath();
        m_strFileName = info.fileName();
    }
    QByteArray fileHeader;
    if (!ReadFrom(pFile, kFileHeaderSize, fileHeader)) {
        ShowOpenError(m_strFileName, DeviceError(pFile));
        return -1;
    }
    if (fileHeader.size() < kFileHeaderSize)
        return -2;
    const auto* fh = reinterpret_cast<const uchar*>(fileHeader.constData());
    if (ReadU16(fh) != kBmpType)
        return -3;
    const quint32 offBits = ReadU32(fh + 10);
    // The bits offset must leave room to read the information header's size field, and must not
    // point past the bytes the device still holds.
    if (offBits < quint32(kFileHeaderSize + 4) ||
        quint64(offBits - kFileHeaderSize) > quint64(pFile->bytesAvailable()))
        return -3;
    QByteArray header;
    // The whole block up to the bits offset is read as the header, including the colour table and
    // any gap before the bits.
    if (!ReadFrom(pFile, offBits - kFileHeaderSize, header)) {
        ShowOpenError(m_strFileName, DeviceError(pFile));
        return -1;
    }
    if (header.size() < qsizetype(offBits - kFileHeaderSize))
        return -3;
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    if (ReadU32(h) != quint32(kInfoHeaderSize))
        return -4;
    if (header.size() < kInfoHeaderSize)
        return -3;
    const quint32 compression = ReadU32(h + 16);
    if (compression == BI_RLE8 || compression == BI_RLE4)
        return -5;
    DibLayout layout;
    // CheckDib checks the layout against the header bytes and all remaining bytes. Top-down
    // pictures are refused because RowFromTop assumes bottom-up rows.
    if (CheckDib(h, header.size(), layout, header.size(), header.size() + pFile->bytesAvailable()) !=
            DibError::None ||
        layout.topDown)
        return -3;
    QByteArray bits;
    if (!ReadFrom(pFile, qint64(layout.pixelBytes), bits)) {
        ShowOpenError(m_strFileName, DeviceError(pFile));
        return -1;
    }
    if (quint64(bits.size()) < layout.pixelBytes)
        return -3;
    // The image size is rewritten at offset 20, in the copy that is adopted.
    QByteArray block = header;
    // The image size always matches the rows held, whatever the file said.
    WriteU32(reinterpret_cast<uchar*>(block.data()) + 20, quint32(layout.pixelBytes));
    Adopt(block, bits);
    return 0;
}

int CDib::Write(QIODevice* pFile)
{
    // Write returns -6 for an empty picture and -1 for a short write, which is already reported.
    if (!IsValid())
        return -6;
    const QString fileName = DeviceFileName(pFile);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        m_strFilePath = info.absoluteFilePath();
        m_strFileName = info.fileName();
    }
    const quint32 headerBytes = quint32(GetHeaderSize());
    QByteArray out(kFileHeaderSize, '\0');
    auto* fh = reinterpret_cast<uchar*>(out.data());
    WriteU16(fh, kBmpType);
    // At offset 2 goes the total size (file header plus header plus image); at offset 10 goes
    // where the bits begin.
    WriteU32(fh + 2, quint32(kFileHeaderSize) + headerBytes + m_nImageSize);
    WriteU32(fh + 10, quint32(kFileHeaderSize) + headerBytes);
    out += m_Header.left(headerBytes);
    // Only m_nImageSize bytes of rows are written.
    out += m_Bits.left(m_nImageSize);
    if (pFile->write(out) != out.size()) {
        ShowOpenError(m_strFileName, DeviceError(pFile));
        return -1;
    }
    return 0;
}

void CDib::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    // The archive is flushed before Read or Write reach its file directly.
    ar.Flush();
    if (ar.IsStoring()) {
        const int result = Write(ar.GetFile());
        if (result == 0)
            return;
        // A -1 result gets no second message, because the device error was already shown.
        if (result == -6)
            AfxMessageBox(QStringLiteral("Bitmap is empty!"));
        else if (result != -1)
            AfxMessageBox(QStringLiteral("Unknown IO error during write"));
        // SaveFile catches this exception and discards the unfinished file.
        throw CUserException();
    }
    const int result = Read(ar.GetFile());
    if (result == 0)
        return;
    switch (result) {
    case -5:
        AfxMessageBox(QStringLiteral("Compressed bitmaps not supported"));
        break;
    case -4:
        AfxMessageBox(QStringLiteral("Is not a BMP with a 40-byte information header (OS/2 BMP?)"));
        break;
    case -3:
        AfxMessageBox(QStringLiteral("Invalid bitmap file"));
        break;
    case -2:
        AfxMessageBox(QStringLiteral("Error reading header"));
        break;
    case -1:
        break;
    default:
        AfxMessageBox(QStringLiteral("Unknown IO error during read"));
        break;
    }
    // A failed load leaves the picture empty and throws to the caller; LoadFile lets the exception
    // through.
    Free();
    throw CUserException();
}

bool CDib::SaveFile(const QString& path, bool bDontAsk)
{
    // The prompt appears only when the file exists and bDontAsk is false. Answering No returns
    // false and leaves the file untouched.
    if (QFile::exists(path) && !bDontAsk &&
        AfxMessageBox(QStringLiteral("Replace existing file %1?").arg(path), MB_YESNO) == IDNO)
        return false;
    // The new file replaces the old one only once it is written whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowOpenError(QFileInfo(path).fileName(), int(file.error()));
        return false;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
    } catch (const CUserException&) {
        // Cancelling leaves any existing file as it was.
        file.cancelWriting();
        return false;
    } catch (const CArchiveException&) {
        file.cancelWriting();
        return false;
    }
    // The commit's error is reported like an open error.
    if (!file.commit()) {
        ShowOpenError(QFileInfo(path).fileName(), int(file.error()));
        return false;
    }
    return true;
}

void CDib::LoadFile(const QString& path)
{
    // The path may name a pipe or a device: only a plain file is opened.
    const QFileInfo info(path);
    QFile file(path);
    QString why;
    // A missing path goes on to Open, whose failure shows the open error. Unlike SaveFile,
    // LoadFile throws CUserException on every failure, including Serialize's.
    if (!regularfile::IsPlainFile(path, &why) && info.exists()) {
        AfxMessageBox(QStringLiteral("%1 could not be opened: %2.").arg(info.fileName(), why));
        throw CUserException();
    }
    if (!regularfile::Open(file, path)) {
        ShowOpenError(info.fileName(), int(QFileDevice::OpenError));
        throw CUserException();
    }
    // A file opened by its descriptor carries no name of its own.
    m_strFilePath = info.absoluteFilePath();
    m_strFileName = info.fileName();
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
}

// ---- clipboard and memory blocks

bool CDib::LoadPacked(const QByteArray& packedDib)
{
    DibLayout layout;
    // Only a 40-byte header, no compression, bottom-up rows and 1, 4, 8 or 24 bits are taken.
    // Anything else returns false and leaves the picture unchanged.
    if (CheckDib(packedDib, layout) != DibError::None || layout.headerSize != quint32(kInfoHeaderSize) ||
        layout.compression != BI_RGB || layout.topDown ||
        (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8 && layout.bitCount != 24))
        return false;
    // The header is cut at the end of the colour table, so any gap before the bits is dropped.
    QByteArray header = packedDib.left(qsizetype(layout.tableOffset + quint64(layout.colours) * 4));
    WriteU32(reinterpret_cast<uchar*>(header.data()) + 20, quint32(layout.pixelBytes));
    // A header that says "all colours" keeps its table in full.
    WriteU32(reinterpret_cast<uchar*>(header.data()) + 32, layout.colours);
    const QByteArray bits = packedDib.mid(qsizetype(layout.bitsOffset), qsizetype(layout.pixelBytes));
    Adopt(header, bits);
    // The origin is reset, so pixel coordinates start at the picture's top-left.
    m_Origin = QPoint(0, 0);
    return true;
}

bool CDib::CopyToClipboard()
{
    QClipboard* clipboard = Clipboard();
    if (!IsValid() || !clipboard)
        return false;
    // The picture goes on the clipboard in two forms, a BMP file image and a QImage. setMimeData
    // takes ownership of the mime object.
    auto* mime = new QMimeData;
    QByteArray file(kFileHeaderSize, '\0');
    auto* fh = reinterpret_cast<uchar*>(file.data());
    WriteU16(fh, kBmpType);
    // The file header matches the one Write produces.
    WriteU32(fh + 2, quint32(kFileHeaderSize + GetHeaderSize()) + m_nImageSize);
    WriteU32(fh + 10, quint32(kFileHeaderSize + GetHeaderSize()));
    file += m_Header.left(GetHeaderSize()) + m_Bits;
    mime->setData(kBmpMime, file);
    mime->setImageData(ToImage());
    clipboard->setMimeData(mime);
    return true;
}

bool CDib::PasteFromClipboard()
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    const QMimeData* mime = clipboard->mimeData();
    if (!mime)
        return false;
    if (mime->hasFormat(kBmpMime)) {
        const QByteArray file = mime->data(kBmpMime);
        // The file header is skipped. A BMP that LoadPacked refuses falls back to the plain image.
        if (file.size() > kFileHeaderSize && LoadPacked(file.mid(kFileHeaderSize)))
            return true;
    }
    if (!mime->hasImage())
        return false;
    // The plain image is packed by DibFromBitmap before loading.
    return LoadPacked(DibFromBitmap(qvariant_cast<QImage>(mime->imageData())));
}

bool CDib::PasteFitted(bool bFit, int width, int height)
{
    if (!PasteFromClipboard())
        return false;
    if (bFit) {
        quint32 size = 0;
        // The picture makes a round trip through a packed block. When it already fits,
        // FitFromHandle returns false and the picture stays as pasted; PasteFitted returns true
        // whenever the paste itself worked.
        FitFromHandle(CopyToHandle(size), width, height);
    }
    return true;
}

QByteArray CDib::CopyToHandle(quint32& size) const
{
    size = 0;
    if (!IsValid())
        return {};
    QByteArray block = m_Header.left(GetHeaderSize()) + m_Bits;
    size = quint32(block.size());
    return block;
}

bool CDib::LoadFromHandle(const QByteArray& packedDib)
{
    if (packedDib.isEmpty())
        return false;
    return LoadPacked(packedDib);
}

bool CDib::FitFromHandle(const QByteArray& packedDib, int width, int height)
{
    DibLayout layout;
    if (CheckDib(packedDib, layout) != DibError::None || width < 1 || height < 1)
        return false;
    // For example, 800 by 600 into 400 by 400 gives f 0.5, so 400 by 300. 500 by 200 gives f 0.8,
    // so 400 by 160. 300 by 200 has both factors above 1, so it returns false unchanged.
    const double fx = double(width) / layout.width;
    const double fy = double(height) / layout.height;
    // Pictures are only ever shrunk.
    if (fx > 1.0 && fy > 1.0)
        return false;
    const double f = qMin(fx, fy);
    // Rounding up, with a minimum of 1, keeps at least one pixel each way.
    const int newWidth = qMax(1, int(std::ceil(layout.width * f)));
    const int newHeight = qMax(1, int(std::ceil(layout.height * f)));
    const QByteArray resampled = ResampleDibHandle(packedDib, newWidth, newHeight);
    if (resampled.isEmpty())
        return false;
    return LoadPacked(resampled);
}

// ---- drawing

int CDib::Draw(QPainter* pPainter, const QRect& destination, const QPoint& source)
{
    if (!pPainter || !IsValid())
        return 0;
    const QImage image = ToImage();
    if (image.isNull())
        return 0;
    QRect target = destination;
    QPaintDevice* device = pPainter->device();
    if (device && device->devType() == QInternal::Printer) {
        // A full-width picture with its proportions kept at the printer's
        // resolution.
        const int printable = device->width();
        // For example, a 400 by 300 picture on a 4800-wide page at 600 by 600 dpi gets a height of
        // 300*4800*600/(400*600) = 3600.
        const qint64 h = qint64(GetHeight()) * printable * device->logicalDpiY() /
                         (qint64(GetWidth()) * qMax(1, device->logicalDpiX()));
        target = QRect(0, 0, printable, int(h));
    }
    pPainter->save();
    // With smoothing off, enlarged pixels stay sharp blocks.
    pPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // At equal size, the image is copied from the source offset. Otherwise the part from source to
    // the image's bottom-right corner is stretched over the target.
    if (target.size() == image.size())
        pPainter->drawImage(target.topLeft(), image, QRect(source, target.size()));
    else
        pPainter->drawImage(target, image,
                            QRect(source, QSize(image.width() - source.x(), image.height() - source.y())));
    pPainter->restore();
    // Returns the height drawn, or 0 when nothing was drawn.
    return target.height();
}
