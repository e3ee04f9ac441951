// The folders the program makes for its own work files: a restore's
// stages, a backup's compacted copy and the archive being written, a
// download waiting for its check, an import's copy and its pictures, a
// report's output. Each holds a record that names the folder itself (its
// kind, path, device and inode), so that a start after a killed run removes
// only folders the program made, never a user's folder or file of a like
// name, nor a copy or move of one. What each kind may hold is one list
// (workfolder::Kinds()): the makers name their files through it and the
// start-up sweep reads it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace workfolder {

// The kinds and the names the program gives the entries at their tops.
inline constexpr char kRestore[] = "restore";    // beside the data and pictures folders
inline constexpr char kUnpacked[] = "new";       // the archive's files
inline constexpr char kRebuilt[] = "rebuilt";    // the database copied into the program's schema
inline constexpr char kPrevious[] = "previous";  // the files the swap replaced
inline constexpr char kSwapList[] = "swap.list"; // the swap's steps until it is done
inline constexpr char kSwapDone[] = "swap.done"; // the swap ran whole: nothing is put back
inline constexpr char kSwapPart[] =
    "swap.part";                              // in the pictures stage: its swap's list is in the data stage
inline constexpr char kCompact[] = "compact"; // a backup's or compaction's copy
inline constexpr char kCompactedCopy[] = "QUILLDB.MDB";
inline constexpr char kArchive[] = "archive.zip";
inline constexpr char kDownload[] = "download";            // a downloaded backup until checked
inline constexpr char kImportCopy[] = "marrowdale-import"; // in the temporary folder
inline constexpr char kImportedFile[] = "IMPORT.MDB";
inline constexpr char kImportRebuilt[] = "REBUILT.MDB";
inline constexpr char kPictureImport[] = "picture-import"; // in the pictures folder
inline constexpr char kStagedPictures[] = "pictures";
inline constexpr char kPictureList[] = "put.list";     // the pictures to put once the notes are in
inline constexpr char kOutput[] = "marrowdale-output"; // beside a report's target
inline constexpr char kStarter[] = "starter";          // in the data folder: the first start's copy
inline constexpr char kStarterCopy[] = "QUILLDB.MDB";

// What an entry at a work folder's top is.
enum EntryFlag : unsigned {
    kPlainFile = 0,
    kFolder = 1u << 0,       // a folder, with anything plain below it
    kDatabase = 1u << 1,     // SQLite keeps -journal, -wal and -shm beside it
    kWrittenWhole = 1u << 2, // written under its name + "." + six letters or digits first
    kAnyName = 1u << 3,      // named after a file the user chose
    // While it is there (a folder: while it holds anything) no sweep
    // removes the folder: it holds the user's files, or work a later step
    // finishes.
    kHolds = 1u << 4,
};

struct Entry
{
    const char* name;
    unsigned flags;
};

// Where a kind's folders are made, so that the start-up sweep looks there.
enum Place : unsigned {
    kInDataFolder = 1u << 0,
    kInPicturesFolder = 1u << 1,
    kInBackupFolder = 1u << 2,
    kInTempFolder = 1u << 3,
    kNoted = 1u << 4, // elsewhere: the place is noted in the staging register
};

struct Kind
{
    const char* name; // the folder is .<name>-XXXXXX
    unsigned places;
    QList<Entry> entries;
};

// Every kind of work folder the program makes.
const QList<Kind>& Kinds();
// The kind of that name; nullptr for one not in the list.
const Kind* FindKind(const QString& name);
// The entry a name at the top of a folder of kind is (a SQLite file or a
// file being written whole counts as its entry); nullptr for none.
const Entry* EntryOf(const Kind& kind, const QString& name);

} // namespace workfolder

class CWorkFolder
{
public:
    // Makes parent/.<kind>-XXXXXX (private to the user) with its record;
    // isValid() tells whether it was made (never for a kind not in
    // workfolder::Kinds()).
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
    // Why the folder could not be made, in the system's words ("No space
    // left on device"); empty when it was.
    QString failure() const { return m_failure; }
    QString path() const { return m_path; }
    // The path of an entry the kind lists; empty for a name it does not
    // (what the sweep would not know is never made).
    QString filePath(const QString& name) const;

    // The folder stays as it is and is no longer the program's (it holds
    // what the user must get back): its record goes, so no start removes it.
    void Keep();

private:
    void Make(const QString& parent, const QString& kind);

    QString m_path;
    QString m_failure;
    QString m_note;
    const workfolder::Kind* m_kind = nullptr;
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

// The bytes of a plain file of owner of at most maxBytes, never read
// through a link; nullopt for anything else.
std::optional<QByteArray> ReadOwnFile(const QString& path, uint owner, qint64 maxBytes);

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

// A file this process writes outside a work folder (a whole file's new file
// beside its target) is noted in registerFolder for as long as it stands:
// the note names that very file (its canonical path, device and inode) and
// the process, so that a start after a killed writer removes it, and never
// a file of the user's of a like name, nor a copy or a move of it. Answers
// the note's path, empty when none could be written (the file is then no
// start's to remove).
QString NoteNewFile(const QString& registerFolder, const QString& path);

// A file noted in a register folder.
struct NotedFile
{
    QString note; // the note's own path
    QString path; // empty for a note that names no file whole
    quint64 device = 0;
    quint64 inode = 0;
};

// The notes of new files in registerFolder whose makers no longer run.
QList<NotedFile> StaleFileNotes(const QString& registerFolder, uint owner);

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
