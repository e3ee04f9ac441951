/*
 * Decides whether an export target would land on the open collection file or on one of its
 * companions, the engine's companion files and the writer lock. Files are matched by device and
 * inode, and also by the path a write would land on after links are resolved. A collection file
 * held by another program's writer lock is refused as well. RefusalOfExportTarget builds the
 * message, and ExportTargetAllowed shows it and answers false.
 */
#include "collection/model/exporttarget.h"

#include "data/file/writerlock.h"
#include "platform/core/companions.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

namespace {

bool SameFile(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // Both paths must exist for a match: a target not yet created never matches here, which is why
    // the landing paths are compared too.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Where a write to path would land: the end of its links, in a folder named
// without links. Empty when no folder of it is there.
QString LandingPath(const QString& path)
{
    QFileInfo info(path);
    // At most 40 hops, so a loop of links ends instead of spinning.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    // Only the folder is made canonical, because the file itself may not exist yet;
    // /a/link/out.xls, with link pointing to /b, becomes /b/out.xls.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

} // namespace

QString RefusalOfExportTarget(const CDaoDatabase& openFile, const QString& target)
{
    return RefusalOfExportTarget(openFile.GetName(), target);
}

QString RefusalOfExportTarget(const QString& live, const QString& target)
{
    // With either path empty nothing is refused.
    if (live.isEmpty() || target.isEmpty())
        return QString();
    const QString landing = LandingPath(target);
    const QString liveLanding = LandingPath(live);
    QStringList beside;
    for (const char* suffix : companions::kAll)
        beside << companions::Of(live, suffix);
    beside << CWriterLock::LockPathOf(live);

    // Either test is enough: the inode catches an existing file under another name, and the
    // landing path catches one not written yet.
    bool own = SameFile(target, live) || (!landing.isEmpty() && landing == liveLanding);
    bool companion = false;
    for (const QString& path : std::as_const(beside)) {
        if (SameFile(target, path) || (!landing.isEmpty() && landing == LandingPath(path)))
            companion = true;
    }
    // A collection file another program writes is not replaced under it.
    if (qint64 holder = 0;
        !own && !companion && QFileInfo(target).isFile() && CWriterLock::HeldElsewhere(target, &holder))
        return QStringLiteral("Nothing was exported into %1: it is a collection file open in %2. Choose "
                              "another file.")
            .arg(QDir::toNativeSeparators(target), CWriterLock::HolderName(holder));
    // Neither the open file nor a companion, and not held elsewhere: the target is allowed.
    if (!own && !companion)
        return QString();
    const QString shown = QDir::toNativeSeparators(QFileInfo(live).absoluteFilePath());
    if (own)
        return QStringLiteral("Nothing was exported into %1: it is the collection file Marrowdale has open "
                              "(%2). Choose another file.")
            .arg(QDir::toNativeSeparators(target), shown);
    return QStringLiteral("Nothing was exported into %1: the collection file Marrowdale has open (%2) keeps "
                          "it beside it. Choose another file.")
        .arg(QDir::toNativeSeparators(target), shown);
}

bool ExportTargetAllowed(const CDaoDatabase& openFile, const QString& target)
{
    const QString why = RefusalOfExportTarget(openFile, target);
    if (why.isEmpty())
        return true;
    // The user only acknowledges the message; the caller writes nothing after false.
    AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
