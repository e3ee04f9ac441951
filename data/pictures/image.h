#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// A picture held in memory: a record's picture slot over QImage. Files are
// read and written by extension (JPEG, PNG, BMP).
class CImage
{
public:
    CImage() = default;
    explicit CImage(const QImage& image) : m_image(image) {}
    CImage(const CImage&) = default;
    CImage& operator=(const CImage&) = default;
    virtual ~CImage() = default;

    // Replaces the picture by the file's, keeping the file's bytes while the
    // picture is not edited; false (and an empty picture) when the file
    // cannot be read.
    bool Load(const QString& path);
    // The same for the bytes of a picture file.
    bool LoadData(const QByteArray& bytes);
    // The bytes Load decodes: the whole of a plain file of bounded size;
    // none for anything else.
    static std::optional<QByteArray> ReadFile(const QString& path);
    // Writes the picture: an unedited picture from a file as that file's own
    // bytes when the file name calls for the file's format, anything else in
    // the format the file name names (high quality where the format loses
    // detail). False for an empty picture or a failed write (reason says
    // why); a failed write leaves the file there as it was.
    bool Save(const QString& path, QString* reason = nullptr) const;
    // The bytes Save would write to path, into out; false as Save is.
    bool BytesFor(const QString& path, QByteArray& out, QString* reason = nullptr) const;
    bool IsNull() const { return m_image.isNull(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    // A picture given (an edit, a paste, a scan): no file's bytes stand for it.
    void Attach(const QImage& image)
    {
        m_image = image;
        m_fileBytes.clear();
        m_fileFormat.clear();
    }
    void Destroy() { Attach(QImage()); }
    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
    QByteArray m_fileBytes;
    QByteArray m_fileFormat; // the format of m_fileBytes ("jpeg", "png", ...)
};
