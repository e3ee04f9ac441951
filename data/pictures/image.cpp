#include "data/pictures/image.h"

#include "data/pictures/picturewrite.h"
#include "platform/core/regularfile.h"

#include <QBuffer>
#include <QImageReader>
#include <optional>

namespace {

// Past this size a picture file is not read.
constexpr qint64 kMaxPictureFile = qint64(256) << 20;

} // namespace

bool CImage::Load(const QString& path)
{
    // A picture's path may name a pipe or a device: only a plain file of
    // bounded size is read.
    const std::optional<QByteArray> bytes = ReadFile(path);
    if (!bytes) {
        Destroy();
        return false;
    }
    return LoadData(*bytes);
}

std::optional<QByteArray> CImage::ReadFile(const QString& path)
{
    return regularfile::ReadAll(path, kMaxPictureFile);
}

bool CImage::LoadData(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Pictures saved by cameras carry their orientation in the file.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    m_image = reader.read();
    m_fileBytes = m_image.isNull() ? QByteArray() : bytes;
    m_fileFormat = m_image.isNull() ? QByteArray() : format;
    return !m_image.isNull();
}

bool CImage::Save(const QString& path, QString* reason) const
{
    if (m_image.isNull())
        return false;
    return picturewrite::WritePicture(m_image, m_fileBytes, m_fileFormat, path, reason);
}

bool CImage::BytesFor(const QString& path, QByteArray& out, QString* reason) const
{
    if (m_image.isNull())
        return false;
    return picturewrite::PictureBytes(m_image, m_fileBytes, m_fileFormat, path, out, reason);
}
