/*
 * Reads one entry of an opened archive, by its index, through the libzip handle in the shared
 * ckzip::Archive. Failures go into that archive's lastError and diskFull, so CkZip reports them as
 * well as the entry. ExtractInto reads the entry in 64 KiB pieces and checks them against the
 * declared size. It hands each piece to the optional look before writing it to the target, or to a
 * temporary file that takes the target's place only once everything was read and written.
 */
#include "platform/zip/ckzipentry.h"

#include "platform/zip/ziparchive.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

// The last part of a stored name; both separators count, as archives made
// on Windows sometimes carry backslashes.
QString BaseName(const QString& stored)
{
    // "docs\\a/b.txt" gives "b.txt"; a folder entry such as "docs/" gives an empty name, which
    // ExtractInto refuses.
    const qsizetype cut = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'));
    return cut < 0 ? stored : stored.mid(cut + 1);
}

} // namespace

CkZipEntry::CkZipEntry(std::shared_ptr<ckzip::Archive> archive, quint64 index)
    : m_archive(std::move(archive)), m_index(index)
{
}

CkZipEntry::~CkZipEntry() = default;

QString CkZipEntry::LastErrorText() const
{
    return m_archive->lastError;
}

QString CkZipEntry::FileName() const
{
    // Names without the UTF-8 flag are read as code page 437, as the format says.
    const char* name = zip_get_name(m_archive->handle, m_index, ZIP_FL_ENC_GUESS);
    // Empty when libzip has no name for the index.
    return name ? QString::fromUtf8(name) : QString();
}

qint64 CkZipEntry::GetUncompressedLength() const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // -1 when the entry cannot be read or its size is unknown; sizes beyond qint64 are clamped.
    if (zip_stat_index(m_archive->handle, m_index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(st.size);
}

bool CkZipEntry::IsDirectory() const
{
    return FileName().endsWith(u'/');
}

bool CkZipEntry::IsSymlink() const
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive->handle, m_index, 0, &system, &attributes) != 0)
        return false;
    // For entries made on Unix the upper 16 bits hold the file mode; any other system, or
    // unreadable attributes, answers false.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool CkZipEntry::ExtractInto(const QString& folder)
{
    // An empty look, so no piece is shown to anyone.
    return ExtractInto(folder, Look());
}

bool CkZipEntry::ExtractInto(const QString& folder, const Look& look)
{
    // Reset first, so a full disk met by an earlier extraction is not reported for this one.
    m_archive->diskFull = false;
    const QString stored = FileName();
    const QString name = BaseName(stored);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        m_archive->lastError = QStringLiteral("The entry \"%1\" has no file name").arg(stored);
        return false;
    }
    // Needed before reading: the data read is held to exactly this size.
    const qint64 declared = GetUncompressedLength();
    if (declared < 0) {
        m_archive->lastError = QStringLiteral("Cannot read the entry \"%1\": %2")
                                   .arg(stored, ckzip::ErrorText(m_archive->handle));
        return false;
    }
    zip_file_t* in = zip_fopen_index(m_archive->handle, m_index, 0);
    if (!in) {
        m_archive->lastError = QStringLiteral("Cannot read the entry \"%1\": %2")
                                   .arg(stored, ckzip::ErrorText(m_archive->handle));
        return false;
    }
    const QString target = QDir(folder).filePath(name);
    // A new file is written in place and removed again on failure; a file
    // already there is replaced only by a whole one, written under a
    // temporary name first.
    QString partial = target;
    QFile out(partial);
    // NewOnly fails when the target already exists. The fallback name holds the entry index, so
    // entries extracted into one folder get different temporary files, and a leftover from an
    // earlier run is removed first.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        partial = QDir(folder).filePath(QStringLiteral(".extract-%1.part").arg(m_index));
        QFile::remove(partial);
        out.setFileName(partial);
    }
    QString error;
    // Reached with an error only when the temporary file cannot be opened either.
    if (!out.isOpen() && !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = out.errorString();
    } else {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                // libzip checks the size and CRC at the end of the data.
                error = ckzip::ErrorText(zip_file_get_error(in));
                break;
            }
            if (n == 0)
                break;
            // Checked before writing, so the file never holds more than the declared bytes: with
            // 100 declared and 80 already read, a piece of 30 stops it.
            if (total + n > declared) {
                error = QStringLiteral("the data is longer than the archive says");
                break;
            }
            // The offset is the number of bytes read before this piece: 0, 65536, 131072 and so
            // on.
            if (look && !look(buffer.constData(), n, total)) {
                error = QStringLiteral("stopped");
                break;
            }
            total += n;
            // A short write sets no error; the write of the rest says why.
            qint64 written = 0;
            // Loops over partial writes; a result of zero or -1 ends it with written short of n.
            for (qint64 w = 0; written < n; written += w) {
                w = out.write(buffer.constData() + written, n - written);
                if (w <= 0)
                    break;
            }
            if (written != n) {
                error = out.errorString();
                m_archive->diskFull = out.error() == QFileDevice::ResourceError;
                break;
            }
        }
        // A stream that ends early without an error from libzip still fails.
        if (error.isEmpty() && total != declared)
            error = QStringLiteral("the data is shorter than the archive says");
    }
    zip_fclose(in);
    // Closing flushes buffered data, which can fail only here, so the error is checked after it.
    out.close();
    if (error.isEmpty() && out.error() != QFileDevice::NoError) {
        error = out.errorString();
        m_archive->diskFull = out.error() == QFileDevice::ResourceError;
    }
    if (error.isEmpty() && partial != target &&
        ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (!error.isEmpty()) {
        // A new target written in place is removed. When a file was already there, only the
        // temporary file goes and the old file stays.
        QFile::remove(partial);
        m_archive->lastError = QStringLiteral("Cannot extract \"%1\" into %2: %3")
                                   .arg(stored, QDir::toNativeSeparators(folder), error);
        return false;
    }
    return true;
}
