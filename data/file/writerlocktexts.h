// What the user reads about a collection file's writer lock: the messages
// for a file another program holds and the question before one that cannot
// be locked. The lock itself (writerlock.h) only says what it found.
#pragma once

#include "data/file/writerlock.h"

#include <QString>
#include <QtGlobal>

namespace writerlocktexts {

// Why the lock file cannot serve as the lock, for the question below (its
// path with native separators).
QString UnlockableReason(const CWriterLock::Finding& found);
// The user's message for a file another program holds.
QString HeldElsewhereMessage(const QString& collectionPath, qint64 holderPid);
// "another Marrowdale program (process N)", without the number when unknown.
QString HolderName(qint64 holderPid);
// The question before a file that cannot be locked is opened unlocked.
QString UnlockableQuestion(const QString& collectionPath, const QString& why);

} // namespace writerlocktexts
