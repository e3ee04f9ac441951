/*
 * Turns a picture into file bytes and writes them. FormatOfPath picks the format from the
 * extension and NormalFormat merges its aliases. Encode converts the picture and encodes it into a
 * memory buffer; only once that succeeds does WriteBytes pass the whole result to
 * wholefile::Write, so a failed encoding never touches the file. PictureBytes reuses the source
 * file's bytes untouched when their format matches the target's, so an unedited picture is copied
 * rather than re-encoded. WriteEncoded and WritePicture are the two ways in, and both end in
 * WriteBytes.
 */
#include "data/pictures/picturewrite.h"

#include "platform/core/wholefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace picturewrite {

namespace {

bool IsLossy(const QByteArray& format)
{
    // Normalised first, so "JPG" counts as lossy just like "jpeg".
    const QByteArray f = NormalFormat(format);
    return f == "jpeg" || f == "webp" || f == "heic" || f == "avif";
}

} // namespace

QByteArray NormalFormat(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    if (f == "jpg")
        return "jpeg";
    if (f == "tif")
        return "tiff";
    return f;
}

QByteArray FormatOfPath(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    // A missing suffix or one the image writer does not list falls back to JPEG: "notes.txt" gives
    // "jpeg", and "scan.TIF" gives "tiff" when the writer lists "tif".
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return "jpeg";
    return NormalFormat(suffix);
}

bool WriteBytes(const QByteArray& bytes, const QString& path, QString* reason)
{
    if (bytes.isEmpty() || path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("there is no picture to write");
        return false;
    }
    return wholefile::Write(path, bytes, reason);
}

namespace {

// The picture in the format of the path's extension.
bool Encode(const QImage& picture, const QString& path, QByteArray& encoded, QString* reason)
{
    if (picture.isNull() || path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("there is no picture to write");
        return false;
    }
    const QByteArray format = FormatOfPath(path);
    QImage image = picture;
    // Lossy formats are written without alpha here: the picture is first made opaque RGB32.
    if (IsLossy(format) && image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    encoded.clear();
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The quality applies to every lossy format, not only JPEG.
    if (IsLossy(format))
        writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        if (reason)
            *reason = writer.errorString();
        return false;
    }
    buffer.close();
    return true;
}

} // namespace

bool WriteEncoded(const QImage& picture, const QString& path, QString* reason)
{
    QByteArray encoded;
    return Encode(picture, path, encoded, reason) && WriteBytes(encoded, path, reason);
}

bool PictureBytes(const QImage& picture, const QByteArray& fileBytes, const QByteArray& fileFormat,
                  const QString& path, QByteArray& out, QString* reason)
{
    // fileFormat "JPG" and path "a.jpeg" both come out as "jpeg", so the file's bytes are copied
    // as they are. Empty file bytes always lead to encoding.
    if (!fileBytes.isEmpty() && NormalFormat(fileFormat) == FormatOfPath(path)) {
        out = fileBytes;
        return true;
    }
    return Encode(picture, path, out, reason);
}

bool WritePicture(const QImage& picture, const QByteArray& fileBytes, const QByteArray& fileFormat,
                  const QString& path, QString* reason)
{
    QByteArray bytes;
    return PictureBytes(picture, fileBytes, fileFormat, path, bytes, reason) &&
           WriteBytes(bytes, path, reason);
}

} // namespace picturewrite
