// The folders the program makes for its own work files: a restore's
// stages, a backup's compacted copy and the archive being written, a
// download waiting for its check, an import's copy. Each holds a record
// that names the folder itself (its kind, path, device and inode), so that
// a start after a killed run removes only folders the program made, never
// a user's folder or file of a like name, nor a copy or move of one.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class CWorkFolder
{
public:
    // Makes parent/.<kind>-XXXXXX (private to the user) with its record;
    // isValid() tells whether it was made.
    CWorkFolder(const QString& parent, const QString& kind);
    // The same, with a note in registerFolder that names parent and kind
    // for as long as the folder stands: the start-up sweep reads the notes
    // to find work folders made where it does not look otherwise (beside a
    // file the user chose).
    CWorkFolder(const QString& parent, const QString& kind, const QString& registerFolder);
    // Removes the folder with everything in it, the record last, unless kept.
    ~CWorkFolder();
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;

    // The folder stays as it is and is no longer the program's (it holds
    // what the user must get back): its record goes, so no start removes it.
    void Keep();

private:
    void Make(const QString& parent, const QString& kind);

    QString m_path;
    QString m_note;
    bool m_kept = false;
};

namespace workfolder {

// The record's file name inside every work folder.
inline constexpr char kRecordName[] = ".marrowdale-work";

// The folder name's pattern for a kind: ".<kind>-" and six letters or digits.
QString NamePattern(const QString& kind);

// Whether path is a folder (not a link) of the given owner that the program
// made for kind: its name fits, and its record is a small plain file of the
// owner that names this very folder (path, device, inode). Nothing below a
// folder of another owner is read.
bool IsRecordedWorkFolder(const QString& path, const QString& kind, uint owner);

// Whether the process that made the folder (its record names it by pid and
// start time) still runs: another running program's folder is never swept.
bool MakerIsRunning(const QString& path, uint owner);

// A place of work folders noted in a register folder.
struct NotedPlace
{
    QString note; // the note's own path
    QString parent;
    QString kind;
};

// The notes in registerFolder (small plain files of owner) whose makers no
// longer run.
QList<NotedPlace> StaleNotes(const QString& registerFolder, uint owner);

// Removes a work folder with everything below it, its record last; false
// when the folder stays. The folder is opened once, without following a
// link, and must be the one its record names (device and inode, this
// user's); everything below is removed relative to it, links removed and
// never followed, so a folder or link put in its place on the way is left
// alone, and the removal stops there.
bool Remove(const QString& path);

// Called by Remove between its check of the folder and the removal.
void SetRemovalHookForTests(std::function<void()> hook);

} // namespace workfolder
