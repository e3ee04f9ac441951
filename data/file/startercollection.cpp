#include "data/file/startercollection.h"

#include "platform/core/workfolder.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace startercollection {

bool Place(const QString& starter, const QString& target, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (starter.isEmpty() || !QFileInfo(starter).isFile())
        return fail(QStringLiteral("the starter collection that comes with the program is missing"));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists())
        return fail(QStringLiteral("a file of that name is already there"));
    const QString folder = targetInfo.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)));

    QFile source(starter);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    // A copy cut short (full disk, killed program) never carries the
    // collection file's name: it is made in a work folder the next start
    // sweeps away.
    const CWorkFolder work(folder, QLatin1String(workfolder::kStarter));
    if (!work.isValid())
        return fail(QStringLiteral("the folder %1 cannot be written").arg(QDir::toNativeSeparators(folder)));
    QFile part(work.filePath(QLatin1String(workfolder::kStarterCopy)));
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(part.errorString());
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = source.read(buffer, sizeof buffer);
        if (read < 0)
            return fail(source.errorString());
        if (read == 0)
            break;
        if (part.write(buffer, read) != read)
            return fail(part.errorString());
    }
    if (!part.flush() || part.size() != source.size())
        return fail(part.errorString());
    // The installed starter may be read-only; the user's copy is theirs to write.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    part.close();
    // The rename never replaces a file that appeared meanwhile.
    if (!part.rename(target))
        return fail(part.errorString());
    return true;
}

bool PlaceOrTell(const QString& starter, const QString& target)
{
    QString error;
    if (Place(starter, target, &error))
        return true;
    AfxMessageBox(QStringLiteral("Marrowdale cannot start a new collection file at\n\n%1\n\nbecause %2.\n\n"
                                 "Reinstall Marrowdale, or start it with the path of your collection file "
                                 "(QUILLDB.MDB). Marrowdale closes now.")
                      .arg(QDir::toNativeSeparators(target), error),
                  MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace startercollection
