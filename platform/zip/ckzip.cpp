/*
 * Writes and reads ZIP archives through libzip for CkZip. A writing session runs NewZip, then any
 * number of AppendFiles or AppendOneFileOrDir calls, which resolve paths against the AppendFromDir
 * folder and pass each file through AddFolder and AddFile, then WriteZipAndClose. A reading
 * session runs OpenZip, then NumEntries and GetEntryByIndex. Each session lives in one shared
 * ckzip::Archive that holds the libzip handle and the last error text; the entries handed out
 * share it, so their failures show in LastErrorText as well. Every failing step returns false
 * through Fail, which records the reason there.
 */
#include "platform/zip/ckzip.h"

#include "platform/core/wholefile.h"
#include "platform/zip/ckzipentry.h"
#include "platform/zip/ziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace ckzip {

// Turns a libzip error record into text, read as UTF-8.
QString ErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString ErrorText(zip_t* handle)
{
    return ErrorText(zip_get_error(handle));
}

} // namespace ckzip

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

// Formats whose data is already compressed: deflating them again costs time
// and gains nothing.
bool IsCompressedFormat(const QString& name)
{
    static const QStringList kStored = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("gif"), QStringLiteral("zip")};
    // Only the suffix is compared, ignoring case: "Photo.JPG" is stored as it is, while
    // "photo.jpg.txt" is deflated.
    return kStored.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

// An archive without entries: libzip writes no file for it, so its end
// record is written here.
bool WriteEmptyArchive(const QString& path, QString& error)
{
    static const char kEndRecord[22] = {'P', 'K', 5, 6};
    return wholefile::Write(path, QByteArray(kEndRecord, sizeof kEndRecord), &error);
}

} // namespace

CkZip::CkZip() = default;

CkZip::~CkZip() = default;

// Creates the shared archive when there is none, so the text always has somewhere to go, and
// returns false so callers can end with return Fail(...).
bool CkZip::Fail(const QString& text)
{
    if (!m_archive)
        m_archive = std::make_shared<ckzip::Archive>();
    m_archive->lastError = text;
    return false;
}

// Empty before any archive was started or opened.
QString CkZip::LastErrorText() const
{
    return m_archive ? m_archive->lastError : QString();
}

bool CkZip::LastErrorWasDiskFull() const
{
    return m_archive && m_archive->diskFull;
}

// Relative paths resolve against the AppendFromDir folder when one is set, else against the
// current directory: "img/a.png" with folder "/d" becomes "/d/img/a.png".
QString CkZip::Absolute(const QString& path) const
{
    if (QDir::isAbsolutePath(path) || m_appendFromDir.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    return QDir(m_appendFromDir).absoluteFilePath(path);
}

bool CkZip::NewZip(const QString& path)
{
    // The previous session is dropped first, so an archive that was started but never written is
    // discarded rather than written.
    CloseZip();
    // A fresh Archive is made before any check, so the failures below record their reason in this
    // session and not in an earlier one.
    m_archive = std::make_shared<ckzip::Archive>();
    m_path = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(m_path).isDir())
        return Fail(QStringLiteral("Cannot create the archive %1: it is a folder").arg(m_path));
    int error = 0;
    m_archive->handle = zip_open(QFile::encodeName(m_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_archive->handle) {
        zip_error_t ze;
        // zip_open gives only an error code; it is wrapped in a temporary error record to get
        // libzip's text for it.
        zip_error_init_with_code(&ze, error);
        const QString text = ckzip::ErrorText(&ze);
        zip_error_fini(&ze);
        return Fail(QStringLiteral("Cannot create the archive %1: %2").arg(m_path, text));
    }
    m_writing = true;
    // Counts the entries added; WriteZipAndClose writes the empty archive itself while this is
    // still zero.
    m_added = 0;
    return true;
}

QString CkZip::EntryNameFor(const QString& absolutePath, bool saveExtraPath) const
{
    // The relative path is used only when the file lies below the folder. With folder "/d",
    // "/d/img/a.png" gives "img/a.png", while "/e/a.png" gives "../e/a.png" and falls back to
    // "a.png". A path on another root comes back absolute and falls back too.
    if (saveExtraPath && !m_appendFromDir.isEmpty()) {
        const QString relative = QDir(m_appendFromDir).relativeFilePath(absolutePath);
        if (!relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..") &&
            !QDir::isAbsolutePath(relative))
            return relative;
    }
    return QFileInfo(absolutePath).fileName();
}

bool CkZip::AddFile(const QString& path, const QString& entryName)
{
    const QFileInfo info(path);
    // Checked first, so a missing or unreadable file gets a plain message instead of libzip's.
    if (!info.isFile() || !info.isReadable())
        return Fail(QStringLiteral("Cannot read the file %1").arg(QDir::toNativeSeparators(path)));
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &ze);
    if (!source) {
        const QString text = ckzip::ErrorText(&ze);
        zip_error_fini(&ze);
        return Fail(QStringLiteral("Cannot add %1: %2").arg(QDir::toNativeSeparators(path), text));
    }
    zip_error_fini(&ze);
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index =
        zip_file_add(m_archive->handle, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // libzip takes the source over only when the add succeeds, so on failure it is freed here.
        zip_source_free(source);
        return Fail(QStringLiteral("Cannot add %1: %2")
                        .arg(QDir::toNativeSeparators(path), ckzip::ErrorText(m_archive->handle)));
    }
    // zlib's own default level: libzip's (the highest) takes three times as
    // long for a gain under one per cent on a collection file.
    if (IsCompressedFormat(entryName))
        zip_set_file_compression(m_archive->handle, zip_uint64_t(index), ZIP_CM_STORE, 0);
    else
        zip_set_file_compression(m_archive->handle, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel);
    // A replaced entry is counted again; the count only decides whether anything was added.
    ++m_added;
    return true;
}

