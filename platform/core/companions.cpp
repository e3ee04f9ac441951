/*
 * Names the files SQLite keeps beside a database by first finding the real file a path leads to
 * and then appending a suffix. AnyOf checks each suffix in kAll.
 */
#include "platform/core/companions.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace companions {

QString FileOf(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty when nothing exists at the end of the path, as with a missing
    // file or a dangling link.
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : target;
}

QString Of(const QString& path, const char* suffix)
{
    return FileOf(path) + QLatin1String(suffix);
}

bool AnyOf(const QString& path)
{
    const QString file = FileOf(path);
    for (const char* suffix : kAll) {
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            return true;
    }
    return false;
}

QString Described(const char* suffix)
{
    if (std::strcmp(suffix, kJournal) == 0)
        return QStringLiteral("the journal of a write it was in the middle of");
    if (std::strcmp(suffix, kLog) == 0)
        return QStringLiteral("the log of rows written to it");
    // Any suffix other than kJournal and kLog lands here, kLogIndex among them.
    return QStringLiteral("the index of its log");
}

} // namespace companions
