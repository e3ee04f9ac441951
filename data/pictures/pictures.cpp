#include "data/pictures/pictures.h"

#include "data/records/displayrecord.h"
#include "data/session/folders.h"
#include "platform/ui/prompt.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// A packed DIB read as the BMP file it stands for: a file header of its
// own, then the DIB's bytes where they are (a scan may be tens of
// megabytes: they are not copied).
class DibAsFile : public QIODevice
{
public:
    DibAsFile(QByteArray header, const QByteArray& dib) : m_header(std::move(header)), m_dib(dib) {}
    qint64 size() const override { return m_header.size() + m_dib.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 at = pos();
        qint64 done = 0;
        for (const QByteArray* part : {&m_header, &m_dib}) {
            if (at < part->size() && done < maxSize) {
                const qint64 n = std::min(maxSize - done, part->size() - at);
                std::memcpy(data + done, part->constData() + at, size_t(n));
                done += n;
                at = 0;
            } else {
                at -= std::min<qint64>(at, part->size());
            }
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_header;
    const QByteArray& m_dib;
};

} // namespace

QImage ClipboardImage()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->image() : QImage();
}

CImage* LoadImageFromFile()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    FileDialogRequest request;
    request.filter = QStringLiteral("All Image Files|") + patterns.join(u';') + QStringLiteral("||");
    request.preview = true;
    request.help = HelpContext::PictureFile;
    const FileDialogResult result = Prompts().GetOpenFileName(request);
    auto* picture = new CImage;
    if (result.accepted) {
        // A file that does not load leaves the picture empty.
        picture->Load(result.path);
    } else {
        delete picture;
        picture = nullptr;
    }
    // File dialogs share the process's current folder: put it back.
    QDir::setCurrent(GetProgramFolder());
    return picture;
}

QImage CreateBitmapFromDIB(const QByteArray& packedDib)
{
    // BITMAPINFOHEADER: size, width, height, planes, bit count, compression,
    // image size, resolution x/y, colours used, colours important.
    constexpr int kInfoHeader = 40;
    if (packedDib.size() < kInfoHeader)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(packedDib.constData());
    const auto u32 = [p](int at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 | quint32(p[at + 3]) << 24;
    };
    const quint32 headerSize = u32(0);
    const quint16 bitCount = quint16(p[14] | p[15] << 8);
    const quint32 compression = u32(16);
    if (headerSize < kInfoHeader || headerSize > quint32(packedDib.size()))
        return {};
    quint64 colours = u32(32);
    if (colours == 0 && bitCount <= 8)
        colours = quint64(1) << bitCount;
    quint64 bitsOffset = headerSize + colours * 4;
    // Bit-field masks follow a plain info header.
    if (compression == 3 && headerSize == kInfoHeader)
        bitsOffset += 12;
    if (bitsOffset > quint64(packedDib.size()))
        return {};
    // A packed DIB is a BMP file without its 14-byte file header.
    QByteArray header("BM", 2);
    const quint32 fileSize = quint32(14 + packedDib.size());
    const quint32 offset = quint32(14 + bitsOffset);
    for (quint32 v : {fileSize, quint32(0), offset})
        for (int b = 0; b < 4; ++b)
            header.append(char((v >> (8 * b)) & 0xff));
    DibAsFile file(header, packedDib);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "BMP");
    return reader.read();
}

QRect& FitRectToAspect(QRect& out, int width, int height, const QRect& rect)
{
    out = rect;
    if (rect.height() == 0 || height == 0)
        return out;
    const double pictureRatio = double(width) / double(height);
    const double rectRatio = double(rect.width()) / double(rect.height());
    // A zero-wide picture takes the narrow branch (no division by zero).
    if (width != 0 && pictureRatio > rectRatio) {
        const qint64 newHeight = qint64(height) * rect.width() / width;
        const int inset = int((rect.height() - newHeight) / 2);
        out.setTop(rect.top() + inset);
        out.setBottom(rect.bottom() - inset);
    } else {
        const qint64 newWidth = qint64(width) * rect.height() / height;
        const int inset = int((rect.width() - newWidth) / 2);
        out.setLeft(rect.left() + inset);
        out.setRight(rect.right() - inset);
    }
    return out;
}

QRect& FitSizeToRect(QRect& out, const QRect& rect, int width, int height)
{
    out = rect;
    if (width <= 0 || height <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return out;
    // Compare width/height ratios without rounding: rw/rh against w/h.
    const qint64 lhs = qint64(rect.width()) * height;
    const qint64 rhs = qint64(width) * rect.height();
    if (lhs < rhs) {
        const int newHeight = int(qint64(rect.width()) * height / width);
        out = QRect(rect.left(), rect.top() + (rect.height() - newHeight) / 2, rect.width(), newHeight);
    } else if (lhs > rhs) {
        const int newWidth = int(qint64(rect.height()) * width / height);
        out = QRect(rect.left() + (rect.width() - newWidth) / 2, rect.top(), newWidth, rect.height());
    }
    return out;
}