bool CkZip::AddFolder(const QString& folder, const QString& namePrefix, const QString& nameFilter,
                      bool recurse)
{
    // The name filter, a wildcard such as "*.png", applies to file names. Hidden takes in dot
    // files, and Files gives folders no entries of their own, so an empty folder adds nothing.
    QDirIterator it(folder, nameFilter.isEmpty() ? QStringList() : QStringList{nameFilter},
                    QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList files;
    while (it.hasNext()) {
        const QString file = it.next();
        // The left-out test sees only the bare file name, not its folder.
        if (!m_leftOut || !m_leftOut(it.fileName()))
            files << file;
    }
    // A stable order: the archive lists its entries as they were added.
    files.sort();
    const QDir base(folder);
    for (const QString& file : std::as_const(files)) {
        // Each name is its path below folder after the prefix: folder "/d", prefix "x/" and file
        // "/d/sub/a.txt" give "x/sub/a.txt". The first failing file stops the loop, and the files
        // added before it stay in the archive.
        if (!AddFile(file, namePrefix + base.relativeFilePath(file)))
            return false;
    }
    return true;
}

bool CkZip::AppendFiles(const QString& pattern, bool recurse)
{
    if (!m_writing)
        return Fail(QStringLiteral("No archive was started"));
    const QString absolute = Absolute(pattern);
    const QFileInfo info(absolute);
    // The folder part of the pattern; the last part becomes the name filter.
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Fail(QStringLiteral("The folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    // Names below the AppendFromDir folder keep their path from there.
    QString prefix;
    if (!m_appendFromDir.isEmpty()) {
        const QString relative = QDir(m_appendFromDir).relativeFilePath(folder);
        if (relative != QLatin1String(".") && !relative.startsWith(QLatin1String("..")) &&
            !QDir::isAbsolutePath(relative))
            prefix = relative + u'/';
    }
    return AddFolder(folder, prefix, info.fileName(), recurse);
}

bool CkZip::AppendOneFileOrDir(const QString& path, bool saveExtraPath)
{
    if (!m_writing)
        return Fail(QStringLiteral("No archive was started"));
    const QString absolute = Absolute(path);
    const QFileInfo info(absolute);
    // A folder's own name, or its path, becomes the prefix of every file below it, searched
    // recursively with no filter. A path that does not exist is not a folder, so it fails in
    // AddFile.
    if (info.isDir())
        return AddFolder(absolute, EntryNameFor(absolute, saveExtraPath) + u'/', QString(), true);
    return AddFile(absolute, EntryNameFor(absolute, saveExtraPath));
}

bool CkZip::WriteZipAndClose()
{
    if (!m_writing)
        return Fail(QStringLiteral("No archive was started"));
    // Cleared before anything else, so a failed write also ends the session and a second call
    // fails.
    m_writing = false;
    if (m_added == 0) {
        // libzip writes no file for zero entries, so the handle is discarded and the end record is
        // written directly.
        zip_discard(m_archive->handle);
        m_archive->handle = nullptr;
        QString error;
        if (!WriteEmptyArchive(m_path, error))
            return Fail(QStringLiteral("Cannot write the archive %1: %2").arg(m_path, error));
        return true;
    }
    if (zip_close(m_archive->handle) != 0) {
        // The text is read before zip_discard frees the handle.
        const QString text = ckzip::ErrorText(m_archive->handle);
        // Discarding removes libzip's temporary file; the path keeps what it had.
        zip_discard(m_archive->handle);
        m_archive->handle = nullptr;
        return Fail(
            QStringLiteral("Cannot write the archive %1: %2").arg(QDir::toNativeSeparators(m_path), text));
    }
    // zip_close has freed the handle; clearing it keeps the Archive destructor from discarding it
    // again.
    m_archive->handle = nullptr;
    return true;
}

bool CkZip::OpenZip(const QString& path)
{
    CloseZip();
    m_archive = std::make_shared<ckzip::Archive>();
    m_path = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(m_path).isFile())
        return Fail(QStringLiteral("Cannot open the archive %1: the file does not exist")
                        .arg(QDir::toNativeSeparators(m_path)));
    int error = 0;
    // The consistency check compares every local header with the directory,
    // so a truncated or patched file is refused here rather than halfway.
    m_archive->handle = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive->handle) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString text = ckzip::ErrorText(&ze);
        zip_error_fini(&ze);
        return Fail(
            QStringLiteral("Cannot open the archive %1: %2").arg(QDir::toNativeSeparators(m_path), text));
    }
    return true;
}

void CkZip::CloseZip()
{
    // Entries handed out keep the shared archive (and its handle) alive.
    m_archive.reset();
    // A later WriteZipAndClose now fails with no archive started.
    m_writing = false;
    m_added = 0;
}

int CkZip::NumEntries() const
{
    // Zero while writing: the entries cannot be read before the archive is written.
    if (!m_archive || !m_archive->handle || m_writing)
        return 0;
    const zip_int64_t n = zip_get_num_entries(m_archive->handle, 0);
    // A negative count is libzip's failure; counts above INT_MAX are clamped.
    return n < 0 ? 0 : int(std::min<zip_int64_t>(n, INT_MAX));
}

std::unique_ptr<CkZipEntry> CkZip::GetEntryByIndex(int index)
{
    if (index < 0 || index >= NumEntries())
        return nullptr;
    // The constructor is private with CkZip as a friend, hence new rather than make_unique. The
    // entry shares the archive, so it outlives this object and keeps the handle.
    return std::unique_ptr<CkZipEntry>(new CkZipEntry(m_archive, quint64(index)));
}
