// ZIP archives over libzip: the archive operations the program's backup,
// restore and HTML export call. Entry names are stored as UTF-8 and flagged
// as such; paths are the program's native paths.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class CkZipEntry;

namespace ckzip {
struct Archive;
}

class CkZip
{
public:
    CkZip();
    ~CkZip();
    CkZip(const CkZip&) = delete;
    CkZip& operator=(const CkZip&) = delete;

    // Starts a new, empty archive that WriteZipAndClose writes to path; a
    // file already there is replaced only when the writing succeeds.
    bool NewZip(const QString& path);

    // The folder entry names are made relative to: files appended from
    // inside it keep their path below it.
    void put_AppendFromDir(const QString& folder) { m_appendFromDir = folder; }
    // Files whose name (without its folder) this answers true for are left
    // out of AppendFiles; none by default.
    void SetLeftOut(std::function<bool(const QString& fileName)> leftOut) { m_leftOut = std::move(leftOut); }

    // Adds every file matching pattern (a path whose last part may hold the
    // wildcards * and ?; relative paths start at the AppendFromDir folder),
    // with the matching files of every sub-folder when recurse is set.
    bool AppendFiles(const QString& pattern, bool recurse);
    // Adds one file under its bare name, or with saveExtraPath under its
    // path below the AppendFromDir folder; a folder is added with its files.
    // A later entry of the same name replaces an earlier one.
    bool AppendOneFileOrDir(const QString& path, bool saveExtraPath);
    // Writes the archive (to a temporary file that then takes the path's
    // place) and closes it. Nothing is left behind on failure.
    bool WriteZipAndClose();

    // Opens an existing archive for reading; false (with the reason in the
    // last error text) for a missing, truncated or damaged file.
    bool OpenZip(const QString& path);
    void CloseZip();
    int NumEntries() const;
    // Entry index of the open archive; null when out of range. The entry
    // stays usable after the archive object is gone.
    std::unique_ptr<CkZipEntry> GetEntryByIndex(int index);

    // The reason of the last failure of this archive or one of its entries.
    QString LastErrorText() const;
    // True when the last extraction failed because the disk was full.
    bool LastErrorWasDiskFull() const;

private:
    bool AddFile(const QString& path, const QString& entryName);
    bool AddFolder(const QString& folder, const QString& namePrefix, const QString& nameFilter, bool recurse);
    QString EntryNameFor(const QString& absolutePath, bool saveExtraPath) const;
    QString Absolute(const QString& path) const;
    bool Fail(const QString& text);

    std::shared_ptr<ckzip::Archive> m_archive;
    QString m_appendFromDir;
    std::function<bool(const QString& fileName)> m_leftOut;
    QString m_path;
    bool m_writing = false;
    int m_added = 0;
};
