/*
 * Decides whether an output (export, backup, picture, report, project, print) may be written to a
 * chosen path. RefusalOfOutputTarget compares the target with the open collection file, each of
 * its companion files and its writer lock, following links, and also refuses an existing
 * collection file another program holds; an empty result means the write may go ahead.
 * OutputTargetAllowed shows any refusal in a message box.
 */
#include "data/file/outputtarget.h"

#include "data/file/writerlock.h"
#include "data/file/writerlocktexts.h"
#include "platform/core/companions.h"
#include "platform/dao/daodatabase.h"
#include "platform/ui/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

namespace {

// Two paths name one file when stat gives the same device and inode. This is false when either
// path cannot be stat'ed, such as a target not created yet.
bool SameFile(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Where a write to path would land: the end of its links, in a folder named
// without links. Empty when no folder of it is there.
QString LandingPath(const QString& path)
{
    QFileInfo info(path);
    // The 40-hop limit ends a link loop; a dangling link leaves the path of its missing target.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    // Canonicalising only the folder resolves links in the folder's path even when the file itself
    // does not exist yet.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

// The switch has a case for each kind; the last return covers a value outside the enum.
QString NotWritten(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Export:
        return QStringLiteral("Nothing was exported");
    case OutputKind::Backup:
        return QStringLiteral("The backup was not written");
    case OutputKind::Picture:
        return QStringLiteral("The picture was not saved");
    case OutputKind::Report:
        return QStringLiteral("The report was not written");
    case OutputKind::Project:
        return QStringLiteral("The report project was not saved");
    case OutputKind::Print:
        return QStringLiteral("Nothing was printed");
    }
    return QStringLiteral("Nothing was written");
}

} // namespace

QString RefusalOfOutputTarget(const CDaoDatabase& openFile, const QString& target, OutputKind kind)
{
    return RefusalOfOutputTarget(openFile.GetName(), target, kind);
}

QString RefusalOfOutputTarget(const QString& live, const QString& target, OutputKind kind)
{
    // An empty string means no refusal, so nothing is checked without an open file or a target.
    if (live.isEmpty() || target.isEmpty())
        return QString();
    const QString landing = LandingPath(target);
    const QString liveLanding = LandingPath(live);
    QStringList beside;
    for (const char* suffix : companions::kAll)
        beside << companions::Of(live, suffix);
    beside << CWriterLock::LockPathOf(live);

    // The landing comparison catches a path not yet on disk, where stat fails. A companion that
    // has not been created yet is still refused this way.
    bool own = SameFile(target, live) || (!landing.isEmpty() && landing == liveLanding);
    bool companion = false;
    for (const QString& path : std::as_const(beside)) {
        if (SameFile(target, path) || (!landing.isEmpty() && landing == LandingPath(path)))
            companion = true;
    }
    // A collection file another program writes is not replaced under it.
    if (qint64 holder = 0;
        !own && !companion && QFileInfo(target).isFile() && CWriterLock::HeldElsewhere(target, &holder))
        return QStringLiteral("%1 into %2: it is a collection file open in %3. Choose another file.")
            .arg(NotWritten(kind), QDir::toNativeSeparators(target), writerlocktexts::HolderName(holder));
    if (!own && !companion)
        return QString();
    const QString shown = QDir::toNativeSeparators(QFileInfo(live).absoluteFilePath());
    if (own)
        return QStringLiteral(
                   "%1 into %2: it is the collection file Marrowdale has open (%3). Choose another "
                   "file.")
            .arg(NotWritten(kind), QDir::toNativeSeparators(target), shown);
    return QStringLiteral("%1 into %2: the collection file Marrowdale has open (%3) keeps it beside it. "
                          "Choose another file.")
        .arg(NotWritten(kind), QDir::toNativeSeparators(target), shown);
}

bool OutputTargetAllowed(const CDaoDatabase& openFile, const QString& target, OutputKind kind)
{
    const QString why = RefusalOfOutputTarget(openFile, target, kind);
    if (why.isEmpty())
        return true;
    // The caller gets false and is expected to skip the write.
    AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
