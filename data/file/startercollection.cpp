#include "data/file/startercollection.h"

#include "platform/core/wholefile.h"
#include "platform/core/workfolder.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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
        return fail(QStringLiteral("the folder %1 cannot be written (%2)")
                        .arg(QDir::toNativeSeparators(folder), work.failure()));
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
        // A short write sets no error; the write of the rest says why.
        for (qint64 done = 0; done < read;) {
            const qint64 n = part.write(buffer + done, read - done);
            if (n <= 0)
                return fail(part.errorString());
            done += n;
        }
    }
    if (!part.flush() || part.size() != source.size())
        return fail(part.errorString());
    if (::fsync(part.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The installed starter may be read-only; the user's copy is theirs to write.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    part.close();
    if (part.error() != QFileDevice::NoError)
        return fail(part.errorString());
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
    // A full disk is no fault of the installation: freeing space is the remedy.
    if (wholefile::SaysDiskFull(error)) {
        AfxMessageBox(
            QStringLiteral("Marrowdale cannot start a new collection file at\n\n%1\n\nbecause the disk "
                           "is full: %2.\n\nFree some space on the disk and start Marrowdale again. "
                           "Marrowdale closes now.")
                .arg(QDir::toNativeSeparators(target), error),
            MB_OK | MB_ICONSTOP);
        return false;
    }
    AfxMessageBox(QStringLiteral("Marrowdale cannot start a new collection file at\n\n%1\n\nbecause %2.\n\n"
                                 "Reinstall Marrowdale, or start it with the path of your collection file "
                                 "(QUILLDB.MDB). Marrowdale closes now.")
                      .arg(QDir::toNativeSeparators(target), error),
                  MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace startercollection
