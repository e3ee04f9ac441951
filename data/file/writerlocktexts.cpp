/*
 * Builds the English texts the user reads about a collection file's writer lock from what
 * CWriterLock found: a reason for each Unlockable case, the message shown when another program
 * holds the file, and the question asked before opening it unlocked. Every path is shown with the
 * platform's native separators.
 */
#include "data/file/writerlocktexts.h"

#include <QDir>

namespace writerlocktexts {

QString UnlockableReason(const CWriterLock::Finding& found)
{
    using Unlockable = CWriterLock::Unlockable;
    const QString shown = QDir::toNativeSeparators(found.lockPath);
    const QString& detail = found.detail;
    // KeptChanging breaks out to the text after the switch, and that text also answers any value
    // the cases do not list.
    switch (found.reason) {
    case Unlockable::SymbolicLink:
        return QStringLiteral("the lock file %1 is a symbolic link").arg(shown);
    case Unlockable::CannotOpen:
        return QStringLiteral("the lock file %1 cannot be opened (%2)").arg(shown, detail);
    case Unlockable::Folder:
        return QStringLiteral("the lock file %1 is a folder").arg(shown);
    case Unlockable::HardLink:
        return QStringLiteral("the lock file %1 is another name (a hard link) of a "
                              "file that is not a lock file")
            .arg(shown);
    case Unlockable::NotPlainFile:
        return QStringLiteral("the lock file %1 is not a plain file").arg(shown);
    case Unlockable::NoFileLocks:
        return QStringLiteral("the file system of %1 does not lock files (%2)").arg(shown, detail);
    case Unlockable::KeptChanging:
        break;
    }
    return QStringLiteral("the lock file %1 kept changing while it was taken").arg(shown);
}

QString HeldElsewhereMessage(const QString& collectionPath, qint64 holderPid)
{
    // A holderPid of 0 or less means unknown and leaves the process number out.
    const QString who = HolderName(holderPid);
    return QStringLiteral("%1 is open in %2. A collection file is written by one program at a time, so it "
                          "was not opened here; close it in the other program first, or choose another file.")
        .arg(QDir::toNativeSeparators(collectionPath), who);
}

QString HolderName(qint64 holderPid)
{
    // For pid 4312 this gives "another Marrowdale program (process 4312)".
    return holderPid > 0 ? QStringLiteral("another Marrowdale program (process %1)").arg(holderPid)
                         : QStringLiteral("another Marrowdale program");
}

QString UnlockableQuestion(const QString& collectionPath, const QString& why)
{
    // The why text comes after a colon in mid-sentence, which fits the lower-case reasons
    // UnlockableReason gives.
    return QStringLiteral("%1 cannot be locked against other Marrowdale programs: %2. A collection file is "
                          "written by one program at a time; without the lock, another program that opens "
                          "it too hands out the same numbers and writes over this one's changes.\n\nOpen it "
                          "unlocked all the same? Answer Yes only when no other Marrowdale program uses it.")
        .arg(QDir::toNativeSeparators(collectionPath), why);
}

} // namespace writerlocktexts
