// Writing picture files. A picture that came from a file and was not edited
// is written with that file's own bytes; anything else is encoded in the
// format the file name names (JPEG without one), at high quality where the
// format loses detail, so saving never costs a picture its sharpness.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace picturewrite {

// The JPEG quality of every encoded picture.
inline constexpr int kJpegQuality = 95;

// The format a file name calls for ("jpeg", "png", ...): JPEG for a name
// without a known picture extension.
QByteArray FormatOfPath(const QString& path);
// One name per format ("jpg" is "jpeg", "tif" is "tiff"), lower case.
QByteArray NormalFormat(const QByteArray& format);

// Writes the bytes as the file's whole content; the old file is replaced
// only once the new one is written whole. A failure says why in reason.
bool WriteBytes(const QByteArray& bytes, const QString& path, QString* reason = nullptr);

// Encodes the picture in the format of the path's extension (JPEG when it
// names none): lossy formats at kJpegQuality, lossless ones as they are.
bool WriteEncoded(const QImage& picture, const QString& path, QString* reason = nullptr);

// The bytes WritePicture writes to path, into out: the file's bytes (of
// fileFormat) when the path calls for that format, else the picture
// encoded. False (reason says why) when there is nothing to write.
bool PictureBytes(const QImage& picture, const QByteArray& fileBytes, const QByteArray& fileFormat,
                  const QString& path, QByteArray& out, QString* reason = nullptr);

// Writes a picture read from a file: the file's bytes (of fileFormat) when
// the path calls for that format, else the picture encoded.
bool WritePicture(const QImage& picture, const QByteArray& fileBytes, const QByteArray& fileFormat,
                  const QString& path, QString* reason = nullptr);

} // namespace picturewrite
