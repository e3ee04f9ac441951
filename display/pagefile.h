// Record pages written to files for the browser.
#pragma once

#include <QString>
#include <memory>

class CWorkFolder;

namespace pagefile {

// Writes the page as UTF-8 beside the old file and renames it over it: a
// reader never sees half a page, and a failed write leaves the old one.
// False when the file could not be written.
bool Save(const QString& path, const QString& page);

// The pages of one command written together (thousands for a large
// selection). Each page is written into a work folder of the run beside the
// pages and renamed onto its place once whole, so a reader never sees half
// a page and an older page stays until its new one is complete. No page is
// synced to the disk on its own: the pages are the program's output made
// again whenever they are asked for, read by the browser at once, and a sync
// each cost more than writing the page. A run killed on the way leaves its
// work folder, which the next start removes through the folder's note.
class CPageRun
{
public:
    // folder: where the pages go (made when missing); registerFolder: where
    // the work folder is noted while it stands.
    CPageRun(const QString& folder, const QString& registerFolder);
    ~CPageRun();
    CPageRun(const CPageRun&) = delete;
    CPageRun& operator=(const CPageRun&) = delete;

    // Writes the page to path and puts it in its place (a path outside the
    // folder is saved as Save does); false once any page failed, without
    // writing anything more. On one thread at a time.
    bool Save(const QString& path, const QString& page);
    // The first failure: the file and the system's cause; empty when none.
    QString Failure() const { return m_failure; }
    // Where the pages go: absolute, without a trailing slash, made when the
    // run began.
    const QString& Folder() const { return m_folder; }

private:
    bool Fail(const QString& path, const QString& cause);

    QString m_folder; // absolute, without a trailing slash
    std::unique_ptr<CWorkFolder> m_stage;
    QString m_failure;
};

} // namespace pagefile
