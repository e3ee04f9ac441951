// A file replaced only by a whole one: the one way the program writes a
// file of its own or an output the user named. The bytes go to a new file
// beside the target (its name and "." and six letters or digits) through a
// buffer of its own, so a write the disk refuses fails with the system's
// cause, and the first cause stays even for a writer that does not look at
// its writes' results (the PDF writer, an image encoder); Commit then syncs
// it to the disk, closes it, checks its size and every result on the way,
// and only then renames it over the target. A failure leaves the target as
// it was and no new file behind, and says why in the system's words ("No
// space left on device"). While the new file stands it is noted in the
// register the start reads (wholefile::SetRegisterFolder): a writer killed
// meanwhile leaves a file the next start knows as the program's by that
// note, never by its name.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

class CWholeFile
{
public:
    // path: the file to make or replace (a link: the file it names).
    explicit CWholeFile(const QString& path);
    // Removes the new file unless it was committed.
    ~CWholeFile();
    CWholeFile(const CWholeFile&) = delete;
    CWholeFile& operator=(const CWholeFile&) = delete;

    // Makes the new file; false with the reason when it cannot be made.
    bool Open(QString* reason = nullptr);
    // The new file for writers that take a device (an archive, an image
    // writer, the PDF writer): one device for the object's life, which
    // takes writes from Open until Commit or Discard.
    QIODevice* Device();
    // Whether Open has made the new file and it is not yet committed or
    // discarded.
    bool IsOpen() const;
    // Writes bytes; false once any write has failed.
    bool Write(const QByteArray& bytes);
    // Puts the new file in the target's place when everything written
    // reached the disk; otherwise removes it. False with the reason.
    bool Commit(QString* reason = nullptr);
    // Removes the new file; the target stays as it was.
    void Discard();
    // Why the last Open, Write or Commit failed, or a write through Device();
    // empty when none did.
    QString Failure() const;

private:
    class NewFile;

    bool Fail(const QString& cause, QString* reason);

    QString m_target;
    QString m_temporary;
    QString m_note; // the new file's note in the register
    std::unique_ptr<NewFile> m_device;
    QString m_failure;
};

namespace wholefile {

// Makes or replaces the file at path with bytes, as CWholeFile does.
bool Write(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// The register folder in which every new file is noted while it stands
// (workfolder::NoteNewFile), so that the start after a killed writer
// removes that very file; empty (as at first) notes none. For the whole
// process: the program sets it once at its start.
void SetRegisterFolder(const QString& folder);

// Whether a failure's reason (the system's words) says the disk is full,
// or the user's share of it is used up.
bool SaysDiskFull(const QString& reason);

} // namespace wholefile
