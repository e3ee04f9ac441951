/*
 * Walks the archive's entries once, filling the RestorePlan and returning the first refusal text
 * it meets. Entry names are split on both kinds of slash; an unsafe name or a link stops the whole
 * plan, while folders and unrecognised files are skipped. The database is matched by its whole
 * stored name, ignoring case, and pictures by their last name part, so a picture in any subfolder
 * is restored under its bare name.
 */
#include "app/backup/restoreplan.h"

#include "app/backup/backupnames.h"
#include "platform/zip/ckzip.h"
#include "platform/zip/ckzipentry.h"

#include <QDir>
#include <QLocale>

namespace {

QString Refusal(const QString& archivePath, const QString& reason)
{
    return QStringLiteral("The file %1 can't be restored: %2.")
        .arg(QDir::toNativeSeparators(archivePath), reason);
}

// Parts of a stored name; archives made on Windows may separate them with
// backslashes.
QStringList NameParts(const QString& name)
{
    QString normal = name;
    normal.replace(u'\\', u'/');
    return normal.split(u'/');
}

bool IsAbsolute(const QString& name)
{
    // A leading slash or backslash, or a drive letter such as "C:", makes a name absolute.
    return name.startsWith(u'/') || name.startsWith(u'\\') ||
           (name.size() >= 2 && name[1] == u':' && name[0].isLetter());
}

} // namespace

std::optional<QString> PlanRestore(CkZip& zip, const QString& archivePath, qint64 maxDatabase,
                                   qint64 maxPicture, RestorePlan& plan)
{
    // Reset first, so nothing from an earlier call is left in the plan.
    plan = RestorePlan();
    const int count = zip.NumEntries();
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<CkZipEntry> entry = zip.GetEntryByIndex(i);
        if (!entry)
            return Refusal(archivePath, QStringLiteral("its entry %1 cannot be read").arg(i + 1));
        const QString name = entry->FileName();
        const QStringList parts = NameParts(name);
        if (name.isEmpty() || IsAbsolute(name) || parts.contains(QStringLiteral("..")))
            return Refusal(
                archivePath,
                QStringLiteral("its entry \"%1\" would be written outside the data folders").arg(name));
        if (entry->IsSymlink())
            return Refusal(archivePath, QStringLiteral("its entry \"%1\" is a link").arg(name));
        if (entry->IsDirectory())
            continue;
        const qint64 size = entry->GetUncompressedLength();
        // Only the whole name matches, so "sub/QUILLDB.MDB" is not the database; it is also not a
        // program picture, so it is skipped below.
        if (name.compare(QLatin1String(backupnames::kDatabaseFile), Qt::CaseInsensitive) == 0) {
            if (plan.databaseIndex >= 0)
                continue; // the first one is the database
            // A negative length is refused just like one over the limit.
            if (size < 0 || size > maxDatabase)
                return Refusal(archivePath, QStringLiteral("its entry \"%1\" is larger than %2")
                                                .arg(name, QLocale().formattedDataSize(maxDatabase)));
            plan.databaseIndex = i;
            plan.databaseSize = size;
            continue;
        }
        const QString base = parts.last();
        if (!backupnames::IsProgramPicture(base))
            continue;
        if (size < 0 || size > maxPicture)
            return Refusal(archivePath, QStringLiteral("its entry \"%1\" is larger than %2")
                                            .arg(name, QLocale().formattedDataSize(maxPicture)));
        plan.pictures.append({i, base, size});
        // The total counts every picture entry, including later ones that share a name.
        plan.picturesSize += size;
    }
    if (plan.databaseIndex < 0)
        return Refusal(archivePath, QStringLiteral("it holds no Marrowdale database (%1)")
                                        .arg(QLatin1String(backupnames::kDatabaseFile)));
    return std::nullopt;
}
