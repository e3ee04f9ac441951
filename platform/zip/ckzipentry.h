// One entry of an archive opened with CkZip::OpenZip.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace ckzip {
struct Archive;
}

class CkZipEntry
{
public:
    ~CkZipEntry();

    // The stored name, as written in the archive (folder parts included).
    QString FileName() const;
    // The size the archive declares for the entry once extracted.
    qint64 GetUncompressedLength() const;
    bool IsDirectory() const;
    // A symbolic link stored with its Unix file mode.
    bool IsSymlink() const;

    // Writes the entry into folder under the last part of its stored name
    // (folder parts dropped). The file appears only when the whole entry was
    // read and checked; it never grows past the declared size.
    bool ExtractInto(const QString& folder);
    // The same, showing each piece of data before it is written: the piece
    // and how many bytes came before it. False from look stops the
    // extraction as a failure.
    using Look = std::function<bool(const char* data, qint64 size, qint64 offset)>;
    bool ExtractInto(const QString& folder, const Look& look);

    QString LastErrorText() const;

private:
    friend class CkZip;
    CkZipEntry(std::shared_ptr<ckzip::Archive> archive, quint64 index);

    std::shared_ptr<ckzip::Archive> m_archive;
    quint64 m_index;
};
